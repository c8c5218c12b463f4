// The diplomacy panel (side-bar panel 2). It shows one country's position:
// the player's own, or that of a foreign country picked on the map (the
// target), either as its relation with every known country or as a summary
// of its treaties. With a target an action menu opens beside the side bar
// from which the player sends every diplomatic proposal and declaration;
// each line is tested first and drawn greyed when its test fails, and the
// actions that cost stability or cannot be undone ask first in a
// confirmation picture that explains them.
//
// Most actions are requests through the country's senders. Two reach a
// country from here: leaving a military alliance also executes (on every
// machine) the event that bars the player from its target for a month, and
// the join test sets the target's free-diplomacy flag for the length of its
// question and puts it back. The target and the alliance an action refers to
// are held by index and identity and looked up again before each use, so a
// country or alliance that left play is never acted on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/kvid.h"
#include "ui/widgets/list_box.h"
#include "windows/information_window.h"

class CFont;
class CKVCountry;
class CKVGenericButton;
class CKVOKButton;
class CKVCancelButton;
class CNewRadioButton;
class CDiplomacyWindow;

// One line of the action menu.
class CDiplomaticAction : public CNewListBoxEntry {
public:
    CDiplomaticAction(std::int32_t code, const char* text, bool enabled);

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return 148; }
    const char* GetText() override { return text_.get(); }

    std::int32_t GetCode() const { return code_; }
    bool IsEnabled() const { return enabled_ != 0; }

private:
    std::int32_t code_ = 0;
    std::unique_ptr<char[]> text_;
    CFont* font_ = nullptr;
    std::uint8_t enabled_ = 1;
};

// The action menu: a click on an enabled line runs its action.
class CDRW : public CNewListBox {
public:
    CDRW(CDiplomacyWindow* window, std::int32_t target, std::int32_t height);
    void OnEntryClicked(CNewListBoxEntry* entry) override;
    std::int32_t GetTarget() const { return target_; }
    // The line under the point, or null.
    CDiplomaticAction* LineAt(std::int32_t px, std::int32_t py);
    // The line of the code, or null.
    CDiplomaticAction* FindLine(std::int32_t code);
    // The point lies on the menu's area.
    bool CoversPoint(std::int32_t px, std::int32_t py) const;

private:
    CDiplomacyWindow* window_ = nullptr;
    std::int32_t target_ = 0;
};

class CDiplomacyWindow : public CInformationWindow {
public:
    enum View : std::int32_t { kAllianceView = 0, kRelationView = 1 };
    enum Mode : std::int32_t { kNormal = 0, kConfirming = 1 };
    static constexpr std::int32_t kPanel = kPanelDiplomacy;
    static constexpr std::int32_t kMenuWidth = 148;
    static constexpr std::size_t kTextSize = 8192;

    explicit CDiplomacyWindow(CKVPlayer* owner);
    ~CDiplomacyWindow() override;

    void Refresh() override;
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;
    // The shortcut buttons 29 to 37 and 39; the editor's are ignored; the
    // rest go to the player.
    void OnButton(std::int32_t id) override;

    // The country becomes the shown country and the target; the action
    // menu opens for it.
    void SelectTarget(CKVCountry* country);
    void BuildActionMenu(CKVCountry* country);
    void CloseActionMenu();
    void RebuildList();
    // Runs the action (immediate step in the normal mode, the confirmed
    // step while confirming) toward the country.
    void RunAction(std::int32_t code, CKVCountry* country);
    // The roll-over description of an action line; null for none.
    const char* DescribeAction(std::int32_t code);
    // A pick on the map of the country (as a left release on a province of
    // it does).
    void PickCountry(CKVCountry* country);

    // The action is offered enabled toward the target.
    bool IsActionEnabled(std::int32_t code, CKVCountry* target);

    void SetView(View view);
    View GetView() const;
    Mode GetMode() const { return mode_; }
    std::int32_t GetPendingAction() const { return pending_; }
    // The target while it is in play, else null.
    CKVCountry* GetTarget() const;
    CKVCountry* GetShownCountry() const;
    const CKVID& GetStoredAlliance() const { return storedAlliance_; }
    bool IsDeferred() const { return deferred_ != 0; }
    bool IsSortDescending() const { return sortDescending_ != 0; }
    bool IsAllianceListEmpty() const { return allianceListEmpty_ != 0; }
    CDRW* GetActionMenu() const { return menu_.get(); }
    CNewListBox* GetCountryList() const { return list_.get(); }
    // The confirmation's text lines.
    CNewListBox* GetConfirmText() const { return confirmText_.get(); }
    CNewRadioButton& GetRadio() const { return *radio_; }
    CKVGenericButton& GetSortRelation() const { return *sortRelation_; }
    CKVGenericButton& GetSortName() const { return *sortName_; }
    CKVOKButton& GetOK() const { return *ok_; }
    CKVCancelButton& GetCancel() const { return *cancel_; }
    CKVGenericButton& GetBack() const { return *back_; }
    CKVGenericButton& GetGoto() const { return *goto_; }
    CSprite& GetConfirmSprite() const { return *confirm_; }
    // The badboy key for a ratio of badboy to its limit.
    static const char* BadboyKey(float ratio);
    // The point lies on the action menu (or its side picture) while one is
    // open.
    bool IsPointOverActionMenu(std::int32_t x, std::int32_t y) const;

private:
    CKVPlayer* Player() const { return GetOwner(); }
    // The shortcut buttons of the player's set answer here.
    void AdoptShortcutButtons();
    // Places the widgets for the view, the mode and the target.
    void Place();
    void SetTarget(CKVCountry* country);
    void ClearTarget();
    void ApplyMapMode();
    void AddActionLine(std::int32_t code, CKVCountry* target);
    void AddCostLine(std::int32_t code, CKVCountry* target, std::int32_t factor);
    void AddDivider();
    std::int32_t RunImmediate(std::int32_t code, CKVCountry* target);
    std::int32_t RunConfirmed(std::int32_t code, CKVCountry* target);
    void OpenConfirmation(std::int32_t code, CKVCountry* target);
    void CloseConfirmation();
    void BuildConfirmText(std::int32_t code, CKVCountry* target);
    void AddConfirmLine(const char* text);
    void DrawCountryHeader(CImage& image, const CKVCountry& country, const char* upper, const char* lower,
                           std::int32_t x, std::int32_t y);
    bool JoinEnabled(CKVCountry* target);
    // The military alliance the pending alliance action refers to.
    CKVID FindActionAlliance(std::int32_t code, const CKVCountry& target) const;

    std::unique_ptr<CNewRadioButton> radio_;
    std::unique_ptr<CDRW> menu_;
    std::unique_ptr<CNewListBox> list_;
    std::unique_ptr<CKVGenericButton> sortRelation_;
    std::unique_ptr<CKVGenericButton> sortName_;
    std::unique_ptr<CKVOKButton> ok_;
    std::unique_ptr<CKVCancelButton> cancel_;
    std::unique_ptr<CKVGenericButton> back_;
    std::unique_ptr<CKVGenericButton> goto_;
    std::unique_ptr<CSprite> confirm_;
    std::unique_ptr<CNewListBox> confirmText_;
    std::uint8_t allianceListEmpty_ = 0;
    // The wars and alliances the treaty list was built from: a war ended
    // or an alliance left while the panel stays open rebuilds it.
    std::vector<std::int32_t> treatyStamp_;
    std::int32_t targetIndex_ = 0;
    CKVID targetId_ = kNullID;
    std::int32_t shownIndex_ = 0;
    std::int32_t pending_ = 0;
    Mode mode_ = kNormal;
    CKVID storedAlliance_ = kNullID;
    std::uint8_t deferred_ = 0;
    std::uint8_t sortDescending_ = 1;
    std::uint8_t sortByName_ = 0;
    char rollOver_[kTextSize] = {};
    char description_[kTextSize] = {};
};
