// The version line: in the screen's corner whatever the centring offset,
// in the info colour, and longer by the mod's name while a mod is active.
#include "frontend/version_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/mod_file.h"
#include "game/game_setup.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/interface_colours.h"

namespace {

class VersionLineTest : public test::InterfaceTest {
protected:
    // Draws the line on a black 1024 x 768 screen (front-end area at
    // (112, 84)); the right edge of what it drew, -1 for nothing.
    static int DrawAndMeasure() {
        Screen(1024, 768);
        SetDataChecksum(0, kDataVersion);
        DrawVersionLine(Back());
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 1024; ++x)
                if (test::Pixel16(Back(), x, y) != 0) right = std::max(right, x);
        return right;
    }
};

TEST_F(VersionLineTest, SitsAtTheScreensCornerAndNamesTheActiveMod) {
    const int plain = DrawAndMeasure();
    ASSERT_GT(plain, 1);
    const std::uint16_t info = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    bool infoSeen = false;
    for (int x = 0; x < 1024; ++x) EXPECT_EQ(test::Pixel16(Back(), x, 0), 0) << x;
    for (int y = 0; y < 768; ++y) EXPECT_EQ(test::Pixel16(Back(), 0, y), 0) << y;
    const int height = Font("10.bmp")->GetLineHeight();
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= plain; ++x) infoSeen = infoSeen || test::Pixel16(Back(), x, y) == info;
    EXPECT_TRUE(infoSeen);
    // Nothing below the line and its shadow.
    for (int x = 0; x < 1024; ++x) EXPECT_EQ(test::Pixel16(Back(), x, height + 2), 0) << x;

    set_mod_dir("demo");
    const int withMod = DrawAndMeasure();
    set_mod_dir(nullptr);
    EXPECT_GT(withMod, plain + Font("10.bmp")->MeasureText("demo"));
}

}  // namespace
