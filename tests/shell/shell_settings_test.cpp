#include "shell/shell_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/new_text.h"
#include "platform/dialog.h"
#include "shell/winmain.h"
#include "support/data_folder.h"

namespace {

using ShellSettingsTest = test::DataFolderTest;

TEST_F(ShellSettingsTest, DefaultSettingsFileIsWrittenByteForByte) {
    ASSERT_TRUE(WriteDefaultSettingsFile());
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

TEST_F(TextDatabaseLoadingTest, TheLanguageNamesTheFolder) {
    data.Write("localisation/german/interface.csv", "HELLO;Hallo;\n");
    std::snprintf(GetShellSettings().LanguageName, ShellSettings::kTextSize, "german");
    LoadTextDatabase();
    EXPECT_STREQ(GetText("HELLO"), "Hallo");
}

}  // namespace
