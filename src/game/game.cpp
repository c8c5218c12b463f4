#include "game/game.h"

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

bool IsMultiplayerGame() {
    return CNetwork::Exists() && CNetwork::GetPlayerCount() > 1;
}

GameFlags GetCurrentGameFlags() {
    const CKVGame* game = GetCurrentGame();
    if (game == nullptr) return GameFlags{};
    return GameFlags{true, game->IsRunning(), game->IsHeld(), game->HasEnded(), game->IsFailed()};
}
