// The purchase panels of the side bar: the army panel (11) raises
// regiments of infantry, cavalry and artillery in the selected province,
// hires the mercenary army for sale and orders a barrack; the navy panel
// (12) builds warships, galleys and transports in a port and orders a
// shipyard.
//
// The order is held in a temporary unit of the player's country that
// belongs to the panel alone: it is never placed on the map, joins no unit
// list of the country or the province, takes no identity and sends no
// event, so the game's state is the same whether the panel is open or not.
// It is built anew at every Refresh and goes after OK and with the panel.
// OK turns it into one build request; Cancel goes back to the province.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/button.h"
#include "windows/information_window.h"

class CKVLandUnit;
class CKVNavalUnit;
class CKVUnit;
class CProvince;

class CPurchaseWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kKindCount = 3;
    static constexpr std::size_t kTextSize = 1024;

    CPurchaseWindow(const char* picturePath, CKVPlayer* owner);
    ~CPurchaseWindow() override;

    // Each kind's up arrow adds one and its down arrow takes one away each
    // time it fires; then the panel's own buttons, OK and Cancel, and the
    // base window.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // The selected province becomes the player's remembered one; the kind
    // pictures are loaded and the arrows, pictures and buttons placed.
    void Refresh() override;
    // OK (10) and Cancel (11); the editor's buttons do nothing; every
    // other id goes to the player.
    void OnButton(std::int32_t id) override;

    // The kind pictures (slot 19), one step of a kind away and on (slots
    // 20 and 21), and the five cost lines at their heights (slots 22-26).
    virtual void LoadKindPictures() {}
    virtual void RemoveOne(std::int32_t /*amount*/, std::int32_t /*kind*/) {}
    virtual void AddOne(std::int32_t /*amount*/, std::int32_t /*kind*/) {}
    virtual void DrawCostLine1(std::int32_t /*y*/) {}
    virtual void DrawCostLine2(std::int32_t /*y*/) {}
    virtual void DrawCostLine3(std::int32_t /*y*/) {}
    virtual void DrawCostLine4(std::int32_t /*y*/) {}
    virtual void DrawCostLine5(std::int32_t /*y*/) {}

    // The order being put together (null before the first Refresh and
    // after OK).
    virtual CKVUnit* GetOrder() const { return nullptr; }
    // The province the order is for (the selected one at Refresh).
    std::int32_t GetOrderProvince() const { return province_; }

    CSprite& GetKindPicture(std::int32_t kind) { return *kinds_[Index(kind)]; }
    CKVBtn& GetUpArrow(std::int32_t kind) { return *up_[Index(kind)]; }
    CKVBtn& GetDownArrow(std::int32_t kind) { return *down_[Index(kind)]; }
    CKVOKButton& GetOK() { return *ok_; }
    CKVCancelButton& GetCancel() { return *cancel_; }
    CKVGenericButton* GetFacilityButton() const { return facility_; }
    std::int32_t GetColumnCentre(std::int32_t kind) const { return centres_[Index(kind)]; }

protected:
    // Enables and disables the arrows, OK and the panel's own buttons for
    // the order as it stands (before every event).
    virtual void UpdateButtons() {}
    // The panel's own buttons; non-zero when one took the event.
    virtual int HandleOwnButtons(CKVEvent* /*event*/) { return kEventNotTaken; }
    // Draws the panel's own buttons after the facility button.
    virtual void DrawOwnButtons(std::int32_t /*pass*/) {}
    // The heading of the cost block.
    virtual const char* CostHeadingKey() const { return "IWPCOST"; }
    void SetFacilityButton(CKVGenericButton* button) { facility_ = button; }
    // The province, when it is on the map.
    const CProvince* Province() const;
    // Draws the text centred on x in the font and colour key.
    static void DrawCentred(const char* font, const char* text, std::int32_t x, std::int32_t y, const char* colour);
    // One number in each column, formatted through the template ("%d" or
    // "%d$").
    void DrawColumns(const char* format, const std::array<std::int32_t, kKindCount>& values, std::int32_t y);
    char text_[kTextSize] = {};
    char description_[kTextSize] = {};

private:
    static std::size_t Index(std::int32_t kind) {
        return static_cast<std::size_t>(kind < 0 ? 0 : kind >= kKindCount ? kKindCount - 1 : kind);
    }

    std::array<std::unique_ptr<CSprite>, kKindCount> kinds_;
    std::array<std::unique_ptr<CKVBtn>, kKindCount> up_;
    std::array<std::unique_ptr<CKVBtn>, kKindCount> down_;
    std::unique_ptr<CKVOKButton> ok_;
    std::unique_ptr<CKVCancelButton> cancel_;
    CKVGenericButton* facility_ = nullptr;
    std::array<std::int32_t, kKindCount> centres_{};
    std::int32_t province_ = 0;
};

// Panel 11: regiments, the mercenary army and a barrack.
class CPurchaseArmyWindow : public CPurchaseWindow {
public:
    static constexpr std::int32_t kInfantry = 0;
    static constexpr std::int32_t kCavalry = 1;
    static constexpr std::int32_t kArtillery = 2;
    // The confirmed action that starts a barrack (improvement 1).
    static constexpr std::int32_t kConfirmBarrack = 8;
    static constexpr std::int32_t kSoundOrder = 10;

    explicit CPurchaseArmyWindow(CKVPlayer* owner);
    ~CPurchaseArmyWindow() override;

    // A new empty army of the player's country in the selected province
    // (the old one goes); the status title HEAD_ARC with the province.
    void Refresh() override;
    // OK sends the order and shows the province; Cancel shows it.
    void OnButton(std::int32_t id) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    void LoadKindPictures() override;
    // Infantry and cavalry 1,000 men a step, artillery 10 pieces; a step
    // on only while the country may raise one more of the kind there.
    void RemoveOne(std::int32_t amount, std::int32_t kind) override;
    void AddOne(std::int32_t amount, std::int32_t kind) override;
    void DrawCostLine2(std::int32_t y) override;
    void DrawCostLine3(std::int32_t y) override;
    void DrawCostLine4(std::int32_t y) override;
    void DrawCostLine5(std::int32_t y) override;
    CKVUnit* GetOrder() const override;

    // One more step of the kind fits the country's technology, the men (or
    // pieces) that may be recruited there and the treasury.
    bool MayAddOne(std::int32_t kind);
    // Something is ordered, the treasury covers it all and the player has
    // no other troops in the province (unless the limit is lifted).
    bool MayOrder();
    // The mercenary button is offered (a mercenary country exists) and may
    // be clicked.
    bool OffersMercenaries() const;
    bool MayHireMercenaries();
    // The picture path of a kind for the land unit-picture number; the
    // empty picture when the style has none for it.
    static std::string KindPicturePath(std::int32_t kind, std::int32_t pictureNumber);

    CKVGenericButton& GetBarrackButton() { return *barrack_; }
    CKVGenericButton& GetMercenaryButton() { return *mercenaries_; }

protected:
    void UpdateButtons() override;
    int HandleOwnButtons(CKVEvent* event) override;
    void DrawOwnButtons(std::int32_t pass) override;

private:
    void DropOrder();
    void AskForBarrack();
    const char* BarrackRollOver();
    // Why the kind's up arrow adds nothing now (null when it would add):
    // the roll-over of an arrow that refuses.
    const char* AddRefusal(std::int32_t kind);
    const char* MercenaryRollOver();

    std::unique_ptr<CKVGenericButton> barrack_;
    std::unique_ptr<CKVGenericButton> mercenaries_;
    std::unique_ptr<CKVLandUnit> order_;
};

// Panel 12: ships and a shipyard.
class CPurchaseNavyWindow : public CPurchaseWindow {
public:
    static constexpr std::int32_t kWarships = 0;
    static constexpr std::int32_t kGalleys = 1;
    static constexpr std::int32_t kTransports = 2;
    // The confirmed action that starts a shipyard (improvement 0).
    static constexpr std::int32_t kConfirmShipyard = 9;
    static constexpr std::int32_t kSoundOrder = 10;

    explicit CPurchaseNavyWindow(CKVPlayer* owner);
    ~CPurchaseNavyWindow() override;

    void Refresh() override;
    void OnButton(std::int32_t id) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    void LoadKindPictures() override;
    // One ship a step, on only while the country may build one more of the
    // kind there (technology, a port, build capacity, treasury).
    void RemoveOne(std::int32_t amount, std::int32_t kind) override;
    void AddOne(std::int32_t amount, std::int32_t kind) override;
    void DrawCostLine2(std::int32_t y) override;
    void DrawCostLine3(std::int32_t y) override;
    void DrawCostLine4(std::int32_t y) override;
    void DrawCostLine5(std::int32_t y) override;
    CKVUnit* GetOrder() const override;

    bool MayAddOne(std::int32_t kind);
    bool MayOrder();

    CKVGenericButton& GetShipyardButton() { return *shipyard_; }

protected:
    void UpdateButtons() override;
    int HandleOwnButtons(CKVEvent* event) override;
    const char* CostHeadingKey() const override { return "IWPCOSTNAV"; }

private:
    void DropOrder();
    void AskForShipyard();
    const char* ShipyardRollOver();

    std::unique_ptr<CKVGenericButton> shipyard_;
    std::unique_ptr<CKVNavalUnit> order_;
};
