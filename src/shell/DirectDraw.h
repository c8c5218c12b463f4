// The video device: the one 16-bit back buffer that every picture of the
// game is drawn into, the display mode, the screen's pixel format with the
// one colour-packing function the whole game uses, frame presentation with
// the game's own mouse pointer, the cursor picture table, the display-mode
// list, and screenshots.
//
// Frames are assembled in the screen picture, a 16-bit picture of the back
// buffer's size: presenting copies the back buffer into it, draws the
// pointer over it (full screen only; windowed, the system pointer shows),
// and hands it to the window, which scales it to fit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/records.h"
#include "platform/video.h"

class CImage;
class CPalette;
namespace platform {
class Window;
}

// Screen pixel formats.
inline constexpr std::int32_t kPixelFormat565 = 0;
inline constexpr std::int32_t kPixelFormat555 = 1;
inline constexpr std::int32_t kPixelFormatUnsupported = 2;
// Green masks; pure green is the transparent colour of 16-bit pictures.
inline constexpr std::uint32_t kGreenMask565 = 0x07E0;
inline constexpr std::uint32_t kGreenMask555 = 0x03E0;

// Slots of the cursor picture table; slot 0 is a copy of the first picture.
inline constexpr std::int32_t kCursorSlots = 18;

// The empty base of every picture and drawable.
class CVideo {
public:
    virtual ~CVideo();
    // The back buffer every drawing targets: a 16-bit system picture. The
    // same object for the program's whole life: mode changes resize it in
    // place.
    static CImage* GetBackBuffer();
    // The screen picture frames are assembled in (blit mode 2, attached to
    // the device's draw surface; without pixels while there is no device).
    static CImage* GetScreenImage();
    // The presentation rectangle: where the picture stands on the screen.
    static Rect GetWindowRectangle();
};

// The common base of the device wrappers (video, sound, network).
class CDirectX {
public:
    virtual ~CDirectX();
};

class CDirectDraw : public CDirectX {
public:
    CDirectDraw();
    ~CDirectDraw() override;
    CDirectDraw(const CDirectDraw&) = delete;
    CDirectDraw& operator=(const CDirectDraw&) = delete;

    // Binds the device to the window, windowed to begin with.
    bool Init(platform::Window* window);
    // Sets the window's mode and makes the screen picture width × height.
    bool SetMode(bool fullScreen, std::int32_t width, std::int32_t height, std::int32_t bits);
    // Shows the screen picture (only the given part brought up to date).
    bool Show(const Rect* part);

    std::int32_t GetScreenWidth() const { return screenWidth_; }
    std::int32_t GetScreenHeight() const { return screenHeight_; }
    std::int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    bool IsFullScreen() const { return fullScreen_; }
    platform::Window* GetWindow() const { return window_; }
    std::uint32_t GetGreenMask() const { return presenter_.GreenMask(); }
    // Where frames are assembled.
    platform::Surface& GetDrawSurface() { return drawSurface_; }

    // Set when the pointer was drawn since the last flip (set at creation).
    bool pointerDrawn = true;

private:
    std::int32_t screenHeight_ = 0;
    std::int32_t screenWidth_ = 0;
    std::int32_t bitsPerPixel_ = 0;
    bool fullScreen_ = false;
    platform::Window* window_ = nullptr;
    platform::Presenter presenter_;
    platform::Surface drawSurface_;
};

using DisplayMode = platform::DisplayMode;

// Kind 0 makes and initialises the video device; other kinds make nothing.
std::unique_ptr<CVideo> CreateVideoDevice(int kind);
// Makes the device on the active window (kind 0), loads the screen palette
// and builds the sorted display-mode list; fills the input device's screen
// slots. True when the device is ready.
bool InitVideoDevice(int kind);
bool IsVideoDeviceReady();
CDirectDraw* GetDirectDraw();
// Frees the display-mode list, the back buffer's pixels, every cursor
// picture and the device; empties the input device's screen slots.
void ReleaseVideoDevice();

// Sets the display mode: windowed or full screen, width × height at the
// given bits per pixel (16); the back buffer is resized and every palette
// rebuilt for the screen's pixel format. Fails when the device is not
// ready.
bool SetDisplayMode(std::int32_t height, std::int32_t bits, std::int32_t width, bool windowed);
// The lighter change after reactivation: the screen is made again at 16
// bits, the back buffer is kept.
bool ResetScreenSurfaces(std::int32_t width, std::int32_t height, bool windowed);
// After reactivation in full screen: the screen again, the cursor table
// refilled and the pointer picture made current.
void RestoreDisplay();
// Sets the mode again for the back buffer's size, refills the cursor table
// with the interface's map cursors and makes the select pointer current.
void LoadSelectCursor();

// Shows the back buffer, with the pointer in full screen. Only while the
// window is active.
void PresentFrame();
// Shows only the given rectangle of the back buffer, without the pointer.
void PresentRect(const Rect& rect);
void SetPresentationRect(const Rect& rect);
// Whether the window is active; the window procedure keeps it.
void SetWindowActive(bool active);
bool IsWindowActive();

std::int32_t GetScreenWidth();
std::int32_t GetScreenHeight();
// 1 when the back buffer is at most 800 × 600, else 0.
std::int32_t IsSmallScreen();

// Packs a colour into the screen's 16-bit format (0 while unsupported).
std::int32_t PixelFromRGB(std::int32_t red, std::int32_t green, std::int32_t blue);
// Packs a row of `count` colours stored blue, green, red (a 24-bit .bmp
// row) into the screen's format, two bytes a pixel, low byte first: what
// PixelFromRGB gives each, with the format looked up once for the row.
void PixelsFromBGR(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count);
std::int32_t GetPixelFormat();
// Sets the pixel format (the mode change does this from the screen's
// green mask; tests may set it directly) and rebuilds every palette's
// tables for it.
void SetPixelFormat(std::int32_t format);
std::uint32_t GetGreenMask();

// The screen palette's name in the palette database.
inline constexpr const char* kScreenPaletteName = "palette_screen.act";
// The screen palette, the palette pictures start with: the one the device
// loads when it is made. Null while it is not loaded.
CPalette* GetScreenPalette();

// Loads a pointer picture (a system picture; pure green is transparent)
// into the next slot of the cursor table and returns its index (0 when the
// table is full). 16-bit pointers are drawn; 8-bit ones are not yet.
std::int32_t LoadCursorImage(const char* path);
void FreeCursorImages();
void SetCurrentCursor(std::int32_t index);
std::int32_t GetCurrentCursor();
std::int32_t GetCursorCount();
CImage* GetCursorImage(std::int32_t index);

// More bits per pixel first; at equal bits the larger area first.
int CompareDisplayModes(const DisplayMode& a, const DisplayMode& b);
// Sorts the modes, then keeps, in order, those of the given depth; returns
// how many remain.
std::int32_t KeepDisplayModes(std::vector<DisplayMode>& modes, std::int32_t bits);
// Enumerates the display modes again and keeps those of the given depth.
std::int32_t EnumerateDisplayModes(std::int32_t bits);
const std::vector<DisplayMode>& GetDisplayModes();

// What an off-screen surface should be. Both memory kinds are main memory
// here; the flags are kept for the callers that name one.
struct SurfaceDescription {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 2;
    bool videoMemory = false;
    bool systemMemory = false;
};
std::unique_ptr<platform::Surface> CreateOffscreenSurface(const SurfaceDescription& description);
// The surface's pixels, or null when there are none.
std::uint8_t* LockSurface(platform::Surface* surface);

// Saves the back buffer as screenshots\ScreenSave<nnnnn>.bmp, the first
// free number from 1, as a 24-bit picture.
bool SaveScreenshot();

// Compares two 16-byte identifiers.
bool EqualGuids(const std::uint8_t (&a)[16], const std::uint8_t (&b)[16]);
