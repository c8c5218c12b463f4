// Wars: the war score and the description of four countries against four
// on the sample world (aims: under 20 µs and 200 µs), and making and
// deleting a war with its sides and score tables (aim: under 50 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/defines.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "sample_countries.h"
#include "sample_world.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

namespace {

// The world and the four-against-four war are built before the loop, so only the score query is
// timed. The viewer is the first landed country, which needs landed to be non-empty.
void BM_GetWarScoreFor(benchmark::State& state) {
    SampleWorld world;
    CKVWar* war = world.FourAgainstFour();
    const std::int32_t viewer = world.landed[0];
    std::int32_t score = 0;
    for (auto _ : state) {
        // Each result is added to a running sum that DoNotOptimize then takes, so the compiler
        // cannot drop the call as unused.
        score += war->GetWarScoreFor(viewer, 0, 0);
        benchmark::DoNotOptimize(score);
    }
}

void BM_BuildDescription(benchmark::State& state) {
    SampleWorld world;
    CKVWar* war = world.FourAgainstFour();
    const std::int32_t viewer = world.landed[0];
    for (auto _ : state) benchmark::DoNotOptimize(war->BuildDescription(viewer, 0, 0));
}

// Each pass leaves the global war list as it found it, so the list does not grow with the
// iteration count and late passes cost the same as early ones.
void BM_CreateAndDeleteWar(benchmark::State& state) {
    SampleWorld world;
    for (auto _ : state) {
        auto* war = new CKVWar();
        // Both sides must be set before members are added through Attackers() and Defenders()
        // below. The alliances are handed over as unique_ptr, so nothing here deletes them.
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->Attackers()->members.AddTail(world.landed[0]);
        war->Defenders()->members.AddTail(world.landed[1]);
        GetWarList().AddTail(war);
        // Unlinked before the delete, or the list would keep a pointer to a freed war.
        GetWarList().Remove(war);
        delete war;
    }
    // sizeof counts the war object alone, not the two alliances or other heap memory it points to.
    state.counters["war_bytes"] = static_cast<double>(sizeof(CKVWar));
}

}  // namespace

BENCHMARK(BM_GetWarScoreFor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildDescription)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndDeleteWar)->Unit(benchmark::kMicrosecond);
