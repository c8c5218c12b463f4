// The game's one window: created windowed at the picture's size or full
// screen over the whole desktop, with its message pump, focus and cursor.
//
// Coordinates. The game works in back-buffer pixels. The cursor's picture
// position is its place over the shown picture, in back-buffer pixels from
// the picture's top-left corner (negative or past the far edge when the
// cursor is off the picture). Screen coordinates put the picture's top-left
// corner at ClientOrigin(): the window's place on the desktop when
// windowed, (0, 0) in full screen.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/geometry.h"
#include "platform/input.h"

struct SDL_Window;

namespace platform {

class Presenter;

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window: windowed with a client area of width × height, or
    // full screen over the desktop. The newest open window is the active
    // one (GetActiveWindow). False when it cannot be opened.
    bool Create(const char* title, std::int32_t width, std::int32_t height, bool fullScreen);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }

    // Switches between windowed (client area width × height) and full
    // screen over the desktop.
    bool SetMode(std::int32_t width, std::int32_t height, bool fullScreen);
    bool IsFullScreen() const { return fullScreen_; }

    Point ClientOrigin() const;
    Point CursorPicturePosition() const;
    Point CursorScreenPosition() const;
    bool HasFocus() const;
    void ShowSystemCursor(bool show);
    // Moves the system cursor to a point of the window (in window points).
    void WarpCursor(std::int32_t x, std::int32_t y);
    void SetTitle(const char* title);
    // Gives the window its icon: width x height pixels, 0xAARRGGBB, rows
    // top to bottom.
    void SetIcon(const std::uint32_t* pixels, std::int32_t width, std::int32_t height);

    // Asks the window to close, as its close box does: a Quit message
    // waits behind those already pending.
    void PostClose();
    // Takes the next message; false when none is waiting.
    bool NextMessage(WindowMessage& message);

    // Where the picture is shown, in window points, and its size in
    // back-buffer pixels; set by the presenter.
    void SetPictureArea(const Rect& area, std::int32_t pictureWidth, std::int32_t pictureHeight);
    // A window point in back-buffer pixels of the picture.
    Point WindowToPicture(std::int32_t x, std::int32_t y) const;
    std::int32_t PictureWidth() const { return pictureWidth_; }
    std::int32_t PictureHeight() const { return pictureHeight_; }

    SDL_Window* Handle() const { return window_; }
    // The presenter showing pictures in this window; it is closed before
    // the window goes.
    void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

private:
    void Translate(const void* sdlEvent);

    SDL_Window* window_ = nullptr;
    bool fullScreen_ = false;
    bool videoStarted_ = false;
    Rect area_{0, 0, 0, 0};
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
    std::deque<WindowMessage> pending_;
    Presenter* presenter_ = nullptr;
};

// The newest open window, or null.
Window* GetActiveWindow();

// Starts and stops SDL's video (counted: each start needs one stop).
bool StartVideo();
void StopVideo();
// True when a real display is in use (not SDL's dummy or offscreen
// driver); only then may message boxes be shown.
bool HasDisplay();

}  // namespace platform
