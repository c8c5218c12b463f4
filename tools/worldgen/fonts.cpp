// The fonts of the sample world: gfx\fonts\sorvel\<name>.bmp for the six
// fonts of the game and gfx\fonts\sorvel\additional\coin.bmp.
#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>

#include "bmp_files.h"
#include "shell/font.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kFontStyle = "sorvel";
constexpr int kFirstCharacter = 33;
constexpr int kLastCharacter = 255;
constexpr int kCellCount = kLastCharacter - kFirstCharacter + 1;
constexpr std::uint8_t kBackground = 0xFF;
constexpr std::uint8_t kSpacer = 0;
// Coverage below this stays background: the game draws every ink level at
// full colour on the screen, so faint edges would thicken the strokes.
constexpr int kInkThreshold = 64;

// The Unicode character of a Windows-1252 byte; 0 for the five bytes that
// have none.
std::uint32_t UnicodeOf(int byte) {
    static constexpr std::uint16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    if (byte == 0x7F) return 0;
    return static_cast<std::uint32_t>(byte);
}

// Coverage 0..255 as an ink level: 0 (none) or 1..15.
std::uint8_t InkLevel(int coverage) {
    if (coverage < kInkThreshold) return 0;
    return static_cast<std::uint8_t>(1 + (coverage - kInkThreshold) * 14 / (255 - kInkThreshold));
}

std::int32_t Pixels26Dot6(FT_Pos value) { return static_cast<std::int32_t>((value + 32) >> 6); }

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// One glyph as rendered, before it goes into its cell.
struct GlyphImage {
    std::int32_t left = 0;     // first ink column in the cell
    std::int32_t top = 0;      // first ink row in the cell
    std::int32_t advance = 0;  // pen advance in whole pixels
    std::int32_t width = 0;    // bitmap columns and rows
    std::int32_t rows = 0;
    std::vector<std::uint8_t> levels;  // width × rows ink levels
    bool present = false;              // the face has the character
};

}  // namespace

std::string FontFaceFile(const char* fontFile) {
    const bool bold = fontFile != nullptr && std::strstr(fontFile, "bold") != nullptr;
    return std::string(kDejaVuFolder) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

bool RenderFont(const std::string& faceFile, std::int32_t lineHeight, RenderedFont& font,
                std::string& error) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), faceFile.c_str(), 0, &rawFace) != 0) {
        error = "cannot open the font " + faceFile + " (package fonts-dejavu-core)";
        return false;
    }
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);

    // The largest type whose ascent and descent fit the line.
    std::int32_t ascent = 0;
    std::int32_t size = lineHeight;
    for (; size > 3; --size) {
        if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size)) != 0) continue;
        ascent = Pixels26Dot6(face->size->metrics.ascender);
        const std::int32_t descent = -Pixels26Dot6(face->size->metrics.descender);
        if (ascent + descent <= lineHeight) break;
    }
    if (size <= 3) {
        error = "no size of " + faceFile + " fits a line of " + std::to_string(lineHeight);
        return false;
    }

    std::vector<GlyphImage> glyphs(kCellCount);
    std::int32_t widest = 0;
    for (int c = kFirstCharacter; c <= kLastCharacter; ++c) {
        GlyphImage& glyph = glyphs[static_cast<std::size_t>(c - kFirstCharacter)];
        const std::uint32_t code = UnicodeOf(c);
        const FT_UInt index = code != 0 ? FT_Get_Char_Index(face.get(), code) : 0;
        if (index == 0 || FT_Load_Glyph(face.get(), index, FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.present = true;
        glyph.advance = Pixels26Dot6(slot->advance.x);
        glyph.left = std::max(slot->bitmap_left, 0);
        glyph.top = ascent - slot->bitmap_top;
        glyph.width = static_cast<std::int32_t>(bitmap.width);
        glyph.rows = static_cast<std::int32_t>(bitmap.rows);
        glyph.levels.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
        for (std::int32_t y = 0; y < glyph.rows; ++y)
            for (std::int32_t x = 0; x < glyph.width; ++x)
                glyph.levels[static_cast<std::size_t>(y * glyph.width + x)] =
                    InkLevel(bitmap.buffer[y * bitmap.pitch + x]);
        widest = std::max({widest, glyph.advance, glyph.left + glyph.width});
    }

    // The cell is six spaces wide, since the game takes a sixth of it as
    // the space; wider only when a glyph needs it.
    std::int32_t space = 0;
    if (FT_Load_Char(face.get(), ' ', FT_LOAD_TARGET_LIGHT) == 0)
        space = Pixels26Dot6(face->glyph->advance.x);
    font.cellWidth = std::max(6 * space, (widest + 5) / 6 * 6);
    font.lineHeight = lineHeight;
    font.pixelSize = size;
    font.widths.fill(0);
    font.widths[' '] = font.cellWidth / 6;
    font.pixels.assign(static_cast<std::size_t>(font.cellWidth) *
                           static_cast<std::size_t>(lineHeight) * kCellCount,
                       kBackground);

    for (int c = kFirstCharacter; c <= kLastCharacter; ++c) {
        const std::size_t cell = static_cast<std::size_t>(c - kFirstCharacter);
        const GlyphImage& glyph = glyphs[cell];
        std::uint8_t* cellPixels =
            font.pixels.data() + cell * static_cast<std::size_t>(font.cellWidth * lineHeight);
        auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
            return cellPixels[static_cast<std::size_t>(y * font.cellWidth + x)];
        };
        // The game reads a glyph's width as its last column that is not
        // background: ink where it falls inside the cell, then a spacer at
        // the advance when the ink ends before it.
        std::int32_t inkRight = 0;
        for (std::int32_t y = 0; y < glyph.rows; ++y) {
            const std::int32_t row = glyph.top + y;
            if (row < 0 || row >= lineHeight) continue;
            for (std::int32_t x = 0; x < glyph.width; ++x) {
                const std::uint8_t level = glyph.levels[static_cast<std::size_t>(y * glyph.width + x)];
                if (level == 0) continue;
                at(glyph.left + x, row) = level;
                inkRight = std::max(inkRight, glyph.left + x + 1);
            }
        }
        const std::int32_t width = std::max(glyph.present ? glyph.advance : 0, inkRight);
        if (width == 0) {
            font.widths[static_cast<std::size_t>(c)] = 1;  // the game's empty glyph
            continue;
        }
        if (inkRight < width) at(width - 1, lineHeight - 1) = kSpacer;
        font.widths[static_cast<std::size_t>(c)] = width;
    }
    return true;
}

std::string FontPicture(const RenderedFont& font) {
    // Ink levels 1..15 from light grey to black; the background and the
    // spacer white.
    Palette inks{};
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i >= 1 && i <= 15 ? 255 - i * 17 : 255);
        inks[static_cast<std::size_t>(i)] = Rgb{grey, grey, grey};
    }
    return Bmp8(font.cellWidth, font.lineHeight * kCellCount, inks, [&font](int x, int y) {
        return font.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(font.cellWidth) +
                           static_cast<std::size_t>(x)];
    });
}

namespace {

// The coin drawn in place of "$": a gold disc with a darker rim and a
// bright spot, on pure green (transparent), 24-bit.
std::string CoinPicture() {
    constexpr int kSide = 12;
    return Bmp24(kSide, kSide, [](int x, int y) {
        // Twice the distance from the centre, squared, against the radius:
        // whole numbers only.
        const int dx = 2 * x + 1 - kSide;
        const int dy = 2 * y + 1 - kSide;
        const int d = dx * dx + dy * dy;
        if (d > kSide * kSide) return Rgb{0, 255, 0};
        const bool rim = d > (kSide - 3) * (kSide - 3);
        const bool shine = (dx + 3) * (dx + 3) + (dy + 3) * (dy + 3) <= 8;
        if (rim) return Rgb{150, 100, 10};
        return shine ? Rgb{255, 245, 170} : Rgb{230, 180, 40};
    });
}

void WriteFonts(World& world) {
    const std::string folder = std::string("gfx\\fonts\\") + kFontStyle + "\\";
    for (const GameFontFile& game : kGameFontFiles) {
        RenderedFont font;
        std::string error;
        if (!RenderFont(FontFaceFile(game.file), game.lineHeight, font, error)) {
            world.Fail(std::string("font ") + game.file + ": " + error);
            continue;
        }
        world.WriteFile(folder + game.file, FontPicture(font));
    }
    world.WriteFile(folder + "additional\\" + kCoinPicture, CoinPicture());
}

}  // namespace

WORLDGEN_STEP("fonts", kRankData, WriteFonts);

}  // namespace worldgen
