/*
 * Holds the two score targets and a pending game type for the whole program; taking the type
 * clears it, so one choice serves one game.
 */
#include "game/victory_targets.h"

namespace {
std::int32_t g_supremacy = kDefaultSupremacyTarget;
std::int32_t g_deathmatch = kDefaultDeathmatchTarget;
std::int32_t g_chosenType = -1;
}  // namespace

std::int32_t GetSupremacyTarget() { return g_supremacy; }
void SetSupremacyTarget(std::int32_t points) { g_supremacy = points; }
std::int32_t GetDeathmatchTarget() { return g_deathmatch; }
void SetDeathmatchTarget(std::int32_t provinces) { g_deathmatch = provinces; }

// Anything outside 0 to 2 is stored as -1, so passing 3 withdraws an earlier choice.
void SetChosenGameType(std::int32_t type) { g_chosenType = type >= 0 && type <= 2 ? type : -1; }
std::int32_t TakeChosenGameType() {
    const std::int32_t type = g_chosenType;
    g_chosenType = -1;
    return type;
}

void ResetVictoryTargets() {
    g_supremacy = kDefaultSupremacyTarget;
    g_deathmatch = kDefaultDeathmatchTarget;
    g_chosenType = -1;
}
