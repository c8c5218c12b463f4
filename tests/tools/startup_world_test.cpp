// The whole start-up on the sample world, in this process: every
// long-lived object is made in order, re-initialisation rebuilds the data
// set, a main-loop pass shows the front end, F11 saves a screenshot, and
// the window going away shuts everything down again.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/timer.h"
#include "frontend/new_front_end.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/main_window.h"
#include "shell/song.h"
#include "shell/sound.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "ui/interface.h"
#include "worldgen.h"
#include "world/GameMapBase.h"

namespace {

class StartupWorldTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        data.CopySampleWorld();
        platform::SetDataRoot(data.Root());
    }

    static platform::WindowMessage Key(platform::MessageKind kind, std::int32_t code) {
        platform::WindowMessage m;
        m.kind = kind;
        m.code = code;
        return m;
    }

    // After a start-up that was quit, the next start runs whole.
    static void ExpectTheNextStartRunsWhole() {
        ASSERT_EQ(StartProgram(), 0);
        EXPECT_NE(GetGameMap(), nullptr);
        ShutdownGame();
        EndProgram();
    }
};

TEST_F(StartupWorldTest, StartsRunsAndShutsDownInOrder) {
    data.Write("settings.txt", "moddebug = yes graphics = { fullscreen = no }");
    ASSERT_EQ(StartProgram(), 0);

    ASSERT_NE(GetFrontEnd(), nullptr);
    EXPECT_TRUE(GetFrontEnd()->IsActive());
    ASSERT_NE(GetFrontEnd()->GetCurrentPage(), nullptr);
    EXPECT_EQ(GetFrontEnd()->GetCurrentPage()->GetPageID(), 0);
    EXPECT_NE(GetClock(), nullptr);
    EXPECT_NE(GetSoundDevice(), nullptr);
    EXPECT_NE(GetMusicPlayer(), nullptr);
    EXPECT_NE(GetInterface(), nullptr);
    EXPECT_NE(GetDisplayList(), nullptr);
    EXPECT_NE(GetGameMap(), nullptr);
    EXPECT_NE(GetInputDevice(), nullptr);
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 600);
    EXPECT_EQ(GetCursorCount(), 18) << "the copy, 16 map cursors and the select pointer";
    EXPECT_EQ(GetCurrentCursor(), 17);
    EXPECT_EQ(data.Read("config.zrk").size(), 776u) << "a first start writes the options record";

    ReinitialiseGame(true);
    EXPECT_NE(GetGameMap(), nullptr);
    EXPECT_NE(GetSoundDevice(), nullptr);
    EXPECT_EQ(GetCurrentCursor(), GetMapCursor(kCursorSelect));
    EXPECT_EQ(GetMapCursor(kCursorSelect), 11);
    EXPECT_FALSE(GetShellState().LoadingPicture);

    RunMainLoopPass();
    EXPECT_TRUE(HasPresentedFrontEndFrame());

    MainWindowProc(Key(platform::MessageKind::KeyDown, platform::vk::kF11));
    MainWindowProc(Key(platform::MessageKind::KeyUp, platform::vk::kF11));
    EXPECT_TRUE(data.Exists("Screenshots/ScreenSave00001.bmp"));

    // The window goes away: shutdown, then the loop ends on the quit message.
    MainWindowProc(Key(platform::MessageKind::Quit, 0));
    EXPECT_EQ(GetClock(), nullptr);
    EXPECT_EQ(GetSoundDevice(), nullptr);
    EXPECT_EQ(GetMusicPlayer(), nullptr);
    EXPECT_EQ(GetInterface(), nullptr);
    EXPECT_EQ(RunMainLoop(), 0);
    EndProgram();

    // No file of the sample world is missing; looking for the first free
    // screenshot number is not a missing file.
    std::istringstream log(data.Read("Logs/moddebug.txt"));
    for (std::string line; std::getline(log, line);) {
        if (line.find("ScreenSave") != std::string::npos) continue;
        for (const char* problem : {"Not found", "not found", "FAILED"})
            EXPECT_EQ(line.find(problem), std::string::npos) << line;
        // The interface colours and the options record read without a fault.
        EXPECT_EQ(line.find("interface_colours.cpp"), std::string::npos) << line;
        EXPECT_EQ(line.find("config_record.cpp"), std::string::npos) << line;
    }
}

// SIGTERM during start-up (the window's queue turns it into a quit) ends
// start-up at the next step: nothing after it is made, everything made is
// freed, and the program ends as after any quit.
TEST_F(StartupWorldTest, AQuitDuringStartUpEndsItAtTheNextStep) {
    data.Write("settings.txt", "graphics = { fullscreen = no }");
    std::vector<std::string> steps;
    SetStartupStepHook([&](const char* step) {
        steps.emplace_back(step);
        if (std::string(step) != "sound") return;
        struct sigaction current {};
        ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
        ASSERT_NE(current.sa_handler, SIG_DFL) << "the window's events take SIGTERM";
        std::raise(SIGTERM);
    });
    EXPECT_EQ(StartProgram(), kStartupQuit);
    SetStartupStepHook(nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"display", "first screen", "sound"}));
    EXPECT_EQ(GetFrontEnd(), nullptr);
    EXPECT_EQ(GetMusicPlayer(), nullptr) << "the music was never started";
    EXPECT_EQ(GetSoundDevice(), nullptr);
    EXPECT_EQ(GetGameMap(), nullptr);
    EXPECT_EQ(GetClock(), nullptr);

    ExpectTheNextStartRunsWhole();
}

// A quit inside the map's loading, the longest step, ends start-up there:
// the map's later parts are never read, and the next start runs whole.
TEST_F(StartupWorldTest, AQuitInsideTheMapsLoadingEndsItBetweenTheMapsParts) {
    data.Write("settings.txt", "graphics = { fullscreen = no }");
    std::vector<std::string> steps;
    SetStartupStepHook([&](const char* step) {
        steps.emplace_back(step);
        if (std::string(step) == "map id grid") std::raise(SIGTERM);
    });
    EXPECT_EQ(StartProgram(), kStartupQuit);
    SetStartupStepHook(nullptr);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(steps.end() - 3, steps.end())),
              (std::vector<std::string>{"interface", "map terrains", "map id grid"}))
        << "nothing after the id grid is read";
    EXPECT_EQ(GetGameMap(), nullptr);
    EXPECT_EQ(GetClock(), nullptr);
    ExpectTheNextStartRunsWhole();
}

}  // namespace
