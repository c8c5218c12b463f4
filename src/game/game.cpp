#include "game/game.h"

#include "shell/network.h"

CKVGame::CKVGame() = default;
CKVGame::CKVGame(std::int32_t seed, const char* path)
    : seed_(seed), path_(path != nullptr ? path : "") {}
CKVGame::~CKVGame() = default;

int CKVGame::HandleEvent(CKVEvent* /*event*/) { return 0; }

bool IsMultiplayerGame() {
    return CNetwork::Exists() && CNetwork::GetPlayerCount() > 1;
}

GameFlags GetCurrentGameFlags() {
    const CKVGame* game = GetCurrentGame();
    if (game == nullptr) return GameFlags{};
    return GameFlags{true, game->IsRunning(), game->IsHeld(), game->HasEnded(), game->IsFailed()};
}
