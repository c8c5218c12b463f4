// SDL's events reach the game as window messages and then as the game's
// key codes and mouse events. The events are pushed into SDL's own queue.
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/video.h"
#include "platform/window.h"
#include "support/sdl_window.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;

TEST(TextTest, Utf8BecomesWindows1252) {
    struct Case {
        const char* utf8;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"abc", "abc"},
             {"\xC3\xA9", "\xE9"},                  // é
             {"\xE2\x82\xAC", "\x80"},              // €
             {"\xC5\x92\xE2\x80\x94", "\x8C\x97"},  // Œ —
             {"\xC2\xA7\xC3\xBF", "\xA7\xFF"},      // § ÿ
             {"a\xE6\x97\xA5z", "az"},              // a CJK character is dropped
             {"\xF0\x9F\x98\x80!", "!"},            // so is an emoji
             {"\xC2\x81", ""},                      // a C1 control has no byte
             {"\xC3", ""},                          // cut off
             {"\xFF\xC3\x28x", "(x"},               // malformed bytes are skipped
             {"\xC0\xAF", ""},                      // overlong
             {"\xED\xA0\x80", ""},                  // surrogate
         }) {
        EXPECT_EQ(platform::Utf8ToWindows1252(c.utf8), c.expected) << c.utf8;
    }
    // Every byte of the code page that stands for a character goes there
    // and back.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(platform::Utf8ToWindows1252(platform::Windows1252ToUtf8(byte)), byte) << b;
    }
    EXPECT_EQ(platform::Windows1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(KeyTableTest, SdlKeysBecomeVirtualKeys) {
    struct Case {
        SDL_Keycode key;
        std::int32_t virtualKey;
    };
    for (const Case& c : std::vector<Case>{
             {SDLK_F1, 112},        {SDLK_F3, 114},      {SDLK_F11, 122},   {SDLK_F12, 123},
             {SDLK_ESCAPE, 27},     {SDLK_TAB, 9},       {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
             {SDLK_BACKSPACE, 8},   {SDLK_DELETE, 46},   {SDLK_HOME, 36},   {SDLK_END, 35},
             {SDLK_PAGEUP, 33},     {SDLK_PAGEDOWN, 34}, {SDLK_LEFT, 37},   {SDLK_UP, 38},
             {SDLK_RIGHT, 39},      {SDLK_DOWN, 40},     {SDLK_PAUSE, 19},  {SDLK_LSHIFT, 16},
             {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},  {SDLK_KP_PLUS, 107},
             {SDLK_KP_MINUS, 109},  {SDLK_EQUALS, 187},  {SDLK_PLUS, 187},  {SDLK_MINUS, 189},
             {SDLK_a, 'A'},         {SDLK_z, 'Z'},       {SDLK_5, '5'},     {SDLK_KP_3, 99},
             {SDLK_BACKSLASH, 220}, {0xA7, 220},         {SDLK_CARET, 220}, {SDLK_MUTE, 0},
             {SDLK_UNKNOWN, 0},
         }) {
        EXPECT_EQ(platform::VirtualKeyFromSdlKeycode(c.key), c.virtualKey) << c.key;
    }
}

using WindowMessageTest = test::SdlWindowTest;

TEST_F(WindowMessageTest, KeysAndTextBecomeKeyAndCharacterMessages) {
    Key(SDL_KEYDOWN, SDLK_F3);
    Key(SDL_KEYDOWN, SDLK_F3, KMOD_NONE, 1);
    Key(SDL_KEYUP, SDLK_F3);
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Key(SDL_KEYDOWN, SDLK_a);
    Text("a\xC3\xA9\xE6\x97\xA5");
    Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDLK_MUTE);
    std::vector<WindowMessage> m = Messages();
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[0].kind, MessageKind::KeyDown);
    EXPECT_EQ(m[0].code, 114);
    EXPECT_EQ(m[0].keyFlags, 1);
    EXPECT_EQ(m[1].keyFlags, 1 | platform::kKeyWasDown) << "a repeat";
    EXPECT_EQ(m[2].kind, MessageKind::KeyUp);
    EXPECT_EQ(m[2].keyFlags, 1 | platform::kKeyWasDown | platform::kKeyGoingUp);
    // Esc types its control character, as Backspace, Tab and Enter do.
    EXPECT_EQ(m[3].kind, MessageKind::KeyDown);
    EXPECT_EQ(m[3].code, 27);
    EXPECT_EQ(m[4].kind, MessageKind::Char);
    EXPECT_EQ(m[4].code, 27);
    EXPECT_EQ(m[5].code, 'A');
    EXPECT_EQ(m[6].kind, MessageKind::Char);
    EXPECT_EQ(m[6].code, 'a');
    EXPECT_EQ(m[7].code, -23) << "é as a signed byte; the CJK character is dropped";
    EXPECT_EQ(m[8].kind, MessageKind::KeyDown) << "with Ctrl, Enter types nothing";
    EXPECT_EQ(m[8].code, 13);
}

TEST_F(WindowMessageTest, MouseButtonsAndWheel) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 5, 6);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 6);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 7, 8);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 500, -3);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 7, 8);
    Wheel(1.0f);
    Wheel(1.0f, SDL_MOUSEWHEEL_FLIPPED);
    Wheel(0.5f);
    std::vector<WindowMessage> m = Messages();
    ASSERT_EQ(m.size(), 8u);
    EXPECT_EQ(m[0].kind, MessageKind::LeftButtonDown);
    EXPECT_EQ(m[0].buttonFlags & platform::kMkLeftButton, platform::kMkLeftButton);
    EXPECT_EQ(m[0].x, 5);
    EXPECT_EQ(m[0].y, 6);
    EXPECT_EQ(m[1].kind, MessageKind::LeftButtonUp);
    EXPECT_EQ(m[1].buttonFlags & platform::kMkLeftButton, 0);
    EXPECT_EQ(m[2].kind, MessageKind::LeftDoubleClick);
    EXPECT_EQ(m[3].kind, MessageKind::RightButtonDown);
    EXPECT_EQ(m[4].kind, MessageKind::RightButtonUp);
    EXPECT_EQ(m[4].x, 79) << "a click always lands on the picture";
    EXPECT_EQ(m[4].y, 0);
    Point origin = window.ClientOrigin();
    EXPECT_EQ(m[5].kind, MessageKind::Wheel);
    EXPECT_EQ(m[5].wheelDelta, 120) << "away from the user";
    EXPECT_EQ(m[5].x, origin.x + 30);
    EXPECT_EQ(m[5].y, origin.y + 40);
    EXPECT_EQ(m[6].wheelDelta, -120);
    EXPECT_EQ(m[7].wheelDelta, 60);
}

TEST_F(WindowMessageTest, QuitAndFocus) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    WindowMessage m;
    bool sawQuit = false;
    while (window.NextMessage(m)) sawQuit = sawQuit || m.kind == MessageKind::Quit;
    EXPECT_TRUE(sawQuit);
}

TEST(ScaledPictureTest, FullScreenPicturesAreLetterboxedAndCursorsMapped) {
    // An 800 × 500 picture on the dummy desktop of 1024 × 768 is shown
    // 1024 × 640, with bars of 64 above and below.
    platform::Window window;
    ASSERT_TRUE(window.Create("Vastmere", 800, 500, true));
    platform::Presenter presenter;
    ASSERT_TRUE(presenter.Open(window, 800, 500, platform::PixelLayout::Rgb565));
    EXPECT_EQ(window.ClientOrigin(), (Point{0, 0}));
    EXPECT_EQ(window.WindowToPicture(0, 64), (Point{0, 0}));
    EXPECT_EQ(window.WindowToPicture(1023, 703), (Point{799, 499}));
    EXPECT_EQ(window.WindowToPicture(512, 10), (Point{400, -43}));
    EXPECT_EQ(window.WindowToPicture(512, 767), (Point{400, 549}));

    // What the window shows: black bars, then the picture's pixels
    // widened to 8 bits a channel, each picture pixel covering a block.
    platform::Surface picture;
    ASSERT_TRUE(picture.Resize(800, 500, 2));
    picture.Row16(0)[0] = 0xF800;      // red
    picture.Row16(499)[799] = 0x07FF;  // cyan
    picture.Row16(250)[400] = 0x8410;  // grey
    EXPECT_TRUE(presenter.Present(picture));
    SDL_Surface* shown = SDL_GetWindowSurface(window.Handle());
    ASSERT_NE(shown, nullptr);
    auto rgb = [shown](int x, int y) {
        Uint32 value = 0;
        std::memcpy(&value,
                    static_cast<Uint8*>(shown->pixels) + y * shown->pitch +
                        x * shown->format->BytesPerPixel,
                    shown->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(value, shown->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    EXPECT_EQ(rgb(0, 0), 0x000000);
    EXPECT_EQ(rgb(0, 64), 0xFF0000);
    EXPECT_EQ(rgb(1, 65), 0xFF0000);
    EXPECT_EQ(rgb(2, 64), 0x000000);
    EXPECT_EQ(rgb(1023, 703), 0x00FFFF);
    EXPECT_EQ(rgb(1023, 704), 0x000000) << "the bar below";
    EXPECT_EQ(rgb(512, 64 + 320), 0x848284);
    Rect part{10, 10, 20, 20};
    EXPECT_TRUE(presenter.Present(picture, &part));
    platform::Surface small;
    ASSERT_TRUE(small.Resize(10, 10, 2));
    EXPECT_FALSE(presenter.Present(small)) << "a picture smaller than the screen is refused";
    // The window closes its presenter when it goes first.
    window.Destroy();
    EXPECT_FALSE(presenter.IsOpen());
    EXPECT_FALSE(presenter.Present(picture));
}

// A window of the picture's size: only the rows that changed since the
// last frame are converted again, yet the window always shows the whole
// picture, and what else wrote into its pixels is mended within a while.
TEST(ScaledPictureTest, AnUnscaledPictureShowsEveryChangeAndMendsItsWindow) {
    platform::Window window;
    ASSERT_TRUE(window.Create("Vastmere", 800, 600, false));
    platform::Presenter presenter;
    ASSERT_TRUE(presenter.Open(window, 800, 600, platform::PixelLayout::Rgb565));
    platform::Surface picture;
    ASSERT_TRUE(picture.Resize(800, 600, 2));
    SDL_Surface* shown = SDL_GetWindowSurface(window.Handle());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, 800);
    auto pixel = [shown](int x, int y) -> Uint32& {
        return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(shown->pixels) + y * shown->pitch + x * 4);
    };
    auto rgb = [&](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(pixel(x, y), shown->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    picture.Row16(10)[5] = 0xF800;
    ASSERT_TRUE(presenter.Present(picture));
    EXPECT_EQ(rgb(5, 10), 0xFF0000);
    // Frame after frame: the changed pixel, the row left as it was, the
    // pixel changed back.
    picture.Row16(300)[799] = 0x001F;
    ASSERT_TRUE(presenter.Present(picture));
    EXPECT_EQ(rgb(799, 300), 0x0000FF);
    EXPECT_EQ(rgb(5, 10), 0xFF0000);
    picture.Row16(10)[5] = 0;
    ASSERT_TRUE(presenter.Present(picture));
    EXPECT_EQ(rgb(5, 10), 0x000000);
    EXPECT_EQ(rgb(799, 300), 0x0000FF);
    // Pixels of the window written by something else are the picture's
    // again after a while, though the picture did not change.
    pixel(400, 200) = SDL_MapRGB(shown->format, 0, 255, 0);
    int frames = 0;
    while (rgb(400, 200) != 0x000000 && frames < 1000) {
        ASSERT_TRUE(presenter.Present(picture));
        ++frames;
    }
    EXPECT_EQ(rgb(400, 200), 0x000000);
    EXPECT_LE(frames, 60);
    // Opened again for another layout, the first frame converts every row.
    ASSERT_TRUE(presenter.Open(window, 800, 600, platform::PixelLayout::Rgb555));
    picture.Row16(300)[799] = 0x7C00;
    ASSERT_TRUE(presenter.Present(picture));
    EXPECT_EQ(rgb(799, 300), 0xFF0000);
}

TEST(SurfaceTest, SizesAreBounded) {
    platform::Surface surface;
    ASSERT_TRUE(surface.Resize(3, 2, 2));
    EXPECT_EQ(surface.Pitch(), 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(surface.Pixels()) % 8, 0u);
    EXPECT_EQ(surface.Row16(1)[2], 0);
    EXPECT_FALSE(surface.Resize(0, 2, 2));
    EXPECT_TRUE(surface.Empty());
    EXPECT_FALSE(surface.Resize(20000, 2, 2));
    EXPECT_FALSE(surface.Resize(16384, 16384, 2)) << "more than 256 MiB";
    EXPECT_FALSE(surface.Resize(4, 4, 3));
}

TEST(SdlDialogTest, WithoutADisplayTheBoxAnswersAsTheNonInteractiveOne) {
    platform::Window window;
    ASSERT_TRUE(window.Create("Vastmere", 80, 60, false));
    EXPECT_FALSE(platform::HasDisplay());
    platform::SdlDialog dialog;
    EXPECT_EQ(dialog.Show("Critical error!", "text", platform::DialogButtons::AbortRetryIgnore),
              platform::DialogAnswer::Ignore);
    EXPECT_EQ(dialog.Fallback().ShownCount(), 1);
    EXPECT_EQ(dialog.Fallback().LastText(), "text");
    window.Destroy();
}

}  // namespace
