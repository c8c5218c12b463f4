// Building the event window for the player (aim < 2 ms): with the sample
// world's fonts, texts, event picture and shield, an event with a
// 1,800-character description and two actions, the first valid with four
// commands (so its lines are listed), the second held back by its trigger.
// The picture and the shield are in the picture cache after the first
// window, as they are in a game.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fonts_setup.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "country/countrydb.h"
#include "game/event_window.h"
#include "game/game_event.h"
#include "game/trigger.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "shell/winmain.h"
#include "ui/player.h"

namespace {

// The fonts, then the keywords, identities, countries and texts.
struct EventWindowSetup : FontsSetup {
    EventWindowSetup() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        CreateCountryDB();
        LoadTextDatabase();
    }
    ~EventWindowSetup() {
        DestroyTextDatabase();
        FreeIdentityRegistries();
        ResetKeywordLookup();
    }
};

// A condition that never holds.
class CNeverTrigger : public CTrigger {
public:
    std::uint8_t Test(CKVCountry* /*country*/) override { return 0; }
};

std::unique_ptr<CKVCommand> EventWindowCommand(std::int32_t type, std::int32_t value) {
    auto command = std::make_unique<CKVCommand>();
    command->type = type;
    command->value = value;
    return command;
}

void BM_BuildEventWindow(benchmark::State& state) {
    EventWindowSetup setup;
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
    CKVPlayer player(1);
    CKVGameEvent event;
    event.eventName = "The harvest fails";
    std::string description;
    while (description.size() < 1800) description += "Rain fell for forty days and the granaries stand empty. ";
    description.resize(1800);
    event.desc = description;
    event.style = "war";
    event.currentCountry = &player;
    auto first = new CKVCommandList();
    first->name = "We open the royal stores";
    first->AddTail(EventWindowCommand(19, -50).release());
    first->AddTail(EventWindowCommand(25, 1).release());
    first->AddTail(EventWindowCommand(54, 2).release());
    first->AddTail(EventWindowCommand(20, -1).release());
    event.actions.AddTail(first);
    auto second = new CKVCommandList();
    second->name = "Let them starve";
    second->trigger = std::make_unique<CAndTrigger>();
    second->trigger->AddTail(new CNeverTrigger());
    event.actions.AddTail(second);

    std::int64_t height = 0;
    for (auto _ : state) {
        CEventWindow window(event);
        window.Build();
        height = window.GetHeight();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = static_cast<double>(height);
}
BENCHMARK(BM_BuildEventWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
