// Owner areas on the sample world, its land shared by 150 countries (each
// geography area one owner's, in turn):
//   BuildOwnerAreas with every land province owned (aim < 5 ms);
//   one ReassignOwnerArea, a border province changing hands (median < 5 us):
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/random.h"
#include "country/country.h"
#include "platform/files.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/owner_area.h"
#include "world/terrain.h"

namespace {

constexpr int kOwnerAreaCountries = 150;

struct BenchWorld {
    std::vector<std::unique_ptr<CKVCountry>> countries;
    // Land provinces with a land neighbour of another owner.
    std::vector<std::int32_t> borders;

    BenchWorld() {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
        LoadProvinces();
        for (int i = 1; i <= kOwnerAreaCountries; ++i) countries.push_back(std::make_unique<CKVCountry>(i));
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (!p->IsLand() || p->GetArea() < 0) continue;
            CKVCountry* owner = countries[static_cast<std::size_t>(p->GetArea() % kOwnerAreaCountries)].get();
            p->SetOwner(owner);
            p->SetController(owner);
            owner->GetOwnedProvinces().AddTail(id);
        }
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (p->GetOwner() == nullptr) continue;
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
                const CProvince* q = GetProvince(p->GetNeighbour(i));
                if (q->GetOwner() != nullptr && q->GetOwner() != p->GetOwner()) {
                    borders.push_back(id);
                    break;
                }
            }
        }
    }
    ~BenchWorld() {
        DestroyOwnerAreas();
        countries.clear();
        DestroyGeographyProvinceLists();
        DestroyProvinceArray();
        DestroyGeographyDB();
        DestroyTerrains();
    }
};

void BM_BuildOwnerAreas(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        BuildOwnerAreas();
        state.PauseTiming();
        DestroyOwnerAreas();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildOwnerAreas)->Unit(benchmark::kMillisecond);

// Each step hands a border province to the owner of one of its foreign
// neighbours; the next step gives it back.
void BM_ReassignOwnerArea(benchmark::State& state) {
    BenchWorld world;
    BuildOwnerAreas();
    XorShiftRandom random(99);
    for (auto _ : state) {
        CProvince* p = GetProvince(world.borders[random.Next() % world.borders.size()]);
        CKVCountry* old = p->GetOwner();
        CKVCountry* conqueror = old;
        for (std::int32_t i = 0; i < p->GetNeighbourCount() && conqueror == old; ++i) {
            CProvince* q = GetProvince(p->GetNeighbour(i));
            if (q->GetOwner() != nullptr) conqueror = q->GetOwner();
        }
        p->SetOwner(conqueror);
        const auto start = std::chrono::steady_clock::now();
        ReassignOwnerArea(p, conqueror, old, false);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ReassignOwnerArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
