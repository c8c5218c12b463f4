// What the shell's start-up and shutdown use of the military: the combat
// tables, the name lists and the status-bar colours. Stand-in until the
// military is built: the tables exist or not and read no file yet.
#pragma once

#include "military/unit_names.h"

// The combat tables (db\combat.txt).
void CreateCombatTables();
void DestroyCombatTables();
bool HasCombatTables();

// db\leadernames.txt into per-country lists. (The unit and colony names:
// military/unit_names.h.)
void LoadLeaderNames();
void ClearLeaderNames();

// The palette indices of the unit status-bar colours (after the status-bar
// palette) and of each country's (after the country palette).
void InitStatusBarColours();
void InitCountryStatusBarColours();
