#include "shell/app_icon.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kGold = 0xFFE0B040;
constexpr std::uint32_t kBlue = 0xFF1C3470;
constexpr std::uint32_t kDark = 0xFF101828;

// Whether (x, y) lies inside the shield: straight sides down to two thirds
// of the height, then a point at the bottom centre.
bool InShield(int x, int y, int inset) {
    const int left = 3 + inset, right = kAppIconSide - 4 - inset;
    const int top = 2 + inset, bottom = kAppIconSide - 2 - inset;
    if (y < top || y > bottom || x < left || x > right) return false;
    const int shoulder = top + (bottom - top) * 2 / 3;
    if (y <= shoulder) return true;
    // The lower third narrows evenly to the point.
    const int centre = kAppIconSide / 2;
    const int halfWidth = (right - left) / 2 * (bottom - y) / (bottom - shoulder);
    return std::abs(x - centre) <= halfWidth;
}

}  // namespace

std::vector<std::uint32_t> MakeAppIcon() {
    std::vector<std::uint32_t> pixels(kAppIconSide * kAppIconSide, kClear);
    for (int y = 0; y < kAppIconSide; ++y) {
        for (int x = 0; x < kAppIconSide; ++x) {
            std::uint32_t colour = kClear;
            if (InShield(x, y, 0)) colour = kDark;
            if (InShield(x, y, 1)) colour = kGold;
            if (InShield(x, y, 3)) {
                colour = kBlue;
                // A chevron: two bands rising to a peak in the middle.
                const int rise = 20 - std::abs(x - kAppIconSide / 2);
                if (y >= rise - 2 && y <= rise + 2) colour = kGold;
            }
            pixels[static_cast<std::size_t>(y * kAppIconSide + x)] = colour;
        }
    }
    return pixels;
}
