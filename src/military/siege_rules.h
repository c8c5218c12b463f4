// The numbers of a siege, apart from the combat that runs it: the garrison a
// fortress raises, the forces that cover and besiege it, the class of the
// besiegers' guns, how often siege days come, what a siege roll does to the
// city, and what a fallen fortress and its city lose. Everything here is
// plain arithmetic over the defines, so every machine computes the same.
#pragma once

#include <cstdint>

class CKVUnitList;
struct CKVCitySiegeState;

// The garrison raised for a siege: per fortress level (truncated) the
// defines' infantry, cavalry and artillery (each truncated), cavalry and
// artillery only when the controller can build them; halved (integer
// division) in a city below the full-city population.
struct GarrisonSize {
    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;
};
GarrisonSize GetGarrisonSize(float fortressLevel, bool canBuildCavalry, bool canBuildArtillery, bool fullCity);

// The besiegers' size that holds a fortress of the level in check (cover)
// and that besieges it (siege): level × the truncated define.
std::int32_t GetCoverForceSize(std::int32_t fortressLevel);
std::int32_t GetSiegeForceSize(std::int32_t fortressLevel);

// 3 from 40 guns per fortress level, 2 from 25, 1 from 10, else 0.
std::int32_t GetArtilleryClass(std::int32_t artillery, std::int32_t fortressLevel);

// Days from one siege day to the next in siege mode: 30, unless the
// besiegers' land technology level has reached the first level that
// allows fast sieges (-1: no level does; the feature is then open from
// level 0): 19 − 2 × the levels since, at least 7.
std::int32_t GetSiegeDayInterval(bool allowsFastSieges, std::int32_t landLevel, std::int32_t firstFastLevel);

// What a siege roll (die + balance) does: the progress and breaches it
// adds, the share of the garrison it kills, and whether the garrison gives
// up.
struct SiegeRollEffect {
    std::int32_t progress = 0;
    std::int32_t breaches = 0;
    float losses = 0.0f;
    bool surrender = false;
};
SiegeRollEffect GetSiegeRollEffect(std::int32_t roll);

// The roll's effect on the city, then the day's starvation unless the
// garrison gave up: damage + 0.3 when the city is cut off (no port, or a
// blockaded one), else − 0.3 (below 0.01 it is 0); progress at most 8.
void ApplySiegeRoll(CKVCitySiegeState& state, const SiegeRollEffect& effect, bool cutOff);

// The city's terms from the two sides: the best siege skills of the
// besiegers' and the garrison's leaders, the fortress level, the class of
// the besiegers' guns, and the surrender level of progress once the
// garrison is nearly gone.
void UpdateCitySiegeState(CKVCitySiegeState& state, const CKVUnitList& besiegers, const CKVUnitList& garrison,
                          std::int32_t fortressLevel);

// A garrison this small (total size below it) lets the besiegers' progress
// jump to the surrender level.
inline constexpr std::int32_t kNearlyGoneGarrison = 100;
inline constexpr std::int32_t kNearlyGoneProgress = 15;
inline constexpr std::int32_t kMaxSiegeProgress = 8;

// The fall of a fortress. The levels it loses on a draw of 0..99 with the
// define's chance: 1 when the draw is at least 100 − chance, but never
// below level 1 (0 at level 1 or below; a fractional level stops at 1).
float GetFortressLevelLoss(std::int32_t draw, float fortressLevel);
// The people the city loses between religious enemies: 1% of the
// besiegers, at most 1000, never below 5000 people (0 at 5000 or below).
float GetFallenCityLoss(std::int32_t besiegerSize, float population);
inline constexpr float kFallenCityFloor = 5000.0f;
