/*
 * Turns mouse, key and timer events into presses of a four-frame button, and paints captioned
 * buttons from tiled pieces. In HandleEvent, mouse down or the hotkey changes the state, mouse up
 * reports the click, and the timer tick springs the button back, repeats it while held and
 * restores its picture. The clicked and fired flags last only until the next event, so they must
 * be read straight after the call. BuildPicture makes the picture first and then calls ResetState,
 * which leaves id and hotkey alone.
 */
#include "ui/widgets/button.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/sound.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/widgets/text_buffer.h"
#include "ui/widgets/widget_support.h"

namespace {

bool IsMouseButton(std::uint16_t type) {
    return type == _CKVEVT_MOUSELBUP_ || type == _CKVEVT_MOUSELBDOWN_ || type == _CKVEVT_MOUSELBDOUBLECLICK_;
}

}  // namespace

// ------------------------------------------------------------------ CKVBtn

CKVBtn::CKVBtn(const char* fileName, std::int32_t buttonId) : CSprite(fileName), id(buttonId) {
    hotkey = -1;
    ResetState();
}

CKVBtn::CKVBtn() {
    id = 0;
    hotkey = 0;
    ResetState();
}

CKVBtn::CKVBtn(std::int32_t width, std::int32_t height) : CSprite(width, height, 16) {
    hotkey = -1;
    ResetState();
}

// BuildPicture runs this again after making a picture, so a sound or a springsBack of 0 has to be
// set after that. A sound of -1 is silent, as HandleEvent plays only values from 0 up.
void CKVBtn::ResetState() {
    hover = 0;
    SetFrameCount(4);
    disabled = 0;
    state = 0;
    ShowPlain();
    clicked = 0;
    soundPlayed = 0;
    fired = 0;
    nextRepeat = 0;
    sound = -1;
    repeatInterval = 16;
    springsBack = 1;
}

void CKVBtn::Press() {
    state = 1;
    ShowDown();
}

void CKVBtn::Release() {
    state = 0;
    ShowPlain();
    soundPlayed = 0;
}

void CKVBtn::Disable() {
    // Release comes first because it shows the plain frame and would overwrite the disabled one. A
    // button that does not spring back keeps its state.
    if (springsBack) Release();
    ShowDisabled();
    disabled = 1;
}

void CKVBtn::Enable() {
    // Enabling a button that is already enabled leaves its down or hover picture alone.
    if (disabled) ShowPlain();
    disabled = 0;
}

void CKVBtn::PlayClick() { PlayWidgetSound(sound); }

int CKVBtn::HandleEvent(CKVEvent* event) {
    clicked = 0;
    fired = 0;
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    const WidgetInput input = ReadWidgetInput(event);
    const bool onButton = input.input && HitTest(input.x, input.y);

    const Point screen = GetScreenPosition();
    // A disabled button, or one at a negative screen coordinate, still takes mouse buttons that
    // land on it, but they press nothing. Hotkeys and ticks are ignored, so its state stays as it
    // is.
    if (disabled || screen.x < 0 || screen.y < 0)
        return IsMouseButton(type) && onButton ? kEventTaken : kEventNotTaken;

    switch (type) {
        case _CKVEVT_MOUSEMOVE_:
            if (onButton) {
                if (state == 0) ShowOver();
                hover = 1;
            } else {
                hover = 0;
            }
            return kEventNotTaken;
        case _CKVEVT_MOUSELBDOWN_:
            if (!onButton) return kEventNotTaken;
            // A press on a button that is already down lets it go, which is how one with
            // springsBack 0 toggles.
            if (state == 0) {
                if (sound >= 0 && !soundPlayed) {
                    PlayClick();
                    soundPlayed = 1;
                }
                Press();
                fired = 1;
                // Pressed at tick 100, the button can fire again at 109, then at 114 and from
                // there every 3 ticks, because the comparison is strict and the interval drops
                // from 4 to its floor of 2.
                nextRepeat = WidgetRawTicks() + 8;
                repeatInterval = 4;
            } else {
                if (sound >= 0 && soundPlayed) PlayClick();
                soundPlayed = 0;
                Release();
            }
            return kEventTaken;
        case _CKVEVT_MOUSELBUP_:
            if (!onButton) return kEventNotTaken;
            // Mouse down has already changed the state, so this only reports it. A springing
            // button stays down until a later tick releases it.
            if (state == 0)
                OnReleased();
            else
                OnPressed();
            clicked = 1;
            fired = 0;
            return kEventTaken;
        case _CKVEVT_MOUSELBDOUBLECLICK_:
            return onButton ? kEventTaken : kEventNotTaken;
        case _CKVEVT_KEYUP_:
            if (!input.input || input.code != hotkey) return kEventNotTaken;
            if (state == 0) {
                Press();
                OnPressed();
                clicked = 1;
                fired = 1;
            } else {
                Release();
                OnReleased();
                clicked = 1;
            }
            return kEventTaken;
        case _CKVEVT_TIMER_TICK_LOOP_: {
            if (state != 0) {
                // Letting go off the button also ends the press here: OnReleased runs, but clicked
                // stays 0. A hotkey press ends the same way, at the next tick with the left button
                // up.
                if (springsBack && !WidgetLeftButtonHeld()) {
                    Release();
                    OnReleased();
                } else {
                    const std::int32_t now = WidgetRawTicks();
                    if (now > nextRepeat) {
                        fired = 1;
                        nextRepeat = now + repeatInterval;
                        repeatInterval = std::max(repeatInterval - 2, 2);
                    }
                }
            }
            const Point cursor = WidgetCursor();
            // Mouse moves show the hover picture but never remove it, so the tick puts back the
            // picture that fits the state once the cursor has left.
            if (HitTest(cursor.x, cursor.y)) {
                if (state == 0) ShowOver();
            } else if (state == 0) {
                Release();
            } else {
                Press();
            }
            return kEventNotTaken;
        }
        default:
            return kEventNotTaken;
    }
}

// -------------------------------------------------------- CKVGenericButton

CKVGenericButton::CKVGenericButton(const char* caption, CFont* font, std::int32_t width) {
    BuildPicture(caption, font, width);
}

CKVGenericButton::CKVGenericButton(std::int32_t x, const char* caption, std::int32_t buttonId, std::int32_t y) {
    BuildPicture(caption, GetFont("14bold.bmp"), -1);
    id = buttonId;
    // A negative x gives the centre instead of the left edge: -160 with a frame 100 wide becomes
    // 110. The picture must exist by now for its width.
    if (x < 0) x = -x - GetFrameWidth() / 2;
    SetPosition(x, y);
    SetTargetImage(nullptr);
}

void CKVGenericButton::BuildPicture(const char* caption, CFont* font, std::int32_t width) {
    TextBuffer<kMaxCaptionLength> copy;
    copy.Append(caption);
    std::memcpy(caption_, copy.c_str(), copy.size() + 1);
    const std::int32_t fontHeight = font != nullptr ? font->GetLineHeight() : 0;
    const std::int32_t set = fontHeight >= 15 ? 0 : 1;
    CImage* left[4] = {};
    CImage* centre[4] = {};
    CImage* right[4] = {};
    for (std::int32_t s = 0; s < 4; ++s) {
        centre[s] = GetTextButtonPiece(set, s, 0);
        left[s] = GetTextButtonPiece(set, s, 1);
        right[s] = GetTextButtonPiece(set, s, 2);
    }
    const std::int32_t L = left[0] != nullptr ? left[0]->GetWidth() : 0;
    const std::int32_t C = centre[0] != nullptr ? centre[0]->GetWidth() : 0;
    const std::int32_t H = centre[0] != nullptr ? centre[0]->GetHeight() : 0;
    const std::int32_t textWidth = font != nullptr ? font->MeasureText(caption_) : 0;

    // A negative width loads a ready picture and draws no caption on it.
    if (width < 0) {
        const char* style = GetInterfaceStyleName();
        const std::string file =
            style != nullptr && *style != '\0' ? GetInterfaceImagePath("ibb//btn_event.bmp") : kEmptyImageName;
        LoadImage(file.c_str());
        ResetState();
        return;
    }

    std::int32_t n = 0;
    std::int32_t W = width;
    if (width == 0) {
        // Text 50 wide with centre pieces of 16 and ends of 10 takes 4 pieces, so the frame is 84
        // wide.
        n = C > 0 ? textWidth / C + 1 : 1;
        W = 2 * L + n * C;
    } else {
        n = C > 0 ? (W - 2 * L) / C : 0;
        // Rounds up so the pieces cover the whole width: 95 with the same pieces takes 5, reaching
        // 100, and the clip cuts the last 5 pixels off the right end.
        if (C > 0)
            while (2 * L + n * C < W) ++n;
        // A width smaller than the two ends can make the count negative.
        n = std::max(n, 0);
    }
    W = std::max(W, 1);
    const std::int32_t pictureHeight = std::max(H, 1);
    CreateImage(4 * W, pictureHeight, 16);
    CImageNode* picture = GetImage();
    // The green bits differ between the 555 and 565 formats, so the fill colour follows the
    // screen's format.
    picture->FillColour(static_cast<std::int32_t>(GetPixelFormat() == kPixelFormat555 ? kGreenMask555 : kGreenMask565));
    ResetState();

    // The four frames lie side by side, so without the clip an overlong row of pieces would spill
    // into the next one.
    for (std::int32_t f = 0; f < 4; ++f) {
        // Each frame's pieces are clipped to the frame.
        const Rect clip{f * W, 0, f * W + W, pictureHeight};
        auto piece = [&](CImage* image, std::int32_t x) {
            if (image == nullptr) return;
            BlitImage(*picture, *image, x, 0, Rect{0, 0, image->GetWidth(), image->GetHeight()}, &clip);
        };
        piece(left[f], f * W);
        for (std::int32_t k = 0; k < n; ++k) piece(centre[f], f * W + L + k * C);
        piece(right[f], f * W + L + n * C);
    }

    if (font != nullptr) {
        const std::int32_t cx = W / 2 - textWidth / 2;
        const std::int32_t cy = pictureHeight / 2 - fontHeight / 2;
        const std::int32_t shadow = GetInterfaceColour(kColourShadow);
        font->DrawLeft(caption_, cx + 1, cy + 1, *picture, shadow);
        font->DrawLeft(caption_, cx, cy, *picture, GetInterfaceColour(kColourInfo));
        font->DrawLeft(caption_, W + cx + 1, cy + 1, *picture, shadow);
        font->DrawLeft(caption_, W + cx, cy, *picture, GetInterfaceColour(kColourHighlighted));
        // The third frame draws its caption where the first two have their shadow, so the text
        // seems to move one pixel down and right.
        font->DrawLeft(caption_, 2 * W + cx + 1, cy + 1, *picture, GetInterfaceColour(kColourHighlighted));
        font->DrawLeft(caption_, 3 * W + cx, cy, *picture, GetInterfaceColour(kColourDisabled));
    }
    picture->SetHasTransparentPixels(true);
}

// Width 0 fits the frame to the caption, whatever the length of the text.
CKVOKButton::CKVOKButton() : CKVGenericButton(GetText("OK"), GetFont("14bold.bmp"), 0) { hotkey = 13; }

CKVCancelButton::CKVCancelButton() : CKVGenericButton(GetText("CANCEL"), GetFont("14bold.bmp"), 0) { hotkey = 14; }

CKVBackButton::CKVBackButton() : CKVGenericButton(GetText("BACK"), GetFont("14bold.bmp"), 0) { hotkey = 14; }
