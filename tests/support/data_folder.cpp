/*
 * Wraps a temporary folder in resets of the engine's file state, so that no test inherits open
 * logs from another, and gives access to the mod debug log's text.
 */
#include "support/data_folder.h"

#include <sstream>

#include "core/history_log.h"
#include "core/mod_file.h"

namespace test {

DataFolder::DataFolder() {
    ResetModFileState();
    CloseHistoryLog();
    ConnectPlatformLog();
}

namespace {
void (*g_removalHook)(const std::filesystem::path& root) = nullptr;
}  // namespace

void SetDataFolderRemovalHook(void (*hook)(const std::filesystem::path& root)) { g_removalHook = hook; }

DataFolder::~DataFolder() {
    ResetModFileState();
    CloseHistoryLog();
    // Runs after the logs are reset and while the folder still exists, since the base class's
    // destructor comes later.
    if (g_removalHook != nullptr) g_removalHook(Root());
}

std::string WithoutFileNotes(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        // rfind from position 0 matches only at the start of the line.
        if (line.rfind("Opened ", 0) == 0 || line.rfind("Checked for ", 0) == 0 ||
            line.find("initialized modifiable file debug log") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

void DataFolder::StartModLog() const {
    std::filesystem::create_directories(Root() / "Logs");
    set_mod_debug(true);
}

std::string DataFolder::TakeModLog() const {
    // The reset comes before the read, so the text is taken from a closed file.
    ResetModFileState();
    return Read("Logs/moddebug.txt");
}

}  // namespace test
