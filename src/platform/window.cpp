/*
 * Wraps one SDL window and turns SDL's events into queued messages for the game. Create starts
 * SDL's video through a counted start and makes its window the active one; Destroy undoes each
 * step that Create reached. SetPictureArea stores where the picture lies, and WindowToPicture uses
 * it to turn window points into back-buffer pixels for the cursor queries. NextMessage polls SDL
 * only while the queue is empty, so it must be called again and again for events to be seen.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl_events.h"
#include "platform/video.h"

namespace platform {

namespace {

int g_videoStarts = 0;
Window* g_activeWindow = nullptr;

// Divides rounding down instead of toward zero, so points left of or above the picture stay
// negative: -640 / 1280 is 0 in C++, but here the remainder and the differing signs lower it to
// -1. b must not be zero.
std::int32_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<std::int32_t>(q);
}

// Puts a full-screen window over the whole of its display. Without a window
// manager nobody answers the request to go full screen, and the window
// would stay where and as large as it was made: the picture would be drawn
// off the screen's corner and cut at the window's edge.
void CoverDisplay(SDL_Window* window) {
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace

bool StartVideo() {
    if (g_videoStarts == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        PLATFORM_LOG("Video could not be started: %s\n", SDL_GetError());
        return false;
    }
    ++g_videoStarts;
    return true;
}

// Quits SDL altogether only when no other subsystem is still running; a call without a matching
// start does nothing.
void StopVideo() {
    if (g_videoStarts == 0) return;
    if (--g_videoStarts == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

bool HasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

Window* GetActiveWindow() { return g_activeWindow; }

Window::~Window() { Destroy(); }

bool Window::Create(const char* title, std::int32_t width, std::int32_t height, bool fullScreen) {
    Destroy();
    if (width <= 0 || height <= 0) return false;
    if (!StartVideo()) return false;
    // Set before the window is made, so that the Destroy call on failure gives the video start
    // back.
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (window_ == nullptr) {
        PLATFORM_LOG("The window could not be created: %s\n", SDL_GetError());
        Destroy();
        return false;
    }
    if (fullScreen) CoverDisplay(window_);
    fullScreen_ = fullScreen;
    pictureWidth_ = width;
    pictureHeight_ = height;
    // An empty area makes WindowToPicture pass points through unchanged until a presenter sets the
    // real one.
    area_ = Rect{0, 0, 0, 0};
    g_activeWindow = this;
    return true;
}

// May be repeated: each step checks its own state first. The video is stopped last because
// destroying the window needs it still running.
void Window::Destroy() {
    if (g_activeWindow == this) g_activeWindow = nullptr;
    if (Presenter* presenter = presenter_) {
        // Cleared before Close runs, so a nested Destroy cannot close the presenter twice.
        presenter_ = nullptr;
        presenter->Close();
    }
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    pending_.clear();
    if (videoStarted_) StopVideo();
    videoStarted_ = false;
}

bool Window::SetMode(std::int32_t width, std::int32_t height, bool fullScreen) {
    if (window_ == nullptr || width <= 0 || height <= 0) return false;
    if (fullScreen) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        CoverDisplay(window_);
    } else {
        // Full screen is left before the border, size and place are set, since these belong to the
        // windowed state and CoverDisplay has changed all three.
        if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullScreen_ = fullScreen;
    return true;
}

Point Window::ClientOrigin() const {
    Point origin{0, 0};
    if (window_ != nullptr && !fullScreen_) SDL_GetWindowPosition(window_, &origin.x, &origin.y);
    return origin;
}

Point Window::CursorPicturePosition() const {
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return WindowToPicture(x, y);
}

// Adds picture pixels to the desktop origin without scaling them: origin (100, 50) and picture
// position (10, 20) give (110, 70) however large the picture is shown.
Point Window::CursorScreenPosition() const {
    Point origin = ClientOrigin();
    Point p = CursorPicturePosition();
    return Point{origin.x + p.x, origin.y + p.y};
}

bool Window::HasFocus() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void Window::WarpCursor(std::int32_t x, std::int32_t y) {
    if (window_ != nullptr) SDL_WarpMouseInWindow(window_, x, y);
}

void Window::SetTitle(const char* title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

void Window::SetIcon(const std::uint32_t* pixels, std::int32_t width, std::int32_t height) {
    if (window_ == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
    // SDL only reads the pixels while it makes the icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::SetPictureArea(const Rect& area, std::int32_t pictureWidth,
                            std::int32_t pictureHeight) {
    area_ = area;
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
}

// Takes the distance from the area's corner and scales it to the picture. With an area 960 wide
// starting at 160 and a picture 640 wide, x = 640 gives 480 * 640 / 960 = 320. The product is
// formed in 64 bits so that it cannot overflow.
Point Window::WindowToPicture(std::int32_t x, std::int32_t y) const {
    if (area_.Width() <= 0 || area_.Height() <= 0) return Point{x, y};
    return Point{FloorDiv(std::int64_t{x - area_.left} * pictureWidth_, area_.Width()),
                 FloorDiv(std::int64_t{y - area_.top} * pictureHeight_, area_.Height())};
}

void Window::Translate(const void* sdlEvent) {
    TranslateSdlEvent(*static_cast<const SDL_Event*>(sdlEvent), *this, pending_);
}

void Window::PostClose() {
    WindowMessage close;
    close.kind = MessageKind::Quit;
    pending_.push_back(close);
}

bool Window::NextMessage(WindowMessage& message) {
    // Polling goes on past events that add no message and stops at the first one that does, so
    // messages keep their order.
    SDL_Event event;
    while (pending_.empty() && window_ != nullptr && SDL_PollEvent(&event) != 0) Translate(&event);
    if (pending_.empty()) return false;
    message = pending_.front();
    pending_.pop_front();
    return true;
}

}  // namespace platform
