// The table of sines in whole degrees and the point rotation that draws
// the information arrows.
#pragma once

#include <cstdint>

inline constexpr int kSineTableSize = 450;

// Fills the table; start-up calls it once before the game map is built.
void BuildTrigTables();
// sin(i degrees) for i 0 to 449; entry i + 90 is the cosine of i degrees.
float SineEntry(int index);

// Rotates (x, y) by whole degrees and offsets it by (dx, dy); the results
// keep only their low 16 bits, as signed values.
void RotatePoint(int angle, std::int16_t x, std::int16_t y, std::int32_t dx, std::int32_t dy,
                 std::int32_t& outX, std::int32_t& outY);
