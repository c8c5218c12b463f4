// The sample world's fonts: each loads without complaint, every character
// has the width the generator gave it, and a line of text drawn with it
// covers exactly what MeasureText says.
#include "fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "support/data_folder.h"
#include "worldgen.h"

namespace {

// Loads the sample world's fonts through the game's LoadFonts and holds them against a fresh
// rendering by the generator, against MeasureText and against the coin picture. The fixture builds
// the global state that loading needs; each test then walks kGameFontFiles, whose index doubles as
// the GameFont value. Drawing is checked by reading pixels back from a 16-bit image, where ink and
// paper are the two extreme values.
constexpr std::uint16_t kPaper = 0x0000;
constexpr std::uint16_t kInk = 0xFFFF;

class GeneratedFontsTest : public test::DataFolderTest {
protected:
    // The dialog goes in first, so that complaints from later steps reach it. The sample world is
    // copied before the data root points at it.
    void SetUp() override {
        platform::SetDialog(&dialog);
        ResetShellSettings();
        SetPixelFormat(kPixelFormat565);
        CreateImageCache();
        data.CopySampleWorld();
        platform::SetDataRoot(data.Root());
    }
    // Fonts go before the image cache because they hold pictures in it. The dialog pointer is
    // cleared before the member it points to is destroyed.
    void TearDown() override {
        DestroyFonts();
        ClearImageCache();
        ReleaseVideoDevice();
        DestroyPaletteDatabase();
        platform::SetDialog(nullptr);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(GeneratedFontsTest, EveryFontLoadsWithTheWidthsItWasRenderedWith) {
    data.StartModLog();
    ASSERT_TRUE(LoadFonts());
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();

    for (std::int32_t i = 0; i < kGameFontCount; ++i) {
        const GameFontFile& file = kGameFontFiles[i];
        SCOPED_TRACE(file.file);
        CFont* font = GetGameFont(static_cast<GameFont>(i));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(GetFont(file.file), font);
        EXPECT_EQ(font->GetLineHeight(), file.lineHeight);

        worldgen::RenderedFont rendered;
        std::string error;
        // The same face is rendered again at the same line height, so the expected widths come
        // from the generator and not from a table kept here.
        ASSERT_TRUE(worldgen::RenderFont(worldgen::FontFaceFile(file.file), file.lineHeight,
                                         rendered, error))
            << error;
        EXPECT_EQ(font->GetCellWidth(), rendered.cellWidth);
        // Keeps the type from shrinking too far within its line: a line height of 16 needs a pixel
        // size of at least 12.
        EXPECT_GE(rendered.pixelSize, file.lineHeight * 3 / 4);
        EXPECT_EQ(font->GetCharWidth(' '), rendered.widths[' ']);
        // The counter is an int because an unsigned char would wrap from 255 to 0 and never end
        // the loop.
        for (int c = 33; c <= 255; ++c) {
            ASSERT_NE(font->GetGlyph(static_cast<unsigned char>(c)), nullptr) << c;
            if (c == kCoinCharacter && file.coin) continue;
            EXPECT_EQ(font->GetCharWidth(static_cast<unsigned char>(c)),
                      rendered.widths[static_cast<std::size_t>(c)])
                << c;
        }
        // Letters have ink, and are as wide as the type's advance.
        EXPECT_GT(font->GetGlyph('m')->GetLength(), 0);
        EXPECT_GT(font->GetCharWidth('m'), font->GetCharWidth('i'));
        EXPECT_GT(font->GetCharWidth('W'), file.lineHeight / 2);
    }
    std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("no glyphs"), std::string::npos) << log;
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
}

TEST_F(GeneratedFontsTest, ALineOfTextCoversWhatMeasureTextSays) {
    ASSERT_TRUE(LoadFonts());
    // Bytes above 127 bring in the upper half of the character set. The character after each hex
    // escape must not be a hex digit, or it would become part of the escape.
    const char* line = "Vastmere: 1,000 ducats for Sor\xE9l \x96 \xABQuiet year\xBB!";
    for (std::int32_t i = 0; i < kGameFontCount; ++i) {
        const GameFontFile& file = kGameFontFiles[i];
        SCOPED_TRACE(file.file);
        CFont& font = *GetGameFont(static_cast<GameFont>(i));
        const std::int32_t width = font.MeasureText(line);
        // The margins let stray ink show: 6 columns on the left, 14 on the right, 2 rows above and
        // 2 below.
        CImage target(16, width + 20, file.lineHeight + 4, kBlitSystemSurface);
        target.FillColour(kPaper);
        constexpr std::int32_t kLeft = 6;
        constexpr std::int32_t kTop = 2;
        // The result is the x just after the text: a start at 6 and a width of 100 give 106.
        EXPECT_EQ(font.DrawLeft(line, kLeft, kTop, target, kInk), kLeft + width);

        // The ink's bounds.
        std::int32_t left = target.GetWidth(), right = -1, top = target.GetHeight(), bottom = -1;
        for (std::int32_t y = 0; y < target.GetHeight(); ++y) {
            const std::uint8_t* row = target.PixelAddress(0, y);
            for (std::int32_t x = 0; x < target.GetWidth(); ++x) {
                if ((row[2 * x] | row[2 * x + 1] << 8) != kInk) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            target.ReleaseBits();
        }
        // If no ink was found, left is still the target's width and right is -1, so the checks on
        // both fail.
        EXPECT_GE(left, kLeft);
        EXPECT_LT(left, kLeft + 2) << "the V starts the line";
        EXPECT_LT(right, kLeft + width);
        EXPECT_GE(right, kLeft + width - font.GetCharWidth('!')) << "the ! ends the line";
        EXPECT_GE(top, kTop);
        EXPECT_LT(bottom, kTop + file.lineHeight);
        EXPECT_GT(bottom - top, file.lineHeight / 2);

        // The same text in words: the widths add up.
        EXPECT_EQ(font.MeasureText("Vastmere:") + font.MeasureText(" ") +
                      font.MeasureText("1,000"),
                  font.MeasureText("Vastmere: 1,000"));
    }
}

TEST_F(GeneratedFontsTest, TheCoinStandsForTheDollarInThreeFonts) {
    ASSERT_TRUE(LoadFonts());
    CImage coin("gfx\\fonts\\sorvel\\additional\\coin.bmp", kBlitSystemSurface);
    ASSERT_STRNE(coin.GetName(), kEmptyImageName);
    for (std::int32_t i = 0; i < kGameFontCount; ++i) {
        const GameFontFile& file = kGameFontFiles[i];
        SCOPED_TRACE(file.file);
        CFont& font = *GetGameFont(static_cast<GameFont>(i));
        // Tested both ways: a font not marked for the coin must have no picture for this
        // character.
        EXPECT_EQ(font.GetAdditionalPicture(kCoinCharacter) != nullptr, file.coin);
        if (!file.coin) continue;
        EXPECT_EQ(font.GetCharWidth(kCoinCharacter), coin.GetWidth());
        EXPECT_LE(coin.GetHeight(), file.lineHeight);

        // Drawn in the coin's own colours, not in the text's.
        CImage target(16, 32, 32, kBlitSystemSurface);
        target.FillColour(kPaper);
        EXPECT_EQ(font.DrawLeft("$", 0, 0, target, kInk), coin.GetWidth());
        const std::uint16_t centre = static_cast<std::uint16_t>(
            target.PixelAddress(coin.GetWidth() / 2, coin.GetHeight() / 2)[0] |
            target.PixelAddress(coin.GetWidth() / 2, coin.GetHeight() / 2)[1] << 8);
        target.ReleaseBits();
        EXPECT_NE(centre, kPaper);
        EXPECT_NE(centre, kInk);
    }
    // Freed with the fonts.
    DestroyFonts();
    // Counted while coin is still in scope, so an image built directly by its constructor must not
    // count as cached.
    EXPECT_EQ(CountCachedImages(), 0);
}

}  // namespace
