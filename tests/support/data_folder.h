// A temporary data folder for tests: made fresh, set as the data root,
// removed afterwards, with the engine's file state reset around it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace test {

class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Writes a file (parents created) under the folder; `relative` uses '/'.
    void Write(const std::string& relative, const std::string& contents) const;
    // The contents of a file, empty when it does not exist.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    // Copies the sample world that the build wrote into the folder.
    void CopySampleWorld() const;

    // Switches the mod debug log on (into Logs\moddebug.txt of this folder).
    void StartModLog() const;
    // Everything logged since StartModLog; closes the log.
    std::string TakeModLog() const;

private:
    std::filesystem::path root_;
};

// How often `what` stands in `text` (overlapping places count).
std::size_t CountOf(const std::string& text, const std::string& what);

// The mod debug log without its notes of files opened or looked for (and
// its own first line): what readers found wrong.
std::string WithoutFileNotes(const std::string& log);

// A fixture that gives each test its own data folder.
class DataFolderTest : public ::testing::Test {
protected:
    DataFolder data;
};

}  // namespace test
