// The architect: one choice of every computer-run country's architect
// (aim: under 2 ms for the 120 countries), and one building plan's choice
// of province over a country of about 30 provinces (aim: under 50 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/architect.h"
#include "ai/build_plans.h"
#include "ai/king.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "sample_kings.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

// The plan a choice started is taken away unseen, so the next choice
// starts from nothing again.
void TakePlan(CAIArchitect& architect) {
    CAIBuildPlan* plan = architect.GetPlan();
    if (plan == nullptr) return;
    architect.EraseChild(plan);
    if (CAIKing* king = plan->GetKing()) king->WithdrawRequests(plan);
    delete plan;
}

void BM_ChooseOfEveryArchitect(benchmark::State& state) {
    SampleWorld world;
    BeginKings();
    std::vector<CAIArchitect*> architects;
    for (CKVAI* ai : StartKings(world, 5000.0f))
        if (auto* a = dynamic_cast<CAIArchitect*>(ai->king->GetArchitect())) architects.push_back(a);
    std::int64_t started = 0;
    for (auto _ : state) {
        for (CAIArchitect* a : architects) a->Choose();
        state.PauseTiming();
        for (CAIArchitect* a : architects) {
            started += a->GetPlan() != nullptr ? 1 : 0;
            TakePlan(*a);
        }
        GetScheduler().Clear();
        state.ResumeTiming();
    }
    state.counters["architects"] = static_cast<double>(architects.size());
    state.counters["plans_per_round"] =
        state.iterations() > 0 ? static_cast<double>(started) / static_cast<double>(state.iterations()) : 0.0;
    EndKings(world);
}

void EvaluateOverLargestCountry(benchmark::State& state, BuildingKind kind) {
    SampleWorld world;
    BeginKings();
    std::vector<CKVAI*> countries = StartKings(world, 5000.0f);
    CKVAI* largest = nullptr;
    for (CKVAI* ai : countries)
        if (largest == nullptr || ai->ownedprovinces.GetCount() > largest->ownedprovinces.GetCount()) largest = ai;
    if (largest == nullptr) {
        state.SkipWithError("no computer-run country");
        EndKings(world);
        return;
    }
    // The country grows to 30 provinces with others' cities.
    for (CKVAI* ai : countries) {
        if (ai == largest) continue;
        std::vector<std::int32_t> owned;
        ai->ownedprovinces.ForEach([&](std::int32_t id) { owned.push_back(id); });
        for (std::int32_t id : owned) {
            if (largest->ownedprovinces.GetCount() >= 30) break;
            CProvince* p = GetProvince(id);
            if (p == nullptr || p->IsCapital()) continue;
            p->SetOwner(largest);
            p->SetController(largest);
        }
    }
    // The land areas a game builds at its start (the fortress plan's
    // provinces).
    BuildOwnerAreas();
    CAIBuildPlan* plan = MakeBuildPlan(largest->king, kind);
    for (auto _ : state) benchmark::DoNotOptimize(plan->Evaluate());
    state.counters["provinces"] = static_cast<double>(largest->ownedprovinces.GetCount());
    state.counters["target"] = static_cast<double>(plan->GetTargetProvince());
    delete plan;
    DestroyOwnerAreas();
    EndKings(world);
}

void BM_EvaluateBailiffPlan(benchmark::State& state) { EvaluateOverLargestCountry(state, BuildingKind::kBailiff); }
void BM_EvaluateFortressPlan(benchmark::State& state) { EvaluateOverLargestCountry(state, BuildingKind::kFortress); }

}  // namespace

BENCHMARK(BM_ChooseOfEveryArchitect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateBailiffPlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateFortressPlan)->Unit(benchmark::kMicrosecond);
