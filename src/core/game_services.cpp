/*
 * Keeps the one table of entries that GetGameServices exposes, ResetGameServices puts back to
 * defaults and both queries call through.
 */
#include "core/game_services.h"

namespace {
GameServices g_services;
}

GameServices& GetGameServices() { return g_services; }

void ResetGameServices() { g_services = GameServices{}; }

bool IsAuthority() { return g_services.isAuthority(); }

bool IsGameRunning() {
    if (g_services.frontEndPageActive()) return false;
    const GameFlags game = g_services.gameFlags();
    return game.exists && !game.failed;
}
