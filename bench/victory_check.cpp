// The victory check that the local player runs on every event: the leading
// country by victory points (and by provinces, a deathmatch's) over 1,000
// countries (aim: under 20 µs).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country_tags.h"
#include "game/game.h"
#include "ui/player_timed.h"

namespace {

constexpr std::int32_t kVictoryCountries = 1000;

void BM_LeadingCountryOf1000(benchmark::State& state) {
    MakeTags(kVictoryCountries);
    AllocateControllerKinds();
    auto* game = new CKVGame();
    for (std::int32_t index = 1; index <= kVictoryCountries; ++index) {
        CreateCountry(index);
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        // Points spread so that the leader sits late in the table.
        country->vp[0] = static_cast<float>((index * 37) % 997);
        country->ownedprovincecount = (index * 13) % 101;
    }
    const auto kind = static_cast<std::int32_t>(state.range(0));
    std::int32_t leader = 0;
    for (auto _ : state) {
        leader = FindLeadingCountry(kind);
        benchmark::DoNotOptimize(leader);
    }
    state.counters["leader"] = leader;
    delete game;
    FreeControllerKinds();
    ResetCountryTags();
}

}  // namespace

BENCHMARK(BM_LeadingCountryOf1000)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
