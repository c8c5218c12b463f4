// The loading bar: the frozen screen put back at each step, the caption
// near the bottom, and the wait cursor turning at the mouse.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input.h"
#include "frontend/loading_bar.h"
#include "shell/DirectDraw.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"

namespace {

// Checks what the loading bar paints by reading 16-bit pixels from the back buffer. The screen
// starts filled with 0x1234, so a pixel of that value shows the frozen screen and any other shows
// something drawn over it. The drawing tests call Begin, set a text where they need one, call
// Draw, and then compare the caption band or the square at the wait cursor.
class LoadingBarTest : public test::InterfaceTest {
protected:
    LoadingBarTest() {
        Screen(800, 600, 0x1234);
        SetInterfaceStyle("sorvel");
    }
    // One test switches the window to inactive; later tests expect it active.
    ~LoadingBarTest() override { SetWindowActive(true); }

    // The band where the caption goes, and the square at the cursor.
    static std::vector<std::uint16_t> CaptionBand() { return test::RectPixels16(Back(), 0, 540, 800, 60); }
    static std::vector<std::uint16_t> Square(int x, int y) { return test::RectPixels16(Back(), x, y, 24, 24); }
    static bool AllOf(const std::vector<std::uint16_t>& pixels, std::uint16_t colour) {
        for (std::uint16_t p : pixels)
            if (p != colour) return false;
        return true;
    }
};

TEST_F(LoadingBarTest, ADrawBeforeAnyTextShowsTheScreenAndTheWaitCursor) {
    CLoadingBar bar;
    bar.Begin();
    ASSERT_NE(bar.GetWaitCursor(), nullptr);
    EXPECT_EQ(bar.GetWaitCursor()->GetFrameCount(), CLoadingBar::kWaitCursorFrames);
    // Overwrites the back buffer after Begin, so a 0x1234 found later must come from the copy that
    // Draw puts back.
    Back().FillColour(0x0F0F);
    bar.Draw(0);
    const Point at = bar.GetWaitCursor()->GetPosition();
    EXPECT_TRUE(AllOf(CaptionBand(), 0x1234)) << "no caption";
    EXPECT_FALSE(AllOf(Square(at.x, at.y), 0x1234)) << "the wait cursor stands at the mouse";
    EXPECT_EQ(test::Pixel16(Back(), 799, 0), 0x1234) << "the rest is the screen as it was";

    // The cursor turns: every step shows the next frame, back to the
    // first before the last.
    std::vector<std::int32_t> frames;
    for (int i = 0; i < CLoadingBar::kWaitCursorFrames; ++i) {
        bar.Draw(0);
        frames.push_back(bar.GetWaitCursor()->GetFrame());
    }
    // The modulus is one less than the frame count, so the last frame is left out: with 8 frames,
    // 6 is followed by 0.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % (CLoadingBar::kWaitCursorFrames - 1));
}

TEST_F(LoadingBarTest, OnlyACaptionWithTextIsWritten) {
    CLoadingBar bar;
    bar.Begin();
    bar.SetText("");
    bar.Draw(0);
    EXPECT_TRUE(AllOf(CaptionBand(), 0x1234));
    bar.SetText("Loading the world");
    bar.Draw(0);
    EXPECT_FALSE(AllOf(CaptionBand(), 0x1234));
    bar.SetText("");
    bar.Draw(0);
    EXPECT_TRUE(AllOf(CaptionBand(), 0x1234)) << "each step starts from the frozen screen";
}

TEST_F(LoadingBarTest, AnInactiveWindowStillGetsTheBackBufferDrawn) {
    SetWindowActive(false);
    CLoadingBar bar;
    bar.Begin();
    bar.SetText("Loading the world");
    bar.Draw(0);
    // The caption must reach the back buffer even though the window is inactive.
    EXPECT_FALSE(AllOf(CaptionBand(), 0x1234));
    EXPECT_EQ(bar.GetDrawCount(), 1);
}

TEST_F(LoadingBarTest, TheGameBarIsForgottenWithIt) {
    // Made with new so that it can be deleted mid-test; its destruction has to clear the global
    // pointer.
    auto* bar = new CLoadingBar;
    SetGameLoadingBar(bar);
    EXPECT_EQ(GetGameLoadingBar(), bar);
    delete bar;
    EXPECT_EQ(GetGameLoadingBar(), nullptr);
}

}  // namespace
