#include "game/game.h"

#include "frontend/new_front_end.h"
#include "shell/movement_arrow.h"
#include "shell/network.h"
#include "world/GameMapProvince.h"
#include "world/areas.h"

CKVGame::CKVGame() = default;
CKVGame::CKVGame(std::int32_t seed, const char* path)
    : seed_(seed), path_(path != nullptr ? path : "") {
    // The provinces' fixed map data, before the scenario is read.
    LoadProvinces();
    provincesLoaded_ = true;
    LoadMapOverlaySprites();
}

CKVGame::~CKVGame() {
    FreeMapOverlaySprites();
    if (provincesLoaded_) DestroyGeographyProvinceLists();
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
