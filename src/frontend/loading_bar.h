// The loading bar: while the program works without running its main loop
// (start-up, rebuilding the data after a change of mod or style, building
// a game) it shows the name of the current step near the bottom of a
// frozen copy of the screen, with an animated wait cursor at the mouse.
// Nothing else draws while it is in use; its owner calls SetText and Draw
// between steps, and deleting it ends the display (the next frame of the
// main loop redraws the screen).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/display_list.h"

class CSprite;

class CLoadingBar : public CDrawable {
public:
    // The frames of the wait cursor's picture.
    static constexpr std::int32_t kWaitCursorFrames = 15;
    static constexpr const char* kWaitCursorFile = "cursors\\cursor_wait_ani.bmp";

    CLoadingBar();
    ~CLoadingBar() override;
    CLoadingBar(const CLoadingBar&) = delete;
    CLoadingBar& operator=(const CLoadingBar&) = delete;

    // Makes the wait cursor and copies the whole back buffer; the owner has
    // drawn what stays behind the caption.
    void Begin();
    // Replaces the caption (an empty text at the end).
    void SetText(const char* text);
    const std::string& GetText() const { return caption_; }
    // Puts the screen copy back, draws the caption (centred, 30 pixels
    // above the bottom, shadowed, in "20bold.bmp" and the interface's
    // standard colour) and the wait cursor at the mouse, and presents the
    // whole screen twice while the window is active.
    int Draw(std::int32_t pass) override;
    std::int32_t GetDrawCount() const { return draws_; }
    CSprite* GetWaitCursor() const { return waitCursor_.get(); }
    bool IsVisible() const { return visible_ != 0; }
    void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }

private:
    std::vector<std::uint8_t> screenCopy_;
    std::int32_t copyPitch_ = 0;
    std::int32_t copyHeight_ = 0;
    std::string caption_;
    std::uint8_t visible_ = 1;
    std::unique_ptr<CSprite> waitCursor_;
    std::int32_t draws_ = 0;
};

// The loading bar the game's initialisation shows while it runs, so that
// the scenario reader can show its own step; null at other times.
CLoadingBar* GetGameLoadingBar();
void SetGameLoadingBar(CLoadingBar* bar);
