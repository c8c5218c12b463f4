/*
 * Exercises the 16-bit video layer from colour packing up to a presented frame. Pixels are written
 * into the shared back buffer, PresentFrame or PresentRect copies them to the draw surface, and
 * SaveScreenshot turns the back buffer into a 24-bit BMP that can be loaded again. The pixel
 * format, back buffer, cursor table, palettes and dialog are global state, so the fixtures set
 * them up and release them around each test. VideoTest works without a window. VideoDeviceTest
 * adds a 64 × 48 SDL window and the device, which must exist before SetDisplayMode can succeed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/mod_file.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/DirectDraw.h"
#include "shell/bitmap.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "support/bmp_builder.h"
#include "support/data_folder.h"
#include "ui/interface.h"

namespace {

// Joins the two bytes low byte first, whatever the machine's byte order: 0x1F followed by 0xF8
// gives 0xF81F.
std::uint16_t BufferPixel(CBitmap& bitmap, int x, int y) {
    const std::uint8_t* p = bitmap.PixelAddress(x, y);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Keeps the low 16 bits of the value, low byte first, so a result of PixelFromRGB can be passed
// straight in: 0x1234 is stored as 0x34, 0x12.
void SetBufferPixel(CBitmap& bitmap, int x, int y, std::int32_t value) {
    std::uint8_t* p = bitmap.PixelAddress(x, y);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}
void FillBuffer(CBitmap& bitmap, std::int32_t value) {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) SetBufferPixel(bitmap, x, y, value);
}

// Tests without a window: colours, screenshots of the back buffer, the
// display-mode list and the cursor table.
class VideoTest : public test::DataFolderTest {
protected:
    // The log and screenshot folders must be there before a test writes to them. Mod debugging is
    // switched on because some tests look for messages in Logs/moddebug.txt, and the dialog is
    // replaced so that message boxes are counted instead of waiting for a user.
    void SetUp() override {
        data.Write("Logs/.keep", "");
        data.Write("Screenshots/.keep", "");
        set_mod_debug(true);
        platform::SetDialog(&dialog);
    }
    // The dialog is a member of the fixture, so the platform's pointer to it is cleared before the
    // fixture is destroyed. The rest puts back global state that would otherwise leak into the
    // next test.
    void TearDown() override {
        platform::SetDialog(nullptr);
        ReleaseVideoDevice();
        DestroyPaletteDatabase();
        SetInterfaceStyle("");
    }
    platform::NonInteractiveDialog dialog;
};

// Channels above 255 are clamped, not wrapped, and then lose their low bits. In 565, (8, 4, 8)
// keeps 1, 1, 1, which gives 0x0800 + 0x0020 + 0x0001 = 0x0821, while (7, 3, 7) falls below one
// step in each channel and becomes 0. In 555, green also needs 8 for one step.
TEST_F(VideoTest, ColoursArePackedIntoTheScreenFormat) {
    struct Case {
        std::int32_t format, r, g, b, pixel;
    };
    for (const Case& c : std::vector<Case>{
             {kPixelFormat565, 300, 300, 300, 0xFFFF},
             {kPixelFormat565, 255, 255, 255, 0xFFFF},
             {kPixelFormat565, 255, 0, 255, 0xF81F},
             {kPixelFormat565, 0, 255, 0, 0x07E0},  // pure green: the transparent colour
             {kPixelFormat565, 7, 3, 7, 0x0000},
             {kPixelFormat565, 8, 4, 8, 0x0821},
             {kPixelFormat555, 255, 255, 255, 0x7FFF},
             {kPixelFormat555, 300, 0, 300, 0x7C1F},
             {kPixelFormat555, 0, 255, 0, 0x03E0},
             {kPixelFormat555, 8, 8, 8, 0x0421},
             {kPixelFormatUnsupported, 255, 255, 255, 0},
         }) {
        // PixelFromRGB reads the global format, so it has to be set before each conversion.
        SetPixelFormat(c.format);
        EXPECT_EQ(PixelFromRGB(c.r, c.g, c.b), c.pixel)
            << "format " << c.format << " (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
    // The green mask must follow the format, 0x07E0 in 565 and 0x03E0 in 555, because pure green
    // marks transparent pixels.
    SetPixelFormat(kPixelFormat565);
    EXPECT_EQ(static_cast<std::uint32_t>(PixelFromRGB(0, 255, 0)), GetGreenMask());
    SetPixelFormat(kPixelFormat555);
    EXPECT_EQ(static_cast<std::uint32_t>(PixelFromRGB(0, 255, 0)), GetGreenMask());
}

// Numbers 1 to 3 are taken by dummy files, so the first screenshot must become number 4, and each
// later one takes the number after it.
TEST_F(VideoTest, ScreenshotsTakeTheNextFreeNumberAsTwentyFourBitPictures) {
    data.Write("Screenshots/ScreenSave00001.bmp", "x");
    data.Write("Screenshots/ScreenSave00002.bmp", "x");
    data.Write("Screenshots/ScreenSave00003.bmp", "x");
    SetPixelFormat(kPixelFormat565);
    CBitmap& back = *CVideo::GetBackBuffer();
    // Resize takes the bit depth first, then width and height: a picture 5 pixels wide and 2 high.
    ASSERT_TRUE(back.Resize(16, 5, 2));
    SetBufferPixel(back, 0, 0, 0xF800);  // top row: red ...
    SetBufferPixel(back, 4, 0, 0x001F);  // ... and blue at its end
    SetBufferPixel(back, 0, 1, 0x07E0);  // bottom row: green

    ASSERT_TRUE(SaveScreenshot());
    ASSERT_TRUE(data.Exists("Screenshots/ScreenSave00004.bmp"));
    std::string file = data.Read("Screenshots/ScreenSave00004.bmp");
    // 5 pixels of 3 bytes padded to 16 bytes per row.
    ASSERT_EQ(file.size(), 54u + 2 * 16);
    // The length 54 is passed because the literal contains zero bytes; without it the string would
    // end at the first one.
    const std::string expectedHeader(
        "BM\x56\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"  // file header, size 86
        "\x28\x00\x00\x00\x05\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x12\x0B\x00\x00\x12\x0B\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00",
        54);
    // The 5- and 6-bit channels are shifted up without filling the low bits, so full green 63
    // becomes 63 × 4 = 0xFC and full red or blue 31 becomes 31 × 8 = 0xF8.
    EXPECT_EQ(file.substr(0, 54), expectedHeader);
    // The bottom row comes first: green, then zeros and the padding byte.
    EXPECT_EQ(file.substr(54, 16), std::string("\x00\xFC\x00", 3) + std::string(13, '\0'));
    // Then the top row: red (blue, green, red bytes) ... blue.
    EXPECT_EQ(file.substr(70, 3), std::string("\x00\x00\xF8", 3));
    // The blue pixel at x = 4 starts at 70 + 4 × 3 = 82. The fourth byte compared is the row's
    // padding.
    EXPECT_EQ(file.substr(82, 4), std::string("\xF8\x00\x00\x00", 4));

    // In 555 the same bits are read another way.
    SetPixelFormat(kPixelFormat555);
    // Green has five bits here, so its full value 31 becomes 31 × 8 = 0xF8 and not the 0xFC of
    // 565.
    SetBufferPixel(back, 0, 1, 0x03E0);
    ASSERT_TRUE(SaveScreenshot());
    std::string second = data.Read("Screenshots/ScreenSave00005.bmp");
    ASSERT_EQ(second.size(), 54u + 2 * 16);
    EXPECT_EQ(second.substr(54, 3), std::string("\x00\xF8\x00", 3));

    // The screenshot reads back as the picture it was taken from.
    SetPixelFormat(kPixelFormat565);
    // The format must be back at 565 before saving and loading, since both use it. Red then
    // survives the round trip: 31 becomes 248 in the file and 248 / 8 = 31 again. The path is
    // given with a backslash and a lower-case folder name, and must still find the file.
    ASSERT_TRUE(SaveScreenshot());
    CBitmap again("screenshots\\ScreenSave00006.bmp");
    ASSERT_EQ(again.GetWidth(), 5);
    EXPECT_EQ(BufferPixel(again, 0, 0), 0xF800);
    EXPECT_EQ(BufferPixel(again, 4, 0), 0x001F);
}

// Three ways to fail: a back buffer without a size, a format that cannot be converted, and a
// folder that cannot be written to.
TEST_F(VideoTest, ScreenshotsFailCleanly) {
    CBitmap& back = *CVideo::GetBackBuffer();
    EXPECT_FALSE(SaveScreenshot()) << "no back buffer yet";

    ASSERT_TRUE(back.Resize(16, 3, 3));
    // The format is noticed after the headers are written, so the call fails but leaves a 54-byte
    // file behind.
    SetPixelFormat(kPixelFormatUnsupported);
    EXPECT_FALSE(SaveScreenshot());
    EXPECT_EQ(data.Read("Screenshots/ScreenSave00001.bmp").size(), 54u) << "headers only";

    SetPixelFormat(kPixelFormat565);
    // With the folder gone the numbering starts at 1 again, which is why the logged name is
    // ScreenSave00001.bmp.
    std::filesystem::remove_all(data.Root() / "Screenshots");
    EXPECT_FALSE(SaveScreenshot());
    EXPECT_NE(
        data.Read("Logs/moddebug.txt").find("Error writing file screenshots\\ScreenSave00001.bmp"),
        std::string::npos);
}

// Each desktop size is offered once at 32 and once at 16 bits, even where the desktop listed just
// one depth: 1024 × 768 at 16 bits is in the result but not in the input. Smaller sizes come first
// here.
TEST_F(VideoTest, DisplayModesAreOfferedSortedAndFiltered) {
    // The desktop's 800 × 600 at 32 bits (twice, at two refresh rates) and
    // 1024 × 768 at 32 bits; a zero-size entry is no mode.
    std::vector<DisplayMode> offered = platform::OfferedDisplayModes(
        {{800, 600, 32}, {800, 600, 32}, {1024, 768, 32}, {0, 0, 0}, {800, 600, 16}});
    EXPECT_EQ(offered, (std::vector<DisplayMode>{
                           {800, 600, 32}, {800, 600, 16}, {1024, 768, 32}, {1024, 768, 16}}));

    std::vector<DisplayMode> all = offered;
    // KeepDisplayModes edits the list in place, returns how many modes are left and puts the
    // larger size first, the reverse of the offered order.
    EXPECT_EQ(KeepDisplayModes(all, 32), 2);
    EXPECT_EQ(all, (std::vector<DisplayMode>{{1024, 768, 32}, {800, 600, 32}}));

    std::vector<DisplayMode> sixteen = {{800, 600, 16}, {800, 600, 32}};
    EXPECT_EQ(KeepDisplayModes(sixteen, 16), 1);
    EXPECT_EQ(sixteen, (std::vector<DisplayMode>{{800, 600, 16}}));

    // A negative result puts the first mode ahead. Depth outweighs size, so 640 × 480 at 32 bits
    // precedes 1920 × 1080 at 16.
    EXPECT_LT(CompareDisplayModes({640, 480, 32}, {1920, 1080, 16}), 0) << "more bits first";
    EXPECT_LT(CompareDisplayModes({1024, 768, 16}, {800, 600, 16}), 0) << "then larger first";
    // Both cover 480,000 pixels, so a result of 0 does not mean that the two modes are the same.
    EXPECT_EQ(CompareDisplayModes({600, 800, 16}, {800, 600, 16}), 0);
}

TEST_F(VideoTest, TheCursorTableHoldsEighteenPictures) {
    SetPixelFormat(kPixelFormat565);
    // The pictures differ in width, 1 pixel against 2, so the tests below can tell from GetWidth
    // which one was loaded.
    data.Write("gfx/empty.bmp", test::MakeBmp24({{{1, 2, 3}}}));
    data.Write("gfx/arrow.bmp", test::MakeBmp24({{{255, 0, 0}, {0, 255, 0}}}));

    // The first picture also fills slot 0; the 16 map cursors and the
    // pointer then fill the table exactly.
    EXPECT_EQ(LoadCursorImage("gfx\\arrow.bmp"), 1);
    // One load gives a count of 2, because slot 0 is filled along with slot 1.
    EXPECT_EQ(GetCursorCount(), 2);
    ASSERT_NE(GetCursorImage(0), nullptr);
    EXPECT_EQ(GetCursorImage(0)->GetWidth(), 2);
    for (int index = 2; index < kCursorSlots; ++index)
        EXPECT_EQ(LoadCursorImage("gfx\\arrow.bmp"), index);
    EXPECT_EQ(GetCursorCount(), kCursorSlots);

    // A full table loads nothing more and says so.
    EXPECT_EQ(LoadCursorImage("gfx\\arrow.bmp"), 0);
    // The refused load returned 0, which is the failure value even though slot 0 holds a picture,
    // and left the count alone.
    EXPECT_EQ(GetCursorCount(), kCursorSlots);
    EXPECT_NE(data.Read("Logs/moddebug.txt").find("cursor table is full"), std::string::npos);

    // A picture that cannot be read shows gfx\empty.bmp.
    FreeCursorImages();
    EXPECT_EQ(GetCursorCount(), 0);
    // A missing file still takes a slot and returns its index, so a caller cannot detect it from
    // the result.
    EXPECT_EQ(LoadCursorImage("gfx\\missing.bmp"), 1);
    ASSERT_NE(GetCursorImage(1), nullptr);
    EXPECT_EQ(GetCursorImage(1)->GetWidth(), 1);
    // No box so far, so the count of 1 below belongs to the unsupported format alone.
    EXPECT_EQ(dialog.ShownCount(), 0);

    // Without a supported screen format the box says so.
    SetPixelFormat(kPixelFormatUnsupported);
    LoadCursorImage("gfx\\arrow.bmp");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Grafix mode is NOT supported"), std::string::npos);
}

TEST_F(VideoTest, WithoutAWindowTheDeviceIsNotReady) {
    EXPECT_FALSE(InitVideoDevice(0));
    // The arguments are height, bits, width, windowed, whereas ResetScreenSurfaces on the next
    // line takes the width first.
    EXPECT_FALSE(SetDisplayMode(600, 16, 800, true));
    EXPECT_FALSE(ResetScreenSurfaces(800, 600, true));
    PresentFrame();  // does nothing
    EXPECT_EQ(CreateVideoDevice(1), nullptr);

    // The arrays differ in the last byte alone after the change below, so a comparison that
    // stopped short of 16 bytes would be caught.
    const std::uint8_t a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::uint8_t b[16];
    std::memcpy(b, a, 16);
    EXPECT_TRUE(EqualGuids(a, b));
    b[15] = 0;
    EXPECT_FALSE(EqualGuids(a, b));
}

// Tests with a window under SDL's offscreen driver (dummy where offscreen
// is missing).
class VideoDeviceTest : public VideoTest {
protected:
    // The environment has to be set before the window is created, as SDL reads it when it starts
    // its video driver. The device comes last because it needs the window.
    void SetUp() override {
        VideoTest::SetUp();
        // The value is copied, because the pointer from getenv may no longer hold it after setenv.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // SDL's own software renderer: the GPU's drivers are no part of
        // what is tested here.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        if (!window.Create("Vastmere", 64, 48, false)) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            ASSERT_TRUE(window.Create("Vastmere", 64, 48, false));
        }
        ASSERT_TRUE(InitVideoDevice(0));
    }
    // Takes things down in reverse: the device goes before the window it draws to.
    // VideoTest::TearDown then releases the device a second time, so ReleaseVideoDevice must
    // accept being called with nothing left to release.
    void TearDown() override {
        ResetInputState();
        ReleaseVideoDevice();
        window.Destroy();
        if (savedDriver_) {
            setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
        } else {
            // A variable that was not set before is removed again; setting it to an empty string
            // would not be the same state.
            unsetenv("SDL_VIDEODRIVER");
        }
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        VideoTest::TearDown();
    }

    // The surface that frames are presented to, separate from the back buffer. It is fetched on
    // each call, so no test holds a reference to it across a mode change.
    platform::Surface& Screen() { return GetDirectDraw()->GetDrawSurface(); }

    platform::Window window;
    std::optional<std::string> savedDriver_;
};

TEST_F(VideoDeviceTest, PresentedPixelsReadBackThroughAScreenshot) {
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    EXPECT_EQ(GetPixelFormat(), kPixelFormat565);
    EXPECT_EQ(GetGreenMask(), kGreenMask565);
    CBitmap& back = *CVideo::GetBackBuffer();
    ASSERT_EQ(back.GetWidth(), 64);
    ASSERT_EQ(back.GetHeight(), 48);
    // The channels stay within 0 to 255 (63 × 4 = 252, 47 × 5 = 235, x ^ y at most 63), so none is
    // clamped, and the pattern varies along both axes to expose swapped or shifted rows.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) SetBufferPixel(back, x, y, PixelFromRGB(x * 4, y * 5, x ^ y));

    PresentFrame();
    // Compared row by row, 64 pixels of 2 bytes each, so the two surfaces need not have the same
    // row pitch.
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::memcmp(Screen().Row16(y), back.PixelAddress(0, y), 64 * 2), 0) << y;

    // The comparison can be exact, because widening to 24 bits and packing again returns the same
    // 16-bit value.
    ASSERT_TRUE(SaveScreenshot());
    CBitmap shot("screenshots\\ScreenSave00001.bmp");
    ASSERT_EQ(shot.GetWidth(), 64);
    ASSERT_EQ(shot.GetHeight(), 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(BufferPixel(shot, x, y), BufferPixel(back, x, y)) << x << ", " << y;
}

TEST_F(VideoDeviceTest, ModeChangesResizeTheOneBackBuffer) {
    CBitmap* back = CVideo::GetBackBuffer();
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    EXPECT_EQ(IsSmallScreen(), 1);
    ASSERT_TRUE(SetDisplayMode(601, 16, 800, true));
    // The bitmap object is resized and not replaced, so pointers to it stay valid across mode
    // changes.
    EXPECT_EQ(CVideo::GetBackBuffer(), back);
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_EQ(GetScreenHeight(), 601);
    EXPECT_EQ(IsSmallScreen(), 0);
    EXPECT_EQ(CVideo::GetWindowRectangle(), (Rect{0, 0, 800, 601}));
    EXPECT_FALSE(SetDisplayMode(600, 8, 800, true)) << "the screen is 16-bit";
    // This width gets past the depth check and fails when the surface is created, which brings up
    // the dialog. The next call shows that a valid mode can still be set afterwards.
    EXPECT_FALSE(SetDisplayMode(600, 16, 20000, false));
    EXPECT_EQ(dialog.LastText(),
              "Assertion failed: Failed to create attached surface! \nDo you want to continue?");
    ASSERT_TRUE(SetDisplayMode(601, 16, 800, true));
    EXPECT_EQ(CVideo::GetBackBuffer(), back);

    // Presenting in a window places the picture at the window's client area.
    PresentFrame();
    Point origin = window.ClientOrigin();
    EXPECT_EQ(CVideo::GetWindowRectangle(),
              (Rect{origin.x, origin.y, origin.x + 800, origin.y + 601}));

    // While the window is inactive nothing is presented.
    FillBuffer(*back, 0x1234);
    // The screen still shows the frame presented before the fill, so 0x1234 must not appear until
    // the window is active again.
    SetWindowActive(false);
    PresentFrame();
    EXPECT_NE(Screen().Row16(0)[0], 0x1234);
    SetWindowActive(true);
    PresentFrame();
    EXPECT_EQ(Screen().Row16(0)[0], 0x1234);

    // A lighter reset keeps the back buffer's pixels.
    ASSERT_TRUE(ResetScreenSurfaces(800, 601, true));
    EXPECT_EQ(BufferPixel(*back, 0, 0), 0x1234);
}

TEST_F(VideoDeviceTest, PresentingARectangleCopiesOnlyThatPart) {
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    CBitmap& back = *CVideo::GetBackBuffer();
    FillBuffer(back, 0x00FF);
    // Right and bottom are exclusive: columns 10 to 19 and rows 5 to 7 are copied, so (19, 7) is
    // the last pixel inside, while column 20 and row 8 stay 0.
    PresentRect(Rect{10, 5, 20, 8});
    EXPECT_EQ(Screen().Row16(5)[10], 0x00FF);
    EXPECT_EQ(Screen().Row16(7)[19], 0x00FF);
    EXPECT_EQ(Screen().Row16(8)[10], 0);
    EXPECT_EQ(Screen().Row16(5)[20], 0);
    EXPECT_EQ(Screen().Row16(4)[9], 0);
    PresentRect(Rect{-100, -100, 1000, 1000});  // cut to the screen
    EXPECT_EQ(Screen().Row16(47)[63], 0x00FF);
}

TEST_F(VideoDeviceTest, ThePointerIsDrawnInFullScreenCutAtTheEdges) {
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, false));
    const std::int32_t blue = PixelFromRGB(0, 0, 255);
    const std::int32_t red = PixelFromRGB(255, 0, 0);
    FillBuffer(*CVideo::GetBackBuffer(), blue);
    // A 3 × 3 pointer whose top-left pixel is pure green (transparent).
    data.Write("gfx/pointer.bmp", test::MakeBmp24({{{0, 255, 0}, {255, 0, 0}, {255, 0, 0}},
                                                   {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}},
                                                   {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}}));
    ASSERT_EQ(LoadCursorImage("gfx\\pointer.bmp"), 1);
    SetCurrentCursor(1);

    // The picture fills the desktop by a whole factor; put the cursor over
    // picture pixel (62, 46), two pixels from the right and bottom edges.
    ASSERT_EQ(window.WindowToPicture(0, 0), (Point{0, 0}));
    // Finds the whole factor by looking for the first window column that maps to picture column 1.
    // At a factor of 3, columns 1 and 2 still map to 0 and column 3 ends the loop.
    std::int32_t scale = 1;
    while (window.WindowToPicture(scale, 0).x == 0) ++scale;
    window.WarpCursor(62 * scale, 46 * scale);
    ASSERT_EQ(window.CursorPicturePosition(), (Point{62, 46}));

    PresentFrame();  // the pointer-drawn flag is set until the first flip
    EXPECT_EQ(Screen().Row16(46)[63], blue);
    PresentFrame();
    // The pointer's top-left pixel lies on the cursor position, (62, 46). Its third column and row
    // would fall on x = 64 and y = 48, outside the picture, so 2 × 2 pixels remain and the green
    // one lets the blue through.
    EXPECT_EQ(Screen().Row16(46)[62], blue) << "transparent";
    EXPECT_EQ(Screen().Row16(46)[63], red);
    EXPECT_EQ(Screen().Row16(47)[62], red);
    EXPECT_EQ(Screen().Row16(47)[63], red);
    // Without the cut, x = 64 could spill over to x = 0 of the same or the following row, so both
    // are checked.
    EXPECT_EQ(Screen().Row16(46)[0], blue) << "cut at the edge, not wrapped";
    EXPECT_EQ(Screen().Row16(47)[0], blue);
    EXPECT_EQ(Screen().Row16(45)[62], blue);
    EXPECT_EQ(BufferPixel(*CVideo::GetBackBuffer(), 63, 46), blue)
        << "the back buffer is untouched";

    SetCurrentCursor(0);
    PresentFrame();
    EXPECT_EQ(Screen().Row16(46)[63], blue) << "cursor 0 draws no pointer";

    // Windowed, the system pointer shows and the game draws none.
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    FillBuffer(*CVideo::GetBackBuffer(), blue);
    SetCurrentCursor(1);
    window.WarpCursor(1, 1);
    // Presented twice, because the first frame after a mode change may skip the pointer anyway. A
    // pointer drawn at (1, 1) would make (2, 1) red.
    PresentFrame();
    PresentFrame();
    EXPECT_EQ(Screen().Row16(1)[2], blue);
}

TEST_F(VideoDeviceTest, TheSelectPointerComesFromTheInterfaceStyle) {
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    data.Write("gfx/empty.bmp", test::MakeBmp24({{{1, 2, 3}}}));
    data.Write("gfx/interface/sorvel/cursors/cursor_select.bmp",
               test::MakeBmp24({{{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}}));
    LoadSelectCursor();
    EXPECT_EQ(GetCurrentCursor(), 1);
    ASSERT_NE(GetCursorImage(1), nullptr);
    EXPECT_EQ(GetCursorImage(1)->GetWidth(), 1) << "no style: gfx\\empty.bmp";

    SetInterfaceStyle("sorvel");
    LoadSelectCursor();
    // The count is still 2, so loading the select pointer again replaces the old pictures instead
    // of adding to them.
    EXPECT_EQ(GetCursorCount(), 2);
    EXPECT_EQ(GetCursorImage(1)->GetWidth(), 3);
    EXPECT_EQ(GetScreenWidth(), 64) << "the mode is set again at the same size";
}

TEST_F(VideoDeviceTest, TheScreenPaletteLoadsWithTheDeviceAndFollowsTheMode) {
    // SetUp has already initialised the device without a palette file, so the database is dropped
    // and the device initialised again once the file exists.
    DestroyPaletteDatabase();
    std::string act(768, '\0');
    // Three bytes per colour put index 7 at offset 21. The cast is needed because 200 does not fit
    // in a signed char.
    act[3 * 7] = static_cast<char>(200);  // index 7: (200, 100, 50)
    act[3 * 7 + 1] = 100;
    act[3 * 7 + 2] = 50;
    data.Write("gfx/palettes/palette_screen.act", act);
    ASSERT_TRUE(InitVideoDevice(0));
    CPalette* screen = GetScreenPalette();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetName(), "palette_screen.act");
    EXPECT_EQ(screen->GetColours()[7].red, 200);
    CImage picture(8, 4, 4, kBlitSystemSurface);
    EXPECT_EQ(picture.GetPalette(), screen) << "pictures start with the screen palette";

    // A mode change rebuilds every palette for the screen's format.
    SetPixelFormat(kPixelFormat555);
    // Table entries are wider than a pixel, so the low 16 bits are compared. In 555, (200, 100,
    // 50) keeps 25, 12 and 6, which gives 0x6586.
    EXPECT_EQ(screen->GetNormalTable()[7] & 0xFFFF, static_cast<std::uint32_t>(PixelFromRGB(200, 100, 50)));
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    ASSERT_EQ(GetPixelFormat(), kPixelFormat565);
    // In 565 green keeps six bits, 100 / 4 = 25, so the same colour becomes 0xC800 + 0x0320 +
    // 0x0006 = 0xCB26.
    EXPECT_EQ(screen->GetNormalTable()[7] & 0xFFFF, 0xCB26u);
    EXPECT_EQ(CVideo::GetScreenImage()->GetBlitMode(), kBlitAttachedSurface);
    EXPECT_EQ(CVideo::GetScreenImage()->GetWidth(), 64);
}

TEST_F(VideoDeviceTest, TheInputDeviceReadsTheScreenThroughTheDevice) {
    ASSERT_TRUE(SetDisplayMode(48, 16, 64, true));
    PresentFrame();
    CInput input;
    window.WarpCursor(10, 20);
    input.PollMouse();
    // Taking the events empties the queue, so the second call below sees nothing but the key
    // event.
    std::vector<CKVInputEventData> events = TakePendingInputEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, input_event::kMouseMove);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);

    // F11 saves the back buffer before its key event.
    input.HandleKeyDown(platform::vk::kF11, 0);
    EXPECT_TRUE(data.Exists("Screenshots/ScreenSave00001.bmp"));
    events = TakePendingInputEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, 245);
}

}  // namespace
