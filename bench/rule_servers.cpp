// The unit server on the sample world: 1,000 move orders of armies to land
// some provinces away (the path search, the path event every machine
// applies and the first leg's timing; aim under 50 ms), and the month pass
// over 2,500 armies and fleets of the countries (attrition sent as losses,
// morale steps; aim under 2 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "sample_world.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

// Builds a small running game in memory and times two unit rules on it. RuleServersWorld brings up
// the databases, path heap, identities, game, routes and date, then lists the land and sea
// provinces the benchmarks place units in. It owns the units, while provinces and countries hold
// plain pointers to them, so its destructor unlinks them before freeing them. Each benchmark
// builds one such world outside the timed loop and runs the rule in it. Between rounds, with the
// timer paused, it puts the units back and empties the scheduler, so that each round starts from
// the same state.
struct RuleServersWorld {
    CKVGame* game = nullptr;
    std::vector<CKVCountry*> countries;
    std::vector<std::int32_t> land;
    std::vector<std::int32_t> seas;
    std::vector<std::unique_ptr<CKVUnit>> units;

    RuleServersWorld() {
        LoadSampleWorld();
        InitPathHeap();
        InitIdentityRegistries(kNullID);
        game = new CKVGame();
        GetEventRoutes().country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
        SetCurrentDate(GameDate{0, 6, 1500});
        for (std::int32_t index : test::CreateSampleCountries(true)) countries.push_back(GetCountryByIndex(index));
        // Provinces are added country by country, so entries close together in the land list often
        // belong to the same country. The choice of targets for move orders relies on this.
        for (CKVCountry* country : countries)
            country->nationalprovinces.ForEach([&](std::int32_t id) {
                if (GetProvince(id)->IsLand()) land.push_back(id);
            });
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (GetProvince(id)->IsSea()) seas.push_back(id);
    }
    ~RuleServersWorld() {
        // The lists in provinces and countries hold raw pointers, so each unit leaves them while
        // it still exists. The location is what finds the right province list, and 0 means the
        // unit stands in none.
        for (auto& unit : units) {
            if (unit->location != 0) GetProvince(unit->location)->units->Remove(unit.get());
            if (unit->owner != nullptr) unit->owner->units.Remove(unit.get());
        }
        // Units go first and the waiting events next, while the game and the identity registries
        // still exist. The rest is taken down in roughly the reverse of the order it was set up.
        units.clear();
        GetScheduler().Clear();
        delete game;
        FreeIdentityRegistries();
        FreePathHeap();
        UnloadSampleWorld();
    }

    // Puts an army of the province's owner there and keeps it in the units list. The returned
    // pointer stays good when that list grows, because only the owning pointers move, not the
    // armies. Location and province list are set by hand and must agree, since the destructor uses
    // one to find the other.
    CKVUnit* Army(std::int32_t province) {
        auto army = std::make_unique<CKVLandUnit>(GetProvince(province)->GetOwner());
        army->infantry() = 5000.0f;
        army->cavalry() = 1000.0f;
        army->CKVDynamicObject::AssignNewID();
        army->location = province;
        army->morale = 1.0f;
        GetProvince(province)->units->AddTail(army.get());
        units.push_back(std::move(army));
        return units.back().get();
    }
};

void BM_MoveOrders(benchmark::State& state) {
    constexpr int kOrders = 1000;
    RuleServersWorld world;
    // Orders that find a path: a province of the same or a neighbouring
    // country a few steps away.
    std::vector<std::pair<CKVUnit*, std::int32_t>> orders;
    // Undoes an order so that the same one can be given again. It clears the whole scheduler, not
    // just this unit's events, so it fits only where no other unit's events are still needed.
    const auto reset = [](CKVUnit* unit) {
        unit->route.RemoveAll();
        unit->pendingMoveUpdate = nullptr;
        unit->StopMovement();
        GetScheduler().Clear();
    };
    // At most 4,000 armies are tried, so the loop ends even when few paths exist. With more than 8
    // land provinces, no offset up to 5 can wrap round to the starting province.
    for (std::size_t i = 0; orders.size() < kOrders && i < static_cast<std::size_t>(kOrders) * 4 && world.land.size() > 8; ++i) {
        const std::size_t from = (i * 7) % world.land.size();
        CKVUnit* army = world.Army(world.land[from]);
        // The farthest target comes first and the first one with a path is kept. With 100 land
        // provinces and i = 20, from is 140 % 100 = 40 and the targets tried are entries 45, 43,
        // 42 and 41. An army with no path stays in the world but gets no order.
        for (std::size_t offset : {5u, 3u, 2u, 1u}) {
            const std::int32_t to = world.land[(from + offset) % world.land.size()];
            OrderUnitMove(army, to, true);
            const bool found = !army->route.IsEmpty();
            reset(army);
            if (found) {
                orders.emplace_back(army, to);
                break;
            }
        }
    }
    std::int64_t moving = 0;
    for (auto _ : state) {
        for (auto& [unit, to] : orders) OrderUnitMove(unit, to, true);
        state.PauseTiming();
        for (auto& [unit, to] : orders) {
            // The route has to be looked at before the reset empties it.
            moving += unit->route.IsEmpty() ? 0 : 1;
            reset(unit);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(orders.size()));
    state.counters["orders"] = static_cast<double>(orders.size());
    // An average per round: 3,000 moving over 3 rounds gives 1,000. A value below the orders
    // counter means some orders found no path when repeated.
    state.counters["moving"] = static_cast<double>(moving) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MoveOrders)->Unit(benchmark::kMillisecond);

void BM_UnitMonthPass(benchmark::State& state) {
    constexpr int kUnits = 2500;
    RuleServersWorld world;
    std::vector<std::pair<CKVUnit*, std::array<float, 3>>> kept;
    // An empty list would make the remainders below divide by zero. The countries need no test of
    // their own, as land is filled from them.
    for (int i = 0; i < kUnits && !world.land.empty() && !world.seas.empty(); ++i) {
        CKVUnit* unit = nullptr;
        // Every fifth unit is a fleet, which makes 500 fleets and 2,000 armies. Dividing i by 5
        // for the sea then steps through the seas one at a time.
        if (i % 5 == 0) {
            CKVCountry* owner = world.countries[static_cast<std::size_t>(i) % world.countries.size()];
            auto fleet = std::make_unique<CKVNavalUnit>(owner);
            fleet->warships() = 10.0f + static_cast<float>(i % 7);
            fleet->transports() = 5.0f;
            fleet->putToSeaDate = GameDate{0, 2, 1500};
            fleet->location = world.seas[static_cast<std::size_t>(i / 5) % world.seas.size()];
            fleet->CKVDynamicObject::AssignNewID();
            GetProvince(fleet->location)->units->AddTail(fleet.get());
            world.units.push_back(std::move(fleet));
            unit = world.units.back().get();
        } else {
            unit = world.Army(world.land[static_cast<std::size_t>(i * 7) % world.land.size()]);
        }
        unit->morale = 0.5f;
        if (unit->owner != nullptr) unit->owner->units.AddTail(unit);
        // The strengths are noted once they are all set, and are what every round is put back to.
        kept.emplace_back(unit, std::array<float, 3>{unit->counts[0], unit->counts[1], unit->counts[2]});
    }
    for (auto _ : state) {
        RunUnitMonth();
        state.PauseTiming();
        GetScheduler().Clear();
        // Without this, losses and morale changes would add up and later rounds would work on
        // weaker units than the first. The morale here must match the value given at setup.
        for (auto& [unit, counts] : kept) {
            for (int c = 0; c < 3; ++c) unit->counts[c] = counts[static_cast<std::size_t>(c)];
            unit->morale = 0.5f;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kept.size()));
    state.counters["units"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_UnitMonthPass)->Unit(benchmark::kMicrosecond);

}  // namespace
