// The combat tables of db\combat.txt, read once at start-up: the result
// table (16 rows by 5 columns, each cell a loss factor and a morale factor)
// and the seven tables that choose a side's column from its era and its
// opponent's. And the daily result a side's die, modifier, column and
// strength inflict on the other side.
#pragma once

#include <cstdint>

class CKVCountry;

struct CombatTables {
    static constexpr std::int32_t kRows = 16;
    static constexpr std::int32_t kColumns = 5;
    static constexpr std::int32_t kEras = 7;
    static constexpr std::int32_t kNoAttack = -1;

    // Column c holds the loss factors of rows 0..15 at [32c + r] and the
    // morale factors at [32c + 16 + r]. Zero until read.
    float crt[kColumns * 32] = {};
    // [7 * ownEra + otherEra]: a column 0..4, or -1 for no attack (also
    // until read).
    std::int32_t landFire[49];
    std::int32_t landShock[49];
    std::int32_t navalFire[49];
    std::int32_t navalShock[49];
    std::int32_t assaultFire[49];
    std::int32_t assaultShock[49];
    std::int32_t assaultDefender[49];

    CombatTables();
    float LossFactor(std::int32_t column, std::int32_t row) const { return crt[32 * column + row]; }
    float MoraleFactor(std::int32_t column, std::int32_t row) const { return crt[32 * column + 16 + row]; }
};

// Reads db\combat.txt (through the mod folder) into the tables. Every
// problem is one mod-debug-log line and reading goes on; a table that was
// not read whole is zeroed (the result table) or set to no attack (an
// index table), so a missing or short file inflicts nothing.
void ReadCombatTables(CombatTables& tables);

// The program's tables: made and read at start-up and re-initialisation.
void CreateCombatTables();
void DestroyCombatTables();
bool HasCombatTables();
// Null before CreateCombatTables.
const CombatTables* GetCombatTables();

// The column of an index table for two eras (each clamped to 0..6); -1
// for no attack, and while there are no tables.
std::int32_t LookUpCombatColumn(const std::int32_t (&table)[49], std::int32_t ownEra, std::int32_t otherEra);

// A combat die: one step of the game's generator, the 64-bit value modulo
// 10 made non-negative.
std::int32_t RollCombatDie();

// The days of a phase, trunc(_DAYS_PER_PHASE_), at least 1.
std::int32_t CombatDaysPerPhase();
// The morale a beaten side falls to: trunc(_RETREAT_MORALE_) / 100.
float CombatRetreatMorale();

// What one side suffers per day of a phase from its opponent's terms.
struct CombatDailyResult {
    float losses = 0.0f;
    float moraleDamage = 0.0f;
};
// The opponent's strength, column, modifier and die of the phase, its
// morale and morale factor: the row is die + modifier within 0..15; no
// strength, column -1 or a morale not above trunc(_RETREAT_MORALE_) / 100
// inflict nothing. The days of a phase, trunc(_DAYS_PER_PHASE_), count at
// least 1.
CombatDailyResult LookUpCombatResult(float strength, std::int32_t column, std::int32_t modifier, std::int32_t die,
                                     float opponentMorale, float opponentMoraleFactor);

// The morale factor of a side whose commander is the country (null: none,
// factor 1) in a combat of the kind (1 land battle, 2 naval battle, 3 cover,
// 4 siege, 5 assault): the square root of the land morale x 0.5, the land
// morale / 3 or the naval morale x 0.5 (1 in cover and siege modes), at
// least 1 under the root.
float CombatMoraleFactor(std::int32_t combatKind, const CKVCountry* country);
float CombatMoraleFactorOf(std::int32_t combatKind, float landMorale, float navalMorale);
