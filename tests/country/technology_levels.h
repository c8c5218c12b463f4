// Three levels in each technology branch, so that investments stay in a
// branch instead of being refused for want of a level to reach.
#pragma once

#include "../world/technology_fixture.h"
#include "world/technology.h"

namespace test {

inline void UseThreeTechnologyLevels(DataFolder& data) {
    data.Write("db/technologies/land.txt", LandBlock(0, 0) + LandBlock(1, 10) + LandBlock(2, 20));
    data.Write("db/technologies/naval.txt", NavalBlock(0, 0) + NavalBlock(1, 10) + NavalBlock(2, 20));
    data.Write("db/technologies/infra.txt", SimpleBlock("infra_efficiency", 0, 0) + SimpleBlock("infra_efficiency", 1, 10) +
                   SimpleBlock("infra_efficiency", 2, 20));
    data.Write("db/technologies/trade.txt", SimpleBlock("trade_efficiency", 0, 0) + SimpleBlock("trade_efficiency", 1, 10) +
                   SimpleBlock("trade_efficiency", 2, 20));
    LoadTechnologyTables();
}

}  // namespace test
