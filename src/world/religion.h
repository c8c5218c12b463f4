// Religions and the global religious flags.
//
// The religion database (db\religions\religions.txt) holds one record per
// religion, in file order (the position is the religion index), and six
// tables of religion pairs. The global religious flags
// (db\religions\global_flags.txt, section "flag_start" and the numbered
// sections events raise) say which religions are in play, which the
// computer may not choose, the casus belli, restriction and enemy groups,
// the tolerance table and three switches. Both files are in the key =
// value format; every problem goes to the mod debug log and reading goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSprite;

// Names and texts of these records hold at most this many bytes.
inline constexpr std::size_t kReligionNameLength = 255;
// The colour of a religion or culture whose colour name is unknown.
inline constexpr std::int32_t kDefaultReligionColour = 26;

// One pair of a pair list: `first` is the religion whose block names the
// pair, `second` the named religion (resolved after the whole file).
struct ReligionPair {
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::string secondName;
};

struct ReligionRecord {
    ReligionRecord();
    ~ReligionRecord();

    std::string name;
    std::int32_t index = 0;
    std::string groupName;
    std::int32_t group = 0;
    std::string subgroupName;
    std::int32_t subgroup = 0;
    bool subgroupHead = false;
    std::int32_t colour = kDefaultReligionColour;
    bool papacy = false;
    bool predominance = false;
    bool forceConversion = true;
    bool defender = true;
    bool annexable = false;
    bool annexSamePenalty = false;
    bool annexOtherPenalty = false;
    bool revealMap = true;
    bool whiteman = false;
    bool defectProvincePenalty = false;
    bool provinceNationalism = true;
    // The computer player's three flags (keys ai_change, ai_national and
    // ai_mission, default no): a religion it may leave, one that keeps it
    // to its national provinces, one whose provinces its missionaries
    // favour.
    bool aiChange = false;
    bool aiNational = false;
    bool aiMission = false;
    std::int32_t provinceReligion = 0;
    std::string provinceReligionName;
    bool coastalProvinceBonus = false;
    float techSpeed = 0.0f;  // the file's number x 0.01
    float stabilityBonus = 0.0f;
    float stabilityCost = 0.0f;  // default: the define _DEFAULT_STABILITY_COST_
    float colonists = 0.0f;
    float diplomats = 0.0f;
    float missionaries = 0.0f;
    float missionaryPlacementChance = 0.1f;
    bool missionaryPlacementPenalty = true;
    std::int32_t missionarySprite = 1;
    float landMorale = 0.0f;
    float navalMorale = 0.0f;
    float tradeEfficiency = 0.0f;
    float productionEfficiency = 0.0f;
    float globalTaxModifier = 0.0f;
    float slavesEffect = 0.1f;
    // gfx\religions\<name>.bmp; made only while a screen exists.
    std::unique_ptr<CSprite> picture;
    // The religion's defender of the faith; 0 = none.
    std::int32_t defenderCountry = 0;
};

// The six pair lists, in the order they are resolved.
enum class ReligionPairKind : int {
    kConversion = 0,    // allowed_conversion
    kIncomeBonus = 1,   // income_bonus
    kWar = 2,           // war
    kAggression = 3,    // aggressiveness
    kConflict = 4,      // conflict
    kHeresy = 5,        // heretic
};
inline constexpr int kReligionPairKinds = 6;

class CKVReligionDB {
public:
    std::vector<std::unique_ptr<ReligionRecord>> religions;
    std::vector<ReligionPair> pairs[kReligionPairKinds];

    const std::vector<ReligionPair>& Pairs(ReligionPairKind kind) const {
        return pairs[static_cast<int>(kind)];
    }
    // True when the pair list of the kind holds (a, b).
    bool HasPair(ReligionPairKind kind, std::int32_t a, std::int32_t b) const;
};

// Makes the database and reads religions.txt (start-up, re-initialisation).
void CreateReligionDB();
void DestroyReligionDB();
bool HasReligionDB();
// The database; null while there is none.
CKVReligionDB* GetReligionDB();

// The number of religions of the religion database (0 without one).
int GetReligionCount();
// The record of a religion index; null outside the table.
const ReligionRecord* GetReligionRecord(std::int32_t index);
// The index of the first religion of that name, ignoring case; -1 when none.
std::int32_t GetReligionIndex(const char* name);
// The religion's display text: "RELIGION_<name>" in the text database, the
// key itself when the text is missing.
std::string GetReligionDisplayName(const ReligionRecord& religion);

// Defenders of the faith (0 = none).
void ClearReligionDefenders();
std::int32_t GetReligionDefender(std::int32_t religion);
bool CanReligionTakeDefender(std::int32_t religion);
// Also for every religion of the same group and subgroup.
void SetReligionDefender(std::int32_t religion, std::int32_t country);

// The first subgroup head of the religion's group and subgroup; the given
// index when there is none.
std::int32_t GetAllowedReligionOfGroup(const CKVReligionDB* db, std::int32_t religion);
// A heresy of the religion that is in play, drawn from the game's
// generator; the given index when none qualifies.
std::int32_t PickRandomReligionOfGroup(std::int32_t religion);
// The same, drawn with the given draw below n (the event commands draw from
// the generator every machine seeds alike).
std::int32_t PickReligionOfGroupWith(std::int32_t religion, std::int32_t (*randomBelow)(std::int32_t));
// A religion of the same subgroup that is no head, is in play and is open
// to the computer, drawn from the game's generator; the subgroup's head
// when none qualifies.
std::int32_t PickRandomAIReligionOfGroup(std::int32_t religion);

// ---------------------------------------------------------------------------
// The global religious flags.

// One member of a casus belli, restriction or enemy group.
struct CReligionTarget {
    std::int32_t key = -1;
    std::int32_t other = -1;
    std::string otherName;
};
// A group: every member carries the group's key religion.
struct ReligionGroup {
    std::int32_t key = -1;
    std::vector<CReligionTarget> members;
};

struct ToleranceRow {
    std::int32_t stateReligion = -1;
    std::int32_t targetReligion = -1;
    bool display = false;
    std::string name;
    std::int32_t defaultValue = 0;
    std::int32_t redirect = -1;
};

class CKVReligionFlags {
public:
    std::vector<std::int32_t> enabled;
    std::vector<std::int32_t> disabledForAI;
    std::vector<ReligionGroup> casusBelli;
    std::vector<ReligionGroup> restrictions;
    std::vector<ReligionGroup> enemies;
    std::vector<ToleranceRow> tolerance;
    bool defender = false;
    bool predominanceTolerance = false;
    bool enableTot = false;
};

// Makes the flags record anew and reads the section "start" over it.
void CreateReligionFlags();
void DestroyReligionFlags();
bool HasReligionFlags();
// The flags record; null while there is none.
CKVReligionFlags* GetReligionFlags();

// True when the fantasy switch is on or the religion is in play.
bool IsReligionEnabled(std::int32_t religion);
// True when the religion is barred to the computer.
bool IsReligionDisabledForAI(std::int32_t religion);

// The column (0 to 25) of the religions colour scale whose name equals the
// colour name, ignoring case; 26 when none does.
std::int32_t ReligionColourIndex(const char* name);
