// The king's army and navy: the force targets of every computer-run king
// of the sample world (aim: under 1 ms for the 120 kings), and a
// build-army plan's set-up, the hand-over of its recruiting province and
// its order when the money comes (aim: under 20 us).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/build_unit_plans.h"
#include "ai/force_targets.h"
#include "ai/king.h"
#include "ai/request.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "world/technology.h"
#include "sample_kings.h"

namespace {

void BM_ForceTargetsOfEveryKing(benchmark::State& state) {
    SampleWorld world;
    BeginKings();
    std::vector<CAIKing*> kings;
    for (CKVAI* ai : StartKings(world)) kings.push_back(ai->king);
    for (auto _ : state)
        for (CAIKing* king : kings) king->SetForceTargets();
    state.counters["kings"] = static_cast<double>(kings.size());
    EndKings(world);
}

void BM_BuildArmyPlanSetUpHandOverAndOrder(benchmark::State& state) {
    SampleWorld world;
    BeginKings();
    LoadTechnologyTables();
    CKVAI* ai = nullptr;
    CProvince* city = nullptr;
    // A computer-run country with a city that may raise a regiment.
    for (const std::int32_t index : world.landed) {
        auto* candidate = dynamic_cast<CKVAI*>(GetCountryByIndex(index));
        if (candidate == nullptr || candidate->king == nullptr) continue;
        candidate->GetTechnology().land.SetLevel(30);
        candidate->manpower = 100.0f;
        candidate->treasury = 1.0e6f;
        candidate->inflation = 0.0f;
        candidate->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (city == nullptr && p != nullptr && p->GetRecruitLimit() > 0 && candidate->CanRaiseArmy(id, 1000, 0, 0))
                city = p;
        });
        if (city != nullptr) {
            ai = candidate;
            break;
        }
    }
    if (ai == nullptr) {
        state.SkipWithError("no computer-run country may raise an army");
        FreeTechnologyTables();
        FreeIdentityRegistries();
        return;
    }
    ai->Start();
    CAIKing* king = ai->king;
    std::int64_t orders = 0;
    for (auto _ : state) {
        auto* plan = new CAIBuildArmyPlan(king);
        plan->SetParent(king);
        plan->Setup(3000.0f, 0, 0, 1.0f, 0.75f, city);
        king->AddChild(plan);
        plan->Start();
        // The king's hand-over, then the money: the order goes out.
        if (CAIRequest* request = plan->GetRequest(kRequestBarrack)) request->Clear();
        MoveBarrackProvince(city, king, plan);
        GiveMoneyToAgent(king, plan, plan->GetCommitted());
        orders += plan->GetOrdersSent();
        state.PauseTiming();
        GetScheduler().DropInputEvents();
        if (plan->IsActive()) plan->Cancel();
        GetScheduler().RunReadyEvents();
        for (std::int32_t kind = 0; kind < kRequestKinds; ++kind) king->ServeRequests(kind);
        king->AddMoney(1.0e6f);
        state.ResumeTiming();
    }
    state.counters["orders"] = benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kAvgIterations);
    EndKings(world);
    FreeTechnologyTables();
}

}  // namespace

BENCHMARK(BM_BuildArmyPlanSetUpHandOverAndOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForceTargetsOfEveryKing)->Unit(benchmark::kMicrosecond);
