#include <gtest/gtest.h>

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

TEST_F(HistoryLogTest, AMissingLogsFolderLosesTheLineAndSaysSoOnce) {
    CloseHistoryLog();
    testing::internal::CaptureStderr();
    LogHistory("lost");
    LogHistory("lost too");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::CountOf(said, "history.txt cannot be opened"), 1u) << said;
    EXPECT_FALSE(data.Exists("logs/history.txt"));
    data.Write("logs/.keep", "");
    LogHistory("kept");
    CloseHistoryLog();
    EXPECT_EQ(data.Read("logs/history.txt"), "kept\n");
}

class CriticalErrorTest : public test::DataFolderTest {
protected:
    void SetUp() override { platform::SetDialog(&dialog); }
    void TearDown() override { platform::SetDialog(nullptr); }
    platform::NonInteractiveDialog dialog;
};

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

using CriticalErrorDeathTest = CriticalErrorTest;

TEST_F(CriticalErrorDeathTest, AbortEndsTheProgramWithAnError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dialog.SetAnswer(platform::DialogAnswer::Abort);
    EXPECT_EXIT(CriticalError("Fatal error: Could not initialize Video!\n"),
                ::testing::ExitedWithCode(kCriticalErrorExitCode), "Critical error!");
}

}  // namespace
