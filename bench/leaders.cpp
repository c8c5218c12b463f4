// The leader server at load on the sample world: every leader and monarch
// of the countries' leader and monarch files registered on the authority
// (the table entry, the load fingerprint, the arrivals, deaths and
// activations scheduled; aim under 20 ms), and the same with the files
// read as a load reads them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/countrydb.h"
#include "country/rulers.h"
#include "game/game.h"
#include "military/leader_server.h"
#include "sample_world.h"

namespace {

struct LeadersWorld {
    CKVGame* game = nullptr;
    std::vector<CKVCountry*> countries;
    std::vector<CKVLeader*> leaders;
    std::vector<CKVLeader*> monarchs;

    LeadersWorld() {
        LoadSampleWorld();
        InitIdentityRegistries(kNullID);
        game = new CKVGame();
        SetCurrentDate(GameDate{0, 0, 1419});
        for (std::int32_t index : test::CreateSampleCountries(true)) countries.push_back(GetCountryByIndex(index));
    }
    ~LeadersWorld() {
        GetScheduler().Clear();
        delete game;
        FreeIdentityRegistries();
        UnloadSampleWorld();
    }

    // Every country's files read into its tables (registered when the
    // server exists).
    void ReadFiles() {
        for (CKVCountry* country : countries) {
            LoadLeaderFile(nullptr, *country);
            LoadMonarchFile(nullptr, *country);
        }
    }
    void EmptyTables() {
        for (CKVCountry* country : countries) {
            country->leadertable->records.DeleteAll();
            country->monarchtable->records.DeleteAll();
        }
    }
    void Collect() {
        for (CKVCountry* country : countries) {
            country->leadertable->records.ForEach([&](CKVLeader* l) { leaders.push_back(l); });
            country->monarchtable->records.ForEach([&](CKVMonarch* m) { monarchs.push_back(m->GetPerson()); });
        }
    }
};

void BM_RegisterSampleLeaders(benchmark::State& state) {
    LeadersWorld world;
    world.ReadFiles();
    world.Collect();
    for (auto _ : state) {
        state.PauseTiming();
        CreateLeaderServer();
        state.ResumeTiming();
        for (CKVLeader* leader : world.leaders) benchmark::DoNotOptimize(RegisterLeader(leader));
        for (CKVLeader* monarch : world.monarchs) benchmark::DoNotOptimize(RegisterMonarch(monarch));
        state.PauseTiming();
        DestroyLeaderServer();
        GetScheduler().Clear();
        for (CKVLeader* leader : world.leaders) leader->scheduled = 0;
        for (CKVLeader* monarch : world.monarchs) monarch->scheduled = 0;
        state.ResumeTiming();
    }
    state.counters["leaders"] = static_cast<double>(world.leaders.size());
    state.counters["monarchs"] = static_cast<double>(world.monarchs.size());
    world.EmptyTables();
}
BENCHMARK(BM_RegisterSampleLeaders)->Unit(benchmark::kMillisecond);

void BM_ReadAndRegisterSampleLeaderFiles(benchmark::State& state) {
    LeadersWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        CreateLeaderServer();
        state.ResumeTiming();
        world.ReadFiles();
        state.PauseTiming();
        world.EmptyTables();
        DestroyLeaderServer();
        GetScheduler().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndRegisterSampleLeaderFiles)->Unit(benchmark::kMillisecond);

}  // namespace
