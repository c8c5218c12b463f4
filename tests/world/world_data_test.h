// A fixture for the world databases: a data folder with the mod debug log
// on, the keyword lookup of the script reader, a quiet error box to look
// at, and every database freed afterwards.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "support/data_folder.h"

class CLScript;

namespace test {

class WorldDataTest : public DataFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything logged since the last call (the log starts again).
    std::string TakeLog();
    // The text of a value tree as the save writer prints it.
    std::string Print(CLScript* value);

    platform::NonInteractiveDialog dialog;
};

}  // namespace test
