// The on-map overlays: timers, arrows (expiry, placement, angle) and the
// list that owns them.
#include "ui/player_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/timer.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"

namespace {

// Runs timers and arrows through game events and checks when each one ends, where an arrow stands
// and who deletes it. Overlays are handed to one global list, which then owns them; a test keeps
// the plain pointer it gets back and may use it only until the overlay finishes. Time and events
// are separate: Ticks moves the clock, while Tick delivers the event on which the list drops
// finished overlays. The list is made before each test and destroyed after it, and some tests
// destroy it earlier themselves.
class PlayerInfoTest : public test::InterfaceTest {
protected:
    void SetUp() override { CreatePlayerInfoList(); }
    void TearDown() override { DestroyPlayerInfoList(); }
    static int Count() { return GetPlayerInfoList()->GetCount(); }
};

// A timer that tells when it is deleted.
class CountedTimer : public CPlayerInfoTimer {
public:
    CountedTimer(int seconds, int& deleted) : CPlayerInfoTimer(seconds), deleted_(deleted) {}
    ~CountedTimer() override { ++deleted_; }

private:
    // Refers to a local of the test, and TearDown runs after that local is gone. A test that puts
    // counted overlays in the list must therefore destroy the list before it returns.
    int& deleted_;
};

class CountedArrow : public CPlayerInfoArrow {
public:
    CountedArrow(int x, int y, int& deleted) : CPlayerInfoArrow(x, y), deleted_(deleted) {}
    ~CountedArrow() override { ++deleted_; }

private:
    int& deleted_;
};

TEST_F(PlayerInfoTest, TimersFinishOnTheEventAfterTheirTime) {
    AddPlayerInfo(std::make_unique<CPlayerInfoTimer>(0));
    auto* later = static_cast<CPlayerInfoTimer*>(AddPlayerInfo(std::make_unique<CPlayerInfoTimer>(2, "two")));
    EXPECT_EQ(later->SecondsLeft(), 2);
    EXPECT_STREQ(later->GetText(), "two");
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 1) << "a timer of 0 seconds finishes on the next event";
    // One raw tick short of two seconds: SecondsLeft already gives 0, as it counts whole seconds,
    // yet the timer survives the next event. The single tick further down completes the time, and
    // the event after it removes the timer.
    Ticks(2 * kRawTicksPerSecond - 1);
    EXPECT_EQ(later->SecondsLeft(), 0);
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 1);
    Ticks(1);
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 0);

    auto* asked = AddPlayerInfo(std::make_unique<CPlayerInfoTimer>(100));
    asked->RequestFinish();
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 0) << "a finish request ends it without asking it";
}

TEST_F(PlayerInfoTest, ArrowsExpireByTheirSpanUnlessItsFirstByteIsSet) {
    GameDate start;
    start.Set(0, 0, 1600);
    SetCurrentDate(start);
    GameDate twoMonths;
    twoMonths.Set(0, 2, 0);
    // The current date is set before the arrow is built, since its two months need a start to
    // count from. Day 1 of month 2 is past the end and expires it; the exact end is not tested.
    CPlayerInfoArrow dated(12, twoMonths);
    GameDate forever;
    // A 1 in the first field makes the arrow last: it is still not expired 300 years later.
    forever.Set(1, 0, 0);
    CPlayerInfoArrow lasting(12, forever);
    EXPECT_FALSE(dated.IsExpired());
    GameDate later = start;
    later.Set(1, 2, 1600);
    SetCurrentDate(later);
    EXPECT_TRUE(dated.IsExpired());
    later.Set(0, 0, 1900);
    SetCurrentDate(later);
    EXPECT_FALSE(lasting.IsExpired());
    // The handler only answers that it wants to be removed. Nothing acts on the answer here, which
    // is why an arrow on the stack can be used.
    EXPECT_EQ(dated.HandleEvent(Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0).get()), kEventRemoveAndDelete);

    CPlayerInfoArrow point(100, 100);
    EXPECT_EQ(point.HandleEvent(Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0).get()), kEventNotTaken);
    EXPECT_EQ(point.HandleEvent(Input(195, 0, 0).get()), kEventRemoveAndDelete) << "event 195 ends every arrow";
}

TEST_F(PlayerInfoTest, AnArrowAtAPlaceFarOffTheScreenStaysAtTheEdgePointingToward) {
    Screen(1024, 768);
    CPlayerInfoArrow arrow(500, 300);
    struct Case {
        Point target;
        Point at;
        int angleLow;
        int angleHigh;
    };
    // Angles run clockwise from straight up: right is about 90, below 180, left 270. The left
    // margin depends on the height, 224 beside the side bar but 32 in the bottom corner.
    const Case cases[] = {
        {{9000, 384}, {1024 - 48, 384}, 85, 95},     // right
        {{512, 9000}, {512, 768 - 112}, 175, 185},   // below
        {{-9000, 384}, {224, 384}, 265, 275},        // left: kept clear of the side bar
        {{-9000, 9000}, {32, 768 - 112}, 180, 270},  // left and below, under the side bar
        {{512, -9000}, {512, 32}, -5, 5},            // above
    };
    for (const Case& c : cases) {
        arrow.PlaceTowards(c.target);
        arrow.UpdateAngle();
        EXPECT_EQ(arrow.GetPosition().x, c.at.x) << c.target.x << "," << c.target.y;
        EXPECT_EQ(arrow.GetPosition().y, c.at.y) << c.target.x << "," << c.target.y;
        // The remainder keeps its sign in C++, so an arrow pointing slightly left of up must give
        // a small negative angle; 358 would fail the range of -5 to 5.
        const int angle = arrow.GetAngle() % 360;
        EXPECT_GE(angle, c.angleLow) << c.target.x << "," << c.target.y;
        EXPECT_LE(angle, c.angleHigh) << c.target.x << "," << c.target.y;
    }
    // Near the screen it stands 32 pixels from the point toward the centre.
    arrow.PlaceTowards(Point{712, 384});
    // The centre is (512, 384), on the same row as the target, so only x moves: 712 - 32 = 680.
    EXPECT_EQ(arrow.GetPosition().x, 680);
    EXPECT_EQ(arrow.GetPosition().y, 384);
}

TEST_F(PlayerInfoTest, AnArrowOnItsTargetKeepsItsAngle) {
    Screen(1024, 768);
    CPlayerInfoArrow arrow(600, 300);
    const int before = arrow.GetAngle();
    // From a point to itself there is no direction to compute, so the old angle has to stay.
    arrow.Place(arrow.GetTarget());
    EXPECT_EQ(arrow.GetAngle(), before);
    arrow.Draw(0);
}

TEST_F(PlayerInfoTest, AButtonArrowFinishesWhenTheButtonIsPressed) {
    Screen(1024, 768);
    CKVBtn button(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 5);
    button.SetPosition(400, 300);
    auto* arrow = AddPlayerInfo(std::make_unique<CPlayerInfoArrow>(&button));
    Tick(*GetPlayerInfoList());
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(static_cast<CPlayerInfoArrow*>(arrow)->GetTarget().x, 400 + button.GetWidth() / 2);
    // Pressing does not remove the arrow at once; the next event does, and the arrow pointer must
    // not be used after that. The button has to outlive the arrow that points at it.
    button.Press();
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 0);
}

TEST_F(PlayerInfoTest, AnInterfaceButtonArrowFollowsTheButtonOfItsIdUntilItIsPressed) {
    Screen(1024, 768);
    auto root = std::make_unique<CInterface>();
    data.Write("db/interface/arrow_buttons.txt", "press = { id = BUTTON_LOCATE_ARMIES }\n");
    auto* arrow = static_cast<CPlayerInfoArrow*>(
        AddPlayerInfo(std::make_unique<CPlayerInfoArrow>(CPlayerInfoArrow::InterfaceButton{0})));
    EXPECT_EQ(arrow->GetInterfaceButtonId(), 0) << "id 0 is a button like any other";
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(arrow->GetTarget().x, -1) << "no button set yet: the arrow waits";

    CInterfaceButtonSet buttons;
    root->SetPlayerButtons(&buttons);
    LoadInterfaceButtonsFrom(buttons, "db\\interface\\arrow_buttons.txt");
    ASSERT_NE(buttons.Get(0), nullptr);
    buttons.Get(0)->SetPosition(400, 300);
    Tick(*GetPlayerInfoList());
    // Kept for the second check too, since reading the same file again gives a button of the same
    // width.
    const std::int32_t half = buttons.Get(0)->GetWidth() / 2;
    EXPECT_EQ(arrow->GetTarget().x, 400 + half);

    // The set read again: new buttons, the arrow finds the new one.
    LoadInterfaceButtonsFrom(buttons, "db\\interface\\arrow_buttons.txt");
    // The arrow was never told about the new button, so a target of 600 + half shows that it looks
    // the button up by id again instead of keeping the old pointer.
    buttons.Get(0)->SetPosition(600, 200);
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(arrow->GetTarget().x, 600 + half);
    ASSERT_EQ(Count(), 1);
    buttons.Get(0)->Press();
    Tick(*GetPlayerInfoList());
    EXPECT_EQ(Count(), 0) << "finished once its button is pressed";
    // The set is declared after the root and so is destroyed before it; detaching it first keeps
    // the root from holding a pointer to a dead set.
    root->SetPlayerButtons(nullptr);
    DeleteInterfaceButtons(buttons);
}

TEST_F(PlayerInfoTest, AnOverlayGivenAnIdentityIsReachedByItAndLeavesTheListWhenKilled) {
    InitIdentityRegistries(kNullID);
    int deleted = 0;
    CPlayerInfo* arrow = AddPlayerInfo(std::make_unique<CountedArrow>(10, 10, deleted));
    CPlayerInfo* timer = AddPlayerInfo(std::make_unique<CountedTimer>(100, deleted));
    EXPECT_EQ(arrow->GetID(), kNullID) << "no identity is handed out on its own";
    arrow->AssignNewID();
    timer->AssignNewID();
    const CKVID arrowID = arrow->GetID();
    const CKVID timerID = timer->GetID();
    EXPECT_EQ(ResolveID(timerID), static_cast<CKVDynamicObject*>(timer));

    CKVGenericEvent end(195, arrowID);
    // Dispatch passes the handler's answer back without deleting the arrow: after the kill below,
    // the count of deletions is 1, for the timer alone, and the arrow is the one entry left.
    EXPECT_EQ(InvokeDispatch(&end), kEventRemoveAndDelete) << "an event addressed to it reaches its handler";
    CKVGenericEvent kill(_CKVEVT_KILL_, timerID);
    InvokeDispatch(&kill);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(ResolveID(timerID), nullptr);
    EXPECT_EQ(Count(), 1) << "the killed timer left the list";
    Tick(*GetPlayerInfoList());
    DestroyPlayerInfoList();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(ResolveID(arrowID), nullptr) << "a deleted overlay leaves the registry";
    // Freed only after the list is gone, because overlays leave the registry as they are deleted.
    FreeIdentityRegistries();
}

TEST_F(PlayerInfoTest, DeletingTheListDeletesEveryArrowAndTimer) {
    int deleted = 0;
    AddPlayerInfo(std::make_unique<CountedTimer>(100, deleted));
    AddPlayerInfo(std::make_unique<CountedArrow>(10, 10, deleted));
    AddPlayerInfo(std::make_unique<CountedTimer>(5, deleted));
    DestroyPlayerInfoList();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(GetPlayerInfoList(), nullptr);
    // The caller gets null and has lost the overlay it handed over, so the result needs a check
    // wherever the list may be missing.
    EXPECT_EQ(AddPlayerInfo(std::make_unique<CPlayerInfoTimer>(1)), nullptr) << "without a list it is dropped";
}

}  // namespace
