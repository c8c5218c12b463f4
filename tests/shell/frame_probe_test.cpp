// The frame probe: what one publish shows of the front end and of a program
// without a game, and that it counts frames; with a game, the local
// country's treasury and envoys.
#include "shell/frame_probe.h"

#include <gtest/gtest.h>

#include "country/country.h"
#include "frontend/new_front_end.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"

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

// With a game: the local country's treasury and its whole envoys (a
// diplomat on the way to the next one is not there yet), and none again
// after the reset.
TEST_F(FrameProbeTest, ShowsTheLocalCountrysTreasuryAndWholeEnvoys) {
    test::SampleGame game(data.Root(), test::SampleGame::WithLocalPlayer{});
    CKVCountry* local = GetCountryByIndex(game.LocalCountry());
    ASSERT_NE(local, nullptr);
    local->treasury = 812.75f;
    local->diplomats = 2.9f;
    local->colonists = 0.5f;
    local->merchants = 3.0f;
    local->missionaries = 1.2f;
    const FrameProbe& probe = GetFrameProbe();
    PublishFrameProbe();
    EXPECT_EQ(probe.LocalCountry.load(), game.LocalCountry());
    EXPECT_DOUBLE_EQ(probe.Treasury.load(), 812.75);
    EXPECT_EQ(probe.Diplomats.load(), 2);
    EXPECT_EQ(probe.Colonists.load(), 0);
    EXPECT_EQ(probe.Merchants.load(), 3);
    EXPECT_EQ(probe.Missionaries.load(), 1);
    ResetFrameProbe();
    EXPECT_EQ(probe.Treasury.load(), 0.0);
    EXPECT_EQ(probe.Diplomats.load(), 0);
    EXPECT_EQ(probe.Merchants.load(), 0);
}

// What a run waits on after a proposal or a report chapter: the open
// popups (one closed in the middle of a pass no longer counts) and the
// running index of the report page shown, -1 once the report closes.
TEST_F(FrameProbeTest, ShowsTheOpenPopupsAndTheReportPageOnScreen) {
    test::SampleGame game(data.Root(), test::SampleGame::WithLocalPlayer{});
    CKVPlayer* player = GetLocalPlayer();
    ASSERT_NE(player, nullptr);
    const FrameProbe& probe = GetFrameProbe();
    PublishFrameProbe();
    EXPECT_EQ(probe.OpenPopups.load(), 0);
    EXPECT_EQ(probe.ReportPage.load(), -1);

    auto* first = new CDrawable;
    player->GetPopups().AddTail(first);
    player->GetPopups().AddTail(new CDrawable);
    PublishFrameProbe();
    EXPECT_EQ(probe.OpenPopups.load(), 2);
    player->GetPopups().SetBusy();
    player->GetPopups().Remove(first);
    PublishFrameProbe();
    EXPECT_EQ(probe.OpenPopups.load(), 1) << "a popup closed during a pass is gone at once";
    player->GetPopups().PurgeDeleted();
    delete first;
    player->GetPopups().DeleteAll();

    if (!player->ArePagesBuilt()) player->BuildReportPages();
    player->Show();
    PublishFrameProbe();
    EXPECT_EQ(probe.ReportPage.load(), 0);
    for (const std::int32_t page : {9, 20, CKVEndOfYearReport::kHistoryPage}) {
        player->OpenPage(page);
        PublishFrameProbe();
        EXPECT_EQ(probe.ReportPage.load(), page);
    }
    player->CloseReport();
    PublishFrameProbe();
    EXPECT_EQ(probe.ReportPage.load(), -1);
    ResetFrameProbe();
    EXPECT_EQ(probe.OpenPopups.load(), 0);
}

}  // namespace
