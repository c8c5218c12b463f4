// The pictures every part of the game falls back on or loads at start:
// gfx\empty.bmp (shown for any picture that cannot be made), the screen
// palette gfx\palettes\palette_screen.act, and the mouse pointers of the
// default interface style under gfx\interface\sorvel\cursors\.
#include <array>
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "ui/interface.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The interface style the game starts with.
constexpr const char* kDefaultStyle = "sorvel";

// The colour of each map cursor's arrow, in the order the interface loads
// the cursors (kMapCursorFiles).
constexpr Rgb kCursorColours[kMapCursorCount] = {
    {220, 40, 40},  {200, 40, 120}, {240, 240, 240}, {60, 140, 220},
    {120, 200, 80}, {80, 180, 200}, {120, 120, 120}, {230, 170, 60},
    {90, 220, 90},  {90, 150, 240}, {255, 255, 255}, {200, 140, 60},
    {240, 220, 120}, {250, 200, 40}, {250, 230, 90}, {255, 255, 255},
};
constexpr int kCursorSide = 16;

// An 8-bit picture of index 0 everywhere (transparent wherever it is
// drawn), with a grey colour table.
std::string EmptyPicture() {
    Palette greys{};
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        greys[static_cast<std::size_t>(i)] = Rgb{grey, grey, grey};
    }
    return Bmp8(8, 8, greys, [](int, int) { return std::uint8_t{0}; });
}

// A 24-bit pointer: an arrow from the top-left corner in the cursor's
// colour with a black outline, on pure green (transparent).
std::string CursorPicture(Rgb colour) {
    auto inArrow = [](int x, int y) {
        if (x < 0 || y < 0 || x >= kCursorSide || y >= kCursorSide) return false;
        if (y < 11) return x <= y * 2 / 3;             // the head
        return x >= 3 && x <= 5 && y < kCursorSide - 1;  // the tail
    };
    return Bmp24(kCursorSide, kCursorSide, [&](int x, int y) {
        if (!inArrow(x, y)) return Rgb{0, 255, 0};
        const bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) ||
                          !inArrow(x, y + 1);
        return edge ? Rgb{0, 0, 0} : colour;
    });
}

void WriteSharedPictures(World& world) {
    world.WriteFile("gfx\\empty.bmp", EmptyPicture());
    // The screen palette: every colour has a close entry.
    world.WriteFile("gfx\\palettes\\palette_screen.act", ActPalette(CubePalette()));
    for (int i = 0; i < kMapCursorCount; ++i) {
        world.WriteFile(std::string("gfx\\interface\\") + kDefaultStyle + "\\cursors\\" +
                            kMapCursorFiles[i] + ".bmp",
                        CursorPicture(kCursorColours[i]));
    }
}

}  // namespace

WORLDGEN_STEP("pictures", kRankData, WriteSharedPictures);

}  // namespace worldgen
