// A data folder of the fuzz process's own: made under a temporary folder
// with a unique name, made the data root, and removed when
// the process ends. Targets therefore run side by side (-fork, -jobs, two
// ./check at once) without touching each other's files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/files.h"

namespace fuzz {

// Where the folder goes: TMPDIR when it is set, else the memory-backed
// /dev/shm when there is one, else the system's temporary folder. A target
// writes its input and its saves once a run; on a disk's file system each
// rewrite of a file waits for the disk (a few milliseconds a run).
inline std::filesystem::path FastTemporaryFolder() {
    const char* chosen = std::getenv("TMPDIR");
    if (chosen == nullptr || chosen[0] == '\0') {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

inline std::filesystem::path OwnDataFolder(const std::string& prefix) {
    static std::filesystem::path made;
    if (!made.empty()) return made;
    const std::string pattern = (FastTemporaryFolder() / (prefix + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    made = name.data();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    platform::SetDataRoot(made);
    return made;
}

}  // namespace fuzz
