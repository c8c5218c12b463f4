/*
 * Shows a caption and an animated wait cursor over a saved picture of the screen. Begin takes the
 * copy of the back buffer and makes the cursor; after that each Draw puts the copy back first, so
 * that the previous caption and cursor vanish, and then paints the new ones and presents. The
 * registered game bar is a plain pointer that owns nothing, and the frame counter is shared by all
 * bars.
 */
#include "frontend/loading_bar.h"

#include <algorithm>
#include <cstring>

#include "core/input.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"

namespace {

// The wait cursor's frame, shared by every bar so that the animation runs
// on from one bar to the next.
std::int32_t g_waitFrame = 0;
CLoadingBar* g_gameBar = nullptr;

}  // namespace

CLoadingBar* GetGameLoadingBar() { return g_gameBar; }
void SetGameLoadingBar(CLoadingBar* bar) { g_gameBar = bar; }

CLoadingBar::CLoadingBar() = default;

CLoadingBar::~CLoadingBar() {
    // Only the registered bar clears the pointer; deleting some other bar leaves the registration
    // as it is.
    if (g_gameBar == this) g_gameBar = nullptr;
}

void CLoadingBar::Begin() {
    waitCursor_ = std::make_unique<CSprite>(GetInterfaceImagePath(kWaitCursorFile).c_str());
    waitCursor_->SetFrameCount(kWaitCursorFrames);
    waitCursor_->SetFrame(0);
    CImage& back = *CVideo::GetBackBuffer();
    const std::uint8_t* pixels = back.GetBits();
    copyPitch_ = back.GetPitch();
    copyHeight_ = back.GetHeight();
    screenCopy_.clear();
    // Without readable pixels the copy stays empty, and Draw then leaves the back buffer's picture
    // alone instead of restoring it.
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
    if (CFont* font = GetFont("20bold.bmp"); visible_ && font != nullptr && !caption_.empty())
        font->DrawCentredShadowed(caption_.c_str(), back.GetWidth() / 2, back.GetHeight() - 30,
                                  back, GetInterfaceColour(kColourStandard));
    if (waitCursor_) {
        ++g_waitFrame;
        if (g_waitFrame >= waitCursor_->GetFrameCount() - 1) g_waitFrame = 0;
        waitCursor_->SetFrame(g_waitFrame);
        Point mouse{0, 0};
        if (CInput* input = GetInputDevice()) mouse = input->GetCursorPosition();
        // The inner max keeps the upper bound at 0 or more: a width of 0 would give -1, and
        // std::clamp needs its bounds in order. A width of 800 allows 0 to 799.
        mouse.x = std::clamp(mouse.x, 0, std::max(0, back.GetWidth() - 1));
        mouse.y = std::clamp(mouse.y, 0, std::max(0, back.GetHeight() - 1));
        waitCursor_->SetTargetImage(&back);
        waitCursor_->SetPosition(mouse.x, mouse.y);
        waitCursor_->Draw(0);
    }
    if (IsWindowActive()) {
        const Rect whole{0, 0, back.GetWidth(), back.GetHeight()};
        PresentRect(whole);
        PresentRect(whole);
    }
    return 0;
}
