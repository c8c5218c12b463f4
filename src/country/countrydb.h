// The country database: the static description of every country that may
// take part in a game, built at start-up (and again on re-initialisation)
// from db\countries.txt, db\countries_special.txt, the colour style's
// countries_statusbars.txt and db\religions\religions_special.txt.
//
// A country's index is its record's position: 0 is the placeholder "---",
// the countries of countries.txt get 1, 2, 3 ... in file order (at most
// 1,000). Every problem of the files goes to the mod debug log and reading
// goes on with defaults; only a database without countries, without its
// reserved countries or with an empire but no default emperor raises the
// critical-error box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kvid.h"
#include "core/list.h"

class association;

// The most countries the database holds (indices 1 to 1,000).
inline constexpr std::int32_t kMaxCountries = 1000;
// The longest text a record keeps; longer values are cut, with a log entry.
inline constexpr std::size_t kCountryTextLength = 255;
// Colour index of a country without a known political colour.
inline constexpr std::int32_t kNoCountryColour = 26;
inline constexpr const char* kDefaultCountryPicture = "gfx\\scenarios\\picture.bmp";

// The eight policy sliders, in the order of the records and the files.
inline constexpr const char* kPolicySliderNames[8] = {
    "aristocracy", "centralization", "innovative", "mercantilism",
    "offensive",   "land",           "quality",    "serfdom"};

// A country named by another record's key: its index once resolved (0 =
// none) and the tag as written.
struct CountryReference {
    std::int32_t index = 0;
    std::string tag;
};

struct CountryRecord {
    std::int32_t index = 0;
    std::string tag;
    std::string flagName;
    std::string picture = kDefaultCountryPicture;
    std::int32_t colour = kNoCountryColour;
    std::int32_t techGroup = 0;
    CountryReference leaderLanguage;
    CountryReference newColony;
    CountryReference armyGfx;
    CountryReference navyGfx;
    std::int32_t policy[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    std::int32_t elector = 0;
    // Provinces on which the country holds a religious casus belli
    // (provinces_special.txt's religious_cb block).
    CList<std::int32_t> religiousCBProvinces;
    // The country's national provinces (provinces_special.txt's tot block),
    // each once.
    CList<std::int32_t> nationalProvinces;
};

struct NewColonyPrefix {
    std::int32_t country = 0;
    std::string text;
};

struct ReligiousLeaderRecord {
    std::int32_t country = 0;
    std::int32_t religion = 0;
};

// A list of country indices, each at most once.
class CKVCountryList {
public:
    // False (and nothing added) when the index is already there.
    bool Add(std::int32_t index);
    bool Contains(std::int32_t index) const;
    // False when the index is not there.
    bool Remove(std::int32_t index) { return std::erase(indices_, index) > 0; }
    void Clear() { indices_.clear(); }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(indices_.size()); }
    std::int32_t GetAt(std::int32_t i) const { return indices_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::int32_t> indices_;
};

class CKVCountryDB {
public:
    // Makes the tables and loads the database (Load).
    CKVCountryDB();
    ~CKVCountryDB();
    CKVCountryDB(const CKVCountryDB&) = delete;
    CKVCountryDB& operator=(const CKVCountryDB&) = delete;

    // The placeholder, countries.txt with its references, countries_special.txt,
    // the status-bar colours, then the checks of the reserved countries.
    void Load();

    // Record i is country index i; the count includes the placeholder.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(countries.size()); }
    // Null outside 0 .. count - 1.
    CountryRecord* GetRecord(std::int32_t index) const;

    // The scenario's flag-name block names a record's flag (cut at 255).
    void SetFlagName(std::int32_t index, const char* name);

    std::vector<std::unique_ptr<CountryRecord>> countries;
    std::int32_t hiddenCountry = -1;
    std::int32_t mercenariesCountry = -1;
    std::int32_t nativesCountry = -1;
    std::int32_t piratesCountry = -1;
    std::int32_t rebelsCountry = -1;
    std::vector<NewColonyPrefix> newColonyPrefixes;
    std::int32_t defaultEmperor = -1;
    CKVCountryList electionBonus;
    std::vector<ReligiousLeaderRecord> religiousLeaders;
    CKVCountryList religiousCB;
    CKVCountryList noDynastic;

    // One top-level entry of countries.txt.
    void ReadCountry(association& entry);
    // One entry of the reserved block of countries_special.txt.
    void ReadReservedEntry(association& entry);

private:
    void ResolveReferences();
    void ReadCountriesSpecial();
    void ReadReservedBlock(association& block);
    void ReadNewColonyBlock(association& block);
    std::int32_t* ReservedSlot(const std::string& role);
};

// The database while it exists, else null.
CKVCountryDB* GetCountryDB();

// The database (db\countries.txt and its companion files): made at
// start-up and re-initialisation, deleted at shutdown.
void CreateCountryDB();
void DestroyCountryDB();
bool HasCountryDB();

// The number of country indices of the database (placeholder included);
// 0 without a database.
std::int32_t GetCountryCount();
// The first record from index 1 whose tag equals the text without regard
// to case; 0 when none.
std::int32_t CountryIndexFromTag(const char* tag);
// The tag of the record whose index equals the value; "---" when none.
const char* CountryTagFromIndex(std::int32_t index);
// The localised text whose key is the country's tag.
const char* GetCountryDisplayName(std::int32_t index);
// The political colour index of a country (0 to 26); 26 for an index
// without a record.
std::int32_t GetCountryColour(std::int32_t index);
// Empties the flag name of every record (a scenario header is made).
void ClearCountryFlagNames();
// A tag the database accepts: three letters A to Z (in capitals), not AND
// or NOT.
bool IsValidTagText(const char* text);

// The reserved countries' indices (0 while the database has none).
std::int32_t GetNativesCountryIndex();
std::int32_t GetPiratesCountryIndex();
std::int32_t GetRebelsCountryIndex();
std::int32_t GetMercenariesCountryIndex();
std::int32_t GetHiddenCountryIndex();
// An existing index that is neither 0 nor one of the five reserved ones.
bool IsOrdinaryCountryIndex(std::int32_t index);
// Appends a province to a country's national provinces unless listed;
// ignored for an index without a record.
void AddNationalProvince(std::int32_t countryIndex, std::int32_t provinceId);
// The identity {3, pirates index} of the reserved pirates country, kept
// when the database is made.
void StorePiratesID();
CKVID GetPiratesID();

// Reads db\religions\religions_special.txt into the special lists (start-up
// once the religion database exists, and after each rebuild).
void ReadReligionsSpecial();
// Reads the colour style's countries_statusbars.txt into the 27 status-bar
// colours (end of Load, and whenever the colour style is reloaded).
void ReadCountryStatusBarColours();
// The position of a political colour name among the 26 (without regard to
// case); 26 when none matches.
std::int32_t FindPoliticalColourIndex(const char* name);

// Test support: a database without files holding only the placeholder, then
// records with the given tags at the given indices (filled up to them with
// "---" records); ResetCountryTags deletes the database.
void SetCountryTag(std::int32_t index, const char* tag);
void ResetCountryTags();
