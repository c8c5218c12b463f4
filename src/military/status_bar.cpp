#include "military/status_bar.h"

#include <algorithm>
#include <cstring>

#include "shell/DirectDraw.h"

CKVStatusBar::CKVStatusBar() : CSpriteWorld(kWidth, kHeight, 16) {
    if (CImageNode* picture = GetImage()) picture->SetHasTransparentPixels(true);
}

namespace {

void PutRow(std::uint8_t* bits, std::int32_t pitch, std::int32_t y, std::int32_t x1, std::int32_t x2,
            std::uint16_t pixel) {
    for (std::int32_t x = x1; x < x2; ++x)
        std::memcpy(bits + static_cast<std::int64_t>(y) * pitch + 2 * x, &pixel, 2);
}

}  // namespace

void FillStatusBar(CKVStatusBar& bar, std::int32_t percent, std::int32_t colour) {
    bar.percent_ = percent;
    bar.colour_ = colour;
    CImageNode* picture = bar.GetImage();
    if (picture == nullptr) return;
    std::uint8_t* bits = picture->GetBits();
    if (bits == nullptr) return;
    const std::int32_t width = picture->GetWidth();
    const std::int32_t height = picture->GetHeight();
    const std::int32_t pitch = picture->GetPitch();
    const auto transparent = static_cast<std::uint16_t>(kGreenMask565);
    const auto frame = static_cast<std::uint16_t>(PixelFromRGB(16, 16, 16));
    for (std::int32_t y = 0; y < height; ++y) PutRow(bits, pitch, y, 0, width, transparent);
    for (std::int32_t y = 1; y < std::min(height, 6); ++y) PutRow(bits, pitch, y, 1, width - 1, frame);
    const std::int32_t usable = std::max(width - 4, 0);
    const std::int64_t wanted = std::int64_t{percent} * usable / 100;
    const auto fill = static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(wanted, 2), usable));
    for (std::int32_t y = 2; y <= 4 && y < height; ++y)
        PutRow(bits, pitch, y, 2, 2 + fill, static_cast<std::uint16_t>(colour));
    picture->ReleaseBits();
}

std::int32_t GetSiegeBarColour(std::int32_t step) {
    static constexpr std::int32_t kSteps[5][3] = {
        {0, 200, 0}, {150, 200, 0}, {230, 200, 0}, {230, 120, 0}, {220, 0, 0}};
    const std::int32_t* rgb = kSteps[std::clamp(step, 0, 4)];
    return PixelFromRGB(rgb[0], rgb[1], rgb[2]);
}

void SetSiegeBarFill(CKVStatusBar& bar, std::int32_t percent, std::int32_t step) {
    FillStatusBar(bar, percent, GetSiegeBarColour(step));
}
