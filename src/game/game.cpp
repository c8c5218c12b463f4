#include "game/game.h"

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
    DestroyOwnerAreas();
    DestroyReligionFlags();
    DestroyGeographyProvinceLists();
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
