// Framed windows: sizes, the cascade, drawing through the row spans with
// translucent pixels, dragging, the answers to clicks, and frames or
// heights the tables do not expect.
#include "ui/widgets/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/event_ids.h"
#include "shell/DirectDraw.h"
#include "shell/sprite.h"
#include "support/bmp_builder.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"

namespace {

// The windows are made without a root interface; where a test needs a list, it makes its own.
class WindowTest : public test::InterfaceTest {
protected:
    // The cascade position outlives a window, so without this the first place would depend on the
    // tests run before.
    void SetUp() override { ResetWindowCascade(); }
    // Makes a window of 16-pixel tiles filled with one colour, so its pixels can be recognised on
    // the screen. Unlike the constructor that takes a position, this keeps (0, 0) as it is, and
    // the drawing tests rely on that.
    static std::unique_ptr<CWindow> At(int x, int y, int width, int height, std::uint16_t fill) {
        const Point position{x, y};
        auto window = std::make_unique<CWindow>();
        window->Create(false, &position, width, height, 16);
        window->GetBackground()->FillColour(fill);
        return window;
    }
};

// A child that takes one event type.
class Taker : public CDrawable {
public:
    explicit Taker(std::uint16_t type) : type_(type) {}
    // A window answers kEventTaken when a child answers 3; 0 lets the event go on.
    int HandleEvent(CKVEvent* event) override { return event->GetType() == type_ ? 3 : 0; }

private:
    std::uint16_t type_;
};

TEST_F(WindowTest, SizesAreWholeTilesOfAtLeastThree) {
    // 20 is less than three tiles and becomes 3 * 16 = 48; 100 holds six whole tiles and is
    // rounded down to 96.
    CWindow window(nullptr, 16, false, 20, 100);
    EXPECT_EQ(window.GetWidth(), 48);
    EXPECT_EQ(window.GetHeight(), 96);
    // With tiles of 8 the minimum is 3 * 8 = 24.
    CWindow small(nullptr, 8, true, 1, 1);
    EXPECT_EQ(small.GetWidth(), 24);
    EXPECT_EQ(small.GetFrames(), GetWindowFrames(8, true));
    EXPECT_EQ(GetLastCreatedWindow(), &small);
}

TEST_F(WindowTest, WindowsWithoutAPositionCascadeAndStartAgainPastFourHundred) {
    std::vector<std::unique_ptr<CWindow>> windows;
    std::vector<Point> places;
    // Window i lies at 8 * i, so number 50 reaches 400. The next would be at 408, so it starts
    // again at (200, 100), and the last one shows the steps of 8 going on from there.
    for (int i = 0; i < 53; ++i) {
        windows.push_back(std::make_unique<CWindow>(nullptr, 16, false, 48, 48));
        places.push_back(Point{windows.back()->GetX(), windows.back()->GetY()});
    }
    EXPECT_EQ(places[0], (Point{0, 0}));
    EXPECT_EQ(places[1], (Point{8, 8}));
    EXPECT_EQ(places[2], (Point{16, 16}));
    EXPECT_EQ(places[50], (Point{400, 400}));
    EXPECT_EQ(places[51], (Point{200, 100}));
    EXPECT_EQ(places[52], (Point{208, 108}));
    // A tall window stays above row 500.
    ResetWindowCascade();
    // These windows die at once but still advance the cascade, by 40 * 8 = 320.
    for (int i = 0; i < 40; ++i) CWindow(nullptr, 16, false, 48, 48);
    // At row 320 it would end at 560, so it is moved up to row 260.
    CWindow tall(nullptr, 16, false, 48, 240);
    EXPECT_EQ(tall.GetY() + tall.GetHeight(), 500);
}

TEST_F(WindowTest, APositionIsKeptClearOfTheSideBarAndTheTopBar) {
    const Point corner{0, 0};
    // The left limit is 224 and the top limit 32; the far corner below is pulled back until the
    // window ends at the edge of the 640 by 480 screen.
    CWindow window(&corner, 16, false, 96, 96);
    EXPECT_EQ(window.GetX(), 224);
    EXPECT_EQ(window.GetY(), 32);
    const Point far{5000, 5000};
    CWindow clamped(&far, 16, false, 96, 96);
    EXPECT_EQ(clamped.GetX(), 640 - 96);
    EXPECT_EQ(clamped.GetY(), 480 - 96);
}

TEST_F(WindowTest, TheNewerWindowCoversTheOlderAndItsTranslucentPixelsShowTheMapDarkened) {
    const std::uint16_t map = 0xFFFF;
    const std::uint16_t key = static_cast<std::uint16_t>(GetInterfaceColour(60));
    const std::uint16_t mask = static_cast<std::uint16_t>(GetInterfaceColour(61));
    // The window colours must differ from the key, or a whole window would count as see-through.
    const std::uint16_t olderColour = key == 0x1111 ? 0x2222 : 0x1111;
    const std::uint16_t newerColour = key == 0x3333 ? 0x4444 : 0x3333;
    Screen(96, 64, map);
    CWindowList list;
    // Released because the list takes the windows over.
    auto* older = At(0, 0, 48, 48, olderColour).release();
    auto* newer = At(16, 16, 64, 48, newerColour).release();
    // One see-through pixel over the older window, one over the map alone.
    test::SetPixel16(*newer->GetBackground(), 4, 4, key);     // screen (20, 20)
    test::SetPixel16(*newer->GetBackground(), 50, 10, key);   // screen (66, 26)
    // The order in the list is the age: the tail is the newest and is drawn first.
    list.AddTail(older);
    list.AddTail(newer);

    // The spans record which stretches of each row are still uncovered, so they must be reset
    // before a frame is drawn.
    ResetWindowRowSpans();
    list.DrawNewestFirst(0);

    // A see-through pixel shows the map at a quarter of its brightness, not the older window: the
    // newer one is drawn first and claims the pixel, so the older can no longer write there.
    const std::uint16_t darkened = static_cast<std::uint16_t>((map >> 2) & mask);
    // Golden rows 15..21, columns 14..21: the older window, the newer from
    // row and column 16, its see-through pixel at (20, 20).
    const std::uint16_t O = olderColour, N = newerColour, D = darkened;
    const std::vector<std::uint16_t> golden = {
        O, O, O, O, O, O, O, O,  //
        O, O, N, N, N, N, N, N,  //
        O, O, N, N, N, N, N, N,  //
        O, O, N, N, N, N, N, N,  //
        O, O, N, N, N, N, N, N,  //
        O, O, N, N, N, N, D, N,  //
        O, O, N, N, N, N, N, N,  //
    };
    // The rectangle starts at (14, 15), so the see-through pixel at (20, 20) is column 6 of row 5
    // in the table.
    EXPECT_EQ(test::RectPixels16(Back(), 14, 15, 8, 7), golden);
    EXPECT_EQ(test::Pixel16(Back(), 66, 26), darkened);
    EXPECT_EQ(test::Pixel16(Back(), 90, 5), map);  // no window there
    EXPECT_EQ(test::Pixel16(Back(), 5, 55), map);
    // Row 20 keeps the stretches right of the newer window only.
    ASSERT_EQ(GetWindowRowSpanCount(20), 1);
    // Spans count bytes, two for each pixel. The newer window ends at column 16 + 64 = 80 and the
    // screen at 96; the older one has used up the columns on the left.
    EXPECT_EQ(GetWindowRowSpan(20, 0).start, 2 * 80);
    EXPECT_EQ(GetWindowRowSpan(20, 0).end, 2 * 96);
}

// Drawn by hand in the list's order, newest first. The windows share columns 16 to 47.
TEST_F(WindowTest, EachCoveredPixelIsWrittenOnce) {
    Screen(64, 32, 0x0001);
    auto newer = At(0, 0, 48, 32, 0x5555);
    auto older = At(16, 0, 48, 32, 0x6666);
    ResetWindowRowSpans();
    newer->Draw(0);
    // The surface is wiped but the spans are not, so the older window must still skip the shared
    // columns, where (20, 10) lies, and fill its own at (50, 10).
    Back().FillColour(0x0001);  // whatever the newer wrote stays untouched by the older
    older->Draw(0);
    EXPECT_EQ(test::Pixel16(Back(), 20, 10), 0x0001);
    EXPECT_EQ(test::Pixel16(Back(), 50, 10), 0x6666);
}

TEST_F(WindowTest, DraggingFollowsTheCursorInsideTheScreen) {
    auto window = At(100, 100, 96, 64, 0);
    // The press grips the window 10 pixels from its left and 5 from its top. With the cursor at
    // (150, 130) that puts it at (140, 125).
    EXPECT_EQ(Down(*window, 110, 105), 2);
    EXPECT_TRUE(window->IsDragging());
    MoveCursor(150, 130);
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSELBHELD_, 150, 130), 3);
    EXPECT_EQ(window->GetX(), 140);
    EXPECT_EQ(window->GetY(), 125);
    // The grip would put the window at (629, 474), so it is held back at the screen's edges.
    MoveCursor(639, 479);
    Offer(*window, _CKVEVT_MOUSELBHELD_, 639, 479);
    EXPECT_EQ(window->GetX(), 640 - 96);
    EXPECT_EQ(window->GetY(), 480 - 64);
    Up(*window, 639, 479);
    EXPECT_FALSE(window->IsDragging());

    // Wider than the screen, it cannot fit on both sides; the right edge is kept and the left one
    // runs out to -160.
    auto wide = At(0, 0, 800, 64, 0);
    wide->ClampToScreen();
    EXPECT_EQ(wide->GetX(), 640 - 800);
}

TEST_F(WindowTest, ClicksOnAWindowAreSwallowedAndAPressRaisesIt) {
    auto window = At(100, 100, 96, 64, 0);
    MoveCursor(120, 120);
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSELBUP_, 120, 120), 3);
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSEMOVE_, 120, 120), 3);
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSELBDOUBLECLICK_, 120, 120), 3);
    // The press answers 2 where the other events answer 3, which tells the list to raise the
    // window.
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSELBDOWN_, 120, 120), 2);
    EXPECT_TRUE(window->ContainsPoint(196, 164));  // edges inclusive
    MoveCursor(300, 300);
    EXPECT_EQ(Offer(*window, _CKVEVT_MOUSELBUP_, 300, 300), 0);
}

TEST_F(WindowTest, CloseAllDeletesEveryWindowWhoseChildrenDoNotTakeIt) {
    CWindowList list;
    auto* plain = At(0, 0, 48, 48, 0).release();
    auto* keeper = At(100, 0, 48, 48, 0).release();
    // The child takes the closing event before its window can act on it, and so keeps the window
    // open.
    keeper->GetChildren()->AddTail(new Taker(_CKVEVT_CLOSEALLWINDOWS_));
    auto* second = At(200, 0, 48, 48, 0).release();
    list.AddTail(plain);
    list.AddTail(keeper);
    list.AddTail(second);
    CKVGenericEvent closeAll(_CKVEVT_CLOSEALLWINDOWS_, kGlobalID);
    // Asking a window directly gives only its answer; second is still in the list until the list
    // handles the event itself.
    EXPECT_EQ(second->HandleEvent(&closeAll), kEventRemoveAndDelete);
    EXPECT_EQ(keeper->HandleEvent(&closeAll), kEventTaken);
    // Offered through the list until nothing more closes.
    while (list.GetTail() != nullptr && list.GetTail()->item != keeper) list.HandleEvent(&closeAll);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead()->item, plain);
}

TEST_F(WindowTest, SmallOrMissingFramePicturesStayInsideTheBackground) {
    // Builds a one-coloured picture of size by size pixels.
    const auto square = [](int size) {
        return test::MakeBmp24(std::vector<std::vector<test::Rgb>>(
            static_cast<std::size_t>(size), std::vector<test::Rgb>(static_cast<std::size_t>(size), test::Rgb{9, 9, 9})));
    };
    // One picture is smaller than the 16-pixel tile, one larger and one missing. All three must be
    // in place before the frames are loaded.
    data.Write("gfx/interface/sorvel/ibb/win_c.bmp", square(3));
    data.Write("gfx/interface/sorvel/ibb/win_tr.bmp", square(40));
    std::filesystem::remove(data.Root() / "gfx/interface/sorvel/ibb/win_t.bmp");
    WindowFrameSet* set = LoadWindowFrames(16, false);
    CWindow window(nullptr, 16, false, 48, 48);
    // The window finds the loaded set by its tile size and flag.
    EXPECT_EQ(window.GetFrames(), set);
    Screen(640, 480, 0);
    ResetWindowRowSpans();
    window.Draw(0);  // the sanitizers watch every write
    FreeWindowFrames(set);
}

TEST_F(WindowTest, AWindowTallerThanTheSpanTableDrawsOnlyItsRows) {
    Screen(32, 2500, 0x0101);
    // The window is 156 tiles high and the screen 2500 rows, so neither of them is what stops the
    // drawing at row 2400.
    auto window = At(0, 0, 48, 2496, 0x7777);
    ResetWindowRowSpans();
    window->Draw(0);
    // Row 2399 is the last one the span table covers.
    EXPECT_EQ(test::Pixel16(Back(), 5, 2399), 0x7777);
    EXPECT_EQ(test::Pixel16(Back(), 5, 2400), 0x0101);
}

}  // namespace
