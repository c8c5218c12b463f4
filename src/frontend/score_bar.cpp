/*
 * Draws a horizontal gradient bar with an optional frame and number. The target image and frame
 * colours are fetched once, at construction, and each Draw paints frame, fill and number in that
 * order, so the number ends up on top.
 */
#include "frontend/score_bar.h"

#include <algorithm>
#include <string>

#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface_colours.h"

namespace {

std::int32_t ScoreBarColourOf(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

}  // namespace

CScoreBar::CScoreBar(std::uint32_t maximum, std::int32_t width, std::int32_t red, std::int32_t green,
                     std::int32_t blue)
    : target_(CVideo::GetBackBuffer()),
      maximum_(maximum),
      width_(width),
      red_(red),
      green_(green),
      blue_(blue),
      dark_(ScoreBarColourOf("scorebar_dark")),
      light_(ScoreBarColourOf("scorebar_light")) {}

void CScoreBar::SetPercent(std::int32_t percent) { percent_ = std::clamp(percent, 0, 100); }

// The lines lie outside the darkened area, light and dark side by side. With x = 10 and width 100,
// the left pair is at 8 and 9 and the right pair at 111 and 112, so the frame needs two free
// pixels around the bar.
void CScoreBar::DrawFrame(CImage& target) const {
    const std::int32_t x = x_;
    const std::int32_t y = y_;
    const std::int32_t w = width_;
    const std::int32_t h = height_;
    Rect area{};
    area.Set(x, y, x + w, y + h);
    target.DarkenRect(area);
    target.SetPenColour(light_);
    target.DrawLine(x - 2, y - 2, x + w + 1, y - 2);
    target.DrawLine(x + w + 1, y - 2, x + w + 1, y + h + 1);
    target.DrawLine(x + w + 1, y + h + 1, x, y + h + 1);
    target.DrawLine(x - 2, y + h + 2, x - 2, y - 2);
    target.SetPenColour(dark_);
    target.DrawLine(x - 1, y - 1, x + w, y - 1);
    target.DrawLine(x + w + 2, y - 2, x + w + 2, y + h + 2);
    target.DrawLine(x + w + 2, y + h + 2, x - 1, y + h + 2);
    target.DrawLine(x - 1, y + h + 2, x - 1, y - 1);
}

int CScoreBar::Draw(std::int32_t /*pass*/) {
    if (target_ == nullptr) return 0;
    CImage& target = *target_;
    if (frame_ != 0) DrawFrame(target);
    // The gradient runs from black at the left to the bar's colour at the
    // filled end.
    const std::int32_t filled = GetFilledWidth();
    // A filled width of 0 must not get through, since the loop divides by it.
    if (value_ > 0 && maximum_ > 0 && percent_ != 0 && filled > 0) {
        for (std::int32_t c = 0; c <= filled; ++c) {
            // Multiplying first keeps the integer fraction: red 200 over 50 pixels gives 0, 100
            // and 200 at columns 0, 25 and 50.
            target.SetPenColour(PixelFromRGB(red_ * c / filled, green_ * c / filled, blue_ * c / filled));
            target.DrawLine(x_ + c, y_, x_ + c, y_ + height_);
        }
    }
    // Shows the raw value, not the percentage, even when no fill was drawn.
    if (text_ != 0) {
        if (CFont* font = GetFont("14bold.bmp")) {
            const std::string text = std::to_string(value_);
            font->DrawCentredShadowed(text.c_str(), x_ + width_ / 2, y_ + 1, target, ScoreBarColourOf("scorebar_value"));
        }
    }
    return 0;
}
