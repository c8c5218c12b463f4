/*
 * Writes .act and .bmp palettes into a test data folder, loads them by name and checks their
 * colours, their sharing and the pixel tables built from them. The fixture adds capture of the mod
 * log to the base's dialog and 565 screen, so a failed load shows up either in the dialog count or
 * in the log text. The normal, half and bright tables are tied to the current screen format, so a
 * change of format also reaches palettes that are already loaded.
 */
#include "shell/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "shell/picture_fixture.h"
#include "support/bmp_builder.h"

namespace {

class PaletteTest : public test::PictureTest {
protected:
    // The base's version has to be called here, since this override replaces it: it installs the
    // dialog, the 565 format and the ramp palette.
    void SetUp() override {
        PictureTest::SetUp();
        data.StartModLog();
    }
    // The same colours as a .act file and as a .bmp colour table.
    static std::vector<test::Rgb> SomeColours() {
        std::vector<test::Rgb> colours;
        // Red wraps at 256: entry 37 gives 37 * 7 = 259, stored as 3.
        for (int i = 0; i < 256; ++i)
            colours.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(255 - i)});
        colours[200] = {200, 100, 50};
        return colours;
    }
    static std::string Act(const std::vector<test::Rgb>& colours) {
        std::string bytes;
        // The file is bare red, green, blue bytes without a header, 768 bytes for 256 colours.
        for (const test::Rgb& c : colours)
            bytes += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        return bytes;
    }
};

TEST_F(PaletteTest, ActAndBmpPalettesGiveTheSameTables) {
    data.Write("gfx/palettes/colours.act", Act(SomeColours()));
    data.Write("gfx/palettes/colours.bmp", test::MakeBmp8({{0, 1}}, SomeColours()));
    CPalette* act = GetPalette("colours.act");
    CPalette* bmp = GetPalette("colours.bmp");
    ASSERT_NE(act, nullptr);
    ASSERT_NE(bmp, nullptr);
    // The ending is part of the name, so these are two objects; otherwise the comparisons below
    // would check a table against itself.
    ASSERT_NE(act, bmp);
    EXPECT_STREQ(act->GetName(), "colours.act");
    for (int i = 0; i < 256; ++i) {
        const auto& a = act->GetColours()[static_cast<std::size_t>(i)];
        const auto& b = bmp->GetColours()[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::make_tuple(a.red, a.green, a.blue), std::make_tuple(b.red, b.green, b.blue))
            << i;
    }
    EXPECT_EQ(act->GetNormalTable(), bmp->GetNormalTable());
    EXPECT_EQ(act->GetHalfTable(), bmp->GetHalfTable());
    EXPECT_EQ(act->GetBrightTable(), bmp->GetBrightTable());

    // Entry 200 is (200, 100, 50): half (100, 50, 25), bright (255, 150, 75),
    // each pixel in both halves of its word.
    auto both = [](std::int32_t pixel) {
        // Pixel 0xCB26 becomes 0xCB26CB26. The shift is done unsigned because a pixel with its top
        // bit set would not fit a signed 32-bit value.
        return static_cast<std::uint32_t>(pixel) | (static_cast<std::uint32_t>(pixel) << 16);
    };
    EXPECT_EQ(act->GetNormalTable()[200], both(PixelFromRGB(200, 100, 50)));
    EXPECT_EQ(act->GetHalfTable()[200], both(PixelFromRGB(100, 50, 25)));
    EXPECT_EQ(act->GetBrightTable()[200], both(PixelFromRGB(255, 150, 75)));
    // Addresses are compared, not contents: GetTable must hand out the palette's own table rather
    // than a copy.
    EXPECT_EQ(&act->GetTable(kDrawStyleBright), &act->GetBrightTable());
    EXPECT_EQ(&act->GetTable(kDrawStyleHalf), &act->GetHalfTable());
    EXPECT_EQ(&act->GetTable(7), &act->GetNormalTable());
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(PaletteTest, TheDatabaseSharesPalettesByNameWithoutRegardToCase) {
    data.Write("gfx/palettes/shared.act", Act(SomeColours()));
    CPalette* first = GetPalette("shared.act");
    EXPECT_EQ(GetPalette("shared.act"), first);
    EXPECT_EQ(GetPalette("SHARED.ACT"), first);
    EXPECT_EQ(GetPaletteDatabase().Lookup("Shared.Act"), first);
    EXPECT_EQ(GetPalette(""), nullptr);
    // A null name gives no palette at all, unlike a missing file, which still gives an object with
    // black colours.
    EXPECT_EQ(GetPalette(nullptr), nullptr);
}

TEST_F(PaletteTest, TablesFollowTheScreenFormat) {
    data.Write("gfx/palettes/screen.act", Act(SomeColours()));
    CPalette* loaded = GetPalette("screen.act");
    EXPECT_EQ(loaded->GetNormalTable()[200] & 0xFFFF,
              static_cast<std::uint32_t>(PixelFromRGB(200, 100, 50)));
    EXPECT_EQ(PixelFromRGB(200, 100, 50), ((200 & 0xF8) << 8) | ((100 & 0xFC) << 3) | (50 >> 3));
    // The palette is not loaded again; the same pointer must now give 555 pixels. Entry 200 goes
    // from 0xCB26 to 0x6400 + 0x0180 + 6 = 0x6586.
    SetPixelFormat(kPixelFormat555);
    EXPECT_EQ(loaded->GetNormalTable()[200] & 0xFFFF,
              static_cast<std::uint32_t>(PixelFromRGB(200, 100, 50)))
        << "rebuilt for 555 before the next picture is drawn";
    EXPECT_EQ(PixelFromRGB(200, 100, 50), ((200 & 0xF8) << 7) | ((100 & 0xF8) << 2) | (50 >> 3));
}

TEST_F(PaletteTest, MissingAndShortPalettes) {
    // A missing .bmp palette opens the critical-error box; the colours
    // stay black.
    CPalette* missing = GetPalette("nowhere.bmp");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Palette 'gfx\\palettes\\nowhere.bmp' not found!"),
              std::string::npos);
    EXPECT_EQ(missing->GetColours()[17].red, 0);

    // A missing .act palette and other endings fail quietly (a note in the
    // mod debug log).
    CPalette* act = GetPalette("nowhere.act");
    CPalette* pal = GetPalette("colours.pal");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_EQ(act->GetNormalTable()[5], 0u);
    EXPECT_EQ(pal->GetNormalTable()[5], 0u);
    CPalette scratch("scratch", {});
    // A true result does not prove that colours were read: the missing .act below returns true,
    // while the unknown ending returns false.
    EXPECT_FALSE(LoadPaletteFile("colours.pal", scratch));
    EXPECT_TRUE(LoadPaletteFile("nowhere.act", scratch));

    // A short .act reads the entries it holds.
    data.Write("gfx/palettes/short.act", std::string("\x10\x20\x30\x40\x50", 5));
    // Five bytes hold one whole colour and two bytes over. The rest is dropped, so entry 1 keeps
    // red 0 instead of taking 0x40.
    CPalette* shorter = GetPalette("short.act");
    EXPECT_EQ(shorter->GetColours()[0].blue, 0x30);
    EXPECT_EQ(shorter->GetColours()[1].red, 0);

    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("nowhere.act\" not found"), std::string::npos);
    EXPECT_NE(log.find("colours.pal\" is neither"), std::string::npos);
    EXPECT_NE(log.find("short.act\" holds only 1 of 256 colours"), std::string::npos);
}

TEST_F(PaletteTest, NearestIndexNeverChoosesIndexZero) {
    // Distance is the sum of the squared channel differences. Entry 77 is off by one in each
    // channel, 1 + 1 + 1 = 3, and beats a single difference of two, 2 * 2 = 4; plain differences
    // would rank them the other way round.
    std::array<PaletteColour, 256> colours{};
    for (auto& c : colours) c = {250, 250, 250, 0};
    colours[0] = {10, 20, 30, 0};   // the exact colour, but index 0
    colours[9] = {12, 20, 30, 0};   // distance 4
    colours[4] = {10, 22, 30, 0};   // distance 4, lower index
    colours[77] = {11, 21, 31, 0};  // distance 3: the nearest
    CPalette palette("nearest", colours);
    EXPECT_EQ(palette.FindNearestIndex(10, 20, 30), 77);
    colours[77] = {250, 250, 250, 0};
    CPalette tie("tie", colours);
    EXPECT_EQ(tie.FindNearestIndex(10, 20, 30), 4) << "the lowest of equals";
    // The filler entries all match exactly, so the lowest of them, 1, wins.
    EXPECT_EQ(tie.FindNearestIndex(250, 250, 250), 1);
}

}  // namespace
