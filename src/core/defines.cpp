/*
 * Builds the table of tuning constants in three layers: built-in values, values parsed from a text
 * file, then corrections and computed entries. The constructor lays down the first layer, and
 * ReadFrom adds the others by passing sections to ReadSection, which finds the matching key and
 * lets SetFromAssociation store the number. Consistency rules and derived entries run even when
 * nothing was parsed, so a missing file still gives a complete table. One table is shared through
 * g_defines, and GetDefine falls back to a separate built-in table while that pointer is null.
 */
#include "core/defines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/fault_report.h"
#include "core/hat_reader.h"
#include "core/mod_file.h"
#include "core/read_budget.h"

namespace {

constexpr DefineKey kDefineKeys[] = {
#define VASTMERE_DEFINE_KEY(entry, name, sign, value, section) \
    {entry, "_" #name "_", sign, value, section},
#include "core/defines_keys.inc"
#undef VASTMERE_DEFINE_KEY
};
// Together with the 15 fixed entries this covers 0 to 287; the seven derived entries, 288 to 294,
// bring the total to kDefineCount, 295.
static_assert(std::size(kDefineKeys) == 273, "273 entries have a key");

constexpr const char* kSections[] = {"buildings", "cot",      "country", "hre",
                                     "mercenaries", "military", "pirates", "province",
                                     "rebels",    "religion", "vp",      "warscore"};

struct FixedEntry {
    int entry;
    float value;
};
// ReadSection searches only kDefineKeys, so the file cannot change these values.
constexpr FixedEntry kFixedEntries[] = {
    {113, 1.0f},    {114, 1.0f},    {115, 100.0f},  {116, 1.0f},    {117, 1.0f},
    {118, 1.0f},    {124, 1000.0f}, {125, 1000.0f}, {126, 10.0f},   {130, 1.0f},
    {131, 1.0f},    {132, 100.0f},  {133, 5000.0f}, {134, 5000.0f}, {135, 5000.0f},
};
static_assert(std::size(kFixedEntries) == 15, "15 entries have no key");

std::unique_ptr<Defines> g_defines;

// The largest magnitude db\defines.txt sets an entry to (the entry's default
// where that is larger).
constexpr float kMaxDefineMagnitude = 1.0e6f;

// A key = value of the file: the magnitude of its number with the key's
// sign; a block where a number belongs is logged and changes nothing. A
// magnitude past the key's largest (kMaxDefineMagnitude, or the default
// where that is larger) is clamped to it, and a value that is no number
// keeps the entry, each with a log line: rules that turn a define into a
// whole number never overflow.
void SetFromAssociation(float& entry, association& item, const DefineKey& key) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(item).c_str());
        return;
    }
    // The sign written in the file is dropped: for a key with sign -1, both 50 and -50 end up
    // stored as -50.
    float magnitude = std::fabs(item.get_value().as_float());
    // This test has to come before the range check, because a comparison with NaN is false and the
    // value would pass through unclamped.
    if (std::isnan(magnitude)) {
        MOD_LOG("%s is no number - the value is not taken.\n", key.key);
        return;
    }
    // With a default of 50 the limit is 1,000,000, so 5,000,000 is stored as 1,000,000; a default
    // of 2,000,000 raises the limit to itself. Infinity is clamped in the same way.
    const float largest = std::max(kMaxDefineMagnitude, std::fabs(key.defaultValue));
    if (magnitude > largest) {
        MOD_LOG("%s = %g is out of range - clamped to %g.\n", key.key, static_cast<double>(magnitude),
                static_cast<double>(largest));
        magnitude = largest;
    }
    entry = key.sign < 0 ? -magnitude : magnitude;
}

}  // namespace

std::span<const DefineKey> GetDefineKeys() { return kDefineKeys; }
std::span<const char* const> GetDefineSections() { return kSections; }

Defines::Defines() {
    // Neither loop below reaches the derived entries, so this is what gives them a defined value
    // until SetDerivedEntries runs.
    for (float& value : values_) value = 0.0f;
    for (const DefineKey& key : kDefineKeys) values_[key.entry] = key.defaultValue;
    for (const FixedEntry& fixed : kFixedEntries) values_[fixed.entry] = fixed.value;
}

void Defines::ReadDefinesFile() {
    std::unique_ptr<association_list> root;
    if (std::FILE* file =
            OpenBudgetedFile("db\\defines.txt", "r", kTextFileBudget, "key = value file")) {
        hat_source_name = "db\\defines.txt";
        root = read_hat_stream(file);
        std::fclose(file);
    }
    // A file that cannot be opened and one that parses to nothing are reported alike, and the
    // defaults then go through ReadFrom as usual.
    if (!root || root->empty()) LogMissingDataFile("db\\defines.txt", "defines.txt");
    ReadFrom(root.get());
}

void Defines::ReadFrom(association_list* root) {
    if (root != nullptr)
        for (association& section : *root) ReadSection(section);
    // Rules compare entries across sections, so they wait until the whole file is in; a check made
    // during reading could judge a value that a later line replaces.
    ApplyConsistencyRules();
    SetDerivedEntries();
}

void Defines::ReadSection(association& section) {
    const char* sectionName = nullptr;
    for (const char* name : kSections)
        if (section.name() == name) sectionName = name;
    if (sectionName == nullptr) {
        MOD_LOG("Not expected header: %s\n", association_to_string(section).c_str());
        return;
    }
    // Only a block has children to walk, so a plain value under a section name is turned away
    // before get_children is used.
    if (section.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n",
                association_to_string(section).c_str());
        return;
    }
    // A section may appear more than once; a later value overwrites.
    for (association& child : *section.get_children()) {
        const DefineKey* match = nullptr;
        for (const DefineKey& key : kDefineKeys) {
            // Section and key must both match: a known key placed under another section is logged
            // as extra and skipped, while the rest of the block is still read.
            if (std::strcmp(key.section, sectionName) == 0 && child.name() == key.key) {
                match = &key;
                break;
            }
        }
        if (match == nullptr) {
            MOD_LOG("Extra information not taken in account (%s): %s\n", child.name().c_str(),
                    association_to_string(section).c_str());
            continue;
        }
        SetFromAssociation(values_[match->entry], child, *match);
    }
}

namespace {

// A percentage outside 0 to 100 goes back to its default.
void RevertPercentage(float& entry, float defaultValue, const char* message) {
    // The bounds themselves, 0 and 100, are accepted.
    if (entry < 0.0f || entry > 100.0f) {
        entry = defaultValue;
        MOD_LOG("%s", message);
    }
}

// An entry that must be at least another one is raised to it.
void RaiseToAtLeast(float& entry, float floor, const char* message) {
    if (floor > entry) {
        entry = floor;
        MOD_LOG("%s", message);
    }
}

}  // namespace

void Defines::ApplyConsistencyRules() {
    float* v = values_;
    if (v[DEF_COT_PROVINCES_PER_CENTER] == 0.0f) {
        v[DEF_COT_PROVINCES_PER_CENTER] = 29.0f;
        MOD_LOG("_COT_PROVINCES_PER_CENTER_ must be positive - reverted to default value (29).\n");
    }
    RaiseToAtLeast(v[DEF_COUNTRY_DPCHANGE_MONTHS], v[DEF_COUNTRY_INVEST_BOOSTMONTHS],
                   "_COUNTRY_DPCHANGE_MONTHS_ < _COUNTRY_INVEST_BOOSTMONTHS_ => "
                   "_COUNTRY_DPCHANGE_MONTHS_ modified accordingly.\n");
    // Only the general winter entry is adjusted, just enough to bring the sum to zero. If owned is
    // 2, control 1 and winter -1, the sum is 2, so winter becomes -3.
    if (v[DEF_PROV_SUPPLY_WINTER_OWNED] + v[DEF_PROV_SUPPLY_WINTER] +
            v[DEF_PROV_SUPPLY_WINTER_CONTROL] >
        0.0f) {
        v[DEF_PROV_SUPPLY_WINTER] =
            -(v[DEF_PROV_SUPPLY_WINTER_OWNED] + v[DEF_PROV_SUPPLY_WINTER_CONTROL]);
        MOD_LOG("_PROV_SUPPLY_WINTER_ + _PROV_SUPPLY_WINTER_OWNED_ + _PROV_SUPPLY_WINTER_CONTROL_ "
                "> 0 => _PROV_SUPPLY_WINTER_ modified accordingly.\n");
    }
    // The fallback is a literal, separate from the key's defaultValue, so changing the default
    // means changing this number and its message too.
    RevertPercentage(v[DEF_FORTRESS_DAMAGE_CHANCE], 20.0f,
                     "_FORTRESS_DAMAGE_CHANCE_ must be a percentage (between 0 and 100) - "
                     "reverted to default value (20).\n");
    RevertPercentage(v[DEF_MANUFACTORY_DESTROY_CHANCE], 5.0f,
                     "_MANUFACTORY_DESTROY_CHANCE_ must be a percentage (between 0 and 100) - "
                     "reverted to default value (5).\n");
    // This must precede the population maximum, which is computed from the corrected city value.
    // With city 500 and colonial city 700, city becomes 700 and the maximum is then at least 700 *
    // 41 = 28700.
    RaiseToAtLeast(v[DEF_PROV_CITY_POP], v[DEF_PROV_COLONIAL_CITY_POP],
                   "_PROV_CITY_POP_ <= _PROV_COLONIAL_CITY_POP_ => _PROV_CITY_POP_ modified "
                   "accordingly.\n");
    RaiseToAtLeast(v[DEF_PROV_MAX_POPULATION], v[DEF_PROV_CITY_POP] * 41.0f,
                   "_PROV_MAX_POPULATION_ <= must be at least 41 times higher than "
                   "_PROV_CITY_POP_ => _PROV_MAX_POPULATION_ modified accordingly.\n");
    RaiseToAtLeast(v[DEF_PROV_RRISK_NATIONALISM_MEDIUM], v[DEF_PROV_RRISK_NATIONALISM_MIN],
                   "_PROV_RRISK_NATIONALISM_MEDIUM_ <= _PROV_RRISK_NATIONALISM_MIN_ => "
                   "_PROV_RRISK_NATIONALISM_MEDIUM_ modified accordingly.\n");
}

void Defines::SetDerivedEntries() {
    float* v = values_;
    // The infantry size is a fixed entry of 1000, so this gives 1001.
    v[DEF_DERIVED_INFANTRY_REGIMENT_PLUS_ONE] = v[DEF_REGIMENT_SIZE_INFANTRY] + 1.0f;
    v[DEF_DERIVED_289] = 2.0f;
    v[DEF_DERIVED_290] = 0.0f;
    // Both operands can be set by the file, so this has to follow the reading; 700 and 100 would
    // give 600.
    v[DEF_DERIVED_COLONY_GROWTH_SPAN] = v[DEF_PROV_COLONIAL_CITY_POP] - v[DEF_PROV_COLONY_POP];
    v[DEF_DERIVED_292] = 11.0f;
    v[DEF_DERIVED_293] = 3.0f;
    v[DEF_DERIVED_294] = 60.0f;
}

Defines* InitDefines() {
    // Assigning the new table destroys the previous one, so pointers obtained earlier from
    // InitDefines or GetDefines become invalid.
    g_defines = std::make_unique<Defines>();
    g_defines->ReadDefinesFile();
    return g_defines.get();
}

// Afterwards GetDefines returns null and GetDefine answers from the built-in table.
void DestroyDefines() { g_defines.reset(); }

Defines* GetDefines() { return g_defines.get(); }

float GetDefine(int entry) {
    if (g_defines) return g_defines->Get(entry);
    // Before start-up has built the table: what it holds without a file.
    static const Defines builtIn = [] {
        Defines table;
        // Passing null skips the sections but still applies the rules and derived entries, so
        // entry 288 reads 1001 here rather than the constructor's 0. The static is initialised
        // once, on the first call that finds no program table.
        table.ReadFrom(nullptr);
        return table;
    }();
    return builtIn.Get(entry);
}
