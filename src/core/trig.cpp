/*
 * Fills a table of sines for whole degrees and rotates points with it. BuildTrigTables must run
 * first: until then the table holds zeros and RotatePoint returns just the offset.
 */
#include "core/trig.h"

#include <cmath>

namespace {

float g_sines[kSineTableSize];

std::int32_t LowSigned16(double value) {
    // The fraction is cut toward zero before the wrap: 40000.7 becomes 40000, then -25536.
    auto whole = static_cast<std::int64_t>(std::trunc(value));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(whole & 0xFFFF));
}

}  // namespace

void BuildTrigTables() {
    for (int i = 0; i < kSineTableSize; ++i) {
        double radians = i * 3.1415926535 / 180 * 360 / 360;
        g_sines[i] = static_cast<float>(std::sin(radians));
    }
}

float SineEntry(int index) {
    if (index < 0 || index >= kSineTableSize) return 0.0f;
    return g_sines[index];
}

void RotatePoint(int angle, std::int16_t x, std::int16_t y, std::int32_t dx, std::int32_t dy,
                 std::int32_t& outX, std::int32_t& outY) {
    int a = angle % 360;
    if (a < 0) a += 360;
    const float s = g_sines[a];
    // a is 0 to 359, so a + 90 ends at 449, the last entry.
    const float c = g_sines[a + 90];
    const float cx = c * static_cast<float>(x);
    const float sy = s * static_cast<float>(y);
    const float cy = c * static_cast<float>(y);
    const float sx = s * static_cast<float>(x);
    outX = LowSigned16(static_cast<double>(cx) - static_cast<double>(sy) + dx);
    outY = LowSigned16(static_cast<double>(cy) + static_cast<double>(sx) + dy);
}
