// Travelling envoys: the small picture of a colonist or a trader that
// crosses the map from its country's capital to the province it was sent
// to, reaching it on its arrival date. The journey's outcome rides on the
// dated arrival event; the picture only shows it. Each envoy plans its route
// once, turns it into a timetable of map points and dates, and on every
// event its list passes on it moves to where today's date and the time of
// day put it between two entries.
//
// The local player owns one list of every country's envoys; it advances and
// draws them, answers the map's roll-over text and is saved with the game as
// one "mecenat" block per envoy. A machine without a local player lists no
// envoy (nothing would draw or save it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/game_date.h"
#include "core/list.h"
#include "core/records.h"
#include "shell/unit_sprite.h"

class CKVCountry;
class CLSList;
class ParseContext;

// One timetable entry: the envoy stands at the map point on the date.
struct CKVPathEntry {
    Point position{0, 0};
    GameDate date;
};

class CKVMovingMecenat : public CProvinceSprite {
public:
    // The picture: unit family 12, on land action 17, at sea 16.
    static constexpr std::int32_t kPictureType = 12;
    static constexpr std::int32_t kActionLand = 17;
    static constexpr std::int32_t kActionSea = 16;
    static constexpr Point kOffMap{-1000, -1000};

    // The save reader's envoy: no journey, the zero date, a colonist.
    CKVMovingMecenat();
    // An envoy of the country leaving now: `traders` set for a trader, the
    // span the time from today to the arrival. The journey is planned and
    // the envoy listed (when there is a local player).
    CKVMovingMecenat(CKVCountry& country, std::int32_t source, std::int32_t destination, const GameDate& span,
                     bool traders);
    ~CKVMovingMecenat() override;

    // Stores the country and the two provinces, dates the arrival today +
    // the span in days, plans the route (a mecenat route for the country,
    // else a trade route) and its timetable, and puts the envoy at the tail
    // of the local player's list. Source and destination must both be
    // provinces and differ, or the envoy gets no timetable.
    void PlanJourney(CKVCountry& country, std::int32_t source, std::int32_t destination, const GameDate& span);

    // Moves along the timetable. 1 when the envoy is to be removed and
    // deleted: its last entry reached, no timetable, or the front end
    // showing; otherwise the picture's answer.
    int HandleEvent(CKVEvent* event) override;
    // While the map shows units: the province under the envoy becomes its
    // province and its `source`, and it is drawn over a province the local
    // player knows. 0.
    int Draw(std::int32_t pass) override;
    bool IsCrossing() const override { return false; }

    // The "mecenat" block: "tag", "source", "destination", "traders",
    // "date".
    CLSList* Write() const;
    // Reads the block after its "{", keys in any order. At the "}" the rest
    // of the journey is planned from the saved place to the saved date and,
    // unless this machine is a network client, the arrival is sent again
    // for that date. 0; -2 at an unknown key ("Mecenat : Unexpected field")
    // or when the file ends inside the block. An envoy of a country not in
    // the game, or with a destination outside the provinces, is neither
    // planned nor listed and sends nothing.
    int ReadDefinition(ParseContext* context) override;

    // True while the envoy stands in the local player's list (the list then
    // owns it).
    bool IsListed() const { return listed_; }

    std::int32_t GetCountryIndex() const { return country_; }
    std::int32_t GetSource() const { return source_; }
    std::int32_t GetDestination() const { return destination_; }
    const GameDate& GetDate() const { return date_; }
    bool IsTrader() const { return traders_ != 0; }
    Point GetPosition() const { return position_; }
    const std::vector<CKVPathEntry>& GetEntries() const { return entries_; }
    // The entry passed last; GetEntries().size() when there is none.
    std::size_t GetCurrentEntry() const { return current_; }

private:
    friend class CKVMovingMecenatList;
    friend int ReadMecenatBlock(ParseContext* context);

    // The province under the envoy's position (0 off the map).
    std::int32_t ProvinceUnder() const;
    void BuildTimetable(std::int32_t days);

    std::vector<CKVPathEntry> entries_;
    std::size_t current_ = 0;
    Point position_ = kOffMap;
    std::int32_t destination_ = 0;
    std::int32_t source_ = 0;
    std::int32_t country_ = 0;
    GameDate date_;
    std::uint8_t traders_ = 0;
    bool listed_ = false;
};

// The local player's list of travelling envoys (it owns them).
class CKVMovingMecenatList : public CList<CKVMovingMecenat*>, public CDrawable {
public:
    CKVMovingMecenatList() = default;
    ~CKVMovingMecenatList() override;

    // Offers the event to every envoy, head to tail; one that answers 1 is
    // taken out and deleted. 0: the list takes no event.
    int HandleEvent(CKVEvent* event) override;
    // Draws every envoy, head to tail. 0.
    int Draw(std::int32_t pass) override;

    // The roll-over text of the first envoy under the map point that the
    // local player may see ("MECENATROLLOVER" with its country's name and
    // its destination's name), null when none is hit.
    const char* GetRollOverText(std::int32_t x, std::int32_t y);

    // Takes out and deletes the first envoy of the country bound for the
    // province; false when none is listed.
    bool RemoveFirstOf(std::int32_t country, std::int32_t destination);
    // Takes out and deletes every envoy of the country.
    void RemoveAllOf(std::int32_t country);
    // Takes out and deletes every envoy.
    void DeleteEnvoys();

    // Appends the envoy (the list owns it from then on).
    void Append(CKVMovingMecenat* envoy);
};

// The local player's list; null without a local player.
CKVMovingMecenatList* GetLocalMecenatList();

// Reads a top-level "mecenat" block after its "{": the envoy is made, read
// and, when it could be listed, kept; else deleted. The block's answer.
int ReadMecenatBlock(ParseContext* context);
// Appends one "mecenat" entry per listed envoy to the save, in list order.
// 0, or the first failing write's answer.
int WriteMecenatBlocks(ParseContext* context);
