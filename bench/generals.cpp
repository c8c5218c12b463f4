// A general's work on the sample world: its scan of 20 provinces with the
// land-attack and conquer probes (aim: under 200 µs), a defend plan
// choosing its garrisons in an area of 20 provinces (aim: under 200 µs),
// and a year of every computer-run country's generals looking over their
// areas for attacks and objectives (26 thinks, one a fortnight; reported).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/defend_plans.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/subscriptions.h"
#include "ai/unit_orders.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "military/unit.h"
#include "sample_kings.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

struct GeneralsWorld {
    SampleWorld world;
    CKVAI* ai = nullptr;
    CAIGeneral* general = nullptr;
    std::vector<CProvince*> provinces;
    // Every general of every computer-run country (BM_AYearOfEveryGeneral).
    std::vector<CAIGeneral*> generals;

    explicit GeneralsWorld(bool everyKing = false) {
        BeginKings();
        ai = LargestComputerCountry(world);
        if (everyKing) StartKings(world);
        if (ai == nullptr) return;
        if (!everyKing) ai->Start();
        // The areas a game builds at its start: the king makes its generals.
        BuildOwnerAreas();
        for (CAIAgent* agent : ai->king->GetGenerals()) {
            auto* g = dynamic_cast<CAIGeneral*>(agent);
            if (g != nullptr && (general == nullptr || g->GetArea()->GetProvinceCount() >
                                                           general->GetArea()->GetProvinceCount()))
                general = g;
        }
        // 20 land provinces: the country's and the land around them.
        ai->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand()) return;
            provinces.push_back(p);
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i)
                if (CProvince* n = GetProvince(p->GetNeighbour(i)); n != nullptr && n->IsLand()) provinces.push_back(n);
        });
        if (provinces.size() > 20) provinces.resize(20);
        for (const std::int32_t index : world.landed)
            if (CAIKing* king = GetKingOf(GetCountryByIndex(index)); king != nullptr && king->IsActive())
                for (CAIAgent* agent : king->GetGenerals())
                    if (auto* g = dynamic_cast<CAIGeneral*>(agent)) generals.push_back(g);
    }
    ~GeneralsWorld() {
        GetScheduler().DropInputEvents();
        GetScheduler().Clear();
        for (const std::int32_t index : world.landed)
            if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
        DeleteAllAgents();
        DestroyOwnerAreas();
        ClearOwnStopMarks();
        ClearSubscriberLists();
        FreeIdentityRegistries();
    }
};

void BM_GeneralScanOf20Provinces(benchmark::State& state) {
    GeneralsWorld w;
    if (w.general == nullptr || w.provinces.size() < 20) {
        state.SkipWithError("no computer-run country with a general and 20 provinces around it");
        return;
    }
    std::int64_t kept = 0;
    for (auto _ : state) {
        w.general->ScanProvinces(kTemplateLandAttack, w.provinces);
        w.general->ScanProvinces(kTemplateConquer, w.provinces);
        state.PauseTiming();
        kept += w.general->GetCandidateCount();
        w.general->DropCandidates();
        state.ResumeTiming();
    }
    state.counters["provinces"] = static_cast<double>(w.provinces.size());
    state.counters["candidates"] = benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}

// The defend plan's area grown to 20 land provinces: its own and the land
// around them, nearest first.
void GrowAreaTo20(CKVLandArea& area) {
    std::vector<CProvince*> reached;
    area.GetProvinces().ForEach([&](CProvince* p) { reached.push_back(p); });
    for (std::size_t next = 0; next < reached.size() && area.GetProvinceCount() < 20; ++next) {
        CProvince* p = reached[next];
        for (std::int32_t i = 0; i < p->GetNeighbourCount() && area.GetProvinceCount() < 20; ++i) {
            CProvince* n = GetProvince(p->GetNeighbour(i));
            if (n == nullptr || !n->IsLand() || n->GetLandArea() == &area) continue;
            if (CKVOwnerArea* old = n->GetLandArea()) old->RemoveProvince(n);
            area.AddProvince(n);
            n->SetLandArea(&area);
            reached.push_back(n);
        }
    }
}

void BM_AssignGarrisons(benchmark::State& state) {
    GeneralsWorld w;
    CAIDefendPlan* defend = w.general != nullptr ? w.general->GetDefendPlan() : nullptr;
    if (defend == nullptr || defend->GetArea() == nullptr) {
        state.SkipWithError("no defend plan");
        return;
    }
    GrowAreaTo20(*defend->GetArea());
    if (defend->GetArea()->GetProvinceCount() < 20) {
        state.SkipWithError("no 20 land provinces around the defend plan's area");
        return;
    }
    defend->SetBudget(20000.0f);
    CAIKing* king = w.ai->king;
    std::int64_t made = 0;
    for (auto _ : state) {
        defend->AssignGarrisons();
        state.PauseTiming();
        made += defend->GetChildList().GetCount();
        // Back to where a defend plan's tick finds itself: the garrisons of
        // the last assignment cancelled (as the tick does before it assigns)
        // and gone, their requests off the king's list, nothing queued.
        defend->CancelActiveChildren();
        auto& scheduler = GetScheduler();
        while (!scheduler.IsUndatedEmpty()) scheduler.RunNextEvent();
        king->ServeRequests(kRequestArmy);
        scheduler.DropInputEvents();
        scheduler.Clear();
        state.ResumeTiming();
    }
    state.counters["provinces"] = static_cast<double>(defend->GetArea()->GetProvinceCount());
    state.counters["garrisons"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.counters["agents"] = static_cast<double>(GetLiveAgentCount());
}

void BM_AYearOfEveryGeneral(benchmark::State& state) {
    GeneralsWorld w(true);
    if (w.generals.empty()) {
        state.SkipWithError("no generals");
        return;
    }
    for (auto _ : state) {
        for (std::int32_t think = 0; think < 26; ++think) {
            for (CAIGeneral* general : w.generals) {
                general->ScanAttackTargets();
                general->ScanObjectives();
                general->DropCandidates();
            }
        }
        state.PauseTiming();
        GetScheduler().DropInputEvents();
        GetScheduler().Clear();
        state.ResumeTiming();
    }
    state.counters["generals"] = static_cast<double>(w.generals.size());
}

}  // namespace

BENCHMARK(BM_GeneralScanOf20Provinces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssignGarrisons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AYearOfEveryGeneral)->Unit(benchmark::kMillisecond);
