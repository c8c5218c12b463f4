// A temporary folder for tests, made fresh and set as the data root, removed
// afterwards. It needs nothing above the platform layer; DataFolder
// (data_folder.h) adds the engine's file state around it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Writes a file (parents created) under the folder; `relative` uses '/'.
    void Write(const std::string& relative, const std::string& contents) const;
    // The contents of a file, empty when it does not exist.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::filesystem::path root_;
};

// How often `what` stands in `text` (overlapping places count).
std::size_t CountOf(const std::string& text, const std::string& what);

// Collects the platform layer's messages while it exists (as the mod debug
// log writes them: "file:line text"); afterwards they go to standard error
// again.
class PlatformLogRecorder {
public:
    PlatformLogRecorder();
    ~PlatformLogRecorder();
    PlatformLogRecorder(const PlatformLogRecorder&) = delete;
    PlatformLogRecorder& operator=(const PlatformLogRecorder&) = delete;

    // Everything logged so far.
    const std::string& Text() const;
};

// A fixture that gives each test its own temporary data folder.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolder data;
};

}  // namespace test
