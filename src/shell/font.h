// Bitmap fonts and text drawing.
//
// A font is one 8-bit .bmp under gfx\fonts\<style>\ whose glyphs stand in
// cells one below the other, each cell as wide as the picture and as high
// as the font's line. Byte 0xFF is background, byte 0 a transparent spacer,
// any other byte ink of level (byte & 15). At load time each glyph is
// measured (its width is its last column that is not background, plus
// one) and packed into runs: one byte per run, (count - 1) × 16 + value,
// count 1..16, value 0 transparent and 1..15 ink, the runs covering the
// glyph's rows from the top, width pixels each, without a break at the row
// ends. Drawing a character then touches only its ink.
//
// Texts are Windows-1252 bytes with escapes:
//   §Y  §W         colour becomes interface colour 0 (standard) / 4 (info)
//   §rgb  %rgb     colour becomes (r × 32, g × 32, b × 32), digits 8 and 9
//                  saturating at 255; "§999" is white
//   \n             line break; "\x" draws x as a plain character ("\%")
//   LF, CR         line break; two break bytes in a row count once
// An escape or break takes effect only with a character the font has a
// glyph for; the game's fonts have none for LF and CR. An escape cut short
// by the end of the text ends the text.
//
// Fonts are shared by path through the font database; the six fonts of the
// game are loaded by LoadFonts at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/ternary.h"
#include "shell/DirectDraw.h"

class CBitmap;
class CImage;
class CSprite;

// One packed glyph.
struct CGlyph {
    std::vector<std::uint8_t> data;  // the runs; empty for a glyph without ink
    std::int16_t width = 0;          // advance in pixels, and pixels per glyph row

    std::int32_t GetLength() const { return static_cast<std::int32_t>(data.size()); }
};

class CFont : public CVideo {
public:
    static constexpr std::int32_t kGlyphCount = 256;

    CFont();
    // Leaves the font database and frees the glyphs and pictures.
    ~CFont() override;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    std::int32_t GetCellWidth() const { return cellWidth_; }
    std::int32_t GetLineHeight() const { return lineHeight_; }
    const char* GetPath() const { return path_.c_str(); }
    const CGlyph* GetGlyph(unsigned char c) const { return glyphs_[c].get(); }
    CSprite* GetAdditionalPicture(unsigned char c) const { return additional_[c].get(); }
    bool GetShadow() const { return shadow_ != 0; }
    void SetShadow(bool shadow) { shadow_ = shadow ? 1 : 0; }

    // The glyph's width, or the cell width when the character has none.
    std::int32_t GetCharWidth(unsigned char c) const;

    // The width of the text on one line: escapes and breaks add nothing,
    // characters without glyph add the cell width.
    std::int32_t MeasureText(const char* text) const;
    // The same, and whether the text ends inside an escape cut short (a
    // colour code or a backslash with too few bytes after it). Only then
    // does the width of the text followed by more differ from the sum of
    // the two widths.
    std::int32_t MeasureText(const char* text, bool& endsOpen) const;
    // The lines the text takes when wrapped at words into the width, as the
    // list boxes wrap it. A text that ends with a space or a line break
    // counts no line for what follows its last break.
    std::int32_t CountLines(const char* text, std::int32_t maxWidth) const;

    // Draw the text at (x, y) (the top of its first line) into the target,
    // in the colour, inside the clip rectangle (the whole target when
    // null): from x, centred on x or ending at x, with or without a black
    // shadow one pixel down and right. Each answers the x after the last
    // character.
    std::int32_t DrawLeft(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                          std::int32_t colour, const Rect* clip = nullptr);
    std::int32_t DrawCentred(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                             std::int32_t colour, const Rect* clip = nullptr);
    std::int32_t DrawRight(const char* text, std::int32_t x, std::int32_t y, CImage& target,
                           std::int32_t colour, const Rect* clip = nullptr);
    std::int32_t DrawLeftShadowed(const char* text, std::int32_t x, std::int32_t y,
                                  CImage& target, std::int32_t colour,
                                  const Rect* clip = nullptr);
    std::int32_t DrawCentredShadowed(const char* text, std::int32_t x, std::int32_t y,
                                     CImage& target, std::int32_t colour,
                                     const Rect* clip = nullptr);
    std::int32_t DrawRightShadowed(const char* text, std::int32_t x, std::int32_t y,
                                   CImage& target, std::int32_t colour,
                                   const Rect* clip = nullptr);

    // Packs the glyphs from a font picture already read: the cell width
    // becomes the picture's width, the space gets width cell width / 6,
    // and the characters of the list (33 to 255 without one) take the
    // cells 0, 1, 2... A picture that is not 8-bit, or has fewer cells
    // than characters, leaves the characters it cannot give without
    // glyphs (noted in the mod debug log under the name). The previous
    // glyphs and pictures go first.
    void BuildGlyphs(CBitmap& picture, std::int32_t lineHeight, const char* characterList,
                     const char* name);
    // Frees every glyph and additional picture.
    void Reset();

private:
    friend bool LoadFont(CFont& font, const char* fileName, std::int32_t lineHeight,
                         const char* characterList);
    friend bool SetAdditionalGlyph(CFont& font, const char* fileName, unsigned char character);
    friend void FreeAdditionalGlyphs(CFont& font);
    friend std::int32_t DrawText(CFont& font, const char* text, std::int32_t x, std::int32_t y,
                                 const Rect* clip, CImage& target, std::int32_t colour);

    std::int32_t cellWidth_ = 0;
    std::array<std::unique_ptr<CGlyph>, kGlyphCount> glyphs_;
    std::string path_;
    std::int32_t lineHeight_ = 0;
    std::array<std::unique_ptr<CSprite>, kGlyphCount> additional_;
    std::uint8_t shadow_ = 0;
};

// The font database: fonts by path, compared without regard to case. It
// does not own the fonts: emptying it leaves them alone.
class CFontDB : public CTernary<CFont*> {
protected:
    void DestroyValue(CFont* /*font*/) override {}
};

// The database (made on first use), and its end (shutdown, tests).
CFontDB& GetFontDatabase();
void DestroyFontDatabase();

// Loads "gfx\fonts\<FontStyle>\<file>" into the font with the line height.
// A file missing from the base folder shows "didnt find FONT : %s\n" in
// the critical-error box and leaves the font without glyphs (false).
// Otherwise the font is registered under its path and its glyphs are
// packed from the picture (read through the mod folder); true.
bool LoadFont(CFont& font, const char* fileName, std::int32_t lineHeight,
              const char* characterList = nullptr);
// Packs the cell into the glyph: its width and its runs. A cell of only
// background gives an empty glyph of width 1.
void EncodeGlyph(CGlyph& glyph, std::int32_t pitch, std::int32_t cellWidth,
                 std::int32_t lineHeight, const std::uint8_t* cellPixels);
// Draws the picture "gfx\fonts\<FontStyle>\additional\<file>" in place of
// the character, which then advances by the picture's width. False when the
// character has no glyph.
bool SetAdditionalGlyph(CFont& font, const char* fileName, unsigned char character);
void FreeAdditionalGlyphs(CFont& font);
// The font registered as "gfx\fonts\<FontStyle>\<file>", or null.
CFont* GetFont(const char* fileName);

// Draws the text with the font's shadow flag as it stands; the x after the
// last character drawn. Characters without glyph are skipped; a glyph is
// drawn only when it lies whole inside the clip rectangle (the whole
// target when null), but x advances either way. On an 8-bit target the ink
// levels are written instead of the colour.
std::int32_t DrawText(CFont& font, const char* text, std::int32_t x, std::int32_t y,
                      const Rect* clip, CImage& target, std::int32_t colour);

// The game's six fonts, in the order LoadFonts loads them.
enum class GameFont : std::int32_t {
    k10 = 0,
    k14,
    k14Bold,
    k18Bold,
    k20Bold,
    k24Bold,
};
inline constexpr std::int32_t kGameFontCount = 6;
struct GameFontFile {
    const char* file;
    std::int32_t lineHeight;
    bool coin;  // "$" is drawn as the coin picture
};
inline constexpr GameFontFile kGameFontFiles[kGameFontCount] = {
    {"10.bmp", 10, false},     {"14.bmp", 14, true},      {"14bold.bmp", 14, true},
    {"18bold.bmp", 18, false}, {"20bold.bmp", 20, true}, {"24bold.bmp", 24, false},
};
inline constexpr const char* kCoinPicture = "coin.bmp";
inline constexpr unsigned char kCoinCharacter = '$';

// Start-up and the settings page: makes the font database anew and loads
// the six fonts of the font style, then gives the 14, 14 bold and 20 bold
// fonts the coin picture as "$". False when a font is missing (its box has
// been shown; the others are loaded all the same).
bool LoadFonts();
// After the display is set up again: the coin pictures anew.
void SetCoinGlyphs();
// Shutdown: the font database goes, then the six fonts.
void DestroyFonts();
// One of the six fonts (null before LoadFonts).
CFont* GetGameFont(GameFont which);
