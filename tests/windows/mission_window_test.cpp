// The mission panel (18) on the sample game with a local player: the two
// lists, the details beside the side bar, Accept and when it may be
// pressed, and the replacement roll on the local generator.
#include "windows/mission_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "game/mission.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "world/Province.h"

namespace {

constexpr std::int32_t kMissionPanel = 18;

// Runs the panel against a real sample game. Missions made by Offer are known to the player only
// by identity, so the fixture owns the objects and each test moves their ids between the offered
// list and the three active slots. The scheduler is left unrun by the tests themselves, which lets
// them count the requests waiting in it.
class MissionWindowTest : public test::InterfaceTest {
protected:
    MissionWindowTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        // The cast gives null if the local country is not a player. The destructor allows for
        // that, but the helpers below do not.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // The registries must be ready before Offer assigns the first id, and the queue is emptied
        // last so that nothing queued during setup enters a test's counts.
        InitIdentityRegistries(kNullID);
        ConnectEventRoutes();
        GetScheduler().Clear();
    }
    // Pending events go first, then the ids held by the player, then the missions themselves, so
    // the player is never left naming a deleted mission. The registries are freed last because
    // ResolveMission still needs them.
    ~MissionWindowTest() override {
        GetScheduler().Clear();
        ResetEventRoutes();
        if (player != nullptr) {
            player->missionlist->RemoveAll();
            for (CKVID& slot : player->missions) slot = kNullID;
            player->activemissions = 0;
        }
        // An id whose mission is already gone resolves to null and is passed over.
        for (const CKVID& id : made)
            if (CKVMission* mission = ResolveMission(id)) delete mission;
        FreeIdentityRegistries();
    }

    CMissionWindow& Window() { return *dynamic_cast<CMissionWindow*>(Panels().Get(kMissionPanel)); }
    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }

    // An offered mission of a kind outside the table (a province mission
    // that runs for ever).
    CKVID Offer(std::int32_t kind) {
        // The id must be assigned before it is read and listed. The mission stays a raw allocation
        // that the destructor deletes through the ids in made.
        CKVMission* mission = CreateMission(kind);
        mission->target = 0;
        mission->country = player;
        mission->AssignNewID();
        const CKVID id = mission->CKVDynamicObject::GetID();
        player->missionlist->AddTail(id);
        made.push_back(id);
        return id;
    }
    // Looks at the waiting events without running or removing them, so it can be called
    // repeatedly.
    static std::int32_t Count(std::uint16_t type) {
        std::int32_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* event) { n += event->GetType() == type ? 1 : 0; });
        return n;
    }
    // Counts from zero and gives null when the list is shorter than k + 1. The walk goes on to the
    // end after a match, but i has moved past k by then, so the found entry stays.
    static CNewListBoxEntry* Entry(CNewListBox* list, std::int32_t k) {
        std::int32_t i = 0;
        CNewListBoxEntry* found = nullptr;
        list->ForEach([&](CNewListBoxEntry* entry) {
            if (i++ == k) found = entry;
        });
        return found;
    }
    // Selects the line as a click on it does.
    void Select(CNewListBox* list, std::int32_t k) {
        CNewListBoxEntry* entry = Entry(list, k);
        ASSERT_NE(entry, nullptr);
        // Only one of the two lists may have a clicked line, so choosing in one clears the other.
        // A missing line fails and leaves this helper only; the calling test goes on.
        CNewListBox* other = list == Window().GetCurrentList() ? Window().GetAvailableList() : Window().GetCurrentList();
        list->clicked = entry;
        other->clicked = nullptr;
        Window().ShowMissionDetails(ResolveMission(entry->GetID()));
    }

    // Declared before the game, so it is destroyed after it: the sprite definitions are reset only
    // once the game that may use them is gone.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions;
    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::vector<CKVID> made;
};

TEST_F(MissionWindowTest, TheListsHoldTheOfferedAndEveryActiveSlot) {
    ASSERT_NE(player, nullptr);
    ASSERT_NE(dynamic_cast<CMissionWindow*>(Panels().Get(kMissionPanel)), nullptr);
    Offer(20);
    Offer(21);
    // An active mission in the last slot while the first two are free.
    const CKVID active = Offer(22);
    player->missionlist->Remove(active);
    // With one active mission counted but standing in slot 2, a list that read only the first
    // activemissions slots would come out empty.
    player->missions[2] = active;
    player->activemissions = 1;
    Panels().Show(kMissionPanel, true);
    EXPECT_STREQ(player->GetStatusTitle(), "HEAD_MIS");
    EXPECT_EQ(Window().GetAvailableList()->GetCount(), 2);
    ASSERT_EQ(Window().GetCurrentList()->GetCount(), 1);
    EXPECT_EQ(Entry(Window().GetCurrentList(), 0)->GetID(), active);

    // A mission that is gone leaves no line behind.
    delete ResolveMission(active);
    // The active mission was offered last, so its id is the last in made. The slot keeps the dead
    // id on purpose until the panel has been shown again.
    made.pop_back();
    Panels().Show(kMissionPanel, true);
    EXPECT_EQ(Window().GetCurrentList()->GetCount(), 0);
    player->missions[2] = kNullID;
    player->activemissions = 0;
}

// The button is enabled only for the second case. The last case differs from it in nothing but the
// count, which is raised to 3 while a single slot is really filled, so the button goes by
// activemissions.
TEST_F(MissionWindowTest, AcceptNeedsAnOfferedSelectionNoCurrentOneAndAFreeSlot) {
    Offer(20);
    Offer(21);
    const CKVID active = Offer(22);
    player->missionlist->Remove(active);
    player->missions[0] = active;
    player->activemissions = 1;
    Panels().Show(kMissionPanel, true);
    CMissionWindow& window = Window();
    CKVGenericButton& accept = window.GetAcceptButton();

    struct Case {
        const char* name;
        bool offered;
        bool current;
        std::int32_t active;
        bool enabled;
    };
    for (const Case& c : {Case{"nothing selected", false, false, 1, false}, Case{"an offer", true, false, 1, true},
                          Case{"an offer, then a current one", true, true, 1, false},
                          Case{"an offer with three active", true, false, 3, false}}) {
        SCOPED_TRACE(c.name);
        window.GetAvailableList()->clicked = nullptr;
        window.GetCurrentList()->clicked = nullptr;
        if (c.offered) Select(window.GetAvailableList(), 0);
        // Selecting the active mission also clears the click on the offer, so the third case ends
        // with only a current mission selected.
        if (c.current) Select(window.GetCurrentList(), 0);
        player->activemissions = c.active;
        // Select shows the details while the count is still that of the case before, so the button
        // is judged again after the new count is set.
        window.JudgeAccept();
        EXPECT_EQ(accept.disabled == 0, c.enabled);
    }
    // The count is put back to match the one filled slot.
    player->activemissions = 1;
}

TEST_F(MissionWindowTest, AcceptActivatesTheOfferAndRollsNoReplacement) {
    const CKVID offered = Offer(20);
    Offer(21);
    Panels().Show(kMissionPanel, true);
    Select(Window().GetAvailableList(), 0);
    ASSERT_EQ(Window().GetShownMission(), ResolveMission(offered));
    // A mission without a deadline finishes five years from today.
    GameDate inFiveYears = GetCurrentDate();
    // Sixty months are the five years, and day numbers are compared so that the whole date has to
    // agree.
    AddMonthsToDate(inFiveYears, 60);
    EXPECT_EQ(Window().GetFinishDate().DayNumber(), inFiveYears.DayNumber());

    // Emptied after opening and selecting, so that only requests caused by the click itself are
    // counted.
    GetScheduler().Clear();
    const std::uint64_t gameState = GameRandom().GetState();
    Window().JudgeAccept();
    CKVGenericButton& accept = Window().GetAcceptButton();
    ASSERT_EQ(accept.disabled, 0);
    // The click falls on the middle of one button frame, measured from the button's own position,
    // so the test follows the button if it is moved.
    const Point at{accept.GetPosition().x + accept.GetFrameWidth() / 2, accept.GetPosition().y + accept.GetHeight() / 2};
    Click(Window(), at.x, at.y);
    EXPECT_EQ(player->activemissions, 1);
    EXPECT_EQ(player->missions[0], offered);
    EXPECT_EQ(player->GetShownSidebarPanel(), kMissionPanel);
    EXPECT_EQ(Window().GetAcceptButton().state, 0);
    EXPECT_EQ(Window().GetShownMission(), nullptr) << "the panel was shown again";
    EXPECT_EQ(Count(_CKVEVT_REQUEST_NEW_MISSION_), 0) << "an acceptance replaces nothing";
    EXPECT_EQ(GameRandom().GetState(), gameState);
}

// The same mission value of 30 is told as 30 when the mission is done (event 201, message type 2)
// and as 19 when it has failed (event 202, type 3).
TEST_F(MissionWindowTest, TheNewsOfAMissionDoneOrFailedNamesItAndItsPoints) {
    struct Case {
        std::uint16_t event;
        std::int32_t type;
        std::string points;
    };
    for (const Case& c : {Case{201, 2, "30"}, Case{202, 3, "19"}}) {
        const CKVID id = Offer(20);
        CKVMission* mission = ResolveMission(id);
        mission->vpvalue = 30;
        std::snprintf(mission->title, sizeof mission->title, "%s", "Hold the Straits");
        // Emptied for each case, so the last message read below cannot be one left by the case
        // before.
        ResetPostedMessages();
        // The event is handed straight to the player's handler, so the result does not depend on
        // the scheduler or its routes.
        CKVMissionEvent event(c.event, player->GetID(), id, player->GetID());
        if (c.event == 201)
            player->OnMissionCompleted(&event);
        else
            player->OnMissionFailed(&event);
        ASSERT_FALSE(GetPostedMessages().empty()) << c.type;
        const PostedMessage& posted = GetPostedMessages().back();
        EXPECT_EQ(posted.type, c.type);
        EXPECT_EQ(posted.panel, kMissionPanel);
        EXPECT_EQ(posted.texts, (std::vector<std::string>{"Hold the Straits", c.points})) << c.type;
    }
}

TEST_F(MissionWindowTest, TheDetailsStandOnTheWholeExtraPanel) {
    // A player made under an interface root, which gives it its extra panel.
    auto root = std::make_unique<CInterface>();
    auto local = std::make_unique<CKVPlayer>();
    auto* window = dynamic_cast<CMissionWindow*>(local->GetSidebarPanels().Get(kMissionPanel));
    ASSERT_NE(window, nullptr);
    window->ShowMissionDetails(ResolveMission(Offer(20)));
    // The whole panel, not the first frame of the picture it held before.
    const CSprite* extra = local->GetExtraPanel();
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->GetImage(), nullptr);
    // A sprite showing a single frame would be narrower than its picture, so equal widths mean
    // that the whole picture is shown.
    EXPECT_EQ(extra->GetWidth(), extra->GetImage()->GetWidth());
    EXPECT_GT(extra->GetWidth(), 8);
    // The details are closed while the panel and its player still exist.
    window->ShowMissionDetails(nullptr);
    local.reset();
    root.reset();
}

TEST_F(MissionWindowTest, LeavingRollsSevenInAHundredOnTheLocalGenerator) {
    for (std::int32_t kind : {20, 21, 22, 23}) Offer(kind);
    Panels().Show(kMissionPanel, true);
    const std::uint64_t gameState = GameRandom().GetState();
    // The fixed seed makes the count the same on each run. 250 leavings with four offers are 1000
    // rolls, about 70 requests, and the tolerance accepts roughly 40 to 100.
    SeedLocalRandom(12345);
    // Many leavings: about 7 of every 100 offers ask for a replacement.
    constexpr std::int32_t kLeavings = 250;
    GetScheduler().Clear();
    // OnHide is called directly, without showing another panel. The requests only wait in the
    // queue, so the same four offers are rolled for each time.
    for (std::int32_t i = 0; i < kLeavings; ++i) Window().OnHide();
    const std::int32_t asked = Count(_CKVEVT_REQUEST_NEW_MISSION_);
    EXPECT_GT(asked, 0);
    EXPECT_NEAR(static_cast<double>(asked) / (kLeavings * 4), 0.07, 0.03);
    EXPECT_EQ(GameRandom().GetState(), gameState) << "the game's generator is never drawn";

    // Closing the details shows the panel again, which rolls too.
    GetScheduler().Clear();
    SeedLocalRandom(1);
    Select(Window().GetAvailableList(), 0);
    std::int32_t rolls = 0;
    // Stops at the first request. Sixty showings with four offers give up to 240 rolls, so at 7 in
    // 100 going without any would be very unlikely.
    for (std::int32_t i = 0; i < 60 && rolls == 0; ++i) {
        Panels().Show(kMissionPanel, true);
        rolls = Count(_CKVEVT_REQUEST_NEW_MISSION_);
    }
    EXPECT_GT(rolls, 0);
}

}  // namespace
