// The program's icon: a shield with a gold rim and a gold chevron on deep
// blue, 32 x 32 pixels, drawn by code.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kAppIconSide = 32;

// The icon's pixels, 0xAARRGGBB, rows top to bottom; transparent outside
// the shield.
std::vector<std::uint32_t> MakeAppIcon();
