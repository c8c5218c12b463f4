// Revolts and the pirates on the sample game: the monthly revolt checks of
// every country (aim < 1 ms a month) and the pirates' choice of a zone,
// every sea zone scored (aim < 1 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/random.h"
#include "support/province_levers.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/revolts.h"
#include "country/special_countries.h"
#include "country/special_country_world.h"
#include "game/game.h"
#include "sample_world.h"
#include "world/Province.h"

namespace {

// The sample game with some unrest and some rebel-held land.
struct RevoltsGame {
    // Plain pointers to the ordinary countries only, filled once by the constructor; this struct
    // does not delete them.
    std::vector<CKVCountry*> countries;

    RevoltsGame() {
        LoadSampleWorld();
        new CKVGame();  // kept for the whole run
        CKVCountry* rebels = GetRebelsCountry();
        for (std::int32_t index : test::CreateSampleCountries(true)) {
            CKVCountry* country = GetCountryByIndex(index);
            if (!IsOrdinaryCountryIndex(index)) continue;
            countries.push_back(country);
            // Every fifth index gets the low stability: 10 gets -3, 11 gets 1.
            country->GetTechnology().stability.SetLevel(index % 5 == 0 ? -3 : 1);
            country->shipyardsbuilding = 1;
            std::int32_t n = 0;
            // n is the position in the country's list of owned provinces, not a province id.
            for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance(), ++n) {
                // Risk runs from 1 to 7 and income from 0 to 39, both fixed by the id: province 85
                // gets risk 2 and income 5.
                test::SetRevoltRiskTo(*GetProvince(it.Get()), it.Get() % 7 + 1);
                GetProvince(it.Get())->SetIncome(it.Get() % 40);
                // The third owned province of every country whose index divides by 3 goes under
                // rebel control, while its owner is not set here. A country with fewer than three
                // provinces gives up none.
                if (n == 2 && index % 3 == 0) GetProvince(it.Get())->SetController(rebels);
            }
        }
        GameDate today;
        today.Set(0, 0, 1450);
        SetCurrentDate(today);
    }
};

RevoltsGame& RevoltsGameOnce() {
    // Built on the first call and shared by both benchmarks, so whatever one of them changes in
    // the world is still there for the other.
    static RevoltsGame game;
    return game;
}

void BM_MonthlyRevoltChecksOfAllCountries(benchmark::State& state) {
    RevoltsGame& game = RevoltsGameOnce();
    // Seeded once per run, not per month: successive months draw different numbers, yet a rerun
    // starts from the same sequence.
    SeedGameRandom(11);
    for (auto _ : state) {
        for (CKVCountry* country : game.countries) {
            CheckRevolts(*country, 0);
            CheckRebelIndependence(*country, false);
        }
        state.PauseTiming();
        // Reset between months and outside the timing, so that nothing the checks may have
        // scheduled carries over into the next month.
        ResetScheduler();
        state.ResumeTiming();
    }
    state.counters["countries"] = static_cast<double>(game.countries.size());
}

void BM_PiratesPickASpawnZone(benchmark::State& state) {
    RevoltsGameOnce();
    auto* pirates = dynamic_cast<CKVPirates*>(GetCountryByIndex(GetPiratesCountryIndex()));
    SeedGameRandom(12);
    std::int32_t seaZones = 0;
    // Counted before the timed loop, for the counter alone.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) seaZones += GetProvince(id)->IsSea() ? 1 : 0;
    for (auto _ : state) benchmark::DoNotOptimize(pirates->PickSpawnZone());
    state.counters["sea_zones"] = static_cast<double>(seaZones);
}

}  // namespace

BENCHMARK(BM_MonthlyRevoltChecksOfAllCountries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PiratesPickASpawnZone)->Unit(benchmark::kMicrosecond);
