// The sample world's goods (db\goods.txt) and how provinces choose theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world_model.h"

namespace worldgen {

struct ModelGoods {
    const char* name;
    const char* display;
    // The climates it grows in (bit n: climate n).
    std::uint32_t climates;
    bool precious;  // the inflationary precious metal: mined, with a value
};

// The goods in the order of goods.txt.
const std::vector<ModelGoods>& SampleGoods();
// The goods of a land province (by its climate, terrain and id); null for
// a province that produces nothing (water).
const ModelGoods* ChooseProvinceGoods(const ModelProvince& province);

}  // namespace worldgen
