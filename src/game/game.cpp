#include "game/game.h"

#include "ai/subscriptions.h"
#include "frontend/new_front_end.h"
#include "shell/movement_arrow.h"
#include "shell/network.h"
#include "world/GameMapProvince.h"
#include "world/areas.h"
#include "world/owner_area.h"
#include "world/religion.h"

CKVGame::CKVGame() = default;
// A game's initialisation: no owner areas are left from an earlier game,
// the religious flags start again from the file's start section, and once
// the provinces and the scenario are loaded the owner areas are built.
CKVGame::CKVGame(std::int32_t seed, const char* path)
    : seed_(seed), path_(path != nullptr ? path : ""), initialised_(true) {
    ClearSubscriberLists();
    DestroyOwnerAreas();
    DestroyReligionFlags();
    CreateReligionFlags();
    // The provinces' fixed map data, before the scenario is read.
    LoadProvinces();
    BuildOwnerAreas();
    LoadMapOverlaySprites();
}

CKVGame::~CKVGame() {
    FreeMapOverlaySprites();
    if (!initialised_) return;
    ClearSubscriberLists();
    DestroyOwnerAreas();
    DestroyReligionFlags();
    DestroyGeographyProvinceLists();
}

int CKVGame::HandleEvent(CKVEvent* /*event*/) { return 0; }

bool IsAuthority() { return !CNetwork::IsNetworkGame() || CNetwork::IsHost(); }

bool IsMultiplayerGame() {
    return CNetwork::Exists() && CNetwork::GetPlayerCount() > 1;
}

bool IsGameRunning() {
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    if (frontEnd != nullptr && frontEnd->HasActivePage()) return false;
    const CKVGame* game = GetCurrentGame();
    return game != nullptr && !game->IsFailed();
}
