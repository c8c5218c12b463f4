// The treasury panel (side-bar panel 13): six sliders divide each month's
// income between land, naval, stability, trade and production research and
// the treasury, always adding up to 100; bars show each branch's progress
// toward its next level; the boost, war-tax and loan buttons of the main
// interface are placed, judged and answered here while the panel is shown.
// The window changes no country data: hiding it sends the shares, and every
// button sends its request through the country's senders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/widgets/slider.h"
#include "windows/information_window.h"

class CKVCountry;
class CKVGenericButton;
class CKVInterfaceBaseBtn;

class CTreasuryWindow : public CInformationWindow {
public:
    // Rows, in the order of the sliders, the bars and the monthly flow.
    enum Row : std::int32_t { kLand, kNaval, kStability, kTrade, kProduction, kTreasury, kRowCount };
    static constexpr std::int32_t kBranchCount = kTreasury;
    static constexpr std::int32_t kRowHeight = 47;
    static constexpr std::size_t kRollOverSize = 1024;
    static constexpr std::size_t kHintSize = 256;

    explicit CTreasuryWindow(CKVPlayer* owner);
    ~CTreasuryWindow() override;

    // Each slider takes its share of the country; the status lines show
    // the country's name and the panel's title.
    void Refresh() override;
    // Sends the shares, changed or not.
    void OnHide() override;
    // On the frame tick the seven buttons are judged; then the sliders, the
    // balancing (every event) and the close button.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;
    // 10, 11 close; 27, 28, 49, 50, 51 boost; 53 loan; 54 war taxes; the
    // editor's ids are ignored; the rest go to the player.
    void OnButton(std::int32_t id) override;

    // Money and research points a month the branch would get at the
    // slider's setting (kTreasury: 0).
    float GetMonthlyFlow(std::int32_t row) const;
    // The country's stability can rise no further: its stability slider
    // gives its value to the treasury slider.
    void ReleaseStabilityShare();

    CSlider& GetSlider(std::int32_t row) const { return *sliders_[static_cast<std::size_t>(row)]; }
    CKVGenericButton& GetCloseButton() const { return *close_; }
    // Where the row's level dot and the technology-group dot stand.
    CSprite& GetLevelDot(std::int32_t row) const { return *levelDots_[static_cast<std::size_t>(row)]; }
    CSprite& GetGroupDot() const { return *groupDot_; }
    // The width of the row's progress bar's filling, in pixels.
    std::int32_t GetProgressWidth(std::int32_t row) const;

private:
    CKVCountry* Country() const;
    // Takes the seven buttons over (handler, war-tax and loan pictures,
    // boost titles) when the player's set is there and was not taken yet.
    void AdoptButtons();
    // The five boost buttons' title: the boost's price and its research.
    void SetBoostTitles();
    void JudgeButtons();
    void Place();
    void DrawLabels();
    void FormatForecast(std::int32_t row);
    void FormatBranchDescription(std::int32_t row);
    void FormatGroupText();
    void FormatCash();
    void FormatInflation();

    std::unique_ptr<CSprite> progress_;
    std::unique_ptr<CKVGenericButton> close_;
    std::array<std::unique_ptr<CSprite>, kRowCount> pictures_;
    std::array<std::unique_ptr<CSprite>, kBranchCount> levelDots_;
    std::array<std::unique_ptr<CSlider>, kRowCount> sliders_;
    std::unique_ptr<CSprite> groupDot_;
    CRadioSlider balance_{100.0F};
    const void* adoptedSet_ = nullptr;
    char text_[kRollOverSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kRollOverSize] = {};
};
