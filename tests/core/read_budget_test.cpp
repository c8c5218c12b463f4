// Every reader of text and data files works within a stated size.
#include "core/read_budget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/excel_parse.h"
#include "core/file.h"
#include "core/hat_reader.h"
#include "core/script_lexer.h"
#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

class ReadBudgetTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override { platform::SetDialog(nullptr); }

    // A file of `size` bytes that takes no room on disk: its start is a
    // valid entry, the rest zeros.
    void WriteLarge(const std::string& relative, std::uint64_t size) {
        // Growing the file afterwards fills it with zeros, so the first line remains a readable
        // entry.
        data.Write(relative, "a = 1\n");
        std::filesystem::resize_file(data.Root() / relative, size);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(ReadBudgetTest, TextFilesOverTheBudgetAreRefusedWithOneLine) {
    // One byte over the limit of 67108864 is the smallest size that must be refused.
    WriteLarge("over.txt", kTextFileBudget + 1);
    WriteLarge("exact.txt", 64);
    data.StartModLog();
    EXPECT_EQ(read_hat_file("over.txt"), nullptr);
    EXPECT_NE(read_hat_file("exact.txt"), nullptr);
    CExcelParse table("over.txt");
    EXPECT_FALSE(table.IsOpen());
    CLexer script("over.txt", "r");
    EXPECT_FALSE(script.IsOpen());
    CFile playlist;
    playlist.SetReadBudget(kTextFileBudget);
    // Open returns true on failure. The limit applies only after SetReadBudget, so the second
    // CFile opens the same file.
    EXPECT_TRUE(playlist.Open("over.txt")) << "refused as if missing";
    CFile save;
    EXPECT_FALSE(save.Open("over.txt")) << "a save may be larger";
    const std::string log = data.TakeModLog();
    // The four refusals come from the hat reader, the table parser, the lexer and the CFile with a
    // budget.
    EXPECT_EQ(test::CountOf(log, "Refused data file \"over.txt\": 67108865 bytes, more than the 67108864"), 4u)
        << log;
    EXPECT_EQ(test::CountOf(log, "Refused data file"), 4u) << "one line for each refusal";
}

TEST_F(ReadBudgetTest, AStreamWithoutEndStopsAtTheBudget) {
    // This device never reports an end, so the limit has to hold for the bytes actually read and
    // not for a file size known beforehand.
    std::FILE* endless = std::fopen("/dev/zero", "r");
    ASSERT_NE(endless, nullptr);
    // A stream has no file name of its own; this global supplies the one that appears in the log.
    hat_source_name = "endless";
    data.StartModLog();
    EXPECT_EQ(read_hat_stream(endless), nullptr);
    std::fclose(endless);
    EXPECT_NE(data.TakeModLog().find("Refused data file \"endless\""), std::string::npos);
}

}  // namespace
