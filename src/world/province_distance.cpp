/*
 * Straight-line distance between two province centres on a map that wraps horizontally but not
 * vertically.
 */
#include "world/province_distance.h"

#include <cmath>
#include <cstdlib>

#include "world/Province.h"

float GetProvinceDistance(std::int32_t a, std::int32_t b) {
    if (a == b) return 0.0f;
    const CProvince* pa = GetProvince(a);
    const CProvince* pb = GetProvince(b);
    if (pa == nullptr || pb == nullptr) return 0.0f;
    const Point ca = pa->GetCenterPosition();
    const Point cb = pb->GetCenterPosition();
    // Widened before subtracting, so the difference and its square are 64-bit.
    std::int64_t dx = std::llabs(static_cast<std::int64_t>(ca.x) - cb.x);
    // Centres at x 100 and 18900 differ by 18800, which becomes 144 across the seam.
    if (dx > 9472) dx = 18944 - dx;
    const std::int64_t dy = static_cast<std::int64_t>(ca.y) - cb.y;
    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    return d / 100.0f;
}
