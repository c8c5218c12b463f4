#include "shell/winmain.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/critical_error.h"
#include "core/defines.h"
#include "core/event_routes.h"
#include "core/fault_report.h"
#include "core/file.h"
#include "core/game_services.h"
#include "core/history_log.h"
#include "core/input.h"
#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/system_info.h"
#include "core/timer.h"
#include "core/trig.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "frontend/config_record.h"
#include "frontend/loading_bar.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "country/country_factory.h"
#include "game/game_setup.h"
#include "game/global.h"
#include "game/loading_steps.h"
#include "military/military_tables.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/window.h"
#include "shell/DirectDraw.h"
#include "shell/backdrop.h"
#include "shell/blitter.h"
#include "shell/client.h"
#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/frame_probe.h"
#include "shell/imagebase.h"
#include "shell/intro_movie.h"
#include "shell/main_window.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "shell/route_setup.h"
#include "shell/run_length.h"
#include "shell/shell_settings.h"
#include "shell/song.h"
#include "shell/sound.h"
#include "shell/sound_pattern.h"
#include "shell/sound_slots.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/console.h"
#include "ui/goto_box.h"
#include "ui/interface_resources.h"
#include "ui/message_log.h"
#include "ui/opt_main.h"
#include "ui/player_info.h"
#include "ui/widgets/window.h"
#include "world/city.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/religion.h"
#include "world/areas.h"
#include "world/stability.h"
#include "world/technology.h"
#include "world/world_databases.h"

namespace {

// The long-lived objects start-up makes that are not reached through an
// object of their own kind.
struct LongLivedObjects {
    std::unique_ptr<CVideo> video;
    std::unique_ptr<CWindowsSystem> system;
    std::unique_ptr<CKVGlobal> global;
    std::unique_ptr<CGameMap> gameMap;
    std::unique_ptr<CDisplayList> displayList;
    std::unique_ptr<CInterface> interfaceRoot;
    std::unique_ptr<CNewFrontEnd> frontEnd;
    // The default sprite (gfx\empty.bmp), kept for the program's life.
    std::unique_ptr<CSprite> defaultSprite;
    // The three window-frame sets: 16-pixel, 8-pixel, 8-pixel top.
    WindowFrameSet* frames[3] = {nullptr, nullptr, nullptr};
    BackBufferMovieScreen movieScreen;
    platform::SdlDialog dialog;
    bool shutDown = false;
};

LongLivedObjects* g_objects = nullptr;

std::function<void(const char*)>& StartupStepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

// Between the steps of start-up: the window's waiting messages are taken
// (SIGTERM reaches the window's queue as a quit), and true when a quit was
// among them, so that start-up ends at once rather than when it is done.
bool StartupQuitAsked(const char* step) {
    if (StartupStepHook()) StartupStepHook()(step);
    constexpr int kMessagesAStep = 256;
    for (int i = 0; i < kMessagesAStep && !GetShellState().QuitHeld && GetMainWindow() != nullptr; ++i)
        PumpMessageWhileLoading();
    return GetShellState().QuitHeld;
}

// Start-up given up for a quit: everything made so far goes again.
int AbandonStartup() {
    std::printf("Vastmere was asked to quit while starting; it stops.\n");
    std::fflush(stdout);
    ShutdownGame();
    EndProgram();
    return kStartupQuit;
}

void LoadWindowFrameSets() {
    g_objects->frames[0] = LoadWindowFrames(16, false);
    g_objects->frames[1] = LoadWindowFrames(8, false);
    g_objects->frames[2] = LoadWindowFrames(8, true);
}

void FreeWindowFrameSets() {
    for (WindowFrameSet*& set : g_objects->frames) {
        FreeWindowFrames(set);
        set = nullptr;
    }
}

// The interface's palettes: the arrows' and the status bar's.
void LoadInterfacePalettes() {
    GetPalette(GetInterfacePalettePath("palette_arrows.act").c_str());
    GetPalette(GetInterfacePalettePath("palette_statusbar.bmp").c_str());
}

void LoadCountryPalette() {
    char name[kPathStringSize];
    FormatPathString(name, "colorscales\\%s\\palette_rgbcountries.bmp",
                     GetShellSettings().ColourScaleStyle);
    GetPalette(name);
}

// Makes a folder the game writes into; one it cannot make is said.
void CreateWorkingFolder(const char* folder) {
    if (!platform::CreateDataFolder(folder))
        ReportFault("The folder %s cannot be made; nothing is written there.\n", folder);
}

// Makes the mod folder's own Logs and Screenshots folders.
void CreateModFolders() {
    const char* mod = get_mod_dir();
    if (mod == nullptr) return;
    char folder[kPathStringSize];
    FormatPathString(folder, "%s\\Logs", mod);
    CreateWorkingFolder(folder);
    FormatPathString(folder, "%s\\Screenshots", mod);
    CreateWorkingFolder(folder);
}

// Shows gfx\load.bmp at the centred area with the frame around it.
std::unique_ptr<CImage> ShowLoadingPicture() {
    auto picture = std::make_unique<CImage>(kLoadingPictureFile, kBlitSystemSurface);
    const ShellSettings& settings = GetShellSettings();
    BlitImageAt(*picture, settings.ScreenOffsetX, settings.ScreenOffsetY, *CVideo::GetBackBuffer());
    ShowBorderSprites();
    return picture;
}

// Makes the sound device, loads the 60 slots and sets the master volume.
void CreateSoundEffects(CLoadingBar* bar) {
    CDirectSound* sound = CreateSoundDevice();
    LoadSoundSlots(*sound, bar);
    sound->SetMasterVolume(GetConfigRecord().sfxVolume);
}

// Start-up: tuning constants, databases, logs, options, texts.
void LoadDatabases() {
    InitDefines();
    CreateInterfaceColours();
    LoadColourScales();
    CreateTechGroupTable();
    CreateCountryDB();
    AllocateControllerKinds();
    InitCityPopulationThresholds();
    StorePiratesID();
    ComputeDataChecksum();

    GetNetlogMutex();
    TruncateHistoryLog();

    LoadConfig();
    BuildTrigTables();
    LoadTextDatabase();
    BuildKeywordLookup();
    LoadLeaderNames();
    LoadUnitNames();
    CreateCombatTables();
}

// Start-up: a black screen, then the loading picture.
void ShowFirstScreen() {
    CImage& back = *CVideo::GetBackBuffer();
    TintImageRect(Rect{0, 0, back.GetWidth(), back.GetHeight()}, back, 0.0F, 0.0F, 0.0F);
    if (GetShellSettings().Windowed != 0) {
        if (platform::Window* window = GetMainWindow()) {
            const Point origin = window->ClientOrigin();
            SetPresentationRect(Rect{origin.x, origin.y, origin.x + GetShellSettings().ScreenWidth,
                                     origin.y + GetShellSettings().ScreenHeight});
        }
    }
    back.FillColour(0);

    g_objects->defaultSprite = std::make_unique<CSprite>("gfx\\empty.bmp");
    LoadFonts();
    ComputeScreenOffsets();
    ShowBackdrop();
    std::unique_ptr<CImage> loading = ShowLoadingPicture();
    PresentFrame();
    PresentFrame();
    ReleaseBackdrop();
}

// Start-up under the loading bar's captions; false when a
// quit came in between.
bool BuildInterface(CLoadingBar* bar) {
    ShowLoadingCaption(bar, "INIT_INTERFACE");
    LoadInterfacePalettes();
    LoadCountryPalette();
    LoadTextButtonPictures();

    if (StartupQuitAsked("interface pictures")) return false;
    ShowLoadingCaption(bar, "INIT_INTERFACE");
    LoadStability();

    ShowLoadingCaption(bar, "INIT_INTERFACE");
    InitStatusBarColours();
    InitCountryStatusBarColours();
    ResetCountryControllers();

    if (StartupQuitAsked("status bar colours")) return false;
    ShowLoadingCaption(bar, "INIT_INTERFACE");
    CreateCultureDB();
    CreateReligionDB();
    CreateReligionFlags();
    ReadReligionsSpecial();
    CreateGeographyDB();
    LoadColonyNames();
    CreateWindowRowBuffers();

    if (StartupQuitAsked("databases")) return false;
    ShowLoadingCaption(bar, "INIT_INTERFACE");
    g_objects->gameMap = std::make_unique<CGameMap>();
    LoadWindowFrameSets();

    if (StartupQuitAsked("game map")) return false;
    ShowLoadingCaption(bar, "INIT_INTERFACE");
    g_objects->displayList = std::make_unique<CDisplayList>();
    // The interface root loads its side bar and its map cursors and enters
    // the display list.
    g_objects->interfaceRoot = std::make_unique<CInterface>();
    // The console takes the root's first input slot and F12.
    CreateConsole();
    CreateGotoBox();
    CreatePlayerInfoList();

    StartGameClock();

    if (StartupQuitAsked("interface")) return false;
    ShowLoadingCaption(bar, "INIT_GAMEMAP_SPRITES");
    // The map is the longest step: a quit is looked for between its parts.
    const bool map = LoadMap([](const char* part) { return StartupQuitAsked(part); });
    if (GetShellState().QuitHeld) return false;
    if (!map) CriticalError("Map init failed");
    if (StartupQuitAsked("map")) return false;

    ShowLoadingCaption(bar, "INIT_GLOBALS");
    g_objects->global = std::make_unique<CKVGlobal>();
    g_objects->global->Init();
    ShowLoadingCaption(bar, "INIT_GLOBALS");
    bar->SetText("");
    bar->Draw(0);
    return !StartupQuitAsked("globals");
}

// Everything start-up made that ShutdownGame leaves: the text database,
// the keywords, the palettes, the event routes, the scheduler's events.
void ReleaseProgram() {
    if (g_objects->frontEnd) g_objects->frontEnd.reset();
    SetLoadingStepShower({});
    DestroyMainWindow();
    SetIntroMovieScreen(nullptr);
    ResetKeywordLookup();
    DestroyTextDatabase();
    ResetScheduler();
    ResetEventRoutes();
    ResetGameServices();
    CFile::SetCloseHook(nullptr);
    SetClockTickWork(nullptr);
    CloseHistoryLog();
    platform::SetDialog(nullptr);
    delete g_objects;
    g_objects = nullptr;
    // Every file the program kept open is closed.
    ResetModFileState();
}

}  // namespace

// --------------------------------------------------------------- loaders

namespace {
// The language of the texts when the chosen one is not installed.
constexpr const char* kFallbackLanguage = "english";
}  // namespace

void LoadTextDatabase() {
    static constexpr const char* kTables[] = {
        "interface.csv", "countries.csv",    "geography.csv", "provinces.csv", "cultures.csv",
        "terrains.csv",  "goods.csv",        "technologies.csv", "religions.csv",
        "scenarios.csv", "events.csv",       "addendum.csv",  "misc.csv"};
    CNewText* texts = GetTextDatabase();
    if (texts == nullptr) texts = CreateTextDatabase();
    // A language the game lacks (no folder of its texts, here or in the
    // mod) is said once, by name, and the texts are read in English: not
    // a box for every table that is not there.
    std::string language = GetShellSettings().LanguageName;
    const auto installed = [](const std::string& name) {
        if (name.empty()) return false;
        const std::string folder = "localisation\\" + name;
        const char* mod = get_mod_dir();
        return platform::DataFolderExists(folder) ||
               (mod != nullptr && platform::DataFolderExists(std::string(mod) + "\\" + folder));
    };
    if (!installed(language) && language != kFallbackLanguage) {
        MOD_LOG("settings.txt names the language \"%s\", which the game does not have: English is used\n",
                language.c_str());
        CriticalError("The language \"%s\" named in settings.txt is not installed: the game is shown in English.",
                      language.c_str());
        language = kFallbackLanguage;
    }
    texts->SetLanguage(language.c_str());
    texts->Clear();
    for (const char* table : kTables) texts->LoadFile(table);
}

void LoadInterfaceGraphics(bool reloadColours) {
    if (g_objects != nullptr) {
        FreeWindowFrameSets();
        LoadWindowFrameSets();
    }
    LoadTextButtonPictures();
    GetPalette(GetInterfacePalettePath("palette_arrows.act").c_str());
    if (GetGameMap() != nullptr) ReloadMiniMapPictures();
    if (reloadColours) {
        DestroyInterfaceColours();
        CreateInterfaceColours();
    }
    GetPalette(GetInterfacePalettePath("palette_statusbar.bmp").c_str());
    InitStatusBarColours();
}

void LoadCountryColours(bool rebuild) {
    if (rebuild) {
        FreeColourScales();
        LoadColourScales();
        ReadCountryStatusBarColours();
    }
    LoadCountryPalette();
    InitCountryStatusBarColours();
}

void EmptyLoader() {}

void ShowLoadingCaption(CLoadingBar* bar, const char* key) {
    if (bar == nullptr) return;
    bar->SetText(GetText(key));
    bar->Draw(0);
}

// The game's initialisation shows its steps on a loading bar over what the
// screen shows then (the loading picture).
void BeginGameLoadingBar() {
    delete GetGameLoadingBar();
    auto* bar = new CLoadingBar;
    bar->Begin();
    SetGameLoadingBar(bar);
    NoteGameLoadingBegun();
    // The files the build reads take only F11 and the window going away.
    CFile::SetCloseHook(PumpScreenshotKeyWhileBuilding);
}

// Each step's caption is drawn before F11 is looked for, so that its
// screenshot shows the bar.
void ShowGameLoadingStep(const char* key) {
    ShowLoadingCaption(GetGameLoadingBar(), key);
    NoteGameLoadingStep();
    PumpScreenshotKeyWhileBuilding();
}

void EndGameLoadingBar() {
    // The last caption still shows: a press since the last step is taken.
    PumpScreenshotKeyWhileBuilding();
    NoteGameLoadingEnded();
    CFile::SetCloseHook(PumpMessageWhileLoading);
    CLoadingBar* bar = GetGameLoadingBar();
    if (bar == nullptr) return;
    bar->SetText("");
    bar->Draw(0);
    delete bar;
}

void LoadSoundSlots(CSound& sound, CLoadingBar* bar) {
    std::int32_t next = 0;
    for (std::int32_t groupEnd : kSoundLoadGroupEnds) {
        for (; next < groupEnd; ++next) {
            const std::int32_t slot = kSoundLoadOrder[next];
            char path[kPathStringSize];
            FormatPathString(path, kSoundSlotPathFormat, kSoundSlotFiles[slot]);
            sound.Load(slot, path, false);
        }
        ShowLoadingCaption(bar, "INIT_SOUND");
    }
}

// ---------------------------------------------------------- start-up steps

void SetBuiltInDefaults() {
    ResetShellSettings();
    SetInterfaceStyle("sorvel");
}

std::int32_t StartupScreenHeight(std::int32_t configured) {
    if (configured < 700) return 600;
    if (configured > kMaxScreenSide) return kMaxScreenSide;
    return configured;
}

bool SetStartupDisplayMode(DisplayModeSetter setMode) {
    ShellSettings& settings = GetShellSettings();
    settings.ScreenHeight = StartupScreenHeight(settings.ScreenHeight);
    const bool windowed = settings.Windowed != 0;
    if (setMode(settings.ScreenHeight, 16, settings.ScreenWidth, windowed)) return true;
    settings.ScreenWidth = 800;
    settings.ScreenHeight = 600;
    if (setMode(settings.ScreenHeight, 16, settings.ScreenWidth, windowed)) return true;
    CriticalError("Fatal error: Could not initialize Video!\n");
    return false;
}

bool StartGameClock() {
    if (StartClock(kStartupClockPeriodMs)) return true;
    CriticalError("Fatal error: Could not initialize timer! ");
    return false;
}

// ----------------------------------------------------------------- WinMain

int WinMain() {
    const int failure = StartProgram();
    // A quit during start-up is an ordinary end.
    if (failure == kStartupQuit) return 0;
    if (failure != 0) return failure;
    const int code = RunMainLoop();
    ShutdownGame();
    EndProgram();
    return code;
}

void EndProgram() {
    if (g_objects != nullptr) ReleaseProgram();
}

int StartProgram() {
    g_objects = new LongLivedObjects;
    platform::SetDialog(&g_objects->dialog);
    CreateImageCache();
    ResetShellState();

    // Working folders and the built-in defaults.
    CreateWorkingFolder("Logs");
    CreateWorkingFolder("Screenshots");
    set_mod_debug(false);
    ConnectPlatformLog();
    SetBuiltInDefaults();
    g_objects->frontEnd = std::make_unique<CNewFrontEnd>();
    SetLoadingStepShower(
        {BeginGameLoadingBar, ShowGameLoadingStep, EndGameLoadingBar, ShowReloadScreen, ReleaseReloadScreen});
    ConnectEventRoutes();
    ConnectGameServices();
    CFile::SetCloseHook(PumpMessageWhileLoading);
    RegisterEventKinds();

    // settings.txt, and the mod's own folders.
    ReadShellSettings();
    CreateModFolders();

    // Defines, colours, countries, the options record, texts, keywords, names and combat tables.
    LoadDatabases();

    // The window.
    if (!CreateMainWindow()) {
        ShutdownGame();
        EndProgram();
        return kExitNoWindow;
    }

    // Video, the intro movie's record, input and system information.
    g_objects->video = CreateVideoDevice(0);
    CreateIntroMovie();
    CreateInputDevice();
    g_objects->system = std::make_unique<CWindowsSystem>();

    // The display mode.
    if (!SetStartupDisplayMode(SetDisplayMode)) {
        ShutdownGame();
        EndProgram();
        return kExitNoDisplayMode;
    }
    BuildShadeTables();
    SetIntroMovieScreen(&g_objects->movieScreen);
    if (StartupQuitAsked("display")) return AbandonStartup();

    // The first screen; start-up may be given up there.
    ShowFirstScreen();
    if (StartupQuitAsked("first screen")) return AbandonStartup();

    // The local client and the loading bar.
    RenewLocalClient();
    auto bar = std::make_unique<CLoadingBar>();
    bar->Begin();

    // Sound and music.
    ShowLoadingCaption(bar.get(), "INIT_SOUND");
    CreateSoundEffects(bar.get());
    // The loading bar goes before everything else when start-up is given
    // up.
    const auto abandon = [&bar] {
        bar.reset();
        return AbandonStartup();
    };
    if (StartupQuitAsked("sound")) return abandon();
    CreateMusicPlayer();
    if (StartupQuitAsked("music")) return abandon();

    // The network object; no session is open yet.
    CreateNetwork();

    // Palettes, button pictures, the world's databases, window frames, console and go-to box, the map, the globals.
    if (!BuildInterface(bar.get())) return abandon();

    // The front end's main page and the select pointer.
    g_objects->frontEnd->OpenPage(0);
    bar.reset();
    SetCurrentCursor(LoadCursorImage(GetInterfaceImagePath("cursors\\cursor_select.bmp").c_str()));
    PresentFrame();
    PresentFrame();
    return 0;
}

// ------------------------------------------------------- re-initialisation

void SetStartupStepHook(std::function<void(const char*)> hook) { StartupStepHook() = std::move(hook); }

void ReinitialiseGame(bool rebuildMap) {
    if (g_objects == nullptr) return;
    CreateModFolders();

    ShellState& state = GetShellState();
    state.LoadingPicture = ShowLoadingPicture();

    DestroyInterfaceColours();
    CreateInterfaceColours();
    LoadFonts();
    LoadTextDatabase();
    auto bar = std::make_unique<CLoadingBar>();
    bar->Begin();

    ShowLoadingCaption(bar.get(), "INIT_GLOBALS");
    DestroyDefines();
    InitDefines();
    delete GetCurrentGame();
    FreeColourScales();
    LoadColourScales();
    DestroyTechGroupTable();
    CreateTechGroupTable();
    DestroyCountryDB();
    CreateCountryDB();
    FreeControllerKinds();
    AllocateControllerKinds();
    InitCityPopulationThresholds();
    StorePiratesID();

    ShowLoadingCaption(bar.get(), "INIT_GLOBALS");
    ComputeDataChecksum();
    LoadConfig();

    ShowLoadingCaption(bar.get(), "INIT_GLOBALS");
    ClearLeaderNames();
    LoadLeaderNames();
    ClearUnitNames();
    LoadUnitNames();
    DestroyCombatTables();
    CreateCombatTables();

    ShowLoadingCaption(bar.get(), "INIT_GLOBALS");
    EmptyLoader();
    DestroyCultureDB();
    CreateCultureDB();
    DestroyReligionDB();
    CreateReligionDB();
    DestroyReligionFlags();
    CreateReligionFlags();
    ReadReligionsSpecial();
    DestroyGeographyDB();
    CreateGeographyDB();
    ClearColonyNames();
    LoadColonyNames();

    ShowLoadingCaption(bar.get(), "INIT_SOUND");
    CreateSoundEffects(bar.get());
    SetMusicVolume(GetConfigRecord().musicVolume, CreateMusicPlayer());

    ShowLoadingCaption(bar.get(), "INIT_INTERFACE");
    ShowLoadingCaption(bar.get(), "INIT_INTERFACE");
    LoadInterfaceGraphics(false);
    LoadCountryColours(false);

    if (rebuildMap) {
        ShowLoadingCaption(bar.get(), "INIT_INTERFACE");
        DestroyMapData();
        g_objects->gameMap = std::make_unique<CGameMap>();
        LoadMap();
    }

    ShowLoadingCaption(bar.get(), "INIT_INTERFACE");
    if (g_objects->global) {
        g_objects->global->Release();
        g_objects->global->Init();
    }

    bar->SetText("");
    bar->Draw(0);
    bar.reset();
    state.LoadingPicture.reset();
    if (CInterface* ui = GetInterface()) ui->LoadCursors();
    SetCurrentCursor(GetMapCursor(kCursorSelect));
}

// ---------------------------------------------------------------- shutdown

void ShutdownGame() {
    if (g_objects == nullptr || g_objects->shutDown) return;
    g_objects->shutDown = true;

    // The clock first: nothing runs on its thread from here on, so the
    // sound patterns can go.
    StopClock();
    ClearSoundPatterns();
    // A game menu still open goes before the game it belongs to.
    SaveConfig();
    CloseOptionsMenu();
    delete GetCurrentGame();
    // Music, the players, open windows, the intro movie, message history and the front end.
    DeleteMusicPlayer();
    DestroyPlayerInfoList();
    // Message boxes still open go with the interface root's windows.
    if (g_objects->interfaceRoot) g_objects->interfaceRoot->CloseAllWindows();
    ReleaseIntroMovie(GetIntroMovie());
    DestroyMessageHistoryList();
    if (g_objects->frontEnd) g_objects->frontEnd->ClosePage();
    // Button pictures, leader names, sound, the console and the go-to box.
    FreeTextButtonPictures();
    ClearLeaderNames();
    DestroySoundDevice();
    DestroyConsole();
    DestroyGotoBox();
    // The map and the interface root.
    if (g_objects->gameMap) {
        DestroyMapData();
        g_objects->gameMap.reset();
    }
    g_objects->interfaceRoot.reset();
    // Frames, mission lists, front end pictures, row buffers, the display list and the global object.
    FreeWindowFrameSets();
    FreeMissionCandidateLists();
    FreeFrontEndImages();
    FreeWindowRowBuffers();
    g_objects->displayList.reset();
    if (g_objects->global) {
        g_objects->global->Release();
        g_objects->global.reset();
    }
    // Geography, religions and cultures.
    DestroyGeographyDB();
    DestroyReligionDB();
    DestroyReligionFlags();
    DestroyCultureDB();
    // The fonts with their extra glyph pictures, the default sprite
    // and the shared pictures.
    DestroyFonts();
    g_objects->defaultSprite.reset();
    ReleaseInterfacePictures();
    ClearImageCache();
    ReleaseBackdrop();
    GetShellState().LoadingPicture.reset();
    // The video device; the palettes after it.
    SetIntroMovieScreen(nullptr);
    ReleaseVideoDevice();
    g_objects->video.reset();
    DestroyPaletteDatabase();
    // Input, the network and the local client.
    ReleaseInputDevice();
    GetScheduler().DropInputEvents();
    DestroyNetwork();
    DestroyLocalClient();
    // Combat tables, controllers, countries, technology groups, colours, defines and the system object.
    DestroyCombatTables();
    FreeControllerKinds();
    DestroyCountryDB();
    DestroyTechGroupTable();
    FreeColourScales();
    DestroyInterfaceColours();
    DestroyDefines();
    g_objects->system.reset();
}
