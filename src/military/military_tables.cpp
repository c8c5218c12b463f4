#include "military/military_tables.h"

namespace {
bool g_combatTables = false;
}  // namespace

void CreateCombatTables() { g_combatTables = true; }
void DestroyCombatTables() { g_combatTables = false; }
bool HasCombatTables() { return g_combatTables; }

void LoadLeaderNames() {}
void ClearLeaderNames() {}

void InitStatusBarColours() {}
void InitCountryStatusBarColours() {}
