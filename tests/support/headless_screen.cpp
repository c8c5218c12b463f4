/*
 * Stands up the drawing and input state the interface needs without a display, and takes it down
 * again. The constructor loads the style's resources into process-wide state and points the input
 * services at two file-level variables. The static methods work on that shared state, so they need
 * a live HeadlessScreen: cursor moves and clicks change what the input device reads back, and
 * Pixels and WriteBmp read out whatever was drawn into the back buffer.
 */
#include "support/headless_screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/event_ids.h"
#include "core/input.h"
#include "platform/input.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/interface_resources.h"
#include "ui/widgets/window.h"

namespace test {

namespace {

// Only the constructor writes this, so the input device sees a clock that stands at 0 for the
// screen's whole life.
std::int32_t g_headlessScreenRawTicks = 0;
Point g_headlessScreenCursor{0, 0};

// The message takes its point from the stored cursor, so MoveCursor has to run first.
void Hold(bool held) {
    platform::WindowMessage message;
    message.kind = held ? platform::MessageKind::LeftButtonDown : platform::MessageKind::LeftButtonUp;
    message.x = g_headlessScreenCursor.x;
    message.y = g_headlessScreenCursor.y;
    GetInputDevice()->HandleWindowMessage(message);
    // The caller hands its own events over.
    TakePendingInputEvents();
}

// Shifts rather than a memory copy keep the low byte first on any host: 0x1234 becomes 34 12. Bits
// above the sixteenth are dropped.
void HeadlessScreenPut16(std::string& bytes, std::uint32_t value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>((value >> 8) & 0xff);
}

void HeadlessScreenPut32(std::string& bytes, std::uint32_t value) {
    HeadlessScreenPut16(bytes, value & 0xffff);
    HeadlessScreenPut16(bytes, value >> 16);
}

}  // namespace

HeadlessScreen::HeadlessScreen(std::int32_t width, std::int32_t height) {
    g_headlessScreenRawTicks = 0;
    g_headlessScreenCursor = Point{0, 0};
    ResetShellSettings();
    // WriteBmp unpacks its pixels by this layout, so the two must change together.
    SetPixelFormat(kPixelFormat565);
    CreateImageCache();
    // The screen palette, as the video device's set-up loads it: pictures
    // without a palette of their own are drawn through it.
    GetPalette(kScreenPaletteName);
    Back().Resize(16, width, height);
    Clear();
    SetInterfaceStyle("sorvel");
    // The style's text and line colours, as start-up reads them.
    CreateInterfaceColours();
    LoadFonts();
    LoadTextButtonPictures();
    frames_[0] = LoadWindowFrames(16, false);
    frames_[1] = LoadWindowFrames(8, false);
    frames_[2] = LoadWindowFrames(8, true);
    CreateWindowRowBuffers();
    CreateInputDevice();
    InputServices& services = GetInputServices();
    services.rawTickCount = [] { return g_headlessScreenRawTicks; };
    services.cursorScreenPosition = [] { return g_headlessScreenCursor; };
    // Asked at each call, so a later resize of the back buffer is followed.
    services.backBufferSize = [] { return Point{GetScreenWidth(), GetScreenHeight()}; };
}

HeadlessScreen::~HeadlessScreen() {
    // The unit pictures' definitions that panels read go with the screen.
    ResetUnitSpriteDefinitions();
    ResetInputState();
    FreeWindowRowBuffers();
    // Taken by reference so that the null lands in frames_ itself.
    for (WindowFrameSet*& set : frames_) {
        FreeWindowFrames(set);
        set = nullptr;
    }
    FreeTextButtonPictures();
    DestroyFonts();
    DestroyInterfaceColours();
    SetInterfaceStyle("");
    ClearImageCache();
    DestroyPaletteDatabase();
    ReleaseVideoDevice();
}

CImage& HeadlessScreen::Back() { return *CVideo::GetBackBuffer(); }

void HeadlessScreen::Clear() { Back().FillColour(0); }

void HeadlessScreen::MoveCursor(std::int32_t x, std::int32_t y) { g_headlessScreenCursor = Point{x, y}; }

// The held flag changes before each event is handed over, so a handler that asks the device agrees
// with the event it got. Both events live on the stack, so the handler must not keep the pointer;
// its results are ignored.
void HeadlessScreen::Click(std::int32_t x, std::int32_t y, const std::function<int(CKVEvent*)>& handler) {
    MoveCursor(x, y);
    Hold(true);
    CKVInputEvent down(_CKVEVT_MOUSELBDOWN_, 0, 0, x, y);
    handler(&down);
    Hold(false);
    CKVInputEvent up(_CKVEVT_MOUSELBUP_, 0, 0, x, y);
    handler(&up);
}

std::vector<std::uint16_t> HeadlessScreen::Pixels() {
    CImage& back = Back();
    const auto width = static_cast<std::size_t>(std::max(back.GetWidth(), 0));
    std::vector<std::uint16_t> all(width * static_cast<std::size_t>(std::max(back.GetHeight(), 0)));
    for (std::int32_t y = 0; y < back.GetHeight(); ++y) {
        // Each row's address is asked for separately, so nothing depends on how far apart the rows
        // lie in memory.
        const std::uint8_t* row = back.PixelAddress(0, y);
        std::uint16_t* out = all.data() + static_cast<std::size_t>(y) * width;
        // A row copied at once where the pixels' bytes lie low first as in
        // memory (a pixel at a time costs much in the sanitizer build).
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, row, width * 2);
        } else {
            // Low byte first: the bytes 00 F8 give 0xF800, full red.
            for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<std::uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
        }
        back.ReleaseBits();
    }
    return all;
}

bool HeadlessScreen::WriteBmp(const std::filesystem::path& file) {
    const std::int32_t width = Back().GetWidth();
    const std::int32_t height = Back().GetHeight();
    const std::vector<std::uint16_t> pixels = Pixels();
    // Rounds up to a multiple of four: width 5 gives 15 + 3 = 18, cut to 16, while width 800 stays
    // at 2400.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    constexpr std::size_t kHeaderSize = 54;
    std::string bytes = "BM";
    HeadlessScreenPut32(bytes, static_cast<std::uint32_t>(kHeaderSize + rowBytes * static_cast<std::size_t>(height)));
    HeadlessScreenPut32(bytes, 0);
    HeadlessScreenPut32(bytes, kHeaderSize);
    HeadlessScreenPut32(bytes, 40);
    HeadlessScreenPut32(bytes, static_cast<std::uint32_t>(width));
    // A positive height tells readers that the rows run from the bottom up.
    HeadlessScreenPut32(bytes, static_cast<std::uint32_t>(height));
    HeadlessScreenPut16(bytes, 1);
    HeadlessScreenPut16(bytes, 24);
    // No compression, and zero for the image size, resolution and palette counts, which an
    // uncompressed 24-bit picture may leave unset.
    for (int i = 0; i < 6; ++i) HeadlessScreenPut32(bytes, 0);
    // Bottom row first, blue, green, red, each row padded to four bytes.
    bytes.resize(kHeaderSize + rowBytes * static_cast<std::size_t>(height), '\0');
    for (std::int32_t y = 0; y < height; ++y) {
        char* out = bytes.data() + kHeaderSize + rowBytes * static_cast<std::size_t>(height - 1 - y);
        const std::uint16_t* in = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            // The writes below repeat each channel's top bits in its low ones so that full stays
            // full: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
            const std::uint32_t r = (p >> 11) & 0x1f, g = (p >> 5) & 0x3f, b = p & 0x1f;
            *out++ = static_cast<char>((b << 3) | (b >> 2));
            *out++ = static_cast<char>((g << 2) | (g >> 4));
            *out++ = static_cast<char>((r << 3) | (r >> 2));
        }
    }
    std::ofstream out(file, std::ios::binary);
    // If the file did not open, this writes nothing and the stream stays failed, which makes the
    // result false.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace test
