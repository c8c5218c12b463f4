// Pausing a game of two machines on loopback: a player's pause reaches
// every machine, each shows who paused, and within the 30 seconds only the
// pausing player lifts it; after them anybody does.
#include <gtest/gtest.h>

#include "core/event_ids.h"
#include "core/scheduler.h"
#include "support/loopback_game.h"
#include "ui/pause_handler.h"
#include "ui/player_info.h"
#include "ui/widgets/interface_buttons.h"

namespace {

class LoopbackPauseTest : public test::LoopbackGameTest {
protected:
    static constexpr std::int32_t kHostCountry = 3;
    static constexpr std::int32_t kClientCountry = 4;

    LoopbackPauseTest() {
        SetText("PAUSEREMOVAL", "others in %d");
        SetText("PAUSETIMEOUT", "pausing in %d");
        OpenGame({kHostCountry, kClientCountry});
    }

    CKVPauseHandler& Handler(std::size_t i) { return Player(i).GetPauseHandler(); }
    // The machine's player presses the pause button.
    void PressPause(std::size_t i) {
        As(Side(i), [&] { Player(i).OnButton(kButtonPause); });
    }
    // A frame's tick on every machine.
    void TickEveryMachine() {
        for (std::size_t i = 0; i < sides.size(); ++i) As(Side(i), [&] { Tick(Player(i)); });
    }
    bool BothPaused() { return Handler(0).IsPaused() && Handler(1).IsPaused(); }
    bool NonePaused() { return !Handler(0).IsPaused() && !Handler(1).IsPaused(); }
    // The country of the pausing player as the machine's player table has it.
    std::int32_t PausingCountry(std::size_t i) {
        const std::int32_t slot = Handler(i).GetPausingPlayer();
        return Side(i).machine->Slot(slot).country;
    }
};

TEST_F(LoopbackPauseTest, TheHostsPauseHoldsEverywhereAndOnlyTheHostLiftsItWithinThirtySeconds) {
    PressPause(0);
    EXPECT_TRUE(Handler(0).IsPaused()) << "the pausing machine holds at once";
    ASSERT_TRUE(PumpUntil([&] { return Handler(1).IsPaused(); })) << "the client pauses when the request arrives";
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(Handler(i).GetPausingPlayer(), 0) << i;
        EXPECT_EQ(PausingCountry(i), kHostCountry) << "machine " << i << " names the host's country";
        EXPECT_TRUE(Handler(i).IsCountdownPhase());
    }

    // The first frame after the request starts the 30 seconds; only the
    // pausing machine posts its pause-added event for itself.
    TickEveryMachine();
    EXPECT_EQ(GetScheduler().DatedCount(), 1);
    for (std::size_t i : {0u, 1u}) EXPECT_EQ(Handler(i).GetSecondsLeft(), CKVPauseHandler::kRemovalSeconds) << i;
    Ticks(10 * kRawTicksPerSecond);
    TickEveryMachine();
    for (std::size_t i : {0u, 1u}) EXPECT_EQ(Handler(i).GetShownText(), "others in 20") << "machine " << i;

    PressPause(1);
    PumpAWhile();
    EXPECT_TRUE(BothPaused()) << "the other player's request is ignored within the 30 seconds on both machines";

    PressPause(0);
    ASSERT_TRUE(PumpUntil([&] { return NonePaused(); })) << "the pausing player's second request lifts it everywhere";
}

TEST_F(LoopbackPauseTest, AClientsPauseIsEveryonesAndAfterTheCountdownTheHostLiftsIt) {
    PressPause(1);
    ASSERT_TRUE(PumpUntil([&] { return Handler(0).IsPaused(); })) << "a client's pause asks every machine to hold";
    EXPECT_EQ(PausingCountry(0), kClientCountry);
    EXPECT_EQ(PausingCountry(1), kClientCountry);
    TickEveryMachine();

    PressPause(0);
    PumpAWhile();
    EXPECT_TRUE(BothPaused()) << "the host's request within the client's 30 seconds is ignored";

    Ticks((CKVPauseHandler::kRemovalSeconds + 1) * kRawTicksPerSecond);
    TickEveryMachine();
    EXPECT_EQ(Handler(0).GetShownText(), "PAUSE");
    EXPECT_EQ(Handler(1).GetShownText(), "PAUSE");
    EXPECT_EQ(Handler(0).GetSecondsLeft(), -1) << "the countdown is over";

    PressPause(0);
    ASSERT_TRUE(PumpUntil([&] { return NonePaused(); })) << "after the countdown the other player lifts it for all";
    // Every machine that took the request sent an unpause of its own; once
    // those have arrived, a new request holds both machines again.
    PumpAWhile();
    EXPECT_TRUE(NonePaused());
    PressPause(0);
    ASSERT_TRUE(PumpUntil([&] { return BothPaused(); }));
    EXPECT_EQ(PausingCountry(1), kHostCountry);
}

}  // namespace
