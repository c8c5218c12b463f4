// The passes of provinces, centres of trade, goods and country recounts on
// the sample world's countries, each owning its national provinces with a
// city in each and the wanted centres of trade founded: one month (the
// centres decline and are valued, goods are priced and their leaders
// rewarded, every country recounts; aim < 5 ms) and the yearly
// re-evaluation of the centres (aim < 30 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/timer.h"
#include "game/game.h"
#include "sample_world.h"
#include "country/country.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"

namespace {

struct PassesGame {
    CKVGame* game = nullptr;
    std::vector<std::int32_t> countries;

    PassesGame() {
        ConnectGameServices();
        SetCurrentDate(GameDate{0, 0, 1500});
        LoadSampleWorld();
        game = new CKVGame();
        countries = test::CreateSampleCountries(true);
        // A city of the province's tax value in each land province.
        for (const std::int32_t index : countries) {
            CKVCountry* country = GetCountryByIndex(index);
            country->nationalprovinces.ForEach([country](std::int32_t id) {
                CProvince* province = GetProvince(id);
                if (!province->IsLand() || province->HasCity() || province->GetOwner() != country) return;
                auto* city = new CKVCity();
                city->SetPopulation(1000.0f * static_cast<float>(1 + province->GetIncome()));
                city->PlaceInProvince(id);
                country->cities.AddTail(city);
            });
        }
        CKVCOTManager* centres = GetCOTManager();
        centres->SortCandidates();
        const std::int32_t wanted = centres->CountWantedCOTs();
        for (const CKVCOTManager::Candidate* next = centres->NextCandidate();
             next != nullptr && centres->GetCount() < wanted; next = centres->NextCandidate())
            centres->CreateCentreOfTrade(next->province);
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) centres->AssignProvince(id);
    }
};

PassesGame& PassesGameOnce() {
    static PassesGame game;
    return game;
}

void BM_MonthlyPass(benchmark::State& state) {
    PassesGame& bench = PassesGameOnce();
    for (auto _ : state) {
        CKVCOTManager* centres = GetCOTManager();
        centres->UpdateMonthly();
        centres->RecomputeValues();
        GetGoodsList().UpdatePrices();
        GetGoodsList().AwardLeadingNations();
        for (const std::int32_t index : bench.countries) {
            CKVCountry* country = GetCountryByIndex(index);
            country->UpdateCounters();
            country->UpdateBlockadedPortShare();
        }
    }
    state.counters["centres"] = GetCOTManager()->GetCount();
    state.counters["countries"] = static_cast<double>(bench.countries.size());
}

void BM_YearlyReevaluation(benchmark::State& state) {
    PassesGameOnce();
    for (auto _ : state) GetCOTManager()->ReevaluateCentresOfTrade();
    state.counters["centres"] = GetCOTManager()->GetCount();
}

}  // namespace

BENCHMARK(BM_MonthlyPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyReevaluation)->Unit(benchmark::kMillisecond);
