// The sample world's fonts, rendered from DejaVu Sans (fonts-dejavu-core)
// with FreeType: the six font pictures of the game in the format its font
// loader reads, and the coin picture drawn in place of "$".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

// Where Debian installs the DejaVu fonts.
inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// One rendered font picture: cells of cellWidth × lineHeight, one below the
// other, for the Windows-1252 characters 33 to 255. Bytes are 0xFF for the
// background, 1 to 15 for ink from faint to full, and 0 for a transparent
// spacer that carries a glyph's advance past its ink.
struct RenderedFont {
    std::int32_t cellWidth = 0;
    std::int32_t lineHeight = 0;
    std::int32_t pixelSize = 0;  // the type size that fits the line
    // The width the game reads for each character: its advance, or its ink
    // when that reaches further; 1 for characters the face does not have.
    // The space is cellWidth / 6, as the game gives it.
    std::array<std::int32_t, 256> widths{};
    std::vector<std::uint8_t> pixels;  // top row first, cellWidth bytes per row
};

// The DejaVu file a font picture is rendered from (bold for the names with
// "bold" in them).
std::string FontFaceFile(const char* fontFile);

// Renders the face to fit the line height. False, with the reason, when
// FreeType cannot open or size the face.
bool RenderFont(const std::string& faceFile, std::int32_t lineHeight, RenderedFont& font,
                std::string& error);

// The 8-bit .bmp of a rendered font: its colour table shows the ink dark on
// a white background.
std::string FontPicture(const RenderedFont& font);

}  // namespace worldgen
