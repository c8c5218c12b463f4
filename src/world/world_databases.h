// The world model's databases that start-up builds and shutdown frees, and
// what the country database reads of the colour scales.
#pragma once

#include <cstdint>

// The colour scales (LoadColourScales and the rest).
#include "world/colour_scales.h"

// The political map mode's colour scale and its 26 named colours, which
// the countries and their status-bar colours name.
inline constexpr std::int32_t kPoliticalColourScale = 0;
inline constexpr std::int32_t kPoliticalColourCount = 26;

// The 27 status-bar colours of the countries (one per political colour
// index, 26 for a country without a known colour): the colour-scale set's
// table, which the country database fills; while no set exists, a spare
// table of the same size.
StatusBarColour* GetStatusBarColourTable();

