// The country panel (side-bar panel 21): the portrait of one country (shield,
// name, rank and score, ruler and regent with the three skills, technology
// levels, stability and culture). Arrows step through the countries the
// local country knows; for the player's own country two shields lead to the
// religion (24) and domestic (25) panels and a button to the vassal panel
// (27). Showing another country also makes it the player's country on view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "windows/information_window.h"

class CKVBackButton;
class CKVBtn;
class CKVCountry;
class CKVGenericButton;

class CCountryWindow : public CInformationWindow {
public:
    // The long roll-over texts are cut at this size.
    static constexpr std::size_t kRollOverSize = 8129;
    // Branch pictures, in the order they stand: land, naval, stability,
    // trade, infrastructure.
    static constexpr std::int32_t kBranchCount = 5;

    explicit CCountryWindow(CKVPlayer* owner);
    ~CCountryWindow() override;

    // Shows the country of the index (an index without a country is
    // refused and the shown one kept) and makes it the player's country on
    // view.
    void SetCountry(std::int32_t index);
    std::int32_t GetCountry() const { return country_; }

    // The player's own country, then every widget placed.
    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The next known country in the direction (+1 or -1) from the shown
    // one; the shown one when no other qualifies within one round.
    std::int32_t FindStep(std::int32_t step) const;
    // 1 + the existing countries whose score is higher; the score is the
    // province count in a deathmatch, the victory points otherwise.
    static std::int32_t ComputeRank(std::int32_t index);
    static float ComputeScore(const CKVCountry& country);
    // The ruler's line: the monarch's name with " (regent)" while a regent
    // stands for the monarch; the country's name without a monarch.
    static std::string RulerLine(const CKVCountry& country);
    // Stability as shown: "+2", "0", "-1".
    static std::string StabilityText(float stability);

    // The culture help dot's text: the accepted cultures, or NONE with one
    // culture or none.
    const char* CultureRollOver();

    // The texts written into the background, for tests and the harness.
    std::int32_t GetShownRank() const { return rank_; }
    const std::string& GetShownRuler() const { return ruler_; }
    const std::string& GetShownStability() const { return stability_; }

    CKVBtn& GetNext() const { return *next_; }
    CKVBtn& GetPrevious() const { return *previous_; }
    CKVBtn& GetReligionShield() const { return *religionShield_; }
    CKVBtn& GetDomesticShield() const { return *domesticShield_; }
    CKVGenericButton& GetVassalButton() const { return *vassal_; }
    CKVBackButton& GetBackButton() const { return *back_; }
    CSprite& GetCultureDot() const { return *cultureDot_; }
    CSprite& GetSkillIcon(std::int32_t which) const { return *icons_[static_cast<std::size_t>(which)]; }
    CSprite& GetBranchPicture(std::int32_t which) const { return *branches_[static_cast<std::size_t>(which)]; }

private:
    CKVCountry* Shown() const;
    bool ShowsOwnCountry() const;
    bool CultureDotShown() const;
    void Place();
    void DrawTexts();
    // The background without the texts drawn into it; false without one.
    bool ClearBackground();
    void Step(std::int32_t step);
    void JudgeButtons();

    std::unique_ptr<CSprite> religionIcon_;
    std::unique_ptr<CKVBackButton> back_;
    std::unique_ptr<CKVBtn> next_;
    std::unique_ptr<CKVBtn> previous_;
    std::unique_ptr<CKVBtn> religionShield_;
    std::unique_ptr<CKVBtn> domesticShield_;
    std::unique_ptr<CKVGenericButton> vassal_;
    // Diplomatic, administrative, military, victory points.
    std::array<std::unique_ptr<CSprite>, 4> icons_;
    std::unique_ptr<CSprite> smallShield_;
    std::array<std::unique_ptr<CSprite>, 2> ornaments_;
    std::array<std::unique_ptr<CSprite>, kBranchCount> branches_;
    std::unique_ptr<CSprite> cultureDot_;
    // The untouched background the panel's own copy is restored from.
    std::unique_ptr<CSprite> pristine_;
    std::uint8_t privateCopy_ = 0;
    std::int32_t country_ = -1;
    std::int32_t rank_ = 0;
    std::string ruler_;
    std::string stability_;
    char text_[kRollOverSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kRollOverSize] = {};
};
