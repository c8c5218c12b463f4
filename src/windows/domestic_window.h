// The domestic panel (side-bar panel 25): the country's eight policies as
// locked sliders from 0 to 10, each with a minus and a plus button that ask
// the domestic server for one step while the policy's change delay allows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "windows/information_window.h"

class CKVBtn;
class CKVCountry;
class CSlider;

class CDomesticWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kRows = 8;
    static constexpr std::int32_t kRowPitch = 36;
    static constexpr std::size_t kTextSize = 1024;

    explicit CDomesticWindow(CKVPlayer* owner);
    ~CDomesticWindow() override;

    // Each slider shows its policy; the sliders are locked.
    void Refresh() override;
    // Judges the buttons, then at most one click: one step of one policy.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    CSlider& GetSlider(std::int32_t row) const { return *sliders_[static_cast<std::size_t>(row)]; }
    CKVBtn& GetMinus(std::int32_t row) const { return *minus_[static_cast<std::size_t>(row)]; }
    CKVBtn& GetPlus(std::int32_t row) const { return *plus_[static_cast<std::size_t>(row)]; }

private:
    CKVCountry* Country() const;
    void Place();
    void DrawLabels();
    void JudgeRow(std::int32_t row);
    // The effects of a row at a value (the policy set there for the text
    // and back again).
    void AppendEffects(std::int32_t row, std::int32_t value);

    std::array<std::unique_ptr<CSlider>, kRows> sliders_;
    std::array<std::unique_ptr<CKVBtn>, kRows> minus_;
    std::array<std::unique_ptr<CKVBtn>, kRows> plus_;
    char text_[kTextSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kTextSize] = {};
};
