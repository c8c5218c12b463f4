// What the shell's start-up and shutdown use of the military: the leader
// names (military/leader_server.h) and the status-bar colours
// (military/status_bar.h). The combat tables are military/combat_tables.h,
// the unit and colony names military/unit_names.h.
#pragma once

#include "military/combat_tables.h"
#include "military/leader_server.h"
#include "military/unit_names.h"

// The palette indices of the unit status-bar colours (after the status-bar
// palette) and of each country's (after the country palette).
void InitStatusBarColours();
void InitCountryStatusBarColours();
