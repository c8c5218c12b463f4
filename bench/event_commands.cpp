// Event commands: resolving the targets of an event of four actions and
// testing whether they can be carried out, for a country of 200 provinces
// (aim < 20 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/identity.h"
#include "core/timer.h"
#include "country/country.h"
#include "game/event_commands.h"
#include "game/game_event.h"
#include "game/trigger.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Times the two steps taken before an event's action is carried out: resolving its targets and
// testing whether it applies. Command makes the pieces, giving the working fields and their read
// twins the same starting values. The benchmark gathers them into actions on one event and runs
// both steps over each action in turn, without executing anything.
CKVCommand* Command(std::int32_t type, std::int32_t which, std::int32_t value) {
    auto* command = new CKVCommand();
    command->type = type;
    command->which = command->readWhich = which;
    command->value = command->readValue = value;
    return command;
}

void BM_ResolveAndTestFourActions(benchmark::State& state) {
    InitIdentityRegistries(kNullID);
    CreateProvinceArray();
    SetCurrentDate(GameDate{0, 0, 1500});
    auto country = std::make_unique<CKVCountry>(1);
    std::vector<std::unique_ptr<CKVCity>> cities;
    for (std::int32_t id = 1; id <= 200; ++id) {
        CProvince* province = GetProvince(id);
        province->SetOwner(country.get());
        province->SetController(country.get());
        province->SetIncome(5);
        // Even provinces alone get a city, 100 in all, with populations from 540 in province 2 to
        // 4,500 in province 200. The capital, province 2, is one of them.
        if (id % 2 == 0) {
            cities.push_back(std::make_unique<CKVCity>());
            cities.back()->SetPopulation(static_cast<float>(500 + 20 * id));
            cities.back()->SetLocation(id);
            province->SetCity(cities.back().get());
        }
    }
    country->SetCapital(2);

    CKVGameEvent event;
    event.random = 1;
    event.currentCountry = country.get();
    // Four actions of three commands, each given as type, which and value.
    const std::int32_t commands[4][3][3] = {
        {{0, -1, 0}, {42, -4, 500}, {19, 0, 50}},
        {{49, -1, 1}, {42, -4, -200}, {25, 0, 1}},
        {{43, -2, 1000}, {44, -3, 500}, {49, -5, 2}},
        {{0, -4, 0}, {0, -4, 0}, {35, -1, 10}},
    };
    for (const auto& action : commands) {
        auto* list = new CKVCommandList();
        for (const auto& c : action) list->AddTail(Command(c[0], c[1], c[2]));
        event.actions.AddTail(list);
    }

    std::uint32_t seed = 1;
    for (auto _ : state) {
        // Each pass gets a new seed, so random choices can vary, yet the sequence starts from 1 in
        // every run.
        SeedEventTriggerRandom(seed++);
        bool applicable = true;
        for (auto it = event.actions.Begin(); it.IsValid(); it.Advance()) {
            ResolveActionTargets(event, *it.Get());
            // The call stands left of && so that an action is still tested after an earlier one
            // has failed; the other order would skip that work.
            applicable = IsActionApplicable(event, *it.Get()) && applicable;
        }
        benchmark::DoNotOptimize(applicable);
    }
    // Provinces hold raw pointers, so they let go of the cities and the country before either is
    // destroyed.
    for (auto& city : cities) GetProvince(city->GetLocation())->SetCity(nullptr);
    for (std::int32_t id = 1; id <= 200; ++id) {
        GetProvince(id)->SetOwner(nullptr);
        GetProvince(id)->SetController(nullptr);
    }
    country.reset();
    DestroyProvinceArray();
    FreeIdentityRegistries();
}
BENCHMARK(BM_ResolveAndTestFourActions)->Unit(benchmark::kMicrosecond);

}  // namespace
