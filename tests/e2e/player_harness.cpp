// The program as a player runs it, driven by a script: WinMain runs on the
// main thread and a script thread acts as the player. It pushes SDL mouse
// and key events (the way a person's reach the window procedure) at places
// given relative to the centring offset of the 800 x 600 front-end area,
// and waits for what the program shows through the frame probe the main
// loop publishes. Each step has a time limit; a step that names a picture
// presses F11 and keeps the screenshot as <pictures>/<nn>-<step>.bmp.
//
//   e2e_player_harness <run> <pictures folder>
//   e2e_player_harness --default-settings   (writes settings.txt and ends)
//
// The exit code is the program's, or 1 when a step did not happen in time
// (the window is then closed so that the program still shuts down in
// order). run_player.sh checks the rest: critical boxes, sanitizer reports
// and the mod debug log.
#include <SDL.h>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTMERE_HARNESS_ASAN 1
#endif
#endif
#if !defined(VASTMERE_HARNESS_ASAN) && defined(__SANITIZE_ADDRESS__)
#define VASTMERE_HARNESS_ASAN 1
#endif
#ifdef VASTMERE_HARNESS_ASAN
// clang ships the allocator's interface header; g++'s runtime has the same
// function but no header for it.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/hat_reader.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "frontend/config_record.h"
#include "frontend/front_end_game.h"
#include "frontend/front_main.h"
#include "ui/widgets/drop_down.h"
#include "frontend/new_front_end.h"
#include "frontend/scenario_options.h"
#include "frontend/tutorial_player.h"
#include "game/scenario_information.h"
#include "game/game.h"
#include "sdl_events.h"
#include "shell/font.h"
#include "shell/frame_probe.h"
#include "shell/kept_pictures.h"
#include "shell/imagebase.h"
#include "shell/main_window.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "platform/timer.h"
#include "shell/shell_settings.h"
#include "shell/winmain.h"
#include "ui/hints.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_boxes.h"
#include "ui/player.h"
#include "ui/scenario_window.h"
#include "ui/startup_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/minimap.h"
#include "world/map_modes.h"

namespace {

using std::chrono::seconds;
namespace fs = std::filesystem;
using e2e::PressKey;
using e2e::PushLeftButton;
using e2e::TypeLetter;

std::atomic<bool> g_programEnded{false};

// A call the script keeps (what a step does, what it waits for, the work
// it hands to the main thread): a counted box around the callable, copied
// by its count. std::function instantiated a whole class for each of the
// runs' several hundred lambdas, a fifth of this program's build; a box
// needs a constructor, a call and a delete.
template <typename Signature>
class Call;

template <typename R, typename... Args>
class Call<R(Args...)> {
public:
    Call() = default;
    Call(std::nullptr_t) {}
    template <typename F, typename Held = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<Held, Call>>>
    Call(F&& f) : box_(new Kept<Held>(std::forward<F>(f))) {}
    Call(const Call& other) : box_(other.box_) {
        if (box_ != nullptr) box_->refs.fetch_add(1);
    }
    Call(Call&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    Call& operator=(Call other) noexcept {
        std::swap(box_, other.box_);
        return *this;
    }
    ~Call() {
        if (box_ != nullptr && box_->refs.fetch_sub(1) == 1) box_->drop(box_);
    }
    explicit operator bool() const { return box_ != nullptr; }
    R operator()(Args... args) const { return box_->call(box_, std::forward<Args>(args)...); }

private:
    struct Box {
        Box(R (*c)(Box*, Args...), void (*d)(Box*)) : call(c), drop(d) {}
        std::atomic<int> refs{1};
        R (*const call)(Box*, Args...);
        void (*const drop)(Box*);
    };
    template <typename F>
    struct Kept final : Box {
        explicit Kept(F&& g) : Box(&Kept::Invoke, &Kept::Drop), f(std::move(g)) {}
        explicit Kept(const F& g) : Box(&Kept::Invoke, &Kept::Drop), f(g) {}
        static R Invoke(Box* box, Args... args) { return static_cast<Kept*>(box)->f(std::forward<Args>(args)...); }
        static void Drop(Box* box) { delete static_cast<Kept*>(box); }
        F f;
    };
    Box* box_ = nullptr;
};

// One thing the player does and what the program must then show.
struct Step {
    std::string name;
    // What the player does (may be empty).
    Call<void()> act;
    // What the program must show, within the limit (empty: nothing to wait
    // for).
    Call<bool(const FrameProbe&)> until;
    seconds limit{10};
    // Frames to let pass once it shows (a new page ignores its first 60
    // events, one a frame at least).
    std::uint64_t settle = 0;
    // Keep a screenshot once the step has happened (and settled).
    bool picture = false;
};

using Script = std::vector<Step>;

// Waits until the condition holds, the limit passes or the program ends.
template <typename Condition>
bool WaitFor(Condition condition, seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (g_programEnded.load() || std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits for the main loop to publish this many more frames.
bool WaitFrames(std::uint64_t count, seconds limit) {
    const std::uint64_t start = GetFrameProbe().Frames.load();
    return WaitFor([&] { return GetFrameProbe().Frames.load() >= start + count; }, limit);
}

// While a step waits only on game days or on the other side of a
// multiplayer run, or lets frames pass for a page's first events, nothing
// on the screen is looked at: the program then draws one frame of eight
// (input, the clock, the events and the probe run on every pass). Each
// frame is drawn again, and two are let pass, before the run acts, looks
// at the screen or keeps a picture.
constexpr std::int32_t kThinnedFrames = 8;

bool WaitsOnlyOnDaysOrThePeer(const std::string& step) {
    // (The country run waits for an envoy to come in the same way.)
    static const std::set<std::string> days = {"days",       "more-days",  "month-turned",  "year-played",
                                               "end-box",    "a-diplomat", "loan-diplomat", "a-merchant"};
    return step.rfind("await-", 0) == 0 || days.count(step) > 0;
}

// Steps that look at the screen when they act and then wait on game days
// only (a march ordered by a right click, then the battle): thinned while
// they wait.
bool WaitsOnDaysOnceActed(const std::string& step) {
    static const std::set<std::string> steps = {"battle", "battle-over"};
    return steps.count(step) > 0;
}

void ThinTheFrames() { SetGameFramesDrawnEvery(kThinnedFrames); }

// While frames are only let pass (a page's or a window's first events) or
// game days come on the quick clock, the main loop rests 1 ms before each
// pass instead of 10: the passes and their work are the same, the waits
// between them shorter. Waits on the other side of a multiplayer run keep
// the program's rest (shorter ones would only poll more often).
constexpr std::int32_t kShortRestMs = 1;
constexpr std::int32_t kProgramRestMs = 10;

// While a single-player run waits only on game days, the game clock runs
// quicker than the wall clock: its timer fires every 1 ms instead of 15
// and the main loop rests 1 ms before each pass, so that a day of the
// fastest speed (5 ticks) comes once a pass of the main loop whose work
// took 4 ms or more, as on a machine that plays as fast as it can, instead
// of once in four or five passes that only wait. The days are the same
// days: one a pass at most, none while an event of the day waits, each
// with its events, in the order they come. The clock and the rest are the
// program's again before the run acts, looks at the screen or keeps a
// picture.
constexpr std::int32_t kQuickClockDivisor = 15;

class QuickClockDevice final : public platform::TimerDevice {
public:
    bool GetCaps(platform::TimerCaps& caps) override { return inner_.GetCaps(caps); }
    void BeginPeriod(std::int32_t ms) override { inner_.BeginPeriod(ms); }
    void EndPeriod(std::int32_t ms) override { inner_.EndPeriod(ms); }
    std::uint32_t SetOneShot(std::int32_t periodMs, platform::TimerCallback callback, void* context) override {
        const std::int32_t divisor = quick_.load() ? kQuickClockDivisor : 1;
        return inner_.SetOneShot(std::max(1, periodMs / divisor), callback, context);
    }
    bool Kill(std::uint32_t id) override { return inner_.Kill(id); }
    void SetQuick(bool quick) { quick_ = quick; }

private:
    platform::ThreadTimerDevice inner_;
    std::atomic<bool> quick_{false};
};

QuickClockDevice g_quickClock;
// Only the runs of one program quicken their clock. A multiplayer host's
// quick days run ahead of what its client has confirmed: the host then
// waits on the client in fits, and the year of e2e.multiplayer_year took
// six times as long.
std::atomic<bool> g_clockMayBeQuick{false};

void QuickenTheClock() {
    if (!g_clockMayBeQuick.load()) return;
    g_quickClock.SetQuick(true);
    SetMainLoopRest(kShortRestMs);
}
void WallClock() {
    g_quickClock.SetQuick(false);
    SetMainLoopRest(kProgramRestMs);
}

// Frames only let pass: the short rest and one frame of eight drawn.
void LetFramesPass() {
    ThinTheFrames();
    SetMainLoopRest(kShortRestMs);
}

void DrawEveryFrame() {
    SetMainLoopRest(kProgramRestMs);
    SetGameFramesDrawnEvery(1);
    WaitFrames(2, seconds(10));
}

// ------------------------------------------------------------------ the player

// A left click at the window point: the cursor goes there first (the
// program reads where it is each frame), then the button goes down and up.
// The runs use a window of the picture's size, so a window point is a
// picture pixel.
bool RunOnMainThread(Call<void()> work);

// The program's window: without a display driver it never has the focus,
// and a warp without a window would leave the pointer where it was.
SDL_Window* ProgramWindow() {
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) return focus;
    if (SDL_Window* focus = SDL_GetMouseFocus()) return focus;
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// The pointer to the window point, as a person moves the mouse there: the
// program reads where it is each frame (moved on the main thread, between
// two passes of its loop).
void MovePointer(std::int32_t px, std::int32_t py) {
    RunOnMainThread([px, py] { SDL_WarpMouseInWindow(ProgramWindow(), px, py); });
}

void ClickScreen(std::int32_t px, std::int32_t py) {
    MovePointer(px, py);
    WaitFrames(2, seconds(5));
    PushLeftButton(SDL_MOUSEBUTTONDOWN, px, py);
    PushLeftButton(SDL_MOUSEBUTTONUP, px, py);
}
// A left click at (x, y) of the front-end area.
void Click(std::int32_t x, std::int32_t y) {
    const FrameProbe& probe = GetFrameProbe();
    ClickScreen(probe.ScreenOffsetX.load() + x, probe.ScreenOffsetY.load() + y);
}

// Closes the window as its close box does.
void CloseWindow() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// ------------------------------------------------------------------ pictures

// Every screenshot written so far: the program's Screenshots folder, and a
// mod's own while that mod is active.
std::set<fs::path> Screenshots() {
    std::vector<fs::path> folders = {"Screenshots"};
    std::error_code error;
    for (const char* mods : {"mods", "Mods"})
        for (const auto& mod : fs::directory_iterator(mods, error)) folders.push_back(mod.path() / "Screenshots");
    std::set<fs::path> pictures;
    for (const fs::path& folder : folders)
        for (const auto& entry : fs::directory_iterator(folder, error)) pictures.insert(entry.path());
    return pictures;
}

// The game date of the frame shown, as "1492-01-05", or "-" without a game.
std::string ShownDate() {
    const std::int64_t days = GetFrameProbe().GameDateDays.load();
    if (days < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(days / GameDate::kDaysPerYear),
                  static_cast<long long>(days % GameDate::kDaysPerYear / GameDate::kDaysPerMonth + 1),
                  static_cast<long long>(days % GameDate::kDaysPerMonth + 1));
    return text;
}

// The run's index.txt lists each kept picture with its step and the game
// date it shows, so that a person can look through a run in order.
void AddToIndex(const fs::path& folder, const std::string& picture, const std::string& step) {
    std::ofstream index(folder / "index.txt", std::ios::app);
    index << picture << '\t' << step << '\t' << ShownDate() << '\n';
}

// F11, then the new screenshot copied into the run's folder.
bool KeepScreenshot(const fs::path& folder, std::size_t number, const std::string& step) {
    const std::set<fs::path> before = Screenshots();
    fs::path taken;
    PressKey(SDLK_F11);
    const bool written = WaitFor(
        [&] {
            for (const fs::path& picture : Screenshots())
                if (before.count(picture) == 0) taken = picture;
            return !taken.empty();
        },
        // While a game is built the key is read only between its steps,
        // which take long on a loaded machine.
        seconds(30));
    if (!written) return false;
    // The picture is written within one pass of the loop: two more frames
    // and it is complete.
    WaitFrames(2, seconds(5));
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-%s.bmp", number, step.c_str());
    std::error_code error;
    fs::copy_file(taken, folder / name, fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "harness: could not keep %s: %s\n", name, error.message().c_str());
        return false;
    }
    AddToIndex(folder, name, step);
    return true;
}

// ------------------------------------------------------------------ the runs

// Frames a new front-end page needs before it takes input.
constexpr std::uint64_t kPageSettleFrames = 65;
// The time a page has to show and settle (a loaded machine draws slowly).
constexpr seconds kPageLimit{20};

Call<bool(const FrameProbe&)> ShowsPage(std::int32_t page) {
    return [page](const FrameProbe& probe) { return probe.FrontEndPage.load() == page; };
}

// The steps a script is made of (the runs that use them all come with the
// pages they drive).
// Waits for the front-end page, lets it settle and (with a picture) keeps
// a screenshot.
Step WaitForPage(std::string name, std::int32_t page, bool picture, seconds limit = seconds(10)) {
    return {std::move(name), nullptr, ShowsPage(page), limit, kPageSettleFrames, picture};
}
// Clicks at (x, y) of the front-end area and waits for the page.
Step ClickToPage(std::string name, std::int32_t x, std::int32_t y, std::int32_t page, bool picture) {
    return {std::move(name), [x, y] { Click(x, y); }, ShowsPage(page), kPageLimit, kPageSettleFrames, picture};
}
// Presses the key and waits for the page.
Step KeyToPage(std::string name, SDL_Keycode key, std::int32_t page, bool picture) {
    return {std::move(name), [key] { PressKey(key); }, ShowsPage(page), kPageLimit, kPageSettleFrames, picture};
}
// Types the letter and waits for the page.
Step LetterToPage(std::string name, char letter, std::int32_t page, bool picture) {
    return {std::move(name), [letter] { TypeLetter(letter); }, ShowsPage(page), kPageLimit, kPageSettleFrames,
            picture};
}
// Lets frames pass (a page that moves by itself), then keeps a picture.
Step LetRun(std::string name, std::uint64_t frames, bool picture) {
    return {std::move(name), nullptr, nullptr, seconds(30), frames, picture};
}
// Closes the window as its close box does; the program then ends.
[[maybe_unused]] Step CloseTheWindow() { return {"close", CloseWindow, nullptr, seconds(10), 0, false}; }

// A whole file's bytes (empty when it cannot be read), read at once: a
// stream iterator's byte by byte costs much in the sanitizer build, and a
// screenshot is over a megabyte.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    const std::streamoff size = file.tellg();
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    file.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount())));
    return bytes;
}

// Whether settings.txt (in the program's folder) holds the text.
bool SettingsName(const std::string& text) {
    return ReadWholeFile("settings.txt").find(text) != std::string::npos;
}

// The main menu's places in the front-end area: button i is centred on
// x = 400 at y = 332 + 40 i (34 pixels high); the mod drop-down sits at
// (302, 292) below a box of the classic height (a taller box rises, and
// the drop-down with it: its place is read from the page), its opening
// button at (+132, +4) and, once open, its lines from y + 27 on.
constexpr std::int32_t kMenuButtonY = 332 + 17;
constexpr std::int32_t kModListX = 302;
constexpr std::int32_t kModListY = 292;

Point ModListPlace() {
    std::atomic<std::int32_t> x{kModListX};
    std::atomic<std::int32_t> y{kModListY};
    RunOnMainThread([&x, &y] {
        const CNewFrontEnd* frontEnd = GetFrontEnd();
        const auto* menu = frontEnd != nullptr ? dynamic_cast<const CFrontEndMain*>(frontEnd->GetCurrentPage()) : nullptr;
        if (menu == nullptr) return;
        const ShellSettings& settings = GetShellSettings();
        x = menu->GetModList().GetX() - settings.ScreenOffsetX;
        y = menu->GetModList().GetY() - settings.ScreenOffsetY;
    });
    return Point{x.load(), y.load()};
}

// Opens the mod drop-down and clicks its first line (y + 30) or its
// second (y + 46: inside it for every line height from 10 to 19 pixels).
void ChooseModLine(int line) {
    const Point list = ModListPlace();
    Click(list.x + 132 + 8, list.y + 4 + 8);
    WaitFrames(5, seconds(5));
    Click(list.x + 40, list.y + (line == 0 ? 30 : 46));
}

// The demonstration mod chosen in the drop-down: the program's data is
// rebuilt and the menu opens again with settings.txt naming the mod.
Step ChooseMod(std::string name, int line, std::string settingsText, bool picture) {
    return {std::move(name), [line] { ChooseModLine(line); },
            [settingsText](const FrameProbe& probe) {
                return probe.FrontEndPage.load() == 0 && SettingsName(settingsText);
            },
            seconds(90), kPageSettleFrames, picture};
}

// Escape on the main menu ends the program.
Step EscapeEndsTheProgram() {
    return {"escape", [] { PressKey(SDLK_ESCAPE); }, [](const FrameProbe&) { return g_programEnded.load(); },
            seconds(20), 0, false};
}

// The main menu: credits by click and back by click, settings by its
// hotkey and back by Escape, the demonstration mod chosen and the base
// game again, then Escape ends the program.
Script MainMenuRun() {
    return {
        WaitForPage("main-menu", 0, true, seconds(60)),
        ClickToPage("credits", 400, kMenuButtonY + 40 * 3, 12, false),
        LetRun("credits-scroll", 120, true),
        ClickToPage("credits-back", 400, 300, 0, false),
        LetterToPage("settings", 'i', 13, true),
        KeyToPage("settings-back", SDLK_ESCAPE, 0, false),
        ChooseMod("demo-mod", 1, "dir = \"demo\"", true),
        ChooseMod("base-game", 0, "dir = \"\"", false),
        EscapeEndsTheProgram(),
    };
}

// ------------------------------------------------------------ the game menu

// The game menu's picture (352 x 440) is centred on the screen, and so on
// the front-end area: its corner lies at (224, 80) of the area.
constexpr std::int32_t kMenuX = 400 - 352 / 2;
constexpr std::int32_t kMenuY = 300 - 440 / 2;
// The menu's buttons are centred on its middle, 34 pixels high.
void ClickMenuButton(std::int32_t top) { Click(kMenuX + 176, kMenuY + top + 17); }
constexpr std::int32_t kMenuSave = 110;
constexpr std::int32_t kMenuLoad = 157;
constexpr std::int32_t kMenuOptions = 204;
constexpr std::int32_t kMenuQuit = 298;
// The browser's OK (100 x 26, centred on x + 240 at y + 380).
void ClickBrowserOK() { Click(kMenuX + 240, kMenuY + 393); }
// A row of the browser's list, whose rows (in "18bold.bmp") start two rows
// (the list's first line and its empty title) and 10 pixels below its top
// at y + 16.
void ClickBrowserRow(std::int32_t row) {
    const CFont* font = GetFont("18bold.bmp");
    const std::int32_t height = font != nullptr ? font->GetLineHeight() : 18;
    Click(kMenuX + 42 + 40, kMenuY + 16 + 2 * height + 10 + row * height + height / 2);
}

Call<bool(const FrameProbe&)> ShowsMenu(std::int32_t state) {
    return [state](const FrameProbe& probe) { return probe.GameMenu.load() == state; };
}

const fs::path kSaveFolder = "scenarios/save games";
// The save games written so far.
std::set<fs::path> SaveGames() {
    std::set<fs::path> saves;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kSaveFolder, error))
        if (entry.path().extension() == ".kvs") saves.insert(entry.path());
    return saves;
}

// A setting of config.zrk (four bytes, little-endian, at the offset); -1
// when the file is shorter.
std::int32_t StoredSetting(std::size_t offset) {
    const std::string bytes = ReadWholeFile("config.zrk");
    if (bytes.size() < offset + 4) return -1;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}
constexpr std::size_t kGameSpeedOffset = 720;

std::atomic<std::int64_t> g_savedDays{-1};

bool RunOnMainThread(Call<void()> work);

// The game menu by its button's shortcut (Escape). Until the interface
// places its buttons on the screen, an unplaced button takes no key: the
// button's own work (the player's answer to button 47) is then done as a
// click on it would do it.
void OpenTheGameMenu() {
    PressKey(SDLK_ESCAPE);
    if (WaitFor([] { return GetFrameProbe().GameMenu.load() == 0; }, seconds(3))) return;
    std::fprintf(stderr, "harness: the game menu's button is not on the screen; its work is done directly\n");
    RunOnMainThread([] {
        if (CKVPlayer* player = GetLocalPlayer()) player->OnButton(47);
    });
}

// The start box's button, then the hints and the news boxes of the first
// days closed as a player would: the clock runs (a loaded game shows its
// start box again).
Step PressTheStartBox(std::string name) {
    return {std::move(name),
            [] {
                g_savedDays = GetFrameProbe().GameDays.load();
                RunOnMainThread([] {
                    CInterface* root = GetInterface();
                    if (root == nullptr) return;
                    // On screen the window list owns the start box: its
                    // button is pressed as a click presses it.
                    root->GetWindows().ForEach([](CDrawable* window) {
                        if (auto* box = dynamic_cast<CStartupBox*>(window)) box->PressStart();
                    });
                    root->CloseAllWindows();
                    ResumeClock();
                });
            },
            [](const FrameProbe& p) { return p.GameDays.load() > g_savedDays.load(); }, seconds(60), 0, false};
}

// The single-player page's places in the front-end area: the scenario
// list's rows from (26, 110) in name order (a_month_of_crowns, campaign),
// the shield row from (246, 27) 64 apart for eight nations, the options
// box's first row at (246, 150) with its radio buttons from (534, 156) 24
// apart, its Accept at (374, 305); Options at (642, 458), Start at (642,
// 552).
constexpr std::int32_t kSecondScenarioRowY = 134;
constexpr std::int32_t kFirstShieldX = 246 + 16;
constexpr std::int32_t kShieldY = 27 + 16;

// A click and a few frames for the page to answer.
Step ClickOnPage(std::string name, std::int32_t x, std::int32_t y, bool picture) {
    return {std::move(name), [x, y] { Click(x, y); }, nullptr, seconds(10), 10, picture};
}

// The game built from the chosen file: the front end has closed and the
// local player leads a country.
Step WaitForGame(std::string name, bool picture) {
    return {std::move(name), nullptr,
            [](const FrameProbe& probe) { return probe.FrontEndPage.load() == -1 && probe.LocalCountry.load() > 0; },
            seconds(90), 10, picture};
}

// ------------------------------------------------------------ a whole game

// The short scenario is the first row of the page's scenario list; its
// nine nations start the shield row 22 pixels further left.
constexpr std::int32_t kFirstScenarioRowY = 119;
constexpr std::int32_t kFirstOfNineShieldX = 224 + 16;

// Asks the main thread; false when it did not answer in time.
bool AskMainThread(Call<bool()> question) {
    auto answer = std::make_shared<std::atomic<bool>>(false);
    if (!RunOnMainThread([question = std::move(question), answer] { answer->store(question()); })) return false;
    return answer->load();
}

// The first window of the kind in the interface's window list (main
// thread), or null.
CScenarioWindow* FindScenarioWindow(CScenarioWindow::Kind kind) {
    CInterface* root = GetInterface();
    if (root == nullptr) return nullptr;
    CScenarioWindow* found = nullptr;
    root->GetWindows().ForEach([&](CDrawable* window) {
        auto* box = dynamic_cast<CScenarioWindow*>(window);
        if (found == nullptr && box != nullptr && box->GetKind() == kind) found = box;
    });
    return found;
}

// Clicks the button of the start or end box where it stands on the screen.
void ClickBoxButton(CScenarioWindow::Kind kind) {
    // Kept by the task too: it may run after a wait that gave up.
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([kind, place] {
        CScenarioWindow* box = FindScenarioWindow(kind);
        if (box == nullptr || box->GetButton() == nullptr) return;
        CKVGenericButton* button = box->GetButton();
        button->SetOffset(box->GetX(), box->GetY());
        const Point corner = button->GetScreenPosition();
        place->second = corner.y + button->GetHeight() / 2;
        place->first = corner.x + button->GetWidth() / 2;
    });
    if (place->first.load() < 0) {
        std::fprintf(stderr, "harness: no box with a button to click\n");
        return;
    }
    std::fprintf(stderr, "harness: the box's button at (%d, %d)\n", static_cast<int>(place->first.load()),
                 static_cast<int>(place->second.load()));
    ClickScreen(place->first.load(), place->second.load());
}

std::atomic<std::int64_t> g_firstGameStart{-1};
std::atomic<std::int32_t> g_firstGameCountry{-1};

// The page, the short scenario, the first of its nine nations and Start;
// the game is loaded and its start box shows (picture).
std::vector<Step> StartTheShortScenario(const std::string& prefix, bool pictures) {
    return {
        ClickToPage(prefix + "single-player", 400, kMenuButtonY + 40 * 1, 2, false),
        ClickOnPage(prefix + "short-scenario", 40, kFirstScenarioRowY, false),
        ClickOnPage(prefix + "nation", kFirstOfNineShieldX, kShieldY, false),
        {prefix + "start", [] { Click(642 + 20, 552 + 10); }, nullptr, seconds(10), 0, false},
        {prefix + "start-box", nullptr,
         [](const FrameProbe& p) {
             return p.FrontEndPage.load() == -1 && p.LocalCountry.load() > 0 && p.GameDateDays.load() >= 0 &&
                    p.OpenWindows.load() > 0;
         },
         seconds(90), 30, pictures},
    };
}

// The hints window on the screen (main thread), or null.
CHints* FindHints() {
    CInterface* root = GetInterface();
    if (root == nullptr) return nullptr;
    CHints* found = nullptr;
    root->GetWindows().ForEach([&](CDrawable* window) {
        if (found == nullptr) found = dynamic_cast<CHints*>(window);
    });
    return found;
}

// Clicks the close button of the hints window when one is open.
void CloseTheHints() {
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([place] {
        CHints* hints = FindHints();
        if (hints == nullptr) return;
        CKVGenericButton& close = hints->GetCloseButton();
        const Point corner = close.GetScreenPosition();
        place->second = corner.y + close.GetHeight() / 2;
        place->first = corner.x + close.GetWidth() / 2;
    });
    if (place->first.load() < 0) return;
    std::fprintf(stderr, "harness: the hints' close button at (%d, %d)\n", static_cast<int>(place->first.load()),
                 static_cast<int>(place->second.load()));
    ClickScreen(place->first.load(), place->second.load());
}

// Where a message box's first button (OK) stands on the screen (main
// thread); false without a message box. Of boxes stacked one over another
// it is the last one's in the window list, which is offered a click first.
bool FindMessageBoxOK(Point& at) {
    CInterface* root = GetInterface();
    if (root == nullptr) return false;
    bool found = false;
    root->GetWindows().ForEach([&](CDrawable* window) {
        auto* box = dynamic_cast<CMessageBoxBase*>(window);
        if (box == nullptr || box->GetFirstButton() == nullptr) return;
        const CKVGenericButton& ok = *box->GetFirstButton();
        at = Point{box->GetX() + ok.GetPosition().x + ok.GetWidth() / 2,
                   box->GetY() + ok.GetPosition().y + ok.GetHeight() / 2};
        found = true;
    });
    return found;
}

// Clicks OK on one open message box (the news that hold the game while
// they are open), as a player reads and closes them; false when none was
// open.
bool CloseAMessageBox() {
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([place] {
        Point at{};
        if (!FindMessageBoxOK(at)) return;
        place->second = at.y;
        place->first = at.x;
    });
    if (place->first.load() < 0) return false;
    ClickScreen(place->first.load(), place->second.load());
    WaitFrames(3, seconds(5));
    return true;
}

// Closes every open message box (at most a few dozen).
void CloseMessageBoxes() {
    for (int i = 0; i < 40 && CloseAMessageBox(); ++i) {
    }
}

// The start box's button as a player clicks it; the clock then runs. The
// hints that open with it (the options ask for them) are closed by their
// button.
Step ClickTheStartBox(std::string name) {
    return {std::move(name),
            [] {
                g_savedDays = GetFrameProbe().GameDateDays.load();
                CloseMessageBoxes();
                ClickBoxButton(CScenarioWindow::Kind::kStart);
                if (!WaitFor([] { return GetFrameProbe().GameDays.load() > g_savedDays.load(); }, seconds(60)))
                    std::fprintf(stderr, "harness: the clock did not start\n");
                WaitFrames(5, seconds(5));
                CloseTheHints();
            },
            [](const FrameProbe& p) {
                return p.GameRunning.load() && p.GameDays.load() > g_savedDays.load() &&
                       AskMainThread([] { return FindHints() == nullptr; });
            },
            seconds(30), 0, false};
}

// Ctrl held while '+' is pressed seven times: the fastest speed.
std::atomic<std::int32_t> g_gameSpeed{-1};
Step FastestSpeed() {
    return {"fastest-speed",
            [] {
                // Ctrl is let go only once the game has read the presses.
                e2e::PushKey(SDL_KEYDOWN, SDLK_LCTRL);
                for (int i = 0; i < 7; ++i) PressKey(SDLK_KP_PLUS);
                WaitFrames(5, seconds(5));
                e2e::PushKey(SDL_KEYUP, SDLK_LCTRL);
                RunOnMainThread([] { g_gameSpeed = GetConfigRecord().gameSpeed; });
            },
            [](const FrameProbe&) { return g_gameSpeed.load() == 7; }, seconds(10), 0, false};
}

// The end box of the ended game shows.
Step WaitForTheEndBox() {
    return {"end-box", nullptr,
            [](const FrameProbe&) {
                // The news of the month are read and closed on the way.
                CloseAMessageBox();
                return AskMainThread([] { return FindScenarioWindow(CScenarioWindow::Kind::kEnd) != nullptr; });
            },
            seconds(150), 30, true};
}

// The end box's list of countries stands in its picture: each row holds
// pixels of its score and name in the info colour (main thread). Logs the
// count of every row.
bool EndBoxListsItsCountries() {
    CScenarioWindow* box = FindScenarioWindow(CScenarioWindow::Kind::kEnd);
    CImage* picture = box != nullptr ? box->GetBackground() : nullptr;
    if (picture == nullptr || picture->GetBytesPerPixel() != 2) return false;
    const std::uint8_t* bits = picture->GetBits();
    if (bits == nullptr) {
        picture->ReleaseBits();
        return false;
    }
    const std::uint16_t info = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    const std::int32_t rows = static_cast<std::int32_t>(box->GetListedCountries().size());
    bool every = rows > 0;
    for (std::int32_t row = 0; row < rows; ++row) {
        std::int32_t ink = 0;
        const std::int32_t top = box->GetListY() + 30 * row;
        for (std::int32_t y = std::max(top, 0); y < std::min(top + 30, picture->GetHeight()); ++y) {
            const auto* line = reinterpret_cast<const std::uint16_t*>(bits + y * picture->GetPitch());
            for (std::int32_t x = 72; x < std::min(picture->GetWidth(), CScenarioWindow::kWidth); ++x)
                ink += line[x] == info ? 1 : 0;
        }
        std::fprintf(stderr, "harness: the end box's row %d holds %d pixels of text\n", static_cast<int>(row),
                     static_cast<int>(ink));
        every = every && ink > 20;
    }
    picture->ReleaseBits();
    return every;
}

// Every main-interface button with a face draws the face's whole picture,
// not the frame of the empty picture it started with (main thread).
bool ButtonFacesAreWhole() {
    CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    if (set == nullptr) return false;
    std::int32_t faces = 0;
    bool whole = true;
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        CKVInterfaceBaseBtn* button = set->Get(id);
        const CImageNode* face = button != nullptr ? button->GetOverlay().GetImage() : nullptr;
        if (face == nullptr || face->GetWidth() <= 8) continue;
        ++faces;
        if (button->GetOverlay().GetWidth() != face->GetWidth()) {
            std::fprintf(stderr, "harness: button %d draws %d of its face's %d columns\n", static_cast<int>(id),
                         static_cast<int>(button->GetOverlay().GetWidth()), static_cast<int>(face->GetWidth()));
            whole = false;
        }
    }
    std::fprintf(stderr, "harness: %d button faces checked\n", static_cast<int>(faces));
    return whole && faces > 0;
}

// The end-of-game page on the screen (main thread), or null.
CFrontEndGameOver* EndPage() {
    CNewFrontEnd* frontEnd = GetFrontEnd();
    return frontEnd != nullptr ? dynamic_cast<CFrontEndGameOver*>(frontEnd->GetCurrentPage()) : nullptr;
}

// The game menu's Load (the menu open) and, in the browser, the parent row
// and then the one save in the folder, OK: the game is loaded when
// `loaded` holds (a picture).
std::vector<Step> LoadTheOneSave(Call<bool(const FrameProbe&)> loaded) {
    return {
        {"load-browser", [] { ClickMenuButton(kMenuLoad); }, ShowsMenu(2), seconds(20), 10, false},
        {"load-chosen",
         [] {
             ClickBrowserRow(1);
             WaitFrames(5, seconds(5));
             ClickBrowserOK();
         },
         std::move(loaded), seconds(240), 30, true},
    };
}

// The end page's OK (at (308, 561) of the front-end area): the main menu
// again with an empty page stack and no game.
Step BackToTheMainMenu(std::string name, bool picture) {
    return {std::move(name), [] { Click(308 + 20, 561 + 10); },
            [](const FrameProbe& p) {
                return p.FrontEndPage.load() == 0 && p.FrontEndStackCount.load() == 0 && p.LocalCountry.load() == -1 &&
                       p.GameDateDays.load() == -1;
            },
            kPageLimit, kPageSettleFrames, picture};
}

// The game menu's Quit (the menu opened by its button first, the news that
// hold the game closed, when it is not open) and the question's Yes, its
// first button: the loser page.
std::vector<Step> QuitToTheLoserPage(const std::string& prefix, bool quitPicture, bool pagePicture) {
    return {
        {prefix + "quit",
         [] {
             if (GetFrameProbe().GameMenu.load() != 0) {
                 CloseMessageBoxes();
                 OpenTheGameMenu();
                 // A menu just opened lets its first events pass.
                 WaitFor([] { return GetFrameProbe().GameMenu.load() == 0; }, seconds(20));
                 WaitFrames(10, seconds(10));
             }
             ClickMenuButton(kMenuQuit);
         },
         [](const FrameProbe& p) { return p.GameMenu.load() == -1 && p.OpenWindows.load() > 0; }, seconds(30), 10,
         quitPicture},
        {prefix + "loser-page", [] { CloseAMessageBox(); }, ShowsPage(9), kPageLimit, kPageSettleFrames, pagePicture},
    };
}

// The end of the road a single-player run takes: quit with yes, the loser
// page, its OK back to the main menu and Escape, which ends the program.
std::vector<Step> TheEndOfTheRoad(bool mainMenuPicture) {
    std::vector<Step> steps = QuitToTheLoserPage("", true, true);
    steps.push_back(BackToTheMainMenu("main-menu-again", mainMenuPicture));
    steps.push_back(EscapeEndsTheProgram());
    return steps;
}

// A whole game of the short scenario, started from the menu and played at
// the fastest speed to its end date: the end box and its button, the
// winner or loser page with its table, the economy category, OK: the main
// menu again with an empty page stack; a second game started from there
// begins as the first did (a fresh local player at the start date).
Script GameEndRun() {
    Script script = {WaitForPage("main-menu", 0, false, seconds(60))};
    for (Step& step : StartTheShortScenario("", true)) script.push_back(std::move(step));
    script.push_back({"first-game",
                      [] {
                          g_firstGameStart = GetFrameProbe().GameDateDays.load();
                          g_firstGameCountry = GetFrameProbe().LocalCountry.load();
                      },
                      nullptr, seconds(5), 0, false});
    script.push_back(ClickTheStartBox("running"));
    script.push_back(FastestSpeed());
    script.push_back(WaitForTheEndBox());
    script.push_back({"end-box-list", nullptr,
                      [](const FrameProbe&) { return AskMainThread([] { return EndBoxListsItsCountries(); }); },
                      seconds(10), 0, false});
    // The map's roll-over does not show through the box: the pointer on
    // the map beside it (its roll-over drawn over every window), then on
    // the box's list.
    script.push_back({"end-box-hides-the-map",
                      [] {
                          auto box = std::make_shared<std::array<std::int32_t, 3>>();
                          RunOnMainThread([box] {
                              if (CScenarioWindow* end = FindScenarioWindow(CScenarioWindow::Kind::kEnd))
                                  *box = {end->GetX(), end->GetY() + end->GetListY(), end->GetWidth()};
                          });
                          MovePointer((*box)[0] + (*box)[2] + 24, (*box)[1]);
                          WaitFrames(10, seconds(10));
                          MovePointer((*box)[0] + (*box)[2] / 2, (*box)[1] + 10);
                          WaitFrames(10, seconds(10));
                      },
                      [](const FrameProbe&) {
                          return AskMainThread([] {
                              const CKVPlayer* player = GetLocalPlayer();
                              return player != nullptr && player->GetRollOverTitle()[0] == '\0' &&
                                     player->GetRollOverDescription()[0] == '\0';
                          });
                      },
                      seconds(10), 2, true});
    script.push_back({"end-page", [] { ClickBoxButton(CScenarioWindow::Kind::kEnd); },
                      [](const FrameProbe& p) {
                          return p.FrontEndPage.load() == 8 || p.FrontEndPage.load() == 9;
                      },
                      kPageLimit, kPageSettleFrames, true});
    // The economy category, the second of the five buttons along the top.
    script.push_back({"economy",
                      [] { Click(CFEEndGame::kButtonX[1] + 8, CFEEndGame::kButtonY + 8); },
                      [](const FrameProbe&) {
                          return AskMainThread([] {
                              const CFrontEndGameOver* page = EndPage();
                              return page != nullptr && page->GetTable() != nullptr &&
                                     page->GetTable()->GetCategory() == 1;
                          });
                      },
                      seconds(20), 10, true});
    script.push_back(BackToTheMainMenu("ok", true));
    for (Step& step : StartTheShortScenario("again-", false)) script.push_back(std::move(step));
    script.push_back({"second-game", nullptr,
                      [](const FrameProbe& p) {
                          return p.GameDateDays.load() == g_firstGameStart.load() &&
                                 p.LocalCountry.load() == g_firstGameCountry.load() && !p.GameEnded.load();
                      },
                      seconds(10), 0, false});
    script.push_back(ClickTheStartBox("running-again"));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

// The loser page of a game given up shows the stored end text
// GAME_SURRENDER.
Step TheSurrenderText() {
    return {"surrender-text", nullptr,
            [](const FrameProbe&) {
                return AskMainThread([] {
                    const CFrontEndGameOver* page = EndPage();
                    return page != nullptr && page->GetEndText() == GetText("GAME_SURRENDER");
                });
            },
            seconds(10), 0, false};
}

// The bytes the program holds on its heap now (main thread).
std::size_t HeapInUse() {
#ifdef VASTMERE_HARNESS_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The heap in use back at the main menu after the first game and after the
// last one.
std::atomic<std::size_t> g_heapAfterFirst{0};
std::atomic<std::size_t> g_heapAfterLast{0};
constexpr int kGamesInARow = 10;
// A game leaves at most this share of the first game's heap behind it.
constexpr double kHeapGrowthAllowed = 0.05;

// Ten games of the short scenario in one run of the program, each started
// from the main menu, given up at once through the game menu's Quit and Yes
// (the first loser page shows the surrender text) and left from the loser
// page back to the main menu: the heap after the tenth is within a few per
// cent of the heap after the first (and run_player.sh fails on any leak the
// sanitizers report at the end).
Script TenGamesRun() {
    Script script = {WaitForPage("main-menu", 0, false, seconds(60))};
    for (int game = 1; game <= kGamesInARow; ++game) {
        const std::string prefix = "game" + std::to_string(game) + "-";
        const bool pictures = game == 1 || game == kGamesInARow;
        for (Step& step : StartTheShortScenario(prefix, pictures)) script.push_back(std::move(step));
        script.push_back(ClickTheStartBox(prefix + "running"));
        std::vector<Step> quit = QuitToTheLoserPage(prefix, false, pictures);
        for (Step& step : quit) script.push_back(std::move(step));
        if (game == 1) script.push_back(TheSurrenderText());
        script.push_back(BackToTheMainMenu(prefix + "main-menu", false));
        if (game == 1 || game == kGamesInARow) {
            std::atomic<std::size_t>* heap = game == 1 ? &g_heapAfterFirst : &g_heapAfterLast;
            script.push_back({prefix + "heap",
                              [heap, game] {
                                  RunOnMainThread([heap] { heap->store(HeapInUse()); });
                                  std::fprintf(stderr, "harness: figure: after game %d the heap holds %zu bytes\n",
                                               game, heap->load());
                              },
                              [heap](const FrameProbe&) { return heap->load() > 0; }, seconds(10), 0, false});
        }
    }
    script.push_back({"heap-kept", nullptr,
                      [](const FrameProbe&) {
                          const double first = static_cast<double>(g_heapAfterFirst.load());
                          const double last = static_cast<double>(g_heapAfterLast.load());
                          return last <= first * (1.0 + kHeapGrowthAllowed);
                      },
                      seconds(1), 0, false});
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

// ------------------------------------------------------------ the tutorial

// What the tutorial player shows (read on the main thread): the steps begun
// (the count a save keeps), the running step's command (-1 between steps),
// its arrows, and whether its message box is open; -2 without a tutorial.
struct TutorialView {
    std::atomic<std::int32_t> begun{-2};
    std::atomic<std::int32_t> command{-2};
    std::atomic<std::int32_t> arrows{0};
    std::atomic<bool> message{false};
};
TutorialView g_tutorial;

void ReadTutorial() {
    const CKVTutorial* tutorial = GetTutorialPlayer();
    g_tutorial.begun = tutorial != nullptr ? tutorial->GetHistoryCount() : -2;
    const SPart* step = tutorial != nullptr ? tutorial->GetCurrentStep() : nullptr;
    g_tutorial.command = tutorial == nullptr ? -2 : step != nullptr ? step->command : -1;
    g_tutorial.arrows = tutorial != nullptr ? static_cast<std::int32_t>(tutorial->GetArrows().size()) : 0;
    CWindow* box = tutorial != nullptr ? tutorial->GetMessageBox() : nullptr;
    CInterface* root = GetInterface();
    g_tutorial.message = box != nullptr && root != nullptr && root->GetWindows().Contains(box);
}

// The tutorial runs the step numbered `begun` (counting from 1) and, when
// asked, shows its message.
Call<bool(const FrameProbe&)> TutorialAtStep(std::int32_t begun, std::int32_t command, bool message) {
    return [=](const FrameProbe& probe) {
        if (probe.FrontEndPage.load() != -1 || !RunOnMainThread(ReadTutorial)) return false;
        return g_tutorial.begun.load() == begun && g_tutorial.command.load() == command &&
               (!message || g_tutorial.message.load());
    };
}

// A tutorial chapter opens without a start box; a loaded tutorial save
// shows one: its button is pressed where it stands, then the hints closed.
void PressTheStartBoxOfTheChapter() {
    const bool shown = WaitFor(
        [] { return AskMainThread([] { return FindScenarioWindow(CScenarioWindow::Kind::kStart) != nullptr; }); },
        seconds(5));
    if (!shown) return;
    WaitFrames(30, seconds(10));
    ClickBoxButton(CScenarioWindow::Kind::kStart);
    WaitFrames(10, seconds(10));
    CloseTheHints();
}

// A left-button drag from one window point to another, the pointer moving
// in four steps while the button is held.
void DragScreen(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    MovePointer(x0, y0);
    WaitFrames(2, seconds(5));
    PushLeftButton(SDL_MOUSEBUTTONDOWN, x0, y0);
    WaitFrames(3, seconds(5));
    for (int i = 1; i <= 4; ++i) {
        MovePointer(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        WaitFrames(2, seconds(5));
    }
    RunOnMainThread([] {
        CKVPlayer* player = GetLocalPlayer();
        const Point mouse = GetInputDevice() != nullptr ? GetInputDevice()->GetMousePosition() : Point{-1, -1};
        std::fprintf(stderr, "harness: dragging %d, mouse (%d, %d), drag start (%d, %d)\n",
                     player != nullptr && player->IsDragging() ? 1 : 0, static_cast<int>(mouse.x),
                     static_cast<int>(mouse.y), player != nullptr ? static_cast<int>(player->GetDragStart().x) : -1,
                     player != nullptr ? static_cast<int>(player->GetDragStart().y) : -1);
    });
    PushLeftButton(SDL_MOUSEBUTTONUP, x1, y1);
    WaitFrames(3, seconds(5));
}

// The top left corner and size of the picture of the player's army at its
// capital on the screen (main thread); x -1 without one.
std::atomic<std::int32_t> g_armyX{-1}, g_armyY{-1}, g_armyW{0}, g_armyH{0};
void FindTheArmyPicture() {
    g_armyX = -1;
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    player->units.ForEach([&](CKVUnit* unit) {
        if (g_armyX.load() >= 0 || unit == nullptr || unit->IsNavalUnit() || unit->location != player->capital) return;
        const auto& sprite = unit->GetPictures().sprite;
        if (sprite == nullptr || !unit->GetPictures().shown) return;
        CSpriteWorld& picture = sprite->GetSpriteWorld();
        // The picture's place is a map point.
        const Point world = picture.GetScreenPosition();
        Point at{};
        if (!CGameMapBase::MapToScreenPoint(world.x, world.y, at)) return;
        g_armyW = std::max(8, picture.GetFrameWidth());
        g_armyH = std::max(8, picture.GetHeight());
        g_armyY = at.y;
        g_armyX = at.x;
    });
}

// Home brings the capital to the middle of the map; a box dragged around
// the picture of the army standing there selects it.
void DragABoxAroundTheArmy() {
    PressKey(SDLK_HOME);
    WaitFrames(5, seconds(5));
    RunOnMainThread(FindTheArmyPicture);
    const std::int32_t x = g_armyX.load(), y = g_armyY.load();
    if (x < 0) {
        std::fprintf(stderr, "harness: no picture of an army at the capital\n");
        return;
    }
    std::fprintf(stderr, "harness: a box around the army's picture at (%d, %d), %d x %d\n", static_cast<int>(x),
                 static_cast<int>(y), static_cast<int>(g_armyW.load()), static_cast<int>(g_armyH.load()));
    // The box ends inside the picture's lower half, above the message log
    // that may begin right below it.
    DragScreen(x - 20, y - 20, x + g_armyW.load() + 12, y + g_armyH.load() / 2 + 2);
    RunOnMainThread([x, y] {
        CKVPlayer* player = GetLocalPlayer();
        if (player == nullptr) return;
        std::fprintf(stderr, "harness: map mode %d flags %x, over interface %d, selected %d\n",
                     static_cast<int>(GetCurrentMapMode()), CGameMapBase::GetMapModeFeatureFlags(),
                     player->IsPointOverInterface(x - 20, y - 20) ? 1 : 0,
                     static_cast<int>(player->GetSelection().GetCount()));
    });
}

// Where an interface button stands on the screen (centre), or (-1, -1).
Point InterfaceButtonPlace(const char* name) {
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([name, place] {
        const CKVPlayer* player = GetLocalPlayer();
        CInterfaceButtonSet* set = player != nullptr ? player->GetButtonSet() : nullptr;
        CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(FindTutorialButton(name)) : nullptr;
        if (button == nullptr) return;
        const Point corner = button->GetScreenPosition();
        place->second = corner.y + button->GetHeight() / 2;
        place->first = corner.x + button->GetWidth() / 2;
    });
    return Point{place->first.load(), place->second.load()};
}

// A line typed into the console (F12 shows it, F12 hides it again).
void ConsoleCommand(const std::string& line) {
    PressKey(SDLK_F12);
    WaitFrames(3, seconds(5));
    for (char c : line) TypeLetter(c);
    PressKey(SDLK_RETURN);
    WaitFrames(3, seconds(5));
    PressKey(SDLK_F12);
    WaitFrames(3, seconds(5));
}

// The tutorial's page by its hotkey and chapter 1 (the first of its
// buttons, centred on x 400 from y 100).
Step StartChapterOne(std::string name) {
    return {std::move(name), [] { Click(400, 100 + 17); },
            [](const FrameProbe& p) {
                return p.FrontEndPage.load() == -1 && p.LocalCountry.load() > 0 && RunOnMainThread(ReadTutorial) &&
                       g_tutorial.begun.load() >= 0;
            },
            seconds(90), 10, false};
}

// Chapter 1's script (db\tutorial_1.csv): 2 and 4 messages, 3 the arrow at
// the capital, 7 waits for a selected army, 10 for three scrolls, 14 the
// map-mode message, 15 waits for the political map button, 17 the last
// message, 18 ends the tutorial.
constexpr const char* kTutorialSave = "scenarios/tutorialhalfway.kvs";

// From the main menu to the tutorial page and chapter 1, played to its end:
// its first message (picture) closed, the arrow step (picture), the step
// that waits for a selected army (picture) saved with the console's `save`,
// the army selected by a drag box, the save loaded with the console's
// `load`: the tutorial resumes at the saved step (picture); the army
// selected again, the map scrolled by arrow keys (picture), the political
// map button pressed, the last message closed: the chapter page again
// (picture).
Script TutorialRun() {
    return {
        WaitForPage("main-menu", 0, false, seconds(60)),
        LetterToPage("tutorial-page", 't', 1, true),
        StartChapterOne("chapter-1"),
        {"first-message", PressTheStartBoxOfTheChapter, TutorialAtStep(2, kTutShowMessage, true), seconds(60), 10,
         true},
        {"arrow", [] { CloseAMessageBox(); },
         [](const FrameProbe& p) { return TutorialAtStep(4, kTutShowMessage, true)(p) && g_tutorial.arrows.load() > 0; },
         seconds(30), 10, true},
        {"select-an-army", [] { CloseAMessageBox(); }, TutorialAtStep(7, kTutArmySelected, false), seconds(30), 10,
         true},
        // Half-way: the console's save, one step further, the console's load.
        {"console-save", [] { ConsoleCommand("save tutorialhalfway"); },
         [](const FrameProbe&) { return fs::exists(kTutorialSave); }, seconds(30), 5, false},
        {"drag-box", DragABoxAroundTheArmy, TutorialAtStep(10, kTutWaitForScroll, false), seconds(30), 5, false},
        {"console-load",
         [] {
             ConsoleCommand("load tutorialhalfway");
             PressTheStartBoxOfTheChapter();
         },
         TutorialAtStep(7, kTutArmySelected, false), seconds(90), 10, true},
        {"drag-box-again", DragABoxAroundTheArmy, TutorialAtStep(10, kTutWaitForScroll, false), seconds(30), 5,
         false},
        {"arrow-keys",
         [] {
             for (SDL_Keycode key : {SDLK_LEFT, SDLK_LEFT, SDLK_UP}) {
                 PressKey(key);
                 WaitFrames(4, seconds(5));
             }
         },
         TutorialAtStep(14, kTutShowMessage, true), seconds(30), 10, true},
        {"political-map",
         [] {
             CloseAMessageBox();
             WaitFor([] { return TutorialAtStep(15, kTutIsButtonPress, false)(GetFrameProbe()); }, seconds(20));
             const Point at = InterfaceButtonPlace("BUTTON_MAPMODE_POLITICAL");
             if (at.x >= 0) ClickScreen(at.x, at.y);
         },
         TutorialAtStep(17, kTutShowMessage, true), seconds(30), 10, false},
        {"chapter-page-again", [] { CloseAMessageBox(); }, ShowsPage(1), seconds(60), kPageSettleFrames, true},
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false},
    };
}

}  // namespace

// The country run's steps are kept in a file of their own; it is part of
// this program and uses the steps and clicks above.
#include "country_run.cpp"
// So is the whole-game run's.
#include "whole_game_run.cpp"
// And the two sides of the multiplayer run's.
#include "multiplayer_run.cpp"

namespace {

// The processor time the program takes while the player does nothing, as
// a share of one core: first every pass drawn at a rest of 9 ms (the loop
// as it ran before it waited on an idle screen), then the program's own
// rest. Printed, not checked: bench/idle_cpu.sh reads the figures.
double ProcessorSeconds();

Step IdleShare(std::string name) {
    return {name,
            [name] {
                const auto share = [](std::int32_t rest) {
                    SetMainLoopRest(rest);
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                    const double before = ProcessorSeconds();
                    const auto start = std::chrono::steady_clock::now();
                    std::this_thread::sleep_for(std::chrono::seconds(8));
                    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
                    return 100.0 * (ProcessorSeconds() - before) / wall.count();
                };
                const double everyPass = share(kProgramRestMs - 1);
                const double idle = share(kProgramRestMs);
                std::fprintf(stderr, "harness: figure: %s: %.1f %% of a core drawing every pass, %.1f %% resting\n",
                             name.c_str(), everyPass, idle);
            },
            nullptr, seconds(60), 0, false};
}

Script IdleRun() {
    Script script = {WaitForPage("main-menu", 0, false, seconds(60)), IdleShare("idle-menu")};
    for (Step& step : StartTheCampaignAndPause()) script.push_back(std::move(step));
    script.push_back(IdleShare("idle-paused-game"));
    script.push_back(CloseTheWindow());
    return script;
}

const std::map<std::string, Call<Script()>>& Runs() {
    static const std::map<std::string, Call<Script()>> runs = {
        {"main_menu", MainMenuRun},
        {"idle", IdleRun},
        {"game_end", GameEndRun},
        {"ten_games", TenGamesRun},
        {"tutorial", TutorialRun},
        {"country", CountryRun},
        {"whole_game", WholeGameRun},
        {"multiplayer_host", [] { return MultiplayerHostRun(Duel::kAlliance); }},
        {"multiplayer_client", [] { return MultiplayerClientRun(Duel::kAlliance); }},
        {"multiplayer_host_peace", [] { return MultiplayerHostRun(Duel::kPeace); }},
        {"multiplayer_client_peace", [] { return MultiplayerClientRun(Duel::kPeace); }},
        {"multiplayer_host_year", [] { return MultiplayerHostRun(Duel::kYear); }},
        {"multiplayer_client_year", [] { return MultiplayerClientRun(Duel::kYear); }},
        {"lobby_host", late::HostRun},
        {"lobby_second", late::SecondRun},
        {"lobby_late", late::LateRun},
    };
    return runs;
}

// Work the script hands to the main thread, run between two passes of the
// main loop.
std::mutex g_tasksLock;
std::vector<Call<void()>> g_tasks;

void RunTasks() {
    std::vector<Call<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(g_tasksLock);
        tasks.swap(g_tasks);
    }
    for (const auto& task : tasks) task();
}

// Runs the work on the main thread and waits for it.
bool RunOnMainThread(Call<void()> work) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard<std::mutex> lock(g_tasksLock);
        g_tasks.push_back([work = std::move(work), done] {
            work();
            done->store(true);
        });
    }
    return WaitFor([&] { return done->load(); }, seconds(10));
}

// The program, as WinMain runs it, with the script's work done between two
// passes of the main loop.
int RunProgram() {
    const int failure = StartProgram();
    if (failure == kStartupQuit) return 0;
    if (failure != 0) return failure;
    ShellState& shell = GetShellState();
    shell.Running = true;
    shell.GameStarted = false;
    while (shell.Running) {
        RunMainLoopPass();
        RunTasks();
    }
    const int code = shell.QuitCode;
    ShutdownGame();
    EndProgram();
    return code;
}

// In a multiplayer run each side tells the other how far it has come (its
// step, and the game days while it is not waiting on the other), and a
// step's limit starts again whenever the other side has moved on: a loaded
// machine that plays slowly is no failure, two sides that wait on each
// other (or a side that stopped) are.
std::string g_ownProgress;
std::string g_peerProgress;

void SetMultiplayerRole(const std::string& run) {
    if (run.rfind("multiplayer_host", 0) == 0) {
        g_ownProgress = "host-progress";
        g_peerProgress = "client-progress";
    } else if (run.rfind("multiplayer_client", 0) == 0) {
        g_ownProgress = "client-progress";
        g_peerProgress = "host-progress";
    }
}

void TellProgress(std::size_t number, const Step& step) {
    if (g_ownProgress.empty()) return;
    std::string text = "step " + std::to_string(number);
    if (step.name.rfind("await-", 0) != 0) text += " days " + std::to_string(GetFrameProbe().GameDays.load());
    Tell(g_ownProgress, text);
}

std::string PeerProgress() { return g_peerProgress.empty() ? std::string() : HeardText(g_peerProgress); }

// Waits until the step has happened, its limit passes (restarted while the
// other side of a multiplayer run moves on) or the program ends.
bool WaitForStep(const Step& step, std::size_t number) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + step.limit;
    auto nextLook = Clock::now();
    std::string peer = PeerProgress();
    while (!step.until(GetFrameProbe())) {
        const auto now = Clock::now();
        if (!g_ownProgress.empty() && now >= nextLook) {
            nextLook = now + std::chrono::seconds(1);
            TellProgress(number, step);
            if (std::string seen = PeerProgress(); seen != peer) {
                peer = std::move(seen);
                end = now + step.limit;
            }
        }
        if (g_programEnded.load() || now > end) return step.until(GetFrameProbe());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The processor time the program has used so far (all its threads).
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Plays the script; false after the first step that did not happen.
bool Play(const Script& script, const fs::path& pictures) {
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Step& step = script[i];
        const std::size_t number = i + 1;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::fprintf(stderr, "harness: step %02zu %s (at %.1f s, frame %llu) %.2f s cpu\n", number, step.name.c_str(),
                     elapsed.count() / 1000.0, static_cast<unsigned long long>(GetFrameProbe().Frames.load()),
                     ProcessorSeconds());
        TellProgress(number, step);
        const bool thinned = WaitsOnlyOnDaysOrThePeer(step.name);
        // A step that waits on its own game days (not on the other side)
        // plays them on the quick clock.
        const bool ownDays = thinned && step.name.rfind("await-", 0) != 0;
        if (thinned) ThinTheFrames();
        if (ownDays) QuickenTheClock();
        if (step.act) step.act();
        const bool thinnedOnceActed = !thinned && step.until && WaitsOnDaysOnceActed(step.name);
        if (thinnedOnceActed) {
            ThinTheFrames();
            QuickenTheClock();
        }
        const bool happened = !step.until || WaitForStep(step, number);
        if (ownDays || thinnedOnceActed) WallClock();
        if (thinned || thinnedOnceActed) DrawEveryFrame();
        if (!happened) {
            std::fprintf(stderr, "harness: step %02zu %s did not happen within %lld s%s\n", number,
                         step.name.c_str(), static_cast<long long>(step.limit.count()),
                         g_peerProgress.empty() ? "" : " of the other side standing still");
            if (RunOnMainThread(ReadTutorial) && g_tutorial.begun.load() >= 0)
                std::fprintf(stderr, "harness: the tutorial has begun %d steps, runs command %d, message %d\n",
                             static_cast<int>(g_tutorial.begun.load()), static_cast<int>(g_tutorial.command.load()),
                             g_tutorial.message.load() ? 1 : 0);
            return false;
        }
        // Frames let pass for a page's or a window's first events are
        // thinned too: nothing looks at them. The next step acts on, and a
        // picture keeps, a frame drawn whole (DrawEveryFrame draws two). A
        // step that only lets a moving page run draws every frame.
        const bool thinSettle = step.settle > 0 && (step.act || step.until);
        if (thinSettle) LetFramesPass();
        const bool settled = step.settle == 0 || WaitFrames(step.settle, step.limit);
        if (thinSettle) DrawEveryFrame();
        if (!settled) {
            std::fprintf(stderr, "harness: step %02zu %s: the program stopped drawing\n", number, step.name.c_str());
            return false;
        }
        if (step.picture && !KeepScreenshot(pictures, number, step.name)) {
            std::fprintf(stderr, "harness: step %02zu %s wrote no screenshot\n", number, step.name.c_str());
            return false;
        }
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "harness: figure: the script played in %.1f s, %llu frames, %.1f s of processor time\n",
                 elapsed.count() / 1000.0, static_cast<unsigned long long>(GetFrameProbe().Frames.load()),
                 ProcessorSeconds());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--default-settings") return WriteDefaultSettingsFile() ? 0 : 1;
    if (argc != 3 || Runs().count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: %s <run> <pictures folder>; runs:", argv[0]);
        for (const auto& [name, run] : Runs()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Ten games in a row read the same unchanged data files ten times: as
    // in the test programs, a file read cleanly is kept parsed and a later
    // read of the very same text gets a copy of its tree (provinces.txt was
    // an eighth of the run). The first read of each file is the program's
    // own, problems and all. A run that starts one or two games only pays
    // for the copies kept, so the others read as the program does.
    if (std::string(argv[1]) == "ten_games") keep_parsed_hat_files(true);
    // The same for the pictures and fonts every game loads again (the side
    // bar's panels, the single-player page's): decoded once, copied after.
    if (std::string(argv[1]) == "ten_games" && std::getenv("VASTMERE_DECODE_AGAIN") == nullptr)
        keep_decoded_pictures(true);
    const fs::path pictures = argv[2];
    std::error_code error;
    fs::remove_all(pictures, error);
    fs::create_directories(pictures, error);
    const Script script = Runs().at(argv[1])();
    SetMultiplayerRole(argv[1]);
    // VASTMERE_WALL_CLOCK=1 plays every day on the wall clock, as the
    // program does for a person.
    const char* wallClock = std::getenv("VASTMERE_WALL_CLOCK");
    g_clockMayBeQuick = g_ownProgress.empty() && (wallClock == nullptr || std::string(wallClock) != "1");
    platform::SetTimerDevice(&g_quickClock);

    std::atomic<bool> played{true};
    std::thread player([&] {
        if (!Play(script, pictures)) {
            played = false;
            if (!g_programEnded.load()) CloseWindow();
        }
    });
    const int code = RunProgram();
    g_programEnded = true;
    player.join();
    if (!played) return 1;
    return code;
}
