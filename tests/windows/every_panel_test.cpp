// Every side-bar panel and every page of the report shown and left as a
// person looks through them without acting: the windows change the game
// only through their requests, so the game's state is what it was, and the
// map is back in the mode it had with nothing left on the player's map-mode
// stack.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "support/player_interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/information_window.h"
#include "world/GameMapBase.h"
#include "world/map_modes.h"

namespace {

class EveryPanelTest : public test::PlayerInterfaceTest {};

TEST_F(EveryPanelTest, ShowingAndLeavingEveryPanelChangesNoStateAndLeavesNoMapMode) {
    ASSERT_NE(player, nullptr);
    CGameMapBase::SelectMapProvince(player->capital);
    const std::int32_t mode = GetCurrentMapMode();
    // The player's own first frame (its alerts and timed work) comes first.
    Tick(*player);
    GetScheduler().RunReadyEvents();
    const std::uint64_t hash = test::HashGameState();
    for (std::int32_t panel = 1; panel < CSidebarPanels::kPanelCount; ++panel) {
        SCOPED_TRACE(panel);
        player->ShowSidebarPanel(panel);
        Tick(*player);
        if (CInformationWindow* shown = player->GetSidebarPanels().GetShown()) shown->Draw(0);
        player->ShowSidebarPanel(kPanelNone);
        // Leaving a panel may send what it shows unchanged (a slider's
        // share): those requests are carried out like any other.
        GetScheduler().RunReadyEvents();
        EXPECT_EQ(player->GetMapModeDepth(), 0);
        EXPECT_EQ(GetCurrentMapMode(), mode);
        EXPECT_EQ(test::HashGameState(), hash);
    }
}

TEST_F(EveryPanelTest, OpeningAndLeavingEveryReportPageChangesNoStateAndLeavesNoMapMode) {
    ASSERT_NE(player, nullptr);
    CGameMapBase::SelectMapProvince(player->capital);
    const std::int32_t mode = GetCurrentMapMode();
    // The game's start gives the report its pages and first sample.
    player->OnReportGameStarted();
    ASSERT_TRUE(player->ArePagesBuilt());
    Tick(*player);
    GetScheduler().RunReadyEvents();
    const std::uint64_t hash = test::HashGameState();
    for (std::int32_t page = 0; page < CKVEndOfYearReport::kPageCount; ++page) {
        SCOPED_TRACE(page);
        player->Show();
        player->OpenPage(page);
        ASSERT_TRUE(IsEndOfYearReportShown());
        // The frame's tick reaches the open report before it is drawn.
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        player->HandleReportInput(&tick);
        player->Draw(&Back());
        player->CloseReport();
        EXPECT_FALSE(IsEndOfYearReportShown());
        GetScheduler().RunReadyEvents();
        EXPECT_EQ(player->GetMapModeDepth(), 0);
        EXPECT_EQ(GetCurrentMapMode(), mode);
        EXPECT_EQ(test::HashGameState(), hash);
    }
}

}  // namespace
