// One combat day of 100 battles in progress on the sample world: pairs of
// countries at war each fight with two armies in a land province of the
// first, started through the combat server; every iteration delivers one
// phase event to each battle (the dice at each new phase, both sides'
// results applied, the retreat and overrun tests, the next day scheduled).
// The troops and morale are put back between iterations so that the
// battles stay in progress (aim under 1 ms for the 100).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "game/game.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/combat_tables.h"
#include "military/unit.h"
#include "sample_world.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

struct Battle {
    CKVID id;
    CKVLandUnit* attacker;
    CKVLandUnit* defender;
};

void BM_CombatDayOfAHundredBattles(benchmark::State& state) {
    constexpr std::size_t kBattles = 100;
    LoadSampleWorld();
    LoadTechnologyTables();
    CreateCombatTables();
    auto* game = new CKVGame();
    // Fights are made by events to their province and found by identity.
    ConnectEventRoutes();
    InitIdentityRegistries(kNullID);
    SetCurrentDate(GameDate{0, 6, 1500});
    std::vector<CKVCountry*> countries;
    for (std::int32_t index : test::CreateSampleCountries(true)) countries.push_back(GetCountryByIndex(index));

    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    std::vector<Battle> battles;
    for (std::size_t i = 0; i + 1 < countries.size() && battles.size() < kBattles; ++i) {
        CKVCountry* home = countries[i];
        CKVCountry* enemy = countries[(i + 1) % countries.size()];
        home->GetDiplomacy()->SetAtWar(enemy->GetIndex(), true);
        enemy->GetDiplomacy()->SetAtWar(home->GetIndex(), true);
        home->nationalprovinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            if (battles.size() >= kBattles || !province->IsLand() || province->combats != nullptr) return;
            auto defender = std::make_unique<CKVLandUnit>(home);
            auto attacker = std::make_unique<CKVLandUnit>(enemy);
            for (CKVLandUnit* army : {defender.get(), attacker.get()}) {
                army->CKVDynamicObject::AssignNewID();
                army->infantry() = 20000.0f;
                army->cavalry() = 4000.0f;
                army->artillery() = 20.0f;
                army->morale = 2.0f;
                army->location = id;
                province->units->AddTail(army);
            }
            const CKVID combat = NewDynamicID();
            CreateAndStartCombat(id, 1, combat, attacker.get(), defender.get());
            battles.push_back(Battle{combat, attacker.get(), defender.get()});
            armies.push_back(std::move(defender));
            armies.push_back(std::move(attacker));
        });
    }
    GetScheduler().Clear();
    const auto countRunning = [&battles] {
        std::int64_t running = 0;
        for (const Battle& battle : battles) {
            auto* combat = dynamic_cast<CKVCombat*>(ResolveID(battle.id));
            running += combat != nullptr && !combat->IsEnded() ? 1 : 0;
        }
        return running;
    };
    state.counters["running_at_start"] = static_cast<double>(countRunning());

    for (auto _ : state) {
        for (const Battle& battle : battles) {
            auto* day = new CKVCombatEvent(_CKVEVT_COMBAT_PHASE_, battle.id, 1, battle.id, GetCurrentDate());
            day->SetFlags(false, true);
            DeliverEventNow(day);
        }
        state.PauseTiming();
        GetScheduler().Clear();
        for (const Battle& battle : battles) {
            for (CKVLandUnit* army : {battle.attacker, battle.defender}) {
                army->infantry() = 20000.0f;
                army->cavalry() = 4000.0f;
                army->morale = 2.0f;
            }
            if (auto* combat = dynamic_cast<CKVCombat*>(ResolveID(battle.id)))
                for (CKVCombatant* side : {&combat->GetAttacker(), &combat->GetDefender()}) side->morale = 2.0f;
        }
        state.ResumeTiming();
    }
    const std::int64_t running = countRunning();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(battles.size()));
    state.counters["battles"] = static_cast<double>(battles.size());
    state.counters["still_running"] = static_cast<double>(running);

    GetScheduler().Clear();
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        while (province->combats != nullptr && !province->combats->IsEmpty())
            province->RemoveCombat(province->combats->GetHeadItem());
    }
    for (auto& army : armies) GetProvince(army->location)->units->Remove(army.get());
    armies.clear();
    delete game;
    DestroyCombatTables();
    FreeTechnologyTables();
    UnloadSampleWorld();
}
BENCHMARK(BM_CombatDayOfAHundredBattles)->Unit(benchmark::kMicrosecond);

}  // namespace
