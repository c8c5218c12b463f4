// The small technology tables of the map and unit tests: three naval
// levels (the last gives the sight range), one level of each other branch.
#pragma once

#include <string>

#include "support/temp_folder.h"

namespace test {

inline void WriteSmallTechnologyTables(const TempFolder& data) {
    std::string naval;
    for (int level = 0; level < 3; ++level)
        naval += "technology = { id = " + std::to_string(level) +
                 " average_years = 0 warship_fire = 100 galley_fire = 50 warship_shock = 80 galley_shock = 60"
                 " naval_attrition = 0.5 naval_morale = 1.2 wind = 1.5 low_wind = 6 sprite_level = 3 era = 1" +
                 std::string(level == 2 ? " sightrange = yes" : "") + " }\n";
    data.Write("db/technologies/naval.txt", naval);
    data.Write("db/technologies/land.txt",
               "technology = { id = 0 average_years = 0 infantry_fire = 50 cavalry_fire = 40 artillery_fire = 30"
               " infantry_shock = 20 cavalry_shock = 120 artillery_shock = 10 land_attrition = 0.5"
               " land_morale = 1.5 sprite_level = 2 era = 0 }\n");
    data.Write("db/technologies/infra.txt", "technology = { id = 0 average_years = 0 infra_efficiency = 0.5 }\n");
    data.Write("db/technologies/trade.txt", "technology = { id = 0 average_years = 0 trade_efficiency = 0.5 }\n");
}

}  // namespace test
