/*
 * Connects the local player's country with the screen, the mouse and the keyboard. Construct
 * registers small parts with the display list, the interface and the buttons, and each part
 * forwards to the one CKVPlayer. HandleEvent passes an event down a fixed chain, from the pause
 * handler and dialogs through game-level events, popups or the country, to the side panel and last
 * the map, and stops where it is taken. Without an interface the widgets are never built, so their
 * pointers are tested before use. Whether a pausing window is open is kept outside the object,
 * because the clock's thread reads it.
 */
#include "ui/player.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "military/unit.h"
#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/chat.h"
#include "ui/interface.h"
#include "ui/map_dots.h"
#include "ui/message_log.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/window.h"
#include "windows/information_window.h"
#include "windows/treasury_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/moving_mecenat.h"

namespace {

// Shared with the clock's timer thread, so it lives apart from the player
// object and is read and written whole.
std::atomic<std::uint8_t> g_pausingWindow{0};

constexpr std::int32_t kTopBarFrameStyle = 8;
constexpr std::int32_t kPlayerSidebarWidth = 224;
constexpr std::int32_t kPlayerTopBarHeight = 32;
constexpr std::int32_t kLogKeep = 100;
constexpr std::int32_t kPauseHotkey = 19;

// A file's place in this list is its notifier's index in notifiers_, so the two must keep the same
// order.
constexpr const char* kNotifierFiles[CKVPlayer::kNotifierCount] = {
    "budget.bmp",    "revoltrisk.bmp",  "policy.bmp",     "maintenance_war.bmp", "maintenance_peace.bmp",
    "max_invest.bmp", "truce.bmp",      "casus_belli.bmp", "war.bmp",            "improvement.bmp",
    "exiled.bmp",    "naval_attrition.bmp", "loan.bmp"};
// Created in this order (merchant first); kept in the bar's order.
constexpr const char* kValueIconFiles[CKVPlayer::kValueIconCount] = {
    "btn_bar_merchant", "btn_bar_colonist", "btn_bar_diplomat", "btn_bar_missionary",
    "btn_bar_treasury", "btn_bar_manpower", "btn_bar_stability"};
// The place in the list is the index in selectAnimations_: 0 navy, 1 army, 2 port.
constexpr const char* kSelectAnimationFiles[3] = {"selectanim_navy.bmp", "selectanim_army.bmp",
                                                  "selectanim_port.bmp"};
// Nine frames of 15 ticks each make one full round of 135 ticks.
constexpr std::int32_t kSelectionFrameCount = 9;
constexpr std::int32_t kSelectionFrameTicks = 15;
constexpr std::int32_t kSelectAnimationFrames = 13;
constexpr std::int32_t kWarFrames = 6;

// Picks the buttons whose clicks go to this player; BuildInterface leaves the handler of any other
// id, such as 44 to 46 or 63, as it was.
bool IsPlayerButton(std::int32_t id) {
    return (id >= 0 && id <= 7) || (id >= 40 && id <= 43) || id == 47 || (id >= 57 && id <= 62) ||
           (id >= 64 && id <= 88) || (id >= 92 && id <= 94);
}

std::unique_ptr<CSprite> StyleSprite(const char* file) {
    return std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
}

// "btn_bar_treasury" becomes "buttons\btn_bar_treasury.bmp".
std::string InButtons(const char* file) { return std::string("buttons\\") + file + ".bmp"; }

// Decides the way an event takes in HandleEvent: the types listed go to the popups, and one that
// is not listed goes to the envoys and the country instead, apart from the animation tick.
bool IsInputType(std::uint16_t type) {
    switch (type) {
        case _CKVEVT_MOUSEWHEEL_:
        case _CKVEVT_MOUSEMOVE_:
        case _CKVEVT_MOUSELBUP_:
        case _CKVEVT_MOUSERBUP_:
        case _CKVEVT_MOUSELBDOWN_:
        case _CKVEVT_MOUSELBHELD_:
        case _CKVEVT_MOUSELBDOUBLECLICK_:
        case _CKVEVT_KEYUP_:
            return true;
        default:
            return false;
    }
}

void EnableButton(CInterfaceButtonSet& set, std::int32_t id) {
    if (CKVInterfaceBaseBtn* button = set.Get(id)) button->Enable();
}

// A text that does not fit is not cut: the line becomes empty. Null gives an empty line as well.
void CopyStatusText(char (&line)[CKVPlayer::kStatusTextSize], const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // Equal length is already too long, because the closing zero needs a place of its own.
    if (length >= sizeof line) {
        line[0] = '\0';
        return;
    }
    if (length > 0) std::memcpy(line, text, length);
    line[length] = '\0';
}

}  // namespace

// ---- The player's parts -------------------------------------------------------

class CKVPlayer::DrawPart : public CDrawable {
public:
    explicit DrawPart(CKVPlayer* player) : player_(player) { SetName("player"); }
    int HandleEvent(CKVEvent* event) override { return player_->HandleEvent(event); }
    int Draw(std::int32_t pass) override { return player_->DrawPass(pass); }

private:
    // Not owned: the player owns this part and takes it off the display list before it goes.
    CKVPlayer* player_;
};

// The interface's input receiver. It ends in the same CKVPlayer::HandleEvent as the draw part, so
// input and other events share one chain.
class CKVPlayer::InputPart : public CInputable {
public:
    explicit InputPart(CKVPlayer* player) : player_(player) {}
    int HandleInput(CKVEvent* event) override { return player_->HandleEvent(event); }

private:
    CKVPlayer* player_;
};

// Set as the handler of each button that IsPlayerButton accepts, so a click arrives as a plain id.
class CKVPlayer::ButtonPart : public CButtonHandler {
public:
    explicit ButtonPart(CKVPlayer* player) : player_(player) {}
    void OnButton(std::int32_t id) override { player_->OnButton(id); }

private:
    CKVPlayer* player_;
};

// Setting 3 gives a count of 5. A setting outside 1 to 4 gives -1, which stays distinct from the 0
// of setting 1.
std::int32_t AutosaveCountdownFromSetting(std::int32_t setting) {
    switch (setting) {
        case 1: return 0;
        case 2: return 3;
        case 3: return 5;
        case 4: return 10;
        default: return -1;
    }
}

// ---- Construction and destruction ----------------------------------------------

CKVPlayer::CKVPlayer() { Construct(); }

CKVPlayer::CKVPlayer(std::int32_t index) : CKVCountry(index) { Construct(); }

// Makes first what works without an interface. The parts must exist before BuildInterface, which
// hands inputPart_ to the interface and buttonPart_ to the buttons.
void CKVPlayer::Construct() {
    popups_ = std::make_unique<CSpriteList>();
    pauseHandler_ = std::make_unique<CKVPauseHandler>(this);
    // Exists only in a network game, so each use tests it for null.
    if (CNetwork::IsNetworkGame()) chatText_ = std::make_unique<CChatShowText>();
    selection_ = std::make_unique<CKVSelectedUnitList>();
    menuUnits_ = std::make_unique<CKVSelectedUnitList>();
    // The clock's flag stays set while a pausing box is already open.
    if (CNiceMsgBoxBasePause::GetPausingWindowCount() == 0) g_pausingWindow.store(0);
    drawPart_ = std::make_unique<DrawPart>(this);
    inputPart_ = std::make_unique<InputPart>(this);
    buttonPart_ = std::make_unique<ButtonPart>(this);
    // The same part is entered once for each row of the table; DrawPass tells the entries apart by
    // their pass.
    for (const auto& entry : kDrawOrders) AddToDisplayList(drawPart_.get(), entry[0], entry[1]);
    mecenats_ = std::make_unique<CKVMovingMecenatList>();
    AddToDisplayList(mecenats_.get(), kEnvoyDrawOrder, 0);
    focusCountry_ = this;
    autosaveCountdown_ = AutosaveCountdownFromSetting(GetConfigRecord().autosave);
    if (GetInterface() != nullptr) BuildInterface();
}

// Builds the widgets and lends several of them to the interface as plain pointers. Whatever is
// lent here has to be taken back in the destructor, or the interface would keep pointers to
// deleted objects.
void CKVPlayer::BuildInterface() {
    CInterface* root = GetInterface();
    statusBar_ = StyleSprite("statusbar.bmp");
    buttons_ = std::make_unique<CInterfaceButtonSet>();
    LoadInterfaceButtons(*buttons_);
    root->SetPlayerButtons(buttons_.get());
    // Unlike the button set, the dots are handed over for good: the interface owns them and the
    // player reaches them through GetMapDots.
    root->SetMapDots(std::make_unique<CShowDots>(this));
    AddToDisplayList(root->GetMapDots(), kMapDotsDrawOrder, 0);

    selectionFrame_ = StyleSprite("statusbarselect.bmp");
    selectionFrame_->SetFrameCount(kSelectionFrameCount);
    selectionFrame_->SetTicksPerFrame(kSelectionFrameTicks);

    // Starts where the side bar ends and fills the rest of the width: 1024 - 224 = 800 pixels on a
    // screen 1024 wide.
    const Point topBarAt{kPlayerSidebarWidth, 0};
    auto topBar = std::make_unique<CWindow>(&topBarAt, kTopBarFrameStyle, true, GetScreenWidth() - kPlayerSidebarWidth,
                                            kPlayerTopBarHeight);
    // The interface's window list receives the released pointer; this copy lets the destructor
    // find the bar and lets CloseGameWindows spare it.
    topBar_ = topBar.get();
    root->AddWindow(topBar.release());

    for (std::size_t k = 0; k < selectAnimations_.size(); ++k) {
        selectAnimations_[k] = StyleSprite(kSelectAnimationFiles[k]);
        selectAnimations_[k]->SetFrameCount(kSelectAnimationFrames);
        selectAnimations_[k]->SetPlayOnce(true);
    }
    root->AddInputReceiver(inputPart_.get());

    sidebarBanner_ = StyleSprite("sidebar_banner1.bmp");
    // The chosen shield style is a folder name: a style "x" loads "shields\x\sidebar_top.bmp".
    const std::string top = std::string("shields\\") + GetShellSettings().ShieldStyle + "\\sidebar_top.bmp";
    sidebarTop_ = StyleSprite(top.c_str());
    smallFont_ = GetFont("14.bmp");
    // A map mode can be set only once the provinces exist, and the player may be built before
    // them.
    if (HasProvinceArray()) SetMapMode(GetIndex(), kMapModeTerrain);

    panels_ = std::make_unique<CSidebarPanels>(this);
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        CKVInterfaceBaseBtn* button = buttons_->Get(id);
        // Not each id has a button, so gaps in the set are passed over.
        if (button == nullptr || !IsPlayerButton(id)) continue;
        button->handler = buttonPart_.get();
        if (id == kButtonPause) button->hotkey = kPauseHotkey;
    }
    spareSprite_ = std::make_unique<CSprite>();
    extraPanel_ = std::make_unique<CSprite>();
    warSprite_ = StyleSprite("top_war.bmp");
    warSprite_->SetFrameCount(kWarFrames);
    for (std::size_t k = 0; k < valueIcons_.size(); ++k)
        valueIcons_[k] = StyleSprite(InButtons(kValueIconFiles[k]).c_str());
    for (std::size_t k = 0; k < notifiers_.size(); ++k) {
        const std::string file = std::string("notifiers\\") + kNotifierFiles[k];
        auto button = std::make_unique<CKVBtn>(GetInterfaceImagePath(file.c_str()).c_str(), 0);
        button->SetFrameCount(1);
        // Parked far off the screen, out of sight and out of the mouse's reach until it is given a
        // place.
        button->SetPosition(-1000, -1000);
        notifiers_[k] = std::move(button);
    }
    notifierBackground_ = StyleSprite("notifiers\\bg_notifiers.bmp");
    LoadShield();
}

// First withdraws from the interface everything it was lent, then leaves the display list, and
// only then deletes the parts. The reverse order would leave others with pointers to deleted
// objects.
CKVPlayer::~CKVPlayer() {
    CInterface* root = GetInterface();
    if (root != nullptr) {
        root->RemoveInputReceiver(inputPart_.get());
        if (buttons_ != nullptr) {
            // Another player may have put its own buttons or dots there since, so each is cleared
            // only while it is still this player's.
            if (root->GetPlayerButtons() == buttons_.get()) root->SetPlayerButtons(nullptr);
            if (root->GetMapDots() != nullptr && root->GetMapDots()->GetPlayer() == this) root->SetMapDots(nullptr);
        }
        // The bar is deleted only if the window list still held it or the player had taken it out
        // before. Found in neither place, it is no longer the player's to delete.
        if (topBar_ != nullptr && (root->RemoveWindow(topBar_) || topBarTakenOut_)) delete topBar_;
    }
    topBar_ = nullptr;
    // The slot is emptied before the chat box is deleted, and only when it holds this very box.
    if (root != nullptr && chatBox_ != nullptr && root->GetSlot(InterfaceSlot::kChatBox) == chatBox_.get())
        root->SetSlot(InterfaceSlot::kChatBox, nullptr);
    chatBox_.reset();
    chatText_.reset();
    ForgetMapInput();
    RemoveFromDisplayList(drawPart_.get());
    RemoveFromDisplayList(mecenats_.get());
    // Each popup leaves the list as it goes: the busy list only marks it.
    popups_->SetBusy();
    popups_->DeleteAll();
    popups_.reset();
    confirmDialog_.reset();
    panels_.reset();
    // The buttons are deleted through the set, so this has to come before the set itself goes.
    if (buttons_ != nullptr) DeleteInterfaceButtons(*buttons_);
    buttons_.reset();
    // The list holds plain pointers that belong to the player, so each is popped and deleted until
    // none is left.
    CKVMapMode* mode = nullptr;
    while (mapModes_.Pop(mode)) delete mode;
    // There is one flag for the whole program: the end of some other player object must not clear
    // what the local player's window has set.
    if (GetLocalPlayer() == this) g_pausingWindow.store(0);
}

// Closes the windows in the interface's list but keeps the top bar, which lasts as long as the
// player.
void CKVPlayer::CloseGameWindows() {
    CInterface* root = GetInterface();
    if (root == nullptr) return;
    std::vector<CDrawable*> windows;
    // The pointers are copied first, because deleting during ForEach would change the list while
    // it is being walked.
    root->GetWindows().ForEach([&](CDrawable* window) {
        if (window != topBar_) windows.push_back(window);
    });
    // A window may close others as it goes: each is deleted only while
    // the list still holds it.
    for (CDrawable* window : windows)
        if (root->RemoveWindow(window)) delete window;
}

// ---- Panels -------------------------------------------------------------------

CSidebarPanels& CKVPlayer::GetSidebarPanels() {
    // Made on demand, for a player that was built without an interface.
    if (panels_ == nullptr) panels_ = std::make_unique<CSidebarPanels>(this);
    return *panels_;
}

// Reads panels_ directly, so that this call does not create the panels just to find no treasury
// among them.
void CKVPlayer::OnStabilityShareReleased() {
    if (panels_ == nullptr) return;
    if (auto* treasury = dynamic_cast<CTreasuryWindow*>(panels_->Get(kPanelTreasury))) treasury->ReleaseStabilityShare();
}

std::int32_t CKVPlayer::GetShownSidebarPanel() const { return panels_ != nullptr ? panels_->GetShownNumber() : kPanelNone; }

std::int32_t CKVPlayer::GetPreviousSidebarPanel() const {
    return panels_ != nullptr ? panels_->GetPreviousNumber() : kPanelNone;
}

// Answers 0 for a refused number as well as after showing a panel, so a caller learns nothing from
// the answer; GetShownSidebarPanel tells what is on show.
int CKVPlayer::ShowSidebarPanel(std::int32_t panel) {
    if (panel < 0 || panel >= CSidebarPanels::kPanelCount) {
        MOD_LOG("Side-bar panel %d refused: the panels run from 0 to %d\n", static_cast<int>(panel),
                static_cast<int>(CSidebarPanels::kPanelCount - 1));
        return 0;
    }
    CInterface* root = GetInterface();
    // Remembers whether the right-click menu was open when the panel was asked for, before
    // anything below can change that.
    menuOpenMark_ = root != nullptr && root->GetSlot(InterfaceSlot::kRightClickMenu) != nullptr ? 1 : 0;
    CSidebarPanels& panels = GetSidebarPanels();
    if (panel == kPanelNone) {
        const CProvince* selected =
            HasProvinceArray() ? GetProvince(CGameMapBase::GetSelectedProvince()) : nullptr;
        // With a river province selected, the status lines stay and the map mode picks no panel. A
        // null province, as before the map is loaded, goes through the block.
        if (selected == nullptr || !selected->IsRiver()) {
            SetStatusTitle(" ");
            SetStatusInfo(" ");
            switch (GetCurrentMapMode()) {
                case 2: ShowSidebarPanel(kPanelGoods); break;
                case 3:
                case 9:
                case 10: ShowSidebarPanel(kPanelProvince); break;
                case 5: ShowSidebarPanel(kPanelDiplomacy); break;
                case 8:
                    if (HasProvinceArray()) SetMapMode(GetIndex(), kMapModeTerrain);
                    break;
                default: break;
            }
        }
    }
    // Clears what belonged to the former panel. The buttons are all hidden and then placed anew,
    // so none stays behind from the old layout.
    HideExtraPanel();
    EmptyMapDots();
    if (buttons_ != nullptr) HideInterfaceButtons(*buttons_);
    PlaceInterfaceButtons();
    // Show is told whether units are selected, so it must run before DeselectAll below, which
    // empties the selection.
    panels.Show(panel, !selection_->IsEmpty());
    const std::int32_t shown = panels.GetShownNumber();
    // Judged by the panel now on show, not by the one asked for. The five unit and battle panels
    // keep the selection they display; any other drops it.
    if (shown != kPanelArmy && shown != kPanelLandBattle && shown != kPanelSiege && shown != kPanelNavalBattle && shown != kPanelNavy) DeselectAll();
    return 0;
}

// Hiding means moving the sprite past the top left corner by its own size and 10 more: 200 by 150
// pixels goes to -210, -160. Without an image the height counts as 0.
void CKVPlayer::HideExtraPanel() {
    if (extraPanel_ == nullptr) return;
    const std::int32_t height = extraPanel_->GetImage() != nullptr ? extraPanel_->GetHeight() : 0;
    extraPanel_->SetPosition(-extraPanel_->GetWidth() - 10, -height - 10);
}

// The dots may belong to another player object by now; only this player's own are cleared.
void CKVPlayer::EmptyMapDots() {
    CInterface* root = GetInterface();
    if (root == nullptr || root->GetMapDots() == nullptr || root->GetMapDots()->GetPlayer() != this) return;
    root->GetMapDots()->ClearMarks();
}

void CKVPlayer::DeselectAll() { selection_->DeselectAll(); }


void CKVPlayer::SetStatusTitle(const char* text) { CopyStatusText(statusTitle_, text); }

void CKVPlayer::SetStatusInfo(const char* text) { CopyStatusText(statusInfo_, text); }

// Takes ownership; a dialog held until now is deleted by the assignment.
void CKVPlayer::SetConfirmDialog(std::unique_ptr<CDrawable> dialog) { confirmDialog_ = std::move(dialog); }

void CKVPlayer::SetPausingWindowOpen(bool open) { g_pausingWindow.store(open ? 1 : 0); }

bool CKVPlayer::IsPausingWindowOpen() const { return g_pausingWindow.load() != 0; }

// Reads the flag without a player object, which lets the pause handler ask at any time.
bool LocalPlayerHasPausingWindow() { return g_pausingWindow.load() != 0; }

// ---- Buttons ------------------------------------------------------------------

void CKVPlayer::UpdateButtonStates() {
    // Works the states out afresh each time: everything is enabled first, then the exceptions are
    // disabled. A new exception must therefore come after the matching EnableButton.
    if (buttons_ == nullptr) return;
    CInterfaceButtonSet& set = *buttons_;
    EnableButton(set, kButtonVictoryPoints);
    EnableButton(set, kButtonMission);
    const std::int32_t shown = GetShownSidebarPanel();
    // Follows the selected province while the panel is away and stands still while it is shown, so
    // it keeps the province that was selected when the panel opened.
    if (shown != kPanelCot) cotOnShow_ = CGameMapBase::GetSelectedProvince();
    for (std::int32_t id : {kButtonColonist, kButtonMerchant, kButtonDiplomat}) EnableButton(set, id);
    EnableButton(set, kButtonZoomIn);
    // The zoom shift runs from 0, the closest view, to 2, the widest; at either end the button
    // leading further is disabled.
    if (CGameMapBase::GetZoomShift() == 0) DisableInterfaceButton(set, kButtonZoomIn);
    EnableButton(set, kButtonZoomOut);
    if (CGameMapBase::GetZoomShift() == 2) DisableInterfaceButton(set, kButtonZoomOut);
    for (std::int32_t id : {kButtonViewFinancial, kButtonViewLand, kButtonViewNaval, kButtonSetBudget, kButtonViewCountry}) EnableButton(set, id);
    // The button leading to the panel already on show is disabled.
    switch (shown) {
        case kPanelTreasury: DisableInterfaceButton(set, kButtonSetBudget); break;
        case kPanelFinancial: DisableInterfaceButton(set, kButtonViewFinancial); break;
        case kPanelLandTechnology: DisableInterfaceButton(set, kButtonViewLand); break;
        case kPanelNavalTechnology: DisableInterfaceButton(set, kButtonViewNaval); break;
        case kPanelCot:
        case kPanelMerchant: DisableInterfaceButton(set, kButtonMerchant); break;
        case kPanelDiplomacy: DisableInterfaceButton(set, kButtonDiplomat); break;
        case kPanelColonist: DisableInterfaceButton(set, kButtonColonist); break;
        default: break;
    }
    // A peace offer shuts off the whole group, including buttons that the code above has just
    // enabled.
    if (shown == kPanelPeaceOffer)
        for (std::int32_t id : {kButtonColonist, kButtonMerchant, kButtonDiplomat, kButtonVictoryPoints, kButtonMission, kButtonSetBudget, kButtonViewFinancial, kButtonViewLand, kButtonViewNaval, kButtonViewCountry}) DisableInterfaceButton(set, id);
    const bool mapModesOff = shown == kPanelDiplomacy || shown == kPanelCot || shown == kPanelColonist || shown == kPanelMerchant || shown == kPanelPeaceOffer;
    // Relies on the map mode ids being consecutive; an id put between the two ends would be
    // switched along with them.
    for (std::int32_t id = kButtonMapModeGoods; id <= kButtonMapModeRevoltRisk; ++id) {
        if (mapModesOff)
            DisableInterfaceButton(set, id);
        else
            EnableButton(set, id);
    }
}

// ---- Events -------------------------------------------------------------------

int CKVPlayer::HandleGameLevelEvent(CKVEvent* event, bool& handled) {
    // Set at the start so that each return in the first switch reports the event as dealt with.
    // The second switch only does side work: handled is false by then and the event carries on
    // down the chain.
    handled = true;
    switch (event->GetType()) {
        case _CKVEVT_GAME_WINNER_: {
            // The winner comes from the host: none (-1) or a country that
            // exists.
            const auto* winner = dynamic_cast<CKVWinnerEvent*>(event);
            // An event of the wrong class becomes -2, not -1: -1 means that there is no winner and
            // would be accepted.
            const std::int32_t index = winner != nullptr ? winner->GetRecord().value : -2;
            if (index != -1 && GetCountryByIndex(index) == nullptr) {
                MOD_LOG("Game winner %d ignored: no such country\n", static_cast<int>(index));
                return kEventTaken;
            }
            if (CKVGame* game = GetCurrentGame()) game->SetWinner(index);
            return kEventTaken;
        }
        case _CKVEVT_QUESTION_YES_:
        case _CKVEVT_QUESTION_NO_:
            return HandleQuestionAnswer(event);
        case _CKVEVT_GAME_END_:
            DeclareWinner();
            return kEventTaken;
        default:
            break;
    }
    handled = false;
    switch (event->GetType()) {
        case _CKVEVT_TIMER_MONTH_:
            PostRankMessage();
            break;
        case _CKVEVT_TIMER_TICK_LOOP_:
            // Removes one entry for each tick: a log of 103 entries is back at 100 after three
            // ticks.
            if (GetMessageLogSize() > kLogKeep) RemoveOldestLogEntry();
            break;
        default:
            break;
    }
    return kEventNotTaken;
}

// Takes each answer to a question but acts only on a yes whose record holds 0; a no, or a yes with
// another value, ends here without effect.
int CKVPlayer::HandleQuestionAnswer(CKVEvent* event) {
    const auto* answer = dynamic_cast<CKVQuestionEvent*>(event);
    if (event->GetType() != _CKVEVT_QUESTION_YES_ || answer == nullptr || answer->GetRecord().value != 0) return kEventTaken;
    // The yes to quitting: the player gives up and the game ends.
    if (CKVGame* game = GetCurrentGame()) game->SetSurrendered(true);
    // Sent after the surrender mark is set, so the mark is in place when _CKVEVT_GAME_END_ leads
    // to DeclareWinner.
    auto* end = new CKVGenericEvent(_CKVEVT_GAME_END_, kGlobalID);
    if (CNetwork::IsNetworkGame() && CNetwork::IsHost())
        ExecuteEventNow(end);
    else
        DeliverEventNow(end);
    return kEventTaken;
}

// The order of the steps is the order of precedence: what stands higher can keep an event from
// everything below it. Steps that must see an event whoever takes it belong near the top.
int CKVPlayer::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Goes first so that pause events work under any dialog or report. During a pause it leaves
    // other events untaken, and the screen stays usable.
    if (const int paused = pauseHandler_->HandleEvent(event); paused != 0) return paused;
    if (type == _CKVEVT_TIMER_TICK_LOOP_ && chatBox_ != nullptr) chatBox_->HandleEvent(event);
    // The answer is ignored: the chat lines look at the event but cannot stop it.
    if (chatText_ != nullptr) chatText_->HandleEvent(event);
    if (confirmDialog_ != nullptr) {
        // A dialog that asks to be removed is deleted only after its HandleEvent has returned. Any
        // other answer but 0 ends the event with the dialog.
        const int answer = confirmDialog_->HandleEvent(event);
        if (answer == kEventRemoveAndDelete)
            confirmDialog_.reset();
        else if (answer != 0)
            return answer;
    }
    // The new year reaches the report from the game object, once.
    if (type != _CKVEVT_YEARLY_REPORT_SAMPLE_)
        if (const int report = HandleReportInput(event); report != 0) return report;

    bool handled = false;
    // Tests the flag and not the answer, because the monthly and tick work in there leaves the
    // event free to go on.
    if (const int answer = HandleGameLevelEvent(event, handled); handled) return answer;
    CheckVictory();

    if (IsInputType(type) || type == _CKVEVT_TICK_ANIMATIONS_) {
        if (type == _CKVEVT_MOUSEWHEEL_) {
            // The wheel reaches the map only when no report is shown and neither the interface nor
            // a window lies under the pointer. The map's answer is not used, so the popups are
            // offered the event too.
            const auto* input = dynamic_cast<CKVInputEvent*>(event);
            CInterface* root = GetInterface();
            if (input != nullptr && root != nullptr && !IsEndOfYearReportShown() &&
                !IsPointOverInterface(input->GetRecord().x, input->GetRecord().y) &&
                !IsPointUnderWindow(input->GetRecord().x, input->GetRecord().y))
                if (CInputable* map = root->GetSlot(InterfaceSlot::kGameMap)) map->HandleInput(event);
        }
        if (const int popup = popups_->HandleEvent(event); popup != 0) {
            // The event ends here and never reaches the reset at the bottom, so a drag is broken
            // off at this point.
            dragging_ = 0;
            return popup;
        }
    } else {
        mecenats_->HandleEvent(event);
        // Only kEventTaken stops the event; with any other answer from the country it goes on to
        // the player's own work.
        if (CKVCountry::HandleEvent(event) == kEventTaken) return kEventTaken;
    }

    UpdateButtonStates();
    if (fogRequest_ != 0) {
        // Cleared before the update, so several requests cost one update, and one raised during it
        // is kept for the next event.
        fogRequest_ = 0;
        UpdateFogOfWar();
        CGameMapBase::SetFullRedraw(true);
    }

    CInformationWindow* panel = panels_ != nullptr ? panels_->GetShown() : nullptr;
    switch (type) {
        case _CKVEVT_MOUSEMOVE_: HandleMapHover(event); break;
        case _CKVEVT_MOUSELBDOWN_: HandleMapDragStart(event); break;
        case _CKVEVT_KEYUP_:
            // A key that did something ends here and is not offered to the notifiers or the panel.
            if (const int key = HandleKeyUp(event); key != 0) return key;
            break;
        case _CKVEVT_TIMER_MONTH_:
            // The monthly event arrives here although HandleGameLevelEvent has already used it for
            // the rank message, because that method does not report it as handled.
            if (view_.merchant) PlaceMerchantsAutomatically();
            UpdateCotLabels();
            break;
        case _CKVEVT_TIMER_YEAR_:
            UpdateAlertFlags();
            RunAutosaveRule();
            break;
        case _CKVEVT_TIMER_TICK_LOOP_:
            if (panel != nullptr) panel->HandleEvent(event);
            BuildRollOverText();
            ChooseCursor();
            ClipAutosaveCountdown();
            UpdateAlertFlags();
            break;
        case _CKVEVT_TICK_ANIMATIONS_:
            for (CSprite* sprite : {warSprite_.get(), selectAnimations_[1].get(), selectAnimations_[2].get(),
                                    selectAnimations_[0].get(), selectionFrame_.get()})
                if (sprite != nullptr) sprite->HandleEvent(event);
            if (panel != nullptr) panel->HandleEvent(event);
            TickMoveMarker(event);
            // Returning here keeps the panel from being given the same animation tick again below.
            return kEventNotTaken;
        case _CKVEVT_REFRESHWINDOWS_: UpdateCotLabels(); break;
        case _CKVEVT_GAME_STARTED_: OnGameStartWork(); break;
        default: break;
    }

    bool acted = false;
    // Two results are needed: acted ends the event at once, while a kEventTaken without it only
    // keeps the event from the panel.
    int answer = HandleNotifierClick(event, acted);
    if (acted) return answer;
    if (answer != kEventTaken) answer = panel != nullptr ? panel->HandleEvent(event) : 0;
    // The panels that show units pass right clicks on as move orders; a
    // panel that did not is covered here.
    if (answer == 0 && type == _CKVEVT_MOUSERBUP_) {
        const std::int32_t shown = GetShownSidebarPanel();
        if (shown == kPanelArmy || shown == kPanelLandBattle || shown == kPanelSiege || shown == kPanelNavalBattle || shown == kPanelNavy) answer = HandleMoveOrder(event);
    }
    // The map comes last, so a click on it counts only when no notifier or panel wanted it. A
    // double click is handled like the release of the button.
    if (answer == 0) {
        switch (type) {
            case _CKVEVT_MOUSELBDOUBLECLICK_:
            case _CKVEVT_MOUSELBUP_: answer = HandleMapClick(event); break;
            case _CKVEVT_MOUSERBUP_: answer = HandleRightClick(event); break;
            case _CKVEVT_REMINDER_:
                if (CInterface* root = GetInterface())
                    if (CShowDots* dots = root->GetMapDots()) dots->SetMode(0);
                answer = kEventTaken;
                break;
            default: break;
        }
    }
    // Ends a drag on release, also when a panel took the event.
    if (type == _CKVEVT_MOUSELBUP_) dragging_ = 0;
    return answer;
}

// ---- Drawing ------------------------------------------------------------------

int CKVPlayer::DrawPass(std::int32_t pass) {
    // Later calls cover earlier ones, so the order within a pass is the stacking on screen: in
    // pass 0 the chat box lies over the panel, and the panel over the extra panel.
    switch (pass) {
        case 0:
            // The chat lines stand below the top bar, over the map and its
            // pictures but under every panel, box and bar: a box opened
            // where they run reads whole.
            if (chatText_ != nullptr) chatText_->Draw(0);
            if (extraPanel_ != nullptr) extraPanel_->Draw(0);
            if (panels_ != nullptr)
                if (CInformationWindow* panel = panels_->GetShown()) panel->Draw(0);
            if (chatBox_ != nullptr) chatBox_->Draw(0);
            break;
        case 4:
            // The report comes first in this pass, so the pause text stays readable over it and a
            // confirm dialog lies on top of both.
            if (IsEndOfYearReportShown()) CKVEndOfYearReport::Draw(CVideo::GetBackBuffer());
            pauseHandler_->Draw(4);
            if (confirmDialog_ != nullptr) confirmDialog_->Draw(4);
            break;
        default: break;
    }
    // Receives each pass, including those without a case above.
    DrawHandedOn(pass);
    return 0;
}
