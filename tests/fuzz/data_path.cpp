// Data paths from data files and saves must never leave the data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_folder.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        auto dir = fuzz::OwnDataFolder("vastmere-fuzz-data-path");
        std::filesystem::create_directories(dir / "Logs" / "Sub");
        return dir;
    }();
    // The length is passed along, so zero bytes inside the input stay in the path.
    std::string path(reinterpret_cast<const char*>(data), size);
    if (auto resolved = platform::ResolveDataPath(path)) {
        // Compared as text, without following links: with root /d, /d/Logs/../../x normalizes to
        // /x and gives ../x, which aborts, while the root itself gives "." and passes.
        auto relative = resolved->lexically_normal().lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") std::abort();
    }
    return 0;
}
