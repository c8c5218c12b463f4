/*
 * Pins down how start-up settings are written to settings.txt, read back and put into effect, and
 * how the language setting then picks the text tables. A typical test writes a settings.txt into a
 * data folder, calls ReadShellSettings and looks at the shared ShellSettings, the mod folder, the
 * debug flag or the messages given. These are global, so the fixtures set or reset them around a
 * test. The later tests set the language name directly and call LoadTextDatabase, with a dialog
 * object that counts the boxes.
 */
#include "shell/shell_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>

#include "core/mod_file.h"
#include "core/new_text.h"
#include "platform/dialog.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "ui/interface.h"

namespace {

using ShellSettingsTest = test::DataFolderTest;

TEST_F(ShellSettingsTest, DefaultSettingsFileIsWrittenByteForByte) {
    ASSERT_TRUE(WriteDefaultSettingsFile());
    // The text is compared whole, so the leading newline, the tabs, the order of the blocks and
    // the missing newline after the last brace are all part of the format.
    const std::string expected =
        "\n"
        "moddebug = no\n"
        "runbackground = no\n"
        "gui = {\n"
        "\tlanguage = \"l_english\"\n"
        "}\n"
        "graphics = {\n"
        "\tsize = {\n"
        "\t\tx = 800\n"
        "\t\ty = 600\n"
        "\t}\n"
        "\tfullscreen = yes\n"
        "}\n"
        "music = yes\n"
        "lastmod = {\n"
        "\tdir = \"\"\n"
        "\tstyle = {\n"
        "\t\tshields = \"classic\"\n"
        "\t\tfont = \"sorvel\"\n"
        "\t\tinterface = \"sorvel\"\n"
        "\t\tcolorscales = \"sorvel\"\n"
        "\t}\n"
        "}";
    EXPECT_EQ(data.Read("settings.txt"), expected);
}

// Settings are global and would carry over into the next test. The interface style is kept apart
// from ShellSettings, so it is put back by a call of its own.
class ReadSettingsTest : public test::DataFolderTest {
protected:
    void SetUp() override { SetBuiltInDefaults(); }
    void TearDown() override {
        ResetShellSettings();
        SetInterfaceStyle("");
    }
};

// The return value tells whether a file was read, not whether the settings are usable. With no
// file the call returns false, yet leaves a default file behind and the defaults in force; the
// second call finds that file and returns true.
TEST_F(ReadSettingsTest, AMissingFileIsWrittenAndTheDefaultsStay) {
    EXPECT_FALSE(ReadShellSettings());
    EXPECT_TRUE(data.Exists("settings.txt"));
    ShellSettings defaults;
    EXPECT_EQ(GetShellSettings().ScreenWidth, defaults.ScreenWidth);
    EXPECT_EQ(GetShellSettings().Windowed, 0);
    // The written file reads back to the same values.
    EXPECT_TRUE(ReadShellSettings());
    const ShellSettings& s = GetShellSettings();
    EXPECT_STREQ(s.LanguageName, "english");
    EXPECT_EQ(s.ScreenWidth, 800);
    EXPECT_EQ(s.ScreenHeight, 600);
    // The file speaks of fullscreen and music while the fields hold the opposite, so "fullscreen =
    // yes" gives Windowed 0 and "music = yes" gives MusicOff 0.
    EXPECT_EQ(s.Windowed, 0);
    EXPECT_EQ(s.MusicOff, 0);
    EXPECT_EQ(s.RunInBackground, 0);
    EXPECT_STREQ(s.ShieldStyle, "classic");
    EXPECT_STREQ(s.FontStyle, "sorvel");
    EXPECT_STREQ(s.ColourScaleStyle, "sorvel");
    EXPECT_STREQ(GetInterfaceStyleName(), "sorvel");
    EXPECT_EQ(get_mod_dir(), nullptr);
    EXPECT_FALSE(get_mod_debug());
}

// What the game cannot do as settings.txt says is said on standard error
// (and in the mod debug log when it is on), once.
TEST_F(ReadSettingsTest, SettingsThatCannotBeTakenWholeAreSaid) {
    struct Case {
        const char* what;
        std::string file;
        const char* said;
    };
    // 150 nested blocks go past the limit of 100, and the braces balance so that depth is the only
    // thing wrong. The "music = no" behind them shows whether reading went on.
    const std::string deep = "moddebug = yes a = " + std::string(150, '{') + " b = 1 " +
                             std::string(150, '}') + " music = no";
    // The zero byte follows the 14 characters of "moddebug = yes" and a newline, hence "after 15
    // bytes". The explicit length is needed because a string built from the literal alone would
    // end at that byte. The size case has to stay last, since the width check after the loop reads
    // what it leaves.
    const std::vector<Case> cases = {
        {"cut at a zero byte", std::string("moddebug = yes\n\0music = no\n", 28),
         "settings.txt is cut by a zero byte after 15 bytes"},
        {"nested too deep", deep, "settings.txt nests blocks deeper than 100 levels"},
        {"a size out of range", "graphics = { size = { x = 100000 y = 600 } }",
         "graphics size x = 100000 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.Write("settings.txt", c.file);
        // Writing a file into Logs creates the folder, without which the mod debug log could not
        // be opened.
        data.Write("Logs/.keep", "");
        ResetShellSettings();
        testing::internal::CaptureStderr();
        ReadShellSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(test::CountOf(said, c.said), 1u) << said;
        EXPECT_EQ(GetShellSettings().MusicOff, 0) << "what follows the loss is not read";
        if (get_mod_debug()) {
            EXPECT_NE(data.TakeModLog().find(c.said), std::string::npos);
        }
        // The debug flag lives outside ShellSettings and is cleared by hand; otherwise the size
        // case, which has no moddebug entry, could run with the log still on.
        set_mod_debug(false);
    }
    EXPECT_EQ(GetShellSettings().ScreenWidth, kMaxScreenSide);
}

TEST_F(ReadSettingsTest, AFileThatCannotBeReadIsKeptAndOneThatCannotBeWrittenIsSaid) {
    // Too large to read: it is the player's file and stays as it is.
    data.Write("settings.txt", "music = no\n");
    // Grows the file to 65 MiB (65 * 1,048,576 = 68,157,440 bytes) without composing that much
    // text. The size is compared again after the read to show that the defaults were not written
    // over it.
    std::filesystem::resize_file(data.Root() / "settings.txt", std::uint64_t{65} << 20);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadShellSettings());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.txt cannot be read"), std::string::npos) << said;
    EXPECT_EQ(std::filesystem::file_size(data.Root() / "settings.txt"), std::uint64_t{65} << 20);

    // A folder in its place: nothing can be written there.
    std::filesystem::remove(data.Root() / "settings.txt");
    // Here the call goes on to write the defaults and fails at that, so the message speaks of
    // writing, where the oversized file gave one about reading.
    std::filesystem::create_directory(data.Root() / "settings.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadShellSettings());
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.txt cannot be written"), std::string::npos) << said;

    // A pipe in its place cannot be read, and is left there.
    std::filesystem::remove(data.Root() / "settings.txt");
    // A plain blocking open of a pipe with no writer would wait for ever, so this also shows that
    // the read gives up without waiting.
    ASSERT_EQ(::mkfifo((data.Root() / "settings.txt").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadShellSettings());
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("settings.txt cannot be read"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_fifo(data.Root() / "settings.txt"));
    std::filesystem::remove(data.Root() / "settings.txt");

    // A mod debug log that cannot be opened is said once, however much is logged.
    data.Write("Logs", "a file where the folder should be");
    set_mod_debug(true);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) mod_debug_log("message %d\n", i);
    said = testing::internal::GetCapturedStderr();
    set_mod_debug(false);
    EXPECT_EQ(test::CountOf(said, "cannot be opened"), 1u) << said;
}

TEST_F(ReadSettingsTest, EachEntryTakesEffect) {
    struct Case {
        const char* text;
        void (*check)(const ShellSettings&);
    };
    // Sizes outside the limits move to the nearest one: 640 becomes 800, and 3000 and 5000 become
    // 2400. The switches match one exact lower-case word, quoted or not: "no" sets Windowed or
    // MusicOff to 1 and "yes" sets RunInBackground, while "No", "false" or "true" leave the
    // default 0. The language loses its two-character prefix, so "l_german" gives "german" and "x"
    // leaves nothing.
    const Case cases[] = {
        {"graphics = { size = { x = 640 y = 650 } }",
         [](const ShellSettings& s) {
             EXPECT_EQ(s.ScreenWidth, 800);
             EXPECT_EQ(s.ScreenHeight, 650) << "start-up makes it 600";
         }},
        {"graphics = { size = { x = 3000 y = 5000 } }",
         [](const ShellSettings& s) {
             EXPECT_EQ(s.ScreenWidth, 2400);
             EXPECT_EQ(s.ScreenHeight, 2400);
         }},
        {"graphics = { size = { x = 1024 y = 768 } }",
         [](const ShellSettings& s) {
             EXPECT_EQ(s.ScreenWidth, 1024);
             EXPECT_EQ(s.ScreenHeight, 768);
         }},
        {"graphics = { fullscreen = no }", [](const ShellSettings& s) { EXPECT_EQ(s.Windowed, 1); }},
        {"graphics = { fullscreen = \"no\" }", [](const ShellSettings& s) { EXPECT_EQ(s.Windowed, 1); }},
        {"graphics = { fullscreen = No }", [](const ShellSettings& s) { EXPECT_EQ(s.Windowed, 0); }},
        {"graphics = { fullscreen = false }", [](const ShellSettings& s) { EXPECT_EQ(s.Windowed, 0); }},
        {"music = no", [](const ShellSettings& s) { EXPECT_EQ(s.MusicOff, 1); }},
        {"music = NO", [](const ShellSettings& s) { EXPECT_EQ(s.MusicOff, 0); }},
        {"runbackground = yes", [](const ShellSettings& s) { EXPECT_EQ(s.RunInBackground, 1); }},
        {"runbackground = Yes", [](const ShellSettings& s) { EXPECT_EQ(s.RunInBackground, 0); }},
        {"runbackground = true", [](const ShellSettings& s) { EXPECT_EQ(s.RunInBackground, 0); }},
        {"gui = { language = l_german }",
         [](const ShellSettings& s) { EXPECT_STREQ(s.LanguageName, "german"); }},
        {"gui = { language = x }", [](const ShellSettings& s) { EXPECT_STREQ(s.LanguageName, ""); }},
        {"lastmod = { style = { shields = \"round\" font = plain colorscales = \"dark\" } }",
         [](const ShellSettings& s) {
             EXPECT_STREQ(s.ShieldStyle, "round");
             EXPECT_STREQ(s.FontStyle, "plain");
             EXPECT_STREQ(s.ColourScaleStyle, "dark");
         }},
    };
    for (const Case& c : cases) {
        // Without this, the 1 left by "runbackground = yes" could still stand when "runbackground
        // = Yes" expects 0.
        SetBuiltInDefaults();
        data.Write("settings.txt", c.text);
        ASSERT_TRUE(ReadShellSettings()) << c.text;
        SCOPED_TRACE(c.text);
        c.check(GetShellSettings());
    }
}

// None of these three is a field of ShellSettings; the read hands them on, so each is asked for
// through its own function.
TEST_F(ReadSettingsTest, TheModFolderTheInterfaceStyleAndTheDebugLogFollowTheFile) {
    data.Write("settings.txt",
               "moddebug = yes lastmod = { dir = \"mymod\" style = { interface = \"plain\" } }");
    ASSERT_TRUE(ReadShellSettings());
    EXPECT_TRUE(get_mod_debug());
    ASSERT_NE(get_mod_dir(), nullptr);
    EXPECT_STREQ(get_mod_dir(), "mods\\mymod");
    EXPECT_STREQ(GetInterfaceStyleName(), "plain");

    ResetModFileState();
    data.Write("settings.txt", "lastmod = { dir = \"\" }");
    ASSERT_TRUE(ReadShellSettings());
    EXPECT_EQ(get_mod_dir(), nullptr) << "an empty name selects no mod";
}

// The first entry turns the log on before the bad ones come. The x after the unknown z in the same
// size block must still be taken, so a bad entry may not end its block.
TEST_F(ReadSettingsTest, UnknownAndMalformedEntriesAreLoggedAndSkipped) {
    data.Write("Logs/.keep", "");
    data.Write("settings.txt",
               "moddebug = yes\n"
               "volume = 7\n"
               "gui = 5\n"
               "gui = { colour = red }\n"
               "graphics = { depth = 32 size = { z = 1 x = 1024 } }\n"
               "lastmod = { other = 1 style = { sound = loud } }\n");
    ASSERT_TRUE(ReadShellSettings());
    const std::string log = data.TakeModLog();
    for (const char* message :
         {"shell_settings.cpp:", "Header not taken in account: volume = 7",
          "Expected complex definition but got simple: gui = 5",
          "Unknown Entry in settings.txt language: colour",
          "Unknown Entry in settings.txt graphics: depth = 32",
          "Unknown Entry in settings.txt graphics: z = 1",
          "Unknown Entry in settings.txt lastmod: other = 1",
          "Unknown Entry in settings.txt lastmod: sound"})
        EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;
    EXPECT_EQ(GetShellSettings().ScreenWidth, 1024) << "the known entries still count";
}

// The platform holds a pointer to the fixture's dialog, which has to be taken back before the
// fixture is destroyed. The text database is global too and is dropped so that no texts reach the
// next test.
class TextDatabaseLoadingTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        ResetShellSettings();
    }
    void TearDown() override {
        DestroyTextDatabase();
        platform::SetDialog(nullptr);
    }
    platform::NonInteractiveDialog dialog;
};

TEST_F(TextDatabaseLoadingTest, TablesLoadInOrderAndAMissingOneIsSkipped) {
    const char* tables[] = {"interface.csv", "countries.csv", "geography.csv", "provinces.csv",
                            "cultures.csv",  "terrains.csv",  "goods.csv",     "technologies.csv",
                            "religions.csv", "scenarios.csv", "events.csv",    "addendum.csv",
                            "misc.csv"};
    for (const char* table : tables) {
        // Leaves a gap in the middle of the order; events.csv, further on, shows that loading
        // continues past it.
        if (std::string(table) == "goods.csv") continue;
        // Every table sets ORDER; the last one loaded wins.
        data.Write(std::string("localisation/english/") + table,
                   std::string("ORDER;") + table + ";\nFROM_" + table + ";yes;\n");
    }
    LoadTextDatabase();
    EXPECT_STREQ(GetText("ORDER"), "misc.csv");
    EXPECT_STREQ(GetText("FROM_interface.csv"), "yes");
    EXPECT_STREQ(GetText("FROM_events.csv"), "yes");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("excel file not found"), std::string::npos);
}

// A language the game lacks gives one box that names it, and the texts
// come in English.
TEST_F(TextDatabaseLoadingTest, AMissingLanguageIsNamedInOneBoxAndEnglishIsUsed) {
    // The English set is complete, so a box can only come from the language and not from a missing
    // English table.
    for (const char* table : {"interface.csv", "countries.csv", "geography.csv", "provinces.csv", "cultures.csv",
                              "terrains.csv", "goods.csv", "technologies.csv", "religions.csv", "scenarios.csv",
                              "events.csv", "addendum.csv", "misc.csv"})
        data.Write(std::string("localisation/english/") + table, std::string("FROM_") + table + ";English;\n");
    for (const char* language : {"klingon", ""}) {
        SCOPED_TRACE(language);
        std::snprintf(GetShellSettings().LanguageName, ShellSettings::kTextSize, "%s", language);
        // One dialog serves both rounds, so its count is compared with the value before the load.
        const int before = dialog.ShownCount();
        LoadTextDatabase();
        EXPECT_STREQ(GetText("FROM_interface.csv"), "English");
        EXPECT_STREQ(GetText("FROM_misc.csv"), "English");
        EXPECT_EQ(dialog.ShownCount(), before + 1) << "one box, no box for each table";
        EXPECT_NE(dialog.LastText().find(std::string("\"") + language + "\" named in settings.txt"),
                  std::string::npos)
            << dialog.LastText();
    }
}

TEST_F(TextDatabaseLoadingTest, TheLanguageNamesTheFolder) {
    data.Write("localisation/german/interface.csv", "HELLO;Hallo;\n");
    std::snprintf(GetShellSettings().LanguageName, ShellSettings::kTextSize, "german");
    LoadTextDatabase();
    EXPECT_STREQ(GetText("HELLO"), "Hallo");
}

}  // namespace
