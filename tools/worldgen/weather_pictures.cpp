// The weather pictures of the sea zones: the storm and the ice strips
// (eight frames each) under gfx\map\terrains\weather\landscape\, and the
// storm's palette.
#include <cmath>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 24;
constexpr int kFrames = 8;

void WriteWeatherPictures(World& world) {
    // Storm: dark grey clouds with a white streak of rain that moves along
    // the strip.
    const Palette storm = RampPalette(Rgb{40, 44, 52}, Rgb{235, 240, 250});
    world.WriteFile("gfx\\palettes\\palette_map_storm_strip.bmp", PaletteBmp(storm));
    world.WriteFile("gfx\\map\\terrains\\weather\\landscape\\storm_strip.bmp",
                    Bmp8(kFrameWidth * kFrames, kFrameHeight, storm, [](int x, int y) -> std::uint8_t {
                        const int frame = x / kFrameWidth;
                        const int fx = x % kFrameWidth;
                        const double dx = (fx - 16.0) / 14.0, dy = (y - 8.0) / 6.0;
                        if (dx * dx + dy * dy <= 1.0) return static_cast<std::uint8_t>(60 + 4 * y);
                        if (y > 12 && (fx + y + 2 * frame) % 6 == 0) return 250;
                        return 0;
                    }));
    // Ice: pale floes that drift with the frames.
    const Palette ice = CubePalette();
    world.WriteFile("gfx\\map\\terrains\\weather\\landscape\\ice_strip.bmp",
                    Bmp8(kFrameWidth * kFrames, kFrameHeight, ice, [](int x, int y) -> std::uint8_t {
                        const int frame = x / kFrameWidth;
                        const int fx = (x % kFrameWidth + frame) % kFrameWidth;
                        const bool floe = ((fx / 6) + (y / 5)) % 3 != 0 && (fx % 6) != 0 && (y % 5) != 0;
                        return floe ? 255 : 0;
                    }));
}

}  // namespace

WORLDGEN_STEP("weather pictures", kRankData, WriteWeatherPictures);

}  // namespace worldgen
