// The local human player: the country the human on this machine leads,
// and the owner of the interface that belongs to it: the status lines, the
// side bar with its 28 panels, the unit selection and the ten unit groups,
// the open popups and confirmation dialog, the pause handler, the moving
// envoys, the map-mode stack and the fog of war. It carries the end-of-year
// report as a base.
//
// This header stays free of widget, window and drawing headers: the rules
// reach the local player through it. The interface parts are built when
// the player is made while an interface root exists; a player made without
// one (a headless game) makes its side-bar panels on first use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/current_object.h"
#include "core/kvid.h"
#include "core/records.h"
#include "core/stack.h"
#include "country/country.h"
#include "ui/pause_handler.h"
#include "ui/sidebar_panel.h"
#include "ui/view_state.h"
#include "windows/end_of_year_report.h"
#include "world/map_modes.h"

class CChat;
class CChatShowText;
class CDrawable;
class CFont;
class CInterfaceButtonSet;
class CInfoBox;
class CKVCOT;
class CKVMovingMecenatList;
class CKVSelectedUnitList;
class CKVUnit;
class CNewListBox;
class CKVUnitList;
class CKVConstruction;
class CRightClickMenu;
class CSidebarPanels;
class CSprite;
class CSpriteList;
class CWindow;

class CKVPlayer : public CKVCountry, public CKVEndOfYearReport, public CurrentObject<CKVPlayer> {
public:
    static constexpr std::size_t kStatusTextSize = 256;
    static constexpr std::int32_t kNotifierCount = 13;
    static constexpr std::int32_t kMapToggleCount = 5;
    static constexpr std::int32_t kValueIconCount = 7;
    // The display-list orders the player draws at, with their passes.
    static constexpr std::int32_t kDrawOrders[5][2] = {{1250, 0}, {400, 3}, {2398, 2}, {9000, 5}, {2400, 4}};
    static constexpr std::int32_t kEnvoyDrawOrder = 500;

    CKVPlayer();
    explicit CKVPlayer(std::int32_t index);
    // A player that goes leaves no pausing window behind; its interface,
    // panels, popups and travelling envoys go with it.
    ~CKVPlayer() override;

    // Every event addressed to the local country and every input the
    // interface root offers the player, in a fixed order: the pause
    // handler, the confirmation dialog, the report, the game-level events,
    // the popups or the country's own handling, the button states, the fog
    // of war, the per-type work, the shown panel, the map.
    int HandleEvent(CKVEvent* event) override;
    // One of the five passes the player draws at. Answers 0.
    virtual int DrawPass(std::int32_t pass);
    // The count of tutorial steps begun that a tutorial save keeps (0 and
    // nothing kept outside a tutorial).
    virtual void SetHistoryCount(std::int32_t /*n*/) {}
    virtual std::int32_t GetHistoryCount() const { return 0; }

    // The envoys of every country travelling on the map (the player owns
    // the list; it is given every event that reaches the player).
    CKVMovingMecenatList& GetMecenats() { return *mecenats_; }

    CKVPauseHandler& GetPauseHandler() { return *pauseHandler_; }
    const CKVPauseHandler& GetPauseHandler() const { return *pauseHandler_; }

    // Closes every window of the game on the screen but the top bar (the
    // message boxes, popups' boxes, hints, menus): a game that goes takes
    // its boxes with it.
    void CloseGameWindows();

    // Set while a window that pauses the game is open (pausing message
    // boxes, the console, the options menu); game ticks stand still.
    void SetPausingWindowOpen(bool open);
    bool IsPausingWindowOpen() const;

    // ---- The side bar ----
    // Shows the side-bar panel of the number (0 to 27) and answers 0; a
    // number outside the table is refused with a log line.
    int ShowSidebarPanel(std::int32_t panel);
    std::int32_t GetShownSidebarPanel() const;
    std::int32_t GetPreviousSidebarPanel() const;
    // Moves the extra-panel picture off the screen.
    void HideExtraPanel();
    // The 28 side-bar panels (made with the interface, else at first use).
    CSidebarPanels& GetSidebarPanels();
    // The picture a panel shows beside the side bar (the diplomacy panel's
    // action menu stands on it).
    CSprite* GetExtraPanel() const { return extraPanel_.get(); }
    // The country the diplomacy panel acts on, by index (0 none).
    void SetDiplomaticTarget(std::int32_t country) { diplomaticTarget_ = country; }
    std::int32_t GetDiplomaticTarget() const { return diplomaticTarget_; }
    // The country on view: set by the country panel, the diplomacy panel
    // and the right-click menu; the player's own country at first.
    void SetCountryOnView(CKVCountry* country) { focusCountry_ = country; }
    CKVCountry* GetCountryOnView() const { return focusCountry_; }
    // The right-click menu was open when the shown panel came.
    bool WasPanelShownFromMenu() const { return menuOpenMark_ != 0; }
    // The treasury panel's stability slider gives its value to the
    // treasury slider (when the panels exist).
    void OnStabilityShareReleased() override;

    // The status bar's title and info line, written by the side-bar panel
    // shown. A text that does not fit leaves the line empty.
    void SetStatusTitle(const char* text);
    void SetStatusInfo(const char* text);
    const char* GetStatusTitle() const { return statusTitle_; }
    const char* GetStatusInfo() const { return statusInfo_; }

    // A main-interface button the player answers, or one a panel passes on.
    virtual void OnButton(std::int32_t id);
    // The main-interface buttons read from the buttons file; null without
    // an interface.
    CInterfaceButtonSet* GetButtonSet() const { return buttons_.get(); }

    // ---- Selection, groups and view ----
    CKVSelectedUnitList& GetSelection() { return *selection_; }
    // Appends a unit to the selection: it is told it is selected, a first
    // unit gives the selection its kind, and the selection animations
    // start again.
    void AddToSelection(CKVUnit* unit);
    // The view a save keeps: mouse, automatic merchants, the ten unit groups and the panels' toggles.
    CKVViewState& GetViewState() { return view_; }
    std::int32_t GetLastGroup() const { return lastGroup_; }
    const std::array<std::uint8_t, kMapToggleCount>& GetMapToggles() const { return mapToggles_; }
    // A game starts with the map toggles of its map mode: the first on in
    // mode 0, the fourth in mode 7, the third on, the fifth off, the second
    // as it was.
    void SetUpMapToggles(std::int32_t mapMode);
    // The drag box is active: a left press on the map that the mouse has
    // left by more than 16 pixels (|dx| + |dy|).
    bool IsDragging() const;
    void SetDragging(bool dragging) { dragging_ = dragging ? 1 : 0; }
    // Year ends left until the next autosave; -1 never.
    std::int32_t GetAutosaveCountdown() const { return autosaveCountdown_; }
    std::int32_t GetCotOnShow() const { return cotOnShow_; }

    // ---- Working the map (ui/player_map_input.cpp) ----
    // What lies under a screen point (the hit kinds below); the hovered
    // unit, province, centre of trade or construction is left behind.
    std::int32_t HitTestMap(std::int32_t x, std::int32_t y);
    std::int32_t HitTestProvince(std::int32_t x, std::int32_t y);
    // The point lies on the interface, not on the map.
    bool IsPointOverInterface(std::int32_t x, std::int32_t y) const;
    // x 0 and y the lower edge of the side-bar picture.
    Point GetSidebarBottom() const;
    // A right-button release with units selected orders them to the
    // province under the point (or at the mini map's point): 3 taken, 0
    // not. The panels that show units pass every input event here.
    int HandleMoveOrder(CKVEvent* event);
    // The order's second half, once the target province and the marker's
    // map point are known: the legality, the feedback and the requests.
    int OrderSelectionTo(std::int32_t target, Point mapPoint);
    // A unit that goes leaves the selection and the menu's units.
    void OnUnitRemoved(CKVUnit* unit) override;
    // The side-bar panel that fits the selection.
    void ShowSelectionPanel();
    // The command-any-unit switch is on, or the unit is this player's.
    bool MayCommandUnit(const CKVUnit* unit) const;
    // Of this player's units in the province, the largest (the first on
    // equal sizes); null when none stands there.
    CKVUnit* GetLargestOwnUnitIn(std::int32_t province);
    // The unit the right-click menu acts on, kept by identity: a unit that
    // died reads as null.
    void SetCurrentUnit(const CKVID& unit);
    CKVUnit* GetSelectedUnit() const;
    CKVUnit* GetHoveredUnit() const { return hoveredUnit_; }
    std::int32_t GetHoveredProvince() const { return provinceUnderCursor_; }
    std::int32_t GetHoveredCot() const { return cotUnderCursor_; }
    // The move-order marker's map point, and whether the last order was
    // legal (for the marker's picture).
    Point GetMoveMarkerPoint() const { return moveMarkerPoint_; }
    bool WasLastMoveOrderLegal() const { return lastMoveLegal_ != 0; }
    CSprite* GetMoveMarker() const;
    // The map cursor the last tick loop chose (the cursor table's order).
    std::int32_t GetCursorIndex() const { return lastCursor_; }
    // The console's command-any-unit switch: every country's units may be
    // selected and ordered.
    static void SetCommandAnyUnit(bool on);
    static bool IsCommandAnyUnit();
    // The drag box starts at a point (tests and the left press).
    Point GetDragStart() const { return dragStart_; }

    // ---- Confirmed orders, alerts (ui/player_helpers.cpp) ----
    // Carries out the order the confirmation dialog confirmed.
    virtual void CarryOutConfirmedAction(std::int32_t value, std::int32_t kind);
    // The stricter local tests: the country's test, then a colonisation
    // path from the capital.
    bool CanSendColonist(std::int32_t province) override;
    bool CanSendTrader(std::int32_t province) override;
    // The country's troops in the province and in its sea zone, with the
    // order of the purchase panel shown (11 or 12) when it is for there;
    // 0 while the console's no-troop-limits switch is on
    // (ui/player_army_size.cpp).
    std::int32_t GetArmySizeInProvince(std::int32_t province) override;
    // The thirteen alert flags in the notifiers' order.
    const std::array<std::uint8_t, kNotifierCount>& GetAlertFlags() const { return notifierFlags_; }
    // Works the thirteen flags out now (each tick loop and new year do).
    void RefreshAlertFlags() { UpdateAlertFlags(); }
    // What the province window and the religion window chose before asking.
    void SetChosenManufactory(std::int32_t kind) { chosenManufactory_ = kind; }
    void SetChosenReligion(std::int32_t religion) { chosenReligion_ = religion; }
    // The list the unit panel shows and the right-click menu acts on (the
    // selection unless a menu names its own).
    CKVUnitList& GetCurrentUnitList();
    // Whether the selection is of fleets: their move orders, sounds and
    // cursors; the first unit selected sets it.
    bool IsNavalSelection() const { return navalSelection_ != 0; }
    void SetNavalSelection(bool naval) { navalSelection_ = naval ? 1 : 0; }

    // ---- Right-click menus (ui/player_menus.cpp) ----
    // The open menu's input: 0 without one; a finished menu goes (3).
    int HandleMenuInput(CKVEvent* event);
    CRightClickMenu* GetRightClickMenu() const { return menu_; }
    std::int32_t GetMenuProvince() const { return menuProvince_; }
    CKVSelectedUnitList& GetMenuUnits() { return *menuUnits_; }
    // Builds and shows the menu of a hit kind for the unit or province, as
    // a right click on them does; null when the kind offers none.
    CRightClickMenu* OpenMenuFor(std::int32_t kind, CKVUnit* unit, std::int32_t province);
    // Closes the open menu as a finished one does.
    void CloseRightClickMenu();

    // ---- Popups and the confirmation dialog ----
    // The open proposal popups; each is offered input before the panel.
    CSpriteList& GetPopups() { return *popups_; }
    // The folded popups' stack at the screen's right: its top is set again
    // before the popups are drawn, and each folded popup drawn moves it
    // down by the step and is drawn there.
    static constexpr std::int32_t kPopupStackTop = 12;
    void ResetFoldedPopupY() { foldedPopupY_ = kPopupStackTop; }
    std::int32_t NextFoldedPopupY(std::int32_t step) { return foldedPopupY_ += step; }
    // The open confirmation dialog (owned); it gets every event first
    // after the pause handler and goes when it answers 1.
    void SetConfirmDialog(std::unique_ptr<CDrawable> dialog);
    CDrawable* GetConfirmDialog() const { return confirmDialog_.get(); }

    // ---- Chat ----
    // Tab in a network game: opens the chat line (folding the message log
    // and remembering whether it was shown), or gives its edit box the
    // focus when it is open.
    void OpenChatBox();
    // The chat line goes (Escape, or its line was sent); the message log
    // comes back as it was before the line opened.
    void CloseChatBox();
    CChat* GetChatBox() const { return chatBox_.get(); }
    // The received chat lines (network games only).
    CChatShowText* GetChatText() const { return chatText_.get(); }

    // ---- Map modes and the fog of war ----
    // Saves the map's mode, flags and reference country.
    void PushMapMode();
    // Gives the map back the newest saved mode for the local country;
    // nothing with an empty stack.
    void PopMapMode();
    std::int32_t GetMapModeDepth() const { return mapModes_.GetCount(); }
    // Asks for the fog of war to be worked out again.
    void RequestMapRefresh() override;
    bool NeedsFogOfWarUpdate() const { return fogRequest_ != 0; }
    // Works out which provinces the local country sees: the visible byte
    // and the shade bit of every province.
    void UpdateFogOfWar();

    // The country's own handling of a failed facility build.
    int OnBuildFacilityFailedBase(CKVEvent* event) { return CKVCountry::OnBuildFacilityFailed(event); }

    // What the local player sees and hears of its own country's events
    // (ui/player_messages.cpp): a message and a sound, then (unless said)
    // the country's own handler.
    int OnMissionCompleted(CKVEvent* event) override;
    int OnMissionFailed(CKVEvent* event) override;
    // A manufactory finished or given up: told, and (finished) completed
    // here without the country's handler.
    int OnBuildFacility(CKVEvent* event) override;
    int OnBuildFacilityFailed(CKVEvent* event) override;
    int OnKillLeader(CKVEvent* event) override;
    int OnActivateLeader(CKVEvent* event) override;
    int OnActivateMonarch(CKVEvent* event) override;
    int OnDiscoverProvince(CKVEvent* event) override;
    int OnAcceptShareExploration(CKVEvent* event) override;

    // ---- What the player reads: top bar, notifiers, roll-over ----
    static constexpr std::size_t kRollOverTextSize = 8192;
    // The save messages of the top bar (shown in the next pass 2 only).
    enum SaveMessage : std::int32_t { kSaveMessageAutosave, kSaveMessageQuickLoad, kSaveMessageQuickSave };
    void FlagSaveMessage(SaveMessage which) { saveMessageFlags_[static_cast<std::size_t>(which)] = 1; }
    // The text key of the save message the last pass 2 drew (empty: none).
    const char* GetLastSaveMessage() const { return lastSaveMessage_; }
    // Loads the country's shield into button 64.
    void LoadShield();
    // The notifiers' flags (filled by the alert rules) and buttons.
    std::array<std::uint8_t, kNotifierCount>& GetNotifierFlags() { return notifierFlags_; }
    CSprite* GetNotifier(std::int32_t k) const;
    // Places the shown notifiers in the top bar (parks the others).
    void LayoutNotifiers();
    bool IsOverNotifier(std::int32_t x, std::int32_t y) const;
    // The short and the detailed text of the notifier under the point;
    // null when none.
    const char* GetNotifierText(std::int32_t x, std::int32_t y);
    const char* GetNotifierDetail(std::int32_t x, std::int32_t y);
    // The roll-over texts (rebuilt every tick loop) and the country whose
    // small shield the tooltip shows (0 none).
    const char* GetRollOverTitle() const { return rollTitle_.c_str(); }
    const char* GetRollOverDescription() const { return rollDescription_.c_str(); }
    std::int32_t GetRollOverShieldCountry() const { return rollShieldCountry_; }
    // Loads the country's small shield into the roll-over's shield sprite;
    // the same country again loads nothing.
    void LoadRolloverShield(std::int32_t country);
    // The pictures beside the tooltip's first and second text (null none):
    // the first is the small shield while the roll-over names a country.
    CSprite* GetTooltipIcon(std::size_t k) const { return k < tooltipIcons_.size() ? tooltipIcons_[k] : nullptr; }
    void SetRollOverTexts(const char* title, const char* description);
    // The tooltip as the last pass 5 placed it (x, y, width, height).
    const std::array<std::int32_t, 4>& GetTooltipBox() const { return tooltipBox_; }
    // The centre of trade whose panel the trade button shows.
    void SetCotOnShow(std::int32_t province) { cotOnShow_ = province; }

    // What the local player sees of its colonists, traders, proposals and
    // discoveries (ui/player_news.cpp). The proposals open answer popups;
    // a peace offer to a player that holds nothing of its own is accepted.
    int OnColonisationSuccess(CKVEvent* event) override;
    int OnColonisationFailed(CKVEvent* event) override;
    int OnColonisationBounced(CKVEvent* event) override;
    int OnTradePostSuccess(CKVEvent* event) override;
    int OnTradePostFailed(CKVEvent* event) override;
    int OnTradePostBounced(CKVEvent* event) override;
    int OnTradeAgreementOffer(CKVEvent* event) override;
    int OnMilitaryAccessRequest(CKVEvent* event) override;
    int OnAskExtendLoan(CKVEvent* event) override;
    int OnOfferLoan(CKVEvent* event) override;
    int OnExecOfferAnnexation(CKVEvent* event) override;
    int OnOfferPeace(CKVEvent* event) override;
    int OnExecInviteAlliance(CKVEvent* event) override;
    int OnExecAskjoinAlliance(CKVEvent* event) override;
    int OnRequestHonorAlliance(CKVEvent* event) override;
    void AnswerCallToAllies(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                            std::int32_t f) override;
    // The proposal's kind (the i32 at 16) and the proposing country (at
    // 20): only kind 7, an exchange of discoveries, is answered.
    int OnProposal(CKVEvent* event) override;
    int OnAskShareExploration(CKVEvent* event) override;
    int OnDeclineShareExploration(CKVEvent* event) override;
    int OnStealExploration(CKVEvent* event) override;
    int OnDiscoverCountry(CKVEvent* event) override;
    int OnExecDestroyTPost(CKVEvent* event) override;
    int OnExecStartBuildImprovement(CKVEvent* event) override;
    // No province controlled, or none of its own national provinces owned
    // and controlled and no province of its capital's area controlled.
    bool IsHelpless() const;

    // ---- A game opens and closes (ui/player_timed.cpp, ui/info_box.cpp) ----
    // Opens the info box (the F1 key); nothing while the one opened last
    // is still open.
    void ShowInfoBox();
    CInfoBox* GetOpenInfoBox() const;
    // Set once a winner was looked for and announced (event 372).
    bool IsWinnerDeclared() const { return winnerDeclared_ != 0; }
    // The flags the top bar reads once: [0] an autosave was asked for.
    const std::array<std::uint8_t, 3>& GetSaveMessageFlags() const { return saveMessageFlags_; }

    // The player's drawable, input and button parts (the display list, the
    // interface root and the buttons hold them).
    class DrawPart;
    class InputPart;
    class ButtonPart;

private:
    void Construct();
    void BuildInterface();
    void UpdateButtonStates();
    int HandleGameLevelEvent(CKVEvent* event, bool& handled);
    int HandleQuestionAnswer(CKVEvent* event);
    void EmptyMapDots();
    void DeselectAll();

    // Work the player hands on to later parts of the interface.
    int HandleKeyUp(CKVEvent* event);
    void HandleMapHover(CKVEvent* event);
    void HandleMapDragStart(CKVEvent* event);
    int HandleMapClick(CKVEvent* event);
    int HandleRightClick(CKVEvent* event);
    // Map input helpers (ui/player_map_input.cpp, ui/player_menus.cpp).
    int HandleLeftRelease(CKVEvent* event);
    int HandleDoubleClick(CKVEvent* event);
    void ClickAt(std::int32_t x, std::int32_t y, bool& ended, int& answer);
    void SelectInBox(std::int32_t x, std::int32_t y);
    void CycleSelection(bool forward);
    void RecallGroup(std::int32_t group);
    void CentreViewOn(std::int32_t x, std::int32_t y);
    void PlaceMoveMarker(Point at, bool legal);
    void TickMoveMarker(CKVEvent* event);
    bool IsMoveOrderLegal(std::int32_t target);
    std::int32_t ChooseCursorIndex();
    void OpenMenu(CRightClickMenu* menu);
    void ForgetMapInput();
    bool MenuContains(std::int32_t x, std::int32_t y) const;
    void BuildUnitMenu(CRightClickMenu& menu);
    void BuildOwnProvinceMenu(CRightClickMenu& menu, std::int32_t kind);
    void BuildForeignProvinceMenu(CRightClickMenu& menu);
    int HandleNotifierClick(CKVEvent* event, bool& acted);
    void CheckVictory();
    void DeclareWinner();
    void PostRankMessage();
    void PlaceMerchantsAutomatically();
    void UpdateCotLabels();
    void UpdateAlertFlags();
    void RunAutosaveRule();
    void ClipAutosaveCountdown();
    void BuildRollOverText();
    void ChooseCursor();
    void OnGameStartWork();
    // A centre of trade's score for the automatic merchants: -2 where this
    // player may not trade or has not discovered the seat.
    std::int32_t ScoreCentreForMerchants(const CKVCOT& centre);
    friend struct PlayerTimedWorkAccess;
    void PlaceInterfaceButtons();
    void DrawHandedOn(std::int32_t pass);

    // Interface parts (null without an interface root).
    std::unique_ptr<CInterfaceButtonSet> buttons_;
    std::int32_t cotOnShow_ = 0;
    std::uint8_t panelButtonFlag_ = 0;
    std::array<std::uint8_t, kNotifierCount> notifierFlags_{};
    std::unique_ptr<CSprite> notifierBackground_;
    std::array<std::unique_ptr<CSprite>, kNotifierCount> notifiers_;
    std::unique_ptr<CSprite> statusBar_;
    std::uint8_t menuOpenMark_ = 0;
    std::int32_t diplomaticTarget_ = 0;
    std::int32_t menuProvince_ = 0;
    CKVID menuUnit_;
    CKVID menuConstruction_ = kNullID;
    std::unique_ptr<CKVSelectedUnitList> menuUnits_;
    std::unique_ptr<CSpriteList> popups_;
    std::int32_t foldedPopupY_ = kPopupStackTop;
    std::unique_ptr<CDrawable> confirmDialog_;
    std::unique_ptr<CChat> chatBox_;
    std::unique_ptr<CChatShowText> chatText_;
    std::unique_ptr<CKVMovingMecenatList> mecenats_;
    std::unique_ptr<CKVPauseHandler> pauseHandler_;
    std::unique_ptr<CSprite> extraPanel_;
    CKVCountry* focusCountry_ = nullptr;
    std::unique_ptr<CSprite> spareSprite_;
    std::unique_ptr<CSidebarPanels> panels_;
    std::array<std::uint8_t, kMapToggleCount> mapToggles_{0, 1, 1, 0, 0};
    CWindow* topBar_ = nullptr;  // in the interface root's window list
    // The top bar while it is in the window list or taken out by pass 2;
    // null once the windows were closed under it.
    CWindow* LiveTopBar();
    std::unique_ptr<CSprite> warSprite_;
    std::array<std::unique_ptr<CSprite>, kValueIconCount> valueIcons_;
    std::uint8_t valueIconsShown_ = 1;
    std::int32_t dateWidth_ = 0;
    std::unique_ptr<CSprite> selectionFrame_;
    std::unique_ptr<CKVSelectedUnitList> selection_;
    CFont* smallFont_ = nullptr;
    std::int32_t provinceUnderCursor_ = 0;
    CStack<CKVMapMode*> mapModes_;
    std::uint8_t fogRequest_ = 0;
    Point dragStart_{0, 0};
    std::uint8_t dragging_ = 0;
    std::int32_t cotUnderCursor_ = 0;
    CKVViewState view_;
    std::int32_t lastGroup_ = -1;
    std::array<std::unique_ptr<CSprite>, 3> selectAnimations_;
    // Working the map.
    CKVID currentUnit_;
    CKVConstruction* hoveredConstruction_ = nullptr;
    CKVUnit* hoveredUnit_ = nullptr;
    std::uint8_t navalSelection_ = 0;
    std::int32_t selectAnimationIndex_ = 0;
    std::unique_ptr<CSprite> moveMarker_;
    Point moveMarkerPoint_{0, 0};
    std::uint8_t lastMoveLegal_ = 0;
    std::int32_t lastCursor_ = 0;
    std::int32_t chosenManufactory_ = 0;
    std::int32_t chosenReligion_ = 0;
    CKVUnitList* currentUnits_ = nullptr;
    // The open menu and its input part (owned; freed by ForgetMapInput).
    CRightClickMenu* menu_ = nullptr;
    class MenuPart;
    MenuPart* menuPart_ = nullptr;
    char statusTitle_[kStatusTextSize] = {};
    char statusInfo_[kStatusTextSize] = {};
    std::unique_ptr<CSprite> sidebarBanner_;
    std::unique_ptr<CSprite> sidebarTop_;
    std::array<std::uint8_t, 3> saveMessageFlags_{};
    std::int32_t autosaveCountdown_ = -1;
    std::uint8_t winnerDeclared_ = 0;
    CInfoBox* infoBox_ = nullptr;  // in the interface root's window list
    std::unique_ptr<DrawPart> drawPart_;
    std::unique_ptr<InputPart> inputPart_;
    std::unique_ptr<ButtonPart> buttonPart_;
    // What the player reads (ui/player_draw.cpp, player_rollover.cpp).
    void DrawTopBar();
    void DrawTooltip();
    void DrawSelectionMarkers();
    void ApplyMapModeTail(std::int32_t mode);
    void TogglePoliticalMap();
    bool BuildTopBarText(std::int32_t x, std::int32_t y);
    bool BuildInterfaceText(std::int32_t x, std::int32_t y);
    void BuildMapText(std::int32_t x, std::int32_t y);
    void BuildRollOverTexts();
    const char* lastSaveMessage_ = "";
    std::string rollTitle_;
    std::string rollDescription_;
    std::int32_t rollShieldCountry_ = 0;
    std::unique_ptr<CSprite> rollShield_;
    std::int32_t rollShieldLoaded_ = 0;
    std::array<CSprite*, 2> tooltipIcons_{};
    std::unique_ptr<CWindow> tooltipWindow_;
    std::unique_ptr<CNewListBox> tooltipList_;
    std::array<std::int32_t, 4> tooltipBox_{};
    Point restPoint_{-1, -1};
    bool topBarTakenOut_ = false;
    std::int32_t restStart_ = 0;
};

// The local player, null in a game without one.
inline CKVPlayer* GetLocalPlayer() { return CKVPlayer::GetCurrent(); }

// The local player's pausing-window flag, read by the clock's timer thread.
bool LocalPlayerHasPausingWindow();

// The autosave countdown of an options autosave setting: 0 never (-1), 1
// at the first year end (0), 2 every 3 years, 3 every 5, 4 every 10; any
// other value as never.
std::int32_t AutosaveCountdownFromSetting(std::int32_t setting);
