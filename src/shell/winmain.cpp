#include "shell/winmain.h"

#include <cstdio>

#include "core/history_log.h"
#include "core/system_info.h"
#include "platform/files.h"
#include "shell/route_setup.h"

// Until the window, the main loop and the front end exist, the program
// prepares its working folders and logs and ends.
int WinMain() {
    platform::CreateDataFolder("Logs");
    platform::CreateDataFolder("Screenshots");
    TruncateHistoryLog();
    ConnectEventRoutes();

    CWindowsSystem system;

    std::printf(
        "Vastmere: working folders and logs are ready in %s.\n"
        "The window and the game itself are not built yet; the program ends here.\n",
        platform::GetDataRoot().c_str());
    CloseHistoryLog();
    return 0;
}
