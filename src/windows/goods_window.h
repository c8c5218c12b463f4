// The goods panel (side-bar panel 17): the world market of the good the
// selected province produces — its base and current price, supply and
// demand — the player's country's share of its production and trade with
// the income they bring, and the country that leads its production. In
// the goods and province map modes a click on a province's goods picture
// shows that good; a click elsewhere on discovered land opens the
// province's panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "windows/information_window.h"

class CKVGenericButton;
class CSpriteWorld;
struct CGoods;

// The country with the largest production of the good (the lower index on
// equal amounts); -1 when no country produces any.
std::int32_t FindLeadingProducer(std::int32_t goodsIndex);

class CGoodsWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelGoods;
    static constexpr std::int32_t kGoodsMapMode = 2;
    static constexpr std::int32_t kProvinceMapMode = 3;
    static constexpr std::size_t kTextSize = 256;

    explicit CGoodsWindow(CKVPlayer* owner);
    ~CGoodsWindow() override;

    // Places Back, shows the selected province's good, saves the map mode
    // (once a showing) and sets the goods mode.
    void Refresh() override;
    // The map mode from before the showing comes back.
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // Rebuilds the picture for the good of the selected province.
    void ShowGoods();

    // The good shown: the selected province's; null without one.
    const CGoods* GetShownGoods() const;
    // The value column of a row as last drawn (rows from the top, 0 to 10).
    static constexpr std::int32_t kRowCount = 11;
    const char* GetRowValue(std::int32_t row) const;
    CKVGenericButton& GetBackButton() const { return *back_; }
    CSprite& GetGoodsPicture() const { return *picture_; }
    bool HoldsMapMode() const { return savedMode_; }

private:
    int HandleMapClick(std::int32_t x, std::int32_t y);

    std::unique_ptr<CKVGenericButton> back_;
    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CSpriteWorld> mapGoods_;
    bool savedMode_ = false;
    char rows_[kRowCount][64] = {};
    char text_[kTextSize] = {};
    // The description has its own buffer: a point may answer both at once.
    char description_[kTextSize] = {};
};
