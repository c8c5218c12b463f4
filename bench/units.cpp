// A month's unit figures for 2,500 armies and fleets on the sample world:
// every country of the world owns its national provinces and keeps armies
// in them and fleets in the sea zones; each unit takes its monthly
// attrition (the regiments standing with it, its commander, the province's
// supply and attrition, a fleet's months at sea), the losses it brings, its
// monthly upkeep at its owner's prices, and its morale step (aim under
// 2 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "military/unit.h"
#include "sample_world.h"
#include "world/Province.h"

namespace {

struct Kept {
    CKVUnit* unit;
    std::array<float, 3> counts;
};

void BM_MonthOfUnitFigures(benchmark::State& state) {
    constexpr int kUnits = 2500;
    LoadSampleWorld();
    auto* game = new CKVGame();
    SetCurrentDate(GameDate{0, 6, 1500});
    std::vector<CKVCountry*> countries;
    for (std::int32_t index : test::CreateSampleCountries(true)) countries.push_back(GetCountryByIndex(index));
    std::vector<std::int32_t> land;
    std::vector<std::int32_t> seas;
    for (CKVCountry* country : countries)
        country->nationalprovinces.ForEach([&](std::int32_t id) {
            if (GetProvince(id)->IsLand()) land.push_back(id);
        });
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->IsSea()) seas.push_back(id);

    std::vector<std::unique_ptr<CKVUnit>> units;
    std::vector<Kept> kept;
    for (int i = 0; i < kUnits && !land.empty() && !seas.empty(); ++i) {
        if (i % 5 == 0) {
            const std::int32_t sea = seas[static_cast<std::size_t>(i / 5) % seas.size()];
            auto fleet = std::make_unique<CKVNavalUnit>(countries[static_cast<std::size_t>(i) % countries.size()]);
            fleet->warships() = 10.0f + static_cast<float>(i % 7);
            fleet->galleys() = static_cast<float>(i % 2);
            fleet->transports() = 5.0f;
            fleet->putToSeaDate = GameDate{0, 2, 1500};
            fleet->location = sea;
            units.push_back(std::move(fleet));
        } else {
            const std::int32_t id = land[static_cast<std::size_t>(i * 7) % land.size()];
            auto army = std::make_unique<CKVLandUnit>(GetProvince(id)->GetOwner());
            army->infantry() = 5000.0f + static_cast<float>(i % 13) * 100.0f;
            army->cavalry() = 1000.0f;
            army->artillery() = static_cast<float>(i % 3);
            army->location = id;
            units.push_back(std::move(army));
        }
        CKVUnit* unit = units.back().get();
        unit->morale = 2.0f;
        GetProvince(unit->location)->units->AddTail(unit);
        kept.push_back(Kept{unit, {unit->counts[0], unit->counts[1], unit->counts[2]}});
    }

    for (auto _ : state) {
        float losses = 0.0f;
        float upkeep = 0.0f;
        for (const Kept& k : kept) {
            CKVUnit* unit = k.unit;
            const float attrition = unit->GetMonthlyAttrition();
            if (attrition > 0.0f) losses += attrition - unit->ApplyLossAmount(attrition, 1);
            upkeep += unit->GetMonthlyMaintenance();
            unit->UpdateMorale();
        }
        benchmark::DoNotOptimize(losses);
        benchmark::DoNotOptimize(upkeep);
        state.PauseTiming();
        for (const Kept& k : kept) {
            for (int c = 0; c < 3; ++c) k.unit->counts[c] = k.counts[static_cast<std::size_t>(c)];
            k.unit->morale = 2.0f;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kept.size()));
    state.counters["units"] = static_cast<double>(kept.size());

    for (const Kept& k : kept) GetProvince(k.unit->location)->units->Remove(k.unit);
    units.clear();
    delete game;
    UnloadSampleWorld();
}
BENCHMARK(BM_MonthOfUnitFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
