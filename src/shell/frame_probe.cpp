/*
 * Gathers a few plain numbers from the front end, the game, the local player, the interface and
 * the shell settings, and stores them in one global set of atomics. PublishFrameProbe reads the
 * live objects on the calling thread, and a missing object gives -1, 0 or false instead of leaving
 * the last value standing. The fields are stored one after the other, so a reader on another
 * thread can meet a mix of two frames. The loading and screenshot counters are driven by the Note
 * functions alone, and ResetFrameProbe puts both groups back.
 */
#include "shell/frame_probe.h"

#include <cmath>

#include "core/game_date.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/sprite.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"
#include "ui/opt_main.h"
#include "military/unit.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_page.h"

namespace {

FrameProbe g_probe;

}  // namespace

const FrameProbe& GetFrameProbe() { return g_probe; }

void PublishFrameProbe() {
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    const CFrontEndPageBase* page = frontEnd != nullptr ? frontEnd->GetCurrentPage() : nullptr;
    g_probe.FrontEndPage.store(page != nullptr ? page->GetPageID() : -1);
    g_probe.FrontEndStackCount.store(frontEnd != nullptr ? frontEnd->GetStackCount() : 0);

    const CKVGame* game = GetCurrentGame();
    const bool running = game != nullptr && game->HasStarted();
    g_probe.GameRunning.store(running);
    g_probe.GameDays.store(running ? GetCurrentDate().DayNumber() : -1);
    g_probe.GameEnded.store(game != nullptr && game->HasEnded());
    g_probe.GameDateDays.store(game != nullptr ? GetCurrentDate().DayNumber() : -1);
    const COptMain* menu = GetOptionsMenu();
    // The tests run in order, so if several dialogs were open at once the save browser would win
    // over the load browser, and that over the options dialog.
    g_probe.GameMenu.store(menu == nullptr              ? -1
                           : menu->IsSaveDialogOpen()   ? 1
                           : menu->IsLoadDialogOpen()   ? 2
                           : menu->GetConfigDialog()    ? 3
                                                        : 0);

    CKVPlayer* player = GetLocalPlayer();
    g_probe.LocalCountry.store(player != nullptr ? player->GetIndex() : -1);
    g_probe.ShownPanel.store(player != nullptr ? player->GetShownSidebarPanel() : -1);
    std::int32_t selectedProvince = -1;
    if (player != nullptr) {
        CKVSelectedUnitList& selection = player->GetSelection();
        if (selection.GetCount() > 0 && selection.GetHeadItem() != nullptr)
            selectedProvince = selection.GetHeadItem()->GetLocation();
    }
    g_probe.SelectedUnitProvince.store(selectedProvince);
    // Rounds down, so 2.9 diplomats count as 2; a value below zero goes to the next lower whole
    // number, -0.5 to -1.
    auto whole = [](float envoys) { return static_cast<std::int32_t>(std::floor(envoys)); };
    g_probe.Treasury.store(player != nullptr ? static_cast<double>(player->treasury) : 0.0);
    g_probe.Diplomats.store(player != nullptr ? whole(player->diplomats) : 0);
    g_probe.Colonists.store(player != nullptr ? whole(player->colonists) : 0);
    g_probe.Merchants.store(player != nullptr ? whole(player->merchants) : 0);
    g_probe.Missionaries.store(player != nullptr ? whole(player->missionaries) : 0);

    std::int32_t popups = 0;
    std::int32_t reportPage = -1;
    if (player != nullptr) {
        // Popups marked deleted can still be linked in the list, so the nodes are walked and
        // tested one by one: three nodes with one marked give 2.
        for (auto* node = player->GetPopups().GetHead(); node != nullptr; node = node->next)
            if (!node->deleted) ++popups;
        if (IsEndOfYearReportShown())
            if (const CKVPage* page = player->GetChapter(player->GetCurrentChapter()).GetCurrentPage())
                reportPage = page->GetPageIndex();
    }
    g_probe.OpenPopups.store(popups);
    g_probe.ReportPage.store(reportPage);

    CInterface* ui = GetInterface();
    g_probe.OpenWindows.store(ui != nullptr ? ui->GetWindows().GetCount() : 0);
    const ShellSettings& settings = GetShellSettings();
    g_probe.ScreenOffsetX.store(settings.ScreenOffsetX);
    g_probe.ScreenOffsetY.store(settings.ScreenOffsetY);
    // Counted last: with the default ordering of atomics, a reader that sees the new count also
    // sees this frame's values, or later ones.
    g_probe.Frames.fetch_add(1);
}

// Atomics cannot be assigned as a whole struct, so the fields are reset singly; a field added to
// FrameProbe needs its own line here.
void ResetFrameProbe() {
    g_probe.FrontEndPage.store(-1);
    g_probe.GameRunning.store(false);
    g_probe.GameDays.store(-1);
    g_probe.LocalCountry.store(-1);
    g_probe.ShownPanel.store(-1);
    g_probe.OpenWindows.store(0);
    g_probe.SelectedUnitProvince.store(-1);
    g_probe.ScreenOffsetX.store(0);
    g_probe.ScreenOffsetY.store(0);
    g_probe.GameMenu.store(-1);
    g_probe.GameEnded.store(false);
    g_probe.GameDateDays.store(-1);
    g_probe.FrontEndStackCount.store(0);
    g_probe.Treasury.store(0.0);
    for (auto* envoys : {&g_probe.Diplomats, &g_probe.Colonists, &g_probe.Merchants, &g_probe.Missionaries})
        envoys->store(0);
    g_probe.OpenPopups.store(0);
    g_probe.ReportPage.store(-1);
    g_probe.Frames.store(0);
    g_probe.GameLoadingSteps.store(0);
    g_probe.ScreenshotsWhileBuilding.store(0);
}

// Beginning and end both store 0, so a watcher can tell a build only from its first step on.
void NoteGameLoadingBegun() { g_probe.GameLoadingSteps.store(0); }
void NoteGameLoadingStep() { g_probe.GameLoadingSteps.fetch_add(1); }
void NoteGameLoadingEnded() { g_probe.GameLoadingSteps.store(0); }
void NoteScreenshotWhileBuilding() { g_probe.ScreenshotsWhileBuilding.fetch_add(1); }
