// The map-mode state the map's readers consult. Stand-in until the map
// modes are built: the feature-flags word and the Empire-border switch,
// both clear until set.
#pragma once

#include <cstdint>

// Feature flag: the current map mode draws owner borders.
inline constexpr std::uint32_t kMapFeatureOwnerBorders = 0x4000;

std::uint32_t GetMapFeatureFlags();
void SetMapFeatureFlags(std::uint32_t flags);
// Set by the religion map mode: borders follow the Empire, not owners.
bool IsEmpireBorderMode();
void SetEmpireBorderMode(bool on);
