// What the units' movement keeps beside the units themselves.
#pragma once

// The failed exploration rolls in a row, shared by every unit and never
// saved, start from none with every game built (so a game plays the same
// whatever game the program played before it).
void ResetExplorationRolls();
