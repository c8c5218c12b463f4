/*
 * Checks how game files are opened through an active mod folder with the base folder as fallback,
 * and what the debug log records about it. The debug flag, the mod name and the log are shared
 * state set through free functions, so the order of the setup calls matters: the log's place is
 * settled at its first message. Tests write their files through the fixture's data folder, act,
 * and end the log with ResetModFileState or TakeModLog before reading it back.
 */
#include "core/mod_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/log_scope.h"
#include "platform/log.h"
#include "support/data_folder.h"

namespace {

using ModFileTest = test::DataFolderTest;

// Takes over the file and closes it, so callers must not use the handle afterwards. The handle
// must not be null, which is why each caller asserts that first.
std::string ReadAll(std::FILE* file) {
    std::string text;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

TEST_F(ModFileTest, ModCopyWinsAndBaseCopyIsFoundAfterOneMiss) {
    data.Write("db/goods.txt", "base goods");
    data.Write("db/only_base.txt", "base only");
    data.Write("mods/mymod/db/goods.txt", "mod goods");
    // The placeholder file makes the mod's logs folder exist before the first message is logged.
    data.Write("mods/mymod/logs/.keep", "");
    // The flag goes on before the mod is chosen, so that set_mod_dir's own message reaches the
    // log.
    set_mod_debug(true);
    set_mod_dir("mymod");
    EXPECT_STREQ(get_mod_dir(), "mods\\mymod");

    std::FILE* goods = open_modifiable_file("db\\goods.txt", "r");
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(ReadAll(goods), "mod goods");

    std::FILE* base = open_modifiable_file("db\\only_base.txt", "r");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(ReadAll(base), "base only");

    EXPECT_EQ(open_modifiable_file("db\\nowhere.txt", "r"), nullptr);

    // The mod was active at the first message, so the log lives in the mod.
    ResetModFileState();
    std::string log = data.Read("mods/mymod/logs/moddebug.txt");
    EXPECT_NE(log.find("set_mod_dir to \"mods\\mymod\"\n"), std::string::npos);
    using test::CountOf;
    // The two misses in the mod are only_base.txt and nowhere.txt; goods.txt is found there at
    // once. Only nowhere.txt then misses in the base folder as well.
    EXPECT_EQ(CountOf(log, "Not found, searching for vanilla file."), 2u) << log;
    EXPECT_EQ(CountOf(log, "Checked for vanilla file \"db\\nowhere.txt\". Not found.\n"), 1u);
    EXPECT_EQ(CountOf(log, "Opened moddir file \"mods\\mymod\\db\\goods.txt\" with mode \"r\".\n"),
              1u);
    EXPECT_EQ(CountOf(log, "Opened vanilla file \"db\\only_base.txt\" with mode \"r\".\n"), 1u);
}

TEST_F(ModFileTest, DebugLogStartsWithItsOwnLineAndTakesPrefixes) {
    data.Write("Logs/.keep", "");
    set_mod_debug(true);
    MOD_LOG("value %d reverted to default value\n", 7);
    ResetModFileState();
    std::string log = data.Read("Logs/moddebug.txt");
    const std::string first = "mod_file.cpp:";
    // rfind with position 0 can match only at the very start, so it serves as a starts-with test.
    ASSERT_EQ(log.rfind(first, 0), 0u) << log;
    auto firstLineEnd = log.find('\n');
    // The search begins past the colon that follows the file name and so finds the one after the
    // line number. The number itself is left out of the comparison, and edits to mod_file.cpp do
    // not break the test.
    EXPECT_EQ(log.substr(log.find(':', first.size()), firstLineEnd - log.find(':', first.size())),
              ": initialized modifiable file debug log");
    std::string second = log.substr(firstLineEnd + 1);
    EXPECT_EQ(second.rfind("mod_file_test.cpp:", 0), 0u) << second;
    EXPECT_NE(second.find(" value 7 reverted to default value\n"), std::string::npos);
}

TEST_F(ModFileTest, ThePlatformLayersMessagesGoIntoTheDebugLog) {
    data.Write("Logs/.keep", "");
    ConnectPlatformLog();
    // Sent while connected but with the flag off: the message is dropped, not kept for when the
    // flag goes on.
    PLATFORM_LOG("hidden while the flag is off\n");
    set_mod_debug(true);
    // The line below must stay directly under this call, because it works out the call's own line
    // number as __LINE__ - 1 for the prefix expected in the log.
    PLATFORM_LOG("The window could not be created: %s\n", "no display");
    const int line = __LINE__ - 1;
    std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "hidden"), 0u);
    EXPECT_EQ(test::CountOf(log, "mod_file_test.cpp:" + std::to_string(line) +
                               " The window could not be created: no display\n"),
              1u)
        << log;
}

TEST_F(ModFileTest, NothingIsWrittenWithTheFlagOff) {
    // The folder exists and no mod is set at the first message, so only the flag can be what keeps
    // the file from appearing.
    data.Write("Logs/.keep", "");
    MOD_LOG("hidden\n");
    set_mod_dir("x");
    // The result can be ignored: no such file was written, and mode "r" never creates one, so
    // there is no handle to close.
    open_modifiable_file("db\\x.txt", "r");
    EXPECT_FALSE(data.Exists("Logs/moddebug.txt"));
}

TEST_F(ModFileTest, LogIsRecreatedEachRunInTheModFolderWhenActive) {
    // Also creates the mod's logs folder, and the old text shows whether the log is replaced or
    // appended to.
    data.Write("mods/m/logs/moddebug.txt", "old run");
    set_mod_dir("m");
    set_mod_debug(true);
    mod_debug_log("fresh\n");
    ResetModFileState();
    std::string log = data.Read("mods/m/logs/moddebug.txt");
    EXPECT_EQ(log.find("old run"), std::string::npos);
    EXPECT_NE(log.find("fresh\n"), std::string::npos);
}

TEST_F(ModFileTest, ModNamesAreOneFolderOnly) {
    set_mod_dir("");
    EXPECT_EQ(get_mod_dir(), nullptr);
    set_mod_dir(nullptr);
    EXPECT_EQ(get_mod_dir(), nullptr);
    // Each name would lead out of the mods folder or is no plain folder name. For example, a\..\..
    // enters a, returns to mods and then climbs to the folder above it.
    for (const char* bad : {"..", "../etc", "a\\..\\..", "c:", "/tmp"}) {
        set_mod_dir(bad);
        EXPECT_EQ(get_mod_dir(), nullptr) << bad;
    }
}

TEST_F(ModFileTest, WritingGoesToTheModOnlyWhereItsFoldersExist) {
    data.Write("mods/m/saves/.keep", "");
    data.Write("other/.keep", "");
    set_mod_dir("m");
    std::FILE* inMod = open_modifiable_file("saves\\a.kvs", "w");
    ASSERT_NE(inMod, nullptr);
    std::fclose(inMod);
    EXPECT_TRUE(data.Exists("mods/m/saves/a.kvs"));

    // The mod has no folder named other, and opening for writing does not create one, so the file
    // goes to the base folder.
    std::FILE* inBase = open_modifiable_file("other\\b.kvs", "w");
    ASSERT_NE(inBase, nullptr);
    std::fclose(inBase);
    EXPECT_TRUE(data.Exists("other/b.kvs"));
    EXPECT_FALSE(data.Exists("mods/m/other/b.kvs"));
}

TEST(StripDirectory, KeepsThePartAfterTheLastSeparator) {
    EXPECT_STREQ(strip_directory("c:\\src\\core\\hat.cpp"), "hat.cpp");
    EXPECT_STREQ(strip_directory("hat.cpp"), "hat.cpp");
    EXPECT_STREQ(strip_directory(""), "");
    // A path ending in a separator gives an empty string, not null.
    EXPECT_STREQ(strip_directory("dir\\"), "");
}

// Nested scopes count as one, named after the outermost; the platform
// layer's lines count with MOD_LOG's.
TEST_F(ModFileTest, NestedLogScopesShareTheOutermostCap) {
    data.Write("Logs/.keep", "");
    set_mod_debug(true);
    ConnectPlatformLog();
    {
        ScopedLogLines outer("db\\outer.txt");
        for (int i = 0; i < 30; ++i) MOD_LOG("outer %d\n", i);
        {
            // Opens no count of its own: with a separate one, all 30 inner lines would fit under
            // the cap of 50.
            ScopedLogLines inner("db\\inner.txt");
            for (int i = 0; i < 30; ++i) PLATFORM_LOG("inner %d\n", i);
        }
        MOD_LOG("outer again\n");
    }
    MOD_LOG("after\n");
    platform::SetLogSink(nullptr);
    ResetModFileState();
    const std::string log = data.Read("Logs/moddebug.txt");
    // The space after the word matters: it keeps the closing message about db\outer.txt out of
    // this count.
    EXPECT_EQ(test::CountOf(log, "outer "), 30u) << log;
    EXPECT_EQ(test::CountOf(log, "inner "), 20u) << log;
    EXPECT_EQ(test::CountOf(log, "inner 20"), 0u);
    EXPECT_EQ(test::CountOf(log, "outer again"), 0u);
    // The scope saw 30 + 30 + 1 = 61 lines. The first 50 were logged, which are all 30 outer ones
    // and inner 0 to 19, so 11 are reported as left out.
    EXPECT_EQ(test::CountOf(log, "db\\outer.txt: 11 more lines about it were not logged"), 1u) << log;
    EXPECT_EQ(test::CountOf(log, "db\\inner.txt"), 0u);
    // The cap ends with the outermost scope, so this later line is logged again.
    EXPECT_EQ(test::CountOf(log, "after\n"), 1u);
}

}  // namespace
