// A folder of its own under the system's temporary folder for a benchmark
// that writes saves or logs, removed with everything in it at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class Folder {
public:
    explicit Folder(const char* prefix) {
        root_ = std::filesystem::temp_directory_path() /
                (std::string(prefix) + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(root_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};
