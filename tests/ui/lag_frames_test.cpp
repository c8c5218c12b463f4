// The lag counters of a game of two machines on loopback, driven through
// the game frame by the manual clock: the host's frames count the ticks a
// client's pings do not cover, the lag window opens once the counter
// reaches the limit and closes when the client's frames ping again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kinds_game.h"
#include "shell/client.h"
#include "shell/display_list.h"
#include "shell/main_window.h"
#include "support/loopback_game.h"
#include "ui/interface.h"
#include "ui/chat.h"
#include "ui/lag_window.h"
#include "ui/widgets/button.h"

namespace {

// An undated event that runs a piece of work when it is dispatched.
class WorkEvent : public CKVGenericEvent {
public:
    explicit WorkEvent(std::function<void()> work) : CKVGenericEvent(1, kGlobalID), work_(std::move(work)) {}
    int Dispatch() override {
        work_();
        return 0;
    }

private:
    std::function<void()> work_;
};

class LagFramesTest : public test::LoopbackGameTest {
protected:
    explicit LagFramesTest(std::vector<std::int32_t> countries = {3, 4}) {
        ResetShellState();
        OpenGame(countries);
        // The players take only the chat lines: their victory check would
        // end this game, which has no scenario.
        GetEventRoutes().game = [](CKVEvent* event) {
            CKVPlayer* player = GetLocalPlayer();
            return player != nullptr && event->GetType() == APPMSG_CHATSTRING ? player->HandleEvent(event) : 0;
        };
        // The lag window joins the interface root's windows.
        root = std::make_unique<CInterface>();
        game->SetWinner(0);
        EXPECT_TRUE(StartClock(kClockPeriodMs));
        // The client has booted: the host counts its lag from now on.
        Side(0).machine->session->GetPlayerTable()[1].ready = 1;
    }
    ~LagFramesTest() override {
        ForgetLagMessage();
        root->CloseAllWindows();
        StopClock();
        root.reset();
        ResetShellState();
    }

    // One game frame of the machine in which `ticks` raw clock ticks pass
    // (the frame's events take that long).
    void Frame(std::size_t machine, std::int32_t ticks) {
        As(Side(machine), [&] {
            PushUndatedEvent(new WorkEvent([this, ticks] { timer.Fire(ticks); }));
            RunGameFrame();
        });
    }
    std::int32_t ClientLagOnTheHost() { return Side(0).machine->Slot(1).lag; }

    // The window as a list of windows keeps it: an answer of 1 removes it.
    int Give(CLagMessage& lag, CKVEvent& event) {
        int answer = 0;
        As(Side(0), [&] {
            answer = lag.HandleEvent(&event);
            if (answer == kEventRemoveAndDelete && root->RemoveWindow(&lag)) delete &lag;
        });
        return answer;
    }
    int WindowTicks(CLagMessage& lag, std::int32_t ticks) {
        CKVAnimTickEvent tick(ticks);
        return Give(lag, tick);
    }
    // The host clicks the button where the window placed it.
    int ClickOn(CLagMessage& lag, CKVBtn* button) {
        WindowTicks(lag, 0);
        const Point at = button->GetScreenPosition();
        MoveCursor(at.x + 4, at.y + 4);
        HoldLeft(true);
        auto down = Input(_CKVEVT_MOUSELBDOWN_, at.x + 4, at.y + 4);
        if (Give(lag, *down) == kEventRemoveAndDelete) return kEventRemoveAndDelete;
        HoldLeft(false);
        auto up = Input(_CKVEVT_MOUSELBUP_, at.x + 4, at.y + 4);
        return Give(lag, *up);
    }

    CDisplayList displayList;
    CKVClient client;
    std::unique_ptr<CInterface> root;
};

TEST_F(LagFramesTest, TheHostsFramesOpenTheLagWindowAtTheLimitAndTheClientsPingsCloseIt) {
    for (int frame = 0; frame < 9; ++frame) Frame(0, 100);
    EXPECT_EQ(ClientLagOnTheHost(), 900);
    EXPECT_EQ(GetLagMessage(), nullptr) << "below the limit";

    Frame(0, 100);
    EXPECT_EQ(ClientLagOnTheHost(), kLagWindowTicks);
    CLagMessage* lag = GetLagMessage();
    ASSERT_NE(lag, nullptr) << "the host's frame opens the window at 1000";
    EXPECT_EQ(lag->lagPresent, 1);
    ASSERT_EQ(lag->GetLaggingPlayers().size(), 1u);
    EXPECT_EQ(lag->GetLaggingPlayers()[0].playerId, Side(0).machine->Slot(1).playerId);

    // The client's frames ping the host once more than 100 ticks passed.
    Frame(1, 101);
    Frame(1, 101);
    ASSERT_TRUE(PumpUntil([&] { return ClientLagOnTheHost() == 0; }));
    Frame(0, 1);
    EXPECT_EQ(ClientLagOnTheHost(), 1) << "a ping starts the count again";
    EXPECT_EQ(GetLagMessage(), nullptr) << "the host's frame lets the window go once the lag is below the limit";
    EXPECT_EQ(Side(1).machine->Slot(0).lag, 0) << "a client counts no lag";
}

// Three machines: Cleo pings after every frame of the host, Bert stays
// silent. The drop button removes Bert from the session by his player id;
// every machine left hears it and the host's frames count his lag no more.
class LagDropTest : public LagFramesTest {
protected:
    LagDropTest() : LagFramesTest({3, 4, 5}) {
        SetText("CLIENTLEFT", "%s (%s) left the game");
        Side(0).machine->session->GetPlayerTable()[2].ready = 1;
    }
    bool ShowsLine(std::size_t machine, const std::string& text) {
        const CChatShowText* shown = Player(machine).GetChatText();
        if (shown == nullptr) return false;
        for (const ChatText& line : shown->GetLines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LagDropTest, TheDropButtonTakesTheSilentPlayerOutOfTheSessionAndTheGameGoesOn) {
    for (int frame = 0; frame < 10; ++frame) {
        Frame(0, 100);
        As(Side(2), [] { SendPingToHost(); });
        Step(Side(0));
    }
    CLagMessage* lag = GetLagMessage();
    ASSERT_NE(lag, nullptr);
    ASSERT_EQ(lag->GetLaggingPlayers().size(), 1u) << "only the silent player";
    const std::uint32_t bert = Side(0).machine->Slot(1).playerId;
    EXPECT_EQ(lag->GetLaggingPlayers()[0].playerId, bert);

    EXPECT_NE(lag->GetDropButton()->disabled, 0);
    WindowTicks(*lag, 1000);
    ASSERT_EQ(lag->GetDropButton()->disabled, 0) << "the host may drop after 990 ticks";
    EXPECT_EQ(ClickOn(*lag, lag->GetDropButton()), kEventRemoveAndDelete);
    EXPECT_EQ(GetLagMessage(), nullptr);

    ASSERT_TRUE(PumpUntil([&] { return ShowsLine(0, "Bert") && ShowsLine(2, "Bert"); }))
        << "the host and Cleo hear that Bert left";
    EXPECT_EQ(Side(0).machine->Slot(1).ready, 0) << "his slot stays, no longer ready";
    EXPECT_EQ(Side(0).machine->Slot(1).playerId, bert);
    const std::int32_t before = ClientLagOnTheHost();
    Frame(0, 500);
    EXPECT_EQ(ClientLagOnTheHost(), before) << "the game goes on without counting him";
    EXPECT_EQ(GetLagMessage(), nullptr);
}

// Bert stops answering in a game of three. The host waits once (Bert's
// counter starts again, Cleo plays on), the window comes back while Bert
// stays silent, and the host drops him: the host and Cleo hear it, what
// Cleo sent before and after reaches the host, and the game goes on. The
// third choice, save and end, asks the host's game to save under the drop's
// name and then ends it for every machine left.
TEST_F(LagDropTest, ASilentPlayerThroughEveryChoiceOfTheWindowLosesNothing) {
    const auto framesWithCleo = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            Frame(0, 100);
            As(Side(2), [] { SendPingToHost(); });
            Step(Side(0));
        }
    };
    const auto cleoSays = [&](const char* text) {
        As(Side(2), [&] { SendEventNow(new CKVChatEvent(kGlobalID, text, 2)); });
        return PumpUntil([&] { return ShowsLine(0, text); });
    };
    const std::uint32_t bert = Side(0).machine->Slot(1).playerId;

    // Wait.
    framesWithCleo(10);
    CLagMessage* lag = GetLagMessage();
    ASSERT_NE(lag, nullptr);
    ASSERT_EQ(lag->GetLaggingPlayers().size(), 1u);
    EXPECT_EQ(lag->GetLaggingPlayers()[0].playerId, bert);
    EXPECT_EQ(ClickOn(*lag, lag->GetWaitButton()), kEventRemoveAndDelete);
    EXPECT_EQ(GetLagMessage(), nullptr);
    EXPECT_EQ(ClientLagOnTheHost(), 0) << "his counter starts again";
    EXPECT_TRUE(cleoSays("Cleo plays on")) << "the host hears Cleo while it waits";

    // Still silent: the window comes back; drop.
    framesWithCleo(10);
    lag = GetLagMessage();
    ASSERT_NE(lag, nullptr) << "Bert is still silent";
    ASSERT_EQ(lag->GetLaggingPlayers().size(), 1u);
    WindowTicks(*lag, 1000);
    EXPECT_EQ(ClickOn(*lag, lag->GetDropButton()), kEventRemoveAndDelete);
    ASSERT_TRUE(PumpUntil([&] { return ShowsLine(0, "Bert") && ShowsLine(2, "Bert"); }))
        << "the host and Cleo hear that Bert left";
    EXPECT_TRUE(cleoSays("Cleo after the drop"));
    EXPECT_TRUE(ShowsLine(0, "Cleo plays on")) << "nothing Cleo said is lost";
    framesWithCleo(20);
    EXPECT_EQ(GetLagMessage(), nullptr) << "the game goes on without waiting for him";
    EXPECT_EQ(Side(0).machine->session->GetPlayerTable()[2].lag, 0) << "Cleo, who answers, is never waited for";

    // Save and end: Cleo, the only player left, stops answering too.
    for (int frame = 0; frame < 10; ++frame) Frame(0, 100);
    lag = GetLagMessage();
    ASSERT_NE(lag, nullptr);
    EXPECT_EQ(ClickOn(*lag, lag->GetSaveButton()), kEventTaken);
    EXPECT_TRUE(game->IsSaveRequested());
    EXPECT_EQ(game->GetPath(), PlayerDropSavePath(GetCurrentDate().year));
    EXPECT_EQ(WindowTicks(*lag, 1), kEventRemoveAndDelete) << "the game ends for everybody once saved";
}

}  // namespace
