// The province window (side-bar panel 10): what the player may know of a
// province whoever holds it. Owner and controller with their shields and
// the dates since when they hold it, the settlement, population and growth,
// revolt risk, manpower, fortress, supply and attrition for the player's
// units, war exhaustion, religion, culture, centre of trade, tax and trade
// levels and the goods, each with its roll-over explanation. An enemy
// trading post the player controls can be burnt from here (button 95).
//
// Everything but the goods button, the back button, the shields and the
// city's name is painted into the background picture when the window is
// refreshed (on showing, on the month tick and on a refresh-windows event);
// the icons then stay at their screen places for roll-over and clicks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/button.h"
#include "windows/information_window.h"

class CImage;

class CHProvinceWindow : public CInformationWindow {
public:
    static constexpr std::size_t kTextSize = 2048;
    static constexpr std::int32_t kPanel = kPanelProvince;

    explicit CHProvinceWindow(CKVPlayer* owner);
    ~CHProvinceWindow() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void Refresh() override;
    // Button 95 posts the request to burn the trading post and shows panel
    // 0, without asking; the editor's buttons are ignored; the rest go to
    // the player.
    void OnButton(std::int32_t id) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The tax level of a yearly income (0 when not positive) and the value
    // icon's frame (0 to 5); the trade level of twelve months' trade value.
    static const char* TaxLevelKey(float yearlyIncome, std::int32_t* frame);
    static const char* TradeLevelKey(float yearlyTrade);

    // What the last refresh painted: the label keys in order, the level
    // texts and whether the controller's shield shows.
    const std::vector<std::string>& GetPaintedLabels() const { return painted_; }
    bool HasPainted(const char* key) const;
    const std::string& GetTaxText() const { return taxText_; }
    const std::string& GetTradeText() const { return tradeText_; }
    bool IsControllerShieldShown() const { return controllerShown_; }

    CSprite& GetTerrainPicture() { return terrain_; }
    CSprite& GetReligionIcon() { return religion_; }
    CSprite& GetValueIcon() { return value_; }
    CSprite& GetCentreOfTradeIcon() { return cot_; }
    CKVLightedButton& GetGoodsButton() { return goods_; }
    CKVBackButton& GetBackButton() { return back_; }
    CSprite& GetControllerShield() { return controllerShield_; }
    CSprite& GetOwnerShield() { return ownerShield_; }

private:
    void PaintPicture(CSprite& sprite, CImage& target, std::int32_t x, std::int32_t y);
    void PaintLabel(CImage& target, const char* key, std::int32_t x, std::int32_t y);
    void PaintValue(CImage& target, const char* text, std::int32_t x, std::int32_t y, std::int32_t colour);
    void PaintSettlement(CImage& target, const class CProvince& province);
    void PlaceBottomRow(std::int32_t province);
    void GoBack(std::int32_t province);

    CSprite terrain_;
    CSprite terrainFrame_;
    CSprite religion_;
    CSprite value_;
    CSprite cot_;
    CKVLightedButton goods_;
    CKVBackButton back_;
    CSprite controllerShield_;
    CSprite ownerShield_;

    bool controllerShown_ = false;
    std::vector<std::string> painted_;
    std::string taxText_;
    std::string tradeText_;
    char text_[kTextSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kTextSize] = {};
};
