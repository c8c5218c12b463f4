// The program's start-up, re-initialisation and shutdown, and the loaders
// they share with the front end's pages.
//
// WinMain reads the start-up settings, builds every long-lived object of
// the program in a fixed order (tuning constants, databases, window,
// video, input, sound, music, network, interface root, game map, clock,
// global state) while the loading picture and the loading bar show, opens
// the front end's first page and runs the main loop until the window goes
// away. ShutdownGame frees everything in its own fixed order.
#pragma once

#include <cstdint>
#include <functional>

class CLoadingBar;
class CSound;

// Exit codes of a start-up that cannot go on.
inline constexpr int kExitNoWindow = 1;
inline constexpr int kExitNoDisplayMode = 2;
// What StartProgram answers when a quit (the window closed, SIGTERM) came
// during start-up: everything is freed and WinMain ends with 0.
inline constexpr int kStartupQuit = -1;

// The period of the game clock's timer.
inline constexpr std::int32_t kStartupClockPeriodMs = 15;

// Runs the program in the working folder; returns its exit code: the quit
// message's (0) after a normal end, kExitNoWindow or kExitNoDisplayMode
// when start-up cannot go on.
int WinMain();
// Start-up, up to the front end's first page: 0 when the main loop can
// run; else the exit code, with everything made so far freed again.
int StartProgram();
// Called with each step's name where start-up looks for a quit, once the
// window exists (tests); null for none.
void SetStartupStepHook(std::function<void(const char*)> hook);
// After the main loop and ShutdownGame: frees the rest (the front end, the
// window, the texts, the keywords, the event routes) and closes the logs.
void EndProgram();

// Rebuilds the data-dependent part of the program after the mod, the
// style or the language changed (front end only, no game running); with
// rebuildMap the game map is made and loaded again too.
void ReinitialiseGame(bool rebuildMap);
// Frees every long-lived object in its fixed order, stopping the clock
// first and saving the options record. Runs once; later calls do nothing.
void ShutdownGame();

// Empties the text database and loads the language's tables in their fixed
// order; a missing table shows its own box and loading goes on with the
// next.
void LoadTextDatabase();
// Reloads the window frames, the text-button pictures, the arrow palette,
// the minimap pictures (with a game map), the interface colours (when
// asked) and the status-bar palette with the unit status-bar colours.
void LoadInterfaceGraphics(bool reloadColours);
// With rebuild, makes the colour-scale table again and rereads the
// countries' status-bar colours; then loads the country palette of the
// colour-scale style and works out each country's status-bar colour.
void LoadCountryColours(bool rebuild);
// One step of the loader sequence that does nothing.
void EmptyLoader();

// ---------------------------------------------------------------------------
// Start-up steps, also run by the tests.

// The built-in defaults: settings, interface style "sorvel", mod debug log
// off.
void SetBuiltInDefaults();
// The display height start-up asks for: below 700 it becomes 600, above
// 2400 it becomes 2400.
std::int32_t StartupScreenHeight(std::int32_t configured);
// Sets the start-up display mode with the given setter (height, bits,
// width, windowed): the configured size, else 800 x 600 (the settings take
// that size). False, after the "Could not initialize Video" box, when both
// fail.
using DisplayModeSetter = bool (*)(std::int32_t height, std::int32_t bits, std::int32_t width,
                                   bool windowed);
bool SetStartupDisplayMode(DisplayModeSetter setMode);
// Starts the 15 ms game clock; when it cannot start, shows "Fatal error:
// Could not initialize timer! " and returns false (start-up goes on).
bool StartGameClock();
// Loads the 60 sound slots in their start-up order ("sfx\wave\<file>",
// without copies), drawing the "INIT_SOUND" caption after each group.
void LoadSoundSlots(CSound& sound, CLoadingBar* bar);
// Shows the text of a key as the loading bar's caption and draws the bar.
void ShowLoadingCaption(CLoadingBar* bar, const char* key);
// The loading bar of a game's build: made over the screen as it is, a
// step's caption shown (F11 taken meanwhile, see
// PumpScreenshotKeyWhileBuilding), and gone once the game is built.
void BeginGameLoadingBar();
void ShowGameLoadingStep(const char* key);
void EndGameLoadingBar();
