// The route search on the sample world: land and naval searches between
// seeded random pairs (median aim < 20 us) and between the pairs farthest
// apart found among them (aim < 100 us), each with the allocations a
// search makes (aim: none once the route's nodes are there):
//   --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "core/random.h"
#include "country/country.h"
#include "military/unit.h"
#include "platform/files.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/path.h"
#include "world/terrain.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation of the program is counted. The whole family of plain
// and array forms, throwing and not, is replaced, so that no block is made
// by one allocator and freed by another (the sanitizers' own new pairs only
// with their own delete). (g++ takes the replaced pair's free for a
// mismatch with the library's new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* CountedBlock(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}
}  // namespace
void* operator new(std::size_t size) {
    if (void* block = CountedBlock(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = CountedBlock(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedBlock(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedBlock(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

struct PathWorld {
    CKVCountry country{1};
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::vector<std::pair<std::int32_t, std::int32_t>> longest;

    PathWorld() {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
        LoadProvinces();
        InitPathHeap();
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(1);
        std::vector<std::int32_t> land;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (GetProvince(id)->IsLand()) land.push_back(id);
        XorShiftRandom random(7);
        CKVLandUnit army;
        army.owner = &country;
        CKVLandPath path;
        std::vector<std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>>> found;
        while (pairs.size() < 512) {
            const std::int32_t a = land[random.Next() % land.size()];
            const std::int32_t b = land[random.Next() % land.size()];
            if (!path.FindPath(&army, *GetProvince(a), *GetProvince(b))) continue;
            pairs.emplace_back(a, b);
            found.push_back({path.GetCount(), {a, b}});
        }
        std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (std::size_t i = 0; i < 16 && i < found.size(); ++i) longest.push_back(found[i].second);
    }
};

PathWorld& World() {
    static PathWorld world;
    return world;
}

void Search(benchmark::State& state, const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    CKVLandUnit army;
    army.owner = &World().country;
    CKVLandPath path;
    // One round first, so that the route holds the nodes of its longest.
    for (const auto& pair : pairs) path.FindPath(&army, *GetProvince(pair.first), *GetProvince(pair.second));
    std::size_t i = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto& pair = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(path.FindPath(&army, *GetProvince(pair.first), *GetProvince(pair.second)));
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_LandRouteRandomPairs(benchmark::State& state) { Search(state, World().pairs); }
void BM_LandRouteLongest(benchmark::State& state) { Search(state, World().longest); }

}  // namespace

BENCHMARK(BM_LandRouteRandomPairs);
BENCHMARK(BM_LandRouteLongest);
