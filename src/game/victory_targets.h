// The victory settings a player chooses before a game: the victory points
// a supremacy game is won with and the share of provinces that wins a
// deathmatch. The front end sets them; the game reads them.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kDefaultSupremacyTarget = 500;
inline constexpr std::int32_t kDefaultDeathmatchTarget = 50;

std::int32_t GetSupremacyTarget();
void SetSupremacyTarget(std::int32_t target);
std::int32_t GetDeathmatchTarget();
void SetDeathmatchTarget(std::int32_t target);
