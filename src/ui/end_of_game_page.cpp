#include "ui/end_of_game_page.h"

#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/front_end_game.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/player.h"

namespace {
std::string g_endOfGamePageText;
std::int32_t g_page = -1;
}  // namespace

const std::string& GetEndOfGameText() { return g_endOfGamePageText; }
std::int32_t GetEndOfGamePageId() { return g_page; }

void ResetEndOfGamePage() {
    g_endOfGamePageText.clear();
    g_page = -1;
}

void ShowEndOfGamePage() {
    const CKVPlayer* player = GetLocalPlayer();
    const CKVGame* game = GetCurrentGame();
    const auto points = player != nullptr ? static_cast<std::int32_t>(player->vp[0]) : 0;
    const bool won = player != nullptr && game != nullptr && player->GetIndex() == game->GetWinner();
    char text[kStringSize];
    // The texts come from the data files: filled as templates, never used
    // as formats.
    FormatArgsTemplate(text, sizeof text, GetText("GAME_NORMAL"), {points, GetText(won ? "GAME_WON" : "GAME_LOST")});
    if (!won && game != nullptr && game->HasSurrendered()) CopyString(text, GetText("GAME_SURRENDER"));
    g_endOfGamePageText = text;
    g_page = won ? kWinnerPageId : kLoserPageId;

    if (CNewFrontEnd* frontEnd = GetFrontEnd()) {
        if (frontEnd->GetCurrentPage() != nullptr) frontEnd->ClosePage();
        frontEnd->OpenPage(g_page);
        // The winner or loser page takes the end-game table of the local
        // country and keeps the end text; a front end without the page goes
        // back to the main menu.
        CFrontEndPageBase* page = frontEnd->GetCurrentPage();
        if (page != nullptr && page->GetPageID() == g_page) {
            AttachEndGameTable(page, player != nullptr ? player->GetIndex() : -1);
            if (auto* over = dynamic_cast<CFrontEndGameOver*>(page)) over->SetEndText(g_endOfGamePageText.c_str());
        } else {
            MOD_LOG("The end-of-game page %d is missing; back to the main menu\n", static_cast<int>(g_page));
            if (page != nullptr) frontEnd->ClosePage();
            frontEnd->OpenPage(0);
        }
        frontEnd->SetActivePage(true);
    }
    if (CInterface* root = GetInterface()) root->CloseAllWindows();
}
