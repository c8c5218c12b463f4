/*
 * Checks the layer that turns Windows-style paths into real files below one data folder, on real
 * trees made in temporary folders. A path is resolved name by name without regard to case, and
 * opening, listing, renaming and removing are tested against what is then on disk. The later tests
 * turn to the folder listings kept between lookups: they look up, change the tree behind the
 * layer's back and look again. The data root is shared state, so a test that makes a tree of its
 * own sets the root back to the fixture's folder at the end.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

using FilesTest = test::TempFolderTest;

// The resolved path carries the spelling found on disk, not the one asked for; on a file system
// that tells case apart, nothing else would open.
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
    // Writing this file is what makes the folder exist. The folder then takes its spelling from
    // disk, while the unknown last name keeps the one asked for.
    data.Write("Logs/.keep", "");
    auto resolved = platform::ResolveDataPath("logs\\New.txt");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, data.Root() / "Logs" / "New.txt");
    // Not there to read (as the open itself says), but made for writing
    // or appending; then read.
    errno = 0;
    EXPECT_EQ(platform::OpenDataFile("logs\\New.txt", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    std::FILE* file = platform::OpenDataFile("logs\\New.txt", "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(data.Exists("Logs/New.txt"));
    // The file just made must be found at once, and in another spelling, even though the lookup
    // before it found nothing there.
    file = platform::OpenDataFile("logs\\new.TXT", "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    file = platform::OpenDataFile("logs\\Other.txt", "a");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(data.Exists("Logs/Other.txt"));
}

// Any step up is refused, even one that would stay inside: a\..\b.txt is not shortened to b.txt.
// Absolute paths, drive letters and the root itself are refused as well, and opening must agree
// with resolving.
TEST_F(FilesTest, PathsThatLeaveTheDataRootAreRefused) {
    data.Write("a/b.txt", "b");
    for (const char* bad :
         {"..\\secret", "a\\..\\..\\secret", "\\etc\\passwd", "/etc/passwd", "C:\\windows",
          "c:relative", "a\\..\\b.txt", "", "\\", "."}) {
        EXPECT_FALSE(platform::ResolveDataPath(bad)) << bad;
        EXPECT_EQ(platform::OpenDataFile(bad, "r"), nullptr) << bad;
    }
    EXPECT_FALSE(platform::CreateDataFolder("..\\outside"));
    // A refusal is not enough: the folder must not have been made beside the root either.
    EXPECT_FALSE(std::filesystem::exists(data.Root().parent_path() / "outside"));
    // The explicit length carries all 8 characters past the embedded NUL. As a plain C string the
    // path would end after the a and look harmless.
    EXPECT_FALSE(platform::ResolveDataPath(std::string_view("a\0/../..", 8)));
}

TEST_F(FilesTest, ListingsAreSortedByName) {
    // Written out of order, so that a listing in order of creation would not pass.
    data.Write("d/b.txt", "");
    data.Write("d/A.txt", "");
    data.Write("d/c.txt", "");
    data.Write("d/a2.txt", "");
    EXPECT_EQ(platform::ListDataFolder("D"),
              (std::vector<std::string>{"A.txt", "a2.txt", "b.txt", "c.txt"}));
    // A folder that is not there gives an empty list, the same answer as an empty folder.
    EXPECT_TRUE(platform::ListDataFolder("missing").empty());
}

TEST_F(FilesTest, FoldersAreCreatedAndFilesRemoved) {
    EXPECT_TRUE(platform::CreateDataFolder("Screenshots"));
    // The parent is matched without regard to case, so deep lands in the existing Screenshots and
    // no second folder appears beside it.
    EXPECT_TRUE(platform::CreateDataFolder("screenshots\\deep"));
    EXPECT_TRUE(data.Exists("Screenshots/deep"));
    data.Write("Screenshots/x.bmp", "");
    EXPECT_TRUE(platform::RemoveDataFile("SCREENSHOTS\\X.BMP"));
    EXPECT_FALSE(data.Exists("Screenshots/x.bmp"));
    EXPECT_FALSE(platform::RemoveDataFile("screenshots\\deep")) << "folders are not files";
}

// The target is matched without regard to case too: renaming to Game.kvs replaces game.kvs, where
// a file system that tells case apart would keep both.
TEST_F(FilesTest, RenamesReplaceTheTargetAndTimesNeedAFile) {
    data.Write("Saves/new.part", "new");
    data.Write("Saves/game.kvs", "old");
    EXPECT_TRUE(platform::RenameDataFile("saves\\NEW.part", "saves\\Game.kvs"));
    EXPECT_EQ(data.Read("Saves/game.kvs"), "new");
    EXPECT_FALSE(data.Exists("Saves/new.part"));
    // The source was moved away by the rename above, so the same name now fails.
    EXPECT_FALSE(platform::RenameDataFile("saves\\new.part", "saves\\x.kvs")) << "no such file";
    EXPECT_FALSE(platform::RenameDataFile("saves\\game.kvs", "..\\out.kvs"));
    EXPECT_FALSE(platform::RenameDataFile("saves", "other")) << "folders are not files";
    EXPECT_TRUE(data.Exists("Saves/game.kvs"));

    // A rename to a new name never takes the place of a file: both stay.
    data.Write("Saves/mine.kvs", "mine");
    data.Write("Saves/theirs.kvs", "theirs");
    // MINE.kvs counts as taken because mine.kvs exists. Both contents are read afterwards to show
    // that neither file was touched.
    EXPECT_FALSE(platform::RenameDataFileToNewName("saves\\theirs.kvs", "saves\\MINE.kvs"));
    EXPECT_EQ(data.Read("Saves/mine.kvs"), "mine");
    EXPECT_EQ(data.Read("Saves/theirs.kvs"), "theirs");
    EXPECT_TRUE(platform::RenameDataFileToNewName("saves\\theirs.kvs", "saves\\kept.kvs"));
    EXPECT_EQ(data.Read("Saves/kept.kvs"), "theirs");
    EXPECT_FALSE(data.Exists("Saves/theirs.kvs"));
    EXPECT_FALSE(platform::RenameDataFileToNewName("saves\\kept.kvs", "..\\out.kvs"));

    // The time is optional: a file has one, while an unknown name, a folder and a path out of the
    // tree give nothing.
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
    // Opening a pipe to read normally blocks until a writer comes, so code that opened it before
    // checking its kind would hang this test.
    ASSERT_EQ(::mkfifo((data.Root() / "db" / "pipe.txt").c_str(), 0600), 0);
    fs::create_symlink(data.Root() / "db" / "real.txt", data.Root() / "db" / "inside.txt");
    fs::create_symlink("/dev/zero", data.Root() / "db" / "device.txt");
    // Named after the root folder and placed beside it, so it lies outside the tree yet does not
    // clash with another run's file.
    const fs::path outside = data.Root().parent_path() / (data.Root().filename().string() + "-out.txt");
    { std::FILE* f = std::fopen(outside.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    fs::create_symlink(outside, data.Root() / "db" / "outside.txt");
    // Through this link the parent of the root appears inside the tree, so up\x.txt has no step up
    // in its text and still leads out.
    fs::create_directory_symlink(data.Root().parent_path(), data.Root() / "up");

    // Set up before the opens, as their refusals are what it has to record.
    test::PlatformLogRecorder recorder;
    // The write modes matter most: w would empty the file outside or create one through the folder
    // link.
    for (const char* mode : {"r", "rb", "w", "a"}) {
        for (const char* refused : {"db\\pipe.txt", "db\\folder", "db\\device.txt", "db\\outside.txt",
                                    "up\\x.txt"}) {
            std::FILE* file = platform::OpenDataFile(refused, mode);
            EXPECT_EQ(file, nullptr) << refused << " " << mode;
            // Closes a file that should not have opened, so a failure does not also leak it.
            if (file != nullptr) std::fclose(file);
        }
    }
    std::FILE* linked = platform::OpenDataFile("db\\inside.txt", "r");
    ASSERT_NE(linked, nullptr) << "a link inside the tree is followed";
    // Four bytes, the length of "real", shows that the link led to its target.
    EXPECT_EQ(platform::OpenFileSize(linked), 4u);
    std::fclose(linked);
    const std::string log = recorder.Text();
    EXPECT_NE(log.find("Refused data file \"db\\pipe.txt\": it is not a regular file."), std::string::npos)
        << log;
    EXPECT_NE(log.find("db\\outside.txt\": it leaves the data folder"), std::string::npos) << log;

    // The link itself exists in the tree, but since it leads out it counts as no file and is not
    // removed.
    EXPECT_FALSE(platform::DataFileExists("db\\outside.txt"));
    EXPECT_FALSE(platform::RemoveDataFile("db\\outside.txt"));
    EXPECT_TRUE(fs::exists(outside)) << "nothing outside the tree is written or removed";
    // This file lies outside the temporary folder, so the test has to remove it itself.
    fs::remove(outside);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Every folder of the tree (the root too) made to look last changed `age`
// ago, so that the lookup keeps the listings it reads next.
void AgeFolders(const fs::path& root, std::chrono::milliseconds age) {
    // Taken once, so all folders get the very same write time.
    const auto old = fs::file_time_type::clock::now() - age;
    fs::last_write_time(root, old);
    // is_directory follows links, hence the second check: setting the time through a link would
    // change its target, which may lie outside the tree. The iterator does not descend into linked
    // folders by default.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && !entry.is_symlink()) fs::last_write_time(entry.path(), old);
}

// Folder listings kept between lookups never hide a change made afterwards:
// each case reads its folders once (kept, as they look old), changes the
// tree, and looks again.
TEST_F(FilesTest, AChangeAfterALookupIsSeenByTheNextOne) {
    const fs::path outside = data.Root().parent_path() / (data.Root().filename().string() + "-out.bmp");
    { std::FILE* f = std::fopen(outside.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    struct Case {
        const char* what;
        const char* asked;
        std::function<void(const fs::path&)> change;
        std::optional<std::string> found;  // relative to the root; nothing: refused
        bool exists;
    };
    // A removed file still resolves, as a name that could be created, but does not exist. An exact
    // spelling wins over another: b.bmp first matches B.bmp and afterwards the new b.bmp. A link
    // leading out resolves to nothing.
    const std::vector<Case> cases = {
        {"a file added", "shields\\NEW.bmp",
         [](const fs::path& root) { std::FILE* f = std::fopen((root / "Shields" / "new.BMP").c_str(), "w"); std::fclose(f); },
         "Shields/new.BMP", true},
        {"a file removed", "shields\\a.bmp", [](const fs::path& root) { fs::remove(root / "Shields" / "a.bmp"); },
         "Shields/a.bmp", false},
        {"an exact name added beside a case-blind match", "shields\\b.bmp",
         [](const fs::path& root) { std::FILE* f = std::fopen((root / "Shields" / "b.bmp").c_str(), "w"); std::fclose(f); },
         "Shields/b.bmp", true},
        {"a folder renamed in another case", "shields\\a.bmp",
         [](const fs::path& root) { fs::rename(root / "Shields", root / "SHIELDS"); }, "SHIELDS/a.bmp", true},
        {"a folder replaced by a file", "shields\\old\\x.bmp",
         [](const fs::path& root) {
             fs::remove_all(root / "Shields" / "old");
             // With a file where the folder was, the path still resolves, but nothing can exist
             // below it.
             std::FILE* f = std::fopen((root / "Shields" / "old").c_str(), "w");
             std::fclose(f);
         },
         "Shields/old/x.bmp", false},
        {"a file replaced by a link out of the tree", "shields\\a.bmp",
         [&outside](const fs::path& root) {
             fs::remove(root / "Shields" / "a.bmp");
             fs::create_symlink(outside, root / "Shields" / "a.bmp");
         },
         std::nullopt, false},
        {"a link's folder replaced by one out of the tree", "linked\\x.bmp",
         [](const fs::path& root) {
             fs::remove(root / "linked");
             fs::create_directory_symlink(root.parent_path(), root / "linked");
         },
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not aged: read just after the tree was made; aged a tenth of a
        // second (kept on a file system with fine times) or an hour (kept
        // on any).
        for (const std::chrono::milliseconds age : {std::chrono::milliseconds(0), std::chrono::milliseconds(100),
                                                    std::chrono::milliseconds(3'600'000)}) {
            SCOPED_TRACE(age.count() == 0 ? "listings read just after a change"
                                          : "listings kept, aged " + std::to_string(age.count()) + " ms");
            // A new tree for each age, which also becomes the data root, so neither changes nor
            // listings carry over from the round before.
            test::TempFolder tree;
            tree.Write("Shields/a.bmp", "a");
            tree.Write("Shields/B.bmp", "b");
            tree.Write("Shields/old/x.bmp", "x");
            fs::create_directory_symlink(tree.Root() / "Shields" / "old", tree.Root() / "linked");
            // Comes after all writes, since adding an entry gives a folder a new write time.
            if (age.count() > 0) AgeFolders(tree.Root(), age);
            // Every folder on the way read before the change.
            for (const char* before : {"shields\\a.bmp", "shields\\b.bmp", "shields\\new.bmp", "shields\\old\\x.bmp",
                                       "linked\\x.bmp", "linked\\missing.bmp"})
                EXPECT_TRUE(platform::ResolveDataPath(before)) << before;
            c.change(tree.Root());
            const auto resolved = platform::ResolveDataPath(c.asked);
            // The two outcomes differ: a path that does not exist may still resolve, while one
            // that leads out must not.
            if (c.found) {
                ASSERT_TRUE(resolved);
                EXPECT_EQ(*resolved, tree.Root() / *c.found);
            } else {
                EXPECT_FALSE(resolved);
            }
            EXPECT_EQ(platform::DataFileExists(c.asked), c.exists);
            // Opening for reading trusts a kept listing that lacks the file
            // only while the folder is unchanged.
            std::FILE* opened = platform::OpenDataFile(c.asked, "r");
            EXPECT_EQ(opened != nullptr, c.exists);
            if (opened != nullptr) std::fclose(opened);
        }
    }
    // The last tree is gone by now, so lookups go back to the fixture's folder.
    platform::SetDataRoot(data.Root());
    fs::remove(outside);
}

// A path whose folders were all named exactly is found again with one look
// at its last folder: that still sees every change on the way. Each case
// resolves its paths twice (the second time through what the first kept),
// changes the tree, and looks again.
TEST_F(FilesTest, AFolderPathKeptResolvedSeesChangesOnTheWay) {
    struct Case {
        const char* what;
        const char* asked;
        std::function<void(const fs::path&)> change;
        std::string found;  // relative to the root
        bool exists;
    };
    // Makes the parent folders as well, so a change can add a whole branch. The ASSERT leaves just
    // this lambda, which is why it returns nothing.
    const auto touch = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    };
    // The paths mix backslashes and forward slashes, since either form may be kept. Each path here
    // still resolves after its change, so what differs is the spelling found and whether a file is
    // there.
    const std::vector<Case> cases = {
        {"a file added", "Db\\Map\\new.txt", [&](const fs::path& root) { touch(root / "Db/Map/new.txt"); },
         "Db/Map/new.txt", true},
        {"a file removed", "Db/Map/a.txt", [](const fs::path& root) { fs::remove(root / "Db/Map/a.txt"); },
         "Db/Map/a.txt", false},
        {"a file replaced by a pipe", "Db\\Map\\a.txt",
         [](const fs::path& root) {
             // The name stays and the kind changes: a pipe does not count as a data file, although
             // the listing shows the same name.
             fs::remove(root / "Db/Map/a.txt");
             ASSERT_EQ(::mkfifo((root / "Db/Map/a.txt").c_str(), 0644), 0);
         },
         "Db/Map/a.txt", false},
        {"a case-blind name added beside an exact one on the way", "Db\\Map\\a.txt",
         [&](const fs::path& root) { touch(root / "DB/Map/other.txt"); }, "Db/Map/a.txt", true},
        {"a folder on the way renamed in another case", "Db\\Map\\a.txt",
         [](const fs::path& root) { fs::rename(root / "Db", root / "DB"); }, "DB/Map/a.txt", true},
        {"a folder on the way made anew", "Db\\Map\\a.txt",
         [&](const fs::path& root) {
             // The folders come back under the same names but without a.txt, so an answer kept for
             // the old ones would be wrong.
             fs::remove_all(root / "Db");
             touch(root / "Db/Map/other.txt");
         },
         "Db/Map/a.txt", false},
        {"the folder swapped for another", "Db\\Map\\a.txt",
         [](const fs::path& root) {
             // Both Map folders got one write time from AgeFolders, so that time alone may not
             // tell them apart. The one moved in holds c.txt and no a.txt.
             fs::rename(root / "Db/Map", root / "Gone");
             fs::rename(root / "Spare/Map", root / "Db/Map");
         },
         "Db/Map/a.txt", false},
        {"a missing folder on the way made", "Db\\Gone\\x.txt", [&](const fs::path& root) { touch(root / "Db/Gone/x.txt"); },
         "Db/Gone/x.txt", true},
        {"a missing folder on the way made as a file", "Db\\Gone\\x.txt", [&](const fs::path& root) { touch(root / "Db/Gone"); },
         "Db/Gone/x.txt", false},
        {"the folder moved away and another folder of the name moved in with the file", "Db\\Map\\Deep\\b.txt",
         [](const fs::path& root) {
             // The old folder has to go first to free its name. Its place is taken by the folder
             // holding d.txt, so b.txt is no longer found under the same path.
             fs::rename(root / "Db/Map/Deep", root / "Spare/Map/Deep");
             fs::rename(root / "Spare/Map/deep", root / "Db/Map/Deep");
         },
         "Db/Map/Deep/b.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder tree;
        tree.Write("Db/Map/a.txt", "a");
        tree.Write("Db/Map/Deep/b.txt", "b");
        tree.Write("Spare/Map/c.txt", "c");
        tree.Write("Spare/Map/deep/d.txt", "d");
        // Run after the tree is complete, as later writes would make the folders look new again.
        AgeFolders(tree.Root(), std::chrono::hours(1));
        // Aging the folders changed them just now: their change times
        // settle first (60 ms is enough on a file system with fine times).
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        for (int round = 0; round < 2; ++round)
            for (const char* before : {"Db\\Map\\a.txt", "Db/Map/a.txt", "Db\\Map\\new.txt", "Db\\Map\\Deep\\b.txt",
                                       "Db\\Gone\\x.txt"})
                EXPECT_TRUE(platform::ResolveDataPath(before)) << before;
        c.change(tree.Root());
        // Resolving, asking for existence and opening are each checked, as all three must see the
        // change.
        const auto resolved = platform::ResolveDataPath(c.asked);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(*resolved, tree.Root() / c.found);
        EXPECT_EQ(platform::DataFileExists(c.asked), c.exists);
        std::FILE* opened = platform::OpenDataFile(c.asked, "r");
        EXPECT_EQ(opened != nullptr, c.exists);
        if (opened != nullptr) std::fclose(opened);
    }
    // Points lookups back at the fixture's folder, as the last tree has been removed.
    platform::SetDataRoot(data.Root());
}

// Lookups from several threads at once share the kept listings.
TEST_F(FilesTest, LookupsFromSeveralThreadsAgree) {
    // Names s0 to s39 exist, while the threads ask for 0 to 49, so both hits and misses run
    // through the shared listings.
    for (int i = 0; i < 40; ++i) data.Write("Gfx/Shields/s" + std::to_string(i) + ".BMP", "s");
    AgeFolders(data.Root(), std::chrono::hours(1));
    std::vector<std::thread> threads;
    // Counted atomically by all threads and checked once at the end.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong, t, root = data.Root()] {
            for (int round = 0; round < 200; ++round) {
                // Each thread starts one name further on, so they mostly ask for different names
                // at a time, and 200 rounds go through the 50 names four times. In round 45,
                // thread 3 asks for (45 + 3) % 50 = 48, which must not exist.
                const int i = (round + t) % 50;
                const std::string asked = "gfx\\shields\\S" + std::to_string(i) + ".bmp";
                const bool there = platform::DataFileExists(asked);
                if (there != (i < 40)) ++wrong;
            }
        });
    // All threads are joined before the count is read, so no late error is missed and none
    // outlives the variables it uses.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
