// The targets of a game won by score: the victory points a victory game
// asks for (500 unless the game setup changes it) and the provinces a
// deathmatch asks for (50 unless changed). Program-wide; the front end's
// victory settings set them for the games to come.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kDefaultSupremacyTarget = 500;
inline constexpr std::int32_t kDefaultDeathmatchTarget = 50;

std::int32_t GetSupremacyTarget();
void SetSupremacyTarget(std::int32_t points);
std::int32_t GetDeathmatchTarget();
void SetDeathmatchTarget(std::int32_t provinces);
// Both back to their defaults (tests, a new program state).
void ResetVictoryTargets();
