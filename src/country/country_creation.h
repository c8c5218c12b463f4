// Where and when a country that is not in play may come into being: one
// creation record per country index, read from db\revolt.txt. A record
// names the country's core provinces ("minimum"), the further provinces
// it takes ("extra"), its capital, technology group, culture and religion,
// the window of dates in which it may appear and the countries it may or
// may not come from. Each province keeps the list of the countries whose
// core it is (its revolt countries).
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/list.h"
#include "country/countrydb.h"

class CKVCountry;
class ParseContext;

// "{ TAG TAG ... }" after its "{": every known tag appended (an unknown
// tag and commas are skipped), up to and including the "}" (the end of
// the file ends it).
void ReadCountryTagList(ParseContext* context, CKVCountryList& list);

class CKVCountryCreationInfo {
public:
    // The date, the expiry (29 November 9999), the four lists, the capital
    // and the group; the rest keeps what it holds.
    void Reset();
    // Reads a block whose "{" was just read, keys in any order, up to its
    // "}" (or the end of the file). A bad value is reported in the
    // parse-error box and the default kept; province ids outside the
    // provinces are skipped with a log entry. Religion and culture start at
    // -1, the AI file at "default_ai.txt", revolt and vassal at yes.
    // Answers 0 after the "}", -1 at the end of the file.
    int Read(ParseContext* context);

    // Today lies in the date window, the country is in none of the no
    // list's countries in play, and the yes list is empty or names it
    // among the countries in play.
    bool IsOpenTo(const CKVCountry& country) const;
    // revolt, open to the country, and a core province held by the rebels
    // without a trading post.
    bool CanRiseFromRebels(const CKVCountry& country) const;
    // vassal, open to the country, and a core province with a city that is
    // no full city, owned by the country and held by it or the rebels.
    bool CanBeReleased(const CKVCountry& country) const;

    GameDate date;
    GameDate expirydate;
    CList<std::int32_t> minimum;
    CList<std::int32_t> extra;
    std::int32_t capital = 0;
    std::int32_t group = 0;
    std::uint8_t revolt = 1;
    std::uint8_t vassal = 1;
    CKVCountryList no;
    CKVCountryList yes;
    std::string ai = "default_ai.txt";
    std::int32_t culture = -1;
    std::int32_t religion = -1;
};

// The longest AI file name a record keeps.
inline constexpr std::size_t kCreationAiFileLength = 255;
