#include "shell/main_window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <thread>

#include "core/event_ids.h"
#include "core/history_log.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/countrydb.h"
#include "frontend/front_credits.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/global.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/window.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/frame_probe.h"
#include "shell/app_icon.h"
#include "shell/backdrop.h"
#include "shell/blitter.h"
#include "shell/display_list.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/song.h"
#include "shell/winmain.h"
#include "ui/interface.h"
#include "ui/console.h"
#include "ui/interface_resources.h"
#include "ui/lag_window.h"
#include "ui/player.h"
#include "ui/widgets/message_box.h"
#include "world/GameMapBase.h"
#include "world/province_animation_hold.h"

namespace {

ShellState g_state;
std::unique_ptr<platform::Window> g_window;
// The program's own messages: the quit message, with its code.
std::deque<int> g_postedQuits;
// Window messages taken while a game was built and kept for the main loop,
// in the order they came.
std::deque<platform::WindowMessage> g_heldMessages;
// The most messages kept at once; past it the rest wait in the window.
constexpr std::size_t kMostHeldMessages = 1024;
// The most messages one build step takes from the window.
constexpr int kMessagesABuildStep = 256;
std::atomic<bool> g_frontEndFramePresented{false};

// The rest before each pass of the main loop (see SetMainLoopRest).
constexpr std::int32_t kPassRestMs = 10;
std::atomic<std::int32_t> g_passRestMs{kPassRestMs};
// One in-game frame of this many is drawn and shown (see
// SetGameFramesDrawnEvery); the passes since the last one drawn.
std::atomic<std::int32_t> g_gameFramesDrawnEvery{1};
std::int32_t g_gameFramesSkipped = 0;

// One message of the program's queue: a window message, or the quit
// message posted by the window procedure.
struct QueuedMessage {
    bool quit = false;
    int quitCode = 0;
    platform::WindowMessage window;
};

// Takes the next message: window messages first, the quit message once no
// window message is left.
bool TakeMessage(QueuedMessage& message) {
    if (!g_heldMessages.empty()) {
        message.quit = false;
        message.window = g_heldMessages.front();
        g_heldMessages.pop_front();
        return true;
    }
    if (g_window && g_window->NextMessage(message.window)) {
        message.quit = false;
        return true;
    }
    if (g_postedQuits.empty()) return false;
    message.quit = true;
    message.quitCode = g_postedQuits.front();
    g_postedQuits.pop_front();
    return true;
}

std::int32_t RawTicks() {
    const CKVTimer* clock = GetClock();
    return clock != nullptr ? clock->GetRawTicks() : 0;
}

bool InputReady() { return GetClock() != nullptr && GetInputDevice() != nullptr; }

void StopIntroMovie() {
    IntroMovie& movie = GetIntroMovie();
    if (movie.playing) StopMovie(movie);
    movie.playing = false;
}

void DeleteCurrentGame() { delete GetCurrentGame(); }

void ReleaseLoadingPicture() {
    ReleaseBackdrop();
    g_state.LoadingPicture.reset();
}

// Back to the front end's main page with the select pointer.
void ReturnToMainPage() {
    if (CNewFrontEnd* frontEnd = GetFrontEnd()) frontEnd->OpenPage(0);
    if (CInterface* ui = GetInterface()) ui->LoadCursors();
    SetCurrentCursor(GetMapCursor(kCursorSelect));
}

void BlitLoadingPicture() {
    if (!g_state.LoadingPicture) return;
    const ShellSettings& settings = GetShellSettings();
    BlitImageAt(*g_state.LoadingPicture, settings.ScreenOffsetX, settings.ScreenOffsetY,
                *CVideo::GetBackBuffer());
}

// The window went away: the program shuts down and the loop only drains
// messages until it takes the quit message.
void HandleDestroy() {
    StopIntroMovie();
    if (g_state.ShuttingDown) return;
    ShutdownGame();
    PostQuitMessage(0);
    g_state.ShuttingDown = true;
}

void HandleActivation(bool active) {
    g_state.WindowActive = active;
    SetWindowActive(active);
    CKVTimer* clock = GetClock();
    // A session's clock runs on whatever window has the focus.
    if (clock == nullptr || GetShellSettings().RunInBackground || CNetwork::IsNetworkGame()) return;
    if (active) {
        ResumeClock();
        if (!GetShellSettings().Windowed) RestoreDisplay();
    } else {
        clock->Pause();
    }
}

// Escape while a multiplayer game waits for its players leaves the session
// and goes back to the main page.
void CancelMultiplayerStart() {
    CKVGame* game = GetCurrentGame();
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    const bool frontEndActive = frontEnd != nullptr && frontEnd->IsActive();
    if (!g_state.LoadingPicture || frontEndActive || game == nullptr || !IsMultiplayerGame() ||
        game->HasStarted())
        return;
    CNetwork::CloseSessionIfOpen();
    if (CInterface* ui = GetInterface()) ui->CloseAllWindows();
    DeleteCurrentGame();
    ReleaseLoadingPicture();
    ShowBorderSprites();
    ReturnToMainPage();
}

void HandleKeyUp(const platform::WindowMessage& message) {
    if (message.code == platform::vk::kEscape) {
        StopIntroMovie();
        CancelMultiplayerStart();
    }
    if (InputReady()) GetInputDevice()->HandleWindowMessage(message);
}

// Sends the ping to the host once more than kPingIntervalTicks raw ticks
// have passed since the last one; true when it was due. A tick count that
// went backwards (a new clock) starts the count again from 0.
bool PingHostWhenDue() {
    const std::int32_t now = RawTicks();
    const std::int32_t elapsed = now - g_state.LastPingTick;
    if (elapsed < 0) {
        g_state.LastPingTick = 0;
        return false;
    }
    if (elapsed <= kPingIntervalTicks) return false;
    if (CNetwork::IsNetworkGame() && CNetwork::GetPlayerCount() >= 1) SendPingToHost();
    g_state.LastPingTick = now;
    return true;
}

// Adds the ticks since the clock's last frame update to the lag counters;
// true when one has passed the lag limit.
bool AccumulateLag() {
    const CKVTimer* clock = GetClock();
    const std::int32_t noted = clock != nullptr ? clock->GetReportedTicks() : 0;
    return AccumulatePlayerLag(noted, RawTicks());
}

bool IsSessionOpen() { return CNetwork::IsNetworkGame(); }

void DispatchTickLoop() {
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    InvokeDispatch(&tick);
}

void PollInput() {
    if (CInput* input = GetInputDevice()) input->PollMouse();
    GetScheduler().RunInputEvents();
}

// The lag window follows the lag counters on the authority.
void UpdateLagWindow() {
    if (!IsAuthority()) return;
    if (AccumulateLag()) {
        CLagMessage* lag = GetLagMessage();
        if (lag == nullptr) {
            lag = CreateLagMessage();
            UpdateLagMessage();
        }
        if (lag != nullptr) lag->lagPresent = 1;
    } else if (CLagMessage* lag = GetLagMessage()) {
        lag->lagPresent = 0;
        ForgetLagMessage();
    }
}

// Draws a text centred on x with a one-pixel shadow in one of the game's
// fonts (nothing when the font is not loaded).
void DrawCentredShadowed(const char* font, const std::string& text, std::int32_t x,
                         std::int32_t y, std::int32_t colour) {
    if (CFont* face = GetFont(font))
        face->DrawCentredShadowed(text.c_str(), x, y, *CVideo::GetBackBuffer(), colour);
}

// The game could not be built: back to the main page with a message box.
void ReportFailedGame() {
    ShowBorderSprites();
    ReturnToMainPage();
    // The box joins the interface root's windows, which own it.
    if (GetInterface() == nullptr) return;
    auto* box = new CMessageBox(GetText("GAME_NOCHOSENCOUNTRY"));
    box->SetPosition((GetScreenWidth() - box->GetWidth()) / 2, (GetScreenHeight() - box->GetHeight()) / 2 - 40);
}

// The game has a winner: the tutorial page after a tutorial, else the
// winner or loser page; the game goes.
void EndGameWithWinner() {
    LoadSelectCursor();
    if (CInterface* ui = GetInterface()) ui->LoadSidebar();
    const CKVGlobal* global = GetGlobalState();
    if (global != nullptr && global->GetFrameFlag() != 0) {
        if (CNewFrontEnd* frontEnd = GetFrontEnd()) frontEnd->OpenPage(1);
        if (CInterface* ui = GetInterface()) ui->CloseAllWindows();
    } else {
        ShowEndOfGamePage();
    }
    DeleteCurrentGame();
}

}  // namespace

ShellState& GetShellState() { return g_state; }

void ResetShellState() {
    g_state = ShellState{};
    SetWindowActive(true);
    g_postedQuits.clear();
    g_heldMessages.clear();
    g_frontEndFramePresented.store(false);
    ResetFrameProbe();
}

// ------------------------------------------------------------------- window

bool CreateMainWindow() {
    const ShellSettings& settings = GetShellSettings();
    const bool fullScreen = settings.Windowed == 0;
    g_window = std::make_unique<platform::Window>();
    if (!g_window->Create(kWindowTitle, settings.ScreenWidth, settings.ScreenHeight, fullScreen)) {
        g_window.reset();
        platform::GetDialog().Show(kWindowBoxCaption, "Error Creating Window!",
                                   platform::DialogButtons::Ok);
        return false;
    }
    const std::vector<std::uint32_t> icon = MakeAppIcon();
    g_window->SetIcon(icon.data(), kAppIconSide, kAppIconSide);
    // In full screen the game draws its own pointer; in a window the
    // system's shows.
    g_window->ShowSystemCursor(!fullScreen);
    g_state.WindowActive = true;
    return true;
}

void DestroyMainWindow() {
    g_window.reset();
    g_heldMessages.clear();
}

platform::Window* GetMainWindow() { return g_window.get(); }

int MainWindowProc(const platform::WindowMessage& message) {
    using platform::MessageKind;
    switch (message.kind) {
        case MessageKind::Quit:
            HandleDestroy();
            return 0;
        case MessageKind::Activate:
        case MessageKind::Deactivate:
            HandleActivation(message.kind == MessageKind::Activate);
            return 0;
        case MessageKind::KeyDown:
        case MessageKind::Char:
            if (InputReady()) GetInputDevice()->HandleWindowMessage(message);
            return 0;
        case MessageKind::KeyUp:
            HandleKeyUp(message);
            return 0;
        case MessageKind::LeftButtonDown:
            // A click stops the intro movie and still reaches the game.
            StopIntroMovie();
            if (InputReady()) GetInputDevice()->HandleWindowMessage(message);
            return 0;
        case MessageKind::LeftButtonUp:
            if (GetIntroMovie().playing) {
                StopIntroMovie();
                return 0;
            }
            if (InputReady()) GetInputDevice()->HandleWindowMessage(message);
            return 0;
        case MessageKind::LeftDoubleClick:
        case MessageKind::RightButtonUp:
        case MessageKind::Wheel:
            if (InputReady()) GetInputDevice()->HandleWindowMessage(message);
            return 0;
        case MessageKind::Moved:
            // The window's place until the next presented frame replaces it.
            if (g_window) {
                const Point origin = g_window->ClientOrigin();
                SetPresentationRect(Rect{origin.x, origin.y, origin.x + GetScreenWidth(),
                                         origin.y + GetScreenHeight()});
            }
            return 0;
        case MessageKind::RightButtonDown:
        case MessageKind::None:
            return 0;
    }
    return 0;
}

void PostQuitMessage(int code) { g_postedQuits.push_back(code); }

namespace {

int PumpOneMessage(bool holdWindowQuit) {
    QueuedMessage message;
    if (!TakeMessage(message)) return 0;
    if (message.quit) {
        // The main loop ends on it: it stays first in the queue.
        g_postedQuits.push_front(message.quitCode);
        return 0;
    }
    if (holdWindowQuit && message.window.kind == platform::MessageKind::Quit) {
        g_state.QuitHeld = true;
        return 0;
    }
    return MainWindowProc(message.window);
}

}  // namespace

int PumpMessages() { return PumpOneMessage(false); }

void PumpMessageWhileLoading() { PumpOneMessage(true); }

void PumpScreenshotKeyWhileBuilding() {
    for (int taken = 0; taken < kMessagesABuildStep && g_window && g_heldMessages.size() < kMostHeldMessages;
         ++taken) {
        platform::WindowMessage message;
        if (!g_window->NextMessage(message)) return;
        if (message.kind == platform::MessageKind::Quit) {
            g_state.QuitHeld = true;
        } else if (message.kind == platform::MessageKind::KeyDown && message.code == platform::vk::kF11) {
            const InputServices& services = GetInputServices();
            if (services.saveScreenshot != nullptr && services.saveScreenshot()) NoteScreenshotWhileBuilding();
        } else {
            g_heldMessages.push_back(message);
        }
    }
}

// --------------------------------------------------------------------- loop

int RunMainLoop() {
    g_state.Running = true;
    g_state.GameStarted = false;
    while (g_state.Running) RunMainLoopPass();
    return g_state.QuitCode;
}

std::int32_t PassRest(std::int32_t setRest, bool idleScreen, std::int64_t msSinceInput) {
    if (setRest < kPassRestMs || !idleScreen || msSinceInput < kIdleAfterMs) return setRest;
    return kIdlePassRestMs;
}

namespace {

using IdleClock = std::chrono::steady_clock;
IdleClock::time_point g_lastInput = IdleClock::now();
Point g_lastCursor{-1, -1};

// A key, a button, the wheel or a move of the mouse since the last pass.
void NoteInput(bool messages) {
    Point cursor = g_lastCursor;
    if (const CInput* input = GetInputDevice()) cursor = input->GetMousePosition();
    if (messages || cursor != g_lastCursor) g_lastInput = IdleClock::now();
    g_lastCursor = cursor;
}

// Nothing moves on the screen unless the player does: a front-end page
// other than the scrolling credits, or a started single-player game whose
// clock stands still. A session's machines and the intro movie never wait.
bool IdleScreen() {
    if (GetIntroMovie().playing || CNetwork::IsNetworkGame() || g_state.LoadingPicture) return false;
    if (const CNewFrontEnd* frontEnd = GetFrontEnd(); frontEnd != nullptr && frontEnd->IsActive()) {
        const CFrontEndPageBase* page = frontEnd->GetCurrentPage();
        return page == nullptr || page->GetPageID() != CFrontCredits::kPageID;
    }
    const CKVGame* game = GetCurrentGame();
    const CKVTimer* clock = GetClock();
    return game != nullptr && game->HasStarted() && clock != nullptr && !clock->IsRunning();
}

}  // namespace

void RunMainLoopPass() {
    const auto sinceInput =
        std::chrono::duration_cast<std::chrono::milliseconds>(IdleClock::now() - g_lastInput).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(PassRest(g_passRestMs.load(), IdleScreen(), sinceInput)));
    if (g_state.QuitHeld) {
        g_state.QuitHeld = false;
        HandleDestroy();
    }
    QueuedMessage message;
    bool messages = false;
    while (TakeMessage(message)) {
        messages = true;
        if (message.quit) {
            g_state.Running = false;
            g_state.QuitCode = message.quitCode;
            continue;
        }
        MainWindowProc(message.window);
    }
    NoteInput(messages);
    if (CNetwork::Exists()) PollNetwork();
    if (GetMusicPlayer() != nullptr) PollMusic();
    // A window without the focus stands still unless the settings keep it
    // running; a session's machines never do (the others would wait on
    // this one, a host above all).
    if (!g_state.WindowActive && !GetShellSettings().RunInBackground && !IsSessionOpen()) return;
    if (g_state.ShuttingDown) return;

    IntroMovie& movie = GetIntroMovie();
    if (movie.playing) movie.playing = StepMovie(movie);

    // The front end chooses every game: without it there is nothing to run.
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return;
    if (frontEnd->IsActive()) {
        if (!g_state.LoadingPicture) {
            RunFrontEndFrame();
            g_state.GameStarted = false;
            PublishFrameProbe();
        }
        return;
    }
    if (!g_state.GameStarted) StartChosenGame();
    RunGameFrame();
    g_state.GameStarted = true;
    PublishFrameProbe();
}

void SetGameFramesDrawnEvery(std::int32_t every) { g_gameFramesDrawnEvery = std::max(every, 1); }

void SetMainLoopRest(std::int32_t milliseconds) { g_passRestMs = std::clamp(milliseconds, 1, kPassRestMs); }

namespace {
// Whether this pass draws and shows its frame (see SetGameFramesDrawnEvery).
bool DrawThisFrame() {
    if (++g_gameFramesSkipped < g_gameFramesDrawnEvery.load()) return false;
    g_gameFramesSkipped = 0;
    return true;
}

// The backdrop with the loading picture and its frame, the wait cursor, and
// both buffers presented, so the picture stands while a game is built.
void ShowLoadingScreen() {
    ShowBackdrop();
    g_state.LoadingPicture = std::make_unique<CImage>(kLoadingPictureFile, kBlitSystemSurface);
    SetCurrentCursor(GetMapCursor(kCursorWait));
    BlitLoadingPicture();
    ShowBorderSprites();
    PresentFrame();
    PresentFrame();
}
}  // namespace

void StartChosenGame() {
    const ShellSettings& settings = GetShellSettings();
    if (!SetDisplayMode(settings.ScreenHeight, 16, settings.ScreenWidth, settings.Windowed != 0)) {
        // Without a screen nothing can go on: the program shuts down in
        // order and ends.
        ShutdownGame();
        std::exit(kExitNoDisplayMode);
    }
    LoadSelectCursor();
    if (CInterface* ui = GetInterface()) ui->LoadSidebar();
    RecreateMapLayer();
    // The 14, 14 bold and 20 bold fonts get the coin glyph again.
    SetCoinGlyphs();

    ShowLoadingScreen();

    CNewFrontEnd* frontEnd = GetFrontEnd();
    char path[kShortStringSize];
    FormatShortString(path, "%s.kvs", frontEnd != nullptr ? frontEnd->GetGameName() : "");
    const std::int32_t seed = frontEnd != nullptr ? frontEnd->GetSeed() : CNewFrontEnd::kInitialSeed;
    DeleteCurrentGame();
    CKVGame* game = new CKVGame(seed, path);
    game->SetWinner(0);
    if (!IsMultiplayerGame()) ReleaseLoadingPicture();
}

void ShowReloadScreen() {
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return;
    TintImageRect(Rect{0, 0, back->GetWidth(), back->GetHeight()}, *back, 0.0F, 0.0F, 0.0F);
    if (CInterface* ui = GetInterface()) ui->CloseAllWindows();
    ShowLoadingScreen();
}

void ReleaseReloadScreen() {
    // A network game keeps the picture for its waiting screen.
    if (!IsMultiplayerGame()) ReleaseLoadingPicture();
}

void RunGameFrame() {
    if (g_state.GameFrameBusy) return;
    g_state.GameFrameBusy = true;

    // A pass that draws no frame leaves the provinces' animations for the
    // next one that does.
    const bool drawn = DrawThisFrame();
    HoldProvinceAnimations(!drawn);
    UpdateClock();
    if (CNetwork::Exists()) StepSessionBootUp();
    PollInput();
    GetScheduler().RunEventsWithinBudget(kFrameEventTickBudget);
    if (CNetwork::Exists()) StepSessionBootUp();

    if (CKVPlayer* player = GetLocalPlayer(); player != nullptr && player->NeedsFogOfWarUpdate())
        player->UpdateFogOfWar();

    const CNewFrontEnd* frontEnd = GetFrontEnd();
    const bool frontEndActive = frontEnd != nullptr && frontEnd->IsActive();
    if (CKVGame* game = GetCurrentGame();
        drawn && !frontEndActive && game != nullptr && game->HasStarted() && !game->IsEndConfirmed()) {
        if (CDisplayList* list = GetDisplayList()) list->Draw();
        DrawConsoleInput();
    }

    if (const CKVGame* game = GetCurrentGame(); game != nullptr && game->GetWinner() != 0)
        EndGameWithWinner();

    if (const CKVGame* game = GetCurrentGame(); game != nullptr && game->HasStarted())
        ReleaseLoadingPicture();

    if (g_state.LoadingPicture && IsMultiplayerGame()) {
        const CNewFrontEnd* front = GetFrontEnd();
        if (front != nullptr && front->IsActive())
            ReleaseLoadingPicture();
        else
            DrawWaitingScreen();
    } else if (g_state.LoadingPicture || HasBackdrop()) {
        ReleaseLoadingPicture();
    }

    if (drawn) PresentFrame();

    const CNewFrontEnd* front = GetFrontEnd();
    if (IsSessionOpen() && (front == nullptr || front->GetCurrentPage() == nullptr)) {
        PingHostWhenDue();
        UpdateLagWindow();
    }

    GetScheduler().FlushOutgoingEvents();
    DispatchTickLoop();
    // What the frame's tick decided (the pirates' sailings, the countries'
    // orders) leaves in this frame, dated today, as the events before it
    // did: held to the next frame's sending it went out under tomorrow's
    // date when the next frame begins a day.
    GetScheduler().FlushOutgoingEvents();

    if (CKVGame* game = GetCurrentGame()) {
        game->ProcessSaveLoadRequests();
        if (game->IsFailed()) ReportFailedGame();
    }
    // The frame's history lines reach the file once, not one by one.
    FlushHistoryLog();
    g_state.GameFrameBusy = false;
}

void RunFrontEndFrame() {
    PollInput();
    DispatchTickLoop();
    UpdateClock();
    GetScheduler().RunReadyEvents();

    CNewFrontEnd* frontEnd = GetFrontEnd();
    if (DrawThisFrame()) {
        if (frontEnd != nullptr) frontEnd->Draw(0);
        if (CDisplayList* list = GetDisplayList()) list->Draw();
        PresentFrame();
        if (!g_frontEndFramePresented.exchange(true)) {
            std::printf("Vastmere is running in %s.\n", platform::GetDataRoot().string().c_str());
            std::fflush(stdout);
        }
    }

    // The lobby pages (kind 6 and 7) keep pinging the host.
    const CFrontEndPageBase* page = frontEnd != nullptr ? frontEnd->GetCurrentPage() : nullptr;
    if (IsSessionOpen() && page != nullptr && (page->GetPageID() == 6 || page->GetPageID() == 7)) {
        // The lag counters grow here too; the lag window waits for the game.
        if (PingHostWhenDue()) AccumulateLag();
    }
    GetScheduler().FlushOutgoingEvents();
    FlushHistoryLog();
}

// ------------------------------------------------------------ waiting screen

std::string FormatWaitingRow(const char* playerName, const char* countryName, bool ready,
                             bool sameConsistency) {
    // "\xA7" is the colour-code mark of texts: "\xA7" "007" draws what
    // follows in text colour 007.
    const char* mark = !ready ? "" : sameConsistency ? "*" : "\xA7" "007!!!!!";
    char row[kStringSize];
    FormatString(row, "%s(%s)   -    %s %s", playerName, countryName,
                 GetText(ready ? "MP_OK" : "MP_WAITING"), mark);
    return row;
}

void DrawWaitingScreen() {
    ShowBackdrop();
    BlitLoadingPicture();
    if (g_state.LoadingPicture) {
        const ShellSettings& settings = GetShellSettings();
        CVideo::GetBackBuffer()->DarkenRect(
            Rect{settings.ScreenOffsetX, settings.ScreenOffsetY,
                 settings.ScreenOffsetX + g_state.LoadingPicture->GetWidth(),
                 settings.ScreenOffsetY + g_state.LoadingPicture->GetHeight()});
    }
    ShowBorderSprites();

    const std::int32_t centreX = GetScreenWidth() / 2;
    const std::int32_t centreY = GetScreenHeight() / 2;
    const std::int32_t colour = GetInterfaceColour(4);
    DrawCentredShadowed("24bold.bmp", GetText("WAITING_FOR_PLAYERS"), centreX, centreY - 100, colour);
    const CKVGame* game = GetCurrentGame();
    const std::int32_t consistency = game != nullptr ? game->GetConsistencyValue() : 0;
    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    const std::int32_t players =
        CNetwork::IsNetworkGame() && slots != nullptr
            ? std::min(CNetwork::GetPlayerCount(), kMaxNetPlayers)
            : 0;
    for (std::int32_t i = 0; i < players; ++i) {
        const NetPlayerSlot& slot = slots[i];
        DrawCentredShadowed("14bold.bmp",
                            FormatWaitingRow(slot.name.c_str(), GetCountryDisplayName(slot.country),
                                             slot.ready != 0, slot.reportedValue == consistency),
                            centreX, centreY + 16 * i - 76, colour);
    }
}

bool HasPresentedFrontEndFrame() { return g_frontEndFramePresented.load(); }

// -------------------------------------------------------------- movie screen

std::int32_t BackBufferMovieScreen::Width() const { return GetScreenWidth(); }

std::int32_t BackBufferMovieScreen::Height() const { return GetScreenHeight(); }

void BackBufferMovieScreen::ShowMovieFrame(const platform::MovieFrame& frame, std::int32_t left,
                                           std::int32_t top) {
    CImage& back = *CVideo::GetBackBuffer();
    std::uint8_t* pixels = back.GetBits();
    if (pixels != nullptr && back.GetBytesPerPixel() == 2) {
        const bool to555 = GetPixelFormat() == kPixelFormat555;
        for (std::int32_t y = 0; y < frame.height; ++y) {
            const std::int32_t row = top + y;
            if (row < 0 || row >= back.GetHeight()) continue;
            auto* out = reinterpret_cast<std::uint16_t*>(pixels + std::ptrdiff_t{row} * back.GetPitch());
            for (std::int32_t x = 0; x < frame.width; ++x) {
                const std::int32_t column = left + x;
                if (column < 0 || column >= back.GetWidth()) continue;
                std::uint16_t pixel = frame.At(x, y);
                // 565 to 555: red and green move down one bit, green loses
                // its lowest.
                if (to555) pixel = static_cast<std::uint16_t>(((pixel >> 1) & 0x7FE0) | (pixel & 0x1F));
                out[column] = pixel;
            }
        }
    }
    back.ReleaseBits();
    PresentFrame();
}

void BackBufferMovieScreen::PumpMessage() { PumpMessages(); }
