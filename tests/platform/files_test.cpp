#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_folder.h"

namespace {

using FilesTest = test::TempFolderTest;

TEST_F(FilesTest, WindowsPathsMatchNamesWithoutRegardToCase) {
    data.Write("Logs/History.TXT", "x");
    data.Write("db/Map/geography.txt", "g");
    auto resolved = platform::ResolveDataPath("logs\\history.txt");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, data.Root() / "Logs" / "History.TXT");
    EXPECT_TRUE(platform::DataFileExists("DB\\map\\GEOGRAPHY.txt"));
    EXPECT_TRUE(platform::DataFileExists("db/map/geography.txt")) << "forward slashes work too";
    EXPECT_TRUE(platform::DataFolderExists("db\\MAP"));
}

TEST_F(FilesTest, MissingNamesAreKeptForCreation) {
    data.Write("Logs/.keep", "");
    auto resolved = platform::ResolveDataPath("logs\\New.txt");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, data.Root() / "Logs" / "New.txt");
    std::FILE* file = platform::OpenDataFile("logs\\New.txt", "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(data.Exists("Logs/New.txt"));
}

TEST_F(FilesTest, PathsThatLeaveTheDataRootAreRefused) {
    data.Write("a/b.txt", "b");
    for (const char* bad :
         {"..\\secret", "a\\..\\..\\secret", "\\etc\\passwd", "/etc/passwd", "C:\\windows",
          "c:relative", "a\\..\\b.txt", "", "\\", "."}) {
        EXPECT_FALSE(platform::ResolveDataPath(bad)) << bad;
        EXPECT_EQ(platform::OpenDataFile(bad, "r"), nullptr) << bad;
    }
    EXPECT_FALSE(platform::CreateDataFolder("..\\outside"));
    EXPECT_FALSE(std::filesystem::exists(data.Root().parent_path() / "outside"));
    EXPECT_FALSE(platform::ResolveDataPath(std::string_view("a\0/../..", 8)));
}

TEST_F(FilesTest, ListingsAreSortedByName) {
    data.Write("d/b.txt", "");
    data.Write("d/A.txt", "");
    data.Write("d/c.txt", "");
    data.Write("d/a2.txt", "");
    EXPECT_EQ(platform::ListDataFolder("D"),
              (std::vector<std::string>{"A.txt", "a2.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(platform::ListDataFolder("missing").empty());
}

TEST_F(FilesTest, FoldersAreCreatedAndFilesRemoved) {
    EXPECT_TRUE(platform::CreateDataFolder("Screenshots"));
    EXPECT_TRUE(platform::CreateDataFolder("screenshots\\deep"));
    EXPECT_TRUE(data.Exists("Screenshots/deep"));
    data.Write("Screenshots/x.bmp", "");
    EXPECT_TRUE(platform::RemoveDataFile("SCREENSHOTS\\X.BMP"));
    EXPECT_FALSE(data.Exists("Screenshots/x.bmp"));
    EXPECT_FALSE(platform::RemoveDataFile("screenshots\\deep")) << "folders are not files";
}

TEST_F(FilesTest, RenamesReplaceTheTargetAndTimesNeedAFile) {
    data.Write("Saves/new.part", "new");
    data.Write("Saves/game.kvs", "old");
    EXPECT_TRUE(platform::RenameDataFile("saves\\NEW.part", "saves\\Game.kvs"));
    EXPECT_EQ(data.Read("Saves/game.kvs"), "new");
    EXPECT_FALSE(data.Exists("Saves/new.part"));
    EXPECT_FALSE(platform::RenameDataFile("saves\\new.part", "saves\\x.kvs")) << "no such file";
    EXPECT_FALSE(platform::RenameDataFile("saves\\game.kvs", "..\\out.kvs"));
    EXPECT_FALSE(platform::RenameDataFile("saves", "other")) << "folders are not files";
    EXPECT_TRUE(data.Exists("Saves/game.kvs"));

    EXPECT_TRUE(platform::GetDataFileTime("SAVES\\game.kvs"));
    EXPECT_FALSE(platform::GetDataFileTime("saves\\none.kvs"));
    EXPECT_FALSE(platform::GetDataFileTime("saves"));
    EXPECT_FALSE(platform::GetDataFileTime("..\\x"));
}

}  // namespace
