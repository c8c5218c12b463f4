// The window procedure, the main loop's pass and the two frames, driven
// without a window: messages are handed to the window procedure directly
// and the clock runs on a manual timer device.
#include "shell/main_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/file.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/frame_probe.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"
#include "shell/winmain.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "shell/picture_fixture.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;

// An undated event that runs a piece of work when it is dispatched.
class WorkEvent : public CKVGenericEvent {
public:
    explicit WorkEvent(std::function<void()> work)
        : CKVGenericEvent(1, kGlobalID), work_(std::move(work)) {}
    int Dispatch() override {
        work_();
        return 0;
    }

private:
    std::function<void()> work_;
};

class MainLoopTest : public test::EngineStateTest {
protected:
    MainLoopTest() {
        ResetShellState();
        ResetShellSettings();
        ResetInputState();
        GetIntroMovie().playing = false;
    }
    ~MainLoopTest() override {
        delete GetCurrentGame();
        ResetInputState();
        ResetShellState();
        ResetShellSettings();
        GetIntroMovie().playing = false;
    }

    // Queues `count` events; each fires the clock's timer `ticks` times.
    void QueueTickingEvents(int count, int ticks) {
        for (int i = 0; i < count; ++i)
            PushUndatedEvent(new WorkEvent([this, ticks] {
                ++ran;
                timer.Fire(ticks);
            }));
    }

    static WindowMessage Message(MessageKind kind, std::int32_t code = 0) {
        WindowMessage m;
        m.kind = kind;
        m.code = code;
        return m;
    }

    // A clock that runs: a game that is not held and no front-end page.
    void StartRunningClock() {
        ASSERT_TRUE(StartClock(kClockPeriodMs));
        (new CKVGame())->SetHeld(false);
        ResumeClock();
        ASSERT_TRUE(GetClock()->IsRunning());
    }

    int ran = 0;
};

TEST_F(MainLoopTest, TheGameFrameRunsEventsUntilThreeRawTicksHavePassed) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    struct Case {
        int ticksPerEvent;
        int expected;
    } cases[] = {{1, 3}, {2, 2}, {3, 1}, {5, 1}, {0, 10}};
    for (const Case& c : cases) {
        ran = 0;
        QueueTickingEvents(10, c.ticksPerEvent);
        RunGameFrame();
        EXPECT_EQ(ran, c.expected) << c.ticksPerEvent << " ticks per event";
        GetScheduler().Clear();
    }
}

TEST_F(MainLoopTest, TheGameFrameIsNotEnteredTwice) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    int inner = 0;
    PushUndatedEvent(new WorkEvent([&] {
        ++ran;
        QueueTickingEvents(1, 0);  // would run in the same frame
        const int before = ran;
        RunGameFrame();             // a loader pumping messages inside the frame
        inner = ran - before;
    }));
    RunGameFrame();
    EXPECT_EQ(inner, 0) << "the nested frame returned at once";
    EXPECT_EQ(ran, 2) << "the outer frame went on with the next event";
    EXPECT_FALSE(GetShellState().GameFrameBusy);
}

// What the frame's tick decides goes out in that frame, dated today: held to
// the next frame's sending, it went out under the next day's date whenever
// that frame began a day, and a client heard of it a frame late.
namespace tick_sends {
std::int32_t g_sent = 0;
bool g_ticked = false;
void SendFromTheTick(const CKVEvent* event) {
    if (event->GetType() != _CKVEVT_TIMER_TICK_LOOP_ || g_ticked) return;
    g_ticked = true;
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_REFRESHWINDOWS_, kGlobalID));
}
}  // namespace tick_sends

TEST_F(MainLoopTest, WhatTheFramesTickSendsLeavesInThatFrame) {
    StartRunningClock();
    tick_sends::g_sent = 0;
    tick_sends::g_ticked = false;
    GetGameServices().isNetworkGame = [] { return true; };
    GetGameServices().sendToAll = [](std::size_t, const std::uint8_t*) {
        ++tick_sends::g_sent;
        return true;
    };
    GetEventRoutes().observeDelivery = tick_sends::SendFromTheTick;
    RunGameFrame();
    GetEventRoutes().observeDelivery = nullptr;
    EXPECT_TRUE(tick_sends::g_ticked);
    EXPECT_TRUE(GetScheduler().GetOutgoingEvents().IsEmpty());
    EXPECT_EQ(tick_sends::g_sent, 1);
}

TEST_F(MainLoopTest, LosingTheFocusStopsTheClockUnlessItRunsInTheBackground) {
    StartRunningClock();
    MainWindowProc(Message(MessageKind::Deactivate));
    EXPECT_FALSE(GetShellState().WindowActive);
    EXPECT_FALSE(IsWindowActive());
    EXPECT_FALSE(GetClock()->IsRunning());

    GetShellSettings().Windowed = 1;
    MainWindowProc(Message(MessageKind::Activate));
    EXPECT_TRUE(GetShellState().WindowActive);
    EXPECT_TRUE(GetClock()->IsRunning()) << "resumed under the clock's own conditions";

    GetCurrentGame()->SetHeld(true);
    MainWindowProc(Message(MessageKind::Deactivate));
    MainWindowProc(Message(MessageKind::Activate));
    EXPECT_FALSE(GetClock()->IsRunning()) << "a held game stays held";

    GetCurrentGame()->SetHeld(false);
    ResumeClock();
    GetShellSettings().RunInBackground = 1;
    MainWindowProc(Message(MessageKind::Deactivate));
    EXPECT_TRUE(GetClock()->IsRunning());
}

TEST_F(MainLoopTest, AnInactiveWindowRunsNoFrameUnlessItRunsInTheBackground) {
    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    QueueTickingEvents(1, 0);
    MainWindowProc(Message(MessageKind::Deactivate));
    RunMainLoopPass();
    EXPECT_EQ(ran, 0);
    GetShellSettings().RunInBackground = 1;
    RunMainLoopPass();
    EXPECT_EQ(ran, 1) << "the front-end frame ran the ready event";
}

// A screen that waits on the player rests longer once the player has been
// idle a second; any other screen, a recent input or a harness's shorter
// rest keeps the set rest.
TEST_F(MainLoopTest, AnIdleScreenRestsLongerBetweenPasses) {
    struct Case {
        std::int32_t setRest;
        bool idleScreen;
        std::int64_t sinceInput;
        std::int32_t rest;
    };
    const Case cases[] = {
        {10, true, 5000, kIdlePassRestMs}, {10, true, kIdleAfterMs, kIdlePassRestMs},
        {10, true, kIdleAfterMs - 1, 10},  {10, false, 5000, 10},
        {1, true, 5000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassRest(c.setRest, c.idleScreen, c.sinceInput), c.rest)
            << c.setRest << " " << c.idleScreen << " " << c.sinceInput;
}

// The other machines of a session wait on this one: without the focus it
// keeps its clock and its frames, whatever runbackground says.
TEST_F(MainLoopTest, ASessionRunsOnWithoutTheFocus) {
    test::OpenFakeSession(true, 2);
    StartRunningClock();
    MainWindowProc(Message(MessageKind::Deactivate));
    EXPECT_TRUE(GetClock()->IsRunning());
    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    QueueTickingEvents(1, 0);
    RunMainLoopPass();
    EXPECT_EQ(ran, 1) << "the lobby's frame ran without the focus";
}

TEST_F(MainLoopTest, InputWaitsForTheClockAndAClickStopsTheMovie) {
    CreateInputDevice();
    WindowMessage down = Message(MessageKind::LeftButtonDown);
    down.x = 10;
    down.y = 20;
    MainWindowProc(down);
    EXPECT_EQ(GetScheduler().InputCount(), 0) << "no input before the clock exists";

    ASSERT_TRUE(StartClock(kClockPeriodMs));
    GetIntroMovie().playing = true;
    MainWindowProc(down);
    EXPECT_FALSE(GetIntroMovie().playing) << "the press stops the movie";
    EXPECT_EQ(GetScheduler().InputCount(), 1) << "and still reaches the game";

    GetIntroMovie().playing = true;
    MainWindowProc(Message(MessageKind::LeftButtonUp));
    EXPECT_FALSE(GetIntroMovie().playing);
    EXPECT_EQ(GetScheduler().InputCount(), 1) << "the release that stops the movie posts nothing";

    GetIntroMovie().playing = true;
    MainWindowProc(Message(MessageKind::KeyUp, platform::vk::kEscape));
    EXPECT_FALSE(GetIntroMovie().playing) << "Escape stops it too";

    MainWindowProc(Message(MessageKind::RightButtonDown));
    MainWindowProc(Message(MessageKind::RightButtonUp));
    const auto events = TakePendingInputEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, input_event::kLeftButtonDown);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[1].type, input_event::kRightButtonUp);
}

TEST_F(MainLoopTest, TheLoopEndsOnTheQuitMessageWhichPumpsLeaveForIt) {
    PostQuitMessage(0);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(PumpMessages(), 0) << "the quit message stays queued";
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_FALSE(GetShellState().Running);

    // The window going away shuts down and posts the quit message itself.
    MainWindowProc(Message(MessageKind::Quit));
    EXPECT_TRUE(GetShellState().ShuttingDown);
    EXPECT_EQ(RunMainLoop(), 0);
}

TEST_F(MainLoopTest, TheWindowClosedDuringALoadShutsDownOnceTheLoadReturns) {
    ASSERT_TRUE(CreateMainWindow());
    CFile::SetCloseHook(PumpMessageWhileLoading);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A reader closes its files; each close handles one message.
    for (int file = 0; file < 50 && !GetShellState().QuitHeld; ++file) CFile closed;
    EXPECT_TRUE(GetShellState().QuitHeld);
    EXPECT_FALSE(GetShellState().ShuttingDown) << "nothing shuts down inside a reader";

    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_TRUE(GetShellState().ShuttingDown);
    EXPECT_FALSE(GetShellState().QuitHeld);
    CFile::SetCloseHook(nullptr);
    DestroyMainWindow();
}

// F11 pressed while a game is built saves its screenshot at the next
// loading step; the window going away is held; a click and other keys
// wait, in order, for the main loop and never reach the half-built game.
int g_screenshotsSaved = 0;

TEST_F(MainLoopTest, ABuildStepTakesOnlyTheScreenshotKeyAndHoldsTheRestForTheLoop) {
    ASSERT_TRUE(CreateMainWindow());
    CreateInputDevice();
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    // The fixture empties the service slots again.
    InputServices& services = GetInputServices();
    g_screenshotsSaved = 0;
    services.saveScreenshot = [] {
        ++g_screenshotsSaved;
        return true;
    };
    const std::int32_t noted = GetFrameProbe().ScreenshotsWhileBuilding.load();

    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 30;
    click.button.y = 40;
    push(click);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    push(key);
    key.type = SDL_KEYUP;
    push(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    push(key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);

    PumpScreenshotKeyWhileBuilding();
    EXPECT_EQ(g_screenshotsSaved, 1);
    EXPECT_EQ(GetFrameProbe().ScreenshotsWhileBuilding.load(), noted + 1);
    EXPECT_TRUE(GetShellState().QuitHeld);
    EXPECT_FALSE(GetShellState().ShuttingDown) << "nothing shuts down inside a build";
    EXPECT_EQ(GetScheduler().InputCount(), 0) << "the click and F1 wait for the loop";

    // Once built, the loop's pumps hand the kept messages on in order: the
    // press, F11's release (no second picture) and F1.
    for (int i = 0; i < 3; ++i) PumpMessages();
    EXPECT_EQ(g_screenshotsSaved, 1);
    const auto events = TakePendingInputEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, input_event::kLeftButtonDown);
    EXPECT_EQ(events[0].x, 30);
    EXPECT_EQ(events[1].type, input_event::kKey);
    EXPECT_EQ(events[1].code, 255) << "F1";

    // The step takes no more than its share: the rest stay in the window.
    g_screenshotsSaved = 0;
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    for (int i = 0; i < 300; ++i) push(key);
    PumpScreenshotKeyWhileBuilding();
    EXPECT_EQ(g_screenshotsSaved, 256);
    PumpScreenshotKeyWhileBuilding();
    EXPECT_EQ(g_screenshotsSaved, 300);

    DestroyMainWindow();
}

// The files a game's build reads pump as its steps do: F11 only; its steps
// show on the probe; once built, a file closed hands on every message
// again, the ones kept first.
TEST_F(MainLoopTest, FilesReadWhileAGameIsBuiltTakeOnlyTheScreenshotKey) {
    ASSERT_TRUE(CreateMainWindow());
    CreateInputDevice();
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    g_screenshotsSaved = 0;
    GetInputServices().saveScreenshot = [] {
        ++g_screenshotsSaved;
        return true;
    };
    CFile::SetCloseHook(PumpMessageWhileLoading);

    BeginGameLoadingBar();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    for (int file = 0; file < 3; ++file) CFile closed;
    EXPECT_EQ(g_screenshotsSaved, 1);
    EXPECT_EQ(GetScheduler().InputCount(), 0) << "the click waits for the build's end";
    ShowGameLoadingStep("INIT_PROVINCES");
    ShowGameLoadingStep("INIT_SCENARIO");
    EXPECT_EQ(GetFrameProbe().GameLoadingSteps.load(), 2);
    EndGameLoadingBar();
    EXPECT_EQ(GetFrameProbe().GameLoadingSteps.load(), 0);

    { CFile closed; }
    EXPECT_EQ(GetScheduler().InputCount(), 1) << "the kept click, once the game is built";
    CFile::SetCloseHook(nullptr);
    DestroyMainWindow();
}

TEST(WaitingScreen, RowsMarkReadyPlayersAndDifferingOnes) {
    struct Case {
        bool ready;
        bool same;
        const char* expected;
    } cases[] = {
        {false, true, "Anna(SWE)   -    MP_WAITING "},
        {true, true, "Anna(SWE)   -    MP_OK *"},
        {true, false, "Anna(SWE)   -    MP_OK \xA7" "007!!!!!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWaitingRow("Anna", "SWE", c.ready, c.same), c.expected);
}

class MovieScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CVideo::GetBackBuffer()->Resize(16, 4, 3)); }
    void TearDown() override {
        CVideo::GetBackBuffer()->Clear();
        SetPixelFormat(kPixelFormatUnsupported);
    }
    static std::uint16_t Pixel(int x, int y) { return test::Pixel16(*CVideo::GetBackBuffer(), x, y); }
};

TEST_F(MovieScreenTest, FramesAreClippedIntoTheBackBuffer) {
    SetPixelFormat(kPixelFormat565);
    platform::MovieFrame frame;
    frame.Reset(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) frame.pixels[static_cast<std::size_t>(y * frame.pitch + x)] = static_cast<std::uint16_t>(0x100 * (y + 1) + x);
    BackBufferMovieScreen screen;
    EXPECT_EQ(screen.Width(), 4);
    EXPECT_EQ(screen.Height(), 3);
    screen.ShowMovieFrame(frame, -1, 2);  // one column off the left, one row off the bottom
    EXPECT_EQ(Pixel(0, 2), 0x101);
    EXPECT_EQ(Pixel(1, 2), 0x102);
    EXPECT_EQ(Pixel(2, 2), 0);
    EXPECT_EQ(Pixel(0, 1), 0) << "the rest keeps its picture";

    SetPixelFormat(kPixelFormat555);
    frame.pixels[0] = 0xFFFF;  // white in 565
    frame.pixels[1] = 0x07E0;  // pure green in 565
    screen.ShowMovieFrame(frame, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0x7FFF);
    EXPECT_EQ(Pixel(1, 0), 0x03E0);
}

}  // namespace
