// The colonist panel (side-bar panel 14): the player picks a province on
// the map and sends a colonist (to found or grow a colony) or a trader (to
// found or raise a trading post). Until a province is picked the panel
// previews the province under the mouse right of it: its tax, settlement,
// natives, religion and goods, and for both envoys the travel time, the
// chance and the cost; every refusal of a Send button is explained.
#pragma once

#include <cstdint>
#include <memory>

#include "core/game_date.h"
#include "windows/information_window.h"

class CKVCountry;
class CKVGenericButton;
class CProvince;
class CUnitSprite;
struct CGoods;
struct UnitSpriteLook;

// Months of a span, its days dropped: 1 year and 2 months are 14.
std::int32_t EnvoyDurationMonths(const GameDate& span);
// The colour key of a column's chance: "disabled" for a disabled column,
// "iw_col_minchance" up to 20, "iw_col_maxchance" above 60, else the
// column's own "iw_col_avgchance".
const char* EnvoyChanceColour(std::int32_t chance, bool enabled);
// The tolerance class of the natives (CWNNONE .. CWNEHIGH).
const char* NativesToleranceKey(std::int32_t tolerance);
// The price class of a good (CWVLOW .. CWVHIGH); a good marked `inflation`
// counts as 21.
const char* GoodsPriceClassKey(const CGoods& good);
// The natives the province shows: its count x _PROV_BASE_NATIVES_POP_.
std::int32_t NativesShown(const CProvince& province);
// The look and frame of the settlement picture of a province: its city's
// map picture, its trading post's, else its natives' village or band; false
// when it has none of them.
bool FindSettlementPictureLook(const CProvince& province, UnitSpriteLook& look, std::int32_t& frame);
// The first reason the country may send no colonist or no trader there
// (the text key), null when none of the listed reasons holds.
const char* FindColonistRefusal(CKVCountry& country, std::int32_t province);
const char* FindTraderRefusal(CKVCountry& country, std::int32_t province);

class CColonistWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelColonist;
    static constexpr std::int32_t kMapMode = 8;
    static constexpr std::size_t kTextSize = 1024;

    explicit CColonistWindow(CKVPlayer* owner);
    ~CColonistWindow() override;

    // Clears the target, saves the map mode (once a showing) and sets the
    // colonisation mode.
    void Refresh() override;
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    std::int32_t GetTarget() const { return target_; }
    // The target, else the province under the mouse right of the panel,
    // else 0.
    std::int32_t GetShownProvince() const;
    // The last frame drew only the placement overlay and Back.
    bool DrewOverlayOnly() const { return overlayOnly_; }
    CKVGenericButton& GetBackButton() const { return *back_; }
    CKVGenericButton& GetSendColonistButton() const { return *sendColonist_; }
    CKVGenericButton& GetSendTraderButton() const { return *sendTrader_; }
    CSprite& GetGoodsPicture() const { return *goods_; }
    bool HoldsMapMode() const { return savedMode_; }
    // Where the last frame drew the settlement and the natives pictures
    // (screen rectangles; empty when not drawn).
    const Rect& GetDrawnSettlementPicture() const { return settlementDrawn_; }
    const Rect& GetDrawnNativesPicture() const { return nativesDrawn_; }

private:
    void PlaceButtons();
    void JudgeSendButtons();
    void DrawSettlementPicture(const CProvince& province);
    void DrawNativesPicture(const CProvince& province);
    void DrawColumn(std::int32_t x, const GameDate& time, std::int32_t chance, std::int32_t cost, bool enabled);

    std::int32_t target_ = 0;
    std::unique_ptr<CKVGenericButton> back_;
    std::unique_ptr<CSprite> goods_;
    std::unique_ptr<CKVGenericButton> sendColonist_;
    std::unique_ptr<CKVGenericButton> sendTrader_;
    // Made once the unit-picture definitions of a running map are loaded.
    std::unique_ptr<CUnitSprite> settlement_;
    std::unique_ptr<CUnitSprite> natives_;
    Rect settlementDrawn_{};
    Rect nativesDrawn_{};
    bool savedMode_ = false;
    bool overlayOnly_ = false;
    char text_[kTextSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kTextSize] = {};
};
