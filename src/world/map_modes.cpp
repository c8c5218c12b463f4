#include "world/map_modes.h"

namespace {
std::uint32_t g_featureFlags = 0;
bool g_empireBorders = false;
}  // namespace

std::uint32_t GetMapFeatureFlags() { return g_featureFlags; }
void SetMapFeatureFlags(std::uint32_t flags) { g_featureFlags = flags; }
bool IsEmpireBorderMode() { return g_empireBorders; }
void SetEmpireBorderMode(bool on) { g_empireBorders = on; }
