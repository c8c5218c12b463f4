// The religion panel (side-bar panel 24): the state religion and the
// religions the country may convert to (after a confirmation), the
// tolerance toward the other religions on sliders whose sum stays 0, and
// the claim to defend the faith. While it is shown the map shows religions
// (mode 7); hiding it sends the tolerances when they moved by 1 or more in
// all and gives the map its mode back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/widgets/slider.h"
#include "windows/information_window.h"

class CKVBtn;
class CKVCountry;
class CKVGenericButton;

class CReligionWindow : public CInformationWindow {
public:
    static constexpr std::size_t kRollOverSize = 8129;
    static constexpr std::int32_t kConversionRows = 3;
    static constexpr std::int32_t kToleranceRows = 5;
    static constexpr std::int32_t kReligionMapMode = 7;

    explicit CReligionWindow(CKVPlayer* owner);
    ~CReligionWindow() override;

    void Refresh() override;
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The slider of a religion index; null outside the religions.
    CSlider* GetSlider(std::int32_t religion) const;
    CNewRadioButton& GetChoice() const { return *choice_; }
    CKVGenericButton& GetConvertButton() const { return *convert_; }
    CKVGenericButton& GetCloseButton() const { return *close_; }
    CKVGenericButton& GetDefenderButton() const { return *defender_; }
    CKVBtn& GetToleranceUp() const { return *toleranceUp_; }
    CKVBtn& GetToleranceDown() const { return *toleranceDown_; }
    CKVBtn& GetConversionUp() const { return *conversionUp_; }
    CKVBtn& GetConversionDown() const { return *conversionDown_; }
    // The religions of the tolerance rows, in database order.
    const std::vector<std::int32_t>& GetToleranceList() const { return toleranceList_; }
    std::int32_t GetConversionCount() const { return conversionCount_; }
    std::int32_t GetToleranceScroll() const { return toleranceScroll_; }
    std::int32_t GetOwnToleranceReligion() const { return ownTolerance_; }
    // The sliders balanced together: the own one, then the rows'.
    CRadioSlider& GetBalance() { return balance_; }

private:
    CKVCountry* Country() const;
    void Place();
    void LayOutConversion();
    void LayOutTolerance();
    void JudgeButtons();
    void AskConversion();
    // The scroll arrows of a list: answers the arrows' result.
    int ScrollList(CKVEvent* event, CKVBtn& up, CKVBtn& down, std::int32_t& scroll, std::int32_t count,
                   std::int32_t rows, bool conversion);
    std::vector<std::int32_t> ConversionChoices() const;

    std::int32_t religionAtRefresh_ = -1;
    std::vector<std::unique_ptr<CSlider>> sliders_;
    std::vector<std::int32_t> toleranceList_;
    std::unique_ptr<CKVGenericButton> convert_;
    std::unique_ptr<CKVGenericButton> close_;
    CRadioSlider balance_{0.0F};
    std::unique_ptr<CNewRadioButton> choice_;
    std::unique_ptr<CKVGenericButton> defender_;
    std::unique_ptr<CKVBtn> conversionUp_;
    std::unique_ptr<CKVBtn> conversionDown_;
    std::unique_ptr<CSprite> conversionBackground_;
    std::int32_t conversionCount_ = 0;
    std::int32_t conversionScroll_ = 0;
    std::unique_ptr<CKVBtn> toleranceUp_;
    std::unique_ptr<CKVBtn> toleranceDown_;
    std::unique_ptr<CSprite> toleranceBackground_;
    std::int32_t toleranceCount_ = 0;
    std::int32_t toleranceScroll_ = 0;
    std::int32_t ownTolerance_ = -1;
    std::unique_ptr<CSprite> helpDot_;
    // The conversion choices in their radio order (the state religion first).
    std::vector<std::int32_t> choices_;
    char text_[kRollOverSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kRollOverSize] = {};
};
