/*
 * Gives each test a fresh interface on a 16-bit back buffer, with a clock and cursor the test
 * moves by hand. The constructor resets those two file-level values and hooks them into the input
 * services, and the destructor releases what was loaded. Gestures build an event and pass it
 * straight to the target's HandleEvent, not through the event chain, and return its answer; the
 * button gestures first bring the cursor and held flag into line.
 */
#include "support/interface_fixture.h"

#include <cstring>

#include "core/event_ids.h"
#include "core/new_text.h"
#include "platform/input.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sound.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/widgets/window.h"

namespace test {

namespace {

// Moves only through Ticks, so timed behaviour does not depend on how fast a test runs.
std::int32_t g_rawTicks = 0;
Point g_cursor{0, 0};

}  // namespace

InterfaceTest::InterfaceTest() {
    data.CopySampleWorld();
    g_rawTicks = 0;
    g_cursor = Point{0, 0};
    ResetShellSettings();
    SetPixelFormat(kPixelFormat565);
    CreateImageCache();
    Screen(640, 480);
    CreateTextDatabase();
    SetInterfaceStyle("sorvel");
    LoadFonts();
    LoadTextButtonPictures();
    frames_[0] = LoadWindowFrames(16, false);
    frames_[1] = LoadWindowFrames(8, false);
    frames_[2] = LoadWindowFrames(8, true);
    CreateWindowRowBuffers();
    // Windows without a place open at the first cascade point in every
    // test, whatever the tests before opened.
    ResetWindowCascade();
    CreateSoundDevice(audio.OpenSoundDevice());
    CreateInputDevice();
    InputServices& services = GetInputServices();
    services.rawTickCount = [] { return g_rawTicks; };
    services.cursorScreenPosition = [] { return g_cursor; };
    // Read at each call, so a test that calls Screen() midway gets the new size.
    services.backBufferSize = [] { return Point{GetScreenWidth(), GetScreenHeight()}; };
}

InterfaceTest::~InterfaceTest() {
    ResetInputState();
    // Must happen here in the body: the audio member the device was opened from is destroyed only
    // after the body ends.
    DestroySoundDevice();
    FreeWindowRowBuffers();
    for (WindowFrameSet*& set : frames_) {
        FreeWindowFrames(set);
        set = nullptr;
    }
    FreeTextButtonPictures();
    DestroyFonts();
    SetInterfaceStyle("");
    DestroyTextDatabase();
    ClearImageCache();
    DestroyPaletteDatabase();
    ReleaseVideoDevice();
}

void InterfaceTest::Screen(int width, int height, std::uint16_t fill) {
    // A failed assertion returns from Screen alone, skipping the fill; the caller, even the
    // constructor, runs on.
    ASSERT_TRUE(Back().Resize(16, width, height));
    Back().FillColour(fill);
}

CImage& InterfaceTest::Back() { return *CVideo::GetBackBuffer(); }

void InterfaceTest::Ticks(std::int32_t n) { g_rawTicks += n; }

std::int32_t InterfaceTest::Now() { return g_rawTicks; }

void InterfaceTest::MoveCursor(std::int32_t x, std::int32_t y) { g_cursor = Point{x, y}; }

// Uses the stored cursor as the message's point, so move the cursor first, as Down and Up do.
void InterfaceTest::HoldLeft(bool held) {
    platform::WindowMessage message;
    message.kind = held ? platform::MessageKind::LeftButtonDown : platform::MessageKind::LeftButtonUp;
    message.x = g_cursor.x;
    message.y = g_cursor.y;
    GetInputDevice()->HandleWindowMessage(message);
    TakePendingInputEvents();  // the test offers its own events
}

std::unique_ptr<CKVInputEvent> InterfaceTest::Input(std::uint16_t type, std::int32_t x, std::int32_t y,
                                                    std::int32_t code, std::int32_t extra) {
    // The event takes code and extra before the point, the reverse of this method's own order.
    return std::make_unique<CKVInputEvent>(type, code, extra, x, y);
}

// The event is destroyed on return, so the target must not hold on to it.
int InterfaceTest::Offer(CKVObj& target, std::uint16_t type, std::int32_t x, std::int32_t y, std::int32_t code,
                         std::int32_t extra) {
    auto event = Input(type, x, y, code, extra);
    return target.HandleEvent(event.get());
}

int InterfaceTest::Down(CKVObj& target, std::int32_t x, std::int32_t y) {
    MoveCursor(x, y);
    HoldLeft(true);
    return Offer(target, _CKVEVT_MOUSELBDOWN_, x, y);
}

int InterfaceTest::Up(CKVObj& target, std::int32_t x, std::int32_t y) {
    MoveCursor(x, y);
    HoldLeft(false);
    return Offer(target, _CKVEVT_MOUSELBUP_, x, y);
}

// Only the release's answer comes back; call Down and Up separately to check the press.
int InterfaceTest::Click(CKVObj& target, std::int32_t x, std::int32_t y) {
    Down(target, x, y);
    return Up(target, x, y);
}

int InterfaceTest::Key(CKVObj& target, std::int32_t code) {
    return Offer(target, _CKVEVT_KEYUP_, g_cursor.x, g_cursor.y, code);
}

// The point travels in the event alone and the stored cursor stays put; call MoveCursor too if the
// target asks the device where it is.
int InterfaceTest::Wheel(CKVObj& target, std::int32_t x, std::int32_t y, std::int32_t value) {
    return Offer(target, _CKVEVT_MOUSEWHEEL_, x, y, 0, value);
}

// Does not move the clock: call Ticks first when the target measures time.
int InterfaceTest::Tick(CKVObj& target) {
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    return target.HandleEvent(&tick);
}

// The database gets its own new[] buffer with the terminator, 4 bytes for "abc", which is not
// freed here; the caller's text may go after the call.
void InterfaceTest::SetText(const char* key, const char* text) {
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    GetTextDatabase()->Add(key, copy);
}

CFont* InterfaceTest::Font(const char* file) { return GetFont(file); }

}  // namespace test
