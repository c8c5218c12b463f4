// The land and naval panels (side-bar panels 22 and 23): the arm's
// technology level, its shock, morale and fire ratings as value dots with
// their break-downs, the research toward the next level, the force limit,
// the troops or ships and their monthly cost, the level's description, and
// a maintenance slider from 50 % to 100 % whose value is sent when the panel
// is hidden.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "windows/information_window.h"

class CKVCountry;
class CKVGenericButton;
class CNewListBox;
class CSlider;

class CMilitaryWindow : public CInformationWindow {
public:
    static constexpr std::size_t kRollOverSize = 2048;
    static constexpr std::size_t kDescriptionSize = 1024;
    static constexpr std::size_t kSuffixSize = 256;

    struct Ratings {
        float shock = 0.0f;
        float morale = 0.0f;
        float fire = 0.0f;
    };

    CMilitaryWindow(CKVPlayer* owner, bool naval);
    ~CMilitaryWindow() override;

    // The slider takes the country's maintenance of the arm; the panel's
    // pictures and texts are built again.
    void Refresh() override;
    // Sends both maintenance values: the slider's for this arm, the
    // country's for the other, moved or not.
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The description list built anew, the background reloaded with the
    // value dots and the labels drawn into it.
    void BuildPanel(const char* text, const char* levelName, float shock, float morale, float fire);

    // The ratings of the country's current level (a level outside the
    // table reads its first row).
    Ratings ComputeRatings() const;
    // "(invested$ / cost$)", or "---" at the last level.
    std::string ResearchText() const;
    // The arm's monthly cost at the slider's setting, "%.1f$".
    std::string CostText() const;
    bool IsNaval() const { return naval_; }
    // The dots the last panel shows for shock, morale and fire.
    std::int32_t GetDotCount(std::int32_t which) const { return dotCounts_[static_cast<std::size_t>(which)]; }

    CSlider& GetSlider() const { return *slider_; }
    CKVGenericButton& GetCloseButton() const { return *close_; }
    CNewListBox* GetList() const { return list_.get(); }

private:
    CKVCountry* Country() const;
    float ArmMaintenance() const;
    void Place();
    // The three kinds' totals, upkeeps and the arm's force limit.
    std::array<std::int32_t, 3> Totals() const;
    float UpkeepSum() const;

    bool naval_ = false;
    std::unique_ptr<CKVGenericButton> close_;
    std::unique_ptr<CSlider> slider_;
    std::unique_ptr<CNewListBox> list_;
    std::array<std::int32_t, 3> dotCounts_{};
    char text_[kRollOverSize] = {};
    char description_[kDescriptionSize] = {};
};

class CLandMilitaryWindow : public CMilitaryWindow {
public:
    explicit CLandMilitaryWindow(CKVPlayer* owner) : CMilitaryWindow(owner, false) {}
};

class CNavalMilitaryWindow : public CMilitaryWindow {
public:
    explicit CNavalMilitaryWindow(CKVPlayer* owner) : CMilitaryWindow(owner, true) {}
};
