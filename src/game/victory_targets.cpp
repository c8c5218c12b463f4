#include "game/victory_targets.h"

namespace {

std::int32_t g_supremacyTarget = kDefaultSupremacyTarget;
std::int32_t g_deathmatchTarget = kDefaultDeathmatchTarget;

}  // namespace

std::int32_t GetSupremacyTarget() { return g_supremacyTarget; }
void SetSupremacyTarget(std::int32_t target) { g_supremacyTarget = target; }
std::int32_t GetDeathmatchTarget() { return g_deathmatchTarget; }
void SetDeathmatchTarget(std::int32_t target) { g_deathmatchTarget = target; }
