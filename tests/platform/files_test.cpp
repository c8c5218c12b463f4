#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

namespace {

// Only regular files open as data; nothing makes opening wait, and links
// may point anywhere inside the data tree but nowhere outside it.
TEST_F(FilesTest, OnlyRegularFilesInsideTheTreeOpen) {
    namespace fs = std::filesystem;
    data.Write("db/real.txt", "real");
    data.Write("db/folder/x.txt", "x");
    ASSERT_EQ(::mkfifo((data.Root() / "db" / "pipe.txt").c_str(), 0600), 0);
    fs::create_symlink(data.Root() / "db" / "real.txt", data.Root() / "db" / "inside.txt");
    fs::create_symlink("/dev/zero", data.Root() / "db" / "device.txt");
    const fs::path outside = data.Root().parent_path() / (data.Root().filename().string() + "-out.txt");
    { std::FILE* f = std::fopen(outside.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    fs::create_symlink(outside, data.Root() / "db" / "outside.txt");
    fs::create_directory_symlink(data.Root().parent_path(), data.Root() / "up");

    test::PlatformLogRecorder recorder;
    for (const char* mode : {"r", "rb", "w", "a"}) {
        for (const char* refused : {"db\\pipe.txt", "db\\folder", "db\\device.txt", "db\\outside.txt",
                                    "up\\x.txt"}) {
            std::FILE* file = platform::OpenDataFile(refused, mode);
            EXPECT_EQ(file, nullptr) << refused << " " << mode;
            if (file != nullptr) std::fclose(file);
        }
    }
    std::FILE* linked = platform::OpenDataFile("db\\inside.txt", "r");
    ASSERT_NE(linked, nullptr) << "a link inside the tree is followed";
    EXPECT_EQ(platform::OpenFileSize(linked), 4u);
    std::fclose(linked);
    const std::string log = recorder.Text();
    EXPECT_NE(log.find("Refused data file \"db\\pipe.txt\": it is not a regular file."), std::string::npos)
        << log;
    EXPECT_NE(log.find("db\\outside.txt\": it leaves the data folder"), std::string::npos) << log;

    EXPECT_FALSE(platform::DataFileExists("db\\outside.txt"));
    EXPECT_FALSE(platform::RemoveDataFile("db\\outside.txt"));
    EXPECT_TRUE(fs::exists(outside)) << "nothing outside the tree is written or removed";
    fs::remove(outside);
}

}  // namespace
