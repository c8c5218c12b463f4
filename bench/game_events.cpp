// Historical and random events on the sample world:
//   reading the sample world's event files, every include, with the
//     countries, religions, cultures and technology groups known (aim < 50 ms);
//   one root-trigger test of a ten-node tree for a country (aim < 1 us).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

void PrepareWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
    BuildKeywordLookup();
    CreateTechGroupTable();
    CreateCountryDB();
    CreateCultureDB();
    CreateReligionDB();
}

void BM_ReadSampleEventFiles(benchmark::State& state) {
    PrepareWorld();
    std::int64_t events = 0;
    for (auto _ : state) {
        InitIdentityRegistries(kNullID);
        {
            CKVGameEventServer server;
            server.ReadEventFile("db\\events.txt");
            events = server.GetEvents().GetCount();
        }
        ResetScheduler();
        FreeIdentityRegistries();
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ReadSampleEventFiles)->Unit(benchmark::kMillisecond);

void BM_TenNodeRootTrigger(benchmark::State& state) {
    PrepareWorld();
    // and > { year, not > { atwar }, or > { stability, treasury }, someof > { land, naval } }
    {
        std::ofstream out(std::filesystem::path(VASTMERE_SAMPLE_WORLD) / "bench_trigger.txt", std::ios::trunc);
        out << "year = 1400 not = { atwar = yes } or = { stability = 3 treasury = 10 }"
               " someof = { number = 1 land = 0 naval = 0 } }\n";
    }
    CAndTrigger root;
    {
        ParseContext context("bench_trigger.txt", "r");
        root.ReadBlock(&context);
    }
    SetCurrentDate(GameDate{0, 0, 1500});
    auto country = std::make_unique<CKVCountry>(1);
    country->treasury = 100.0f;
    if (root.GetCount() != 4 || root.Test(country.get()) == 0) state.SkipWithError("the tree does not hold");
    for (auto _ : state) benchmark::DoNotOptimize(root.Test(country.get()));
    std::filesystem::remove(std::filesystem::path(VASTMERE_SAMPLE_WORLD) / "bench_trigger.txt");
}
BENCHMARK(BM_TenNodeRootTrigger);

}  // namespace
