// The score bar: a framed, darkened strip that fills from the left with a
// gradient from black to its colour, with its value written on it. The
// owner places it and sets the filled share and the value before each
// draw; one bar can draw many rows.
#pragma once

#include <cstdint>

#include "shell/display_list.h"

class CImage;

class CScoreBar : public CDrawable {
public:
    static constexpr std::int32_t kDefaultHeight = 15;

    // The value that fills the bar (0 draws no bar), the width in pixels
    // and the colour at the full end; drawing into the back buffer.
    CScoreBar(std::uint32_t maximum, std::int32_t width, std::int32_t red, std::int32_t green,
              std::int32_t blue);

    int HandleEvent(CKVEvent* /*event*/) override { return kEventNotTaken; }
    // The frame (when its flag is set), the gradient (when value, maximum
    // and percent are all set) and the value (when its flag is set).
    // Answers 0.
    int Draw(std::int32_t pass) override;
    // The darkened area and the two-coloured frame around it.
    void DrawFrame(CImage& target) const;

    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    // Clamped into 0..100.
    void SetPercent(std::int32_t percent);
    void SetValue(std::int32_t value) { value_ = value; }
    void SetMaximum(std::uint32_t maximum) { maximum_ = maximum; }
    void SetWidth(std::int32_t width) { width_ = width; }
    void SetHeight(std::int32_t height) { height_ = height; }
    void SetFrameShown(bool shown) { frame_ = shown ? 1 : 0; }
    void SetTextShown(bool shown) { text_ = shown ? 1 : 0; }
    void SetTarget(CImage* target) { target_ = target; }

    std::uint32_t GetMaximum() const { return maximum_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetPercent() const { return percent_; }
    std::int32_t GetValue() const { return value_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    // The filled width: width x percent / 100.
    std::int32_t GetFilledWidth() const { return width_ * percent_ / 100; }

private:
    CImage* target_ = nullptr;
    std::uint32_t maximum_ = 0;
    std::int32_t width_ = 0;
    std::int32_t percent_ = 0;
    std::int32_t value_ = 0;
    std::int32_t red_ = 0;
    std::int32_t green_ = 0;
    std::int32_t blue_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t height_ = kDefaultHeight;
    std::uint8_t frame_ = 1;
    std::uint8_t text_ = 1;
    std::int32_t dark_ = 0;
    std::int32_t light_ = 0;
};
