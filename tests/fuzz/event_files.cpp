// Event files come from data folders, mods and the file list of saves: the
// reader must report and skip what it cannot take, never crash or hang, and
// leave events whose trigger trees can be tested. The input is an event
// file that may include itself or a second, fixed file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/identity.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "script_fuzz_support.h"

namespace {

void Prepare(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "db");
    std::ofstream other(root / "db" / "other.txt", std::ios::trunc);
    other << "event = { id = 2 random = yes trigger = { someof = { number = 1 year = 1 } }"
             " action = { command = { type = treasury value = 5 } } }\n";
    SetCountryTag(1, "AAA");
    SetCountryTag(2, "BBB");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere-fuzz-events");
        Prepare(dir);
        return dir;
    }();
    fuzz::WriteInput(root, data, size);
    InitIdentityRegistries(kNullID);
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
        }
        PickRandomEvent(1, &server);
    }
    ResetScheduler();
    FreeIdentityRegistries();
    return 0;
}
