// Countries: dispatching events over a mix of type ids (the dense table and
// the fallback), and making 200 countries with the factory (time and the
// heap they take).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/event.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country_tags.h"
#include "game/game.h"

namespace {

void BM_HandleEvent(benchmark::State& state) {
    MakeTags(1);
    CKVCountry country(1);
    // Events of ids from the table and from outside it, as a game mixes them.
    std::mt19937 random(4711);
    std::vector<std::unique_ptr<CKVGenericEvent>> events;
    for (int i = 0; i < 1024; ++i) {
        const auto type = static_cast<std::uint16_t>(random() % 420);
        events.push_back(std::make_unique<CKVGenericEvent>(type, CKVID{kIdTypeCountry, 1}));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(country.HandleEvent(events[next].get()));
        next = (next + 1) & 1023;
    }
    state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ResetCountryTags();
}

void BM_Create200Countries(benchmark::State& state) {
    MakeTags(200);
    AllocateControllerKinds();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto* game = new CKVGame();
        for (std::int32_t index = 1; index <= 200; ++index) CreateCountry(index);
        bytes = mallinfo2().uordblks - before;
        delete game;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_country"] = static_cast<double>(bytes) / 200.0;
    FreeControllerKinds();
    ResetCountryTags();
}

}  // namespace

BENCHMARK(BM_HandleEvent);
BENCHMARK(BM_Create200Countries)->Unit(benchmark::kMillisecond);
