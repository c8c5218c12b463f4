/*
 * Checks how language tables turn into texts found by key. A test writes a semicolon-separated
 * table into a temporary data folder, loads it by its bare name and asks for keys; a key without a
 * text comes back as itself. Tables add up in the order they are loaded, except that the interface
 * table empties the database first. Problems show either in the recorded dialog or in the mod log,
 * and the tests check which of the two it is.
 */
#include "core/new_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

// The dialog is installed through a global pointer to a member of this fixture, so it has to be
// taken out again before the fixture is destroyed.
class NewTextTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override { platform::SetDialog(nullptr); }

    // Writes the table where the loader looks for that bare name. Writing the same name again
    // replaces the file, but the loaded texts change only with the next load.
    void Table(const std::string& name, const std::string& rows) {
        data.Write("localisation/english/" + name, rows);
    }

    platform::NonInteractiveDialog dialog;
    CNewText texts;
};

TEST_F(NewTextTest, RowsGiveTextsByKeyInAnyCase) {
    // Only the second cell counts, so HEAD_GOODS gives Goods and the further columns are ignored.
    // The #eof row ends the table even though more rows follow.
    Table("interface.csv",
          "#Comment row;English;French\n"
          "HEAD_GOODS;Goods;Marchandises;x\n"
          "LINES;Line one\\nLine two\n"
          "A;one-byte keys are ignored\n"
          ";empty key\n"
          "LAST;Last text\n"
          "#eof\n"
          "AFTER;never read\n");
    texts.LoadFile("interface.csv");
    EXPECT_STREQ(texts.GetText("HEAD_GOODS"), "Goods");
    EXPECT_STREQ(texts.GetText("head_goods"), "Goods");
    // The file holds a backslash and the letter n as two characters; loading turns them into a
    // carriage return and a line feed.
    EXPECT_STREQ(texts.GetText("LINES"), "Line one\r\nLine two");
    // A row whose text is its last cell does not swallow the next row.
    EXPECT_STREQ(texts.GetText("LAST"), "Last text");
    // The three lookups differ on a missing key: this one gives null, GetText gives the key itself
    // and GetTextOrError a fixed message.
    EXPECT_EQ(texts.Lookup("A"), nullptr);
    EXPECT_STREQ(texts.GetText("AFTER"), "AFTER");
    EXPECT_STREQ(texts.GetTextOrError("AFTER"), "UNKNOWN STRING WANTED\n");
    EXPECT_STREQ(texts.GetTextOrError("HEAD_GOODS"), "Goods");
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(NewTextTest, ATableEndsAtItsEndWithoutEofRow) {
    // The carriage return belongs to the line end and must not stay in the text, and the last row
    // has no line end at all.
    Table("misc.csv", "FIRST;one\r\nSECOND;two");
    texts.LoadFile("misc.csv");
    EXPECT_STREQ(texts.GetText("FIRST"), "one");
    EXPECT_STREQ(texts.GetText("SECOND"), "two");
}

TEST_F(NewTextTest, ALaterTableWinsAndInterfaceStartsAfresh) {
    Table("interface.csv", "SHARED;from interface;\nOWN;interface only;\n");
    // Within one table the last row for a key wins, just as the later table wins between two.
    Table("misc.csv", "SHARED;from misc;\nTWICE;first;\nTWICE;second;\n");
    texts.LoadFile("interface.csv");
    texts.LoadFile("misc.csv");
    EXPECT_STREQ(texts.GetText("SHARED"), "from misc");
    EXPECT_STREQ(texts.GetText("OWN"), "interface only");
    EXPECT_STREQ(texts.GetText("TWICE"), "second");

    Table("interface.csv", "NEW;fresh;\n");
    // Loading the interface table again drops what misc.csv had added, so SHARED falls back to its
    // key. The interface table therefore has to be loaded before the others.
    texts.LoadFile("interface.csv");
    EXPECT_STREQ(texts.GetText("SHARED"), "SHARED");
    EXPECT_STREQ(texts.GetText("NEW"), "fresh");
}

TEST_F(NewTextTest, AMissingTableShowsItsBoxAndLoadsNothing) {
    texts.LoadFile("goods.csv");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("excel file not found"), std::string::npos);
    // The failed load must not leave the database marked as busy.
    EXPECT_FALSE(texts.IsBusy());
}

TEST_F(NewTextTest, BadRowsAreLoggedOnceAndLoadingGoesOn) {
    // Both lengths exceed their limits, 300 against 259 for the key and 9000 against 8191 for the
    // text. Such a row is cut and kept, not dropped.
    std::string longKey(300, 'K');
    std::string longText(9000, 't');
    Table("misc.csv",
          "KEY WITH  BLANKS;spaced;\n"
          "NO_TEXT\n"
          "FOLLOWING;still read;\n" +
              longKey + ";x;\n" + "LONG;" + longText + ";\n");
    data.StartModLog();
    texts.LoadFile("misc.csv");
    std::string log = data.TakeModLog();
    EXPECT_EQ(dialog.ShownCount(), 0);
    // The two blanks in a row are reported, but the row still loads.
    EXPECT_STREQ(texts.GetText("KEY WITH  BLANKS"), "spaced");
    auto first = log.find("ERROR in language file, token 'KEY WITH  BLANKS'\n");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR in language file", first + 1), std::string::npos);
    EXPECT_NE(log.find("the key \"NO_TEXT\" has no text"), std::string::npos) << log;
    EXPECT_STREQ(texts.GetText("NO_TEXT"), "NO_TEXT");
    EXPECT_STREQ(texts.GetText("FOLLOWING"), "still read");
    // The 300-byte key is found under its first 259 bytes.
    EXPECT_STREQ(texts.GetText(std::string(CNewText::kMaxKeyLength, 'K').c_str()), "x");
    EXPECT_EQ(std::string(texts.GetText("LONG")), std::string(CNewText::kMaxTextLength, 't'));
    EXPECT_NE(log.find("a key longer than 259 bytes was cut"), std::string::npos);
    EXPECT_NE(log.find("was longer than 8191 bytes and was cut"), std::string::npos);
}

// A modder finds every text key the game asked for in vain in the mod
// debug log, each once however often it is asked for.
TEST_F(NewTextTest, AKeyWithoutATextIsLoggedOnceAndShowsItself) {
    Table("interface.csv", "HELLO;Hello;\n");
    texts.LoadFile("interface.csv");
    data.StartModLog();
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(texts.GetText("NO_SUCH_KEY"), "NO_SUCH_KEY");
        EXPECT_STREQ(texts.GetText("HELLO"), "Hello");
    }
    const std::string log = data.TakeModLog();
    const auto first = log.find("The text key \"NO_SUCH_KEY\" has no text in the language tables.");
    EXPECT_NE(first, std::string::npos) << log;
    // The key begins 14 characters into the message, so a search from 20 on skips that mention and
    // finds only a further one.
    EXPECT_EQ(log.find("NO_SUCH_KEY", first + 20), std::string::npos) << log;
    EXPECT_EQ(log.find("HELLO"), std::string::npos) << log;
}

TEST_F(NewTextTest, TheProgramsDatabaseAnswersEvenBeforeItExists) {
    // The free GetText uses one database for the whole program. It is destroyed first in case
    // another test left it, and again at the end so that none stays behind.
    DestroyTextDatabase();
    EXPECT_STREQ(GetText("HEAD_GOODS"), "HEAD_GOODS");
    Table("interface.csv", "HEAD_GOODS;Goods;\n");
    CreateTextDatabase()->LoadFile("interface.csv");
    EXPECT_STREQ(GetText("HEAD_GOODS"), "Goods");
    DestroyTextDatabase();
}

}  // namespace
