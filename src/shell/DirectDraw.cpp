/*
 * Runs the game's 16-bit display: it sets modes, shows frames, converts colours, keeps the pointer
 * pictures and writes screenshots. The state sits in g_video and is shared by the free functions
 * and CVideo. The game draws into the back buffer; PresentFrame copies that to the screen picture,
 * which is attached to the device's draw surface, adds the pointer and has the device show it.
 * InitVideoDevice must come first, then SetDisplayMode, which sizes the back buffer and sets the
 * pixel format that colour conversion, cursor loading and screenshots depend on.
 * ReleaseVideoDevice undoes this.
 */
#include "shell/DirectDraw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/critical_error.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "frontend/new_front_end.h"
#include "platform/window.h"
#include "shell/bitmap.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"

namespace {

// Everything the display shares. The device is declared first and so destroyed last, after the
// screen picture that is attached to its draw surface.
struct VideoState {
    std::unique_ptr<CDirectDraw> device;
    bool ready = false;
    CImage backBuffer;
    CImage screen;
    std::int32_t pixelFormat = kPixelFormatUnsupported;
    std::uint32_t greenMask = 0;
    // Place of the picture in screen coordinates, which input code reads through windowRectangle;
    // PresentFrame renews it each time it shows a frame.
    Rect presentation{0, 0, 0, 0};
    std::vector<DisplayMode> modes;
    std::array<std::unique_ptr<CImage>, kCursorSlots> cursors;
    std::int32_t cursorCount = 0;
    std::int32_t currentCursor = 0;
    bool windowActive = true;
};

VideoState g_video;

// The highest screenshot number a file name can carry.
constexpr int kLastScreenshotNumber = 99999;

platform::Window* DeviceWindow() { return g_video.device ? g_video.device->GetWindow() : nullptr; }

// Copies the part of the back buffer inside the rectangle (cut to the back
// buffer) to the same place in the screen picture.
void CopyToScreen(const Rect& rect) {
    CImage& back = g_video.backBuffer;
    // A rectangle {-10, 5, 50, 20} is cut to {0, 5, 50, 20} on a larger back buffer; one lying
    // wholly outside ends up empty or reversed and is dropped.
    Rect part{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, back.GetWidth()),
              std::min(rect.bottom, back.GetHeight())};
    if (part.right <= part.left || part.bottom <= part.top) return;
    BlitImage(g_video.screen, back, part.left, part.top, part, &part);
}

// Draws the pointer picture at the cursor over the screen picture, cut at
// the screen's right and bottom edges, with the device's colour-keyed copy
// (pure green is transparent). Nothing while the pointer-drawn flag is
// set. The screen picture is made again from the back buffer every frame,
// so nothing under the pointer needs saving.
void DrawCursorImage(CImage& picture) {
    CDirectDraw& device = *g_video.device;
    if (device.pointerDrawn) return;
    platform::Window* window = device.GetWindow();
    Point at = window != nullptr ? window->CursorPicturePosition() : Point{0, 0};
    at.x = std::max(at.x, 0);
    at.y = std::max(at.y, 0);
    CImage& screen = g_video.screen;
    // On a 640-wide screen a 32-wide pointer at x = 630 is cut to 10 columns; at x = 700 the width
    // is -60 and nothing is drawn.
    std::int32_t width = std::min(picture.GetWidth(), screen.GetWidth() - at.x);
    std::int32_t height = std::min(picture.GetHeight(), screen.GetHeight() - at.y);
    device.pointerDrawn = true;
    if (width <= 0 || height <= 0) return;
    DeviceBlit(screen, picture, at.x, at.y, Rect{0, 0, width, height});
}

std::unique_ptr<CImage> LoadCursorPicture(const char* path) {
    return std::make_unique<CImage>(path, kBlitSystemSurface);
}

// Empties the cursor table, lets the interface load its map cursors, and
// loads the select pointer of the interface style as the current pointer.
void ReloadCursorTable() {
    FreeCursorImages();
    if (CInterface* ui = GetInterface()) ui->LoadCursors();
    std::string pointer = GetInterfaceImagePath("cursors\\cursor_select.bmp");
    SetCurrentCursor(LoadCursorImage(pointer.c_str()));
}

// The pixel format the screen's green mask tells; fails for any other mask.
bool TakePixelFormat(std::uint32_t greenMask) {
    if (greenMask == kGreenMask565) {
        g_video.pixelFormat = kPixelFormat565;
    } else if (greenMask == kGreenMask555) {
        g_video.pixelFormat = kPixelFormat555;
    } else {
        g_video.pixelFormat = kPixelFormatUnsupported;
        return false;
    }
    // The format is stored before the palettes are rebuilt, because PixelsFromBGR reads it from
    // g_video.
    g_video.greenMask = greenMask;
    // Every palette's pixels follow the screen's format.
    RebuildPaletteTables();
    return true;
}

void ConnectInputServices() {
    InputServices& s = GetInputServices();
    s.cursorScreenPosition = [] {
        platform::Window* window = DeviceWindow();
        return window != nullptr ? window->CursorScreenPosition() : Point{0, 0};
    };
    s.windowRectangle = [] { return g_video.presentation; };
    s.backBufferSize = [] {
        return Point{g_video.backBuffer.GetWidth(), g_video.backBuffer.GetHeight()};
    };
    s.saveScreenshot = [] { return SaveScreenshot(); };
}

void DisconnectInputServices() {
    InputServices& s = GetInputServices();
    s.cursorScreenPosition = nullptr;
    s.windowRectangle = nullptr;
    s.backBufferSize = nullptr;
    s.saveScreenshot = nullptr;
}

}  // namespace

// ------------------------------------------------------------------ classes

CVideo::~CVideo() = default;

CImage* CVideo::GetBackBuffer() { return &g_video.backBuffer; }

CImage* CVideo::GetScreenImage() { return &g_video.screen; }

Rect CVideo::GetWindowRectangle() { return g_video.presentation; }

CDirectX::~CDirectX() = default;

CDirectDraw::CDirectDraw() = default;

CDirectDraw::~CDirectDraw() { presenter_.Close(); }

// Takes the picture size from the window and makes no draw surface yet; SetMode does that.
// pointerDrawn starts set, and PresentFrame clears it only in full screen, so a device kept in a
// window draws no pointer.
bool CDirectDraw::Init(platform::Window* window) {
    fullScreen_ = false;
    pointerDrawn = true;
    window_ = window;
    if (window == nullptr || !window->IsOpen()) return false;
    return presenter_.Open(*window, window->PictureWidth(), window->PictureHeight(),
                           platform::PixelLayout::Rgb565);
}

// Changes the window first, then opens the presenter, which fits the picture to the window as it
// now is, then makes the draw surface. The recorded size and depth change only when all three
// succeed, and 16 bits is the only depth accepted. When the presenter or the surface fails, full
// screen raises a CriticalError, while in a window the caller just gets false.
bool CDirectDraw::SetMode(bool fullScreen, std::int32_t width, std::int32_t height,
                          std::int32_t bits) {
    if (window_ == nullptr || bits != 16) return false;
    if (!window_->SetMode(width, height, fullScreen)) return false;
    fullScreen_ = fullScreen;
    if (!presenter_.Open(*window_, width, height, platform::PixelLayout::Rgb565)) {
        // There is no device error code to give; -1 stands for "failed".
        if (fullScreen) CriticalError("Failed to create primary surface! (code:%d)", -1);
        return false;
    }
    if (!drawSurface_.Resize(width, height, 2)) {
        if (fullScreen) CriticalError("Failed to create attached surface! ");
        return false;
    }
    // In full screen the game draws its own pointer; in a window the
    // system's shows.
    window_->ShowSystemCursor(!fullScreen);
    screenHeight_ = height;
    screenWidth_ = width;
    bitsPerPixel_ = bits;
    return true;
}

bool CDirectDraw::Show(const Rect* part) { return presenter_.Present(drawSurface_, part); }

// ------------------------------------------------------------------ device

std::unique_ptr<CVideo> CreateVideoDevice(int kind) {
    if (kind != 0) return nullptr;
    InitVideoDevice(kind);
    // Handed out even when the set-up failed; IsVideoDeviceReady tells the difference.
    return std::make_unique<CVideo>();
}

// Replaces the device for kind 0 and needs an open active window to succeed. The palette, the mode
// list and the input callbacks are set up even when it fails.
bool InitVideoDevice(int kind) {
    g_video.ready = false;
    if (kind == 0) {
        g_video.device = std::make_unique<CDirectDraw>();
        g_video.ready = g_video.device->Init(platform::GetActiveWindow());
        if (!g_video.ready) MOD_LOG("The video device could not be set up.\n");
    }
    GetPalette(kScreenPaletteName);
    g_video.modes = platform::ListDisplayModes();
    std::stable_sort(
        g_video.modes.begin(), g_video.modes.end(),
        [](const DisplayMode& a, const DisplayMode& b) { return CompareDisplayModes(a, b) < 0; });
    ConnectInputServices();
    return g_video.ready;
}

bool IsVideoDeviceReady() { return g_video.ready; }

CDirectDraw* GetDirectDraw() { return g_video.device.get(); }

void ReleaseVideoDevice() {
    DisconnectInputServices();
    g_video.modes.clear();
    g_video.backBuffer.Clear();
    // Detached before the device goes, since the surface belongs to it.
    g_video.screen.AttachSurface(nullptr);
    FreeCursorImages();
    g_video.currentCursor = 0;
    g_video.device.reset();
    g_video.ready = false;
    g_video.pixelFormat = kPixelFormatUnsupported;
    g_video.greenMask = 0;
    g_video.presentation = Rect{0, 0, 0, 0};
    g_video.windowActive = true;
}

// ------------------------------------------------------------------- modes

bool SetDisplayMode(std::int32_t height, std::int32_t bits, std::int32_t width, bool windowed) {
    // Mind the order of the parameters: height, depth, width. A 640x480 mode is asked for as (480,
    // 16, 640, windowed).
    if (!g_video.ready) return false;
    CDirectDraw& device = *g_video.device;
    if (!device.SetMode(!windowed, width, height, bits)) {
        MOD_LOG("Display mode %dx%d at %d bits could not be set.\n", width, height, bits);
        return false;
    }
    // The back buffer stays the same object, so whatever holds it (sprites
    // drawing into it) stays valid across mode changes.
    if (!g_video.backBuffer.Resize(bits, width, height)) return false;
    platform::Surface& screen = device.GetDrawSurface();
    // SetMode has resized the draw surface, so the screen picture is attached again to pick up its
    // new pixels and size.
    g_video.screen.AttachSurface(&screen);
    g_video.presentation = Rect{0, 0, screen.Width(), screen.Height()};
    return TakePixelFormat(device.GetGreenMask());
}

// Does what SetDisplayMode does but leaves the back buffer and its contents alone, so the caller
// must pass the back buffer's size for the two pictures to match. RestoreDisplay does so.
bool ResetScreenSurfaces(std::int32_t width, std::int32_t height, bool windowed) {
    if (!g_video.ready) return false;
    CDirectDraw& device = *g_video.device;
    if (!device.SetMode(!windowed, width, height, 16)) return false;
    platform::Surface& screen = device.GetDrawSurface();
    g_video.screen.AttachSurface(&screen);
    g_video.presentation = Rect{0, 0, screen.Width(), screen.Height()};
    return TakePixelFormat(device.GetGreenMask());
}

void RestoreDisplay() {
    if (!g_video.ready) return;
    ResetScreenSurfaces(g_video.backBuffer.GetWidth(), g_video.backBuffer.GetHeight(),
                        !g_video.device->IsFullScreen());
    ReloadCursorTable();
}

void LoadSelectCursor() {
    FreeFrontEndImages();
    bool windowed = g_video.device == nullptr || !g_video.device->IsFullScreen();
    SetDisplayMode(g_video.backBuffer.GetHeight(), 16, g_video.backBuffer.GetWidth(), windowed);
    ReloadCursorTable();
}

// Orders deeper modes first and, at equal depth, larger areas first: 800x600 (480000) against
// 640x480 (307200) gives -1. Modes that tie give 0, and the stable sorts here leave them in the
// desktop's order.
int CompareDisplayModes(const DisplayMode& a, const DisplayMode& b) {
    if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel > b.bitsPerPixel ? -1 : 1;
    std::int64_t areaA = std::int64_t{a.width} * a.height;
    std::int64_t areaB = std::int64_t{b.width} * b.height;
    if (areaA != areaB) return areaA > areaB ? -1 : 1;
    return 0;
}

// Sorts and filters the caller's list in place. With bits = 16, the modes 640x480x32, 640x480x16
// and 800x600x16 become 800x600x16 and 640x480x16, and 2 is returned.
std::int32_t KeepDisplayModes(std::vector<DisplayMode>& modes, std::int32_t bits) {
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return CompareDisplayModes(a, b) < 0;
    });
    std::erase_if(modes, [bits](const DisplayMode& m) { return m.bitsPerPixel != bits; });
    return static_cast<std::int32_t>(modes.size());
}

std::int32_t EnumerateDisplayModes(std::int32_t bits) {
    // Read afresh, because KeepDisplayModes has removed the other depths from the list of an
    // earlier call.
    g_video.modes = platform::ListDisplayModes();
    return KeepDisplayModes(g_video.modes, bits);
}

const std::vector<DisplayMode>& GetDisplayModes() { return g_video.modes; }

// ------------------------------------------------------------ presentation

void PresentFrame() {
    if (!g_video.ready || !g_video.windowActive) return;
    CDirectDraw& device = *g_video.device;
    CImage& back = g_video.backBuffer;
    if (back.GetWidth() <= 0 || back.GetHeight() <= 0) return;
    Point origin{0, 0};
    if (!device.IsFullScreen() && device.GetWindow() != nullptr)
        origin = device.GetWindow()->ClientOrigin();
    // With the window at (100, 50) and a 640x480 back buffer this is {100, 50, 740, 530}; it is
    // worked out for every frame because the window may have moved.
    g_video.presentation =
        Rect{origin.x, origin.y, origin.x + back.GetWidth(), origin.y + back.GetHeight()};
    CopyToScreen(Rect{0, 0, back.GetWidth(), back.GetHeight()});
    std::int32_t current = g_video.currentCursor;
    // Index 0 means no pointer. The range is checked because FreeCursorImages empties the table
    // without resetting currentCursor.
    if (current > 0 && current < g_video.cursorCount && g_video.cursors[current])
        DrawCursorImage(*g_video.cursors[current]);
    device.Show(nullptr);
    // Lets the next frame draw the pointer again; the first frame after Init goes without one.
    if (device.IsFullScreen()) device.pointerDrawn = false;
}

void PresentRect(const Rect& rect) {
    if (!g_video.ready || !g_video.windowActive) return;
    CopyToScreen(rect);
    g_video.device->Show(&rect);
}

// Holds until the next PresentFrame or mode change, which work the rectangle out anew.
void SetPresentationRect(const Rect& rect) { g_video.presentation = rect; }

void SetWindowActive(bool active) { g_video.windowActive = active; }

bool IsWindowActive() { return g_video.windowActive; }

std::int32_t GetScreenWidth() { return g_video.backBuffer.GetWidth(); }

std::int32_t GetScreenHeight() { return g_video.backBuffer.GetHeight(); }

std::int32_t IsSmallScreen() { return GetScreenWidth() <= 800 && GetScreenHeight() <= 600 ? 1 : 0; }

// ------------------------------------------------------------------ colours

std::int32_t PixelFromRGB(std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Ordered blue, green, red, as PixelsFromBGR reads them, with values outside 0 to 255 clamped.
    // In 565, (255, 128, 0) gives 0xF800 | 0x0400 = 0xFC00; in 555 it gives 0x7C00 | 0x0200 =
    // 0x7E00.
    const std::uint8_t colour[3] = {static_cast<std::uint8_t>(std::clamp(blue, 0, 255)),
                                    static_cast<std::uint8_t>(std::clamp(green, 0, 255)),
                                    static_cast<std::uint8_t>(std::clamp(red, 0, 255))};
    std::uint8_t pixel[2];
    PixelsFromBGR(colour, pixel, 1);
    return pixel[0] | pixel[1] << 8;
}

void PixelsFromBGR(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count) {
    // Every picture read passes here pixel by pixel: the format is chosen
    // once and the loop calls nothing.
    const std::int32_t format = g_video.pixelFormat;
    if (format != kPixelFormat565 && format != kPixelFormat555) {
        // Without a known format the pixels come out zero rather than undefined; a negative count
        // clears nothing.
        std::memset(destination, 0, static_cast<std::size_t>(std::max(count, 0)) * 2);
        return;
    }
    // Each channel drops its low bits and moves to its field. Green keeps 6 bits in 565 (0xFC << 3
    // = 0x07E0) and 5 in 555 (0xF8 << 2 = 0x03E0), matching the two green masks.
    const unsigned redShift = format == kPixelFormat565 ? 8 : 7;
    const unsigned greenMask = format == kPixelFormat565 ? 0xFC : 0xF8;
    const unsigned greenShift = format == kPixelFormat565 ? 3 : 2;
    for (std::int32_t x = 0; x < count; ++x, source += 3, destination += 2) {
        const unsigned pixel = (static_cast<unsigned>(source[2] & 0xF8) << redShift) |
                               (static_cast<unsigned>(source[1] & greenMask) << greenShift) |
                               static_cast<unsigned>(source[0] >> 3);
        destination[0] = static_cast<std::uint8_t>(pixel);
        destination[1] = static_cast<std::uint8_t>(pixel >> 8);
    }
}

std::int32_t GetPixelFormat() { return g_video.pixelFormat; }

// Goes through TakePixelFormat so that the mask and the palettes follow. Any other format clears
// the mask and leaves the palettes as they are.
void SetPixelFormat(std::int32_t format) {
    if (format == kPixelFormat565) {
        TakePixelFormat(kGreenMask565);
    } else if (format == kPixelFormat555) {
        TakePixelFormat(kGreenMask555);
    } else {
        g_video.pixelFormat = kPixelFormatUnsupported;
        g_video.greenMask = 0;
    }
}

std::uint32_t GetGreenMask() { return g_video.greenMask; }

// ------------------------------------------------------------------ cursors

std::int32_t LoadCursorImage(const char* path) {
    std::int32_t& count = g_video.cursorCount;
    if (count >= kCursorSlots) {
        MOD_LOG("The cursor table is full; \"%s\" is not loaded.\n", path != nullptr ? path : "");
        return 0;
    }
    g_video.cursors[count].reset();
    if (count == 0) {
        // Slot 0 keeps a copy of the first picture; index 0 draws no pointer.
        g_video.cursors[0] = LoadCursorPicture(path);
        count = 1;
    }
    g_video.cursors[count] = LoadCursorPicture(path);
    if (g_video.pixelFormat == kPixelFormatUnsupported)
        CriticalError("Grafix mode is NOT supported");
    // The slot just filled is returned and the count moves past it: the first load gives 1 and the
    // second 2. A return of 0 means the table was full.
    return count++;
}

void FreeCursorImages() {
    for (auto& picture : g_video.cursors) picture.reset();
    g_video.cursorCount = 0;
}

void SetCurrentCursor(std::int32_t index) { g_video.currentCursor = index; }

std::int32_t GetCurrentCursor() { return g_video.currentCursor; }

std::int32_t GetCursorCount() { return g_video.cursorCount; }

CPalette* GetScreenPalette() {
    return HasPaletteDatabase() ? GetPaletteDatabase().Lookup(kScreenPaletteName) : nullptr;
}

// The table keeps ownership: the pointer is good until FreeCursorImages runs. An index outside the
// filled slots gives null.
CImage* GetCursorImage(std::int32_t index) {
    if (index < 0 || index >= g_video.cursorCount) return nullptr;
    return g_video.cursors[index].get();
}

// ----------------------------------------------------------------- surfaces

std::unique_ptr<platform::Surface> CreateOffscreenSurface(const SurfaceDescription& description) {
    auto surface = std::make_unique<platform::Surface>();
    if (!surface->Resize(description.width, description.height, description.bytesPerPixel))
        return nullptr;
    return surface;
}

// Holds no lock and needs no unlock; the pointer is good until the surface is resized, released or
// destroyed.
std::uint8_t* LockSurface(platform::Surface* surface) {
    if (surface == nullptr || surface->Empty()) return nullptr;
    return surface->Pixels();
}

// -------------------------------------------------------------- screenshot

bool SaveScreenshot() {
    CImage& back = g_video.backBuffer;
    // The back buffer lives in memory: its pixels stay where they are
    // after it is released.
    const std::uint8_t* pixels = back.GetBits();
    back.ReleaseBits();
    if (pixels == nullptr || back.GetBytesPerPixel() != 2) return false;

    char name[kPathStringSize];
    bool found = false;
    // Tries numbers until a file cannot be opened for reading. With 00001 and 00002 present it
    // stops at 00003, and name keeps that path because the loop ends before the next one is
    // formatted.
    for (int n = 1; n <= kLastScreenshotNumber && !found; ++n) {
        FormatPathString(name, "screenshots\\ScreenSave%05d.bmp", n);
        std::FILE* existing = open_modifiable_file(name, "rb");
        if (existing == nullptr) {
            found = true;
        } else {
            std::fclose(existing);
        }
    }
    if (!found) {
        MOD_LOG("No free screenshot number is left.\n");
        return false;
    }
    std::FILE* file = open_modifiable_file(name, "wb");
    if (file == nullptr) {
        MOD_LOG("Error writing file %s!\n", name);
        return false;
    }

    const std::int32_t width = back.GetWidth();
    const std::int32_t height = back.GetHeight();
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 and gets 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    BmpHeader header;
    header.type = BmpHeader::kType;
    header.fileSize = static_cast<std::uint32_t>(BmpHeader::kSize + rowBytes * height);
    header.pixelOffset = BmpHeader::kSize;
    header.infoSize = BmpHeader::kInfoHeaderSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = 24;
    header.xPixelsPerMetre = 2834;  // 72 dots per inch
    header.yPixelsPerMetre = 2834;
    std::uint8_t headerBytes[BmpHeader::kSize];
    header.WriteTo(headerBytes);
    bool ok = std::fwrite(headerBytes, 1, sizeof headerBytes, file) == sizeof headerBytes;

    const std::int32_t format = g_video.pixelFormat;
    if (format == kPixelFormatUnsupported) ok = false;
    // Filled with zeros once; the loop writes only width * 3 bytes, so the padding stays zero.
    std::vector<std::uint8_t> row(rowBytes, 0);
    // A positive height in a BMP header means that the bottom row comes first.
    for (std::int32_t y = height - 1; ok && y >= 0; --y) {
        const std::uint8_t* source = pixels + std::ptrdiff_t{y} * back.GetPitch();
        std::uint8_t* out = row.data();
        for (std::int32_t x = 0; x < width; ++x, out += 3) {
            std::uint32_t pixel = ReadU16LE(source + 2 * x);
            // Undoes PixelsFromBGR with the lost low bits left zero: in 565, 0xFC00 gives blue 0,
            // green 128, red 248, and white (0xFFFF) comes out as 248, 252, 248.
            out[0] = static_cast<std::uint8_t>((pixel & 0x1F) << 3);
            if (format == kPixelFormat565) {
                out[1] = static_cast<std::uint8_t>((pixel >> 3) & 0xFC);
                out[2] = static_cast<std::uint8_t>((pixel >> 8) & 0xF8);
            } else {
                out[1] = static_cast<std::uint8_t>((pixel >> 2) & 0xF8);
                out[2] = static_cast<std::uint8_t>((pixel >> 7) & 0xF8);
            }
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
        if (!ok) MOD_LOG(" Error writing file %s!\n", name);
    }
    std::fclose(file);
    return ok;
}

// Compares all 16 bytes in four steps; the reference parameters make the compiler refuse arrays of
// another length.
bool EqualGuids(const std::uint8_t (&a)[16], const std::uint8_t (&b)[16]) {
    for (int word = 0; word < 4; ++word)
        if (std::memcmp(a + 4 * word, b + 4 * word, 4) != 0) return false;
    return true;
}
