// The king's army and navy: the force targets of every computer-run king
// of the sample world (aim: under 1 ms for the 120 kings).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/force_targets.h"
#include "ai/king.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "sample_countries.h"

namespace {

void BM_ForceTargetsOfEveryKing(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
    std::vector<CAIKing*> kings;
    for (const std::int32_t index : world.landed)
        if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && ai->king != nullptr) {
            ai->Start();
            kings.push_back(ai->king);
        }
    for (auto _ : state)
        for (CAIKing* king : kings) king->SetForceTargets();
    state.counters["kings"] = static_cast<double>(kings.size());
    GetScheduler().Clear();
    for (std::int32_t index : world.landed)
        if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
    DeleteAllAgents();
    ClearSubscriberLists();
    FreeIdentityRegistries();
}

}  // namespace

BENCHMARK(BM_ForceTargetsOfEveryKing)->Unit(benchmark::kMicrosecond);
