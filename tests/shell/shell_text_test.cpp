/*
 * Checks the shell's small text helpers: replacing tokens, appending to a fixed-size string and
 * writing out a date. The first two work directly on local buffers, where the size limits matter
 * most. The date tests also need a text database loaded from a data folder, because the layout and
 * the month names are looked up there.
 */
#include "shell/shell_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/new_text.h"
#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

TEST(ReplaceToken, ReplacesEveryOccurrence) {
    // Matching runs from left to right without overlap, so "aaa" with token "aa" gives "ba".
    // Ignoring case also covers accented bytes such as E9 and C9, and text outside the token keeps
    // its own case.
    struct Case {
        const char* source;
        const char* token;
        const char* replacement;
        bool caseSensitive;
        const char* expected;
    } cases[] = {
        {"<a> and <a>", "<a>", "x", true, "x and x"},
        {"<A> and <a>", "<a>", "x", true, "<A> and x"},
        {"<A> and <a>", "<a>", "x", false, "x and x"},
        {"Keep CASE <Tok>", "<TOK>", "y", false, "Keep CASE y"},
        {"\xE9t\xE9 <\xC9T\xC9>", "<\xE9t\xE9>", "summer", false, "\xE9t\xE9 summer"},
        {"nothing here", "<a>", "x", false, "nothing here"},
        {"empty token", "", "x", false, "empty token"},
        {"<a><a>", "<a>", "", true, ""},
        {"aaa", "aa", "b", true, "ba"},
    };
    for (const Case& c : cases) {
        char out[64] = "untouched";
        ReplaceToken(c.source, out, sizeof out, c.token, c.replacement, c.caseSensitive);
        EXPECT_STREQ(out, c.expected) << c.source;
    }
}

TEST(ReplaceToken, NullArgumentsLeaveTheDestinationAndLongResultsAreCut) {
    // Eight bytes hold seven characters and the terminator, which is why the last result stops at
    // "a long ".
    char out[8] = "keep";
    ReplaceToken(nullptr, out, sizeof out, "a", "b", true);
    ReplaceToken("a", out, sizeof out, nullptr, "b", true);
    ReplaceToken("a", out, sizeof out, "a", nullptr, true);
    EXPECT_STREQ(out, "keep");
    ReplaceToken("<a>", out, sizeof out, "<a>", "a long replacement", true);
    EXPECT_STREQ(out, "a long ");
}

TEST(AppendShortString, AppendsWhatFitsAndRefusesTheRest) {
    char buffer[kShortStringSize] = "abc";
    EXPECT_EQ(AppendShortString("def", buffer), buffer);
    EXPECT_STREQ(buffer, "abcdef");
    // Six characters are already in the buffer, so this fills it exactly up to the terminator.
    const std::string fits(kShortStringSize - 1 - 6, 'x');
    EXPECT_EQ(AppendShortString(fits.c_str(), buffer), buffer);
    EXPECT_EQ(std::strlen(buffer), kShortStringSize - 1);
    EXPECT_EQ(AppendShortString("y", buffer), nullptr);
    EXPECT_EQ(std::strlen(buffer), kShortStringSize - 1) << "a failed append changes nothing";
}

class FormatDateTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override {
        DestroyTextDatabase();
        platform::SetDialog(nullptr);
    }
    void LoadTexts(const std::string& format) {
        data.Write("localisation/english/interface.csv",
                   "DATE_FORMAT;" + format + ";\nMARCH;March;\nDECEMBER;Dec.;\n");
        CreateTextDatabase()->LoadFile("interface.csv");
    }
    platform::NonInteractiveDialog dialog;
};

TEST_F(FormatDateTest, TheTokensAreReplacedWhereverAndHoweverTheyStand) {
    LoadTexts("<day> <MONTH> <Year> (<day>)");
    GameDate date;
    // Days and months count from zero, so (4, 2) is 5 March. Month 14 below becomes 14 - 12 = 2,
    // March again, and the year stays 1700.
    date.Set(4, 2, 1492);
    char text[kShortStringSize];
    EXPECT_STREQ(FormatDate(text, date), "5 March 1492 (5)");
    date.Set(29, 11, 1600);
    EXPECT_STREQ(FormatDate(text, date), "30 Dec. 1600 (30)");
    date.Set(0, 14, 1700);  // a month past December wraps
    EXPECT_STREQ(FormatDate(text, date), "1 March 1700 (1)");
}

}  // namespace
