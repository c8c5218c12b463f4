// Loading the sample world's provinces at a game start: the terrains, the
// goods and the province files (provinces.txt, adjacent.tbl, adj_defs.txt,
// adj_sprites.txt, provinces_special.txt and the city-picture layouts).
// Aim: under 50 ms.
//
// Run from a release build:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DVASTMERE_BENCH=ON -DVASTMERE_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_province_definitions
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/files.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/goods.h"
#include "world/province_definitions.h"
#include "world/terrain.h"

namespace {

void LoadSampleMap() {
    static const bool loaded = [] {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        const bool map = LoadMap();
        CreateGeographyDB();
        return map;
    }();
    if (!loaded) std::abort();
}

void BM_LoadTerrainsGoodsAndProvinces(benchmark::State& state) {
    LoadSampleMap();
    for (auto _ : state) {
        // Every layout is read again, as at the first game start.
        ClearPiwCityDB();
        LoadTerrains();
        LoadProvinces();
        benchmark::DoNotOptimize(GetProvince(kLastProvinceId)->GetGoods());
    }
    if (GetGoodsList().GetCount() < 2 || GetProvince(1)->GetNameKey().empty()) state.SkipWithError("nothing read");
}
BENCHMARK(BM_LoadTerrainsGoodsAndProvinces)->Unit(benchmark::kMillisecond);

void BM_LoadGoods(benchmark::State& state) {
    LoadSampleMap();
    for (auto _ : state) LoadGoods();
}
BENCHMARK(BM_LoadGoods)->Unit(benchmark::kMicrosecond);

}  // namespace
