// What the local player's map input leaves for tests and the bench to read.
#pragma once

#include <cstdint>

// The interface sound the map input played last (-1 none since the reset).
std::int32_t GetLastMapInputSound();
// Plays an interface sound of the map input (and notes it).
void PlayMapInputSound(std::int32_t id);
void ResetLastMapInputSound();

// The province ids a hit test or a menu value may name: 1 to 2018.
inline constexpr std::int32_t kProvinceIdLimit = 2019;
inline bool IsMapProvinceId(std::int32_t id) { return id > 0 && id < kProvinceIdLimit; }
