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
#include "support/pixels.h"
#include "world/GameMapBase.h"

namespace test {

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
