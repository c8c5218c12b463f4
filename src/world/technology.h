// Technology: the four level tables (land, naval, infrastructure, trade)
// read from db\technologies\land.txt, naval.txt, infra.txt and trade.txt,
// the feature thresholds gathered from them, and the technology groups of
// db\technologies\techgroups.txt.
//
// A level's entry says what the level costs and gives; a feature (a
// fortress size, a building, a unit kind, a trade right) is open to every
// level at or above its threshold, the lowest level whose block sets it.
// Problems in the files go to the mod debug log; a block with a problem is
// skipped whole.
#pragma once

#include <cstdint>

#include "core/pointer_table.h"
#include "core/text_helpers.h"

class CKVCountry;

enum class TechBranch : int { Land = 0, Naval = 1, Infra = 2, Trade = 3 };
inline constexpr int kTechBranchCount = 4;

class CKVLandTechnologyTableEntry;
class CKVNavalTechnologyTableEntry;
class CKVTradeTechnologyTableEntry;
class CKVInfraTechnologyTableEntry;

// One level of a branch.
class CKVTechnologyTableEntry {
public:
    virtual ~CKVTechnologyTableEntry() = default;
    virtual CKVLandTechnologyTableEntry* AsLand() { return nullptr; }
    virtual CKVNavalTechnologyTableEntry* AsNaval() { return nullptr; }
    virtual CKVTradeTechnologyTableEntry* AsTrade() { return nullptr; }
    virtual CKVInfraTechnologyTableEntry* AsInfra() { return nullptr; }
    // The prefix of the level-name keys ("LTLEVEL", ...).
    virtual const char* GetPrefix() const = 0;

    // Money to invest at this level to reach the next.
    std::int32_t cost = 0;
    // Years after the scenario's absolute start year by which this level
    // is normally completed.
    std::int32_t averageYears = 0;
};

class CKVLandTechnologyTableEntry : public CKVTechnologyTableEntry {
public:
    CKVLandTechnologyTableEntry* AsLand() override { return this; }
    const char* GetPrefix() const override { return "LTLEVEL"; }

    float infantryFire = 0, cavalryFire = 0, artilleryFire = 0;
    float infantryShock = 0, cavalryShock = 0, artilleryShock = 0;
    float attrition = 0, morale = 0;
    std::int32_t spriteLevel = 0;
    std::int32_t era = 0;
};

class CKVNavalTechnologyTableEntry : public CKVTechnologyTableEntry {
public:
    CKVNavalTechnologyTableEntry* AsNaval() override { return this; }
    const char* GetPrefix() const override { return "NTLEVEL"; }

    float wind = 0;
    // 1 - low_wind / 12.
    float lowWindFactor = 0;
    float warshipFire = 0, galleyFire = 0, warshipShock = 0, galleyShock = 0;
    float attrition = 0, morale = 0;
    std::int32_t spriteLevel = 0;
    std::int32_t era = 0;
};

class CKVInfraTechnologyTableEntry : public CKVTechnologyTableEntry {
public:
    CKVInfraTechnologyTableEntry* AsInfra() override { return this; }
    const char* GetPrefix() const override { return "INFLEVEL"; }
    float efficiency = 0;
};

class CKVTradeTechnologyTableEntry : public CKVTechnologyTableEntry {
public:
    CKVTradeTechnologyTableEntry* AsTrade() override { return this; }
    const char* GetPrefix() const override { return "TRADELEVEL"; }
    float efficiency = 0;
};

// The 35 features, in table order: land, naval, infrastructure, trade.
enum TechFeature : int {
    kFeatureInfantry, kFeatureCavalry, kFeatureArtillery, kFeatureAssault,
    kFeatureGeneralsExploration, kFeatureFort1, kFeatureFort2, kFeatureFort3, kFeatureFort4,
    kFeatureFort5, kFeatureFort6, kFeatureConscriptionCenters, kFeatureWeapons,
    kFeatureFastSieges,
    kFeatureWarships, kFeatureGalleys, kFeatureTransports, kFeatureNavalEquipment,
    kFeatureSightRange, kFeatureAdmiralsExploration, kFeatureShipyards, kFeatureBlockade,
    kFeatureIgnoreStorms, kFeatureIgnoreIce,
    kFeatureColonists, kFeatureBailiff, kFeatureLuxury, kFeatureCourthouse, kFeatureGoods,
    kFeatureCityRights, kFeatureRefinery,
    kFeatureMerchants, kFeatureTradingPosts, kFeatureMonopoly, kFeatureEmbargo,
    kTechFeatureCount
};
static_assert(kTechFeatureCount == 35);

// Empties the four tables and the thresholds, then reads the four files
// (land, naval, infra, trade). Called when the global game state is
// initialised.
void LoadTechnologyTables();
// Frees the four tables (program end, tests).
void FreeTechnologyTables();

// The number of levels of a branch (0 when its file gave none).
std::int32_t GetTechnologyLevelCount(TechBranch branch);
// The entry of a level; a level outside the table gives the first entry;
// null only for a branch without levels.
CKVTechnologyTableEntry* GetTechnologyEntry(TechBranch branch, std::int32_t level);
// The level-name prefix of a branch, also when it has no levels.
const char* GetTechnologyPrefix(TechBranch branch);
// The file name of a branch ("land.txt", ...).
const char* GetTechnologyFileName(TechBranch branch);

// The lowest level id whose block sets the feature; -1 when none did (the
// feature is open at every level).
std::int32_t GetFeatureThreshold(TechFeature feature);
// Whether a level reaches a feature's threshold.
bool LevelAllowsFeature(std::int32_t level, TechFeature feature);

// Level lookups on a country's current level (zero values for a branch
// without levels).
float GetInfantryFire(const CKVCountry& country);
float GetCavalryFire(const CKVCountry& country);
float GetArtilleryFire(const CKVCountry& country);
float GetInfantryShock(const CKVCountry& country);
float GetCavalryShock(const CKVCountry& country);
float GetArtilleryShock(const CKVCountry& country);
float GetLandAttrition(const CKVCountry& country);
std::int32_t GetLandEra(const CKVCountry& country);
std::int32_t GetNavalEra(const CKVCountry& country);
float GetNavalAttrition(const CKVCountry& country);
// The unit sprite level of a country's land or naval level.
std::int32_t GetLandSpriteLevel(const CKVCountry& country);
std::int32_t GetNavalSpriteLevel(const CKVCountry& country);

// f(y) = 275 + (y + 19) * 137 / 300 in integers: the cost of one year of
// research at y years after the absolute start year.
std::int64_t TechnologyYearCost(std::int64_t averageYears);

// ---- Technology groups ----

struct TechGroupRecord {
    char name[kShortStringSize] = {};
    std::int32_t index = 0;
    float techSpeed = 1.0f;
    // Countries of the group, recounted monthly.
    std::int32_t members = 0;
    // The highest level any member has reached, per branch.
    std::int32_t highestLand = 0;
    std::int32_t highestNaval = 0;
    std::int32_t highestInfra = 0;
    std::int32_t highestTrade = 0;

    std::int32_t& HighestLevel(TechBranch branch);
    std::int32_t HighestLevel(TechBranch branch) const {
        return const_cast<TechGroupRecord*>(this)->HighestLevel(branch);
    }
};

// Creates the table and reads techgroups.txt (start-up and
// re-initialisation); an empty result shows the critical-error box.
void CreateTechGroupTable();
void DestroyTechGroupTable();
bool HasTechGroupTable();

std::int32_t GetTechGroupCount();
// The group of an index; null outside the table.
TechGroupRecord* GetTechGroup(std::int32_t index);
// The index of the first group of that name (ignoring case); -1 when none.
std::int32_t GetTechGroupIndex(const char* name);
// The display text of "TECHGROUP_<name>", in one buffer shared by all calls.
const char* GetTechGroupDisplayName(const TechGroupRecord* group);
// Recounts every group's members from the existing countries (an index
// outside the table counts for the first group). Returns 0.
int CountTechGroupMembers();
