// The local player: what it builds, the side-bar panels it shows, the
// order in which its handler passes events on and the button states it
// keeps, the game-level events it takes, and the pause protocol.
#include "ui/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kinds_game.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/war.h"
#include "military/unit.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/map_dots.h"
#include "ui/message_log.h"
#include "ui/player_info.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/information_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/map_modes.h"
#include "world/terrain.h"

namespace {

// A player whose OnButton only notes the id, so a test can press each button without setting off
// its action. A test that wants the real action calls CKVPlayer::OnButton by its qualified name.
class RecordingPlayer : public CKVPlayer {
public:
    explicit RecordingPlayer(std::int32_t index) : CKVPlayer(index) {}
    void OnButton(std::int32_t id) override { buttons.push_back(id); }
    std::vector<std::int32_t> buttons;
};

// A popup that takes every mouse event.
class GreedyPopup : public CDrawable {
public:
    // The counter belongs to the test and must outlive the popup, so it can be read whatever
    // becomes of the popup.
    explicit GreedyPopup(int* seen) : seen_(seen) {}
    int HandleEvent(CKVEvent* /*event*/) override {
        ++*seen_;
        return kEventTaken;
    }

private:
    int* seen_;
};

// Holds the interface root that a player needs. The root is built in the constructor, the player
// only when a test calls Make(), so a test can first set the style, configuration or session that
// the player is to meet.
class PlayerTest : public test::InterfaceTest {
protected:
    static constexpr std::int32_t kCountry = 3;

    PlayerTest() {
        Screen(800, 600);
        // The report flag and the game log are shared by the whole process. They are cleared at
        // both ends, so that no test sees another's leftovers.
        SetEndOfYearReportShown(false);
        ClearGameLog();
        root = std::make_unique<CInterface>();
    }
    ~PlayerTest() override {
        // The player goes before the root it was built on. Resetting both by hand also puts their
        // destruction ahead of the view reset and the log clearing, which the members' own
        // destruction would follow.
        player.reset();
        root.reset();
        CGameMapBase::ResetView();
        ClearGameLog();
        SetEndOfYearReportShown(false);
    }
    // Assigning to a filled pointer builds the new player before the old one is destroyed. A test
    // that wants a second player without the two overlapping must reset the first, as the autosave
    // test does.
    RecordingPlayer& Make() {
        player = std::make_unique<RecordingPlayer>(kCountry);
        return *player;
    }
    // A button missing from the set counts as not disabled, so EXPECT_TRUE on this also proves
    // that the button exists, while EXPECT_FALSE does not.
    static bool Disabled(const CKVPlayer& p, std::int32_t id) {
        const CKVInterfaceBaseBtn* button = p.GetButtonSet()->Get(id);
        return button != nullptr && button->disabled != 0;
    }
    // Sends a bare event straight to the target's handler, past the scheduler, and returns the
    // handler's answer: 0 when it passes the event on, kEventTaken when it keeps it. The event
    // lives only for this call.
    static int Send(CKVObj& target, std::uint16_t type) {
        CKVGenericEvent event(type, kGlobalID);
        return target.HandleEvent(&event);
    }

    // Nobody is handed this list, yet the entries of the root and the player turn up in it. It is
    // declared first so that it is destroyed after both.
    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<RecordingPlayer> player;
};

TEST_F(PlayerTest, ConstructionRegistersItsDrawPassesDotsAndButtons) {
    RecordingPlayer& p = Make();
    // Pairs of draw order and pass. They are sorted before the comparison, so the order in which
    // the list is walked does not matter.
    std::vector<std::pair<std::int32_t, std::int32_t>> passes;
    bool dots = false;
    displayList.ForEach([&](CDrawEntry* entry) {
        if (entry->drawable != nullptr && std::string(entry->drawable->GetName()) == "player")
            passes.emplace_back(entry->order, entry->pass);
        if (entry->drawable == root->GetMapDots() && entry->order == kMapDotsDrawOrder && entry->pass == 0) dots = true;
    });
    std::sort(passes.begin(), passes.end());
    EXPECT_EQ(passes, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                          {400, 3}, {1250, 0}, {2398, 2}, {2400, 4}, {9000, 5}}));
    EXPECT_TRUE(dots) << "the map dots at (2152, 0)";
    ASSERT_NE(root->GetMapDots(), nullptr);
    EXPECT_EQ(root->GetMapDots()->GetPlayer(), &p);

    CInterfaceButtonSet* set = p.GetButtonSet();
    ASSERT_NE(set, nullptr);
    ASSERT_GT(set->GetCount(), 90) << "the sample world declares the buttons";
    // The ids whose handler is the player itself: 8 in 0-7, 4 in 40-43, 47 alone, 6 in 57-62, 25
    // in 64-88 and 3 in 92-94. That makes the 47 expected below; a change to these ranges must
    // change that number too.
    const auto answered = [](std::int32_t id) {
        return (id >= 0 && id <= 7) || (id >= 40 && id <= 43) || id == 47 || (id >= 57 && id <= 62) ||
               (id >= 64 && id <= 88) || (id >= 92 && id <= 94);
    };
    // The treasury panel answers its boost, loan and war-tax buttons.
    const auto treasurys = [](std::int32_t id) {
        return id == 27 || id == 28 || (id >= 49 && id <= 51) || id == 53 || id == 54;
    };
    // The unit panels answer split, detach, create, reorganise, disband
    // and merge.
    const auto units = [](std::int32_t id) { return (id >= 12 && id <= 16) || id == 20; };
    // The diplomacy panel answers its shortcut buttons.
    const auto diplomacys = [](std::int32_t id) { return (id >= 29 && id <= 37) || id == 39; };
    // The own-province panel answers its building buttons.
    const auto ownProvinces = [](std::int32_t id) {
        return id == 22 || (id >= 24 && id <= 26) || id == 63 || (id >= 89 && id <= 91);
    };
    // The siege panel answers the assault and the two detachments, the navy
    // panel the unload, so that the unit menu's entries act at once.
    const auto sieges = [](std::int32_t id) { return (id >= 17 && id <= 19) || id == 21; };
    std::vector<std::int32_t> expected;
    // A declared button must have a handler exactly when one of the six groups claims it. Only the
    // player's own are then pressed, because the others would reach a panel and not the recorder.
    // Ids rise, so the presses can be compared with the expected list as a whole.
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        CKVInterfaceBaseBtn* button = set->Get(id);
        if (button == nullptr) continue;
        EXPECT_EQ(button->handler != nullptr,
                  answered(id) || treasurys(id) || units(id) || diplomacys(id) || ownProvinces(id) || sieges(id))
            << "button " << id;
        if (!answered(id)) continue;
        expected.push_back(id);
        // A failed EXPECT does not end the test, so the handler may still be null here.
        if (button->handler != nullptr) button->handler->OnButton(id);
    }
    EXPECT_EQ(expected.size(), 47u) << "the sample world declares every button the player answers";
    EXPECT_EQ(p.buttons, expected) << "each of the player's buttons reaches its OnButton";
    ASSERT_NE(set->Get(kButtonPause), nullptr);
    EXPECT_EQ(set->Get(kButtonPause)->hotkey, 19);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelNone);
    EXPECT_EQ(p.GetMapToggles(), (std::array<std::uint8_t, 5>{0, 1, 1, 0, 0}));
    EXPECT_EQ(p.GetLastGroup(), -1);
}

TEST_F(PlayerTest, AutosaveCountdownFollowsTheSetting) {
    // Pairs of setting and expected countdown. Setting 7, beyond the 0 to 4 that precede it, gives
    // -1 just as setting 0 does, while setting 1 gives a countdown of 0.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {{0, -1}, {1, 0}, {2, 3}, {3, 5}, {4, 10},
                                                                      {7, -1}};
    for (const auto& [setting, countdown] : cases) {
        // The setting has to be in place before Make(), since the countdown is read from a player
        // that has only just been built.
        GetConfigRecord().autosave = setting;
        EXPECT_EQ(Make().GetAutosaveCountdown(), countdown) << "setting " << setting;
        player.reset();
    }
    // The record outlives the test, so it must not be left at the 7 of the last case.
    GetConfigRecord().autosave = 1;
}

TEST_F(PlayerTest, WithoutAnInterfaceStyleThePlayerStillBuilds) {
    SetInterfaceStyle("");
    // Makes sure of the premise: if the path still led to a real image, the rest of the test would
    // prove nothing about a missing style.
    ASSERT_EQ(GetInterfaceImagePath("statusbar.bmp"), "gfx\\empty.bmp");
    RecordingPlayer& p = Make();
    EXPECT_NE(p.GetButtonSet(), nullptr);
    EXPECT_NE(p.GetSidebarPanels().Get(kPanelVassal), nullptr);
    EXPECT_EQ(p.ShowSidebarPanel(kPanelTreasury), 0);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelTreasury);
    // Nothing is compared after these draws; the point is that they get through with the
    // placeholder image.
    p.DrawPass(0);
    p.DrawPass(4);
    // The player is destroyed while the style is still unset, so that its teardown is covered as
    // well. Only then is the style put back for the tests that follow.
    player.reset();
    SetInterfaceStyle("sorvel");
}

TEST_F(PlayerTest, UnitPanelsNeedASelectionAndOtherPanelsEmptyIt) {
    RecordingPlayer& p = Make();
    // The unit is local while the player lives on until the fixture's destructor. The selection
    // must therefore be empty when the test ends, which the DeselectAll after the loop ensures.
    CKVLandUnit army(&p);
    // The panel asked for, whether the unit is selected beforehand, the panel that then shows, and
    // whether the unit is still selected.
    struct Case {
        std::int32_t panel;
        bool selected;
        std::int32_t shown;
        bool stillSelected;
    };
    // Panels 3, 5, 7 and 8 fall back to panel 0 without a selection. Panel 6 opens either way and
    // keeps what is selected. Panels 13, 0 and 2 open with a unit selected but empty the
    // selection.
    const std::vector<Case> cases = {
        {3, false, 0, false}, {5, false, 0, false}, {7, false, 0, false}, {8, false, 0, false},
        {3, true, 3, true},   {8, true, 8, true},   {6, true, 6, true},   {6, false, 6, false},
        {13, true, 13, false}, {0, true, 0, false}, {2, true, 2, false},
    };
    for (const Case& c : cases) {
        // Only the selection starts afresh in each case; the panel shown is the one the case
        // before left behind.
        p.GetSelection().DeselectAll();
        if (c.selected) p.AddToSelection(&army);
        p.ShowSidebarPanel(c.panel);
        EXPECT_EQ(p.GetShownSidebarPanel(), c.shown) << "panel " << c.panel;
        EXPECT_EQ(!p.GetSelection().IsEmpty(), c.stillSelected) << "panel " << c.panel;
        EXPECT_EQ(army.selected != 0, c.stillSelected) << "the unit knows it is deselected, panel " << c.panel;
    }
    p.GetSelection().DeselectAll();
    // The last case left panel 2 showing, and the refused 28 must leave it there instead of
    // closing it.
    p.ShowSidebarPanel(28);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelDiplomacy) << "a number outside the table is refused";
}

TEST_F(PlayerTest, PanelZeroFollowsTheMapMode) {
    CreateProvinceArray();
    LoadTerrains();
    LoadColourScales();
    RecordingPlayer& p = Make();
    SetText("HEAD_GOODS", "Goods");
    CGameMapBase::SelectMapProvince(5);

    // In this map mode the way to panel 0 leads through the goods panel. The treasury panel is
    // opened first so that the detour can be told apart: closing it directly would give 13 as the
    // previous panel, the detour gives 17.
    SetMapMode(kCountry, 2);
    p.ShowSidebarPanel(kPanelTreasury);
    p.ShowSidebarPanel(kPanelNone);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelNone);
    EXPECT_EQ(p.GetPreviousSidebarPanel(), 17) << "the goods panel was refreshed on the way";
    EXPECT_STREQ(p.GetStatusTitle(), "Goods") << "panel 0 keeps what the goods panel wrote";

    // Panel 0 is already showing here, yet asking for it again still acts on the map: mode 8 gives
    // way to mode 1.
    SetMapMode(kCountry, 8);
    p.ShowSidebarPanel(kPanelNone);
    EXPECT_EQ(GetCurrentMapMode(), 1);

    // The plain case, without a detour: the previous panel is the treasury's 13, and both status
    // lines are blanked to a single space, not to an empty text.
    SetMapMode(kCountry, 0);
    p.ShowSidebarPanel(kPanelTreasury);
    p.ShowSidebarPanel(kPanelNone);
    EXPECT_STREQ(p.GetStatusTitle(), " ");
    EXPECT_STREQ(p.GetStatusInfo(), " ");
    EXPECT_EQ(p.GetPreviousSidebarPanel(), 13);

    // Takes the player down first, then the view, the terrains and the map data. The fixture's
    // destructor later finds no player left, and resetting an empty pointer does nothing.
    player.reset();
    CGameMapBase::ResetView();
    DestroyTerrains();
    DestroyMapData();
}

TEST_F(PlayerTest, APopupThatTakesTheMouseHidesItFromThePanelAndEndsTheDrag) {
    CreateProvinceArray();
    LoadTerrains();
    GetProvince(3)->SetTerrain(FindTerrainIndex("river"));
    GetProvince(3)->SetName("Long Water");
    RecordingPlayer& p = Make();
    ASSERT_TRUE(CGameMapBase::SelectMapProvince(3));
    // A marker. Had the panel received the mouse event, it would have replaced this title with the
    // province's name, as the second half of the test shows.
    p.SetStatusTitle("before");

    int seen = 0;
    p.GetPopups().AddTail(new GreedyPopup(&seen));
    // Dragging is switched on by hand before each release, so each half proves by itself that the
    // drag ends: once with the popup taking the event and once without.
    p.SetDragging(true);
    EXPECT_EQ(Up(p, 400, 300), kEventTaken);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(p.IsDragging());
    EXPECT_STREQ(p.GetStatusTitle(), "before") << "the panel never saw the event";

    p.GetPopups().DeleteAll();
    p.SetDragging(true);
    Up(p, 400, 300);
    EXPECT_STREQ(p.GetStatusTitle(), "Long Water") << "without a popup the panel gets it";
    EXPECT_FALSE(p.IsDragging()) << "a left-button up ends the drag";

    player.reset();
    CGameMapBase::ResetView();
    DestroyTerrains();
    DestroyMapData();
}

TEST_F(PlayerTest, ButtonStatesFollowThePanelAndTheZoom) {
    RecordingPlayer& p = Make();
    // The same list serves both ways: locked while the peace panel shows, and free again once no
    // panel does.
    const std::vector<std::int32_t> peaceLocked = {40, 41, 42, 64, 65, 66, 67, 68, 69, 79, 58, 59, 60, 61, 62};
    {
        // At war with its diplomatic target the peace panel shows, and
        // fifteen buttons stay locked on every event.
        InitIdentityRegistries(kNullID);
        auto enemy = std::make_unique<CKVCountry>(kCountry + 1);
        // The war is held by a bare pointer, so this test must take it out of the list and delete
        // it. Both alliances are moved into the war and need no clean-up of their own.
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(kCountry);
        war->Defenders()->members.AddTail(kCountry + 1);
        GetWarList().AddTail(war);
        // Run by hand after each change to the war list, here and when the war ends, and before
        // the next tick looks at the panel.
        CKVDiplomacy::RecomputeAllFlags();
        // A country without land leaves the game at its next tick (and its
        // wars with it).
        p.ownedprovinces.AddTail(1);
        p.SetDiplomaticTarget(kCountry + 1);
        p.ShowSidebarPanel(kPanelPeaceOffer);
        // The second round shows that the locks last from one event to the next and are not lifted
        // by the one after.
        for (int round = 0; round < 2; ++round) {
            Tick(p);
            ASSERT_EQ(p.GetShownSidebarPanel(), kPanelPeaceOffer) << "the war holds";
            for (std::int32_t id : peaceLocked) EXPECT_TRUE(Disabled(p, id)) << "button " << id << " round " << round;
        }
        // The war ends: the panel hands over to the diplomacy panel.
        GetWarList().Remove(war);
        delete war;
        CKVDiplomacy::RecomputeAllFlags();
        Tick(p);
        EXPECT_EQ(p.GetShownSidebarPanel(), kPanelDiplomacy);
        p.ShowSidebarPanel(kPanelNone);
        p.ownedprovinces.RemoveAll();
        ClearDiplomaticLists();
        // Empties the enemy's place in the country table before the object is destroyed, so that
        // the table cannot be left pointing at it.
        SetCountryAtIndex(kCountry + 1, nullptr);
        enemy.reset();
        FreeIdentityRegistries();
    }
    // Without a war against the player's diplomatic target the peace panel
    // hands over to the diplomacy panel as it opens.
    p.ShowSidebarPanel(kPanelPeaceOffer);
    Tick(p);
    EXPECT_TRUE(Disabled(p, 40)) << "the diplomacy panel's own button";
    p.ShowSidebarPanel(kPanelNone);
    Tick(p);
    for (std::int32_t id : peaceLocked) EXPECT_FALSE(Disabled(p, id)) << "button " << id;

    // Pairs of a panel and the button that locks while that panel shows. Panels 4 and 15 share
    // button 41.
    const std::vector<std::pair<std::int32_t, std::int32_t>> ownButton = {{13, 66}, {20, 67}, {22, 68}, {23, 69},
                                                                          {4, 41},  {15, 41}, {2, 40},  {14, 42}};
    for (const auto& [panel, button] : ownButton) {
        p.ShowSidebarPanel(panel);
        Tick(p);
        // The trade panels give way to panel 0 for a player without a
        // centre of trade at home.
        if ((panel == 4 || panel == 15) && p.GetShownSidebarPanel() == kPanelNone) continue;
        EXPECT_TRUE(Disabled(p, button)) << "panel " << panel;
    }

    // Button 6 locks at shift 0 and button 7 at shift 2, and each is free at the other's setting.
    // The states are checked after a tick, because it is the handler that updates them.
    CGameMapBase::SetZoomShift(0);
    Tick(p);
    EXPECT_TRUE(Disabled(p, 6));
    EXPECT_FALSE(Disabled(p, 7));
    CGameMapBase::SetZoomShift(2);
    Tick(p);
    EXPECT_FALSE(Disabled(p, 6));
    EXPECT_TRUE(Disabled(p, 7));
}

TEST_F(PlayerTest, AnimationTicksPassOnAndTheLogShrinksOneLineATick) {
    RecordingPlayer& p = Make();
    EXPECT_EQ(Send(p, _CKVEVT_TICK_ANIMATIONS_), 0);
    // The history list is made before the first entry is logged and destroyed at the end of the
    // test.
    CreateMessageHistoryList();
    // Fifty lines over the hundred that the log keeps: 50 ticks bring 150 down to 100, and the
    // 51st shows that it shrinks no further.
    for (int i = 0; i < 150; ++i) AddGameLogEntry(("line " + std::to_string(i)).c_str(), false, 0);
    ASSERT_EQ(GetMessageLogSize(), 150);
    for (int i = 0; i < 50; ++i) Tick(p);
    EXPECT_EQ(GetMessageLogSize(), 100);
    Tick(p);
    EXPECT_EQ(GetMessageLogSize(), 100);
    DestroyMessageHistoryList();
}

TEST_F(PlayerTest, StatisticsButtonOpensTheReportAndThePlayerPassesItInput) {
    RecordingPlayer& p = Make();
    // The qualified call skips the recorder's override, so the real button action runs.
    p.CKVPlayer::OnButton(57);
    EXPECT_TRUE(IsEndOfYearReportShown());
    p.DrawPass(4);
    // Escape closes the report through the player's handler.
    EXPECT_NE(Key(p, 14), 0);
    EXPECT_FALSE(IsEndOfYearReportShown());
}

TEST_F(PlayerTest, TheYearlySampleReachesTheReportOnlyFromTheGame) {
    RecordingPlayer& p = Make();
    // The report has its pages before the event is sent, so the 0 below cannot come from a report
    // that was never built.
    p.BuildReportPages();
    // The player's own handler leaves the new year to the game object.
    EXPECT_EQ(Send(p, _CKVEVT_YEARLY_REPORT_SAMPLE_), 0);
}

// Adds a game object, for the events that change the game itself and not just the player's
// interface.
class PlayerGameTest : public PlayerTest {
protected:
    PlayerGameTest() {
        game = std::make_unique<CKVGame>();
        // Drops whatever building the game may have queued, so that tests can count outgoing
        // events from zero.
        GetScheduler().FlushOutgoingEvents();
    }
    ~PlayerGameTest() override {
        // The player goes before the game, and the base destructor then frees the root. Closing
        // the session does nothing for a test that opened none.
        player.reset();
        game.reset();
        CNetwork::CloseSessionIfOpen();
    }
    // The type says yes or no, the value which question was asked: 0 is the one about quitting.
    // The event is addressed to the player, so Make() must have been called.
    int Answer(std::uint16_t type, std::int32_t value) {
        CKVQuestionEvent event(type, GetID());
        event.GetRecord().value = value;
        return player->HandleEvent(&event);
    }
    CKVID GetID() const { return player->GetID(); }
    std::unique_ptr<CKVGame> game;
};

TEST_F(PlayerGameTest, TheYesToQuittingSurrendersAndTheHostTellsEveryMachine) {
    test::OpenFakeSession(true, 2, 0);
    Make();
    // Counted after Make(), so that anything queued by building the player does not enter the
    // comparison.
    const std::int32_t before = GetScheduler().GetOutgoingEvents().GetCount();
    // All three answers are taken, but only the yes to question 0 has an effect.
    EXPECT_EQ(Answer(_CKVEVT_QUESTION_NO_, 0), kEventTaken);
    EXPECT_EQ(Answer(_CKVEVT_QUESTION_YES_, 1), kEventTaken);
    EXPECT_FALSE(game->HasSurrendered()) << "375 and a yes to another question change nothing";
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), before);
    EXPECT_EQ(Answer(_CKVEVT_QUESTION_YES_, 0), kEventTaken);
    EXPECT_TRUE(game->HasSurrendered());
    ASSERT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), before + 1) << "the game's end goes to every machine";
    // The scheduler outlives this test, so the queued event must not stay behind.
    GetScheduler().FlushOutgoingEvents();
}

TEST_F(PlayerGameTest, InSinglePlayerTheYesToQuittingEndsTheGameHere) {
    Make();
    EXPECT_EQ(Answer(_CKVEVT_QUESTION_YES_, 0), kEventTaken);
    EXPECT_TRUE(game->HasSurrendered());
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), 0) << "nothing is sent without a session";
}

TEST_F(PlayerGameTest, AWinnerFromAPeerMustBeNoneOrACountry) {
    RecordingPlayer& p = Make();
    // A starting value that is neither of the good ones below. An ignored event leaves 0, while -1
    // and then 3 each show as a change.
    game->SetWinner(0);
    for (std::int32_t bad : {5000, -7, 999}) {
        CKVWinnerEvent winner;
        winner.GetRecord().value = bad;
        EXPECT_EQ(p.HandleEvent(&winner), kEventTaken);
        EXPECT_EQ(game->GetWinner(), 0) << bad << " is ignored";
    }
    for (std::int32_t good : {-1, kCountry}) {
        CKVWinnerEvent winner;
        winner.GetRecord().value = good;
        p.HandleEvent(&winner);
        EXPECT_EQ(game->GetWinner(), good);
    }
}

// ---- Pausing -------------------------------------------------------------------

class PauseTest : public PlayerGameTest {
protected:
    // The index names the session player who asks, not a country. Without a date argument the
    // event is undated.
    int Pause(std::uint16_t type, std::int32_t index, GameDate date = {}) {
        CKVPauseEvent event(type);
        event.GetRecord().value = index;
        event.SetDate(date);
        return player->HandleEvent(&event);
    }
    // Takes every queued unpause and hands it over.
    int DeliverQueuedUnpauses() {
        int count = 0;
        // Empties the whole ready queue. Events of other types are freed unseen, so a test that
        // wants to look at one must do so before calling this.
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            std::unique_ptr<CKVEvent> owned(event);
            if (event->GetType() != _CKVEVT_UNPAUSE_) continue;
            ++count;
            player->HandleEvent(event);
        }
        return count;
    }
    // Refers to the current player's handler, so it is valid only after Make() and until that
    // player is replaced.
    CKVPauseHandler& Handler() { return player->GetPauseHandler(); }
};

TEST_F(PauseTest, SinglePlayerPausesAtOnceAndASecondRequestUnpauses) {
    Make();
    EXPECT_EQ(Pause(_CKVEVT_PAUSE_, 0), kEventTaken);
    EXPECT_TRUE(Handler().IsPaused());
    EXPECT_FALSE(Handler().IsCountdownPhase());
    EXPECT_EQ(Handler().GetShownText(), "PAUSE");
    // The first request queues no unpause; only the second does.
    EXPECT_EQ(DeliverQueuedUnpauses(), 0);

    EXPECT_EQ(Pause(_CKVEVT_PAUSE_, 0), kEventTaken);
    EXPECT_TRUE(Handler().IsPaused()) << "the unpause is queued, not done";
    EXPECT_EQ(DeliverQueuedUnpauses(), 1);
    EXPECT_FALSE(Handler().IsPaused());
    EXPECT_EQ(Send(*player, _CKVEVT_UNPAUSE_), kEventTaken) << "taken also when not paused";
}

// The real clock: a pause stops it, the unpause lets it run again, but
// not while something else holds the game.
TEST_F(PauseTest, TheClockStopsWhilePausedAndRunsAfterTheUnpauseUnlessTheGameIsHeld) {
    Make();
    // The service hooks below capture nothing, so what they read has to be static. A static
    // initialiser runs once per process, which is why both are assigned again.
    static bool held = false;
    static const CKVPlayer* pausing = nullptr;
    held = false;
    pausing = player.get();
    GameServices& services = GetGameServices();
    // The services are shared by all tests, so a copy is kept and put back at the end, after the
    // clock has stopped asking them.
    const GameServices saved = services;
    services.gameFlags = [] { return GameFlags{true, true, held, false, false}; };
    services.frontEndPageActive = [] { return false; };
    services.localPlayerPaused = [] { return pausing != nullptr && pausing->GetPauseHandler().IsPaused(); };
    ASSERT_TRUE(StartClock(15));
    ResumeClock();
    ASSERT_TRUE(GetClock()->IsRunning());

    Pause(_CKVEVT_PAUSE_, 0);
    EXPECT_FALSE(GetClock()->IsRunning());
    Pause(_CKVEVT_PAUSE_, 0);
    EXPECT_FALSE(GetClock()->IsRunning()) << "stopped until the queued unpause arrives";
    EXPECT_EQ(DeliverQueuedUnpauses(), 1);
    EXPECT_TRUE(GetClock()->IsRunning());

    Pause(_CKVEVT_PAUSE_, 0);
    // The hold begins while the pause is on. The unpause then clears the pause itself, but the
    // clock also asks the services and stays stopped.
    held = true;
    Pause(_CKVEVT_PAUSE_, 0);
    EXPECT_EQ(DeliverQueuedUnpauses(), 1);
    EXPECT_FALSE(Handler().IsPaused());
    EXPECT_FALSE(GetClock()->IsRunning()) << "a held game stays stopped after the unpause";

    StopClock();
    services = saved;
    pausing = nullptr;
}

TEST_F(PauseTest, APauseAddedForThisMachineGivesBackItsPauseButtons) {
    Make();
    CInterfaceButtonSet* set = player->GetButtonSet();
    ASSERT_NE(set->Get(kButtonPause), nullptr);
    ASSERT_NE(set->Get(kButtonPauseAlternate), nullptr);
    // Both buttons are disabled by hand, so that it can be seen which event gives them back: not
    // the one for player 1, only the one for player 0.
    DisableInterfaceButton(*set, kButtonPause);
    DisableInterfaceButton(*set, kButtonPauseAlternate);
    EXPECT_EQ(Pause(_CKVEVT_PAUSEADD_, 1), 0) << "another machine's";
    EXPECT_NE(set->Get(kButtonPause)->disabled, 0);
    EXPECT_EQ(Pause(_CKVEVT_PAUSEADD_, 0), kEventTaken);
    EXPECT_EQ(set->Get(kButtonPause)->disabled, 0);
    EXPECT_EQ(set->Get(kButtonPauseAlternate)->disabled, 0);
    EXPECT_STREQ(set->Get(kButtonPause)->GetUpper(), "PAUSEA");
    EXPECT_STREQ(set->Get(kButtonPause)->GetLower(), "PAUSE_PB");
    EXPECT_FALSE(Handler().IsPaused());
}

TEST_F(PauseTest, PauseEventsNamingNoPlayerAreIgnoredButUnpauseIsNot) {
    Make();
    for (std::int32_t bad : {-1, 32, 100000}) {
        EXPECT_EQ(Pause(_CKVEVT_PAUSE_, bad), kEventTaken);
        EXPECT_FALSE(Handler().IsPaused()) << bad;
        EXPECT_EQ(Pause(_CKVEVT_PAUSEADD_, bad), kEventTaken);
    }
    // The last index accepted: 31 pauses, while the 32 above is refused.
    Pause(_CKVEVT_PAUSE_, 31);
    EXPECT_TRUE(Handler().IsPaused());
    // This event names no player at all and still lifts the pause.
    Send(*player, _CKVEVT_UNPAUSE_);
    EXPECT_FALSE(Handler().IsPaused());
}

TEST_F(PauseTest, InASessionOnlyThePausingPlayerMayLiftThePauseDuringTheCountdown) {
    test::OpenFakeSession(true, 2, 0);
    CNetwork::GetSessionPlayers()[0].country = kCountry;
    CNetwork::GetSessionPlayers()[1].country = 4;
    Make();
    SetText("PAUSEREMOVAL", "others in %d");
    SetText("PAUSETIMEOUT", "pausing in %d");

    Pause(_CKVEVT_PAUSE_, 0);
    EXPECT_TRUE(Handler().IsPaused());
    EXPECT_TRUE(Handler().IsCountdownPhase());
    EXPECT_EQ(Handler().GetShownText(), "pausing in 0");
    // The first event after the request ends the countdown phase; the
    // pausing machine posts its pause-added event five years on.
    Tick(*player);
    EXPECT_FALSE(Handler().IsCountdownPhase());
    EXPECT_EQ(Handler().GetSecondsLeft(), 30);
    CKVEvent* added = GetScheduler().PeekDated();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), _CKVEVT_PAUSEADD_);
    EXPECT_EQ(added->GetDate(), (GameDate{0, 0, 5})) << "an undated event plus five years";
    EXPECT_EQ(Pause(_CKVEVT_PAUSEADD_, 0, GameDate{0, 0, 5}), 0) << "not taken while paused";

    // Ten of the 30 seconds pass, which leaves the 20 in the text. The clock alone changes nothing
    // visible; the tick after it brings the text up to date.
    Ticks(10 * kRawTicksPerSecond);
    Tick(*player);
    EXPECT_EQ(Handler().GetStatusText(), "others in 20");

    Pause(_CKVEVT_PAUSE_, 1);
    EXPECT_EQ(DeliverQueuedUnpauses(), 0) << "another player is ignored within the 30 seconds";
    EXPECT_TRUE(Handler().IsPaused());

    // 10 + 21 = 31 seconds, just past the 30, so the countdown is over.
    Ticks(21 * kRawTicksPerSecond);
    Tick(*player);
    EXPECT_EQ(Handler().GetStatusText(), "PAUSE");
    Pause(_CKVEVT_PAUSE_, 1);
    EXPECT_EQ(DeliverQueuedUnpauses(), 1) << "after the countdown anyone lifts it";
    EXPECT_FALSE(Handler().IsPaused());
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    // The loop frees only what is ready. Clear removes anything left, such as a pause-added event
    // whose day has not come.
    GetScheduler().Clear();
}

TEST_F(PauseTest, ThePausingPlayerLiftsThePauseDuringItsCountdown) {
    test::OpenFakeSession(true, 2, 0);
    CNetwork::GetSessionPlayers()[0].country = kCountry;
    Make();
    Pause(_CKVEVT_PAUSE_, 1);
    Tick(*player);
    // Makes sure that the lift below happens inside the countdown, where only the player who
    // paused may do it. That is index 1 here, the same index that was turned away when player 0
    // had paused.
    ASSERT_GT(Handler().GetSecondsLeft(), 0);
    EXPECT_EQ(GetScheduler().DatedCount(), 0) << "another machine's pause posts nothing here";
    Pause(_CKVEVT_PAUSE_, 1);
    EXPECT_EQ(DeliverQueuedUnpauses(), 1);
    EXPECT_FALSE(Handler().IsPaused());
}

}  // namespace
