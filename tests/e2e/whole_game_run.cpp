// The whole-game run of the player harness: the road a person takes from
// the main menu to the end of a game and back. The settings page and back;
// the single-player page with the campaign, a nation and the options box;
// Start, the start box and the hints; days at the fastest speed; the go-to
// box sending the view to another country's capital; the clock paused by
// its button; an own city's panel from the map, the diplomacy panel from
// its button, F1's info box, the console's `info`, the year's report on its
// history chapter; the game menu's save, more days, the save loaded (its
// date comes back), the in-game options with the fastest speed kept in
// config.zrk; quit with yes, the loser page, the main menu and Escape: the
// program ends with 0. Each named step leaves a picture.
//
// This file is part of player_harness.cpp (included there, after the
// country run, whose map places and interface clicks it uses).
#include <cctype>

#include "country/countrydb.h"
#include "ui/console.h"
#include "ui/goto_box.h"
#include "ui/info_box.h"
#include "windows/end_of_year_report.h"
#include "windows/report_frame.h"
#include "windows/report_page.h"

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
}

std::function<bool(const FrameProbe&)> WholeGameShows(std::function<bool()> question) {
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
        WaitForGame("game-loaded", false),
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
         // No picture while the box is open: F11 would type its code there.
         WholeGameShows([] { return g_whole.gotoOpen.load(); }), seconds(20), 5, false},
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

// The game menu: a save, more days with the clock running again, the save
// loaded (its date comes back), the options with the fastest speed kept in
// config.zrk, quit with yes; the loser page, the main menu and Escape.
std::vector<Step> SaveLoadAndEnd() {
    const seconds step{20};
    return {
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
        {"load-browser", [] { ClickMenuButton(kMenuLoad); }, ShowsMenu(2), step, 10, false},
        {"load-chosen",
         [] {
             // The parent row, then the one save.
             ClickBrowserRow(1);
             WaitFrames(5, seconds(5));
             ClickBrowserOK();
         },
         [](const FrameProbe& p) {
             return p.GameMenu.load() == -1 && p.GameDateDays.load() == g_savedDays.load();
         },
         seconds(90), 30, true},
        PressTheStartBox("running-again"),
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
        {"quit", [] { ClickMenuButton(kMenuQuit); },
         [](const FrameProbe& p) { return p.GameMenu.load() == -1 && p.OpenWindows.load() > 0; }, step, 10, true},
        // The question's Yes: its first button.
        {"loser-page", [] { CloseAMessageBox(); }, ShowsPage(9), kPageLimit, kPageSettleFrames, true},
        {"main-menu-again", [] { Click(308 + 20, 561 + 10); },
         [](const FrameProbe& p) {
             return p.FrontEndPage.load() == 0 && p.FrontEndStackCount.load() == 0 && p.LocalCountry.load() == -1 &&
                    p.GameDateDays.load() == -1;
         },
         kPageLimit, kPageSettleFrames, true},
        EscapeEndsTheProgram(),
    };
}

Script WholeGameRun() {
    Script script;
    for (auto part : {MenuToRunningGame, GotoBoxAndPause, PanelsAndBoxes, SaveLoadAndEnd})
        for (Step& step : part()) script.push_back(std::move(step));
    return script;
}

}  // namespace
