// The side-bar panel of the selected armies or fleets, shared by the army
// and the navy window. It shows one unit in detail, the selection as a
// group, or two units side by side while troops move between them; it
// places the main-interface unit buttons (split, detach, create,
// reorganise, disband, merge) and turns their clicks into requests; while
// it is shown a right-button release on the map becomes the move order of
// the selection.
//
// Units are held by identity and looked up again before each use: a unit
// that went while the panel showed it leaves its slot inert (no troops, no
// events, no roll-over text).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kvid.h"
#include "shell/sprite.h"
#include "windows/information_window.h"

class CKVBtn;
class CKVGenericButton;
class CKVLeader;
class CKVUnit;
class CKVUnitList;
class CProvince;
class CUnitSprite;

// The unit pictures of the panel: the unit's own look, drawn by code.
class CKVUnitIWImage : public CSprite {
public:
    CKVUnitIWImage();
    ~CKVUnitIWImage() override;
    // Takes the unit's map look (its owner's picture set), facing front.
    void ShowUnit(CKVUnit& unit);
    // Draws the look with its feet at the point of the target image.
    void DrawAt(CImage* target, std::int32_t x, std::int32_t y);
    bool HasLook() const { return sprite_ != nullptr; }

private:
    std::unique_ptr<CUnitSprite> sprite_;
};

// The landscape behind a unit picture.
class CKVUnitBackground : public CSprite {};

// The picture behind a unit of the province: for fleets the coast in a
// land province (a port) and the open sea elsewhere; for armies
// "unitbg_<terrain>" ("winter" appended on land in winter). Empty (logged)
// without a province or when the terrain's name would lead the path out of
// its folder.
std::string UnitBackgroundPath(const CProvince* province, bool naval);
// Gives the sprite that picture with one frame; a refused or missing one
// leaves it on the plain background ("gfx\empty.bmp").
void SetUnitBackground(CSprite& sprite, std::int32_t province, bool naval);

// The troop numbers a slot shows: for one unit its regiments (armies:
// started thousands of men, started tens of pieces) or ships, rounded up;
// for a group the totals, men above 999 in thousands ("%.3f").
std::string FormatSlotTroops(std::int32_t count, bool group, bool men);
// The rank picture's frame of a leader: 0 for a monarch, else 1 (the
// highest) to 6 by the rank value (lower ranks first).
std::int32_t LeaderRankFrame(const CKVLeader& leader);
// The picture frame of a leader's calling: 1 explorer, 2 conquistador,
// 3 privateer, 0 any other.
std::int32_t LeaderCallingFrame(const CKVLeader& leader);

// The side-bar panel that fits the player's selection now (the battle and
// siege panels take the selection with them).
void ShowSelectionPanelOf(CKVPlayer* player);

// One unit (or the selection as a group) in detail.
class CUnitInfoSlot {
public:
    // The layout points of the slot's elements, from its top-left corner.
    enum Element : std::int32_t {
        kBackground, kPicture, kLeaderCalling, kRank, kName, kFire, kShock, kManoeuvre, kSiege, kMoraleBar,
        kAttrition, kTroops0, kTroops1, kTroops2, kLoad, kMoreLeaders, kPatrol, kSkillFire, kSkillShock,
        kSkillManoeuvre, kSkillSiege, kElementCount
    };

    // The unit (or the group, whose first unit is the unit) at the point;
    // second marks slot B.
    CUnitInfoSlot(CKVUnit* unit, const std::vector<CKVID>& group, std::int32_t x, std::int32_t y, bool second);
    virtual ~CUnitInfoSlot();
    CUnitInfoSlot(const CUnitInfoSlot&) = delete;
    CUnitInfoSlot& operator=(const CUnitInfoSlot&) = delete;

    virtual int HandleEvent(CKVEvent* event);
    virtual int Draw(std::int32_t pass);
    virtual const char* RollOverText(std::int32_t x, std::int32_t y);
    virtual const char* RollOverDescription(std::int32_t x, std::int32_t y);

    // The unit while it is still in play; null once it went (the slot is
    // then inert).
    CKVUnit* GetUnit() const;
    const CKVID& GetUnitID() const { return unitId_; }
    bool IsGroup() const { return group_.size() > 1; }
    const std::vector<CKVID>& GetGroup() const { return group_; }
    // The whole count of the kind (armies 0 infantry, 1 cavalry, 2
    // artillery; fleets 0 warships, 1 galleys, 2 transports) of the unit
    // or the group; 0 once the unit went.
    std::int32_t CountOfKind(std::int32_t kind) const;
    // The leader shown (cycled by the more-leaders button).
    std::int32_t GetLeaderIndex() const { return leaderIndex_; }
    void ShowNextLeader();
    Point GetElement(std::int32_t element) const;
    CSprite& GetBackground() { return *background_; }
    CSprite& GetMoraleBar() { return *moraleBar_; }
    CKVBtn& GetPatrolBox() { return *patrol_; }

    // What the last draw showed.
    struct Shown {
        std::array<std::string, 3> troops;
        std::string load;
        std::string morale;
        std::string leaderName;
        std::int32_t rankFrame = -1;
    };
    const Shown& GetShown() const { return shown_; }

private:
    // The leaders of the unit, commander first.
    std::vector<CKVLeader*> Leaders() const;
    CKVLeader* ShownLeader() const;
    void Place(CSprite& picture, std::int32_t element);
    bool Over(const CSprite& picture, std::int32_t element, std::int32_t x, std::int32_t y) const;
    const char* Keep(std::string text);
    // The description's own copy: the interface asks for the title and the
    // description of a point together and shows both.
    const char* KeepDescription(std::string text);
    // The unit's (or group's) units in play.
    void Collect(CKVUnitList& units) const;

    std::unique_ptr<CKVBtn> moreLeaders_;
    std::unique_ptr<CKVBtn> patrol_;
    std::unique_ptr<CKVUnitIWImage> picture_;
    CKVID unitId_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t pictureSet_ = 0;
    bool second_ = false;
    bool naval_ = false;
    std::vector<CKVID> group_;
    std::int32_t leaderIndex_ = 0;
    std::array<Point, kElementCount> points_{};
    std::unique_ptr<CSprite> rank_;
    std::unique_ptr<CSprite> calling_;
    std::unique_ptr<CSprite> attrition_;
    std::unique_ptr<CSprite> siege_;
    std::unique_ptr<CSprite> manoeuvre_;
    std::unique_ptr<CSprite> fire_;
    std::unique_ptr<CSprite> shock_;
    std::unique_ptr<CSprite> rankFrame_;
    std::unique_ptr<CSprite> numberFrame_;
    std::unique_ptr<CSprite> emptyFrame_;
    std::unique_ptr<CSprite> nameFrame_;
    std::unique_ptr<CSprite> moraleBar_;
    std::unique_ptr<CSprite> load_;
    std::unique_ptr<CSprite> frame_;
    std::unique_ptr<CKVUnitBackground> background_;
    Shown shown_;
    std::string text_;
    std::string description_;
};

// A place of the strip of other units in the province.
class CKVSelectableUnit {
public:
    CKVSelectableUnit();
    ~CKVSelectableUnit();
    virtual int Draw(std::int32_t pass);

    // Shows the unit at the point (null empties the place).
    void Show(CKVUnit* unit, std::int32_t x, std::int32_t y);
    void Clear();
    CKVUnit* GetUnit() const;
    const CKVID& GetUnitID() const { return unitId_; }
    bool Contains(std::int32_t x, std::int32_t y) const;
    CKVBtn& GetButton() { return *button_; }

private:
    std::unique_ptr<CKVUnitIWImage> picture_;
    CKVID unitId_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::unique_ptr<CKVUnitBackground> background_;
    std::unique_ptr<CKVBtn> button_;
};

class CUnitWindow : public CInformationWindow {
public:
    // The interface buttons the window answers.
    static constexpr std::int32_t kSplitButton = kButtonSplitArmy;
    static constexpr std::int32_t kDetachButton = kButtonCreateDetachment;
    static constexpr std::int32_t kCreateButton = kButtonCreateUnit;
    static constexpr std::int32_t kReorganiseButton = kButtonReorganiseArmy;
    static constexpr std::int32_t kDisbandButton = kButtonDisbandArmy;
    static constexpr std::int32_t kMergeButton = kButtonMerge;
    static constexpr std::int32_t kStripPlaces = 3;

    enum View : std::int32_t { kOneUnit = 0, kSeveralUnits = 1, kReorganisation = 2 };

    CUnitWindow(const char* picturePath, CKVPlayer* owner, bool naval);
    ~CUnitWindow() override;

    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void OnHide() override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;
    void OnButton(std::int32_t id) override;

    // The kind pictures of the panel's units.
    virtual void LoadKindPictures() {}
    // Sends the request that moves amount steps of the kind from one unit
    // to the other.
    virtual void TransferTroops(CKVUnit& /*from*/, CKVUnit& /*to*/, std::int32_t /*amount*/, std::int32_t /*kind*/) {}
    // The roll-over title of a kind picture.
    virtual const char* KindRollOverText(std::int32_t kind) = 0;

    // ---- The views ----
    View GetView() const { return view_; }
    CUnitInfoSlot* GetSlotA() const { return slotA_.get(); }
    CUnitInfoSlot* GetSlotB() const { return slotB_.get(); }
    // Opens the reorganisation view of the current unit with B (nothing
    // when either went).
    void OpenReorganisation(CKVUnit& b);
    // BACK: from the reorganisation back to the group.
    void GoBack();
    // One step of the kind between A and B (up: B to A). False, nothing
    // sent, when the giving unit went or has none of the kind.
    bool MoveStep(std::int32_t kind, bool up);
    // Whether the up (B has some) or down (A has some) arrow of the kind
    // is enabled.
    bool MayMoveStep(std::int32_t kind, bool up) const;
    // The next or previous other unit of the player in the province for
    // slot A (b false) or B; false when there is none.
    bool CycleSlot(bool b, bool next);

    // ---- The strip ----
    void RebuildStrip();
    const CKVSelectableUnit& GetStripPlace(std::int32_t i) const { return strip_[static_cast<std::size_t>(i)]; }
    const CKVID& GetStripStart() const { return stripStart_; }
    // Moves the strip one unit on (right) or back; false when it cannot.
    bool ScrollStrip(bool right);
    // A click on a strip place: the player's own unit becomes the selection.
    bool ChooseStripPlace(std::int32_t i);

    // The current unit (the player's current unit: the first selected unit
    // at the refresh) and the current group, in play.
    CKVUnit* GetCurrentUnit() const;
    void GetCurrentGroup(CKVUnitList& units) const;
    bool IsNaval() const { return naval_; }

    // What the button rules allow now (set by the last event).
    struct Buttons {
        bool split = false, reorganise = false, create = false, disband = false, merge = false;
        bool splitShown = false, reorganiseShown = false, disbandShown = false, mergeShown = false,
             createShown = false;
    };
    const Buttons& GetButtons() const { return buttons_; }
    const std::string& GetReorganiseHint() const { return reorganiseHint_; }
    // Works the unit buttons out for the view and places the player's.
    void UpdateButtons();

protected:
    CKVUnit* SlotUnit(const std::unique_ptr<CUnitInfoSlot>& slot) const;
    CSprite& KindPicture(std::int32_t kind) { return *kinds_[static_cast<std::size_t>(kind)]; }
    const char* Keep(std::string text);
    void PlaceInterfaceButton(std::int32_t id, std::int32_t centreX, std::int32_t y, bool enabled);
    // Creates the empty unit beside the current one; its identity (null
    // when nothing was made).
    CKVID CreateUnitBesideCurrent();

private:
    void BuildSlotA();
    void PlaceControls();
    void ShowSelection();
    int HandleOneUnit(CKVEvent* event);
    int HandleSeveralUnits(CKVEvent* event);
    int HandleReorganisation(CKVEvent* event);
    void DisbandCurrent();
    void Merge();
    // The player's units in the current unit's province, in list order.
    std::vector<CKVUnit*> ProvinceUnits() const;
    CKVUnit* Neighbour(CKVUnit* from, bool next, const std::vector<CKVUnit*>& skip) const;

    bool naval_;
    std::unique_ptr<CUnitInfoSlot> slotA_;
    std::unique_ptr<CUnitInfoSlot> slotB_;
    std::array<CKVSelectableUnit, kStripPlaces> strip_;
    std::array<std::unique_ptr<CSprite>, 3> kinds_;
    std::array<std::unique_ptr<CKVBtn>, 3> up_;
    std::array<std::unique_ptr<CKVBtn>, 3> down_;
    std::unique_ptr<CKVGenericButton> back_;
    // Strip left and right, slot-A previous and next, slot-B previous and
    // next.
    std::array<std::unique_ptr<CKVBtn>, 6> arrows_;
    View view_ = kOneUnit;
    CKVID stripStart_;
    std::vector<CKVID> group_;
    // Units made by the create button while the panel is shown.
    std::vector<CKVID> created_;
    Buttons buttons_;
    std::string reorganiseHint_;
    std::string text_;
};
