// The whole-game run of the player harness: the road a person takes from
// the main menu to the end of a game and back. The settings page and back;
// the single-player page with the campaign, a nation and the options box;
// Start, the loading bar, the start box and the hints; days at the fastest
// speed; the go-to box sending the view to another country's capital; the
// clock paused by its button; an own city's panel from the map, the
// diplomacy panel from its button, F1's info box, the console's `info`, the
// year's report on its history chapter; the treasury button, the capital,
// an army selected by a drag box and marched by right clicks on the map
// and the minimap; one panel opened from a notifier, the map and the
// right-click menu showing the same; war declared on a neighbour and the
// war notifier; an army sent onto the enemy's and the battle fought to its
// end; the game menu's save of the cultures map zoomed out, more days on
// another map and zoom, the save loaded (its date, map mode and zoom come
// back), the in-game options with the fastest speed kept in config.zrk;
// quit with yes, the loser page, the main menu and Escape: the program
// ends with 0. Each named step leaves a picture.
//
// This file is part of player_harness.cpp (included there, after the
// country run, whose map places and interface clicks it uses).
#include <array>
#include <cctype>

#include "country/countrydb.h"
#include "ui/console.h"
#include "ui/widgets/right_click_menu.h"
#include "ui/goto_box.h"
#include "ui/info_box.h"
#include "ui/message_log.h"
#include "windows/end_of_year_report.h"
#include "windows/report_frame.h"
#include "windows/report_page.h"
#include "world/incognita.h"
#include "world/map_codec.h"
#include "world/terrain.h"

namespace {

// What the whole-game run reads on the main thread for its waits.
struct WholeGameView {
    std::atomic<bool> gotoOpen{false};
    std::atomic<std::int32_t> viewX{-1}, viewY{-1};
    std::atomic<bool> infoBox{false};
    std::atomic<bool> consoleShown{false};
    std::atomic<std::int32_t> consoleLines{0};
    std::atomic<bool> report{false};
    std::atomic<std::int32_t> chapter{-1};
    std::atomic<std::int32_t> reportPage{-1};
    std::atomic<bool> clockRunning{false};
    std::atomic<std::int32_t> mapMode{-1};
    std::atomic<std::int32_t> zoom{-1};
};
WholeGameView g_whole;

void ReadWholeGame() {
    const CKVGotoBox* box = GetGotoBox();
    g_whole.gotoOpen = box != nullptr && box->IsOpen();
    const Point centre = CGameMapBase::GetViewCentre();
    g_whole.viewX = centre.x;
    g_whole.viewY = centre.y;
    CKVPlayer* player = GetLocalPlayer();
    g_whole.infoBox = player != nullptr && player->GetOpenInfoBox() != nullptr;
    const CConsole* console = GetConsole();
    g_whole.consoleShown = console != nullptr && console->IsShown();
    g_whole.consoleLines = console != nullptr ? static_cast<std::int32_t>(console->GetHistory().size()) : 0;
    g_whole.report = IsEndOfYearReportShown();
    g_whole.chapter = player != nullptr ? player->GetCurrentChapter() : -1;
    g_whole.reportPage = -1;
    if (player != nullptr && g_whole.chapter.load() >= 0)
        if (const CKVPage* page = player->GetChapter(g_whole.chapter.load()).GetCurrentPage())
            g_whole.reportPage = page->GetPageIndex();
    g_whole.clockRunning = GetClock() != nullptr && GetClock()->IsRunning();
    g_whole.mapMode = GetCurrentMapMode();
    g_whole.zoom = CGameMapBase::GetZoomShift();
}

Call<bool(const FrameProbe&)> WholeGameShows(Call<bool()> question) {
    return [question = std::move(question)](const FrameProbe&) {
        return RunOnMainThread(ReadWholeGame) && question();
    };
}

// Types the text as a person types it, a key at a time.
void TypeText(const std::string& text) {
    for (const char c : text) {
        TypeLetter(c);
        WaitFrames(1, seconds(5));
    }
}

// Another country's name that the go-to box finds (its capital lies far
// from the player's), and the player's own tag (main thread).
std::atomic<std::int32_t> g_farCapital{0};
std::mutex g_namesLock;
std::string g_farCountryName;
std::string g_ownTag;

void FindNames() {
    const CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    const Point home = CGameMapBase::GetViewCentre();
    std::int64_t best = -1;
    std::int32_t capital = 0;
    std::string name;
    const std::int32_t count = GetCountryCount();
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (!IsOrdinaryCountryIndex(index) || country == nullptr || country == player || country->eliminated != 0)
            continue;
        const CProvince* city = country->GetCapitalProvince();
        const std::string display = GetCountryDisplayName(index);
        // Letters and blanks only: what a person types into the box.
        if (city == nullptr || display.empty() ||
            !std::all_of(display.begin(), display.end(), [](unsigned char c) { return std::isalpha(c) || c == ' '; }))
            continue;
        if (FindGotoProvince(display.c_str()) != country->capital) continue;
        const Point at = city->GetCityPosition();
        const std::int64_t dx = at.x - home.x, dy = at.y - home.y;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            capital = country->capital;
            name = display;
        }
    }
    std::lock_guard<std::mutex> lock(g_namesLock);
    g_farCountryName = name;
    g_ownTag = player->tag;
    g_farCapital = capital;
    std::fprintf(stderr, "harness: the go-to box will look for %s (capital %d); the player is %s\n", name.c_str(),
                 static_cast<int>(capital), g_ownTag.c_str());
}

std::string Locked(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_namesLock);
    return text;
}

// The middle of the report's chapter button (main thread).
bool ReportChapterButton(std::int32_t chapter, Point& at) {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr || !IsEndOfYearReportShown()) return false;
    CKVMenuBtn* button = player->GetFrame().chapters->GetButton(chapter);
    if (button == nullptr) return false;
    at = MiddleOf(*button);
    return true;
}

std::atomic<std::int32_t> g_consoleLinesBefore{0};
constexpr std::int32_t kHistoryChapter = 6;

// Whether the map in view shows the unknown's pale only where the player
// lacks knowledge (main thread): every block whose own province and named
// near provinces the player knows, none of them the reserved unknown
// terrain, reads 0 in the terra incognita map, so nothing pale is laid
// over it. A block with fewer than three provinces near names no province
// in its empty places and is checked too.
bool KnownMapShowsNoPale() {
    const Rect view = CGameMapBase::GetViewRect();
    const Point from = CGameMapBase::ScreenToMapPoint(view.left, view.top);
    const Point to = CGameMapBase::ScreenToMapPoint(view.right - 1, view.bottom - 1);
    const CGameMapCodec& codec = GetMapCodec();
    std::int32_t checked = 0, pale = 0;
    for (std::int32_t row = std::max(0, from.y / 32); row <= to.y / 32 && row < kIncognitaRows; ++row)
        for (std::int32_t x = from.x / 32; x <= to.x / 32; ++x) {
            const std::int32_t column = (x % kIncognitaColumns + kIncognitaColumns) % kIncognitaColumns;
            const std::uint8_t* entry = GetIncognita().Entry(column, row);
            bool known = true;
            for (int i = 0; i < 4 && known; ++i) {
                if (entry[i] == 0) continue;
                const CProvince* p = GetProvince(codec.GetIdGridProvince(column * 32, row * 32, entry[i]));
                known = p != nullptr && p->IsKnown() &&
                        GetTerrainRecord(p->GetTerrain()).type != TerrainRecord::kReserved;
            }
            if (!known) continue;
            ++checked;
            if (GetIncognitaCell(column, row) == 0) continue;
            if (++pale <= 5)
                std::fprintf(stderr, "harness: the known block (%d, %d) reads %d in the terra incognita map\n",
                             static_cast<int>(column), static_cast<int>(row),
                             static_cast<int>(GetIncognitaCell(column, row)));
        }
    std::fprintf(stderr, "harness: %d known blocks in view, %d of them pale\n", static_cast<int>(checked),
                 static_cast<int>(pale));
    return checked > 0 && pale == 0;
}

// From the main menu to a running game of the campaign, with the settings
// page on the way and the difficulty chosen in the options box.
std::vector<Step> MenuToRunningGame() {
    return {
        WaitForPage("main-menu", 0, true, seconds(60)),
        LetterToPage("settings", 'i', 13, true),
        KeyToPage("settings-back", SDLK_ESCAPE, 0, false),
        ClickToPage("single-player", 400, kMenuButtonY + 40 * 1, 2, true),
        ClickOnPage("campaign", 40, kSecondScenarioRowY, false),
        ClickOnPage("nation", kFirstShieldX, kShieldY, true),
        ClickOnPage("options", 642 + 20, 458 + 10, true),
        ClickOnPage("difficulty-row", 246 + 10, 150 + 5, false),
        ClickOnPage("difficulty-hard", 534 + 6, 156 + 24 * 3 + 6, false),
        ClickOnPage("options-accept", 374 + 20, 305 + 10, false),
        {"start", [] { Click(642 + 20, 552 + 10); }, nullptr, seconds(10), 0, false},
        // F11 once the build shows its first step: the picture is taken at
        // a later step, the loading bar on the screen.
        {"loading-bar", nullptr, [](const FrameProbe& p) { return p.GameLoadingSteps.load() > 0; }, seconds(60), 0,
         true},
        {"game-loaded", nullptr,
         [](const FrameProbe& p) {
             return p.FrontEndPage.load() == -1 && p.LocalCountry.load() > 0 && p.ScreenshotsWhileBuilding.load() == 1;
         },
         seconds(90), 10, false},
        {"start-box", nullptr,
         [](const FrameProbe& p) { return p.OpenWindows.load() > 0 && p.GameDateDays.load() >= 0; }, seconds(30),
         30, true},
        // The start box's button: the clock runs and the hints open.
        {"hints",
         [] {
             g_savedDays = GetFrameProbe().GameDateDays.load();
             CloseMessageBoxes();
             ClickBoxButton(CScenarioWindow::Kind::kStart);
         },
         [](const FrameProbe& p) {
             return p.GameDays.load() > g_savedDays.load() && AskMainThread([] { return FindHints() != nullptr; });
         },
         seconds(60), 10, true},
        {"hints-closed", CloseTheHints, [](const FrameProbe&) { return AskMainThread([] { return FindHints() == nullptr; }); },
         seconds(20), 0, false},
        FastestSpeed(),
        {"days", nullptr,
         [](const FrameProbe& p) {
             CloseAMessageBox();
             return p.GameDays.load() >= g_savedDays.load() + 5;
         },
         seconds(60), 5, true},
        {"button-faces", nullptr, [](const FrameProbe&) { return AskMainThread([] { return ButtonFacesAreWhole(); }); },
         seconds(5), 0, false},
        {"known-map-plain", nullptr, [](const FrameProbe&) { return AskMainThread(KnownMapShowsNoPale); }, seconds(5),
         0, false},
    };
}

// The go-to box sends the view to a far capital; Home brings it back and
// the clock is paused by its button.
std::vector<Step> GotoBoxAndPause() {
    return {
        {"names", [] { RunOnMainThread(FindNames); }, [](const FrameProbe&) { return g_farCapital.load() > 0; },
         seconds(10), 0, false},
        {"goto-box",
         [] {
             CloseMessageBoxes();
             TypeLetter('?');
         },
         WholeGameShows([] { return g_whole.gotoOpen.load(); }), seconds(20), 5, true},
        {"goto-capital",
         [] {
             TypeText(Locked(g_farCountryName));
             RunOnMainThread([] {
                 if (const CKVGotoBox* box = GetGotoBox())
                 {
                     std::fprintf(stderr, "harness: the go-to box holds \"%s\":", box->GetTypedText().c_str());
                     for (unsigned char c : box->GetTypedText()) std::fprintf(stderr, " %02x", c);
                     std::fprintf(stderr, "\n");
                 }
             });
             PressKey(SDLK_RETURN);
         },
         WholeGameShows([] {
             const CProvince* capital = GetProvince(g_farCapital.load());
             if (capital == nullptr || g_whole.gotoOpen.load()) return false;
             const Point at = capital->GetCityPosition();
             return std::abs(g_whole.viewX.load() - at.x) < 64 && std::abs(g_whole.viewY.load() - at.y) < 64;
         }),
         seconds(20), 10, true},
        {"pause",
         [] {
             CloseMessageBoxes();
             ClickInterfaceButton(kPauseButton, "the pause button");
         },
         WholeGameShows([] { return !g_whole.clockRunning.load(); }), seconds(20), 5, false},
        {"home",
         [] {
             CloseMessageBoxes();
             PressKey(SDLK_HOME);
             WaitFrames(5, seconds(5));
             RunOnMainThread(FindCountryPlaces);
         },
         [](const FrameProbe&) { return g_country.city.load() > 0; }, seconds(20), 0, false},
    };
}

// Panels and boxes a person opens in a running game: an own city's panel
// from the map, the diplomacy panel from its button, F1's info box, the
// console with `info` on the player's own country, the report on its
// history chapter.
std::vector<Step> PanelsAndBoxes() {
    return {
        {"own-city", [] { ClickScreen(g_country.cityX.load(), g_country.cityY.load()); },
         [](const FrameProbe& p) { return p.ShownPanel.load() == CProvinceWindow::kPanel; }, seconds(20), 10, true},
        {"diplomacy", [] { ClickInterfaceButton(kDiplomacyButton, "the diplomacy button"); },
         [](const FrameProbe& p) { return p.ShownPanel.load() == CDiplomacyWindow::kPanel; }, seconds(20), 10, true},
        {"info-box", [] { PressKey(SDLK_F1); }, WholeGameShows([] { return g_whole.infoBox.load(); }), seconds(20), 10,
         true},
        {"info-box-closed", [] { ClickBoxButton(CScenarioWindow::Kind::kInfo); },
         WholeGameShows([] { return !g_whole.infoBox.load(); }), seconds(20), 5, false},
        {"console", [] { PressKey(SDLK_F12); }, WholeGameShows([] { return g_whole.consoleShown.load(); }),
         seconds(20), 5, false},
        {"console-info",
         [] {
             RunOnMainThread(ReadWholeGame);
             g_consoleLinesBefore = g_whole.consoleLines.load();
             TypeText("info " + Locked(g_ownTag));
             PressKey(SDLK_RETURN);
         },
         // The typed line and the country's lines.
         WholeGameShows([] { return g_whole.consoleLines.load() >= g_consoleLinesBefore.load() + 3; }), seconds(20), 5, true},
        {"console-closed", [] { PressKey(SDLK_F12); }, WholeGameShows([] { return !g_whole.consoleShown.load(); }),
         seconds(20), 5, false},
        {"report", [] { ClickInterfaceButton(kReportButton, "the report's button"); },
         WholeGameShows([] { return g_whole.report.load(); }), seconds(20), 10, true},
        {"report-history", [] { ClickFound("the history chapter's button", [](Point& at) {
             return ReportChapterButton(kHistoryChapter, at);
         }); },
         WholeGameShows([] {
             return g_whole.chapter.load() == kHistoryChapter &&
                    g_whole.reportPage.load() == CKVEndOfYearReport::kHistoryPage;
         }),
         seconds(20), 10, true},
        {"report-closed",
         [] {
             ClickFound("the report's exit", [](Point& at) {
                 CKVPlayer* player = GetLocalPlayer();
                 if (player == nullptr || !IsEndOfYearReportShown() || player->GetFrame().exit == nullptr) return false;
                 at = MiddleOf(*player->GetFrame().exit);
                 return true;
             });
         },
         WholeGameShows([] { return !g_whole.report.load(); }), seconds(20), 5, false},
    };
}

// The map mode and zoom the save keeps.
std::atomic<std::int32_t> g_savedMapMode{-1}, g_savedZoom{-1};
constexpr std::int32_t kZoomInButton = 6;
constexpr std::int32_t kZoomOutButton = 7;
constexpr std::int32_t kPoliticalMapButton = 59;
constexpr std::int32_t kCulturesMapButton = 61;

// The interface buttons of a map mode and a zoom, clicked as a person does.
void ChooseMapModeAndZoom(std::int32_t modeButton, std::int32_t zoomButton) {
    CloseMessageBoxes();
    ClickInterfaceButton(modeButton, "a map mode's button");
    WaitFrames(5, seconds(5));
    ClickInterfaceButton(zoomButton, "a zoom button");
    WaitFrames(5, seconds(5));
}

// The game menu: a save (of the cultures map, zoomed out), more days with
// the clock running again and the political map zoomed in, the save loaded
// (its date, map mode and zoom come back), the options with the fastest
// speed kept in config.zrk, quit with yes; the loser page, the main menu
// and Escape.
std::vector<Step> SaveLoadAndEnd() {
    const seconds step{20};
    std::vector<Step> steps = {
        {"map-to-save",
         [] {
             RunOnMainThread(ReadWholeGame);
             const std::int32_t before = g_whole.mapMode.load();
             ChooseMapModeAndZoom(kCulturesMapButton, kZoomOutButton);
             RunOnMainThread(ReadWholeGame);
             g_savedZoom = g_whole.zoom.load();
             g_savedMapMode = g_whole.mapMode.load();
             std::fprintf(stderr, "harness: the map mode %d -> %d, zoom %d, before the save\n",
                          static_cast<int>(before), static_cast<int>(g_savedMapMode.load()),
                          static_cast<int>(g_savedZoom.load()));
         },
         [](const FrameProbe&) { return g_savedMapMode.load() >= 0; }, step, 5, true},
        {"menu",
         [] {
             // The run's own save is the only one in the folder (the sample
             // world ships one there).
             for (const fs::path& save : SaveGames()) fs::remove(save);
             OpenTheGameMenu();
         },
         ShowsMenu(0), step, 10, true},
        {"save-browser", [] { ClickMenuButton(kMenuSave); }, ShowsMenu(1), step, 10, true},
        {"saved",
         [] {
             g_savedDays = GetFrameProbe().GameDays.load();
             ClickBrowserOK();
         },
         [](const FrameProbe& p) { return p.GameMenu.load() == -1 && SaveGames().size() == 1; }, step, 5, false},
        {"map-changed", [] { ChooseMapModeAndZoom(kPoliticalMapButton, kZoomInButton); },
         WholeGameShows([] {
             return g_whole.mapMode.load() != g_savedMapMode.load() && g_whole.zoom.load() != g_savedZoom.load();
         }),
         step, 5, false},
        {"clock-again", [] { ClickInterfaceButton(kPauseButton, "the pause button"); },
         WholeGameShows([] { return g_whole.clockRunning.load(); }), step, 0, false},
        {"more-days", nullptr,
         [](const FrameProbe& p) {
             CloseAMessageBox();
             return p.GameDays.load() >= g_savedDays.load() + 5;
         },
         seconds(60), 0, false},
        {"menu-again",
         [] {
             CloseMessageBoxes();
             OpenTheGameMenu();
         },
         ShowsMenu(0), step, 10, false},
    };
    std::vector<Step> load = LoadTheOneSave(
        [](const FrameProbe& p) { return p.GameMenu.load() == -1 && p.GameDateDays.load() == g_savedDays.load(); });
    for (Step& loading : load) steps.push_back(std::move(loading));
    std::vector<Step> loaded = {
        PressTheStartBox("running-again"),
        {"map-restored",
         [] {
             RunOnMainThread(ReadWholeGame);
             std::fprintf(stderr, "harness: after the load the map mode is %d and the zoom %d (saved: %d and %d)\n",
                          static_cast<int>(g_whole.mapMode.load()), static_cast<int>(g_whole.zoom.load()),
                          static_cast<int>(g_savedMapMode.load()), static_cast<int>(g_savedZoom.load()));
         },
         WholeGameShows([] {
             return g_whole.mapMode.load() == g_savedMapMode.load() && g_whole.zoom.load() == g_savedZoom.load();
         }),
         step, 0, false},
        {"options",
         [] {
             CloseMessageBoxes();
             OpenTheGameMenu();
             WaitFor([] { return GetFrameProbe().GameMenu.load() == 0; }, seconds(20));
             WaitFrames(10, seconds(5));
             ClickMenuButton(kMenuOptions);
         },
         ShowsMenu(3), step, 10, false},
        {"options-speed",
         [] {
             // The speed row (first of the list at y + 72), then its fastest
             // choice (radio 7 at x + 128, y + 242 + 17 x 7), then OK.
             Click(kMenuX + 62 + 10, kMenuY + 72 + 5);
             WaitFrames(5, seconds(5));
             Click(kMenuX + 128 + 7, kMenuY + 242 + 17 * 7 + 7);
             WaitFrames(5, seconds(5));
         },
         nullptr, step, 5, true},
        {"options-ok", [] { Click(kMenuX + 181 + 40, kMenuY + 403 + 8); },
         [](const FrameProbe& p) { return p.GameMenu.load() == 0 && StoredSetting(kGameSpeedOffset) == 7; }, step,
         5, false},
    };
    for (Step& after : loaded) steps.push_back(std::move(after));
    for (Step& end : TheEndOfTheRoad(true)) steps.push_back(std::move(end));
    return steps;
}

// ------------------------------------------------------------ the army, one panel three ways, a war
//
// Steps a person takes with the map and the side bar: the treasury button,
// the capital clicked, an army selected by a drag box and marched by a
// right click on the map and back by one on the minimap; the own-province
// panel opened from its notifier, from the map and from the right-click
// menu, each time showing the same; war declared from the right-click menu
// on a neighbour's province, and the war notifier leading to the diplomacy
// panel.
namespace whole_road {

using e2e::PushButton;

constexpr std::int32_t kTreasuryButton = 66;
constexpr std::int32_t kTreasuryPanel = 13;
constexpr std::int32_t kOwnProvincePanel = CProvinceWindow::kPanel;
// The notifiers in the player's order: the war and the improvements.
constexpr std::int32_t kWarNotifier = 8;
constexpr std::int32_t kImprovementsNotifier = 9;
// The right-click menu's lines, by the button each stands for.
constexpr std::int32_t kMenuEnterProvince = 76;
constexpr std::int32_t kMenuDeclareWar = 32;

// A right click at the window point, the pointer moved there first.
void RightClickScreen(std::int32_t px, std::int32_t py) {
    MovePointer(px, py);
    WaitFrames(2, seconds(5));
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, px, py);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, px, py);
}

// The pointer to a point of the map away from the side bar, the top bar
// and the places clicked, so that no roll-over covers what a picture shows.
void PointerAside() {
    MovePointer(760, 300);
    WaitFrames(5, seconds(5));
}

// What the steps read on the main thread.
struct RoadView {
    std::atomic<std::int32_t> selectedProvince{-1};
    std::atomic<bool> menuOpen{false};
    std::atomic<std::int32_t> diplomacyMode{-1};
    std::atomic<bool> atWar{false};
    std::atomic<bool> inBattle{false};
    std::atomic<bool> notifierShown{false};
};
RoadView g_road;

// The places the steps play with (0 and -1 before they are found).
struct RoadPlaces {
    std::atomic<std::int32_t> capital{0}, capitalX{-1}, capitalY{-1};
    // The province of the player's army (its capital's when one stands
    // there), the army's picture on the screen, and that province on the
    // minimap.
    std::atomic<std::int32_t> home{0}, homeMiniX{-1}, homeMiniY{-1};
    std::atomic<std::int32_t> armyX{-1}, armyY{-1}, armyW{0}, armyH{0};
    // An own land province beside it: the march's end.
    std::atomic<std::int32_t> march{0}, marchX{-1}, marchY{-1};
    // The province the panel is opened three ways for.
    std::atomic<std::int32_t> panelProvince{0}, panelX{-1}, panelY{-1};
    // The province of the nearest army of a country the player may go to
    // war with.
    std::atomic<std::int32_t> enemy{0}, enemyCountry{0}, enemyX{-1}, enemyY{-1}, enemyMiniX{-1}, enemyMiniY{-1};
    // The province the last right-click menu acts on, and whether it
    // opened at the click.
    std::atomic<std::int32_t> menuProvince{0};
    std::atomic<bool> menuAtClick{false};
};
RoadPlaces g_places;

// The enemy as the diplomacy panel's steps pick a country.
OtherCountry g_enemyOther;

CKVCountry* EnemyCountry() { return GetCountryByIndex(g_places.enemyCountry.load()); }

void ReadRoad() {
    CKVPlayer* player = GetLocalPlayer();
    g_road.selectedProvince = CGameMapBase::GetSelectedProvince();
    g_road.menuOpen = player != nullptr && player->GetRightClickMenu() != nullptr;
    g_road.diplomacyMode = DiplomacyPanel() != nullptr ? static_cast<std::int32_t>(DiplomacyPanel()->GetMode()) : -1;
    const std::int32_t enemy = g_places.enemyCountry.load();
    g_road.atWar = player != nullptr && enemy > 0 && player->GetDiplomacy()->relationrecords[enemy].atwar != 0;
    bool battle = false;
    if (player != nullptr)
        player->units.ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->removed == 0 && unit->battle != nullptr) battle = true;
        });
    g_road.inBattle = battle;
    g_road.notifierShown = player != nullptr && player->GetAlertFlags()[kImprovementsNotifier] != 0;
}

// The right-click menu's province, and whether the menu stands at the
// click (main thread, the menu open). A menu that opens away from the
// click (the widgets read the cursor's place on the screen, not in the
// window) closes as soon as the pointer reaches it, and a click there
// lands on the map: the run then leaves the menu and says so.
void ReadMenu(std::int32_t clickedProvince, Point click) {
    CKVPlayer* player = GetLocalPlayer();
    CRightClickMenu* menu = player != nullptr ? player->GetRightClickMenu() : nullptr;
    if (menu == nullptr || menu->GetWindow() == nullptr) return;
    g_places.menuProvince = player->GetMenuProvince();
    const bool atTheClick = menu->GetWindow()->ContainsPoint(click.x, click.y);
    g_places.menuAtClick = atTheClick;
    if (!atTheClick || player->GetMenuProvince() != clickedProvince)
        std::fprintf(stderr,
                     "harness: the right-click menu for the click at (%d, %d) on province %d opened at (%d, %d) "
                     "for province %d\n",
                     static_cast<int>(click.x), static_cast<int>(click.y), static_cast<int>(clickedProvince),
                     static_cast<int>(menu->GetWindow()->GetX()), static_cast<int>(menu->GetWindow()->GetY()),
                     static_cast<int>(player->GetMenuProvince()));
}

Call<bool(const FrameProbe&)> RoadShows(Call<bool(const FrameProbe&)> question) {
    return [question = std::move(question)](const FrameProbe& probe) {
        return RunOnMainThread(ReadRoad) && question(probe);
    };
}

// The clock running or stopped by the pause button, the news that hold it
// closed first.
void SetClockRunning(bool running) {
    CloseMessageBoxes();
    RunOnMainThread(ReadWholeGame);
    if (g_whole.clockRunning.load() != running) ClickInterfaceButton(kPauseButton, "the pause button");
    WaitFor([running] { return RunOnMainThread(ReadWholeGame) && g_whole.clockRunning.load() == running; },
            seconds(10));
}

// A point of the minimap inside the province (main thread); false without.
bool MiniMapPointOfProvince(std::int32_t id, Point& at) {
    const CMiniMap* minimap = GetMiniMap();
    if (minimap == nullptr) return false;
    const Point centre = CGameMapBase::GetProvinceCentre(id);
    const Point middle = WorldToMiniMapPoint(centre.x, centre.y);
    for (std::int32_t radius = 0; radius <= 12; ++radius)
        for (std::int32_t dy = -radius; dy <= radius; ++dy)
            for (std::int32_t dx = -radius; dx <= radius; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                const std::int32_t x = middle.x + dx, y = middle.y + dy;
                if (!minimap->ContainsPoint(x, y)) continue;
                const Point world = MiniMapToWorldPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(world.x, world.y) != id) continue;
                at = Point{x, y};
                return true;
            }
    return false;
}

// The player's first army that stands (at the capital when one does).
CKVUnit* FirstArmy(CKVPlayer& player) {
    CKVUnit* found = nullptr;
    player.units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->removed != 0 || unit->IsNavalUnit() || unit->location == 0 ||
            GetProvince(unit->location) == nullptr || !GetProvince(unit->location)->IsLand() || !unit->route.IsEmpty())
            return;
        if (found == nullptr || (found->location != player.capital && unit->location == player.capital)) found = unit;
    });
    return found;
}

// The capital and the army's province, its minimap point (main thread,
// with the capital in the middle of the map).
void FindHome() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    Point at{};
    if (ScreenPointOfProvince(*player, player->capital, at)) {
        g_places.capitalX = at.x;
        g_places.capitalY = at.y;
        g_places.capital = player->capital;
    }
    const CKVUnit* army = FirstArmy(*player);
    Point mini{};
    if (army == nullptr || !MiniMapPointOfProvince(army->location, mini)) {
        std::fprintf(stderr, "harness: the player has no army to march (or its province is not on the minimap)\n");
        return;
    }
    g_places.homeMiniX = mini.x;
    g_places.homeMiniY = mini.y;
    g_places.home = army->location;
    std::fprintf(stderr, "harness: the capital %d at (%d, %d); the army stands in %d, on the minimap at (%d, %d)\n",
                 static_cast<int>(player->capital), static_cast<int>(g_places.capitalX.load()),
                 static_cast<int>(g_places.capitalY.load()), static_cast<int>(army->location),
                 static_cast<int>(mini.x), static_cast<int>(mini.y));
}

// The army's picture and the march's end on the screen (main thread, with
// the army's province in the middle of the map).
void FindArmyAndMarch() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    const std::int32_t home = g_places.home.load();
    g_places.armyX = -1;
    player->units.ForEach([&](CKVUnit* unit) {
        if (g_places.armyX.load() >= 0 || unit == nullptr || unit->IsNavalUnit() || unit->location != home) return;
        const auto& sprite = unit->GetPictures().sprite;
        if (sprite == nullptr || !unit->GetPictures().shown) return;
        CSpriteWorld& picture = sprite->GetSpriteWorld();
        const Point world = picture.GetScreenPosition();
        Point at{};
        if (!CGameMapBase::MapToScreenPoint(world.x, world.y, at)) return;
        g_places.armyW = std::max(8, picture.GetFrameWidth());
        g_places.armyH = std::max(8, picture.GetHeight());
        g_places.armyY = at.y;
        g_places.armyX = at.x;
    });
    Point at{};
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || !p->IsLand() || p->GetOwner() != player || p->GetController() != player ||
            !p->IsNeighbour(home) || !ScreenPointOfProvince(*player, id, at))
            continue;
        g_places.marchX = at.x;
        g_places.marchY = at.y;
        g_places.march = id;
        break;
    }
    std::fprintf(stderr, "harness: the army's picture at (%d, %d); the march to %d at (%d, %d)\n",
                 static_cast<int>(g_places.armyX.load()), static_cast<int>(g_places.armyY.load()),
                 static_cast<int>(g_places.march.load()), static_cast<int>(g_places.marchX.load()),
                 static_cast<int>(g_places.marchY.load()));
}

// A box dragged around the army's picture selects it.
void SelectTheArmy() {
    RunOnMainThread(FindArmyAndMarch);
    const std::int32_t x = g_places.armyX.load(), y = g_places.armyY.load();
    if (x < 0) {
        std::fprintf(stderr, "harness: no picture of the army in %d\n", static_cast<int>(g_places.home.load()));
        return;
    }
    DragScreen(x - 20, y - 20, x + g_places.armyW.load() + 12, y + g_places.armyH.load() / 2 + 2);
}

// The map centred on the army's province by a left click on the minimap.
void ViewHome() {
    ClickScreen(g_places.homeMiniX.load(), g_places.homeMiniY.load());
    WaitFrames(5, seconds(5));
}

// Home, the capital and the army found.
std::vector<Step> ArmySteps() {
    return {
        {"home-again",
         [] {
             SetClockRunning(false);
             PressKey(SDLK_HOME);
             WaitFrames(5, seconds(5));
             RunOnMainThread(FindHome);
         },
         [](const FrameProbe&) { return g_places.capitalX.load() >= 0 && g_places.home.load() > 0; }, seconds(20), 0,
         false},
        {"treasury", [] { ClickInterfaceButton(kTreasuryButton, "the treasury button"); }, ShowsPanel(kTreasuryPanel),
         seconds(20), 10, true},
        // The own-city panel showed a city other than the capital: the click
        // on the capital selects it.
        {"capital",
         [] {
             // Found in the map mode of the click (cities' trade labels
             // take clicks in some).
             RunOnMainThread(FindHome);
             ClickScreen(g_places.capitalX.load(), g_places.capitalY.load());
         },
         RoadShows([](const FrameProbe& p) {
             return p.ShownPanel.load() == kOwnProvincePanel && g_road.selectedProvince.load() == g_places.capital.load();
         }),
         seconds(20), 10, true},
        {"army-selected",
         [] {
             ViewHome();
             SelectTheArmy();
         },
         [](const FrameProbe& p) { return p.SelectedUnitProvince.load() == g_places.home.load(); }, seconds(30), 10,
         true},
        // A right click on the land beside it: the army marches there.
        {"march",
         [] {
             RightClickScreen(g_places.marchX.load(), g_places.marchY.load());
             WaitFrames(3, seconds(5));
             SetClockRunning(true);
         },
         [](const FrameProbe& p) {
             CloseAMessageBox();
             return g_places.march.load() > 0 && p.SelectedUnitProvince.load() == g_places.march.load();
         },
         seconds(120), 5, true},
        // A right click on the minimap: the army marches back.
        {"minimap-march", [] { RightClickScreen(g_places.homeMiniX.load(), g_places.homeMiniY.load()); },
         [](const FrameProbe& p) {
             CloseAMessageBox();
             return p.SelectedUnitProvince.load() == g_places.home.load();
         },
         seconds(120), 5, true},
        {"march-paused", [] { SetClockRunning(false); }, WholeGameShows([] { return !g_whole.clockRunning.load(); }),
         seconds(20), 0, false},
    };
}

// ---- one panel three ways

// The panel's place on the screen and the pixels of a picture inside it.
struct PanelPixels {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};
std::mutex g_pixelsLock;
std::vector<PanelPixels> g_panelPictures;

std::uint32_t ReadLE(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size && at + i < b.size(); ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

// The shown panel's rectangle of the newest screenshot (the step's own).
void KeepPanelPixels() {
    auto rect = std::make_shared<std::array<std::atomic<std::int32_t>, 4>>();
    RunOnMainThread([rect] {
        CKVPlayer* player = GetLocalPlayer();
        CInformationWindow* panel = player != nullptr ? player->GetSidebarPanels().GetShown() : nullptr;
        if (panel == nullptr) return;
        const Point corner = panel->GetScreenPosition();
        (*rect)[0] = corner.x;
        (*rect)[1] = corner.y;
        (*rect)[2] = panel->GetFrameWidth();
        (*rect)[3] = panel->GetHeight();
    });
    fs::path newest;
    fs::file_time_type newestTime{};
    for (const fs::path& picture : Screenshots()) {
        std::error_code error;
        const auto time = fs::last_write_time(picture, error);
        if (!error && (newest.empty() || time > newestTime)) {
            newest = picture;
            newestTime = time;
        }
    }
    const std::string whole = ReadWholeFile(newest);
    const std::vector<std::uint8_t> b(whole.begin(), whole.end());
    PanelPixels kept{(*rect)[0].load(), (*rect)[1].load(), (*rect)[2].load(), (*rect)[3].load(), {}};
    const std::size_t offset = ReadLE(b, 10, 4);
    const std::int32_t width = static_cast<std::int32_t>(ReadLE(b, 18, 4));
    const std::int32_t height = static_cast<std::int32_t>(ReadLE(b, 22, 4));
    const std::int32_t bits = static_cast<std::int32_t>(ReadLE(b, 28, 2));
    const std::size_t row = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    const std::int32_t bytesPerPixel = std::max(1, bits / 8);
    for (std::int32_t y = kept.y; y < kept.y + kept.height && height > 0; ++y) {
        if (y < 0 || y >= height) continue;
        // Rows are kept bottom up.
        const std::size_t start = offset + static_cast<std::size_t>(height - 1 - y) * row;
        for (std::int32_t x = std::max(0, kept.x); x < std::min(width, kept.x + kept.width); ++x)
            for (std::int32_t k = 0; k < bytesPerPixel; ++k) {
                const std::size_t at = start + static_cast<std::size_t>(x * bytesPerPixel + k);
                if (at < b.size()) kept.bytes.push_back(b[at]);
            }
    }
    std::fprintf(stderr, "harness: the panel at (%d, %d), %d x %d: %zu bytes of %s\n", static_cast<int>(kept.x),
                 static_cast<int>(kept.y), static_cast<int>(kept.width), static_cast<int>(kept.height),
                 kept.bytes.size(), newest.string().c_str());
    std::lock_guard<std::mutex> lock(g_pixelsLock);
    g_panelPictures.push_back(std::move(kept));
}

// Every kept panel picture shows the same place and the same pixels.
bool PanelPicturesAgree() {
    std::lock_guard<std::mutex> lock(g_pixelsLock);
    if (g_panelPictures.size() < 2) return false;
    const PanelPixels& first = g_panelPictures.front();
    bool same = !first.bytes.empty();
    for (const PanelPixels& other : g_panelPictures) {
        std::size_t differ = 0;
        for (std::size_t i = 0; i < std::min(first.bytes.size(), other.bytes.size()); ++i)
            if (first.bytes[i] != other.bytes[i]) ++differ;
        std::fprintf(stderr, "harness: the panel picture differs from the first in %zu of %zu bytes\n", differ,
                     other.bytes.size());
        same = same && differ == 0 && other.x == first.x && other.y == first.y && other.width == first.width &&
               other.height == first.height && other.bytes.size() == first.bytes.size();
    }
    return same;
}

// The place of the right-click menu's line that stands for the button
// (main thread); false while no menu is open or it has no such line.
bool MenuLinePlace(std::int32_t buttonId, Point& at) {
    CKVPlayer* player = GetLocalPlayer();
    CRightClickMenu* menu = player != nullptr ? player->GetRightClickMenu() : nullptr;
    if (menu == nullptr || menu->GetWindow() == nullptr) return false;
    std::int32_t y = menu->y;
    for (auto* node = menu->first != nullptr ? menu->first : menu->GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        const std::int32_t height = node->item->GetHeight();
        const auto* action = dynamic_cast<const CRightClickAction*>(node->item);
        if (action != nullptr && action->value == buttonId) {
            if (action->enabled == 0) std::fprintf(stderr, "harness: the menu's line %d is disabled\n", static_cast<int>(buttonId));
            at = Point{menu->x + std::min<std::int32_t>(20, std::max<std::int32_t>(1, menu->width / 2)), y + height / 2};
            return true;
        }
        y += height;
    }
    return false;
}

// The province's point on the screen (main thread; the panel's province).
void FindPanelProvince() {
    CKVPlayer* player = GetLocalPlayer();
    Point at{};
    if (player == nullptr || !ScreenPointOfProvince(*player, g_places.panelProvince.load(), at)) return;
    g_places.panelY = at.y;
    g_places.panelX = at.x;
}

bool ShowsTheProvincePanelOf(const FrameProbe& p, std::int32_t province) {
    return p.ShownPanel.load() == kOwnProvincePanel && g_road.selectedProvince.load() == province &&
           !g_road.menuOpen.load();
}
bool ShowsTheProvincePanel(const FrameProbe& p) { return ShowsTheProvincePanelOf(p, g_places.panelProvince.load()); }

// The own-province panel opened from the improvements notifier (the first
// province where a bailiff, city rights or a courthouse may be had), from a
// click on that province and from its right-click menu; the three pictures
// of the panel are the same.
std::vector<Step> OnePanelThreeWays() {
    return {
        {"improvements-notifier",
         [] {
             RunOnMainThread(ReadRoad);
             if (!g_road.notifierShown.load()) std::fprintf(stderr, "harness: the improvements notifier is not shown\n");
             ClickSprite("the improvements notifier", []() -> CSprite* {
                 CKVPlayer* player = GetLocalPlayer();
                 return player != nullptr ? player->GetNotifier(kImprovementsNotifier) : nullptr;
             });
             WaitFrames(5, seconds(5));
             RunOnMainThread([] { g_places.panelProvince = CGameMapBase::GetSelectedProvince(); });
             PointerAside();
         },
         RoadShows([](const FrameProbe& p) { return g_places.panelProvince.load() > 0 && ShowsTheProvincePanel(p); }),
         seconds(20), 10, true},
        {"panel-from-the-map",
         [] {
             KeepPanelPixels();
             ClickInterfaceButton(kTreasuryButton, "the treasury button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == kTreasuryPanel; }, seconds(10));
             RunOnMainThread(FindPanelProvince);
             ClickScreen(g_places.panelX.load(), g_places.panelY.load());
             WaitFrames(5, seconds(5));
             PointerAside();
         },
         RoadShows(ShowsTheProvincePanel), seconds(20), 10, true},
        {"right-click-menu",
         [] {
             KeepPanelPixels();
             ClickInterfaceButton(kTreasuryButton, "the treasury button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == kTreasuryPanel; }, seconds(10));
             RightClickScreen(g_places.panelX.load(), g_places.panelY.load());
         },
         RoadShows([](const FrameProbe&) {
             if (!g_road.menuOpen.load()) return false;
             ReadMenu(g_places.panelProvince.load(), Point{g_places.panelX.load(), g_places.panelY.load()});
             return true;
         }),
         seconds(20), 5, true},
        {"panel-from-the-menu",
         [] {
             if (g_places.menuAtClick.load())
                 ClickFound("the menu's line to enter the province",
                            [](Point& at) { return MenuLinePlace(kMenuEnterProvince, at); });
             else
                 std::fprintf(stderr, "harness: the menu stands away from the click; it is left unused\n");
             WaitFrames(5, seconds(5));
             PointerAside();
         },
         RoadShows([](const FrameProbe& p) {
             return g_places.menuAtClick.load() ? ShowsTheProvincePanelOf(p, g_places.menuProvince.load())
                                                : !g_road.menuOpen.load();
         }),
         seconds(20), 10, true},
        {"the-same-panel",
         [] {
             // Without the menu's way the first two are compared.
             if (g_places.menuAtClick.load() && g_places.menuProvince.load() == g_places.panelProvince.load())
                 KeepPanelPixels();
             else
                 std::fprintf(stderr, "harness: the panel was opened two ways, not from the menu\n");
         },
         [](const FrameProbe&) { return PanelPicturesAgree(); }, seconds(5), 0, false},
    };
}

// ---- war from the right-click menu

// A province of a country the player may declare war on beside the
// player's land, beside the army's province first (main thread).
void FindEnemy() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    const std::int32_t home = g_places.home.load();
    std::int32_t best = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        CKVCountry* owner = p != nullptr ? p->GetOwner() : nullptr;
        if (owner == nullptr || owner == player || !p->IsLand() || !p->IsNeighbourOwnedAndControlledBy(player) ||
            !IsOrdinaryCountryIndex(owner->GetIndex()) || owner->eliminated != 0 ||
            player->GetDiplomacy()->relationrecords[owner->GetIndex()].atwar != 0 || !CapitalKnown(*player, *owner) ||
            !player->CanDeclareWar(owner->GetIndex()))
            continue;
        if (best == 0 || p->IsNeighbour(home)) best = id;
        if (p->IsNeighbour(home)) break;
    }
    std::fprintf(stderr, "harness: the enemy's province %d (country %d)\n", static_cast<int>(best),
                 best != 0 ? static_cast<int>(GetProvince(best)->GetOwner()->GetIndex()) : 0);
    if (best == 0) return;
    // The minimap's point nearest its middle: a left click there brings
    // it onto the screen (a small province has no minimap point of its own).
    const Point centre = CGameMapBase::GetProvinceCentre(best);
    const Point mini = WorldToMiniMapPoint(centre.x, centre.y);
    g_places.enemyMiniX = mini.x;
    g_places.enemyMiniY = mini.y;
    g_places.enemyCountry = GetProvince(best)->GetOwner()->GetIndex();
    g_places.enemy = best;
}

void FindEnemyOnScreen() {
    CKVPlayer* player = GetLocalPlayer();
    Point at{};
    if (player == nullptr || !ScreenPointOfProvince(*player, g_places.enemy.load(), at)) return;
    g_places.enemyY = at.y;
    g_places.enemyX = at.x;
}

std::vector<Step> WarFromTheMenu() {
    return {
        {"enemy", [] { RunOnMainThread(FindEnemy); },
         [](const FrameProbe&) { return g_places.enemy.load() > 0 && g_places.enemyMiniX.load() >= 0; },
         seconds(10), 0, false},
        // The right-click menu of the enemy's province.
        {"war-menu",
         [] {
             ClickScreen(g_places.enemyMiniX.load(), g_places.enemyMiniY.load());
             WaitFrames(5, seconds(5));
             RunOnMainThread(FindEnemyOnScreen);
             RightClickScreen(g_places.enemyX.load(), g_places.enemyY.load());
         },
         RoadShows([](const FrameProbe&) {
             if (!g_road.menuOpen.load()) return false;
             ReadMenu(g_places.enemy.load(), Point{g_places.enemyX.load(), g_places.enemyY.load()});
             return true;
         }),
         seconds(20), 5, true},
        // Its declaration of war opens the diplomacy panel on its question.
        // A menu for another province has no such line: the menu is left
        // and the war declared from the diplomacy panel.
        {"war-question",
         [] {
             if (g_places.menuAtClick.load() && g_places.menuProvince.load() == g_places.enemy.load()) {
                 ClickFound("the menu's declaration of war",
                            [](Point& at) { return MenuLinePlace(kMenuDeclareWar, at); });
                 return;
             }
             PointerAside();
             WaitFor([] { return RunOnMainThread(ReadRoad) && !g_road.menuOpen.load(); }, seconds(10));
             ClickInterfaceButton(kDiplomacyButton, "the diplomacy button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == CDiplomacyWindow::kPanel; }, seconds(10));
             RunOnMainThread([] {
                 const CKVCountry* enemy = EnemyCountry();
                 g_enemyOther.province = enemy != nullptr ? enemy->capital : 0;
                 g_enemyOther.country = g_places.enemyCountry.load();
             });
             PickCountry(g_enemyOther, CDiplomacyWindow::kAllianceView);
             ClickActionLine(kDeclareWar);
         },
         RoadShows([](const FrameProbe& p) {
             return p.ShownPanel.load() == CDiplomacyWindow::kPanel &&
                    g_road.diplomacyMode.load() == CDiplomacyWindow::kConfirming;
         }),
         seconds(20), 10, true},
        {"war",
         [] {
             ClickFound("the war question's OK", [](Point& at) {
                 CDiplomacyWindow* window = DiplomacyPanel();
                 if (window == nullptr) return false;
                 at = MiddleOf(window->GetOK());
                 return true;
             });
         },
         RoadShows([](const FrameProbe&) { return g_road.atWar.load(); }), seconds(20), 10, true},
        // Allies asked to join are not called.
        {"allies",
         [] {
             WaitFrames(20, seconds(10));
             for (int i = 0; i < 4 && GetFrameProbe().OpenPopups.load() > 0; ++i) AnswerPopup(false);
         },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0; }, seconds(30), 0, false},
        // A country's news of the day (a box at the top left) may stand
        // over the notifiers: read and closed first, as a player would.
        {"war-notifier",
         [] {
             CloseMessageBoxes();
             ClickInterfaceButton(kTreasuryButton, "the treasury button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == kTreasuryPanel; }, seconds(10));
             WaitFrames(5, seconds(5));
             ClickSprite("the war notifier", []() -> CSprite* {
                 CKVPlayer* player = GetLocalPlayer();
                 return player != nullptr ? player->GetNotifier(kWarNotifier) : nullptr;
             });
         },
         ShowsPanel(CDiplomacyWindow::kPanel), seconds(20), 10, true},
        // The same panel from its interface button shows the same pixels.
        {"diplomacy-from-its-button",
         [] {
             {
                 std::lock_guard<std::mutex> lock(g_pixelsLock);
                 g_panelPictures.clear();
             }
             KeepPanelPixels();
             ClickInterfaceButton(kTreasuryButton, "the treasury button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == kTreasuryPanel; }, seconds(10));
             ClickInterfaceButton(kDiplomacyButton, "the diplomacy button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == CDiplomacyWindow::kPanel; }, seconds(10));
             PointerAside();
         },
         ShowsPanel(CDiplomacyWindow::kPanel), seconds(20), 10, true},
        {"the-same-diplomacy-panel", KeepPanelPixels, [](const FrameProbe&) { return PanelPicturesAgree(); },
         seconds(5), 0, false},
    };
}

// ---- a battle
//
// The player's army nearest to an army of a country at war with the player
// (the campaign's war: the first nation besieges its neighbour, whose army
// stands beside the siege) is selected by a drag box and sent onto it by a
// right click on the map (on the minimap when it is off the screen). The
// side bar shows the battle while it is fought (the enemy may strike
// first); it ends with a land battle won or lost in the message log,
// naming the province, and the player's armies no longer fighting.

// The side-bar panel of a land battle of the selected army.
constexpr std::int32_t kLandBattlePanelNumber = 5;
// The message types of a land battle lost and won.
constexpr std::int32_t kBattleLostMessage = 125;
constexpr std::int32_t kBattleWonMessage = 126;

struct BattlePlaces {
    // The player's army's province and the enemy army's, and where a right
    // click on the map or the minimap sends the army there.
    std::atomic<std::int32_t> own{0}, enemy{0}, targetX{-1}, targetY{-1};
    // Main-thread readings for the waits.
    std::atomic<bool> fighting{false};
    std::atomic<bool> result{false};
    // The province the battle was fought in.
    std::atomic<std::int32_t> field{0};
};
BattlePlaces g_battle;

bool AtWarWithPlayer(const CKVPlayer& player, const CKVCountry& other) {
    return &other != &player && other.eliminated == 0 &&
           player.GetDiplomacy()->relationrecords[other.GetIndex()].atwar != 0;
}

// An army on land, not removed and outside a fleet.
bool ArmyOnLand(const CKVUnit* unit) {
    if (unit == nullptr || unit->removed != 0 || unit->IsNavalUnit() || unit->location <= 0) return false;
    const CProvince* p = GetProvince(unit->location);
    return p != nullptr && p->IsLand();
}

// Land moves from the province to each land province (at most `limit`).
std::map<std::int32_t, std::int32_t> LandDistances(std::int32_t from, std::int32_t limit) {
    std::map<std::int32_t, std::int32_t> distance{{from, 0}};
    std::vector<std::int32_t> frontier{from};
    for (std::int32_t d = 1; d <= limit && !frontier.empty(); ++d) {
        std::vector<std::int32_t> next;
        for (const std::int32_t id : frontier) {
            const CProvince* p = GetProvince(id);
            for (std::int32_t i = 0; p != nullptr && i < p->GetNeighbourCount(); ++i) {
                const std::int32_t n = p->GetNeighbour(i);
                const CProvince* q = GetProvince(n);
                if (q == nullptr || !q->IsLand() || distance.count(n) != 0) continue;
                distance[n] = d;
                next.push_back(n);
            }
        }
        frontier = std::move(next);
    }
    return distance;
}

// The player's army and the enemy army nearest to each other by land
// (main thread); both provinces stay 0 without such a pair.
void FindBattle() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    std::vector<std::int32_t> enemies;
    for (std::int32_t index = 1; index < GetCountryCount(); ++index) {
        CKVCountry* other = GetCountryByIndex(index);
        if (other == nullptr || !AtWarWithPlayer(*player, *other)) continue;
        other->units.ForEach([&](CKVUnit* unit) {
            // Only an army a right click on the minimap can reach: the view
            // need not show its province when the march is ordered.
            Point onMiniMap{};
            if (ArmyOnLand(unit) && unit->battle == nullptr && MiniMapPointOfProvince(unit->location, onMiniMap))
                enemies.push_back(unit->location);
        });
    }
    std::int32_t best = -1, own = 0, enemy = 0;
    player->units.ForEach([&](CKVUnit* unit) {
        if (!ArmyOnLand(unit) || unit->battle != nullptr || !unit->route.IsEmpty()) return;
        const auto distance = LandDistances(unit->location, 8);
        for (const std::int32_t at : enemies) {
            const auto found = distance.find(at);
            if (found == distance.end() || found->second == 0) continue;
            if (best < 0 || found->second < best) {
                best = found->second;
                own = unit->location;
                enemy = at;
            }
        }
    });
    std::string list;
    for (const std::int32_t at : enemies) list += " " + std::to_string(at);
    std::fprintf(stderr, "harness: enemy armies in%s; the player's army in %d is %d moves from the one in %d\n",
                 list.c_str(), static_cast<int>(own), static_cast<int>(best), static_cast<int>(enemy));
    g_battle.enemy = enemy;
    g_battle.own = own;
}

// Where a right click sends the selected army onto the enemy (main thread,
// the view on the army): the enemy's province on the map when it shows,
// else its point on the minimap; x -1 without either.
void FindBattleTarget() {
    CKVPlayer* player = GetLocalPlayer();
    g_battle.targetX = -1;
    Point at{};
    if (player == nullptr) return;
    if (!ScreenPointOfProvince(*player, g_battle.enemy.load(), at) &&
        !MiniMapPointOfProvince(g_battle.enemy.load(), at))
        return;
    g_battle.targetY = at.y;
    g_battle.targetX = at.x;
}

// Whether an army of the player fights a battle (and where), and a
// battle's line in the message log naming that province (main thread).
void ReadBattle() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    bool fighting = false;
    player->units.ForEach([&](CKVUnit* unit) {
        if (ArmyOnLand(unit) && unit->battle != nullptr) {
            fighting = true;
            g_battle.field = unit->location;
        }
    });
    g_battle.fighting = fighting;
    bool result = false;
    const CProvince* field = GetProvince(g_battle.field.load());
    for (const GameLogEntry& entry : GetGameLogEntries())
        if ((entry.value == kBattleWonMessage || entry.value == kBattleLostMessage) && field != nullptr &&
            entry.text.find(field->GetName()) != std::string::npos)
            result = true;
    g_battle.result = result;
}

Call<bool(const FrameProbe&)> BattleShows(Call<bool(const FrameProbe&)> question) {
    return [question = std::move(question)](const FrameProbe& probe) {
        return RunOnMainThread(ReadBattle) && question(probe);
    };
}

// The army in the province selected by a box dragged around its picture.
void SelectArmyIn(std::int32_t province) {
    auto found = std::make_shared<std::atomic<bool>>(false);
    RunOnMainThread([province, found] {
        Point at{};
        if (MiniMapPointOfProvince(province, at)) {
            g_places.homeMiniX = at.x;
            g_places.homeMiniY = at.y;
            found->store(true);
        }
    });
    if (!found->load()) return;
    ClickScreen(g_places.homeMiniX.load(), g_places.homeMiniY.load());
    WaitFrames(5, seconds(5));
    g_places.home = province;
    SelectTheArmy();
}

std::vector<Step> Battle() {
    return {
        // The treasury panel in the side bar: the diplomacy panel's window
        // beside it would take the drag.
        {"battle-armies",
         [] {
             SetClockRunning(false);
             ClickInterfaceButton(kTreasuryButton, "the treasury button");
             WaitFor([] { return GetFrameProbe().ShownPanel.load() == kTreasuryPanel; }, seconds(10));
             RunOnMainThread(FindBattle);
             // How the enemy's armies stand depends on how many days the
             // run's steps took: with none within reach yet, a month runs on
             // and the armies are looked at again. Only the days are waited
             // on meanwhile: few frames are drawn and the days come on the
             // quick clock.
             for (int look = 0; look < 12 && (g_battle.own.load() <= 0 || g_battle.enemy.load() <= 0); ++look) {
                 SetClockRunning(true);
                 const std::int64_t days = GetFrameProbe().GameDays.load();
                 ThinTheFrames();
                 QuickenTheClock();
                 // (A box of news that holds the clock is closed.)
                 WaitFor(
                     [days] {
                         CloseAMessageBox();
                         return GetFrameProbe().GameDays.load() >= days + 30;
                     },
                     seconds(20));
                 WallClock();
                 DrawEveryFrame();
                 SetClockRunning(false);
                 RunOnMainThread(FindBattle);
             }
         },
         [](const FrameProbe&) { return g_battle.own.load() > 0 && g_battle.enemy.load() > 0; }, seconds(10), 0,
         false},
        {"battle-army-selected", [] { SelectArmyIn(g_battle.own.load()); },
         [](const FrameProbe& p) { return p.SelectedUnitProvince.load() == g_battle.own.load(); }, seconds(30), 10,
         true},
        // Onto the enemy by a right click; the log of lines
        // starts afresh, so that the battle's line is this battle's.
        {"battle",
         [] {
             RunOnMainThread(ClearGameLog);
             RunOnMainThread(FindBattleTarget);
             if (g_battle.targetX.load() < 0) std::fprintf(stderr, "harness: the enemy's province is out of reach\n");
             RightClickScreen(g_battle.targetX.load(), g_battle.targetY.load());
             WaitFrames(3, seconds(5));
             SetClockRunning(true);
         },
         BattleShows([](const FrameProbe& p) {
             CloseAMessageBox();
             return g_battle.fighting.load() && p.ShownPanel.load() == kLandBattlePanelNumber;
         }),
         seconds(150), 5, true},
        {"battle-over", nullptr,
         BattleShows([](const FrameProbe&) {
             CloseAMessageBox();
             return !g_battle.fighting.load() && g_battle.result.load();
         }),
         seconds(150), 5, true},
        {"battle-paused", [] { SetClockRunning(false); }, WholeGameShows([] { return !g_whole.clockRunning.load(); }),
         seconds(20), 0, false},
    };
}

}  // namespace whole_road

Script WholeGameRun() {
    Script script;
    for (auto part : {MenuToRunningGame, GotoBoxAndPause, PanelsAndBoxes, whole_road::ArmySteps,
                      whole_road::OnePanelThreeWays, whole_road::WarFromTheMenu, whole_road::Battle, SaveLoadAndEnd})
        for (Step& step : part()) script.push_back(std::move(step));
    return script;
}

}  // namespace
