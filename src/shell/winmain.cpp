#include "shell/winmain.h"

#include <cstdio>

#include "core/defines.h"
#include "core/history_log.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "core/system_info.h"
#include "country/event_kind_registry.h"
#include "platform/files.h"
#include "shell/route_setup.h"
#include "shell/shell_settings.h"

void LoadTextDatabase() {
    static constexpr const char* kTables[] = {
        "interface.csv", "countries.csv",    "geography.csv", "provinces.csv", "cultures.csv",
        "terrains.csv",  "goods.csv",        "technologies.csv", "religions.csv",
        "scenarios.csv", "events.csv",       "addendum.csv",  "misc.csv"};
    CNewText* texts = GetTextDatabase();
    if (texts == nullptr) texts = CreateTextDatabase();
    texts->SetLanguage(GetShellSettings().LanguageName);
    texts->Clear();
    for (const char* table : kTables) texts->LoadFile(table);
}

// Until the window, the main loop and the front end exist, the program
// prepares its working folders, logs, tuning constants, texts and script
// keywords and ends.
int WinMain() {
    platform::CreateDataFolder("Logs");
    platform::CreateDataFolder("Screenshots");
    ResetShellSettings();

    InitDefines();
    TruncateHistoryLog();
    ConnectEventRoutes();
    RegisterEventKinds();
    LoadTextDatabase();
    BuildKeywordLookup();

    CWindowsSystem system;

    std::printf(
        "Vastmere: working folders, logs, tuning constants and texts are ready in %s.\n"
        "The window and the game itself are not built yet; the program ends here.\n",
        platform::GetDataRoot().c_str());

    ResetKeywordLookup();
    DestroyTextDatabase();
    DestroyDefines();
    CloseHistoryLog();
    return 0;
}
