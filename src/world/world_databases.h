// The world model's databases that start-up builds and shutdown frees.
// Stand-in until the world model is built: each exists or not and reads no
// file yet.
#pragma once

// The colour scales (LoadColourScales and the rest).
#include "world/colour_scales.h"

// The culture database (db\cultures.txt).
void CreateCultureDB();
void DestroyCultureDB();
bool HasCultureDB();

// The city tables from the defines of city populations.
void InitCityPopulationThresholds();
