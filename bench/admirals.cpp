// The admirals' work on the sample world: one admiral's scan of its sea
// area with its three plans (naval attack, blockade, break-blockade; aim:
// under 200 µs), and a year of every computer-run country's admirals
// thinking and scanning their seas (26 thinks, one a fortnight; reported).
// Every country has charted every sea and hostile pirate fleets stand in
// one of the admiral's zones, so the probes have something to weigh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/admirals.h"
#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/subscriptions.h"
#include "ai/unit_orders.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "sample_countries.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

struct AdmiralsWorld {
    SampleWorld world;
    CAIAdmiral* admiral = nullptr;
    std::vector<CAIAdmiral*> admirals;
    std::vector<CKVUnit*> pirates;

    AdmiralsWorld() {
        InitIdentityRegistries(kNullID);
        ClearSubscriberLists();
        SeedGameRandom(4711);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id))
                for (const std::int32_t index : world.landed) p->Discover(index);
        for (const std::int32_t index : world.landed)
            if (auto* c = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); c != nullptr && c->king != nullptr) c->Start();
        // The areas a game builds at its start: the kings make their
        // admirals as the seas appear beside their land.
        BuildOwnerAreas();
        for (const std::int32_t index : world.landed) {
            CAIKing* king = GetKingOf(GetCountryByIndex(index));
            if (king == nullptr) continue;
            for (CAIAgent* agent : king->GetAdmirals()) {
                auto* a = dynamic_cast<CAIAdmiral*>(agent);
                if (a == nullptr) continue;
                admirals.push_back(a);
                if (admiral == nullptr || a->GetArea()->GetProvinceCount() > admiral->GetArea()->GetProvinceCount())
                    admiral = a;
            }
        }
        CKVCountry* pirateCountry = GetCountryByIndex(GetPiratesCountryIndex());
        if (admiral == nullptr || pirateCountry == nullptr) return;
        // Pirates in every third zone of the largest admiral's sea.
        const std::vector<CProvince*> zones = admiral->AreaProvinces();
        for (std::size_t i = 0; i < zones.size(); i += 3) {
            auto* fleet = new CKVNavalUnit(pirateCountry);
            fleet->CKVDynamicObject::AssignNewID();
            fleet->counts[0] = 3.0f;
            fleet->morale = 1.0f;
            pirateCountry->units.AddTail(fleet);
            fleet->SetLocation(zones[i]->GetId());
            pirates.push_back(fleet);
        }
    }
    ~AdmiralsWorld() {
        GetScheduler().DropInputEvents();
        GetScheduler().Clear();
        for (CKVUnit* fleet : pirates) {
            if (CProvince* p = GetProvince(fleet->location); p != nullptr && p->units != nullptr) p->units->Remove(fleet);
            fleet->owner->units.Remove(fleet);
            delete fleet;
        }
        for (const std::int32_t index : world.landed)
            if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
        DeleteAllAgents();
        DestroyOwnerAreas();
        ClearOwnStopMarks();
        ClearSubscriberLists();
        FreeIdentityRegistries();
    }
};

void BM_AdmiralScanWithThreeTemplates(benchmark::State& state) {
    AdmiralsWorld w;
    if (w.admiral == nullptr) {
        state.SkipWithError("no computer-run country with an admiral");
        return;
    }
    const std::vector<CProvince*> zones = w.admiral->AreaProvinces();
    std::int64_t kept = 0;
    for (auto _ : state) {
        w.admiral->ScanProvinces(kTemplateNavalAttack, zones);
        w.admiral->ScanProvinces(kTemplateBlockade, zones);
        w.admiral->ScanProvinces(kTemplateBreakBlockade, zones);
        state.PauseTiming();
        kept += w.admiral->GetCandidateCount();
        w.admiral->DropCandidates();
        state.ResumeTiming();
    }
    state.counters["zones"] = static_cast<double>(zones.size());
    state.counters["candidates"] = benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}

void BM_AYearOfEveryAdmiral(benchmark::State& state) {
    AdmiralsWorld w;
    if (w.admirals.empty()) {
        state.SkipWithError("no admirals");
        return;
    }
    for (auto _ : state) {
        for (std::int32_t think = 0; think < 26; ++think) {
            for (CAIAdmiral* admiral : w.admirals) {
                admiral->OnTick(1);
                admiral->ScanAttackTargets();
                admiral->ScanObjectives();
                admiral->DropCandidates();
            }
        }
        state.PauseTiming();
        GetScheduler().DropInputEvents();
        GetScheduler().Clear();
        state.ResumeTiming();
    }
    state.counters["admirals"] = static_cast<double>(w.admirals.size());
}

}  // namespace

BENCHMARK(BM_AdmiralScanWithThreeTemplates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AYearOfEveryAdmiral)->Unit(benchmark::kMillisecond);
