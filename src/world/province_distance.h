// The map distance between two provinces.
#pragma once

#include <cstdint>

// 0 for the same province; else the distance between the provinces' map
// centres ÷ 100, the horizontal difference taken the short way around the
// map (beyond 9472 pixels, 18944 minus it). 0 when either id is outside
// the provinces.
float GetProvinceDistance(std::int32_t a, std::int32_t b);
