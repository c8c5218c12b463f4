#include "core/data_file_replace.h"

#include <string_view>

#include "platform/files.h"

bool ReplaceDataFile(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    return platform::RenameDataFile(from, to);
}

bool DeleteDataFile(const char* path) { return path != nullptr && platform::RemoveDataFile(path); }

bool CreateFolderOfDataFile(const char* path) {
    if (path == nullptr) return false;
    const std::string_view text(path);
    const std::size_t slash = text.find_last_of("/\\");
    if (slash == std::string_view::npos || slash == 0) return true;
    return platform::CreateDataFolder(text.substr(0, slash));
}
