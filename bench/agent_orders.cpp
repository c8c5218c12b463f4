// The agents' unit orders on the sample world: 1,000 MoveUnitTo orders
// (aim: under 50 ms) and a transport plan's Setup with its route search
// (aim: a median under 100 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/military_plan.h"
#include "ai/subscriptions.h"
#include "ai/unit_orders.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "sample_kings.h"
#include "world/path.h"

namespace {

// A bare concrete plan, there so that the orders have an agent to come from. The constructor
// enters it as a child of the king before starting it, and the benchmark that creates it with new
// keeps no ownership, leaving it to the teardown in OrdersWorld.
class OrderPlan : public CAIPlan {
public:
    explicit OrderPlan(CAIKing* king) : CAIPlan(king->GetOwner(), king) {
        SetParent(king);
        king->AddChild(this);
        Start();
    }
    std::int32_t GetPlanType() const override { return 59; }
};

// The world is the first member, so it is destroyed last: the destructor body can still walk
// world.landed and look up its countries. Both benchmarks must check ai for null before use, since
// the constructor stops early when no country qualifies.
struct OrdersWorld {
    SampleWorld world;
    CKVAI* ai = nullptr;
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    std::vector<CProvince*> targets;

    OrdersWorld() {
        BeginKings();
        ai = LargestComputerCountry(world);
        if (ai == nullptr) return;
        ai->Start();
        // Its provinces and the land around them are the targets.
        ai->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand()) return;
            targets.push_back(p);
            // Duplicates are kept: a province bordering three of the country's own is entered
            // three times, and an owned one again through its neighbours. The list therefore
            // weighs towards the interior and its size is not a count of provinces.
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i)
                if (CProvince* n = GetProvince(p->GetNeighbour(i)); n != nullptr && n->IsLand()) targets.push_back(n);
        });
    }
    // Pending events go first, before the units and agents they could refer to. Each army is then
    // taken out of its province's and its owner's lists and loses its agent and followers, so that
    // no list keeps a pointer to it. The army objects are freed only after the agents are gone.
    ~OrdersWorld() {
        GetScheduler().DropInputEvents();
        GetScheduler().Clear();
        for (auto& army : armies) {
            if (army->location > 0)
                if (CProvince* p = GetProvince(army->location); p != nullptr && p->units != nullptr)
                    p->units->Remove(army.get());
            if (ai != nullptr) ai->units.Remove(army.get());
            army->owningAgent = nullptr;
            army->followers.RemoveAll();
        }
        for (const std::int32_t index : world.landed)
            if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
        DeleteAllAgents();
        armies.clear();
        ClearOwnStopMarks();
        ClearSubscriberLists();
        FreeIdentityRegistries();
    }
    // Returns a plain pointer that stays valid until the teardown: the vector owns the armies
    // through unique_ptr, so its growth moves the pointers and not the units. Needs a non-null ai.
    CKVUnit* AddArmy(std::int32_t province, float infantry) {
        auto army = std::make_unique<CKVLandUnit>(ai);
        army->CKVDynamicObject::AssignNewID();
        army->counts[2] = infantry;
        army->morale = 1.0f;
        ai->units.AddTail(army.get());
        army->SetLocation(province);
        armies.push_back(std::move(army));
        return armies.back().get();
    }
};

void BM_1000MoveUnitToOrders(benchmark::State& state) {
    OrdersWorld w;
    if (w.ai == nullptr || w.targets.size() < 2) {
        state.SkipWithError("no computer-run country with land");
        return;
    }
    auto* plan = new OrderPlan(w.ai->king);
    std::vector<CKVUnit*> units;
    for (std::size_t i = 0; i < 20; ++i) {
        // With fewer than 20 targets the index wraps and several armies share a province.
        CKVUnit* army = w.AddArmy(w.targets[i % w.targets.size()]->GetId(), 5000.0f);
        ClaimUnitForAgent(army, plan);
        units.push_back(army);
    }
    std::int64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            CKVUnit* army = units[static_cast<std::size_t>(i) % units.size()];
            // Steps of 7 spread the goals over the list. With 50 targets, army 0 gets target 3 at
            // i = 0 and target 43 (143 % 50) at i = 20, so an army's successive orders differ
            // unless the list's size divides 140.
            CProvince* target = w.targets[static_cast<std::size_t>(i * 7 + 3) % w.targets.size()];
            sent += plan->MoveUnitTo(army, target, 0) == kOrderSent ? 1 : 0;
        }
        // Untimed, so that one round's queued orders and stop marks do not pile up into the next.
        state.PauseTiming();
        GetScheduler().DropInputEvents();
        ClearOwnStopMarks();
        state.ResumeTiming();
    }
    state.counters["orders"] = 1000;
    state.counters["sent"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

void BM_TransportSetup(benchmark::State& state) {
    OrdersWorld w;
    if (w.ai == nullptr) {
        state.SkipWithError("no computer-run country");
        return;
    }
    // Its captains know every coast; a coast of the country facing land
    // across a sea zone, with access there.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (CProvince* p = GetProvince(id)) p->Discover(w.ai->GetIndex());
    CKVLandUnit probe(w.ai);
    CProvince* coast = nullptr;
    CProvince* across = nullptr;
    std::int32_t bestLength = 0;
    // Walks from each owned land province through an adjoining sea zone to the land on its other
    // side, and keeps the pair with the longest route. The comparison is strict, so the first of
    // equally long routes stays, and coast remains null when no route is found.
    for (auto* node = w.ai->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
        CProvince* p = GetProvince(node->item);
        if (p == nullptr || !p->IsLand()) continue;
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
            CProvince* s = GetProvince(p->GetNeighbour(i));
            if (s == nullptr || !s->HasNavalTerrain()) continue;
            for (std::int32_t j = 0; j < s->GetNeighbourCount(); ++j) {
                CProvince* b = GetProvince(s->GetNeighbour(j));
                if (b == nullptr || b == p || !b->IsLand()) continue;
                // Access is granted before the search and never taken back, so later searches also
                // run with all the access given so far. Unowned land and the country's own need
                // none.
                if (CKVCountry* owner = b->GetOwner(); owner != nullptr && owner != w.ai)
                    w.ai->GetDiplomacy()->relationrecords[owner->GetIndex()].access = 1;
                CKVTransportPath route;
                if (route.FindPath(&probe, *p, *b) && route.GetCount() > bestLength) {
                    bestLength = route.GetCount();
                    coast = p;
                    across = b;
                }
            }
        }
    }
    if (coast == nullptr) {
        state.SkipWithError("no coast facing land across the sea");
        return;
    }
    // This fleet exists only in the owner's counters: it gets no location and no place in the unit
    // list. The ships are set before it is counted, and it must be taken off the counters again
    // before it is freed.
    auto fleet = std::make_unique<CKVNavalUnit>(w.ai);
    fleet->counts[2] = 100.0f;
    fleet->AddToOwnerCounters();
    CKVUnit* army = w.AddArmy(coast->GetId(), 5000.0f);
    // Declared after w, so this stack plan is destroyed before the teardown of OrdersWorld deletes
    // the remaining agents.
    CAITransportPlan plan(w.ai->king);
    for (auto _ : state) {
        plan.Setup(army, across);
        benchmark::DoNotOptimize(plan.GetPriority());
    }
    fleet->RemoveFromOwnerCounters();
    state.counters["route"] = static_cast<double>(plan.GetPath().GetCount());
    state.counters["priority"] = plan.GetPriority();
}

}  // namespace

BENCHMARK(BM_1000MoveUnitToOrders)->Unit(benchmark::kMillisecond);
// Five repetitions, each building its world anew, give the library the samples from which it
// reports the median.
BENCHMARK(BM_TransportSetup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
