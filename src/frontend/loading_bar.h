// The loading bar: while the program works without running its main loop it
// shows the name of the current step over a frozen copy of the screen.
// Stand-in until the front end is built: it keeps the screen copy and the
// caption and presents the screen at each step; the caption text and the
// animated wait cursor are not drawn until fonts and sprites exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLoadingBar {
public:
    CLoadingBar() = default;
    virtual ~CLoadingBar() = default;
    CLoadingBar(const CLoadingBar&) = delete;
    CLoadingBar& operator=(const CLoadingBar&) = delete;

    // Copies the whole back buffer; the owner has drawn what stays behind
    // the caption.
    void Begin();
    // Replaces the caption (an empty text at the end).
    void SetText(const char* text);
    const std::string& GetText() const { return caption_; }
    // Puts the screen copy back into the back buffer, draws the caption and
    // presents the whole screen twice while the window is active.
    virtual int Draw(std::int32_t pass);
    std::int32_t GetDrawCount() const { return draws_; }

private:
    std::vector<std::uint8_t> screenCopy_;
    std::int32_t copyPitch_ = 0;
    std::int32_t copyHeight_ = 0;
    std::string caption_;
    std::int32_t draws_ = 0;
};
