// The program's heartbeat: the one main window with its window procedure,
// the message pumps, the main loop and its two kinds of frame.
//
// The window procedure turns mouse, wheel and key messages into input
// events on the scheduler's input list (once the game clock exists), keeps
// track of whether the window is active and shuts the program down when the
// window goes away (closed, or the process asked to stop). One pass of the
// main loop sleeps 10 ms, drains the window messages, polls the network and
// the music, and then steps the intro movie, runs the front-end frame or
// starts and runs the in-game frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input.h"
#include "shell/intro_movie.h"

class CImage;
namespace platform {
class Window;
}

inline constexpr const char* kWindowTitle = "Vastmere: A Kordavia Game";
// The caption of the box shown when the window cannot be made.
inline constexpr const char* kWindowBoxCaption = "Vastmere";
// The loading picture shown while a game is built or waited for.
inline constexpr const char* kLoadingPictureFile = "gfx\\load.bmp";
// The in-game frame stops starting events once this many raw clock ticks
// have passed since its event step began.
inline constexpr std::int32_t kFrameEventTickBudget = 3;
// Pings to the host go out at most once per this many raw clock ticks.
inline constexpr std::int32_t kPingIntervalTicks = 100;
// A lag counter above this shows the lag window.
inline constexpr std::int32_t kLagLimit = 999;

// The shell's values that the window procedure, the loop and the frames
// share.
struct ShellState {
    // The last activation state of the window (active from its creation).
    bool WindowActive = true;
    // Set when the window has been destroyed: the loop only drains messages.
    bool ShuttingDown = false;
    // Re-entry guard of the in-game frame.
    bool GameFrameBusy = false;
    // gfx\load.bmp while a game is built or waited for, else none.
    std::unique_ptr<CImage> LoadingPicture;
    // The raw clock tick of the last ping.
    std::int32_t LastPingTick = 0;
    // The main loop's running flag and whether the chosen game has started.
    bool Running = false;
    bool GameStarted = false;
    // The code of the quit message that ended the loop.
    int QuitCode = 0;
    // The window was closed while a file was loaded: the next pass of the
    // main loop shuts down.
    bool QuitHeld = false;
};

ShellState& GetShellState();
// Back to the start: no loading picture, active, not shutting down (tests,
// start-up).
void ResetShellState();

// Makes the main window: windowed at the configured size or full screen,
// titled, with the program's icon; the system pointer shows only in a
// window. False (after the "Error Creating Window!" box) when it cannot be
// made.
bool CreateMainWindow();
void DestroyMainWindow();
platform::Window* GetMainWindow();

// The window procedure: handles one window message. A Quit message is the
// window going away.
int MainWindowProc(const platform::WindowMessage& message);
// Puts the quit message on the program's own queue; the main loop ends
// when it takes it.
void PostQuitMessage(int code);
// Handles at most one pending message: the dispatch result, or 0. A quit
// message stays queued for the main loop.
int PumpMessages();
// As PumpMessages while files are loaded (every closed file calls it, so
// the window stays responsive through long loads): the window going away
// is held, and the main loop's next pass shuts down in order, never from
// inside a reader.
void PumpMessageWhileLoading();
// Between the steps of a game's build: takes the window's waiting messages
// (a bounded number) and handles only F11, whose screenshot shows the
// loading bar, and the window going away, which is held as above. Every
// other message is kept, in order, for the main loop once the game is
// built: nothing reaches the half-built game.
void PumpScreenshotKeyWhileBuilding();

// Runs the main loop until the quit message is taken; its code.
int RunMainLoop();
// One pass of the main loop.
void RunMainLoopPass();
// The in-game frame and the front-end frame.
void RunGameFrame();
// The frames drawn and shown, in the game and in the front end: every one
// (1, as the program runs), or one of every `every` (input, the clock, the
// events, the network and the frame probe still run on every pass). A test
// harness that waits only on game days, or lets a page's first events pass,
// thins the frames so; a frame shown after it draws everything anew.
void SetGameFramesDrawnEvery(std::int32_t every);
// The rest the main loop takes before each pass: 10 ms as the program runs
// (the most), 1 ms the least. A test harness that only lets frames pass or
// plays game days on a quicker clock shortens it: the passes do the same
// work, sooner.
void SetMainLoopRest(std::int32_t milliseconds);

// The rest before a pass, from the rest set above and what the screen shows:
// on a screen that nothing moves on unless the player does (a menu page, a
// paused single-player game), once the player has done nothing for a second
// (no key, button or move of the mouse), the loop rests kIdlePassRestMs and
// draws a few frames a second, so that an idle program costs next to
// nothing. Any input brings the usual rest back. A harness's shorter rest
// is always kept.
inline constexpr std::int32_t kIdlePassRestMs = 100;
inline constexpr std::int32_t kIdleAfterMs = 1000;
std::int32_t PassRest(std::int32_t setRest, bool idleScreen, std::int64_t msSinceInput);
void RunFrontEndFrame();
// Builds the game the front end chose (the first pass with the front end
// closed): the display mode again, the loading picture, and the game
// object from the front end's seed and "%s.kvs" of its chosen name.
void StartChosenGame();
// A saved game is loaded in place of the running one: the screen is
// darkened to black, every window closes, and the loading picture with
// its frame is shown (with the wait pointer) under the loading captions of
// the build; ReleaseReloadScreen lets the pictures go once it is built.
void ShowReloadScreen();
void ReleaseReloadScreen();

// The waiting screen of a multiplayer game that has not started: the
// loading picture darkened, the title and one row per player slot.
void DrawWaitingScreen();
// One row of the waiting screen: "<name>(<country>)   -    <MP_OK or
// MP_WAITING> <mark>"; the mark is empty while the player is not ready,
// "*" when ready with the same consistency value and the red "!!!!!" when
// ready with another.
std::string FormatWaitingRow(const char* playerName, const char* countryName, bool ready,
                             bool sameConsistency);

// True once the first front-end frame has been presented (any thread).
bool HasPresentedFrontEndFrame();

// The intro movie's screen: frames go into the back buffer, clipped, and
// are presented; its pump handles one window message.
class BackBufferMovieScreen final : public IntroMovieScreen {
public:
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void ShowMovieFrame(const platform::MovieFrame& frame, std::int32_t left,
                        std::int32_t top) override;
    void PumpMessage() override;
};
