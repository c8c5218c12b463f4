// What the shell's start-up and shutdown use of the military: the name
// lists and the status-bar colours (the combat tables are
// military/combat_tables.h). Stand-in until the military is built: they
// read no file yet.
#pragma once

#include "military/combat_tables.h"

// db\leadernames.txt, db\armynames.txt and db\navynames.txt,
// db\colonynames.txt into per-country lists.
void LoadLeaderNames();
void ClearLeaderNames();
void LoadUnitNames();
void ClearUnitNames();
void LoadColonyNames();
void ClearColonyNames();

// The palette indices of the unit status-bar colours (after the status-bar
// palette) and of each country's (after the country palette).
void InitStatusBarColours();
void InitCountryStatusBarColours();
