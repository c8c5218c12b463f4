/*
 * Loads fonts from 8-bit pictures, packs each character cell into run-length glyphs, and measures,
 * wraps and draws text with them. LoadFont registers a font under its path in the shared database,
 * then fills it through BuildGlyphs and EncodeGlyph, or from a kept copy of an identical load.
 * Measuring, line counting and drawing share one tokenizer, ReadTextItem, so colour escapes and
 * breaks are split the same way in each. The align and shadow variants reduce to a start x and a
 * shadow flag before DrawText walks the string. LoadFonts must run before GetGameFont has a font
 * to return, and it sets the coin pictures only after the glyphs they replace exist.
 */
#include "shell/font.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "core/critical_error.h"
#include "core/mod_file.h"
#include "platform/files.h"
#include "shell/bitmap.h"
#include "shell/imagebase.h"
#include "shell/kept_pictures.h"
#include "shell/pixel_ops.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"

namespace {

// Declared before g_gameFonts, so at exit the fonts are destroyed first and their destructors can
// still reach the database.
std::unique_ptr<CFontDB> g_fontDatabase;
std::array<std::unique_ptr<CFont>, kGameFontCount> g_gameFonts;

// The first and last characters of a font picture without a character
// list: 33 takes cell 0.
constexpr int kFirstCellCharacter = 33;
constexpr int kLastCellCharacter = 255;
// The byte of "§", which starts a colour escape.
constexpr unsigned char kSectionSign = 167;
// The background of a font picture.
constexpr std::uint8_t kFontBackground = 0xFF;
// A run holds at most 16 pixels.
constexpr std::int32_t kMaxRun = 16;

// The folder argument brings its own separators, as in "\\additional\\". LoadFont and GetFont both
// build their key here, with the style read at each call, so a font loaded under one style is not
// found by name after the style changes.
std::string FontPath(const char* folder, const char* fileName) {
    return std::string("gfx\\fonts\\") + GetShellSettings().FontStyle + folder +
           (fileName != nullptr ? fileName : "");
}

bool IsBreakByte(unsigned char c) { return c == '\n' || c == '\r'; }

// Clamps to the 32-bit range instead of wrapping: a start of -2147483600 minus a width of 100
// becomes -2147483648, which stays far left rather than jumping to the far right.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// One thing a text holds at a place: a character, a line break, a colour
// escape or its end.
struct TextItem {
    // kPlainCharacter is a character written after a backslash. It draws like kCharacter, but an
    // escaped space is no wrapping point in CountLines. The two break kinds differ because
    // DrawText merges a pair of break bytes and does not merge break escapes.
    enum Kind { kEnd, kCharacter, kPlainCharacter, kBreakByte, kBreakEscape, kColour };
    Kind kind = kEnd;
    unsigned char character = 0;            // the character or the break byte
    std::int32_t interfaceColour = -1;      // §Y and §W: the entry
    const unsigned char* digits = nullptr;  // §rgb and %rgb: the three digits
    // A colour escape cut short by the text's end or whose three bytes are
    // not all digits: a bare percent sign that a text meant to show.
    bool malformed = false;
};

bool IsEscapeDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads the item at p and moves p past it. Never reads past the text's
// terminating zero: an escape cut short by it ends the text.
TextItem ReadTextItem(const unsigned char*& p) {
    TextItem item;
    const unsigned char c = *p;
    // The plain end leaves p where it was. An escape cut short also returns kEnd but with p moved,
    // and MeasureText tells the two apart by that.
    if (c == 0) return item;
    ++p;
    // Tested before the three-digit form, because this escape has only one byte after the section
    // sign and may stand at the very end of a text.
    if (c == kSectionSign && (*p == 'Y' || *p == 'W')) {
        item.kind = TextItem::kColour;
        item.interfaceColour = *p == 'Y' ? 0 : 4;
        ++p;
        return item;
    }
    if (c == kSectionSign || c == '%') {
        // The tests run left to right and stop at the first zero, so nothing behind the terminator
        // is read. The kind stays kEnd, which drops the remaining one or two characters from the
        // output.
        if (p[0] == 0 || p[1] == 0 || p[2] == 0) {
            while (*p != 0) ++p;
            item.malformed = true;
            return item;
        }
        item.kind = TextItem::kColour;
        item.digits = p;
        // The three bytes are consumed even when they are not digits. In "100% sure" the percent
        // sign takes " su" with it, and the text goes on with "re".
        item.malformed = !IsEscapeDigit(p[0]) || !IsEscapeDigit(p[1]) || !IsEscapeDigit(p[2]);
        p += 3;
        return item;
    }
    if (c == '\\') {
        if (*p == 0) return item;
        // "\\n" breaks the line, and any other character loses its special meaning: "\\%" yields a
        // percent sign and "\\\\" a backslash. A lone backslash at the end has already returned as
        // kEnd.
        item.kind = *p == 'n' ? TextItem::kBreakEscape : TextItem::kPlainCharacter;
        item.character = *p;
        ++p;
        return item;
    }
    item.kind = IsBreakByte(c) ? TextItem::kBreakByte : TextItem::kCharacter;
    item.character = c;
    return item;
}

// The colour an escape sets.
std::int32_t EscapeColour(const TextItem& item) {
    // interfaceColour stays -1 for the digit form, so a value of 0 or more means that digits is
    // null and must not be read.
    if (item.interfaceColour >= 0) return GetInterfaceColour(item.interfaceColour);
    // Each digit is a step of 32: the digits 740 give red 224, green 128 and blue 0.
    auto channel = [](unsigned char digit) { return (static_cast<std::int32_t>(digit) - '0') * 32; };
    return PixelFromRGB(channel(item.digits[0]), channel(item.digits[1]), channel(item.digits[2]));
}

// Where a text may be drawn: the clip rectangle inside the target.
struct DrawArea {
    std::uint8_t* bits = nullptr;
    // Counted in bytes, while width, height and box are in pixels.
    std::int32_t pitch = 0;
    std::int32_t bytesPerPixel = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Comes out with right below left, or bottom below top, when the clip rectangle misses the
    // target; no glyph then passes DrawText's test.
    Rect box{0, 0, 0, 0};
};

// Writes the glyph's ink with its top-left corner at (x, y), which lie
// whole inside the target; the shadow one pixel down and right where the
// target has room for it. Pixel is the target's pixel type: 16-bit targets
// take the colour, 8-bit ones the ink level.
template <typename Pixel, bool kShadow>
void DrawGlyphRuns(const CGlyph& glyph, std::int32_t lineHeight, const DrawArea& area,
                   std::int32_t x, std::int32_t y, std::int32_t colour) {
    const std::int32_t width = glyph.width;
    // A width of 0 can come from SetAdditionalGlyph, and the wrapping loop below would never end
    // with it.
    if (width <= 0) return;
    // The shadow has room in columns up to the target's last but one, and
    // in rows up to its last but one.
    const std::int32_t shadowColumns = area.width - 1 - x;
    const std::int32_t lastShadowRow = area.height - 2 - y;
    std::int32_t column = 0;
    std::int32_t row = 0;
    auto rowAt = [&](std::int32_t r) {
        // The pitch is applied to the byte pointer before the cast and x after it, so x moves by
        // whole pixels in both target depths.
        return reinterpret_cast<Pixel*>(area.bits + std::ptrdiff_t{y + r} * area.pitch) + x;
    };
    Pixel* line = rowAt(0);
    for (const std::uint8_t run : glyph.data) {
        std::int32_t count = (run >> 4) + 1;
        const std::int32_t value = run & 15;
        if (value == 0) {
            // Background pixels are skipped, not painted, so what is already in the target shows
            // through. A run may cross several rows: with width 5, column 3 and a run of 16, the
            // 19 wraps to column 4 three rows down.
            column += count;
            if (column >= width) {
                while (column >= width) {
                    column -= width;
                    ++row;
                }
                // Checked before the row pointer is renewed, since the last run of a glyph ends
                // exactly one row past its final one.
                if (row >= lineHeight) return;
                line = rowAt(row);
            }
            continue;
        }
        const Pixel ink = sizeof(Pixel) == 2 ? static_cast<Pixel>(colour) : static_cast<Pixel>(value);
        for (; count > 0; --count) {
            // A pixel's shadow falls in the following row, which is inked later, so the glyph's
            // own ink covers the shadow wherever both land on one pixel.
            line[column] = ink;
            if constexpr (kShadow) {
                if (column < shadowColumns && row <= lastShadowRow) rowAt(row + 1)[column + 1] = 0;
            }
            if (++column == width) {
                column = 0;
                if (++row >= lineHeight) return;
                line = rowAt(row);
            }
        }
    }
}

// Picks the instantiation once per glyph, which keeps the depth and shadow choices out of the
// pixel loop. Every depth other than 2 is treated as 8-bit, so the caller must let only 1 and 2
// through, as DrawText does with canDraw.
void DrawGlyph(const CGlyph& glyph, std::int32_t lineHeight, const DrawArea& area,
               std::int32_t x, std::int32_t y, std::int32_t colour, bool shadow) {
    if (area.bytesPerPixel == 2) {
        if (shadow)
            DrawGlyphRuns<std::uint16_t, true>(glyph, lineHeight, area, x, y, colour);
        else
            DrawGlyphRuns<std::uint16_t, false>(glyph, lineHeight, area, x, y, colour);
    } else if (shadow) {
        DrawGlyphRuns<std::uint8_t, true>(glyph, lineHeight, area, x, y, colour);
    } else {
        DrawGlyphRuns<std::uint8_t, false>(glyph, lineHeight, area, x, y, colour);
    }
}

}  // namespace

// -------------------------------------------------------------------- CFont

CFont::CFont() = default;

// The lookup is compared with this because another font may since have been loaded under the same
// path, and its entry must stay.
CFont::~CFont() {
    // A font that goes leaves the database, so that no lookup finds it.
    if (g_fontDatabase && !path_.empty() && g_fontDatabase->Lookup(path_.c_str()) == this)
        g_fontDatabase->Add(path_.c_str(), nullptr);
}

// Leaves path_ alone: LoadFont calls this first and still needs the old path to take the font out
// of the database.
void CFont::Reset() {
    for (auto& glyph : glyphs_) glyph.reset();
    for (auto& picture : additional_) picture.reset();
    cellWidth_ = 0;
}

std::int32_t CFont::GetCharWidth(unsigned char c) const {
    const CGlyph* glyph = glyphs_[c].get();
    // A character without a glyph counts as a full cell wide.
    return glyph != nullptr ? glyph->width : cellWidth_;
}

// The picture is a single column of cells, each as wide as the picture and lineHeight rows high.
// Cell n belongs to the nth character of the list, or to character 33 + n when the list is null.
void CFont::BuildGlyphs(CBitmap& picture, std::int32_t lineHeight, const char* characterList,
                        const char* name) {
    Reset();
    cellWidth_ = picture.GetWidth();
    lineHeight_ = lineHeight;
    if (name == nullptr) name = "";

    // The space is made up as a sixth of the cell, so a cell 18 wide gives 3. It comes before the
    // early returns so that a font whose picture is unusable still has it. It has no runs and only
    // advances the pen; a list that names the space replaces it with that cell.
    auto space = std::make_unique<CGlyph>();
    space->width = static_cast<std::int16_t>(cellWidth_ / 6);
    glyphs_[' '] = std::move(space);

    // The characters in cell order.
    std::vector<unsigned char> characters;
    if (characterList != nullptr) {
        for (const char* c = characterList; *c != '\0'; ++c)
            characters.push_back(static_cast<unsigned char>(*c));
    } else {
        for (int c = kFirstCellCharacter; c <= kLastCellCharacter; ++c)
            characters.push_back(static_cast<unsigned char>(c));
    }

    if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return;  // the reader logged why
    if (picture.GetBitsPerPixel() != 8) {
        MOD_LOG("Font %s is a %d-bit picture, not 8-bit: its characters have no glyphs\n", name,
                picture.GetBitsPerPixel());
        return;
    }
    const std::uint8_t* bits = picture.GetBits();
    if (bits == nullptr) return;
    // A line height of zero or less yields no cells instead of a division by zero. The default
    // characters 33 to 255 need 223 cells, so with 10 rows each the picture must be at least 2230
    // high.
    const std::int32_t cells = lineHeight > 0 ? picture.GetHeight() / lineHeight : 0;
    const std::size_t cellBytes = static_cast<std::size_t>(lineHeight > 0 ? lineHeight : 0) *
                                  static_cast<std::size_t>(picture.GetPitch());
    for (std::size_t cell = 0; cell < characters.size() && cell < static_cast<std::size_t>(cells);
         ++cell) {
        auto glyph = std::make_unique<CGlyph>();
        EncodeGlyph(*glyph, picture.GetPitch(), cellWidth_, lineHeight, bits + cell * cellBytes);
        // A character listed twice keeps the glyph of its later cell.
        glyphs_[characters[cell]] = std::move(glyph);
    }
    picture.ReleaseBits();
    if (static_cast<std::size_t>(cells) < characters.size())
        MOD_LOG("Font %s has %d cells of %d rows for %d characters: the rest have no glyphs\n",
                name, cells, lineHeight, static_cast<int>(characters.size()));
}

std::int32_t CFont::MeasureText(const char* text) const {
    bool endsOpen = false;
    return MeasureText(text, endsOpen);
}

// Adds up the advances of the whole text. Line breaks and colours add nothing and do not restart
// the sum, so a text of several lines measures as if written on one. For "ab%12" the result is the
// width of "ab" and endsOpen is true, as the escape lacks its third digit.
std::int32_t CFont::MeasureText(const char* text, bool& endsOpen) const {
    endsOpen = false;
    if (text == nullptr) return 0;
    std::int64_t width = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        const unsigned char* start = p;
        const TextItem item = ReadTextItem(p);
        if (item.kind == TextItem::kEnd) {
            // The end was reached inside an item.
            endsOpen = p != start;
            break;
        }
        if (item.kind == TextItem::kCharacter || item.kind == TextItem::kPlainCharacter)
            width += GetCharWidth(item.character);
    }
    return Saturate(width);
}

// Wraps greedily without storing words. With letters 10 wide, a space 5 and maxWidth 35, "ab cd"
// reaches 45 at the d: one line is counted, the 20 of "cd" start the next, and the word left over
// at the end makes two.
std::int32_t CFont::CountLines(const char* text, std::int32_t maxWidth) const {
    if (text == nullptr) return 0;
    std::int32_t lines = 0;
    std::int64_t lineWidth = 0;
    // The word being wrapped: only its width and whether it is empty matter.
    std::int64_t wordWidth = 0;
    bool wordEmpty = true;
    bool spaceSeen = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        const TextItem item = ReadTextItem(p);
        if (item.kind == TextItem::kEnd) break;
        switch (item.kind) {
            case TextItem::kColour:
                break;
            case TextItem::kBreakByte:
            case TextItem::kBreakEscape:
                ++lines;
                wordWidth = 0;
                wordEmpty = true;
                lineWidth = 0;
                spaceSeen = false;
                break;
            default: {
                const std::int32_t width = GetCharWidth(item.character);
                if (item.kind == TextItem::kCharacter && item.character == ' ') {
                    wordWidth = 0;
                    wordEmpty = true;
                    // A space is not tested against maxWidth itself; the overflow shows up at the
                    // next visible character.
                    lineWidth += width;
                    spaceSeen = true;
                    break;
                }
                wordWidth += width;
                wordEmpty = false;
                lineWidth += width;
                if (lineWidth > maxWidth) {
                    ++lines;
                    // Without a space on this line there is nowhere earlier to break, so the word
                    // is split: "abcd" at 10 each and maxWidth 35 leaves only the d for the second
                    // line.
                    if (spaceSeen) {
                        lineWidth = wordWidth;  // the word moves to the next line
                    } else {
                        wordWidth = width;  // the word is cut before this character
                        lineWidth = width;
                    }
                    // The space seen belonged to the line just closed. Were it still set, a long
                    // word would move down whole again instead of being cut.
                    spaceSeen = false;
                }
                break;
            }
        }
    }
    if (!wordEmpty) ++lines;
    return lines;
}

namespace {

std::int32_t DrawVariant(CFont& font, bool shadow, const char* text, std::int32_t x,
                         std::int32_t y, CImage& target, std::int32_t colour, const Rect* clip) {
    // The flag stays on the font after the call, so a later direct DrawText with the same font
    // uses whatever the last variant set.
    font.SetShadow(shadow);
    return DrawText(font, text, x, y, clip, target, colour);
}

}  // namespace

std::int32_t CFont::DrawLeft(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                             std::int32_t colour, const Rect* clip) {
    return DrawVariant(*this, false, text, x, y, target, colour, clip);
}

std::int32_t CFont::DrawCentred(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                                std::int32_t colour, const Rect* clip) {
    // Half the width is rounded down: x 100 and width 31 start at 85. The subtraction is done in
    // 64 bits so that extreme positions clamp. Every line of a text with breaks starts at this
    // same x, as DrawText goes back to its start.
    return DrawVariant(*this, false, text, Saturate(std::int64_t{x} - MeasureText(text) / 2), y,
                       target, colour, clip);
}

std::int32_t CFont::DrawRight(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                              std::int32_t colour, const Rect* clip) {
    // With x 100 and a width of 30 the text starts at 70, so x is the first column right of the
    // text.
    return DrawVariant(*this, false, text, Saturate(std::int64_t{x} - MeasureText(text)), y,
                       target, colour, clip);
}

std::int32_t CFont::DrawLeftShadowed(const char* text, std::int32_t x, std::int32_t y,
                                     CImage& target, std::int32_t colour, const Rect* clip) {
    return DrawVariant(*this, true, text, x, y, target, colour, clip);
}

std::int32_t CFont::DrawCentredShadowed(const char* text, std::int32_t x, std::int32_t y,
                                        CImage& target, std::int32_t colour, const Rect* clip) {
    return DrawVariant(*this, true, text, Saturate(std::int64_t{x} - MeasureText(text) / 2), y,
                       target, colour, clip);
}

std::int32_t CFont::DrawRightShadowed(const char* text, std::int32_t x, std::int32_t y,
                                      CImage& target, std::int32_t colour, const Rect* clip) {
    return DrawVariant(*this, true, text, Saturate(std::int64_t{x} - MeasureText(text)), y,
                       target, colour, clip);
}

// ----------------------------------------------------------------- loading

CFontDB& GetFontDatabase() {
    // Created on first use, and again on the first use after DestroyFontDatabase, which lets
    // LoadFont work without LoadFonts having run.
    if (!g_fontDatabase) g_fontDatabase = std::make_unique<CFontDB>();
    return *g_fontDatabase;
}

void DestroyFontDatabase() { g_fontDatabase.reset(); }

namespace {

// The fonts kept encoded while keep_decoded_pictures is on.
struct KeptFont {
    // The complete file contents, compared byte for byte, so a changed or replaced picture never
    // matches an old entry.
    std::vector<std::uint8_t> file;
    std::int32_t lineHeight = 0;
    // Tells a null list from an empty one, since both leave characters empty but only the null
    // list means 33 to 255.
    bool listed = false;
    std::string characters;
    std::int32_t cellWidth = 0;
    std::vector<std::pair<std::size_t, CGlyph>> glyphs;
};
std::vector<KeptFont>& KeptFonts() {
    static auto* kept = new std::vector<KeptFont>();  // outlives every exit-time load
    return *kept;
}
constexpr std::size_t kMaxKeptFonts = 32;

}  // namespace

// Returns false only when the file cannot be opened as a data file. A picture that then fails to
// read still returns true, with the font registered under its path.
bool LoadFont(CFont& font, const char* fileName, std::int32_t lineHeight,
              const char* characterList) {
    font.Reset();
    const std::string path = FontPath("\\", fileName);
    // The font must stand in the base folder; a mod may only replace it.
    std::FILE* file = platform::OpenDataFile(path, "rb");
    if (file == nullptr) {
        CriticalError("didnt find FONT : %s\n", path.c_str());
        return false;
    }
    // Opened only to prove that the file exists; the contents come from ReadBmpFile below.
    std::fclose(file);

    // Reloading under another path must free the old key, or the database would return this font
    // for a file it no longer shows. The entry is cleared only if it still points at this font.
    if (g_fontDatabase && !font.path_.empty() && font.path_ != path &&
        g_fontDatabase->Lookup(font.path_.c_str()) == &font)
        g_fontDatabase->Add(font.path_.c_str(), nullptr);
    GetFontDatabase().Add(path.c_str(), &font);
    font.path_ = path;

    std::vector<std::uint8_t> bytes;
    const bool read = ReadBmpFile(path.c_str(), bytes);
    const bool keeping = read && keeping_decoded_pictures();
    std::vector<KeptFont>& kept = KeptFonts();
    // Switching the setting off frees the kept fonts at the next load, whichever font that is.
    if (!keeping_decoded_pictures()) kept.clear();
    const std::string characters = characterList != nullptr ? characterList : "";
    if (keeping) {
        for (const KeptFont& k : kept) {
            if (k.lineHeight != lineHeight || k.listed != (characterList != nullptr) || k.characters != characters ||
                k.file != bytes)
                continue;
            font.Reset();
            font.cellWidth_ = k.cellWidth;
            font.lineHeight_ = lineHeight;
            // Each font gets its own copy, because SetAdditionalGlyph later changes glyph widths
            // in place and must not alter the kept ones.
            for (const auto& [c, glyph] : k.glyphs) font.glyphs_[c] = std::make_unique<CGlyph>(glyph);
            return true;
        }
    }
    CBitmap picture;
    if (read) picture.LoadBmpBytes(bytes, path.c_str());
    font.BuildGlyphs(picture, lineHeight, characterList, path.c_str());
    // Only a font read whole, of which the reader logged nothing, is kept.
    const std::size_t wanted =
        characterList != nullptr ? characters.size() : std::size_t{kLastCellCharacter - kFirstCellCharacter + 1};
    // The conditions mirror the ways BuildGlyphs can fall short: wrong depth, empty picture, no
    // line height, or fewer cells than characters. Keeping such a font would silence its log line
    // on later loads.
    if (keeping && picture.GetBitsPerPixel() == 8 && picture.GetWidth() > 0 && lineHeight > 0 &&
        static_cast<std::size_t>(picture.GetHeight() / lineHeight) >= wanted) {
        // A full store is emptied whole rather than dropping its oldest entry.
        if (kept.size() >= kMaxKeptFonts) kept.clear();
        KeptFont k;
        // The bytes are moved out here, so nothing after this point may read them.
        k.file = std::move(bytes);
        k.lineHeight = lineHeight;
        k.listed = characterList != nullptr;
        k.characters = characters;
        k.cellWidth = font.cellWidth_;
        for (std::size_t c = 0; c < font.glyphs_.size(); ++c)
            if (font.glyphs_[c]) k.glyphs.emplace_back(c, *font.glyphs_[c]);
        kept.push_back(std::move(k));
    }
    return true;
}

void EncodeGlyph(CGlyph& glyph, std::int32_t pitch, std::int32_t cellWidth,
                 std::int32_t lineHeight, const std::uint8_t* cellPixels) {
    glyph.data.clear();
    // The width: the last column that is not background, plus one.
    std::int32_t width = 0;
    for (std::int32_t row = 0; row < lineHeight; ++row) {
        const std::uint8_t* line = cellPixels + std::ptrdiff_t{row} * pitch;
        // Scans from the right and stops at the widest column found so far. If one row ends at
        // column 4, width is 5 and later rows are searched only in columns 5 and up.
        for (std::int32_t column = cellWidth - 1; column >= width; --column) {
            if (line[column] != kFontBackground) {
                width = column + 1;
                break;
            }
        }
    }
    // A blank cell gets no runs and advances the pen by one pixel.
    if (width == 0) {
        glyph.width = 1;
        return;
    }
    glyph.width = static_cast<std::int16_t>(width);

    std::int32_t value = -1;
    std::int32_t count = 0;
    auto closeRun = [&] {
        // High four bits hold the length minus one, low four the level: five pixels of level 3
        // give 4 * 16 + 3 = 67, which DrawGlyphRuns splits back into 5 and 3. The first call has a
        // count of 0 and writes nothing.
        if (count > 0) glyph.data.push_back(static_cast<std::uint8_t>((count - 1) * 16 + value));
    };
    for (std::int32_t row = 0; row < lineHeight; ++row) {
        const std::uint8_t* line = cellPixels + std::ptrdiff_t{row} * pitch;
        for (std::int32_t column = 0; column < width; ++column) {
            const std::uint8_t byte = line[column];
            // Both 0xFF and 0 become level 0, which the drawing skips. Other bytes keep only their
            // low four bits, so 0x10 becomes 0 and is skipped too.
            const std::int32_t pixel = byte == kFontBackground || byte == 0 ? 0 : byte & 15;
            // Runs carry on over row ends, because value and count are not reset per row. The
            // decoder must therefore wrap at the same glyph width that was used here.
            if (pixel == value && count < kMaxRun) {
                ++count;
                continue;
            }
            closeRun();
            value = pixel;
            count = 1;
        }
    }
    closeRun();
}

bool SetAdditionalGlyph(CFont& font, const char* fileName, unsigned char character) {
    font.additional_[character].reset();
    CGlyph* glyph = font.glyphs_[character].get();
    // DrawText looks for a glyph before it looks for a picture, so a picture can only be attached
    // to a character that already has one.
    if (glyph == nullptr) return false;
    const std::string path = FontPath("\\additional\\", fileName);
    auto sprite = std::make_unique<CSprite>(path.c_str());
    // The font keeps a picture of its own, outside the picture cache.
    sprite->ReloadImage();
    // The glyph's advance becomes the picture's width, which lets measuring, wrapping and drawing
    // agree without knowing about pictures. The clamp keeps it within the 16-bit field.
    glyph->width = static_cast<std::int16_t>(
        std::clamp<std::int32_t>(sprite->GetWidth(), 0, std::numeric_limits<std::int16_t>::max()));
    font.additional_[character] = std::move(sprite);
    return true;
}

void FreeAdditionalGlyphs(CFont& font) {
    for (auto& picture : font.additional_) picture.reset();
}

CFont* GetFont(const char* fileName) {
    // Does not create the database: before any load, and after DestroyFontDatabase, the answer is
    // null.
    if (!g_fontDatabase) return nullptr;
    return g_fontDatabase->Lookup(FontPath("\\", fileName).c_str());
}

// ----------------------------------------------------------------- drawing

namespace {

// The texts whose malformed escape the mod debug log has named, so that a
// text drawn every frame is named once; a few hundred at most.
std::set<std::string> g_malformedEscapeTexts;
constexpr std::size_t kMalformedEscapeTextsNamed = 256;

// Names a drawn text that holds a malformed colour escape: the percent sign
// it meant to show ("\\%" draws one) swallowed the characters after it.
void NoteMalformedEscape(const char* text) {
    if (g_malformedEscapeTexts.size() >= kMalformedEscapeTextsNamed) return;
    // The insert reports false for a text that has been named before, so one set serves as both
    // memory and test.
    if (!g_malformedEscapeTexts.insert(text).second) return;
    MOD_LOG("The text \"%s\" holds a malformed colour escape.\n", text);
}

}  // namespace

// Returns the x behind the last character of the last line, so a caller can continue a text from
// there.
std::int32_t DrawText(CFont& font, const char* text, std::int32_t x, std::int32_t y,
                      const Rect* clip, CImage& target, std::int32_t colour) {
    if (text == nullptr) return x;
    DrawArea area;
    area.bits = target.GetBits();
    area.pitch = target.GetPitch();
    area.bytesPerPixel = target.GetBytesPerPixel();
    area.width = target.GetWidth();
    area.height = target.GetHeight();
    // Glyphs land only where the clip rectangle and the target meet.
    const Rect whole{0, 0, area.width, area.height};
    const Rect& asked = clip != nullptr ? *clip : whole;
    area.box = Rect{std::max(asked.left, 0), std::max(asked.top, 0),
                    std::min(asked.right, area.width), std::min(asked.bottom, area.height)};
    // With no writable pixels the walk still goes on, so the returned position and the attached
    // pictures do not depend on it.
    const bool canDraw =
        area.bits != nullptr && (area.bytesPerPixel == 1 || area.bytesPerPixel == 2);

    const std::int64_t startX = x;
    std::int64_t penX = x;
    std::int64_t penY = y;
    const std::int32_t lineHeight = font.GetLineHeight();
    const bool shadow = font.GetShadow();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        // A byte the font has no glyph for is passed over whole: it
        // neither advances nor starts an escape or a break.
        if (font.glyphs_[*p] == nullptr) {
            // With the default characters, bytes 10 and 13 have no glyph, so raw line breaks are
            // skipped here, while a backslash followed by n does break the line.
            ++p;
            continue;
        }
        const TextItem item = ReadTextItem(p);
        if (item.malformed) NoteMalformedEscape(text);
        if (item.kind == TextItem::kEnd) break;
        switch (item.kind) {
            case TextItem::kColour:
                // Overwrites the parameter, so the colour holds for the rest of the text, across
                // line breaks, until the next escape.
                colour = EscapeColour(item);
                break;
            case TextItem::kBreakByte:
                if (IsBreakByte(*p)) ++p;  // two break bytes count once
                [[fallthrough]];
            case TextItem::kBreakEscape:
                penX = startX;
                penY += lineHeight;
                break;
            default: {
                const CGlyph* glyph = font.glyphs_[item.character].get();
                if (glyph == nullptr) break;  // "\x" of a character without glyph
                if (CSprite* picture = font.additional_[item.character].get()) {
                    picture->SetTargetImage(&target);
                    // A picture is handed the clip box and drawn wherever it stands, whereas an
                    // encoded glyph below is drawn only if its whole cell fits in the box.
                    picture->SetClipRect(area.box);
                    picture->SetPosition(Saturate(penX), Saturate(penY));
                    // The bits are given back before the sprite draws into the same target and
                    // fetched again after it, as the old pointer need not hold across the release.
                    target.ReleaseBits();
                    picture->Draw(0);
                    area.bits = target.GetBits();
                } else if (canDraw && penX >= area.box.left &&
                           penX + glyph->width <= area.box.right && penY >= area.box.top &&
                           penY + lineHeight <= area.box.bottom) {
                    // The box lies within the target, so both pens have been bounded by the test
                    // above and the narrowing loses nothing.
                    DrawGlyph(*glyph, lineHeight, area, static_cast<std::int32_t>(penX),
                              static_cast<std::int32_t>(penY), colour, shadow);
                }
                // Advances for undrawn glyphs too, which keeps the layout and the result the same
                // for every clip rectangle.
                penX += glyph->width;
                break;
            }
        }
    }
    target.ReleaseBits();
    return Saturate(penX);
}

// ------------------------------------------------------- the game's fonts

bool LoadFonts() {
    // Starts from an empty database but reuses existing CFont objects, so pointers obtained from
    // GetGameFont stay valid over a reload.
    DestroyFontDatabase();
    GetFontDatabase();
    bool all = true;
    for (std::int32_t i = 0; i < kGameFontCount; ++i) {
        auto& font = g_gameFonts[static_cast<std::size_t>(i)];
        if (!font) font = std::make_unique<CFont>();
        // The load stands left of the && so that it runs for every font even after one has failed.
        all = LoadFont(*font, kGameFontFiles[i].file, kGameFontFiles[i].lineHeight) && all;
    }
    // Has to follow the loads, because each one resets the font's additional pictures.
    SetCoinGlyphs();
    return all;
}

void SetCoinGlyphs() {
    for (std::int32_t i = 0; i < kGameFontCount; ++i) {
        CFont* font = g_gameFonts[static_cast<std::size_t>(i)].get();
        if (font != nullptr && kGameFontFiles[i].coin)
            SetAdditionalGlyph(*font, kCoinPicture, kCoinCharacter);
    }
}

void DestroyFonts() {
    // With the database gone first, the font destructors find none and skip their lookup.
    DestroyFontDatabase();
    for (auto& font : g_gameFonts) font.reset();
}

CFont* GetGameFont(GameFont which) {
    const auto index = static_cast<std::size_t>(which);
    // A negative value turns into a huge index, so this one comparison rejects both ends of the
    // range. The result is also null before LoadFonts and after DestroyFonts.
    return index < g_gameFonts.size() ? g_gameFonts[index].get() : nullptr;
}
