// The defines table: the game's 295 tuning constants (building prices and
// times, country rules, the empire, mercenaries, the military, pirates,
// provinces, rebels, religion, victory points and war score).
//
// Start-up builds the table with the built-in defaults and reads
// db\defines.txt over them; every rule reads its constant by entry number,
// through GetDefine or the table itself. Nothing writes to it afterwards.
#pragma once

#include <cstdint>
#include <span>

#include "core/hat.h"

inline constexpr int kDefineCount = 295;
// Entries up to this one have built-in defaults; the rest are derived.
inline constexpr int kDefineLastDefault = 287;

// Entry numbers. Keyed entries are named after their key.
enum DefineEntry : int {
#define VASTMERE_DEFINE_KEY(entry, name, sign, value, section) DEF_##name = entry,
#include "core/defines_keys.inc"
#undef VASTMERE_DEFINE_KEY
    // Entries without a key keep their built-in values. Each triple is read
    // by the unit and troop-transfer rules in the order infantry, cavalry,
    // artillery.
    DEF_FIXED_113 = 113,
    DEF_FIXED_114 = 114,
    DEF_FIXED_115 = 115,
    DEF_FIXED_116 = 116,
    DEF_FIXED_117 = 117,
    DEF_FIXED_118 = 118,
    // Men per regiment of infantry and cavalry, pieces per regiment of
    // artillery.
    DEF_REGIMENT_SIZE_INFANTRY = 124,
    DEF_REGIMENT_SIZE_CAVALRY = 125,
    DEF_REGIMENT_SIZE_ARTILLERY = 126,
    DEF_FIXED_130 = 130,
    DEF_FIXED_131 = 131,
    DEF_FIXED_132 = 132,
    DEF_FIXED_133 = 133,
    DEF_FIXED_134 = 134,
    DEF_FIXED_135 = 135,
    // Derived after every reading of the file.
    DEF_DERIVED_INFANTRY_REGIMENT_PLUS_ONE = 288,  // DEF_REGIMENT_SIZE_INFANTRY + 1
    DEF_DERIVED_289 = 289,                         // 2
    DEF_DERIVED_290 = 290,                         // 0
    DEF_DERIVED_COLONY_GROWTH_SPAN = 291,  // DEF_PROV_COLONIAL_CITY_POP - DEF_PROV_COLONY_POP
    DEF_DERIVED_292 = 292,                 // 11
    DEF_DERIVED_293 = 293,                 // 3
    DEF_DERIVED_294 = 294,                 // 60
};

// One entry that db\defines.txt can set.
struct DefineKey {
    std::int16_t entry;
    const char* key;      // "_BUILD_BAILIFF_PRICE_"
    std::int8_t sign;     // +1: stored as a magnitude; -1: stored negative
    float defaultValue;
    const char* section;  // "buildings"
};

// The 273 keyed entries in entry order.
std::span<const DefineKey> GetDefineKeys();
// The 12 sections of db\defines.txt in the order they are matched.
std::span<const char* const> GetDefineSections();

class Defines {
public:
    // Built-in defaults (entries 0 to 287); the derived entries are 0 until
    // the file has been read.
    Defines();

    // Reads db\defines.txt over the table (a missing file keeps the
    // defaults), corrects inconsistent values and sets the derived entries.
    // Every problem goes to the mod debug log.
    void ReadDefinesFile();
    // The same over a parsed file; null stands for a missing file.
    void ReadFrom(association_list* root);

    // The entry's value; 0 for a number outside the table.
    float Get(int entry) const {
        return entry >= 0 && entry < kDefineCount ? values_[entry] : 0.0f;
    }
    float operator[](int entry) const { return Get(entry); }

private:
    void ReadSection(association& section);
    void ApplyConsistencyRules();
    void SetDerivedEntries();

    float values_[kDefineCount];
};

// Builds the program's table (defaults, then db\defines.txt), replacing any
// earlier one (re-initialisation), and returns it.
Defines* InitDefines();
// Deletes the program's table (shutdown, tests).
void DestroyDefines();
// The program's table; null before InitDefines.
Defines* GetDefines();
// An entry of the program's table. Before the table is built, the value
// the table holds without a db\defines.txt.
float GetDefine(int entry);
