// The pictures every part of the game falls back on or loads at start:
// gfx\empty.bmp (shown for any picture that cannot be made), the screen
// palette gfx\palettes\palette_screen.act, and the mouse pointers of the
// default interface style under gfx\interface\sorvel\cursors\.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "media_encoders.h"
#include "shell/bitmap.h"
#include "worldgen.h"

namespace worldgen {

std::string BmpFileHeaders(std::int32_t width, std::int32_t height, std::uint16_t bits,
                           std::uint32_t tableBytes, std::uint32_t pixelBytes) {
    BmpHeader header;
    header.type = BmpHeader::kType;
    header.pixelOffset = static_cast<std::uint32_t>(BmpHeader::kSize) + tableBytes;
    header.fileSize = header.pixelOffset + pixelBytes;
    header.infoSize = BmpHeader::kInfoHeaderSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = bits;
    header.imageSize = pixelBytes;
    header.xPixelsPerMetre = 2834;
    header.yPixelsPerMetre = 2834;
    header.coloursUsed = bits == 8 ? 256 : 0;
    std::uint8_t bytes[BmpHeader::kSize];
    header.WriteTo(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

namespace {

// The interface style the game starts with.
constexpr const char* kDefaultStyle = "sorvel";

// The 16 map cursors in the order the interface loads them, each with the
// colour of its arrow.
struct Cursor {
    const char* file;
    std::uint8_t r, g, b;
};
constexpr Cursor kCursors[] = {
    {"cursor_attack_army", 220, 40, 40},   {"cursor_attack_navy", 200, 40, 120},
    {"cursor_click", 240, 240, 240},       {"cursor_enterport", 60, 140, 220},
    {"cursor_explore_army", 120, 200, 80}, {"cursor_explore_navy", 80, 180, 200},
    {"cursor_illegal", 120, 120, 120},     {"cursor_load", 230, 170, 60},
    {"cursor_move_army", 90, 220, 90},     {"cursor_move_navy", 90, 150, 240},
    {"cursor_select", 255, 255, 255},      {"cursor_unload", 200, 140, 60},
    {"cursor_send_colonist", 240, 220, 120}, {"cursor_send_merchant", 250, 200, 40},
    {"cursor_wait", 250, 230, 90},         {"cursor_small", 255, 255, 255},
};
constexpr int kCursorSide = 16;

// An 8-bit picture of index 0 everywhere (transparent wherever it is
// drawn), with a grey colour table.
std::string EmptyPicture() {
    constexpr int kSide = 8;
    std::string file = BmpFileHeaders(kSide, kSide, 8, 1024, kSide * kSide);
    for (int i = 0; i < 256; ++i) {
        const char grey = static_cast<char>(i);
        file += {grey, grey, grey, '\0'};
    }
    file.append(kSide * kSide, '\0');
    return file;
}

// The screen palette: 0 and 1 black (transparent and shadow in 8-bit
// pictures), a 6 × 6 × 6 colour cube from 2, and greys to 255.
std::string ScreenPalette() {
    std::string act;
    act.append(6, '\0');
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                act += {static_cast<char>(r * 51), static_cast<char>(g * 51), static_cast<char>(b * 51)};
    const int greys = 256 - 2 - 216;
    for (int i = 0; i < greys; ++i) {
        const char grey = static_cast<char>(i * 255 / (greys - 1));
        act += {grey, grey, grey};
    }
    return act;
}

// A 24-bit pointer: an arrow from the top-left corner in the cursor's
// colour with a black outline, on pure green (transparent).
std::string CursorPicture(const Cursor& cursor) {
    auto inArrow = [](int x, int y) {
        if (x < 0 || y < 0 || x >= kCursorSide || y >= kCursorSide) return false;
        if (y < 11) return x <= y * 2 / 3;             // the head
        return x >= 3 && x <= 5 && y < kCursorSide - 1;  // the tail
    };
    constexpr int kRowBytes = (kCursorSide * 3 + 3) & ~3;
    std::string file = BmpFileHeaders(kCursorSide, kCursorSide, 24, 0, kRowBytes * kCursorSide);
    for (int y = kCursorSide - 1; y >= 0; --y) {  // bottom row first
        std::string row;
        for (int x = 0; x < kCursorSide; ++x) {
            std::uint8_t r = 0, g = 255, b = 0;
            if (inArrow(x, y)) {
                bool edge = !inArrow(x - 1, y) || !inArrow(x + 1, y) || !inArrow(x, y - 1) ||
                            !inArrow(x, y + 1);
                r = edge ? 0 : cursor.r;
                g = edge ? 0 : cursor.g;
                b = edge ? 0 : cursor.b;
            }
            row += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
        }
        row.resize(kRowBytes, '\0');
        file += row;
    }
    return file;
}

void WritePictures(World& world) {
    world.WriteFile("gfx\\empty.bmp", EmptyPicture());
    world.WriteFile("gfx\\palettes\\palette_screen.act", ScreenPalette());
    for (const Cursor& cursor : kCursors) {
        world.WriteFile(std::string("gfx\\interface\\") + kDefaultStyle + "\\cursors\\" +
                            cursor.file + ".bmp",
                        CursorPicture(cursor));
    }
}

}  // namespace

WORLDGEN_STEP("pictures", kRankData, WritePictures);

}  // namespace worldgen
