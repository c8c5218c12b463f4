#include "game/game.h"

namespace {
CKVGame* g_currentGame = nullptr;
}

CKVGame::CKVGame() { g_currentGame = this; }

CKVGame::~CKVGame() {
    if (g_currentGame == this) g_currentGame = nullptr;
}

CKVGame* GetCurrentGame() { return g_currentGame; }

bool IsGameRunning() { return g_currentGame != nullptr && g_currentGame->IsRunning(); }
