// Start-up's steps and their failure paths, and the frame around the
// centred area on large screens.
#include "shell/winmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/timer.h"
#include "frontend/loading_bar.h"
#include "shell/DirectDraw.h"
#include "shell/backdrop.h"
#include "shell/imagebase.h"
#include "shell/main_window.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sound.h"
#include "shell/sound_slots.h"
#include "support/bmp_builder.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "shell/picture_fixture.h"

namespace {

// ------------------------------------------------------------ display mode

struct ModeCall {
    // Height comes first and width last, as in the parameters of the display mode function.
    // Swapping them would still compile, since they share one type.
    std::int32_t height, bits, width;
    bool windowed;
};
// Kept outside any fixture because FakeSetMode is a plain function with no object to hold its
// record.
std::vector<ModeCall> g_modeCalls;
int g_modeFailures = 0;  // how many calls fail before one succeeds

// The call is recorded before the comparison. With one failure asked for, the first call gives 1 >
// 1, which is false, and the second gives 2 > 1, which is true.
bool FakeSetMode(std::int32_t height, std::int32_t bits, std::int32_t width, bool windowed) {
    g_modeCalls.push_back({height, bits, width, windowed});
    return static_cast<int>(g_modeCalls.size()) > g_modeFailures;
}

class StartupModeTest : public test::EngineStateTest {
protected:
    // The settings are global, so they are reset on both sides of a test: no old values come in
    // and none go out.
    StartupModeTest() { ResetShellSettings(); }
    ~StartupModeTest() override { ResetShellSettings(); }
};

TEST_F(StartupModeTest, TheHeightIsRoundedAndAFailedModeFallsBackTo800x600) {
    EXPECT_EQ(StartupScreenHeight(600), 600);
    EXPECT_EQ(StartupScreenHeight(650), 600);
    // Heights go down to a whole hundred, not to the nearest one: 699 still gives 600.
    EXPECT_EQ(StartupScreenHeight(699), 600);
    EXPECT_EQ(StartupScreenHeight(700), 700);
    // 2500 is itself a whole hundred and still comes back as 2400.
    EXPECT_EQ(StartupScreenHeight(2500), 2400);

    // One failure leads to a second call at 800 × 600. If that fails too, no third call follows:
    // the count stays at 2 and the result is false.
    struct Case {
        int failures;
        bool result;
        std::int32_t width, height;
        std::size_t calls;
    } cases[] = {{0, true, 1280, 600, 1}, {1, true, 800, 600, 2}, {2, false, 800, 600, 2}};
    for (const Case& c : cases) {
        ShellSettings& s = GetShellSettings();
        s.ScreenWidth = 1280;
        s.ScreenHeight = 650;
        s.Windowed = 1;
        g_modeCalls.clear();
        g_modeFailures = c.failures;
        // The box counter runs on through the rows, so the check below works with the difference.
        const int boxes = dialog.ShownCount();
        EXPECT_EQ(SetStartupDisplayMode(FakeSetMode), c.result);
        // An ASSERT, because the lines below read the first recorded call.
        ASSERT_EQ(g_modeCalls.size(), c.calls);
        EXPECT_EQ(g_modeCalls[0].height, 600) << "650 is asked as 600";
        EXPECT_EQ(g_modeCalls[0].width, 1280);
        EXPECT_EQ(g_modeCalls[0].bits, 16);
        EXPECT_TRUE(g_modeCalls[0].windowed);
        // The settings are rewritten to the mode that was asked for last: 650 becomes 600 even
        // when the first call succeeds, and after two failures they hold 800 × 600.
        EXPECT_EQ(s.ScreenWidth, c.width);
        EXPECT_EQ(s.ScreenHeight, c.height);
        EXPECT_EQ(dialog.ShownCount() - boxes, c.result ? 0 : 1);
    }
    // Only the last row shows a box, so text and title belong to the double failure.
    EXPECT_NE(dialog.LastText().find("Fatal error: Could not initialize Video!\n"), std::string::npos);
    EXPECT_EQ(dialog.LastTitle(), "Critical error!");
}

TEST_F(StartupModeTest, AClockThatCannotStartIsReportedAndStartUpGoesOn) {
    EXPECT_TRUE(StartGameClock());
    EXPECT_EQ(dialog.ShownCount(), 0);
    // The running clock is stopped so that the second start begins from the same state as the
    // first.
    StopClock();

    timer.SetCapsFail(true);
    EXPECT_FALSE(StartGameClock());
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Fatal error: Could not initialize timer! "), std::string::npos);
}

// -------------------------------------------------------------- sound slots

class RecordingSound : public CSound {
public:
    // Answers true without opening the path, so the order of loading can be checked with no sound
    // files present.
    bool Load(std::int32_t id, const char* path, bool copies) override {
        loads.push_back({id, path, copies});
        return true;
    }
    void Release(std::int32_t) override {}
    void Play(std::int32_t, bool, std::int32_t, std::int32_t) override {}
    void Stop(std::int32_t) override {}
    void Pause(std::int32_t) override {}
    void Resume(std::int32_t) override {}
    void SetFrequency(std::int32_t, std::int32_t) override {}
    void SetPan(std::int32_t, std::int32_t) override {}
    void SetVolume(std::int32_t, std::int32_t) override {}
    bool IsPlaying(std::int32_t) override { return false; }

    struct Loaded {
        std::int32_t id;
        std::string path;
        bool copies;
    };
    std::vector<Loaded> loads;
};

TEST(SoundSlots, TheSixtySlotsLoadInTheirGroupsWithACaptionAfterEach) {
    RecordingSound sound;
    CLoadingBar bar;
    LoadSoundSlots(sound, &bar);
    // An ASSERT, because positions up to 59 are read below.
    ASSERT_EQ(sound.loads.size(), 60u);
    std::vector<std::int32_t> order;
    for (const auto& load : sound.loads) {
        order.push_back(load.id);
        EXPECT_FALSE(load.copies);
    }
    std::vector<std::int32_t> expected;
    // Slots are not loaded in number order: 58 and 59 come between 21 and 22.
    for (int id = 0; id <= 21; ++id) expected.push_back(id);
    expected.push_back(58);
    expected.push_back(59);
    for (int id = 22; id <= 57; ++id) expected.push_back(id);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(sound.loads[0].path, "sfx\\wave\\if_click.wav");
    // These positions count loads and not slots: loads[22] is slot 58 and loads[59] is slot 57.
    EXPECT_EQ(sound.loads[22].path, "sfx\\wave\\inf_march.wav");
    EXPECT_EQ(sound.loads[59].path, "sfx\\wave\\merchant_failure.wav");
    // The bar is drawn once after each group, and the fourth group runs 58, 59 and then 22 to 33.
    EXPECT_EQ(bar.GetDrawCount(), 7) << "after 0-4, 5-11, 12-21, 58-33, 34-44, 45-50, 51-57";
    EXPECT_EQ(bar.GetText(), "INIT_SOUND");
}

// ------------------------------------------------------------------ window

class NoWindowTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // Copied into a string, because the setenv below may invalidate the pointer that getenv
        // returned.
        savedDriver_ = driver != nullptr ? driver : "";
        // SDL takes its video driver from this variable, so a name it does not know keeps video
        // from starting and no window can be made. It has to be set before WinMain runs.
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    }
    void TearDown() override { setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1); }

private:
    std::string savedDriver_;
};

TEST_F(NoWindowTest, WithoutAWindowTheProgramEndsWithAnError) {
    // Turns on the mod log, where the error message is looked for afterwards.
    data.Write("settings.txt", "moddebug = yes");
    // Writing a file into the folder makes sure that Logs exists for the log.
    data.Write("Logs/.keep", "");
    EXPECT_EQ(WinMain(), kExitNoWindow);
    const std::string log = data.Read("Logs/moddebug.txt");
    EXPECT_NE(log.find("Error Creating Window!"), std::string::npos) << log;
    EXPECT_NE(log.find("Vastmere"), std::string::npos);
}

// ---------------------------------------------------------------- backdrop

class BackdropTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        // The expected colours come from PixelFromRGB, which needs a pixel format to pack them
        // into.
        SetPixelFormat(kPixelFormat565);
        ResetShellSettings();
    }
    void TearDown() override {
        // Backdrop, back buffer, palettes, pixel format and settings are all global, so they are
        // put back here for the next test.
        ReleaseBackdrop();
        CVideo::GetBackBuffer()->Clear();
        DestroyPaletteDatabase();
        SetPixelFormat(kPixelFormatUnsupported);
        ResetShellSettings();
    }
    // Makes the back buffer the screen size and fills it with white.
    void Screen(std::int32_t width, std::int32_t height) {
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(CVideo::GetBackBuffer()->Resize(16, width, height));
        // White tells untouched pixels from the black backdrop.
        CVideo::GetBackBuffer()->FillColour(0xFFFF);
        GetShellSettings().ScreenWidth = width;
        GetShellSettings().ScreenHeight = height;
        // Runs last because it works from the size in the settings: (1024 − 800) / 2 = 112 and
        // (768 − 600) / 2 = 84.
        ComputeScreenOffsets();
    }
    static std::uint16_t Pixel(int x, int y) { return test::Pixel16(*CVideo::GetBackBuffer(), x, y); }
    void WriteBorders() {
        // The order is that of the border files: left, top, right, bottom.
        const test::Rgb colours[4] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
        for (int i = 0; i < 4; ++i) {
            std::string file = kBorderPictureFiles[i];
            for (char& c : file)
                if (c == '\\') c = '/';
            data.Write(file, test::MakeBmp24(std::vector<std::vector<test::Rgb>>(
                                 250, std::vector<test::Rgb>(250, colours[i]))));
        }
    }
};

TEST_F(BackdropTest, OnlyLargerScreensGetTheBackdropAndTheBorders) {
    WriteBorders();
    // This is exactly the size of the centred area, so there is nothing to frame and both calls
    // leave the white screen as it is.
    Screen(800, 600);
    ShowBackdrop();
    ShowBorderSprites();
    EXPECT_FALSE(HasBackdrop());
    EXPECT_EQ(Pixel(0, 0), 0xFFFF);

    Screen(1024, 768);
    EXPECT_EQ(GetShellSettings().ScreenOffsetX, 112);
    EXPECT_EQ(GetShellSettings().ScreenOffsetY, 84);
    ShowBackdrop();
    EXPECT_TRUE(HasBackdrop());
    EXPECT_EQ(Pixel(500, 400), 0) << "the backdrop is black";
    ShowBorderSprites();
    EXPECT_EQ(Pixel(0, 0), PixelFromRGB(255, 0, 0)) << "left at (ox - 240, oy - 212)";
    // The left picture starts at (−128, −128) and is 250 wide, so it reaches x 121 and covers this
    // pixel as well. Blue here means that the top picture is drawn after the left one.
    EXPECT_EQ(Pixel(112, 0), PixelFromRGB(0, 0, 255)) << "top at (ox, oy - 212)";
    EXPECT_EQ(Pixel(912, 84), PixelFromRGB(255, 255, 0)) << "right at (ox + 800, oy)";
    EXPECT_EQ(Pixel(0, 684), PixelFromRGB(0, 255, 255)) << "bottom at (ox - 240, oy + 600)";
    EXPECT_EQ(Pixel(500, 400), 0) << "the centred area is left alone";
    ReleaseBackdrop();
    EXPECT_FALSE(HasBackdrop());
}

// A game loaded in place of the running one darkens the screen and shows
// the loading picture at the centred area, framed on a larger screen, until
// the new game is built.
TEST_F(BackdropTest, AGameLoadedInPlaceShowsTheLoadingPictureOnADarkScreen) {
    WriteBorders();
    // At 400 × 300 the picture is smaller than the centred area, so the darkened game beside it
    // can be checked too.
    data.Write("gfx/load.bmp", test::MakeBmp24(std::vector<std::vector<test::Rgb>>(
                                   300, std::vector<test::Rgb>(400, test::Rgb{0, 200, 100}))));
    const struct {
        std::int32_t width, height;
        bool framed;
    } cases[] = {{800, 600, false}, {1024, 768, true}};
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        const std::int32_t x = GetShellSettings().ScreenOffsetX, y = GetShellSettings().ScreenOffsetY;
        ShowReloadScreen();
        EXPECT_EQ(Pixel(x + 390, y + 290), PixelFromRGB(0, 200, 100)) << c.width << ": the loading picture";
        EXPECT_EQ(Pixel(x + 500, y + 400), 0) << c.width << ": the game under it darkened to black";
        // The same pixel has two meanings: at 800 × 600 it is the loading picture's corner, at
        // 1024 × 768 it belongs to the left border.
        EXPECT_EQ(Pixel(0, 0), c.framed ? PixelFromRGB(255, 0, 0) : PixelFromRGB(0, 200, 100)) << c.width;
        EXPECT_NE(GetShellState().LoadingPicture, nullptr);
        ReleaseReloadScreen();
        EXPECT_EQ(GetShellState().LoadingPicture, nullptr) << c.width;
        EXPECT_FALSE(HasBackdrop()) << c.width;
    }
}

TEST_F(BackdropTest, TheLoadingBarPutsTheScreenBackAtEachStep) {
    Screen(800, 600);
    CLoadingBar bar;
    // Begin keeps the white screen and Draw puts it back, so the colour filled in between has to
    // vanish.
    bar.Begin();
    CVideo::GetBackBuffer()->FillColour(0x1234);
    bar.SetText("Loading");
    bar.Draw(0);
    EXPECT_EQ(Pixel(10, 10), 0xFFFF);
    EXPECT_EQ(bar.GetText(), "Loading");
}

}  // namespace
