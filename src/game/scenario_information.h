// The header of the running scenario or save: its name, years and start
// date, the options it fixes, the countries a player may choose with their
// descriptions, the flag names and the counters of the dynamic identities.
// One object at a time (the current one); reading a `header` entry
// replaces it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/current_object.h"
#include "core/game_date.h"
#include "core/list.h"

class CLSList;
class ParseContext;

// The base of the technology schedule without a scenario.
inline constexpr std::int32_t kDefaultAbsoluteStartYear = 1419;
// Country indices 0..1000.
inline constexpr std::int32_t kScenarioCountrySlots = 1001;
// The options a scenario may fix, in header order.
enum ScenarioOption : int {
    kOptionAIAggressive,
    kOptionDifficulty,
    kOptionGameSpeed,
    kOptionFogOfWar,
    kOptionConquerCapital,
    kOptionMissions,
    kOptionBaseVP,
    kOptionAIEventChoices,
    kOptionFogOfWarOwner,
    kOptionBadboyWars,
    kOptionCivilWars,
    kScenarioOptionCount
};

// A country a player may choose: only a description, never a playing
// country.
class CKVSelectableNation {
public:
    explicit CKVSelectableNation(std::int32_t countryIndex) { SetCountryIndex(countryIndex); }
    // Renumbers the nation; both text keys become "<TAG>_DESC", the
    // picture the country database's.
    void SetCountryIndex(std::int32_t countryIndex);
    std::int32_t GetCountryIndex() const { return index_; }
    const char* GetPicture() const { return picture.c_str(); }

    // The block whose "{" was just read: 0 after the "}", -2 at an
    // unexpected key or the end of the file.
    int Read(ParseContext* context);
    CLSList* WriteScript() const;

    static constexpr std::size_t kMaxVictoryConditions = 7;
    std::string description;
    std::string tactics;
    std::string picture;
    std::string playerName;
    std::vector<std::int32_t> victoryConditions;
    std::int32_t difficulty = 0;
    std::int32_t economy = 0;
    std::int32_t military = 0;
    std::int32_t diplomacy = 0;

private:
    std::int32_t index_ = 0;
};

class CKVScenarioInformation : public CurrentObject<CKVScenarioInformation> {
public:
    // A new header starts a scenario without defenders of the faith.
    CKVScenarioInformation();
    ~CKVScenarioInformation();

    // The `header` block whose "{" was just read: 0 after the "}", -2 at
    // an unexpected key or the end of the file. The years and the start
    // date are settled afterwards and the start date becomes the clock's.
    int Read(ParseContext* context);
    // The block of a save: always `saved = yes`, today as the start date,
    // the current settings' options, and "<path without .kvs>.cfg" as the
    // option file (also kept here for the save's settings).
    CLSList* WriteScript(const char* gamePath);
    // The `flagname` entries read, given to their countries once these
    // exist (after the whole file); a country still missing then has none.
    void ApplyFlagNames();

    std::int32_t GetSelectableNationCount() const { return selectableCount; }
    CKVSelectableNation* GetSelectableNation(std::int32_t countryIndex) const;
    // Moves the nation recorded at `from` to `to`, renumbering it and the
    // first 32 slots that held `from`.
    void MoveSelectableNation(std::int32_t to, std::int32_t from);
    // The option of a header key (-1 when the scenario leaves it).
    std::int32_t GetOption(ScenarioOption option) const { return options[option]; }
    // The end year used by the game object.
    void SetGameEndYear(std::int32_t year) { endYear = year; }

    std::string name;
    std::string optionFile;
    std::string tutorialFile;
    // Game ticks count from it.
    GameDate startDate;
    // The date stays between 1 January of the start year and 1 January of
    // the year after the end year.
    std::int32_t startYear = 0;
    std::int32_t endYear = 0;
    // The base of the technology schedule.
    std::int32_t absoluteStartYear = kDefaultAbsoluteStartYear;
    std::uint8_t tutorial = 0;
    // The game was loaded from a save rather than a scenario.
    std::uint8_t saved = 0;
    std::uint8_t free = 1;
    std::int32_t optionMode = 0;
    // 0 standard game, 1 victory game, 2 deathmatch; -1 while a header
    // read leaves it.
    std::int32_t gameType = 0;
    std::array<std::int32_t, kScenarioOptionCount> options;
    // The selectable countries, sorted by localised name.
    CList<std::int32_t> selectable;
    // The countries that came into play during the game, in order (a
    // country made from another's provinces).
    std::vector<std::int32_t> countriesInPlay;
    // Appends the index once.
    void AddCountryInPlay(std::int32_t index) {
        if (std::find(countriesInPlay.begin(), countriesInPlay.end(), index) == countriesInPlay.end())
            countriesInPlay.push_back(index);
    }
    // A country that leaves play leaves the list.
    void RemoveCountryInPlay(std::int32_t index) { std::erase(countriesInPlay, index); }
    // The country index of the k-th nation the header lists.
    std::array<std::int32_t, kScenarioCountrySlots> slotCountries{};
    std::int32_t selectableCount = 0;

private:
    static void ApplyFlagName(std::int32_t index, const std::string& name);

    std::array<std::unique_ptr<CKVSelectableNation>, kScenarioCountrySlots> nations_;
    std::vector<std::pair<std::int32_t, std::string>> flagNames_;
};

// The running game's header, null when none has been read.
inline CKVScenarioInformation* GetScenarioInformation() {
    return CKVScenarioInformation::GetCurrent();
}
// The tutorial flag of the current header.
// The nation replacement table: per selectable-nation slot (the first 32)
// the country the front end put in that nation's place, 0 for none. Every
// header read applies it, so a game reading the chosen file keeps the
// choice; a new scenario panel clears it.
inline constexpr std::size_t kNationReplacementSlots = 32;
std::array<std::int32_t, kNationReplacementSlots>& NationReplacements();
bool IsTutorialScenario();
// The current header's game type: 1 victory game, 2 deathmatch, 0 a
// standard game (also without a header and for any other value).
std::int32_t GetGameType();
