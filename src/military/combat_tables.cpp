/*
 * Loads the combat tables and works out the daily losses and morale damage of one side.
 * CreateCombatTables reads db\combat.txt into a new object and then puts it in place of the shared
 * one. LookUpCombatColumn turns two eras into a column, die and modifier choose the row, and
 * LookUpCombatResult scales that cell to one day. Without tables or with a column out of range the
 * result stays at its defaults.
 */
#include "military/combat_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/defines.h"
#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"

namespace {

// Sole owner of the tables: a pointer from GetCombatTables is good only until the next
// CreateCombatTables or DestroyCombatTables.
std::unique_ptr<CombatTables> g_combatTablesTables;

// A define truncated to an integer, saturating.
std::int32_t TruncatedDefine(int entry) {
    const float value = GetDefine(entry);
    // The negated comparisons also catch NaN, whose conversion to an integer would be undefined;
    // it ends up as INT32_MIN here.
    if (!(value > -2147483648.0f)) return value > 0.0f ? INT32_MAX : INT32_MIN;
    if (!(value < 2147483648.0f)) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

std::string CombatTablesText(association& item) { return association_to_string(item); }

// One element of a table block must be a plain value.
bool SimpleElement(association& item) {
    if (item.is_simple()) return true;
    MOD_LOG("Expected simple assignment - Got this: %s\n", CombatTablesText(item).c_str());
    return false;
}

std::int32_t ColumnOfLetter(const std::string& text) {
    if (text.size() != 1) return CombatTables::kNoAttack;
    // Setting bit 0x20 turns a capital into its small letter, so both B and b give column 1.
    const char letter = static_cast<char>(text[0] | 0x20);
    return letter >= 'a' && letter <= 'e' ? letter - 'a' : CombatTables::kNoAttack;
}

// An index table: 7 rows (own era) of 7 (the other side's era).
bool ReadIndexTable(association& entry, std::int32_t (&table)[49]) {
    // A table that is too short is filled as far as it goes and reported as unread;
    // ReadCombatTables then wipes it. Surplus elements are only logged.
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", CombatTablesText(entry).c_str());
        return false;
    }
    association_list& elements = *entry.get_children();
    const std::size_t count = std::min<std::size_t>(elements.size(), 49);
    for (std::size_t i = 0; i < count; ++i) {
        // An element that is not a plain value still takes its place.
        table[i] = SimpleElement(elements[i]) ? ColumnOfLetter(elements[i].get_value().as_string())
                                              : CombatTables::kNoAttack;
    }
    if (elements.size() < 49) {
        MOD_LOG("Index Table definition has less than %d entries: %s\n", 49, CombatTablesText(entry).c_str());
        return false;
    }
    if (elements.size() > 49) MOD_LOG("Extra information(s) not taken in account: %s\n", CombatTablesText(entry).c_str());
    return true;
}

// A loss percent takes the leading integer of its text (12.6 reads 12).
std::int32_t LeadingInteger(basic_value& value) {
    const std::string& text = value.text();
    if (text.empty()) return value.as_int();
    // Text without a leading number gives 0. The clamp matters where long is wider than 32 bits.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}

// The file lists a loss and a morale value for each cell, row by row. In memory each column has 32
// floats, losses first and morale from 16 on: row 3 of column 2 is at 67 and 83.
bool ReadResultTable(association& entry, float (&crt)[CombatTables::kColumns * 32]) {
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", CombatTablesText(entry).c_str());
        return false;
    }
    association_list& elements = *entry.get_children();
    constexpr std::int32_t kPairs = CombatTables::kRows * CombatTables::kColumns;
    std::int32_t pairs = 0;
    std::size_t next = 0;
    // A single element left at the end makes no pair and is not read.
    for (std::int32_t cell = 0; cell < kPairs && next + 1 < elements.size(); ++cell) {
        association& loss = elements[next++];
        association& morale = elements[next++];
        // Both halves are checked before the decision, so each bad one gets its own log line.
        const bool lossRead = SimpleElement(loss);
        const bool moraleRead = SimpleElement(morale);
        // A bad pair still uses up its cell, which keeps later pairs in place. It is not counted,
        // so the table as a whole is refused.
        if (!lossRead || !moraleRead) continue;
        const std::int32_t row = cell / CombatTables::kColumns;
        const std::int32_t column = cell % CombatTables::kColumns;
        // The loss is a percent, so 12 is stored as 0.12, while morale is stored as written.
        crt[32 * column + row] = static_cast<float>(LeadingInteger(loss.get_value())) / 100.0f;
        crt[32 * column + 16 + row] = morale.get_value().as_float();
        ++pairs;
    }
    if (pairs < kPairs) {
        MOD_LOG("CRT definition has less than %d entries: %s\n", kPairs, CombatTablesText(entry).c_str());
        return false;
    }
    if (next < elements.size()) MOD_LOG("Extra information(s) not taken in account: %s\n", CombatTablesText(entry).c_str());
    return true;
}

}  // namespace

CombatTables::CombatTables() {
    for (std::int32_t* table : {landFire, landShock, navalFire, navalShock, assaultFire, assaultShock, assaultDefender})
        std::fill(table, table + 49, kNoAttack);
}

// Without the file the tables keep the values they came with. Otherwise the entries may come in
// any order; if one appears twice, the later one overwrites the earlier and decides whether the
// table counts as read.
void ReadCombatTables(CombatTables& tables) {
    ScopedLogLines logLines("db\\combat.txt");
    std::unique_ptr<association_list> file = read_hat_file("db\\combat.txt");
    if (file == nullptr) {
        MOD_LOG("combat.txt was not found!\n");
        return;
    }
    struct IndexEntry {
        const char* key;
        std::int32_t (*table)[49];
        bool read;
    } indexTables[] = {
        {"assault_defender", &tables.assaultDefender, false}, {"assault_fire", &tables.assaultFire, false},
        {"assault_shock", &tables.assaultShock, false},       {"land_fire", &tables.landFire, false},
        {"land_shock", &tables.landShock, false},             {"naval_fire", &tables.navalFire, false},
        {"naval_shock", &tables.navalShock, false},
    };
    bool crtRead = false;
    for (association& entry : *file) {
        if (entry.name() == "CRT") {
            crtRead = ReadResultTable(entry, tables.crt);
            continue;
        }
        IndexEntry* found = nullptr;
        for (IndexEntry& index : indexTables)
            if (entry.name() == index.key) found = &index;
        if (found != nullptr)
            found->read = ReadIndexTable(entry, *found->table);
        else
            MOD_LOG("Expected Combat Table as header: %s\n", CombatTablesText(entry).c_str());
    }
    // A table left unread or half read inflicts nothing rather than
    // something between the file and the defaults.
    bool all = crtRead;
    if (!crtRead) std::fill(std::begin(tables.crt), std::end(tables.crt), 0.0f);
    for (IndexEntry& index : indexTables) {
        if (!index.read) std::fill(*index.table, *index.table + 49, CombatTables::kNoAttack);
        all = all && index.read;
    }
    if (!all) MOD_LOG("Error: missing or not correctly defined Combat Table(s) in combat.txt\n");
}

void CreateCombatTables() {
    // The new tables are filled before the swap, so the shared pointer never shows a half read
    // object.
    auto tables = std::make_unique<CombatTables>();
    ReadCombatTables(*tables);
    g_combatTablesTables = std::move(tables);
}
void DestroyCombatTables() { g_combatTablesTables.reset(); }
bool HasCombatTables() { return g_combatTablesTables != nullptr; }
const CombatTables* GetCombatTables() { return g_combatTablesTables.get(); }

// Eras out of range are moved to the nearest valid one. Own era 2 against era 4 reads entry 7 * 2
// + 4 = 18.
std::int32_t LookUpCombatColumn(const std::int32_t (&table)[49], std::int32_t ownEra, std::int32_t otherEra) {
    ownEra = std::clamp(ownEra, 0, CombatTables::kEras - 1);
    otherEra = std::clamp(otherEra, 0, CombatTables::kEras - 1);
    return table[CombatTables::kEras * ownEra + otherEra];
}

// Gives 0 to 9; a negative draw is mirrored, so a remainder of -7 counts as 7.
std::int32_t RollCombatDie() {
    const auto value = static_cast<std::int64_t>(NextRandom());
    const auto die = static_cast<std::int32_t>(value % 10);
    return die < 0 ? -die : die;
}

std::int32_t CombatDaysPerPhase() {
    // A phase of less than a day still counts one.
    return std::max<std::int32_t>(1, TruncatedDefine(DEF_DAYS_PER_PHASE));
}

// The percent loses its fraction before the division: 25.9 gives 0.25.
float CombatRetreatMorale() { return static_cast<float>(TruncatedDefine(DEF_RETREAT_MORALE)) / 100.0f; }

CombatDailyResult LookUpCombatResult(float strength, std::int32_t column, std::int32_t modifier, std::int32_t die,
                                     float opponentMorale, float opponentMoraleFactor) {
    CombatDailyResult result;
    const CombatTables* tables = GetCombatTables();
    if (tables == nullptr || column < 0 || column >= CombatTables::kColumns) return result;
    // Added in 64 bits so that an extreme modifier cannot overflow. Die 2 with modifier -5 gives
    // -3, which the clamp turns into row 0.
    const std::int64_t sum = static_cast<std::int64_t>(die) + modifier;
    const auto row = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, CombatTables::kRows - 1));
    // A side without strength inflicts nothing, and neither does one whose opponent is already at
    // or below the retreat morale. NaN in either value also ends here.
    if (!(strength > 0.0f) || !(opponentMorale > CombatRetreatMorale())) return result;
    const auto days = static_cast<float>(CombatDaysPerPhase());
    // The table holds values for a whole phase. Strength 10, loss factor 0.12 and 3 days give 0.4
    // a day.
    result.losses = strength * tables->LossFactor(column, row) / days;
    result.moraleDamage = tables->MoraleFactor(column, row) / days * opponentMoraleFactor;
    return result;
}

// Morale is scaled by kind of fight, held at 1 or more, then its root is taken. Land morale 4
// gives 2 and about 1.41 for kind 1; for kind 5 it gives 1.33 and about 1.15.
float CombatMoraleFactorOf(std::int32_t combatKind, float landMorale, float navalMorale) {
    float value = 1.0f;
    switch (combatKind) {
        case 1: value = landMorale * 0.5f; break;
        case 2: value = navalMorale * 0.5f; break;
        case 5: value = landMorale / 3.0f; break;
        default: value = 1.0f; break;
    }
    // Low morale never pushes the factor below 1, and the negated test sends NaN there too.
    if (!(value >= 1.0f)) value = 1.0f;
    return std::sqrt(value);
}

// Without a country the factor is neutral.
float CombatMoraleFactor(std::int32_t combatKind, const CKVCountry* country) {
    if (country == nullptr) return 1.0f;
    return CombatMoraleFactorOf(combatKind, country->GetLandMorale(), country->GetNavalMorale());
}
