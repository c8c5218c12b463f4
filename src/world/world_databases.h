// The world model's databases that start-up builds and shutdown frees, and
// what the country database reads of the colour scales. The political
// colour names and the city tables are stand-ins: a fixed list of names,
// and tables that read no file yet.
#pragma once

#include <cstdint>

// The colour scales (LoadColourScales and the rest).
#include "world/colour_scales.h"

// The political map mode's colour names, 0 to 25. Stand-in until the
// country colours are looked up in the political colour scale: a fixed list
// of 26 names, which the sample world's countries and status-bar colours
// use.
inline constexpr std::int32_t kPoliticalColourCount = 26;
const char* GetPoliticalColourName(std::int32_t index);

// The 27 status-bar colours of the countries (one per political colour
// index, 26 for a country without a known colour): the colour-scale set's
// table, which the country database fills; while no set exists, a spare
// table of the same size.
StatusBarColour* GetStatusBarColourTable();

