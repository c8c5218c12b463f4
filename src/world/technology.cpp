/*
 * Parses the branch files into tables of level entries and answers lookups from them. Loading
 * empties the tables and thresholds, then passes each file block by block through checks, entry
 * building and threshold gathering, so a rejected block leaves no trace in either. Country getters
 * go from the country's current level to its entry and read one field. Technology groups form a
 * separate list with its own create and destroy calls, and countries refer to it by index.
 * Pointers handed out by either part end with the next load or free of that part.
 */
#include "world/technology.h"

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/critical_error.h"
#include "core/event_routes.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "world/country_technology.h"

namespace {

// ---- Level tables ----

void ClearTable(PointerTable& table);

// The four tables; whatever they hold when the program ends is freed.
struct LevelTables {
    PointerTable tables[kTechBranchCount];
    ~LevelTables() {
        for (PointerTable& table : tables) ClearTable(table);
    }
    PointerTable& operator[](int branch) { return tables[branch]; }
    PointerTable* begin() { return tables; }
    PointerTable* end() { return tables + kTechBranchCount; }
};
// Indexed by the value of TechBranch. Accepted ids count up from 0 without gaps, so an entry's
// position in its table is also its level id.
LevelTables g_technologyTables;
std::int32_t g_thresholds[kTechFeatureCount];
// The array starts out as zeros, which would read as "opened at level 0" instead of "set by no
// block". The flag lets GetFeatureThreshold put in the -1 values when it is called before any
// load.
bool g_thresholdsSet = false;

// One number a level block must give, and what the entry makes of it.
enum class KeyKind { Int, Float, Era };
// ReadLevelBlock acts on the kind only for Era, whose range it checks. Int and Float tell which
// reader MakeEntry uses for that position.
struct RequiredKey {
    const char* name;
    KeyKind kind;
};
// A feature key; -1 for the keys that are accepted but open at every level.
struct FeatureKey {
    const char* name;
    int feature;
};

// The order of the required keys is a contract: MakeEntry fetches values by fixed position, and
// ReadLevelBlock takes position 0 as the id and position 1 as the years in every branch. A key put
// in the middle shifts all positions after it. The order of keys inside the file itself does not
// matter.
struct BranchKeys {
    const char* fileName;
    const char* path;
    const char* word;  // "land": the branch in messages
    // Must equal what GetPrefix of the branch's entry class returns. It is kept here too so that a
    // branch without entries still has a prefix.
    const char* prefix;
    std::vector<RequiredKey> required;
    std::vector<FeatureKey> features;
};

const BranchKeys& KeysOf(TechBranch branch) {
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid. The rows must stand in the order of the TechBranch values, which index them.
    static const BranchKeys kBranches[kTechBranchCount] = {
        {"land.txt", "db\\technologies\\land.txt", "land", "LTLEVEL",
         {{"id", KeyKind::Int}, {"average_years", KeyKind::Int}, {"infantry_fire", KeyKind::Int},
          {"cavalry_fire", KeyKind::Int}, {"artillery_fire", KeyKind::Int},
          {"infantry_shock", KeyKind::Int}, {"cavalry_shock", KeyKind::Int},
          {"artillery_shock", KeyKind::Int}, {"land_attrition", KeyKind::Float},
          {"land_morale", KeyKind::Float}, {"sprite_level", KeyKind::Int}, {"era", KeyKind::Era}},
         {{"infantry", -1}, {"cavalry", kFeatureCavalry}, {"artillery", kFeatureArtillery},
          {"assault", kFeatureAssault}, {"generals_exploration", kFeatureGeneralsExploration},
          {"fort1", kFeatureFort1}, {"fort2", kFeatureFort2}, {"fort3", kFeatureFort3},
          {"fort4", kFeatureFort4}, {"fort5", kFeatureFort5}, {"fort6", kFeatureFort6},
          {"conscription_centers", kFeatureConscriptionCenters}, {"weapons", kFeatureWeapons},
          {"fastsieges", kFeatureFastSieges}}},
        {"naval.txt", "db\\technologies\\naval.txt", "naval", "NTLEVEL",
         {{"id", KeyKind::Int}, {"average_years", KeyKind::Int}, {"warship_fire", KeyKind::Int},
          {"galley_fire", KeyKind::Int}, {"warship_shock", KeyKind::Int},
          {"galley_shock", KeyKind::Int}, {"naval_attrition", KeyKind::Float},
          {"naval_morale", KeyKind::Float}, {"wind", KeyKind::Float}, {"low_wind", KeyKind::Int},
          {"sprite_level", KeyKind::Int}, {"era", KeyKind::Era}},
         {{"warships", -1}, {"galleys", -1}, {"transports", kFeatureTransports},
          {"navalequipment", kFeatureNavalEquipment}, {"sightrange", kFeatureSightRange},
          {"admirals_exploration", kFeatureAdmiralsExploration},
          {"shipyards", kFeatureShipyards}, {"blockade", kFeatureBlockade},
          {"ignore_storms", kFeatureIgnoreStorms}, {"ignore_ice", kFeatureIgnoreIce}}},
        {"infra.txt", "db\\technologies\\infra.txt", "infra", "INFLEVEL",
         {{"id", KeyKind::Int}, {"average_years", KeyKind::Int},
          {"infra_efficiency", KeyKind::Float}},
         {{"colonists", kFeatureColonists}, {"bailiff", kFeatureBailiff},
          {"luxury", kFeatureLuxury}, {"courthouse", kFeatureCourthouse},
          {"goods", kFeatureGoods}, {"cityrights", kFeatureCityRights},
          {"refinery", kFeatureRefinery}}},
        {"trade.txt", "db\\technologies\\trade.txt", "trade", "TRADELEVEL",
         {{"id", KeyKind::Int}, {"average_years", KeyKind::Int},
          {"trade_efficiency", KeyKind::Float}},
         {{"merchants", kFeatureMerchants}, {"tradingposts", kFeatureTradingPosts},
          {"monopoly", kFeatureMonopoly}, {"embargo", kFeatureEmbargo}}},
    };
    return kBranches[static_cast<int>(branch)];
}

// Deletes the entries before the array that points to them. Each was added as a
// CKVTechnologyTableEntry pointer and is cast back to that same type; the virtual destructor then
// frees the branch's own class.
void ClearTable(PointerTable& table) {
    for (std::int32_t i = 0; i < table.used; ++i)
        delete static_cast<CKVTechnologyTableEntry*>(table.items[i]);
    table.FreeItems();
}

void ResetThresholds() {
    for (std::int32_t& threshold : g_thresholds) threshold = -1;
    g_thresholdsSet = true;
}

// Inclusive: 0 to 6 pass, for land and naval levels alike.
constexpr int kMaxEra = 6;

// The values of one level block, by the position of their key.
struct BlockValues {
    // A slot stays empty until a usable value for its key is read, which is how a missing key is
    // told from a value of 0.
    std::vector<std::optional<basic_value>> required;
    std::vector<bool> features;

    // The readers dereference the slot without a test, so they may be called only after
    // ReadLevelBlock has found every required value present.
    std::int32_t Int(std::size_t i) { return required[i]->as_int(); }
    float Float(std::size_t i) { return required[i]->as_float(); }
    // The file gives whole hundredths: 150 becomes 1.5.
    float Hundredths(std::size_t i) { return static_cast<float>(Int(i)) / 100.0f; }
};

// Fills in what the level gives; the caller adds averageYears and cost, which depend on the level
// before. The position numbers follow the required lists in KeysOf.
std::unique_ptr<CKVTechnologyTableEntry> MakeEntry(TechBranch branch, BlockValues& v) {
    switch (branch) {
        case TechBranch::Land: {
            auto entry = std::make_unique<CKVLandTechnologyTableEntry>();
            entry->infantryFire = v.Hundredths(2);
            entry->cavalryFire = v.Hundredths(3);
            entry->artilleryFire = v.Hundredths(4);
            entry->infantryShock = v.Hundredths(5);
            entry->cavalryShock = v.Hundredths(6);
            entry->artilleryShock = v.Hundredths(7);
            entry->attrition = v.Float(8);
            entry->morale = v.Float(9);
            entry->spriteLevel = v.Int(10);
            entry->era = v.Int(11);
            return entry;
        }
        case TechBranch::Naval: {
            auto entry = std::make_unique<CKVNavalTechnologyTableEntry>();
            entry->warshipFire = v.Hundredths(2);
            entry->galleyFire = v.Hundredths(3);
            entry->warshipShock = v.Hundredths(4);
            entry->galleyShock = v.Hundredths(5);
            entry->attrition = v.Float(6);
            entry->morale = v.Float(7);
            entry->wind = v.Float(8);
            // A low_wind of 3 gives 0.75, 0 gives 1 and 12 gives 0. The division is done in float,
            // as an integer one would drop the fraction.
            entry->lowWindFactor = 1.0f - static_cast<float>(v.Int(9)) / 12.0f;
            entry->spriteLevel = v.Int(10);
            entry->era = v.Int(11);
            return entry;
        }
        case TechBranch::Infra: {
            auto entry = std::make_unique<CKVInfraTechnologyTableEntry>();
            entry->efficiency = v.Float(2);
            return entry;
        }
        case TechBranch::Trade: {
            auto entry = std::make_unique<CKVTradeTechnologyTableEntry>();
            entry->efficiency = v.Float(2);
            return entry;
        }
    }
    return nullptr;
}

// Reading state of one file.
struct FileReading {
    TechBranch branch;
    // Moves on only when a block is accepted, so it equals the number of levels stored so far.
    std::int32_t expectedId = 0;
    // Starting at -1 makes a first level with 0 years span one year, so it costs 283 and not 0.
    std::int32_t previousYears = -1;
};

// Works in two stages: it collects all values of the block locally, then checks them and stores
// the level. The tables, thresholds and reading state change only after the last check that can
// reject the block.
void ReadLevelBlock(FileReading& reading, association& block) {
    const BranchKeys& keys = KeysOf(reading.branch);
    if (block.name() != "technology") {
        MOD_LOG("Expected technology as header: %s\n", association_to_string(block).c_str());
        return;
    }
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n",
                association_to_string(block).c_str());
        return;
    }

    BlockValues values;
    values.required.resize(keys.required.size());
    values.features.assign(keys.features.size(), false);
    for (association& child : *block.get_children()) {
        const std::string& name = child.name();
        // Also set for a key with a malformed value, so that such a child is reported once and not
        // again as extra information.
        bool known = false;
        for (std::size_t i = 0; i < keys.required.size() && !known; ++i) {
            if (name != keys.required[i].name) continue;
            known = true;
            if (!child.is_simple()) {
                MOD_LOG("Expected simple assignment - Got this: %s\n",
                        association_to_string(child).c_str());
                // The slot is left as it was. Unless the same key gave a good value earlier in the
                // block, the check for missing information below rejects the block.
                break;
            }
            if (keys.required[i].kind == KeyKind::Era) {
                const std::int32_t era = child.get_value().as_int();
                if (era < 0 || era > kMaxEra) {
                    MOD_LOG("Not expected era value (max = %d) - Got this: %s\n", kMaxEra,
                            association_to_string(child).c_str());
                    break;
                }
            }
            // When a key is repeated, the last good value counts.
            values.required[i] = child.get_value();
        }
        for (std::size_t i = 0; i < keys.features.size() && !known; ++i) {
            if (name != keys.features[i].name) continue;
            known = true;
            if (!child.is_simple()) {
                MOD_LOG("Expected simple assignment - Got this: %s\n",
                        association_to_string(child).c_str());
                break;
            }
            // Only the exact lower-case "yes" sets the feature. Any other simple value clears it,
            // even after an earlier "yes" in the same block.
            values.features[i] = std::strcmp(child.get_value().c_str(), "yes") == 0;
        }
        // An unknown key is only logged; the level can still be accepted.
        if (!known)
            MOD_LOG("Extra information not taken in account (%s): %s\n", name.c_str(),
                    association_to_string(block).c_str());
    }

    for (const std::optional<basic_value>& value : values.required) {
        if (!value) {
            MOD_LOG("Missing information for %s technology definition: %s\n", keys.word,
                    association_to_string(block).c_str());
            return;
        }
    }
    const std::int32_t id = values.Int(0);
    // Ids must run 0, 1, 2 and so on, because the table position serves as the level number. After
    // a rejected block the same id is still awaited: if level 1 is dropped, a following block with
    // id 2 is refused as well.
    if (id != reading.expectedId) {
        MOD_LOG("Not expected id (%d): %s\n", reading.expectedId,
                association_to_string(block).c_str());
        return;
    }
    std::int32_t years = values.Int(1);
    const std::int32_t previous = reading.previousYears;
    // Years may not fall from one level to the next, or the span and the price would be negative.
    // With 50 before and 40 here, 50 applies; the span is then 0 and the level costs nothing, as
    // it does when both years are equal.
    if (years < previous) {
        MOD_LOG("Not expected %s tech %d offset value (%d). Offset %d will apply.\n", keys.word, id,
                years, previous);
        years = previous;
    }

    std::unique_ptr<CKVTechnologyTableEntry> entry = MakeEntry(reading.branch, values);
    // The price is the yearly cost at this level's years times the whole span since the previous
    // level. From 20 to 30 years that is 297 * 10 = 2970.
    entry->averageYears = years;
    // Years far beyond any scenario would overflow the price: it stops at
    // the largest price a level can have.
    const std::int64_t cost =
        TechnologyYearCost(years) * (static_cast<std::int64_t>(years) - previous);
    // The comparison needs the full 64-bit product. Even the largest 32-bit years value gives
    // about 2.1e18, which still fits, so the cap is tested on the true number before it is
    // narrowed.
    if (cost > std::numeric_limits<std::int32_t>::max()) {
        MOD_LOG("Cost of %s tech %d too high - kept at %d.\n", keys.word, id,
                std::numeric_limits<std::int32_t>::max());
        entry->cost = std::numeric_limits<std::int32_t>::max();
    } else {
        entry->cost = static_cast<std::int32_t>(cost);
    }
    // The table owns the entry from here on, and ClearTable deletes it.
    g_technologyTables[static_cast<int>(reading.branch)].Add(entry.release());
    // Keeps the corrected years, not the ones in the file, so the next span starts where this one
    // ended.
    reading.previousYears = years;

    for (std::size_t i = 0; i < keys.features.size(); ++i) {
        const int feature = keys.features[i].feature;
        // Keys with feature -1 must be passed over here, as they would index in front of the
        // array.
        if (!values.features[i] || feature < 0) continue;
        std::int32_t& threshold = g_thresholds[feature];
        // Keeps the lowest id: a feature set at levels 5 and 9 has the threshold 5.
        if (threshold == -1 || threshold > id) threshold = id;
    }
    ++reading.expectedId;
}

void ReadBranchFile(TechBranch branch) {
    const BranchKeys& keys = KeysOf(branch);
    ScopedLogLines logLines(keys.path);
    std::unique_ptr<association_list> root = read_hat_file(keys.path);
    if (!root) {
        MOD_LOG("%s was not found!\n", keys.fileName);
        return;
    }
    // A fresh state for each file: every branch counts its ids from 0 and its years from -1.
    FileReading reading{branch};
    for (association& block : *root) ReadLevelBlock(reading, block);
    // An empty branch does not stop the program: GetTechnologyEntry then returns null and the
    // country getters give 0.
    if (g_technologyTables[static_cast<int>(branch)].used == 0)
        MOD_LOG("%s holds no valid technology level - the branch stays at its first level.\n",
                keys.fileName);
}

// ---- Technology groups ----

std::vector<std::unique_ptr<TechGroupRecord>> g_groups;
// Tells whether the table was created, not whether it holds groups; it is true even if the file
// was missing.
bool g_groupTable = false;
char g_groupDisplayName[kStringSize];

// Linear search in index order, so the first match wins. It serves both the check for repeated
// names while reading and the later lookup by name.
const TechGroupRecord* FindGroup(const char* name) {
    for (const auto& group : g_groups)
        if (CompareEntryNames(group->name, name) == 0) return group.get();
    return nullptr;
}

void ReadGroup(association& block) {
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n",
                association_to_string(block).c_str());
        return;
    }
    if (FindGroup(block.name().c_str()) != nullptr) {
        MOD_LOG("Not expected already used techgroup name: %s\n",
                association_to_string(block).c_str());
        return;
    }
    // The record starts with a tech speed of 1, which stays when the block gives no tech_speed or
    // a malformed one.
    auto group = std::make_unique<TechGroupRecord>();
    // A name that is too long does not reject the group; it is stored in its cut form.
    if (CopyShortString(group->name, block.name().c_str()) == nullptr)
        MOD_LOG("Techgroup name too long - cut: %s\n", block.name().c_str());
    for (association& child : *block.get_children()) {
        if (child.name() != "tech_speed") {
            MOD_LOG("Extra information not taken in account (%s): %s\n", child.name().c_str(),
                    association_to_string(block).c_str());
        } else if (!child.is_simple()) {
            MOD_LOG("Expected simple assignment - Got this: %s\n",
                    association_to_string(child).c_str());
        } else {
            group->techSpeed = child.get_value().as_float();
        }
    }
    // Written as a negation so that a value that is not a number is refused too; a plain test for
    // <= 0 would let it through.
    if (!(group->techSpeed > 0.0f)) {
        MOD_LOG("Tech speed must be positive - Skipped: %s\n", association_to_string(block).c_str());
        return;
    }
    // Taken just before the group is appended, so index and list position are the same and skipped
    // blocks leave no gaps. GetTechGroup depends on this.
    group->index = static_cast<std::int32_t>(g_groups.size());
    g_groups.push_back(std::move(group));
}

}  // namespace

// Multiplies before it divides, since (y + 19) / 300 alone would be 0 for small y. At y = 0: 19 *
// 137 = 2603, / 300 = 8, so a year costs 283.
std::int64_t TechnologyYearCost(std::int64_t averageYears) {
    return 275 + (averageYears + 19) * 137 / 300;
}

// Clearing first keeps a second load from appending to the old levels, and from comparing new ids
// with old thresholds. Entry pointers taken before the call are dangling afterwards.
void LoadTechnologyTables() {
    for (PointerTable& table : g_technologyTables) ClearTable(table);
    ResetThresholds();
    for (int b = 0; b < kTechBranchCount; ++b) ReadBranchFile(static_cast<TechBranch>(b));
}

void FreeTechnologyTables() {
    for (PointerTable& table : g_technologyTables) ClearTable(table);
    ResetThresholds();
}

// Also the highest level id plus 1, as ids have no gaps.
std::int32_t GetTechnologyLevelCount(TechBranch branch) {
    return g_technologyTables[static_cast<int>(branch)].used;
}

CKVTechnologyTableEntry* GetTechnologyEntry(TechBranch branch, std::int32_t level) {
    PointerTable& table = g_technologyTables[static_cast<int>(branch)];
    // The fallback to the first entry needs one to exist, so an empty table is handled before the
    // lookup.
    if (table.used == 0) return nullptr;
    return static_cast<CKVTechnologyTableEntry*>(*table.At(level));
}

const char* GetTechnologyPrefix(TechBranch branch) { return KeysOf(branch).prefix; }
const char* GetTechnologyFileName(TechBranch branch) { return KeysOf(branch).fileName; }

std::int32_t GetFeatureThreshold(TechFeature feature) {
    if (!g_thresholdsSet) ResetThresholds();
    // A value outside the enumeration, kTechFeatureCount included, is answered like a feature that
    // no block set.
    if (feature < 0 || feature >= kTechFeatureCount) return -1;
    return g_thresholds[feature];
}

bool LevelAllowsFeature(std::int32_t level, TechFeature feature) {
    // A threshold of 5 refuses level 4 and admits level 5. A threshold of -1 admits level 0 and up
    // without a special case.
    return level >= GetFeatureThreshold(feature);
}

namespace {

// Null when the land table is empty. AsLand gives the typed entry without a cast, and null for an
// entry of another branch.
CKVLandTechnologyTableEntry* LandEntryOf(const CKVCountry& country) {
    CKVTechnologyTableEntry* entry =
        GetTechnologyEntry(TechBranch::Land, country.GetTechnology().land.GetLevel());
    return entry != nullptr ? entry->AsLand() : nullptr;
}

CKVNavalTechnologyTableEntry* NavalEntryOf(const CKVCountry& country) {
    CKVTechnologyTableEntry* entry =
        GetTechnologyEntry(TechBranch::Naval, country.GetTechnology().naval.GetLevel());
    return entry != nullptr ? entry->AsNaval() : nullptr;
}

// The one place where a missing entry is handled for the getters below: they pass a pointer to the
// wanted field and get a zero of that field's type when there is no entry.
template <typename Entry, typename Field>
auto ValueOf(Entry* entry, Field Entry::*field) {
    return entry != nullptr ? entry->*field : Field{};
}

}  // namespace

// Nothing is cached in these getters: each call looks up the country's level anew, so a change of
// level shows at once.
float GetInfantryFire(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::infantryFire); }
float GetCavalryFire(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::cavalryFire); }
float GetArtilleryFire(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::artilleryFire); }
float GetInfantryShock(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::infantryShock); }
float GetCavalryShock(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::cavalryShock); }
float GetArtilleryShock(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::artilleryShock); }
float GetLandAttrition(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::attrition); }
std::int32_t GetLandEra(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::era); }
std::int32_t GetNavalEra(const CKVCountry& c) { return ValueOf(NavalEntryOf(c), &CKVNavalTechnologyTableEntry::era); }
std::int32_t GetLandSpriteLevel(const CKVCountry& c) { return ValueOf(LandEntryOf(c), &CKVLandTechnologyTableEntry::spriteLevel); }
float GetNavalAttrition(const CKVCountry& c) { return ValueOf(NavalEntryOf(c), &CKVNavalTechnologyTableEntry::attrition); }
std::int32_t GetNavalSpriteLevel(const CKVCountry& c) { return ValueOf(NavalEntryOf(c), &CKVNavalTechnologyTableEntry::spriteLevel); }

float CKVCountry::GetWarshipFire() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::warshipFire); }
float CKVCountry::GetGalleyFire() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::galleyFire); }
float CKVCountry::GetWarshipShock() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::warshipShock); }
float CKVCountry::GetGalleyShock() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::galleyShock); }
// Reads lowWindFactor, not the attrition field that GetNavalAttrition returns; the two are
// different numbers.
float CKVCountry::GetNavalAttritionFactor() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::lowWindFactor); }
// Reads the era of the naval level, which the reader keeps within 0 to 6.
std::int32_t CKVCountry::GetShipBuildMonths() const { return ValueOf(NavalEntryOf(*this), &CKVNavalTechnologyTableEntry::era); }

// ---- Technology groups ----

std::int32_t& TechGroupRecord::HighestLevel(TechBranch branch) {
    // Returns a reference, so callers can raise the stored level through it. Trade leaves the
    // switch and shares the final return, which gives every path a valid reference.
    switch (branch) {
        case TechBranch::Land: return highestLand;
        case TechBranch::Naval: return highestNaval;
        case TechBranch::Infra: return highestInfra;
        case TechBranch::Trade: break;
    }
    return highestTrade;
}

void CreateTechGroupTable() {
    g_groups.clear();
    // Only saves reallocation. The records are allocated one by one, so their addresses would hold
    // even if the list grew beyond this.
    g_groups.reserve(256);
    g_groupTable = true;
    ScopedLogLines logLines("db\\technologies\\techgroups.txt");
    std::unique_ptr<association_list> root = read_hat_file("db\\technologies\\techgroups.txt");
    if (!root) {
        MOD_LOG("techgroups.txt was not found!\n");
    } else {
        for (association& block : *root) ReadGroup(block);
    }
    // Reached both when the file is missing and when every block was refused.
    if (g_groups.empty()) CriticalError("Error in DB: no valid techgroup");
}

void DestroyTechGroupTable() {
    g_groups.clear();
    g_groupTable = false;
}

bool HasTechGroupTable() { return g_groupTable; }

std::int32_t GetTechGroupCount() { return static_cast<std::int32_t>(g_groups.size()); }

// The pointer belongs to the table and is valid until the table is created again or destroyed.
TechGroupRecord* GetTechGroup(std::int32_t index) {
    if (index < 0 || index >= GetTechGroupCount()) return nullptr;
    return g_groups[static_cast<std::size_t>(index)].get();
}

std::int32_t GetTechGroupIndex(const char* name) {
    if (name == nullptr) return -1;
    const TechGroupRecord* group = FindGroup(name);
    return group != nullptr ? group->index : -1;
}

const char* GetTechGroupDisplayName(const TechGroupRecord* group) {
    if (group == nullptr) {
        g_groupDisplayName[0] = '\0';
        return g_groupDisplayName;
    }
    char key[kStringSize];
    FormatString(key, "TECHGROUP_%s", group->name);
    // Overwrites the text of the previous call, so a caller that needs two names at once must copy
    // the first.
    CopyString(g_groupDisplayName, GetText(key));
    return g_groupDisplayName;
}

int CountTechGroupMembers() {
    // Without a group there is nothing to fall back on: front() on an empty list is undefined.
    if (g_groups.empty()) return 0;
    // Every count is zeroed before the first country is added, so repeated calls do not build up.
    for (auto& group : g_groups) group->members = 0;
    // Starts at 1: the country at index 0 is not counted.
    for (std::int32_t index = 1; index < kCountryTableSize; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        TechGroupRecord* group = GetTechGroup(country->GetTechnology().GetTechGroup());
        // With four groups, a country whose group index is 7 counts for group 0. Each country
        // found is thus counted exactly once.
        if (group == nullptr) group = g_groups.front().get();
        ++group->members;
    }
    return 0;
}
