// Owner areas on a world of the sample world's size: 2,019 provinces on a
// 45-wide grid of four-way neighbours, about 1,400 land provinces shared by
// 150 countries, about 550 sea zones in 12 regions and a few lakes.
//   BuildOwnerAreas with every land province owned (aim < 5 ms);
//   one ReassignOwnerArea, a border province changing hands (median < 5 us):
//     --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/random.h"
#include "country/country.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

constexpr int kWidth = 45;

struct BenchWorld {
    std::vector<std::unique_ptr<CKVCountry>> countries;
    // Land provinces with a neighbour of another owner.
    std::vector<std::int32_t> borders;

    BenchWorld() {
        CreateProvinceArray();
        for (int i = 1; i <= 150; ++i) countries.push_back(std::make_unique<CKVCountry>(i));
        XorShiftRandom random(4711);
        auto at = [](int x, int y) { return 1 + y * kWidth + x; };
        const int height = (kLastProvinceId + kWidth - 1) / kWidth;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::int32_t id = at(x, y);
                if (id > kLastProvinceId) continue;
                CProvince* p = GetProvince(id);
                // Oceans along the edges and a band down the middle: about 27%.
                const bool sea = x < 4 || x >= kWidth - 3 || y < 2 || y >= height - 2 || (x >= 21 && x < 24);
                if (sea) {
                    p->SetKind(CProvince::Kind::kSea);
                    p->SetRegion((x / 15) + 3 * (y / 12));
                } else if (random.Next() % 100 == 0) {
                    p->SetKind(CProvince::Kind::kLake);
                } else {
                    p->SetKind(CProvince::Kind::kLand);
                    // Countries hold blocks of about nine provinces.
                    CKVCountry* owner = countries[static_cast<std::size_t>(((x / 3) * 17 + (y / 3) * 7) % 150)].get();
                    p->SetOwner(owner);
                    p->SetController(owner);
                    owner->GetOwnedProvinces().AddTail(id);
                }
                if (x > 0 && at(x - 1, y) <= kLastProvinceId) {
                    p->AddNeighbour(at(x - 1, y));
                    GetProvince(at(x - 1, y))->AddNeighbour(id);
                }
                if (y > 0) {
                    p->AddNeighbour(at(x, y - 1));
                    GetProvince(at(x, y - 1))->AddNeighbour(id);
                }
            }
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (!p->IsLand()) continue;
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
                CProvince* q = GetProvince(p->GetNeighbour(i));
                if (q->IsLand() && q->GetOwner() != p->GetOwner()) {
                    borders.push_back(id);
                    break;
                }
            }
        }
    }
    ~BenchWorld() {
        DestroyOwnerAreas();
        countries.clear();
        DestroyProvinceArray();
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
            if (q->IsLand() && q->GetOwner() != nullptr) conqueror = q->GetOwner();
        }
        p->SetOwner(conqueror);
        const auto start = std::chrono::steady_clock::now();
        ReassignOwnerArea(p, conqueror, old, false);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ReassignOwnerArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
