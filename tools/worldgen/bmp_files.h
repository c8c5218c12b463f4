// Picture and palette files of the sample world: uncompressed .bmp files
// (24-bit, or 8-bit with their colour table) and raw .act palettes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace worldgen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

using Palette = std::array<Rgb, 256>;

// The colours most of the interface's pictures share: the ink of their
// lines and letters, the pure green that 16-bit pictures leave transparent,
// and the parchment of the report's and the money windows' pages.
inline constexpr Rgb kInk{40, 28, 18};
inline constexpr Rgb kClear{0, 255, 0};
inline constexpr Rgb kParchment{214, 196, 150};

// A 24-bit picture; `pixel` gives the colour of (x, y), y = 0 the top row.
std::string Bmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel);
// A 24-bit picture that never holds the transparent pure green of 16-bit
// pictures: colours that would turn into it are nudged off it.
std::string OpaqueBmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel);
// An 8-bit picture with the palette as its colour table; `index` gives the
// palette index of (x, y).
std::string Bmp8(int width, int height, const Palette& palette,
                 const std::function<std::uint8_t(int x, int y)>& index);
// A palette as a small .bmp whose colour table is the palette (16 x 16,
// one pixel per entry).
std::string PaletteBmp(const Palette& palette);
// A raw .act palette: 256 entries of red, green and blue.
std::string ActPalette(const Palette& palette);

// A ramp of 256 colours from `from` to `to`; index 0 and 1 are black (the
// transparent and shadow indices of 8-bit pictures).
Palette RampPalette(Rgb from, Rgb to);

// 0 and 1 black (transparent and shadow in 8-bit pictures), a 6 x 6 x 6
// colour cube from 2, and greys up to white at 255: every colour has a
// close entry.
Palette CubePalette();
// The entry of a colour of the cube, each channel 0 to 5.
inline std::uint8_t CubeIndex(int r, int g, int b) { return static_cast<std::uint8_t>(2 + r * 36 + g * 6 + b); }

// Linear blend of two colours, t from 0 to 1.
Rgb Mix(Rgb a, Rgb b, double t);

}  // namespace worldgen
