// 50 sieges on the sample world, each running one siege day: the besiegers'
// and the garrison's terms worked out from their units, the die rolled and
// sent, the garrison's losses sent to its owner, the city's starvation and
// progress, and the next siege day scheduled from the besiegers' technology
// (aim under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "sample_world.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/city_siege_state.h"

namespace {

struct Siege {
    CKVSiegeCombat* combat = nullptr;
    CKVCity* city = nullptr;
    CKVUnit* garrison = nullptr;
    float garrisonCounts[3] = {};
};

void BM_FiftySiegeDays(benchmark::State& state) {
    constexpr std::size_t kSieges = 50;
    LoadSampleWorld();
    auto* game = new CKVGame();
    InitIdentityRegistries(kNullID);
    ConnectEventRoutes();
    SetCurrentDate(GameDate{0, 6, 1500});
    const std::vector<std::int32_t> indices = test::CreateSampleCountries(true);
    std::vector<CKVCountry*> countries;
    for (std::int32_t index : indices)
        if (IsOrdinaryCountryIndex(index)) countries.push_back(GetCountryByIndex(index));

    // A fortified city in each of 50 land provinces; an army of another
    // country stands before each, strong enough for a full siege.
    std::vector<std::unique_ptr<CKVCity>> cities;
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    std::vector<Siege> sieges;
    for (std::int32_t id = 1; id <= kLastProvinceId && sieges.size() < kSieges; ++id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr || !province->IsLand() || province->GetController() == nullptr || province->HasCity())
            continue;
        auto city = std::make_unique<CKVCity>();
        city->SetPopulation(sieges.size() % 3 == 0 ? 2000.0f : 20000.0f);
        city->PlaceInProvince(id);
        city->SetFortressLevel(static_cast<float>(1 + sieges.size() % 6));
        CKVCountry* besieger = countries[(sieges.size() * 7 + 1) % countries.size()];
        if (besieger == province->GetController()) besieger = countries[(sieges.size() * 7 + 2) % countries.size()];
        auto army = std::make_unique<CKVLandUnit>(besieger);
        army->CKVDynamicObject::AssignNewID();
        army->infantry() = 35000.0f;
        army->artillery() = 150.0f;
        army->morale = 2.0f;
        army->location = id;
        province->units->AddTail(army.get());

        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), 4, id);
        CKVSiegeCombat* siege = combat != nullptr ? combat->AsSiegeCombat() : nullptr;
        if (siege == nullptr || siege->GetGarrison().units.IsEmpty()) continue;
        siege->PostJoinAttacker(army.get());
        Siege s{siege, city.get(), siege->GetGarrison().units.GetHeadItem(), {}};
        for (int c = 0; c < 3; ++c) s.garrisonCounts[c] = s.garrison->counts[c];
        sieges.push_back(s);
        cities.push_back(std::move(city));
        armies.push_back(std::move(army));
    }
    // Strong walls: no garrison gives up within a day, so every siege runs
    // again in the next round.
    auto firstDay = [&sieges] {
        for (const Siege& s : sieges) {
            CKVCitySiegeState& siegeState = s.city->siegeState;
            siegeState.terrainSiege = 10;
            siegeState.progress = 0;
            siegeState.damage = 0.0f;
            siegeState.breaches = 0;
            for (int c = 0; c < 3; ++c) s.garrison->counts[c] = s.garrisonCounts[c];
        }
        ResetScheduler();
    };
    firstDay();

    SeedGameRandom(42);
    for (auto _ : state) {
        for (const Siege& s : sieges) s.combat->RunDay();
        state.PauseTiming();
        // Back to the first day: no event piles up.
        firstDay();
        state.ResumeTiming();
    }
    std::int64_t running = 0;
    for (const Siege& s : sieges) running += !s.combat->IsEnded() && s.combat->IsSieging() ? 1 : 0;
    state.counters["sieges"] = static_cast<double>(sieges.size());
    state.counters["in_siege_mode"] = static_cast<double>(running);

    for (const Siege& s : sieges) GetProvince(s.city->GetLocation())->RemoveCombat(s.combat);
    for (const auto& army : armies) GetProvince(army->location)->units->Remove(army.get());
    armies.clear();
    cities.clear();
    delete game;
    UnloadSampleWorld();
}
BENCHMARK(BM_FiftySiegeDays)->Unit(benchmark::kMicrosecond);

}  // namespace
