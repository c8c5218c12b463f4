#include "support/data_folder.h"

#include "core/history_log.h"
#include "core/mod_file.h"

namespace test {

DataFolder::DataFolder() {
    ResetModFileState();
    CloseHistoryLog();
    ConnectPlatformLog();
}

DataFolder::~DataFolder() {
    ResetModFileState();
    CloseHistoryLog();
}

void DataFolder::StartModLog() const {
    std::filesystem::create_directories(Root() / "Logs");
    set_mod_debug(true);
}

std::string DataFolder::TakeModLog() const {
    ResetModFileState();
    return Read("Logs/moddebug.txt");
}

}  // namespace test
