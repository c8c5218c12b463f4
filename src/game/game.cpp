#include "game/game.h"

#include "ai/subscriptions.h"
#include "shell/movement_arrow.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "world/areas.h"
#include "world/cot.h"
#include "world/map_modes.h"
#include "world/owner_area.h"
#include "world/religion.h"

// Every game starts with an empty table of centres of trade.
CKVGame::CKVGame() { CreateCOTManager(); }
// A game's initialisation: no owner areas are left from an earlier game,
// the religious flags start again from the file's start section, and once
// the provinces and the scenario are loaded the owner areas are built.
CKVGame::CKVGame(std::int32_t seed, const char* path)
    : seed_(seed), path_(path != nullptr ? path : ""), initialised_(true) {
    CreateCOTManager();
    ClearSubscriberLists();
    DestroyOwnerAreas();
    DestroyReligionFlags();
    CreateReligionFlags();
    // The provinces' fixed map data, before the scenario is read.
    LoadProvinces();
    BuildOwnerAreas();
    LoadMapOverlaySprites();
    // The map joins the display list with its four passes; the local
    // player's known world and the political mode are set up.
    if (CGameMap* map = GetGameMap()) {
        AddToDisplayList(map, 100, 0);
        AddToDisplayList(map, 250, 2);
        AddToDisplayList(map, 500, 4);
        AddToDisplayList(map, 2150, 3);
        const std::int32_t player = GetLocalPlayer() != nullptr ? GetLocalPlayer()->GetIndex() : 0;
        CGameMapBase::InitKnownWorld(player);
        SetMapMode(player, kMapModePolitical);
    }
}

CKVGame::~CKVGame() {
    DestroyCOTManager();
    if (CGameMap* map = GetGameMap()) RemoveFromDisplayList(map);
    FreeMapOverlaySprites();
    if (!initialised_) return;
    ClearSubscriberLists();
    DestroyOwnerAreas();
    DestroyReligionFlags();
    DestroyGeographyProvinceLists();
}

// The centres of trade: their month (decline, then values), their year
// (re-evaluation) and their values at the start. Nothing is taken.
int CKVGame::HandleEvent(CKVEvent* event) {
    CKVCOTManager* centres = GetCOTManager();
    if (event == nullptr || centres == nullptr) return 0;
    switch (event->GetType()) {
        case _CKVEVT_TIMER_MONTH_:
            centres->UpdateMonthly();
            centres->RecomputeValues();
            break;
        case _CKVEVT_TIMER_YEAR_: centres->ReevaluateCentresOfTrade(); break;
        case _CKVEVT_GAME_STARTED_: centres->RecomputeValues(); break;
        default: break;
    }
    return 0;
}

bool IsMultiplayerGame() {
    return CNetwork::Exists() && CNetwork::GetPlayerCount() > 1;
}

GameFlags GetCurrentGameFlags() {
    const CKVGame* game = GetCurrentGame();
    if (game == nullptr) return GameFlags{};
    return GameFlags{true, game->IsRunning(), game->IsHeld(), game->HasEnded(), game->IsFailed()};
}
