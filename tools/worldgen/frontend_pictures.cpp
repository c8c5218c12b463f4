// The pictures of the front end and of loading: gfx\load.bmp (a sun rising
// over the sea behind dark islands, 800 x 600), the main page's background
// gfx\frontend\bg_start.bmp (an old chart on parchment with a compass
// rose, 800 x 600), and on screens larger than 800 x 600 the four border
// pictures gfx\frontend\bg_high{l,t,r,b}.bmp of carved dark wood with a
// gold rim toward the centred area. All 24-bit, without pure green.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A repeatable value from 0 to 1 for a point and a seed.
double Noise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

Rgb Darken(Rgb c, double factor) { return Mix(Rgb{0, 0, 0}, c, factor); }

std::string LoadingPicture(XorShiftRandom& random) {
    constexpr int kHorizon = 370;
    const double sunX = 480 + random.Below(160);
    const double sunY = kHorizon - 30;
    const double phase1 = random.Below(628) / 100.0;
    const double phase2 = random.Below(628) / 100.0;
    const std::uint32_t seed = random.Below(1u << 30);
    return OpaqueBmp24(kScreenWidth, kScreenHeight, [=](int x, int y) {
        const double dx = x - sunX;
        const double dy = y - sunY;
        const double sunDistance = std::sqrt(dx * dx + dy * dy);
        // The islands: two rolling silhouettes on the left and the right.
        const double left = kHorizon - 110 * std::max(0.0, std::sin(x / 140.0 + phase1)) *
                                           std::max(0.0, 1.0 - x / 420.0);
        const double right = kHorizon - 70 * std::max(0.0, std::sin(x / 90.0 + phase2)) *
                                            std::max(0.0, (x - 560) / 240.0);
        if (y < kHorizon && (y > left || y > right))
            return Mix(Rgb{22, 18, 30}, Rgb{40, 30, 44}, Noise(x, y, seed) * 0.5);
        if (y < kHorizon) {
            Rgb sky = Mix(Rgb{18, 28, 72}, Rgb{240, 150, 70}, std::pow(y / double(kHorizon), 1.6));
            if (sunDistance < 46) return Mix(Rgb{255, 236, 170}, Rgb{255, 206, 120}, sunDistance / 46);
            // The glow around the sun.
            return Mix(sky, Rgb{255, 200, 120}, std::max(0.0, 1.0 - sunDistance / 260) * 0.6);
        }
        // The sea, darker toward the bottom, with the sun's path glittering.
        const double depth = (y - kHorizon) / double(kScreenHeight - kHorizon);
        Rgb sea = Mix(Rgb{54, 60, 96}, Rgb{8, 16, 36}, depth);
        const double path = std::max(0.0, 1.0 - std::abs(dx) / (40 + 160 * depth));
        const bool glitter = Noise(x / 3, y, seed) > 0.55;
        return glitter ? Mix(sea, Rgb{255, 214, 140}, path * 0.85) : sea;
    });
}

std::string ChartPicture(XorShiftRandom& random) {
    const std::uint32_t seed = random.Below(1u << 30);
    constexpr double kRoseX = 400, kRoseY = 300;
    return OpaqueBmp24(kScreenWidth, kScreenHeight, [=](int x, int y) {
        // Parchment, darker toward the edges.
        const double ex = std::min(x, kScreenWidth - 1 - x) / 120.0;
        const double ey = std::min(y, kScreenHeight - 1 - y) / 120.0;
        const double edge = std::min(1.0, std::min(ex, ey));
        Rgb paper = Mix(Rgb{150, 118, 72}, Rgb{222, 200, 150}, 0.55 + 0.45 * edge);
        paper = Mix(paper, Rgb{120, 92, 56}, Noise(x, y, seed) * 0.18);
        if (std::min(std::min(x, y), std::min(kScreenWidth - 1 - x, kScreenHeight - 1 - y)) < 6)
            return Rgb{70, 48, 30};
        // Meridians and parallels.
        if (x % 80 == 0 || y % 80 == 0) paper = Darken(paper, 0.85);
        // The compass rose: two rings and sixteen rays.
        const double dx = x - kRoseX, dy = y - kRoseY;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (std::abs(r - 120) < 1.5 || std::abs(r - 104) < 1.0) return Rgb{96, 60, 36};
        if (r < 120) {
            const double angle = std::atan2(dy, dx);
            const double sector = std::fmod(angle + 2 * kPi, kPi / 8) - kPi / 16;
            const double length = (static_cast<int>((angle + 2 * kPi) / (kPi / 8) + 0.5) % 2 == 0) ? 118 : 70;
            if (std::abs(sector) * r < 3 && r < length) return Mix(Rgb{150, 40, 30}, Rgb{60, 40, 30}, r / 120);
        }
        return paper;
    });
}

// A border picture of dark wood; `rim` says whether a point lies on the
// gold rim along the centred area.
template <typename Rim>
std::string BorderPicture(int width, int height, std::uint32_t seed, Rim rim) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (rim(x, y)) return Rgb{200, 160, 70};
        const double grain = 0.5 + 0.5 * std::sin(x * 0.21 + 3.0 * Noise(x / 16, y / 64, seed));
        return Mix(Rgb{34, 22, 14}, Rgb{78, 52, 32}, 0.7 * grain + 0.3 * Noise(x, y, seed));
    });
}

void WriteFrontEndPictures(World& world) {
    XorShiftRandom random = world.RandomFor("front-end pictures");
    world.WriteFile("gfx\\load.bmp", LoadingPicture(random));
    world.WriteFile("gfx\\frontend\\bg_start.bmp", ChartPicture(random));

    // Placed around the 800 x 600 area at (ox, oy): left at (ox - 240, oy -
    // 212), top at (ox, oy - 212), right at (ox + 800, oy), bottom at (ox -
    // 240, oy + 600).
    const std::uint32_t seed = random.Below(1u << 30);
    constexpr int kRim = 4;
    world.WriteFile("gfx\\frontend\\bg_highl.bmp",
                    BorderPicture(240, 812, seed, [](int x, int y) { return x >= 240 - kRim && y >= 212 - kRim; }));
    world.WriteFile("gfx\\frontend\\bg_hight.bmp",
                    BorderPicture(1040, 212, seed + 1, [](int x, int y) { return y >= 212 - kRim && x < 800 + kRim; }));
    world.WriteFile("gfx\\frontend\\bg_highr.bmp",
                    BorderPicture(240, 812, seed + 2, [](int x, int y) { return x < kRim && y < 600 + kRim; }));
    world.WriteFile("gfx\\frontend\\bg_highb.bmp",
                    BorderPicture(1040, 212, seed + 3, [](int x, int y) { return y < kRim && x >= 240 - kRim; }));
}

}  // namespace

WORLDGEN_STEP("front-end pictures", kRankData, WriteFrontEndPictures);

}  // namespace worldgen
