#include "frontend/loading_bar.h"

#include <algorithm>
#include <cstring>

#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface.h"

void CLoadingBar::Begin() {
    // The wait cursor ("cursors\cursor_wait_ani.bmp" of the interface style,
    // 15 frames) is made here once sprites exist.
    CImage& back = *CVideo::GetBackBuffer();
    const std::uint8_t* pixels = back.GetBits();
    copyPitch_ = back.GetPitch();
    copyHeight_ = back.GetHeight();
    screenCopy_.clear();
    if (pixels != nullptr && copyPitch_ > 0 && copyHeight_ > 0)
        screenCopy_.assign(pixels, pixels + static_cast<std::size_t>(copyPitch_) * copyHeight_);
    back.ReleaseBits();
}

void CLoadingBar::SetText(const char* text) { caption_ = text != nullptr ? text : ""; }

int CLoadingBar::Draw(std::int32_t /*pass*/) {
    ++draws_;
    CImage& back = *CVideo::GetBackBuffer();
    std::uint8_t* pixels = back.GetBits();
    // The copy goes back only onto a screen of the size it was taken from.
    if (pixels != nullptr && !screenCopy_.empty() && back.GetPitch() == copyPitch_ &&
        back.GetHeight() == copyHeight_)
        std::memcpy(pixels, screenCopy_.data(), screenCopy_.size());
    back.ReleaseBits();
    // The caption: centred 30 pixels above the bottom, shadowed, in the
    // interface's standard colour. (The animated wait cursor at the mouse
    // comes with the interface's cursors.)
    if (CFont* font = GetFont("20bold.bmp"); font != nullptr && !caption_.empty())
        font->DrawCentredShadowed(caption_.c_str(), back.GetWidth() / 2, back.GetHeight() - 30,
                                  back, GetInterfaceColour(0));
    if (IsWindowActive()) {
        const Rect whole{0, 0, back.GetWidth(), back.GetHeight()};
        PresentRect(whole);
        PresentRect(whole);
    }
    return 0;
}
