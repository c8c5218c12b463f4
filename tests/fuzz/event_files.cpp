// Event files come from data folders, mods and the file list of saves: the
// reader must report and skip what it cannot take, never crash or hang, and
// leave events whose trigger trees can be tested and whose actions can be
// resolved and applied on a small fixed game. The input is an event file
// that may include itself or a second, fixed file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/memory_poison.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "country/rulers.h"
#include "game/event_commands.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "game/trigger.h"
#include "world/Province.h"
#include "world/city.h"
#include "fuzz_state.h"
#include "pristine_countries.h"
#include "pristine_provinces.h"
#include "script_fuzz_support.h"

namespace {

void Prepare(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "db");
    std::ofstream other(root / "db" / "other.txt", std::ios::trunc);
    other << "event = { id = 2 random = yes trigger = { someof = { number = 1 year = 1 } }"
             " action = { command = { type = treasury value = 5 } } }\n";
    SetCountryTag(1, "AAA");
    SetCountryTag(2, "BBB");
    CreateProvinceArray();
}

// The game the actions apply to: two countries of three provinces each,
// the first of each its capital with a city. Every input starts on it as
// it was first made: the countries and their cities are made for it and
// go at its end, and so does every change to a province. An input frees
// what it made: the fuzzer runs an input again and searches the heap for
// leaks after every input that leaves more blocks than it found.
CKVCity g_cities[2];
fuzz::PristineProvinces g_pristine;
// The countries are made in the same memory for every input: one made on
// fresh memory each time cost the sanitizer its pages anew. Between inputs
// the memory is poisoned, so a pointer left to a country still stops the run.
alignas(CKVCountry) unsigned char g_countryMemory[2][sizeof(CKVCountry)];

void BuildWorld() {
    InitIdentityRegistries(kNullID);
    static const GameDate start = GetCurrentDate();
    SetCurrentDate(start);
    SeedGameRandom(1);
    SeedLocalRandom(1);
    for (std::int32_t index = 1; index <= 2; ++index) {
        void* memory = g_countryMemory[index - 1];
        UnpoisonMemory(memory, sizeof(CKVCountry));
        auto* country = new (memory) CKVCountry(index);
        country->SetCapital(index * 10);
        g_cities[index - 1].SetPopulation(3000.0f);
        g_cities[index - 1].SetLocation(index * 10);
        for (std::int32_t n = 0; n < 3; ++n) g_pristine.Forget(index * 10 + n);
    }
    // The last input's end made every other province as it was made.
    g_pristine.RestoreForgotten([](CProvince& province) {
        const std::int32_t index = province.GetId() / 10;
        if (index < 1 || index > 2 || province.GetId() % 10 > 2) return;
        CKVCountry* country = GetCountryByIndex(index);
        province.SetOwner(country);
        province.SetController(country);
        if (province.GetId() % 10 == 0) province.SetCity(&g_cities[index - 1]);
    });
}

void TearDownWorld() {
    for (std::int32_t index = 1; index <= 2; ++index) {
        if (CKVCountry* country = GetCountryByIndex(index)) country->~CKVCountry();
        SetCountryAtIndex(index, nullptr);
        PoisonMemory(g_countryMemory[index - 1], sizeof(CKVCountry));
    }
    for (CKVCity& city : g_cities) {
        city.~CKVCity();
        new (&city) CKVCity();
    }
    // The countries' provinces are made again with their owners when the
    // next input's countries are made; every other province now.
    g_pristine.Restore();
    // The identities the input registered go before it ends: the fuzzer
    // runs an input again, searching for leaks, when it leaves more blocks
    // than it found.
    InitIdentityRegistries(kNullID);
}

// Resolves, tests and applies every action of the event for the first
// country, as the fire and apply events do.
void ApplyActions(CKVGameEvent& event) {
    CKVCountry* country = GetCountryByIndex(1);
    event.currentCountry = country;
    SeedEventTriggerRandom(static_cast<std::uint32_t>(event.GetEventId()));
    for (auto action = event.actions.Begin(); action.IsValid(); action.Advance())
        ResolveActionTargets(event, *action.Get());
    const std::int32_t actions = event.actions.GetCount();
    for (std::int32_t i = 0; i < actions; ++i) {
        CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event.GetID(), event.GetID(), country->GetID(), i);
        event.HandleEvent(&apply);
    }
    country->leadertable->records.DeleteAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere-fuzz-events");
        Prepare(dir);
        // The countries' provinces are made again for every input.
        for (std::int32_t index = 1; index <= 2; ++index)
            for (std::int32_t n = 0; n < 3; ++n) g_pristine.KeepWritable(index * 10 + n);
        return dir;
    }();
    fuzz::WriteInput(root, data, size);
    BuildWorld();
    {
        CKVGameEventServer server;
        server.ReadEventFile("input.txt");
        for (auto it = server.GetEvents().Begin(); it.IsValid(); it.Advance()) {
            CKVGameEvent* event = it.Get();
            event->rootTrigger.Test(nullptr);
            event->GetLastFiringDate();
            event->IsBeforeDeathDate();
            event->HasSeveralValidActions();
            for (auto action = event->actions.Begin(); action.IsValid(); action.Advance())
                for (auto command = action.Get()->Begin(); command.IsValid(); command.Advance())
                    if (command.Get()->trigger) command.Get()->trigger->Test(nullptr);
            ApplyActions(*event);
        }
        PickRandomEvent(1, &server);
        fuzz::RecordState(data, size);
    }
    ResetScheduler();
    TearDownWorld();
    return 0;
}
