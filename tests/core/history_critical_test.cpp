#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/critical_error.h"
#include "core/game_services.h"
#include "core/history_log.h"
#include "core/mod_file.h"
#include "core/timer.h"
#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

using HistoryLogTest = test::DataFolderTest;

TEST_F(HistoryLogTest, LinesCarryTheStoredDateOnlyWhileAGameRuns) {
    data.Write("Logs/history.txt", "from the last run\n");
    TruncateHistoryLog();
    LogHistory("outside %s", "a game");
    {
        GameServices& services = GetGameServices();
        services.gameFlags = [] { return GameFlags{true, false, true, false, false}; };
        LogHistory("loaded, not running");
        services.gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        GameDate date;
        date.Set(0, 0, 1500);
        SetCurrentDate(date);
        LogHistory("war declared on %s", "XYZ");
        date.Set(14, 9, 1502);
        SetCurrentDate(date);
        LogHistory("peace");
        ResetGameServices();
    }
    SetCurrentDate(GameDate{});
    CloseHistoryLog();
    EXPECT_EQ(data.Read("Logs/history.txt"),
              "outside a game\n"
              "loaded, not running\n"
              "1500-00-00 : war declared on XYZ\n"
              "1502-09-14 : peace\n");
}

TEST_F(HistoryLogTest, EveryLineBeforeAFlushPointIsInTheFile) {
    data.Write("Logs/.keep", "");
    TruncateHistoryLog();
    std::string expected;
    // More than a stream buffer's worth, so that some lines reach the file
    // on their own and the rest only at the flush.
    for (int i = 0; i < 300; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(40, '.');
        LogHistory("%s", line.c_str());
        expected += line + "\n";
    }
    FlushHistoryLog();
    EXPECT_EQ(data.Read("Logs/history.txt"), expected) << "read while the stream is still open";
    LogHistory("after the flush");
    FlushHistoryLog();
    EXPECT_EQ(data.Read("Logs/history.txt"), expected + "after the flush\n");
    LogHistory("at the close");
    CloseHistoryLog();
    EXPECT_EQ(data.Read("Logs/history.txt"), expected + "after the flush\nat the close\n");
}

TEST_F(HistoryLogTest, AnUnopenableLogIsTriedOnceAFlushPointAndSaidOnce) {
    CloseHistoryLog();
    data.StartModLog();
    // A folder where the file should be: the log cannot be opened.
    std::filesystem::create_directories(data.Root() / "Logs" / "history.txt");
    testing::internal::CaptureStderr();
    LogHistory("lost");
    LogHistory("lost too");
    // Mended within the frame: the file is not tried again before the
    // frame's flush point.
    std::filesystem::remove(data.Root() / "Logs" / "history.txt");
    LogHistory("lost in the same frame");
    FlushHistoryLog();
    LogHistory("kept");
    FlushHistoryLog();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string modLog = data.TakeModLog();
    EXPECT_EQ(test::CountOf(said, "history.txt cannot be opened"), 1u) << said;
    EXPECT_EQ(test::CountOf(modLog, "Checked for vanilla file \"logs\\history.txt\""), 1u) << modLog;
    EXPECT_EQ(test::CountOf(modLog, "Opened vanilla file \"logs\\history.txt\""), 1u) << modLog;
    EXPECT_EQ(data.Read("Logs/history.txt"), "kept\n");

    // Lost again and tried again after a flush point: not said again
    // until the log is closed.
    CloseHistoryLog();
    std::filesystem::remove_all(data.Root() / "Logs");
    testing::internal::CaptureStderr();
    LogHistory("lost");
    FlushHistoryLog();
    LogHistory("lost again");
    EXPECT_EQ(test::CountOf(testing::internal::GetCapturedStderr(), "cannot be opened"), 1u);
    CloseHistoryLog();
}

// Answers the critical error's box without a window.
template <class Base>
class WithDialog : public Base {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override { platform::SetDialog(nullptr); }
    platform::NonInteractiveDialog dialog;
};

using CriticalErrorTest = WithDialog<test::DataFolderTest>;

TEST_F(CriticalErrorTest, ShowsTheExactTextAndGoesOnAfterIgnore) {
    EXPECT_FALSE(CriticalError("Error in DB: no valid %s", "religion"));
    EXPECT_EQ(dialog.LastTitle(), "Critical error!");
    EXPECT_EQ(dialog.LastText(),
              "Assertion failed: Error in DB: no valid religion\nDo you want to continue?");
}

TEST_F(CriticalErrorTest, OverlongMessagesAreCut) {
    std::string huge(5000, 'm');
    CriticalError("%s", huge.c_str());
    EXPECT_EQ(dialog.LastText().size(), 1023u);
    EXPECT_EQ(dialog.LastText().rfind("Assertion failed: mmm", 0), 0u);
}

TEST_F(CriticalErrorTest, TheBoxReachesTheModDebugLog) {
    data.Write("Logs/.keep", "");
    set_mod_debug(true);
    CriticalError("Palette '%s' not found!", "sorvel");
    ResetModFileState();
    EXPECT_NE(data.Read("Logs/moddebug.txt").find("Palette 'sorvel' not found!"),
              std::string::npos);
}

// The death test's child ends inside the statement and would leave a data
// folder of its own behind; aborting writes no file, so it needs none.
using CriticalErrorDeathTest = WithDialog<::testing::Test>;

TEST_F(CriticalErrorDeathTest, AbortEndsTheProgramWithAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dialog.SetAnswer(platform::DialogAnswer::Abort);
    EXPECT_EXIT(CriticalError("Fatal error: Could not initialize Video!\n"),
                ::testing::ExitedWithCode(kCriticalErrorExitCode), "Critical error!");
}

}  // namespace
