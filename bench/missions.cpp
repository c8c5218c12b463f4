// Missions: choosing the targets of all eleven kinds for 100 countries of
// the sample world (aim: under 50 ms a sweep), each country knowing its
// own provinces, their neighbours and every capital.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "sample_countries.h"
#include "world/Province.h"

namespace {

// Everything before the timed loop is set-up, so spreading knowledge of the provinces is not in
// the figure. One iteration is a whole sweep.
void BM_ChooseTargets100Countries(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    SeedGameRandom(4711);
    CKVScenarioInformation header;
    for (std::size_t i = 0; i < 8 && i < world.landed.size(); ++i) header.selectable.AddTail(world.landed[i]);
    for (const std::int32_t index : world.landed) {
        CKVCountry& c = *GetCountryByIndex(index);
        c.UpdateCounters();
        // Discover takes the index of the country that learns of the province. A neighbour number
        // that gives no province is skipped.
        for (auto it = c.ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
            CProvince* p = GetProvince(it.Get());
            p->Discover(index);
            for (std::int32_t i = 0; i < p->GetAdjacencyTotal(); ++i)
                if (CProvince* n = GetProvince(p->GetNeighbour(i))) n->Discover(index);
        }
        for (const std::int32_t other : world.landed)
            if (CProvince* capital = GetProvince(GetCountryByIndex(other)->capital)) capital->Discover(index);
    }
    std::int32_t found = 0;
    std::int32_t countries = 0;
    for (auto _ : state) {
        countries = 0;
        // The index wraps, so a world with fewer landed countries still gives 100 per sweep: with
        // 40 landed, k = 40 starts again at entry 0. The list must not be empty, as a remainder by
        // zero is undefined.
        for (std::size_t k = 0; countries < 100; ++k, ++countries) {
            CKVCountry& c = *GetCountryByIndex(world.landed[k % world.landed.size()]);
            for (std::int32_t kind = 0; kind < kMissionKinds; ++kind) {
                // The mission belongs to this loop, valid or not, so creating and deleting it are
                // both timed.
                CKVMission* mission = CreateCountryMission(kind, c);
                found += mission->valid;
                delete mission;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["countries"] = countries;
    state.counters["landed"] = static_cast<double>(world.landed.size());
    FreeIdentityRegistries();
}

}  // namespace

BENCHMARK(BM_ChooseTargets100Countries)->Unit(benchmark::kMillisecond);
