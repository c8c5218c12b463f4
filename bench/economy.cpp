// The national economy: one scripted month (province income, the city
// pass, upkeep, investment, inflation, badboy, the manpower pool and the
// ratings) for every country of the sample world, each owning its national
// provinces with a city in each land province and keeping troops and
// ships (aim under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../tests/support/scripted_month.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "sample_world.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

void BM_ScriptedMonth(benchmark::State& state) {
    LoadSampleWorld();
    auto* game = new CKVGame();
    SetCurrentDate(GameDate{0, 0, 1500});
    std::vector<CKVCountry*> countries;
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        CreateCountry(index);
        CKVCountry* country = GetCountryByIndex(index);
        countries.push_back(country);
        db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            province->SetOwner(country);
            province->SetController(country);
            country->nationalprovinces.AddTail(id);
            if (country->capital == 0) country->SetCapital(id);
            if (!province->IsLand() || province->HasCity()) return;
            auto* city = new CKVCity();
            city->SetPopulation(125.0f * std::ldexp(1.0f, std::max(province->GetIncome(), 1) - 2));
            city->PlaceInProvince(id);
            if (id % 3 == 0) city->manufactory = 1 + (id / 3) % 5;
            country->cities.AddTail(city);
        });
        country->unitcounts[CKVCountry::kInfantryCount] = 3000 + 500 * (index % 7);
        country->unitcounts[CKVCountry::kWarshipCount] = index % 4;
        country->treasury = 50.0f;
    }
    std::int32_t month = 0;
    for (auto _ : state) {
        const bool newYear = month++ % 12 == 0;
        for (CKVCountry* country : countries) test::RunScriptedMonth(*country, newYear);
    }
    state.counters["countries"] = static_cast<double>(countries.size());
    delete game;
    UnloadSampleWorld();
}

}  // namespace

BENCHMARK(BM_ScriptedMonth)->Unit(benchmark::kMillisecond);
