// Small pictures written by the tests themselves, and a fixture with the
// screen in 565 and a fresh palette database for each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "support/data_folder.h"
#include "world/GameMapBase.h"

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

// A palette whose index i is (i, 255 − i, 2i mod 256), except index 200:
// (200, 100, 50).
inline std::array<PaletteColour, 256> RampColours() {
    std::array<PaletteColour, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = PaletteColour{
            static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>((2 * i) & 255), 0};
    colours[200] = PaletteColour{200, 100, 50, 0};
    return colours;
}

class PictureTest : public DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        SetPixelFormat(kPixelFormat565);
        palette = std::make_unique<CPalette>("ramp", RampColours());
    }
    void TearDown() override {
        SetMapLayerImage(nullptr);
        ReleaseVideoDevice();
        DestroyPaletteDatabase();
        platform::SetDialog(nullptr);
    }
    // The colour of a palette index in the screen's format.
    std::uint16_t Colour(int index) {
        return static_cast<std::uint16_t>(palette->GetNormalTable()[static_cast<std::size_t>(index)]);
    }

    platform::NonInteractiveDialog dialog;
    std::unique_ptr<CPalette> palette;
};

}  // namespace test
