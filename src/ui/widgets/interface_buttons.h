// The main-interface buttons: the buttons of the side-bar panels and the top
// bar, declared in db\interface\buttons.txt with their kind, fixed id,
// pictures, roll-over texts, shortcut key and the buttons they put up when
// pressed. The local player owns the set; every button also sits in the
// interface root's button list, which offers it input and draws it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/button.h"

class ParseContext;

// The fixed ids of the buttons, 0 to 101 (96 to 101 are the editor's), in
// the order of their names in the buttons file.
inline constexpr std::int32_t kInterfaceButtonCount = 102;
enum InterfaceButtonId : std::int32_t {
    kButtonLocateArmies = 0,
    kButtonLocateNavies = 1,
    kButtonLocateConquistadors = 2,
    kButtonLocateExplorers = 3,
    kButtonLocateColonies = 4,
    kButtonLocateTradingPosts = 5,
    kButtonZoomIn = 6,
    kButtonZoomOut = 7,
    kButtonShowAll = 8,
    kButtonShowOwn = 9,
    kButtonOk = 10,
    kButtonCancel = 11,
    kButtonSplitArmy = 12,
    kButtonCreateDetachment = 13,
    kButtonCreateUnit = 14,
    kButtonReorganiseArmy = 15,
    kButtonDisbandArmy = 16,
    kButtonAssault = 17,
    kButtonDetachSiege = 18,
    kButtonCreateCover = 19,
    kButtonMerge = 20,
    kButtonUnloadArmy = 21,
    kButtonExpandFortress = 22,
    kButtonExpandColony = 23,
    kButtonBuildManufactory = 24,
    kButtonBuildArmy = 25,
    kButtonBuildNavy = 26,
    kButtonLandTechnology = 27,
    kButtonNavalTechnology = 28,
    kButtonDeclareWarTempCb = 29,
    kButtonDeclareWarCb = 30,
    kButtonDeclareWarOnAgainst = 31,
    kButtonDeclareWar = 32,
    kButtonOfferPeace = 33,
    kButtonBanFromAlliance = 34,
    kButtonDynastic = 35,
    kButtonVassal = 36,
    kButtonMilitary = 37,
    kButtonDissolveAlliance = 38,
    kButtonCancelVassalization = 39,
    kButtonDiplomat = 40,
    kButtonMerchant = 41,
    kButtonColonist = 42,
    kButtonMissionary = 43,
    kButtonKillNatives = 44,
    kButtonSaveGame = 45,
    kButtonLoadGame = 46,
    kButtonGameMenu = 47,
    kButtonExitGame = 48,
    kButtonInvestInStability = 49,
    kButtonInvestInTradeEfficiency = 50,
    kButtonInvestInProductionEfficiency = 51,
    kButtonRepayLoan = 52,
    kButtonTakeBankLoan = 53,
    kButtonRaiseWarTaxes = 54,
    kButtonOfferLoan = 55,
    kButtonGift = 56,
    kButtonViewStatistics = 57,
    kButtonMapModeGoods = 58,
    kButtonMapModePolitical = 59,
    kButtonMapModeNormal = 60,
    kButtonMapModeCultures = 61,
    kButtonMapModeRevoltRisk = 62,
    kButtonChurch = 63,
    kButtonVictoryPoints = 64,
    kButtonMission = 65,
    kButtonSetBudget = 66,
    kButtonViewFinancial = 67,
    kButtonViewLand = 68,
    kButtonViewNaval = 69,
    kButtonCancelConstruction = 70,
    kButtonQuickSave = 71,
    kButtonQuickLoad = 72,
    kButtonSelectAll = 73,
    kButtonReorganise = 74,
    kButtonViewProvince = 75,
    kButtonEnterProvince = 76,
    kButtonPlaceColonist = 77,
    kButtonPlaceTrader = 78,
    kButtonViewCountry = 79,
    kButtonSendDiplomat = 80,
    kButtonAllowTrade = 81,
    kButtonRefuseTrade = 82,
    kButtonViewPort = 83,
    kButtonSendMerchant = 84,
    kButtonViewCot = 85,
    kButtonOfferALoan = 86,
    kButtonBuildShipyard = 87,
    kButtonBuildBarrack = 88,
    kButtonBuildBailiff = 89,
    kButtonBuildCityRights = 90,
    kButtonBuildCourthouse = 91,
    kButtonViewYearReport = 92,
    kButtonPause = 93,
    kButtonPauseAlternate = 94,
    kButtonBurnTradingPost = 95,
    kButtonEditorCity = 96,
    kButtonEditorPort = 97,
    kButtonEditorUnit = 98,
    kButtonEditorManufactory = 99,
    kButtonEditorTerrain = 100,
    kButtonEditorDelete = 101,
};
extern const char* const kInterfaceButtonNames[kInterfaceButtonCount];

// The editor's buttons, which the game's panels ignore.
inline bool IsEditorButton(std::int32_t id) { return id >= kButtonEditorCity && id <= kButtonEditorDelete; }

// The id of a button name (any case); -1 when the name is unknown.
std::int32_t GetInterfaceButtonId(const char* name);

// Receives the clicks of the main-interface buttons.
class CButtonHandler {
public:
    virtual ~CButtonHandler() = default;
    virtual void OnButton(std::int32_t id) = 0;
};

class CInterfaceButtonSet;

class CKVInterfaceBaseBtn : public CKVGenericButton {
public:
    static constexpr std::size_t kTextSize = 256;

    // The button starts off the screen with the empty picture and joins the
    // interface root's button list.
    explicit CKVInterfaceBaseBtn(CInterfaceButtonSet* set);
    // Leaves its set's entry and the root's list.
    ~CKVInterfaceBaseBtn() override;
    CKVInterfaceBaseBtn(const CKVInterfaceBaseBtn&) = delete;
    CKVInterfaceBaseBtn& operator=(const CKVInterfaceBaseBtn&) = delete;

    // Reads the block whose "{" was just read: 0 after its "}", -1 when the
    // file ends inside it, -2 at an unknown key.
    int ReadDefinition(ParseContext* context) override;
    // The button, its overlay and (disabled and shadowed) the set's shadow.
    int Draw(std::int32_t pass) override;
    void SetPosition(std::int32_t x, std::int32_t y) override;

    // Tells the handler; in a tutorial game the tutorial learns the id;
    // then the button pops up or, with buttons to put up, stays down.
    void OnPressed() override;
    // In a tutorial game a button the tutorial keeps disabled is disabled
    // instead.
    void Enable() override;
    virtual void StorePoint(std::int32_t x, std::int32_t y) { point = Point{x, y}; }
    virtual bool HasTextCaption() const { return false; }
    virtual bool IgnoresBackground() const { return false; }

    // Copies the two roll-over texts (cut at 255 characters).
    void SetTexts(const char* upperText, const char* lowerText);
    const char* GetUpper() const { return upper_; }
    const char* GetLower() const { return lower_; }
    // The roll-over texts filled with the button's value.
    std::string FormatUpper() const;
    std::string FormatLower() const;

    CSprite& GetOverlay() { return overlay_; }
    const std::vector<std::int32_t>& GetReleases() const { return releases_; }
    bool HasShadow() const { return shadow_ != 0; }
    CInterfaceButtonSet* GetSet() const { return set_; }
    // The root is going away: the button no longer leaves its list.
    void DetachFromRoot() { inRoot_ = false; }

    CButtonHandler* handler = nullptr;
    std::int32_t value = 0;
    Point point{0, 0};

protected:
    // Calls the handler's OnButton with the id, when there is a handler.
    void Notify();

private:
    int ReadUpList(ParseContext* context);

    char upper_[kTextSize] = {};
    char lower_[kTextSize] = {};
    std::vector<std::int32_t> releases_;
    CSprite overlay_;
    CInterfaceButtonSet* set_ = nullptr;
    std::uint8_t shadow_ = 0;
    bool inRoot_ = false;
};

// "lighted": one frame; its states change the draw mode; "background" is
// ignored.
class CKVInterfaceLightedButton : public CKVInterfaceBaseBtn {
public:
    explicit CKVInterfaceLightedButton(CInterfaceButtonSet* set);
    void ShowPlain() override { SetDrawStyle(0); }
    void ShowDown() override { SetDrawStyle(2); }
    void ShowOver() override { SetDrawStyle(2); }
    void ShowDisabled() override { SetDrawStyle(1); }
    bool IgnoresBackground() const override { return true; }
};

// "press": the plain kind.
class CKVInterfacePressButton : public CKVInterfaceBaseBtn {
public:
    using CKVInterfaceBaseBtn::CKVInterfaceBaseBtn;
};

// "hold": while held down it calls OnButton (ticks held) / 7 times a tick.
class CKVInterfaceHoldButton : public CKVInterfaceBaseBtn {
public:
    using CKVInterfaceBaseBtn::CKVInterfaceBaseBtn;
    int HandleEvent(CKVEvent* event) override;
    std::int32_t GetHeldTicks() const { return heldTicks_; }

private:
    std::int32_t heldTicks_ = 0;
};

// "generic": "bitmap" names a text key and the button is a text button.
class CKVInterfaceGenericButton : public CKVInterfaceBaseBtn {
public:
    using CKVInterfaceBaseBtn::CKVInterfaceBaseBtn;
    bool HasTextCaption() const override { return true; }
};

// The player's buttons by id, and the shadow drawn over disabled shadowed
// buttons.
class CInterfaceButtonSet {
public:
    CInterfaceButtonSet() = default;
    // Deletes its buttons.
    ~CInterfaceButtonSet();
    CInterfaceButtonSet(const CInterfaceButtonSet&) = delete;
    CInterfaceButtonSet& operator=(const CInterfaceButtonSet&) = delete;

    // The button of the id; null outside 0 to 101 or where none is declared.
    CKVInterfaceBaseBtn* Get(std::int32_t id) const;
    // Puts the button in the entry of its id (an earlier button of that id
    // is deleted); false, and nothing stored, outside 0 to 101.
    bool Store(CKVInterfaceBaseBtn* button);
    // Empties the entry that holds the button.
    void Forget(const CKVInterfaceBaseBtn* button);
    std::int32_t GetCount() const;

    CSprite* GetShadow() const { return shadow_.get(); }
    void SetShadow(std::unique_ptr<CSprite> shadow) { shadow_ = std::move(shadow); }

private:
    std::array<CKVInterfaceBaseBtn*, kInterfaceButtonCount> buttons_{};
    std::unique_ptr<CSprite> shadow_;
};

// Empties the set and reads db\interface\buttons.txt into it (an empty set
// when the file is missing), with the style's shadow picture.
void LoadInterfaceButtons(CInterfaceButtonSet& set);
// Reads a buttons file of another path into the set (tests, fuzzing).
void LoadInterfaceButtonsFrom(CInterfaceButtonSet& set, const char* path);
// Deletes every button of the set.
void DeleteInterfaceButtons(CInterfaceButtonSet& set);
// Every button and its overlay go off the screen.
void HideInterfaceButtons(CInterfaceButtonSet& set);
// Puts the button of the id up (when it springs back) and disables it.
void DisableInterfaceButton(CInterfaceButtonSet& set, std::int32_t id);
// Sets the roll-over texts of a button, when there is one.
void SetTexts(const char* upper, CKVInterfaceBaseBtn* button, const char* lower);
// The hotkey of a "shortcut" value: "enter" 13, "esc" 14, "del" 7, "f1" to
// "f10" 255 down to 246, else the code of the first character (-1 for an
// empty value).
std::int32_t InterfaceShortcutKey(const char* value);
