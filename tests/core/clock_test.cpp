/*
 * Drives the game clock tick by tick and checks how ticks turn into days, date events and
 * animation ticks. The fixture leaves a held game with a paused clock at the start of a 1492 to
 * 1820 scenario, so a test that needs game ticks to count must call Run first. Tests then fire
 * ticks on a simulated timer, call UpdateClock and look at what landed in the scheduler. The clock
 * is global and StartClock replaces it, so a pointer from GetClock has to be fetched again after
 * each start. The last two tests go without the fixture and install their own timer device and
 * dialog.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/scheduler.h"
#include "support/core_state.h"

namespace {

using test::MakeDate;

// What an event waiting in the scheduler says.
struct Waiting {
    std::uint16_t type;
    CKVID target;
    bool send;
    bool deliver;
    std::int32_t value;  // days of a date event
    GameDate newDate;    // of a month or year event
};

// Copies the waiting events into plain values and then empties the scheduler, so a test can run
// several cases and see only the events of the latest one. The result keeps the order in which
// ForEachEvent visits them.
std::vector<Waiting> TakeWaiting() {
    std::vector<Waiting> waiting;
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        Waiting w{event->GetType(), event->GetTarget(), event->GetSendFlag(),
                  event->GetDeliverLocallyFlag(), 0, GameDate{}};
        // An event of neither class keeps value 0 and an empty date, so these defaults do not show
        // that an event carried them.
        if (auto* days = dynamic_cast<CKVIntEvent*>(event)) w.value = days->GetValue();
        if (auto* timer = dynamic_cast<CKVTimerEvent*>(event)) w.newDate = timer->GetNewDate();
        waiting.push_back(w);
    });
    GetScheduler().Clear();
    return waiting;
}

class ClockTest : public test::CoreStateTest {
protected:
    ClockTest() {
        game.gameSpeed = 2;  // 100 ticks a day
        game.StartHeldGame();
        // Days and months count from 0, so this start date is 1 January 1492. The scenario's years
        // bound the dates that AdvanceDate can reach.
        game.scenario = ScenarioSpan{true, MakeDate(0, 0, 1492), 1492, 1820};
        EXPECT_TRUE(StartClock(kClockPeriodMs));
        clock = GetClock();
        clock->SetTicksFromDate(MakeDate(0, 0, 1492));
        UpdateClock();  // takes the speed
    }
    // Lifts the hold before resuming, because ResumeClock leaves a held game paused. A failed
    // ASSERT here returns from Run only; the calling test goes on.
    void Run() {
        game.flags.held = false;
        ResumeClock();
        ASSERT_TRUE(clock->IsRunning());
    }

    void Multiplayer(bool host, std::int32_t players) {
        game.OpenSession(host, players, host ? 0 : 1);
    }

    CKVTimer* clock = nullptr;
};

// Each case fires all its ticks before one update, so it shows how many days a single update hands
// out. Alone or in a session of one, 350 ticks at 100 a day are 3.5 days, but one day is posted
// and the fraction reads 0.5. With two players all three days are posted, up to a limit of ten:
// 2500 ticks are 25 days and post 10. At speed 7 a day takes 5 ticks, so 26 ticks give 5 days and
// a fraction of 0.2.
TEST_F(ClockTest, TicksBecomeDaysOnTheAuthority) {
    struct Case {
        const char* what;
        std::int32_t speed;
        std::int32_t players;  // 0: single player
        bool host;
        std::int32_t ticks;
        std::int32_t days;  // 0: no date event
        float fraction;
    };
    const Case cases[] = {
        {"3.5 days alone", 2, 0, true, 350, 1, 0.5F},
        {"3.5 days, two players", 2, 2, true, 350, 3, 0.5F},
        {"25 days, two players", 2, 2, true, 2500, 10, 0.0F},
        {"a session of one", 2, 1, true, 350, 1, 0.5F},
        {"half a day", 2, 0, true, 50, 0, 0.5F},
        {"speed 3", 3, 0, true, 67, 1, 0.0F},
        {"speed 7", 7, 2, true, 26, 5, 0.2F},
        {"speed 0", 0, 0, true, 266, 1, 0.0F},
        {"a speed above 7 is 7", 12, 0, true, 5, 1, 0.0F},
        {"a client makes no days", 2, 2, false, 2500, 0, 0.0F},
    };
    for (const Case& c : cases) {
        // Closing the session first keeps a single-player case from inheriting the session of the
        // case before it.
        game.CloseSession();
        if (c.players > 0) Multiplayer(c.host, c.players);
        game.gameSpeed = c.speed;
        ASSERT_TRUE(StartClock(kClockPeriodMs));
        clock = GetClock();
        clock->SetTicksFromDate(MakeDate(0, 0, 1492));
        // Lets the new clock take the case's speed before any of its ticks are fired.
        UpdateClock();
        Run();
        timer.Fire(c.ticks);
        UpdateClock();

        std::vector<Waiting> waiting = TakeWaiting();
        if (c.days == 0) {
            EXPECT_TRUE(waiting.empty()) << c.what;
        } else {
            ASSERT_EQ(waiting.size(), 1u) << c.what;
            EXPECT_EQ(waiting[0].type, _CKVEVT_TIMER_DATE_) << c.what;
            EXPECT_EQ(waiting[0].target, kClientID) << c.what;
            // The date event is flagged for sending as well as for local delivery, even in single
            // player.
            EXPECT_TRUE(waiting[0].send && waiting[0].deliver) << c.what;
            EXPECT_EQ(waiting[0].value, c.days) << c.what;
        }
        EXPECT_NEAR(clock->GetDayFraction(), c.fraction, 1e-4) << c.what;
    }
}

// An event dated today holds the date back until it has run. The 1000 ticks are worth ten days,
// yet no date event is posted and the day fraction stays at 0.
TEST_F(ClockTest, NoDayPassesWhileAnEventOfTodayWaits) {
    Run();
    SetCurrentDate(MakeDate(4, 2, 1500));
    auto* due = new CKVGenericEvent(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    PostEventAt(due, MakeDate(4, 2, 1500));

    timer.Fire(1000);
    UpdateClock();
    EXPECT_TRUE(GetScheduler().IsUndatedEmpty());
    EXPECT_FLOAT_EQ(clock->GetDayFraction(), 0.0F);

    // The event runs; the ticks that passed meanwhile are not made up.
    GetScheduler().RunReadyEvents();
    timer.Fire(150);
    UpdateClock();
    std::vector<Waiting> waiting = TakeWaiting();
    // 150 ticks are a day and a half: one day is posted and the half is carried over to the next
    // update.
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].value, 1);
    EXPECT_NEAR(clock->GetDayFraction(), 0.5F, 1e-4);

    // An event for tomorrow does not hold today back.
    PostEventAt(new CKVGenericEvent(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID), MakeDate(5, 2, 1500));
    timer.Fire(50);
    UpdateClock();
    // The half day carried over plus 50 ticks completes a day, so the new date event joins the one
    // dated tomorrow and the count is 2.
    EXPECT_EQ(GetScheduler().Count(), 2);
}

TEST_F(ClockTest, AnimationTicksGoToTheDisplayListEveryFrame) {
    // Static, because the route's lambda captures nothing and can still reach it. It outlives the
    // test, hence the clear.
    static std::vector<std::int32_t> ticks;
    ticks.clear();
    GetEventRoutes().displayList = [](CKVEvent* event) {
        ticks.push_back(static_cast<CKVAnimTickEvent*>(event)->GetTicks());
        return 0;
    };
    // The clock has not been resumed here, so this also shows that animation ticks reach the
    // display list while the game is held.
    timer.Fire(3);
    UpdateClock();
    UpdateClock();  // no tick since: nothing
    timer.Fire(1);
    Multiplayer(false, 2);  // clients animate too
    UpdateClock();
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(clock->GetReportedTicks(), clock->GetRawTicks());
}

// The two counters part ways over three batches of ten ticks: raw ticks rise by 30, game ticks by
// 10, since only the last batch finds the clock running and no pausing window open. The window
// flag takes effect by itself, without a call to Pause or ResumeClock.
TEST_F(ClockTest, GameTicksCountOnlyWhileRunningWithoutAPausingWindow) {
    const std::int32_t raw = clock->GetRawTicks();
    const std::int32_t game0 = clock->GetGameTicks();

    timer.Fire(10);  // paused
    EXPECT_EQ(clock->GetGameTicks(), game0);
    Run();
    game.pausingWindowOpen = true;
    timer.Fire(10);  // a pausing window is open
    EXPECT_EQ(clock->GetGameTicks(), game0);
    game.pausingWindowOpen = false;
    timer.Fire(10);
    EXPECT_EQ(clock->GetGameTicks(), game0 + 10);
    EXPECT_EQ(clock->GetRawTicks(), raw + 30) << "raw ticks always count";

    clock->Pause();
    timer.Fire(5);
    EXPECT_EQ(clock->GetGameTicks(), game0 + 10);
    EXPECT_EQ(timer.PendingCount(), 1) << "the timer re-arms itself every tick";
}

TEST_F(ClockTest, TheClockResumesOnlyWhenNothingHoldsTheGame) {
    struct Case {
        const char* what;
        void (*setUp)(test::FakeGame&);
        bool runs;
    };
    const Case cases[] = {
        {"nothing holds it", [](test::FakeGame&) {}, true},
        {"held", [](test::FakeGame& g) { g.flags.held = true; }, false},
        {"ended", [](test::FakeGame& g) { g.flags.ended = true; }, false},
        {"failed", [](test::FakeGame& g) { g.flags.failed = true; }, false},
        {"paused", [](test::FakeGame& g) { g.localPlayerPaused = true; }, false},
        {"a page", [](test::FakeGame& g) { g.frontEndPage = true; }, false},
    };
    for (const Case& c : cases) {
        // Each case begins with a new game and no hold, then setUp adds at most one reason not to
        // run.
        game.StartHeldGame();
        game.flags.held = false;
        game.localPlayerPaused = false;
        game.frontEndPage = false;
        c.setUp(game);
        // Pausing first makes the result depend on the ResumeClock below, not on a clock left
        // running by the case before.
        clock->Pause();
        ResumeClock();
        EXPECT_EQ(clock->IsRunning(), c.runs) << c.what;
    }
}

using ClockWithoutGameTest = test::CoreStateTest;

// The plain fixture starts no game, and ResumeClock then leaves the clock paused.
TEST_F(ClockWithoutGameTest, DoesNotResume) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    ResumeClock();
    EXPECT_FALSE(GetClock()->IsRunning());
}

// Months have 30 days. Day 25 of month 11 in 1600 plus 10 days is 35, which becomes day 5 of month
// 0 in 1601 and posts month, year and report sample in that order. In 1820 the same step would
// pass the end, so the date stops at 1 January 1821 and nothing is posted, while one day from day
// 29 lands there exactly and does post. Going back 800 days stops at the start date and posts all
// three.
TEST_F(ClockTest, NewMonthsAndYearsPostTheirEvents) {
    struct Case {
        GameDate from;
        std::int32_t days;
        GameDate to;
        std::vector<std::uint16_t> posted;
    };
    const Case cases[] = {
        {MakeDate(25, 11, 1600), 10, MakeDate(5, 0, 1601),
         {_CKVEVT_TIMER_MONTH_, _CKVEVT_TIMER_YEAR_, _CKVEVT_YEARLY_REPORT_SAMPLE_}},
        {MakeDate(3, 4, 1500), 1, MakeDate(4, 4, 1500), {}},
        {MakeDate(29, 4, 1500), 1, MakeDate(0, 5, 1500), {_CKVEVT_TIMER_MONTH_}},
        {MakeDate(3, 4, 1500), 0, MakeDate(3, 4, 1500), {}},
        // The end: 1 January after the end year, and no further.
        {MakeDate(25, 11, 1820), 10, MakeDate(0, 0, 1821), {}},
        {MakeDate(29, 11, 1820), 1, MakeDate(0, 0, 1821),
         {_CKVEVT_TIMER_MONTH_, _CKVEVT_TIMER_YEAR_, _CKVEVT_YEARLY_REPORT_SAMPLE_}},
        {MakeDate(0, 0, 1821), 1, MakeDate(0, 0, 1821), {}},
        // Never before 1 January of the start year.
        {MakeDate(5, 3, 1493), -800, MakeDate(0, 0, 1492), {_CKVEVT_TIMER_MONTH_, _CKVEVT_TIMER_YEAR_,
                                                     _CKVEVT_YEARLY_REPORT_SAMPLE_}},
    };
    for (const Case& c : cases) {
        // Setting the date posts nothing, even when it changes the month or year; the cases with
        // an empty list rely on that.
        SetCurrentDate(c.from);
        AdvanceDate(c.days);
        EXPECT_EQ(GetCurrentDate(), c.to) << c.from.day << "/" << int{c.from.month} << "/" << c.from.year;
        std::vector<Waiting> waiting = TakeWaiting();
        std::vector<std::uint16_t> types;
        for (const Waiting& w : waiting) {
            types.push_back(w.type);
            EXPECT_EQ(w.target, kGlobalID);
            EXPECT_TRUE(w.send && w.deliver);
            // Month and year events carry the date reached after the whole step, not the first day
            // of the new month.
            if (w.type != _CKVEVT_YEARLY_REPORT_SAMPLE_) {
                EXPECT_EQ(w.newDate, c.to);
            }
        }
        EXPECT_EQ(types, c.posted) << c.from.day << "/" << int{c.from.month} << "/" << c.from.year;
    }
}

// The step that posts three events on the authority posts none here, though the date still moves.
TEST_F(ClockTest, AClientAdvancesItsDateButPostsNothing) {
    Multiplayer(false, 3);
    SetCurrentDate(MakeDate(25, 11, 1600));
    AdvanceDate(10);
    EXPECT_EQ(GetCurrentDate(), MakeDate(5, 0, 1601));
    EXPECT_TRUE(GetScheduler().IsEmpty());
}

// Game ticks count from the scenario's start. 1 July 1500 is 8 years of 360 days plus 180 days
// later, so 3060 days or 306000 ticks. SetTicksFromDate moves the current date along with the
// count, and the next update finds no days to post.
TEST_F(ClockTest, LoadingASaveDoesNotPassDaysByItself) {
    clock->SetTicksFromDate(MakeDate(0, 6, 1500));
    EXPECT_EQ(clock->GetGameTicks(), (360 * 8 + 180) * 100);
    EXPECT_EQ(GetCurrentDate(), MakeDate(0, 6, 1500));
    timer.Fire(1);
    UpdateClock();
    EXPECT_TRUE(GetScheduler().IsEmpty());

    // A date far in the future at the slowest speed does not overflow.
    game.gameSpeed = 0;
    // The clock must take speed 0 before the ticks are worked out. A day is then 266 ticks, and
    // 31275 years of 360 days come to about 2.99e9 ticks, more than a signed 32-bit integer holds,
    // so the count stops at the largest value.
    UpdateClock();
    clock->SetTicksFromDate(MakeDate(0, 0, 32767));
    EXPECT_EQ(clock->GetGameTicks(), std::numeric_limits<std::int32_t>::max());
}

// The work runs on the tick itself, with no UpdateClock call and with the clock still paused.
TEST_F(ClockTest, TheTimerThreadsWorkRunsEveryTick) {
    static int steps;
    steps = 0;
    SetClockTickWork([] { ++steps; });
    timer.Fire(4);
    EXPECT_EQ(steps, 4);
}

// Stopping an armed clock is silent. When arming fails, StartClock returns false but still leaves
// a clock behind, so false does not mean that GetClock is null. Stopping that clock raises the
// assertion, because it never had a timer.
TEST_F(ClockTest, StoppingWithoutATimerIsReported) {
    StopClock();
    EXPECT_EQ(dialog.ShownCount(), 0);
    EXPECT_EQ(GetClock(), nullptr);
    EXPECT_EQ(timer.PendingCount(), 0);

    timer.SetArmFail(true);
    EXPECT_FALSE(StartClock(kClockPeriodMs));
    ASSERT_NE(GetClock(), nullptr) << "the clock exists without ticks";
    EXPECT_EQ(GetCurrentDate(), GameDate{});
    StopClock();
    EXPECT_EQ(dialog.LastText(),
              "Assertion failed: Timer didn't shut down properly\r\n\nDo you want to continue?");

    timer.SetArmFail(false);
    // Arming works again at this point, so the failure that follows comes from the capability
    // query alone.
    timer.SetCapsFail(true);
    EXPECT_FALSE(StartClock(kClockPeriodMs));
    EXPECT_EQ(timer.PendingCount(), 0);
}

// The new clock does not continue the old count: raw ticks read 1 right after a start, before any
// tick is fired. One pending timer means that the old clock's one-shot is gone.
TEST_F(ClockTest, ASecondStartReplacesTheClock) {
    timer.Fire(3);
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    EXPECT_NE(GetClock(), nullptr);
    EXPECT_EQ(timer.PendingCount(), 1);
    EXPECT_EQ(GetClock()->GetRawTicks(), 1);
    EXPECT_EQ(dialog.ShownCount(), 0);
}

// A device whose armed one-shot the timer's thread has already taken when
// the clock stops: Kill finds nothing pending (it waits for the callback,
// which sees the stop and arms nothing more).
class TakenTimerDevice final : public platform::TimerDevice {
public:
    bool GetCaps(platform::TimerCaps& /*caps*/) override { return true; }
    void BeginPeriod(std::int32_t /*ms*/) override {}
    void EndPeriod(std::int32_t /*ms*/) override {}
    std::uint32_t SetOneShot(std::int32_t /*periodMs*/, platform::TimerCallback /*callback*/,
                             void* /*context*/) override {
        // A nonzero id makes the clock believe it is armed. The callback is not kept, so no tick
        // ever arrives.
        return 7;
    }
    bool Kill(std::uint32_t /*id*/) override { return false; }
};

// Stopping the clock while its callback runs on the timer's thread is a
// clean stop, not the critical error of a clock that never had a timer.
TEST(ClockStopTest, ATimerTakenByItsThreadWhenTheClockStopsCountsAsStopped) {
    platform::NonInteractiveDialog dialog;
    platform::SetDialog(&dialog);
    TakenTimerDevice device;
    platform::SetTimerDevice(&device);
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    StopClock();
    EXPECT_EQ(GetClock(), nullptr);
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
    // Both globals point at locals of this test, so they are cleared before those go out of scope.
    platform::SetTimerDevice(nullptr);
    platform::SetDialog(nullptr);
}

// The clock on the real timer thread: it ticks, and stopping it kills an
// armed timer.
TEST(ClockOnTimerThreadTest, TicksAndStopsCleanly) {
    platform::NonInteractiveDialog dialog;
    platform::SetDialog(&dialog);
    platform::ThreadTimerDevice device;
    platform::SetTimerDevice(&device);

    ASSERT_TRUE(StartClock(kClockPeriodMs));
    // The deadline turns a timer that never ticks into a failed check instead of an endless loop.
    // Reaching 4 takes several ticks from the thread, which shows that the one-shot is armed again
    // after it fires.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetClock()->GetRawTicks() < 4 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(GetClock()->GetRawTicks(), 4);
    StopClock();
    EXPECT_EQ(GetClock(), nullptr);
    EXPECT_EQ(dialog.ShownCount(), 0) << "an armed timer was stopped";

    platform::SetTimerDevice(nullptr);
    platform::SetDialog(nullptr);
}

}  // namespace
