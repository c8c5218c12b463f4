/*
 * Builds whole picture and palette files in memory as byte strings, which the caller then stores.
 * The 24-bit and 8-bit writers share the same header and row-padding helpers and ask a callback
 * for each pixel, so no image buffer is needed. The opaque writer and the palette picture are thin
 * layers over those two. The palette builders and the colour blend keep no state, so calls can
 * come in any order.
 */
#include "bmp_files.h"

#include <algorithm>
#include <cmath>

#include "shell/bitmap.h"

namespace worldgen {

namespace {

// The pixels start right after the headers and the colour table, so tableBytes must equal the
// table the caller appends before its rows: 1024 for 8-bit, 0 for 24-bit.
std::string Headers(std::int32_t width, std::int32_t height, std::uint16_t bits,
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

// Rounds up to a multiple of four bytes, as the format demands: 50 pixels of 3 bytes are 150,
// stored as 152.
int RowBytes(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

// Whether a colour packs into the 16-bit transparent colour (pure green).
bool IsTransparentGreen(Rgb c) { return c.r < 8 && c.g >= 252 && c.b < 8; }

}  // namespace

std::string Bmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
    const int rowBytes = RowBytes(width, 3);
    std::string file = Headers(width, height, 24, 0, static_cast<std::uint32_t>(rowBytes * height));
    std::string row;
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        // Zeroing the whole row also fills the padding bytes, which the pixel loop never reaches.
        row.assign(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            // The file stores blue first, then green, then red.
            row[static_cast<std::size_t>(3 * x)] = static_cast<char>(c.b);
            row[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(c.g);
            row[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(c.r);
        }
        file += row;
    }
    return file;
}

std::string OpaqueBmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
    return Bmp24(width, height, [&pixel](int x, int y) {
        Rgb c = pixel(x, y);
        // Red 8 is the smallest value that fails the test, so the shift is barely visible.
        if (IsTransparentGreen(c)) c.r = 8;
        return c;
    });
}

std::string Bmp8(int width, int height, const Palette& palette,
                 const std::function<std::uint8_t(int x, int y)>& index) {
    const int rowBytes = RowBytes(width, 1);
    std::string file =
        Headers(width, height, 8, 1024, static_cast<std::uint32_t>(rowBytes * height));
    // Each entry takes four bytes, blue first and a zero last; 256 of them make the 1024 passed
    // above.
    for (const Rgb& c : palette) file += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
    std::string row;
    for (int y = height - 1; y >= 0; --y) {
        row.assign(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(index(x, y));
        file += row;
    }
    return file;
}

std::string ActPalette(const Palette& palette) {
    std::string act;
    // Red comes first here, unlike in the .bmp colour table.
    for (const Rgb& c : palette) act += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    return act;
}

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // The subtraction is done in int, so a falling channel works too: from 40 to 20 at 0.25
        // gives 35.
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
    };
    return Rgb{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Palette CubePalette() {
    Palette palette{};
    std::size_t i = 2;
    // Red is outermost and blue innermost, matching CubeIndex; changing the nesting would break
    // its indices.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[i++] = Rgb{static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(b * 51)};
    // The cube fills 2 to 217, leaving 38 greys; dividing by 37 makes the last one exactly 255.
    const int greys = static_cast<int>(palette.size() - i);
    for (int k = 0; k < greys; ++k) {
        const auto grey = static_cast<std::uint8_t>(k * 255 / (greys - 1));
        palette[i++] = Rgb{grey, grey, grey};
    }
    return palette;
}

std::string PaletteBmp(const Palette& palette) {
    return Bmp8(16, 16, palette, [](int x, int y) { return static_cast<std::uint8_t>(16 * y + x); });
}

Palette RampPalette(Rgb from, Rgb to) {
    Palette palette{};
    // Index 2 gets `from` itself and 255 gets `to`, since 253 steps lie between them.
    for (int i = 2; i < 256; ++i) palette[static_cast<std::size_t>(i)] = Mix(from, to, (i - 2) / 253.0);
    return palette;
}

}  // namespace worldgen
