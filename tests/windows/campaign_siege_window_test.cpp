// The siege panel on the sample campaign's own siege: the war's attacker
// besieges a city of the defender from the first day, and selecting its
// army shows the siege as the panel draws it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/scheduler.h"
#include "game/diplomatic_lists.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "ui/player.h"
#include "windows/battle_window.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

class CampaignSiegeWindowTest : public test::InterfaceTest {
protected:
    CampaignSiegeWindowTest() : world(data, test::SampleGame::WorldOnly{}) {
        // The fixture's data folder is a copy of the sample world, the
        // campaign among its scenarios.
        Screen(640, 480);
        BuildKeywordLookup();
    }
    ~CampaignSiegeWindowTest() override {
        if (owner != nullptr) owner->GetSelection().DeselectAll();
        owner.reset();
        GetScheduler().Clear();
        ClearDiplomaticLists();
        delete GetScenarioInformation();
    }

    test::SampleGame world;
    CKVGlobal global;
    std::unique_ptr<CKVPlayer> owner;
};

TEST_F(CampaignSiegeWindowTest, TheCampaignsSiegeShowsOnTheSiegePanelOfItsArmy) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    auto* army = dynamic_cast<CKVUnit*>(ResolveID(CKVID{4712, 1}));
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->siege, nullptr) << "the army besieges from the first day";
    CKVSiegeCombat* siege = army->siege->AsSiegeCombat();
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(ChooseSelectionPanel(army), kPanelSiege);

    owner = std::make_unique<CKVPlayer>();
    CKVPlayer& player = *owner;
    auto* window = dynamic_cast<CSiegeWindow*>(player.GetSidebarPanels().Get(kPanelSiege));
    ASSERT_NE(window, nullptr);
    CKVUnitList list;
    list.AddTail(army);
    window->SetSelection(list);
    player.AddToSelection(army);
    player.GetSidebarPanels().Show(kPanelSiege, true);
    Tick(*window);
    ASSERT_EQ(player.GetSidebarPanels().GetShownNumber(), kPanelSiege);
    EXPECT_EQ(window->GetCombat(), army->siege);
    EXPECT_STREQ(player.GetStatusTitle(), "HEAD_SIE");
    const std::uint64_t before = [&] {
        std::uint64_t sum = 0;
        for (std::uint16_t pixel : test::RectPixels16(Back(), 0, 100, 224, 380)) sum = sum * 31 + pixel;
        return sum;
    }();
    window->Draw(0);
    std::uint64_t after = 0;
    for (std::uint16_t pixel : test::RectPixels16(Back(), 0, 100, 224, 380)) after = after * 31 + pixel;
    EXPECT_NE(after, before) << "the panel draws the siege";
    EXPECT_EQ(window->GetShownLevelFrame(), CSiegeWindow::LevelFrame(siege->GetSiegeProgress()));
    // The garrison the game raised stands on the defending side.
    EXPECT_FALSE(siege->GetDefender().units.IsEmpty());
    player.GetSelection().DeselectAll();
    // The panel's unit pictures loaded the picture definitions.
    ResetUnitSpriteDefinitions();
}

}  // namespace
