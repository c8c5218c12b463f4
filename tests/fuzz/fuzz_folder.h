// A data folder of the fuzz process's own: made under the system's
// temporary folder with a unique name, made the data root, and removed when
// the process ends. Targets therefore run side by side (-fork, -jobs, two
// ./check at once) without touching each other's files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace fuzz {

inline std::filesystem::path OwnDataFolder(const std::string& prefix) {
    static std::filesystem::path made;
    if (!made.empty()) return made;
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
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
