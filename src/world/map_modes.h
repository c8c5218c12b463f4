// Map modes: the map shows one of eleven modes at a time. A mode gives every
// province a colour (a column of the shaded colour table) and a shade
// offset, switches the colour scale and sets the feature flags that the
// map's drawing reads. SetMapMode does all of it; callers call it again
// with the current mode and reference country after any change that
// affects colours.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kMapModeCount = 11;
inline constexpr std::int32_t kMapModePolitical = 0;
inline constexpr std::int32_t kMapModeTerrain = 1;
inline constexpr std::int32_t kMapModeCots = 4;
inline constexpr std::int32_t kMapModeAlliances = 5;
inline constexpr std::int32_t kMapModeReligions = 7;

// Feature flag: the current map mode draws owner borders.
inline constexpr std::uint32_t kMapFeatureOwnerBorders = 0x4000;
// Feature flag: the terrain texture is laid over the map.
inline constexpr std::uint32_t kMapFeatureTexture = 0x2;

// The map-mode state as the local player saves and restores it.
struct CKVMapMode {
    std::int32_t mode = 0;
    std::uint32_t featureFlags = 0;
    std::int32_t referenceCountry = 0;
};

// Sets the state and recolours provinces 0 to 2,023.
void SetMapMode(std::int32_t countryIndex, std::int32_t mode);
std::int32_t GetCurrentMapMode();
std::int32_t GetMapModeReferenceCountry();
CKVMapMode GetMapModeState();
// The feature flags of a mode (0 for a mode outside 0..10).
std::uint32_t GetMapModeFlags(std::int32_t mode);

std::uint32_t GetMapFeatureFlags();
void SetMapFeatureFlags(std::uint32_t flags);
// Set by the religion map mode: borders follow the Empire, not owners.
bool IsEmpireBorderMode();
void SetEmpireBorderMode(bool on);

// Back to the state at program start (tests).
void ResetMapModeState();
