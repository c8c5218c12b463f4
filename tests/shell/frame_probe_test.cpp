// The frame probe: what one publish shows of the front end and of a program
// without a game, and that it counts frames.
#include "shell/frame_probe.h"

#include <gtest/gtest.h>

#include "frontend/new_front_end.h"
#include "shell/shell_settings.h"
#include "support/interface_fixture.h"

namespace {

class FrameProbeTest : public test::InterfaceTest {
protected:
    FrameProbeTest() { ResetFrameProbe(); }
    ~FrameProbeTest() override { ResetFrameProbe(); }
};

TEST_F(FrameProbeTest, ShowsTheFrontEndsPageAndNoGame) {
    const FrameProbe& probe = GetFrameProbe();
    PublishFrameProbe();
    EXPECT_EQ(probe.FrontEndPage.load(), -1);
    EXPECT_FALSE(probe.GameRunning.load());
    EXPECT_EQ(probe.GameDays.load(), -1);
    EXPECT_EQ(probe.LocalCountry.load(), -1);
    EXPECT_EQ(probe.SelectedUnitProvince.load(), -1);

    GetShellSettings().ScreenOffsetX = 112;
    GetShellSettings().ScreenOffsetY = 84;
    CNewFrontEnd frontEnd;
    frontEnd.OpenPage(0);
    PublishFrameProbe();
    EXPECT_EQ(probe.FrontEndPage.load(), 0);
    EXPECT_EQ(probe.ScreenOffsetX.load(), 112);
    EXPECT_EQ(probe.ScreenOffsetY.load(), 84);
    frontEnd.ClosePage();
    PublishFrameProbe();
    EXPECT_EQ(probe.FrontEndPage.load(), -1);
    EXPECT_EQ(probe.Frames.load(), 3u);
}

}  // namespace
