// How large an army and navy a computer-run king wants: men of infantry
// and cavalry, pieces of artillery, and warships, galleys and transports,
// from its country's income, manpower, coast, shipyards, admirals and the
// fleets of its neighbours.
#pragma once

#include <cstdint>

class CAIKing;

// What the targets are made from.
struct ForceInputs {
    // The integer sum of the provinces' yearly incomes, and the maximum
    // manpower.
    std::int32_t incomeSize = 0;
    std::int32_t maxManpower = 0;
    bool canBuildCavalry = false;
    bool canBuildArtillery = false;
    std::int32_t infantryPrice = 1;
    std::int32_t cavalryPrice = 1;
    std::int32_t admirals = 0;
    // The fantasy switch, yearly colonists of 0.99 or more, or an explorer
    // or conquistador: transports for expeditions.
    bool explores = false;
    std::int32_t ownedProvinces = 0;
    float coastalShare = 0.0f;
    std::int32_t shipyards = 0;
    // The largest warships + galleys / 4 among the countries it borders.
    // GatherForceInputs reads the neighbours only as far as they can move
    // the fleet's target: not at all when the own target (OwnFleetTarget)
    // already reaches the owned provinces, and no further once one
    // neighbour's fleet does (the target never exceeds them).
    std::int32_t neighbourFleet = 0;
    bool prefersGalleys = false;
    // The present navy's monthly upkeep, and last month's income.
    float navyUpkeep = 0.0f;
    float lastMonthIncome = 0.0f;
};

struct ForceTargets {
    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;
    std::int32_t warships = 0;
    std::int32_t galleys = 0;
    std::int32_t transports = 0;
};

ForceTargets ComputeForceTargets(const ForceInputs& in);
// The warships wanted for the own admirals, coast and shipyards, before the
// neighbours' fleets and the owned provinces bound it.
std::int32_t OwnFleetTarget(const ForceInputs& in);
// The inputs as the king's country has them now (prices are read without
// changing the country's inflation).
ForceInputs GatherForceInputs(CAIKing& king);
