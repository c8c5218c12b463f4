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
// The victory type (0 to 2) the front end chose for the game it starts;
// -1 leaves the file's. The next game's initialisation takes it over its
// header's type and forgets it (that game's saves carry it on).
void SetChosenGameType(std::int32_t type);
// The chosen type, forgotten: -1 when none was chosen.
std::int32_t TakeChosenGameType();
// Both targets back to their defaults and no chosen type (tests, a new
// program state).
void ResetVictoryTargets();
