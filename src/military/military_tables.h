// What the shell's start-up and shutdown use of the military: the leader
// names (stand-in: they read no file yet) and the status-bar colours
// (military/status_bar.h). The combat tables are military/combat_tables.h,
// the unit and colony names military/unit_names.h.
#pragma once

#include "military/combat_tables.h"
#include "military/unit_names.h"

// db\leadernames.txt into per-country lists. (The unit and colony names:
// military/unit_names.h.)
void LoadLeaderNames();
void ClearLeaderNames();

// The palette indices of the unit status-bar colours (after the status-bar
// palette) and of each country's (after the country palette).
void InitStatusBarColours();
void InitCountryStatusBarColours();
