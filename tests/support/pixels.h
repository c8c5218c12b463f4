// Pixel helpers for tests that draw: reading and writing single pixels of
// 8- and 16-bit pictures, every pixel of a picture or of a small rectangle
// (golden pixels are compared on such rectangles), and pictures made in
// place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/imagebase.h"

namespace test {

inline std::uint16_t Pixel16(CImageBase& image, int x, int y) {
    const std::uint8_t* p = image.PixelAddress(x, y);
    std::uint16_t value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    image.ReleaseBits();
    return value;
}
inline void SetPixel16(CImageBase& image, int x, int y, std::uint32_t value) {
    std::uint8_t* p = image.PixelAddress(x, y);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    image.ReleaseBits();
}
inline std::uint8_t Pixel8(CImageBase& image, int x, int y) {
    std::uint8_t value = *image.PixelAddress(x, y);
    image.ReleaseBits();
    return value;
}
inline void SetPixel8(CImageBase& image, int x, int y, std::uint8_t value) {
    *image.PixelAddress(x, y) = value;
    image.ReleaseBits();
}

// Every pixel of a 16-bit picture, row by row.
inline std::vector<std::uint16_t> Pixels16(CImageBase& image) {
    std::vector<std::uint16_t> all;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) all.push_back(Pixel16(image, x, y));
    return all;
}

// A 16-bit system picture of one colour.
inline std::unique_ptr<CImage> MakeImage16(int width, int height, std::uint16_t fill,
                                           std::int32_t mode = kBlitSystemSurface) {
    auto image = std::make_unique<CImage>(16, width, height, mode);
    image->FillColour(fill);
    return image;
}

// An 8-bit system picture from rows of indices (top row first).
inline std::unique_ptr<CImage> MakeImage8(const std::vector<std::vector<std::uint8_t>>& rows,
                                          CPalette* palette = nullptr) {
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    auto image = std::make_unique<CImage>(8, width, height, kBlitSystemSurface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel8(*image, x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    image->SetPalette(palette);
    return image;
}

// The pixels of a rectangle of a 16-bit picture, row by row.
inline std::vector<std::uint16_t> RectPixels16(CImageBase& image, int x, int y, int width, int height) {
    std::vector<std::uint16_t> all;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) all.push_back(Pixel16(image, column, row));
    return all;
}

}  // namespace test
