// What the sample world's provinces.txt says of a province beyond its map
// data: its city-picture layout (with the layout files under
// db\interface\piw\), its wealth, its natives and its strategic value.
#pragma once

#include <cstdint>
#include <vector>

#include "world_model.h"

namespace worldgen {

// The layouts, each written as db\interface\piw\<name>.txt.
inline constexpr const char* kPiwLayouts[] = {"inland", "coastal", "highland"};
// The layout of a land province (inland, coastal or highland); water
// provinces name none and get the game's default, "inland".
const char* ProvinceLayout(const ModelProvince& province);

// The land continents settled from of old (the first half of them in the
// model's order); the others hold natives and wait for colonists.
bool IsSettledContinent(const WorldModel& model, std::int32_t continent);

// Base tax value 1 to 12 and manpower 1 to 8 of a land province, richer on
// settled continents, on fertile terrain, along rivers and coasts.
std::int32_t ProvinceIncome(const WorldModel& model, const ModelProvince& province);
std::int32_t ProvinceManpower(const WorldModel& model, const ModelProvince& province);

// The strategic value of every province, indexed by id (0 for water and
// the polar wastes): 10 for a country's capital (where the centres of trade
// stand too), 8 for each end of a strait, 8 for land touching another
// continent's and 4 for land touching another region's (the chokepoints
// between them), 4 for a coast on a sea zone whose control counts and 2 for
// hills and mountains, where a fortress holds best.
std::vector<std::int32_t> ProvinceStrategicValues(World& world, const WorldModel& model);

}  // namespace worldgen
