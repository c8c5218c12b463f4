// The expansion minister on the sample campaign at its start: the survey
// of a minister's start (classifying what the country knows and building
// its land and sea frontiers) for every computer-run country (aim: under
// 20 ms for the 120 countries), and a sea exploration plan's choice of the
// next zone for a fleet worn by attrition, which first seeks the nearest
// friendly port (aim: under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "ai/ai_country.h"
#include "ai/expansion_minister.h"
#include "ai/expansion_plans.h"
#include "ai/expansion_rules.h"
#include "ai/king.h"
#include "bench_folder.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "military/unit.h"
#include "support/headless_game.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

struct Campaign {
    Campaign() {
        test::HeadlessOptions options = test::SampleCampaignOptions(7, 1, false);
        options.startTechnology = 11;
        game = std::make_unique<test::HeadlessGame>(folder.Root(), options);
        game->RunFrame();
    }
    std::vector<CKVAI*> Computers() const {
        std::vector<CKVAI*> out;
        for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
            if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && ai->king != nullptr)
                out.push_back(ai);
        return out;
    }
    Folder folder{"vastmere_expansion_"};
    std::unique_ptr<test::HeadlessGame> game;
};

void BM_SurveyOfEveryMinister(benchmark::State& state) {
    Campaign campaign;
    const std::vector<CKVAI*> computers = campaign.Computers();
    std::int64_t frontier = 0;
    for (auto _ : state) {
        for (CKVAI* ai : computers) {
            CAIExpansionMinister minister(ai, ai->king);
            minister.Survey();
            frontier += static_cast<std::int64_t>(minister.GetLandFrontier().size() + minister.GetSeaFrontier().size());
            benchmark::DoNotOptimize(minister.GetColonies().data());
        }
    }
    state.counters["countries"] = static_cast<double>(computers.size());
    state.counters["frontier_per_round"] =
        state.iterations() > 0 ? static_cast<double>(frontier) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_SurveyOfEveryMinister)->Unit(benchmark::kMillisecond);

// A fleet of the computer country with the most fleets, at sea long enough
// to wear away.
void BM_SeaPlanNextTargetWithAttritionDetour(benchmark::State& state) {
    Campaign campaign;
    CKVAI* best = nullptr;
    CKVUnit* fleet = nullptr;
    for (CKVAI* ai : campaign.Computers())
        ai->units.ForEach([&](CKVUnit* unit) {
            if (fleet == nullptr && unit != nullptr && unit->IsNavalUnit() && unit->location > 0) {
                best = ai;
                fleet = unit;
            }
        });
    if (fleet == nullptr) {
        state.SkipWithError("no computer fleet");
        return;
    }
    // Long at sea, out in the sea zone nearest its port where it wears
    // away (none of its country's coast beside it).
    const CProvince* port = GetProvince(fleet->location);
    if (CKVNavalUnit* naval = fleet->AsNavalUnit()) naval->putToSeaDate = GameDate{0, 0, 1300};
    std::int32_t sea = 0;
    float nearest = 0.0f;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && port != nullptr; ++id) {
        const CProvince* zone = GetProvince(id);
        if (zone == nullptr || !zone->IsSea()) continue;
        fleet->location = id;
        if (!NeedsAttritionDetour(fleet->GetAttritionRate())) continue;
        const float d = GetProvinceDistance(*port, *zone);
        if (sea == 0 || d < nearest) {
            sea = id;
            nearest = d;
        }
    }
    if (sea == 0) {
        state.SkipWithError("no sea wears the fleet away");
        return;
    }
    fleet->location = sea;
    CAIExploreSeaZonePlan plan(best->king);
    plan.GetFleetList()->AddTail(fleet);
    const float rate = fleet->GetAttritionRate();
    std::int64_t ports = 0;
    for (auto _ : state) {
        SeedGameRandom(11);
        benchmark::DoNotOptimize(plan.ChooseNextTarget());
        state.PauseTiming();
        ports += plan.FindDetourPort(*fleet) != 0 ? 1 : 0;
        GetScheduler().DropInputEvents();
        state.ResumeTiming();
    }
    plan.GetFleetList()->RemoveAll();
    state.counters["attrition"] = rate;
    state.counters["port_found"] =
        state.iterations() > 0 ? static_cast<double>(ports) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_SeaPlanNextTargetWithAttritionDetour)->Unit(benchmark::kMicrosecond);

}  // namespace
