// The semicolon table reader and the binary file wrapper.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/excel_parse.h"
#include "core/file.h"
#include "core/mod_file.h"
#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

// Installs a dialog that needs no user and counts its boxes. The pointer is withdrawn in TearDown,
// before the member it points to is destroyed.
class TableFileTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override { platform::SetDialog(nullptr); }
    platform::NonInteractiveDialog dialog;
};

// What one ReadCell left behind: the text, its answer, and whether the cell closed a line.
struct Cell {
    std::string text;
    bool more;
    bool endedLine;
};

// Makes exactly count reads and does not stop at the end of the table, so the last cell can be
// inspected too.
std::vector<Cell> ReadCells(CExcelParse& table, std::size_t size, int count) {
    std::vector<Cell> cells;
    std::vector<char> buffer(size);
    for (int i = 0; i < count; ++i) {
        bool more = table.ReadCell(buffer.data(), buffer.size());
        // The text is copied and the line flag asked for before the next read replaces both.
        cells.push_back({buffer.data(), more, table.LastCellEndedLine()});
    }
    return cells;
}

TEST_F(TableFileTest, CellsEndAtSemicolonsAndLineEnds) {
    data.Write("t.csv", "a;b;\nnext;x\r\nlast");
    CExcelParse table("t.csv");
    auto cells = ReadCells(table, 100, 6);
    std::vector<std::string> texts;
    for (const Cell& cell : cells) texts.push_back(cell.text);
    // The semicolon right before the first line end opens one more cell, which is why an empty
    // text follows b.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "", "next", "x", "last"}));
    EXPECT_FALSE(cells[1].endedLine);
    EXPECT_TRUE(cells[2].endedLine);
    EXPECT_TRUE(cells[4].endedLine);  // CR LF reads as LF
    EXPECT_TRUE(cells[4].more);
    EXPECT_FALSE(cells[5].more);  // the end came first; the cell is still there
    EXPECT_TRUE(cells[5].endedLine);
    EXPECT_EQ(dialog.ShownCount(), 0);
}

// A buffer of five takes four characters and the terminator. The remaining efghij is passed over
// up to the semicolon, so the next read starts at k and not in the middle of the cut cell.
TEST_F(TableFileTest, LongCellsAreCutAndTheirRestPassed) {
    data.Write("t.csv", "abcdefghij;k\n");
    CExcelParse table("t.csv");
    char small[5];
    EXPECT_TRUE(table.ReadCell(small));
    EXPECT_STREQ(small, "abcd");
    EXPECT_TRUE(table.LastCellWasCut());
    EXPECT_TRUE(table.ReadCell(small));
    EXPECT_STREQ(small, "k");
    // The flag describes the latest cell only, so it has to be asked before reading on.
    EXPECT_FALSE(table.LastCellWasCut());
}

TEST_F(TableFileTest, SkipsCountsAndNumbers) {
    data.Write("t.csv", "1;2;3\n-42x;7\n\nend");
    CExcelParse table("t.csv");
    // Counting leaves the reading position alone: the skip below still starts at the first cell.
    EXPECT_EQ(table.CountLines(), 3);  // the last line has no LF
    EXPECT_TRUE(table.SkipCells(2));
    std::int32_t value = 0;
    EXPECT_TRUE(table.ReadInt(&value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(table.ReadInt(&value));
    // Digits up to the first other character count, so the x is dropped with the rest of the cell.
    EXPECT_EQ(value, -42);
    // The first skip passes what is left of the second line, the 7, and the second passes the
    // empty line.
    EXPECT_TRUE(table.SkipLines(2));
    char cell[16];
    EXPECT_FALSE(table.ReadCell(cell));
    EXPECT_STREQ(cell, "end");
    EXPECT_FALSE(table.SkipLines(1));
    EXPECT_FALSE(table.SkipCells(1));
}

TEST_F(TableFileTest, AMissingTableShowsItsBoxOnceAndReadsEmpty) {
    // The box comes from the constructor; the later calls on the closed table add none.
    CExcelParse table("localisation\\english\\none.csv");
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("excel file not found\n"), std::string::npos);
    // Starts with a text, so the empty result shows that a failed read still clears the buffer.
    char cell[8] = "x";
    EXPECT_FALSE(table.ReadCell(cell));
    EXPECT_STREQ(cell, "");
    EXPECT_EQ(table.CountLines(), 0);
    EXPECT_EQ(dialog.ShownCount(), 1);
}

TEST_F(TableFileTest, FileReadsToItsEndThenFailsQuietly) {
    data.Write("bin/a.tbl", std::string("\x01\x02\x03\x04\x05", 5));
    // The backslash path finds the file written with a forward slash.
    CFile file("bin\\a.tbl");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 5);
    char bytes[5] = {};
    EXPECT_TRUE(file.Read(2, bytes));
    EXPECT_EQ(file.Tell(), 2);
    // Reading up to the last byte is still a success; only the next read fails.
    EXPECT_TRUE(file.Read(3, bytes));  // exactly what remains
    EXPECT_EQ(bytes[2], '\x05');
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_FALSE(file.Read(1, bytes));  // at the end: no message
    EXPECT_STREQ(file.GetErrorText(), "");
    // After the failed read Tell answers -1, while GetPosition gave 5 just before it.
    EXPECT_EQ(file.Tell(), -1);
    // Taking the flag also clears it, so the second call answers false.
    EXPECT_TRUE(file.TakeErrorFlag());
    EXPECT_FALSE(file.TakeErrorFlag());
}

TEST_F(TableFileTest, FileReadPastTheEndRecordsTheError) {
    data.Write("a.bin", "abc");
    CFile file("a.bin");
    char bytes[8];
    EXPECT_TRUE(file.Read(1, bytes));
    // Two bytes are left and five are asked for. Unlike a read that starts at the end, this one
    // leaves a message.
    EXPECT_FALSE(file.Read(5, bytes));
    // A search from the back limited to position 0 tests only how the message begins.
    EXPECT_EQ(std::string(file.GetErrorText()).rfind(" Error reading file a.bin (", 0), 0u)
        << file.GetErrorText();
    // Every later read does nothing until the flag is taken.
    EXPECT_FALSE(file.Read(1, bytes));
    EXPECT_TRUE(file.TakeErrorFlag());
}

TEST_F(TableFileTest, FileLinesEndAtCrOrLf) {
    data.Write("lines.txt", "one\r\ntwo");
    CFile file("lines.txt");
    char line[16];
    // The count includes the character that ended the line: three letters and the CR make 4.
    EXPECT_EQ(file.ReadLine(line, sizeof line), 4);
    EXPECT_STREQ(line, "one");
    EXPECT_EQ(file.ReadLine(line, sizeof line), 1);  // the LF of the CR LF pair
    EXPECT_STREQ(line, "");
    EXPECT_EQ(file.ReadLine(line, sizeof line), 4);  // ends at the failed read
    EXPECT_STREQ(line, "two");
    char tiny[3];
    CFile again("lines.txt");
    // The answer equals the buffer size, although only two characters fit beside the terminator.
    EXPECT_EQ(again.ReadLine(tiny, sizeof tiny), 3);
    EXPECT_STREQ(tiny, "on");
}

TEST_F(TableFileTest, FileOpeningAndWriting) {
    CFile missing;
    // Open answers the other way round from Read and Write, where true means success.
    EXPECT_TRUE(missing.Open("nowhere.bin"));  // true: it failed
    EXPECT_EQ(missing.GetSize(), 0);
    EXPECT_TRUE(missing.TakeErrorFlag());
    // A file that was not given a name has none to copy.
    EXPECT_EQ(CFile().CopyName(), nullptr);

    {
        CFile out("saves.bin", "wb");
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Write("abcd", 4));
        EXPECT_EQ(out.GetPosition(), 4);
        EXPECT_STREQ(out.CopyName().get(), "saves.bin");
    }
    EXPECT_EQ(data.Read("saves.bin"), "abcd");

    // Opening again after a failure closes what was open.
    CFile file("saves.bin");
    char bytes[8];
    // Asks for 8 of 4 bytes to raise the error flag. Opening again clears it and starts at the
    // first byte, so the read of 4 succeeds.
    EXPECT_FALSE(file.Read(8, bytes));
    EXPECT_FALSE(file.Open("saves.bin"));
    EXPECT_FALSE(file.TakeErrorFlag());
    EXPECT_TRUE(file.Read(4, bytes));
}

// Counts the closes; as a global it can be reached by a hook that captures nothing.
int g_closed = 0;

TEST_F(TableFileTest, ClosingAFileRunsTheShellsHook) {
    data.Write("a.bin", "x");
    CFile::SetCloseHook([] { ++g_closed; });
    { CFile file("a.bin"); }
    // The hook is shared by all files, so it is taken out again. The second file closes without it
    // and the count stays at 1.
    CFile::SetCloseHook(nullptr);
    { CFile file("a.bin"); }
    EXPECT_EQ(g_closed, 1);
}

}  // namespace
