// The host's lag window: whom it lists, the drop button's delay, and what
// waiting, saving and dropping do. The session is a fake one of three
// players, this machine the host in slot 0.
#include "ui/lag_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kinds_game.h"
#include "game/game.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "support/core_state.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"

namespace {

// Drives the lag window by handing it events directly, with no game frames or clock. A test opens
// a fake session with chosen lag counters, builds the window over it, and offers it ticks and
// mouse clicks. The results are read back from the session's slots, the event queue, the game's
// save request and the fake's list of dropped players. Session must come before Open, and Open
// before any event. Because the window and session are reached through global functions, each test
// has to start and end with them cleared.
class LagWindowTest : public test::InterfaceTest {
protected:
    LagWindowTest() {
        Screen(800, 600);
        root = std::make_unique<CInterface>();
        game = std::make_unique<CKVGame>();
        SetCurrentDate(test::MakeDate(3, 4, 1452));
        Drain();
    }
    ~LagWindowTest() override {
        // Order matters here: windows are closed while the interface root still exists, and the
        // queue is drained after the root and game are gone, so events they leave behind do not
        // reach the next test.
        ForgetLagMessage();
        root->CloseAllWindows();
        root.reset();
        game.reset();
        Drain();
        GetScheduler().FlushOutgoingEvents();
        CNetwork::CloseSessionIfOpen();
    }

    // A session of three players, each ready, with these lag counters.
    test::FakeSession& Session(bool host, std::int32_t a, std::int32_t b, std::int32_t c) {
        // A client takes slot 1, so slot 0 stays the host's in both cases.
        test::FakeSession& fake = test::OpenFakeSession(host, 3, host ? 0 : 1);
        const std::int32_t lags[3] = {a, b, c};
        for (std::int32_t i = 0; i < 3; ++i) {
            Slot(i).ready = 1;
            Slot(i).lag = lags[i];
        }
        return fake;
    }
    // Looks the slot up again at every call and returns a reference, so tests can both set
    // counters and see what the window changed. A session must be open.
    static NetPlayerSlot& Slot(std::int32_t i) { return CNetwork::GetSessionPlayers()[i]; }
    static void Drain() {
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    }

    // The window as the host's frame makes it.
    CLagMessage& Open() {
        CLagMessage* lag = CreateLagMessage();
        EXPECT_NE(lag, nullptr);
        UpdateLagMessage();
        // A window whose flag is 0 closes at its next event, so it has to be set before the first
        // tick or click.
        lag->lagPresent = 1;
        return *lag;
    }
    // Offers the event; a window that answers 1 leaves the list and goes,
    // as the window list does it.
    int Give(CLagMessage& lag, CKVEvent& event) {
        const int answer = lag.HandleEvent(&event);
        // After an answer of 1 the reference is dead, and callers may use only the returned value.
        if (answer == kEventRemoveAndDelete && root->RemoveWindow(&lag)) delete &lag;
        return answer;
    }
    int Ticks(CLagMessage& lag, std::int32_t ticks) {
        CKVAnimTickEvent tick(ticks);
        return Give(lag, tick);
    }
    // Clicks the button; the window has placed it on the screen first.
    int ClickOn(CLagMessage& lag, CKVBtn* button) {
        // Zero ticks give the window an event in which to place its buttons without moving the
        // drop delay forward.
        Ticks(lag, 0);
        const Point at = button->GetScreenPosition();
        auto down = Input(_CKVEVT_MOUSELBDOWN_, at.x + 4, at.y + 4);
        MoveCursor(at.x + 4, at.y + 4);
        HoldLeft(true);
        // The press alone may close the window, and then there is nothing left to receive the
        // release.
        if (Give(lag, *down) == kEventRemoveAndDelete) return kEventRemoveAndDelete;
        HoldLeft(false);
        auto up = Input(_CKVEVT_MOUSELBUP_, at.x + 4, at.y + 4);
        return Give(lag, *up);
    }

    // Declared first and so destroyed last, after the root and the game.
    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CKVGame> game;
};

// The limit is inclusive: 999 stays off the list and 1000 is on it. The host's own 5000 is
// ignored.
TEST_F(LagWindowTest, ItListsOnlyThePlayersWhoseCounterReachesTheLimitNeverTheHost) {
    Session(true, 5000, 999, 1000);
    CLagMessage& lag = Open();
    ASSERT_EQ(lag.GetLaggingPlayers().size(), 1u);
    EXPECT_EQ(lag.GetLaggingPlayers()[0].playerId, Slot(2).playerId);
    EXPECT_EQ(lag.GetPlayerCount(), 3);
    EXPECT_EQ(lag.GetRows()->GetCount(), 1);
    EXPECT_EQ(GetLagMessage(), &lag);
    // The height follows the session's three players, not the single row listed: 54 + 136 = 190,
    // cut down to 11 tiles of 16, which is 176.
    EXPECT_EQ(lag.GetHeight(), (18 * 3 + 136) / 16 * 16) << "18 a player and 136, in whole tiles";
}

// The ticks add up over events: 500 + 489 = 989 leaves the button disabled, and one more enables
// it on the host. On a client the same 990 change nothing.
TEST_F(LagWindowTest, TheDropButtonWaits990AnimationTicksAndIsTheHostsOnly) {
    for (const bool host : {true, false}) {
        Session(host, 0, 2000, 2000);
        CLagMessage& lag = Open();
        EXPECT_NE(lag.GetDropButton()->disabled, 0);
        EXPECT_EQ(Ticks(lag, 500), 0);
        EXPECT_EQ(Ticks(lag, 489), 0);
        EXPECT_NE(lag.GetDropButton()->disabled, 0) << "989 ticks";
        Ticks(lag, 1);
        EXPECT_EQ(lag.GetDropButton()->disabled != 0, !host) << "990 ticks on the host " << host;
        root->CloseAllWindows();
        CNetwork::CloseSessionIfOpen();
    }
}

TEST_F(LagWindowTest, APlayerLeavingOrTheLagEndingClosesItAtTheNextEvent) {
    Session(true, 0, 2000, 0);
    CLagMessage& first = Open();
    CDirectPlay* session = GetDirectPlay();
    // The window was opened for three players, so a count of two tells it that somebody left.
    session->SetPlayerCount(2);
    EXPECT_EQ(Ticks(first, 1), kEventRemoveAndDelete);
    EXPECT_EQ(GetLagMessage(), nullptr) << "the program forgets a closed window";
    EXPECT_EQ(Slot(1).lag, 0);

    session->SetPlayerCount(3);
    // Closing the first window set this counter to 0, so it is raised above the limit again for
    // the second.
    Slot(1).lag = 2000;
    CLagMessage& second = Open();
    second.lagPresent = 0;
    // Forgetting the window does not destroy it: it is still in the root's list and closes itself
    // at the next tick.
    ForgetLagMessage();
    EXPECT_EQ(Ticks(second, 1), kEventRemoveAndDelete);
}

// Both listed counters, 1500 and 3000, go back to 0, so each player has the full limit again
// before the window can return.
TEST_F(LagWindowTest, WaitingResetsTheListedCountersAndCloses) {
    Session(true, 0, 1500, 3000);
    CLagMessage& lag = Open();
    ASSERT_EQ(lag.GetLaggingPlayers().size(), 2u);
    EXPECT_EQ(ClickOn(lag, lag.GetWaitButton()), kEventRemoveAndDelete);
    EXPECT_EQ(Slot(1).lag, 0);
    EXPECT_EQ(Slot(2).lag, 0);
    EXPECT_EQ(GetLagMessage(), nullptr);
}

TEST_F(LagWindowTest, SaveAndQuitSavesAsPlayerDropOfTheYearThenEndsTheGameWithoutAWinner) {
    Session(true, 0, 1500, 0);
    CLagMessage& lag = Open();
    // Saving takes two steps: the click only records the request and keeps the window open, and
    // the following tick ends the game and closes it.
    EXPECT_EQ(ClickOn(lag, lag.GetSaveButton()), kEventTaken);
    EXPECT_TRUE(game->IsSaveRequested());
    EXPECT_EQ(game->GetPath(), "scenarios\\save games\\playerdrop1452.kvs");
    EXPECT_TRUE(lag.IsSaveRequested());
    EXPECT_EQ(Ticks(lag, 1), kEventRemoveAndDelete);
    bool ended = false;
    // Popped events belong to the test, so each is owned at once and freed even when it is not the
    // winner event. A value of -1 stands for no winner.
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
        std::unique_ptr<CKVEvent> owned(event);
        if (const auto* winner = dynamic_cast<CKVWinnerEvent*>(event)) {
            ended = true;
            EXPECT_EQ(winner->GetRecord().value, -1);
            EXPECT_TRUE(winner->GetSendFlag()) << "for everybody";
        }
    }
    EXPECT_TRUE(ended);
}

TEST_F(LagWindowTest, DroppingRemovesTheLaggingPlayersByTheirIdsAndTheGameGoesOn) {
    test::FakeSession& fake = Session(true, 0, 1200, 10);
    CLagMessage& lag = Open();
    const std::uint32_t lagging = Slot(1).playerId;
    // The click is swallowed by the window, but before 990 ticks it drops nobody.
    EXPECT_EQ(ClickOn(lag, lag.GetDropButton()), kEventTaken) << "not yet";
    EXPECT_TRUE(fake.droppedPlayers.empty());
    Ticks(lag, 1000);
    // The slots moved meanwhile: the player is dropped by id, not by slot.
    std::swap(Slot(1), Slot(2));
    EXPECT_EQ(ClickOn(lag, lag.GetDropButton()), kEventRemoveAndDelete);
    EXPECT_EQ(fake.droppedPlayers, std::vector<std::uint32_t>{lagging});
    // After the swap the lagging id sits in slot 2, so that slot loses its ready mark while slot
    // 1, where the lagging player used to be, keeps it.
    EXPECT_EQ(Slot(2).ready, 0) << "the dropped player's own slot";
    EXPECT_EQ(Slot(1).ready, 1);
    EXPECT_EQ(GetLagMessage(), nullptr);
}

}  // namespace
