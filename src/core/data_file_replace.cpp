#include "core/data_file_replace.h"

#include "platform/files.h"

bool ReplaceDataFile(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    return platform::RenameDataFile(from, to);
}

bool DeleteDataFile(const char* path) { return path != nullptr && platform::RemoveDataFile(path); }
