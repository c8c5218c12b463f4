// The battle and siege panels of the side bar. While the player's first
// selected unit fights, the side bar shows its combat: both sides' units on
// the terrain's battle ground, the phase (fire or shock) with each side's
// share of the strength and the modifier difference, the winner gauge, the
// troops and morale of each side; the siege panel shows the siege level,
// the breach and the garrison and offers the assault and the two detachment
// buttons.
//
// The window keeps the selection it shows as unit identities and the
// combat it follows by its identity, and looks both up again on every
// event: a unit or a combat that went in between is simply no longer
// there, and the side bar goes back to the panel that fits the selection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kvid.h"
#include "windows/information_window.h"

class CKVCombat;
class CKVCombatant;
class CKVUnit;
class CKVUnitList;
class CUnitSprite;

// The side-bar panel numbers of the unit and combat panels.

// The panel that fits a selection by its first unit: 0 without one; the
// siege panel when it besieges in a full siege or covers a siege; the naval
// or land battle panel while it fights a battle (an assault counts as a
// land battle); the siege panel in any other siege; else the army or navy
// panel.
std::int32_t ChooseSelectionPanel(const CKVUnit* first);

// A side's share of the strength in tenths: trunc(10 v) for the attacker
// and trunc(10 (1 - v)) for the defender, v = attacker / (attacker +
// defender), and v = 0.5 when the sum is not positive.
struct StrengthTenths {
    std::int32_t attacker = 5;
    std::int32_t defender = 5;
};
StrengthTenths ShareOfStrength(float attacker, float defender);
// "+2" for a positive difference, "-1" or "0" otherwise.
std::string FormatModifierDifference(std::int32_t difference);
// The winner gauge's frame for the ratio of the attacker's total to the
// defender's: 0 at 4 or more down to 8 below 0.25.
std::int32_t WinnerGaugeFrame(float ratio);
// A side's total for the gauge: (its units' fire + shock) x the side's
// strength factor, at least 1.
float SideGaugeTotal(CKVCombatant& side);
// A terrain name fit to stand in a picture's file name: letters, digits,
// '_' and '-' only, not empty and not too long.
bool IsPlainTerrainName(const char* name);
// The battle ground of the combat's province: "combatbg_<terrain>" in
// gfx\map\terrains\crb\, "winter" appended in a land province in winter,
// "special\combatbg_assault" for an assault. Empty (logged) when the
// terrain's name would lead the path out of its folder.
std::string CombatBackgroundPath(const CKVCombat& combat);

class CBattleWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kGaugeFrames = 9;
    static constexpr std::int32_t kMaxUnitPictures = 3;

    // The panel's number, whether it shows fleets, and the player.
    CBattleWindow(CKVPlayer* owner, std::int32_t panel, bool naval);
    ~CBattleWindow() override;

    // The selection the window shows (the player's, at the time it shows
    // the panel); only the units' identities are kept.
    void SetSelection(const CKVUnitList& units);
    // The selected units still in play, in selection order.
    void GetSelection(CKVUnitList& units) const;

    // A right-button release on the map is a retreat order, handled as
    // the player handles every move order; otherwise the selection and its
    // combat are looked up again, and a selection that no longer fits this
    // panel shows the panel that fits it.
    int HandleEvent(CKVEvent* event) override;
    void Refresh() override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The troop-kind pictures of the selection's owner.
    virtual void LoadKindPictures();
    virtual void DrawMoraleBars();
    // One side's troop numbers in the column at x (0 the attacker).
    virtual void DrawTroopNumbers(std::int32_t side, std::int32_t x);

    // What the last draw showed (tests and roll-overs).
    struct Shown {
        std::int32_t phase = -1;
        StrengthTenths tenths;
        std::string modifier;
        std::int32_t gaugeFrame = -1;
        std::int32_t troops[2][3] = {{0, 0, 0}, {0, 0, 0}};
        // A fleet's side: the total strength of its ships, rounded.
        std::int32_t strength[2] = {0, 0};
        bool cavalryEdge[2] = {false, false};
        float morale[2] = {0.0f, 0.0f};
    };
    const Shown& GetShown() const { return shown_; }

    // The combat followed, looked up by its identity (null once it ended
    // or went).
    CKVCombat* GetCombat() const;
    // The first selected unit still in play, null without one.
    CKVUnit* GetFollowedUnit() const;
    const std::string& GetBackgroundPath() const { return backgroundPath_; }
    std::int32_t GetPanelNumber() const { return panel_; }
    bool IsNaval() const { return naval_; }

protected:
    // The combat of the unit this panel shows: its battle, else its siege
    // (the siege panel its siege).
    virtual CKVCombat* CombatOf(const CKVUnit& unit) const;
    // The selection still fits the panel.
    virtual bool StillFits(const CKVUnit& first) const;
    // Hands the side bar to the panel that fits the selection now.
    void ShowSelectionPanel();
    // Draws the picture at the point of the window on the target.
    void DrawPicture(CSprite& picture, std::int32_t x, std::int32_t y);
    void DrawNumber(const char* text, std::int32_t x, std::int32_t y, std::int32_t colour, bool right);
    CImage* Target() const;
    // Follows the combat of the first selected unit; false without one.
    bool Follow();
    const char* Keep(std::string text);
    std::string& Scratch() { return rollOver_; }

    Shown shown_;

private:
    void DrawUnits(const CKVCombat& combat);
    void DrawBattleNumbers(CKVCombat& combat);

    std::int32_t panel_;
    bool naval_;
    std::vector<CKVID> selection_;
    CKVID combat_;
    std::unique_ptr<CUnitSprite> work_;
    std::unique_ptr<CSprite> phase_;
    std::unique_ptr<CSprite> attrition_;
    std::unique_ptr<CSprite> fire_;
    std::unique_ptr<CSprite> shock_;
    std::unique_ptr<CSprite> gauge_;
    std::unique_ptr<CSprite> kinds_[3];
    std::unique_ptr<CSprite> background_;
    std::string backgroundPath_;
    std::string rollOver_;

protected:
    std::unique_ptr<CSprite> advantage_;
};

class CLandBattleWindow : public CBattleWindow {
public:
    explicit CLandBattleWindow(CKVPlayer* owner);
};

class CNavalBattleWindow : public CBattleWindow {
public:
    explicit CNavalBattleWindow(CKVPlayer* owner);
};

// The siege panel and its three buttons.
class CSiegeWindow : public CBattleWindow {
public:
    static constexpr std::int32_t kAssaultButton = kButtonAssault;
    static constexpr std::int32_t kDetachSiegeButton = kButtonDetachSiege;
    static constexpr std::int32_t kCreateCoverButton = kButtonCreateCover;
    static constexpr std::int32_t kLevelFrames = 12;

    explicit CSiegeWindow(CKVPlayer* owner);
    ~CSiegeWindow() override;

    // The buttons are set for the selection first; a city no longer
    // besieged or units no longer together show the panel that fits.
    int HandleEvent(CKVEvent* event) override;
    // The battle panel's refresh, then the three buttons placed and set.
    void Refresh() override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    // 17 the assault, 18 a siege force, 19 a cover force; the editor's
    // buttons nothing; others to the player. Each request is sent only
    // while its check still allows it.
    void OnButton(std::int32_t id) override;
    void DrawTroopNumbers(std::int32_t side, std::int32_t x) override;

    // The level picture's frame for a siege level: min(11, max(0, level)).
    static std::int32_t LevelFrame(std::int32_t level);

    // What the buttons allow now, and the assault's hint.
    bool MayAssault() const { return mayAssault_; }
    bool MayDetachSiege() const { return mayDetachSiege_; }
    bool MayCreateCover() const { return mayCreateCover_; }
    const std::string& GetAssaultHintTitle() const { return assaultHintTitle_; }
    const std::string& GetAssaultHintText() const { return assaultHintText_; }
    std::int32_t GetShownLevelFrame() const { return levelFrame_; }
    bool IsBreachShown() const { return breachShown_; }

protected:
    CKVCombat* CombatOf(const CKVUnit& unit) const override;
    bool StillFits(const CKVUnit& first) const override;

private:
    // Works out the three buttons for the selection and sets the player's.
    void UpdateButtons();

    std::unique_ptr<CSprite> levels_;
    std::unique_ptr<CSprite> breach_;
    std::unique_ptr<CSprite> ratings_;
    std::unique_ptr<CSprite> lock_;
    bool mayAssault_ = false;
    bool mayDetachSiege_ = false;
    bool mayCreateCover_ = false;
    std::string assaultHintTitle_;
    std::string assaultHintText_;
    std::int32_t levelFrame_ = 0;
    bool breachShown_ = false;
};
