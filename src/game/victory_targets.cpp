#include "game/victory_targets.h"

namespace {
std::int32_t g_supremacy = kDefaultSupremacyTarget;
std::int32_t g_deathmatch = kDefaultDeathmatchTarget;
}  // namespace

std::int32_t GetSupremacyTarget() { return g_supremacy; }
void SetSupremacyTarget(std::int32_t points) { g_supremacy = points; }
std::int32_t GetDeathmatchTarget() { return g_deathmatch; }
void SetDeathmatchTarget(std::int32_t provinces) { g_deathmatch = provinces; }

void ResetVictoryTargets() {
    g_supremacy = kDefaultSupremacyTarget;
    g_deathmatch = kDefaultDeathmatchTarget;
}
