// A temporary data folder for tests: made fresh, set as the data root,
// removed afterwards, with the engine's file state reset around it and the
// platform layer's messages going into the mod debug log.
#pragma once

#include <string>

#include "support/temp_folder.h"

namespace test {

class DataFolder : public TempFolder {
public:
    DataFolder();
    ~DataFolder();

    // Copies the sample world that the build wrote into the folder (the
    // game's test fixtures only: it waits for the build to write the world).
    void CopySampleWorld() const;

    // Switches the mod debug log on (into Logs\moddebug.txt of this folder).
    void StartModLog() const;
    // Everything logged since StartModLog; closes the log.
    std::string TakeModLog() const;
};

// Called with a data folder's root just before the folder is removed (the
// sample world's pool takes back the linked folders a test left as they
// were made: sample_world_pool.cpp).
void SetDataFolderRemovalHook(void (*hook)(const std::filesystem::path& root));

// The mod debug log without its notes of files opened or looked for (and
// its own first line): what readers found wrong.
std::string WithoutFileNotes(const std::string& log);

// A fixture that gives each test its own data folder.
class DataFolderTest : public ::testing::Test {
protected:
    DataFolder data;
};

}  // namespace test
