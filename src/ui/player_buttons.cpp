// The main-interface buttons the local player answers, and where its
// buttons stand on the screen.
#include <memory>

#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/defines.h"
#include "frontend/tutorial_player.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "shell/network.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/map_dots.h"
#include "ui/map_dots_reminder.h"
#include "ui/opt_main.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/information_window.h"
#include "windows/country_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/map_modes.h"

namespace {

// Carries out presses of the local player's main-interface buttons and puts those buttons at fixed
// screen points. OnButton switches on the button id: it opens a side panel, changes the map mode,
// sends a request, queues an event or raises a confirmation. Cases that come from a menu work on
// menuProvince_, menuUnits_ and menuConstruction_, which must be filled before the press. The
// map-mode cases share ApplyMapModeTail and TogglePoliticalMap, which hide the buttons and then
// call PlaceInterfaceButtons. The mapToggles_ array keeps the state of two modes that flip when
// pressed again.
struct ButtonPlace {
    std::int32_t id;
    std::int32_t x;
    std::int32_t y;
};

// Each row is id, x, y in screen pixels. PlaceInterfaceButtons skips a row whose id the set does
// not hold, and the rows at 10000, 10000 put their buttons far outside the screen.
constexpr ButtonPlace kPlayerButtonsButtonPlaces[] = {
    {60, 47, 480}, {59, 74, 480},  {58, 101, 480}, {61, 128, 480}, {62, 155, 480}, {47, 88, 571},
    {6, 20, 579},  {7, 168, 579},  {64, 84, 3},    {66, 156, 9},   {67, 192, 28},  {68, 38, 9},
    {69, 6, 28},   {43, 28, 442},  {40, 70, 444},  {41, 118, 445}, {42, 162, 441}, {65, 0, 487},
    {57, 186, 486}, {71, 10000, 10000}, {72, 10000, 10000}};

// The panels a map-mode button closes first: diplomacy and goods.
bool ShowsDiplomacyOrGoods(std::int32_t shown) { return shown == kPanelDiplomacy || shown == kPanelGoods; }

}  // namespace

// The button's value and the shown panel are read once, before the switch, so the cases test the
// panel that was open at the press even after they open another. An id without a case does
// nothing.
void CKVPlayer::OnButton(std::int32_t id) {
    CInterfaceButtonSet* set = buttons_.get();
    const CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(id) : nullptr;
    // Stays 0 without a set or button. Two country cases read 0 as no country stored, while the
    // year report passes the value on as its page.
    const std::int32_t value = button != nullptr ? button->value : 0;
    CInterface* root = GetInterface();
    CShowDots* dots = root != nullptr ? root->GetMapDots() : nullptr;
    const std::int32_t shown = GetShownSidebarPanel();
    switch (id) {
        case kButtonLocateArmies: case kButtonLocateNavies: case kButtonLocateConquistadors: case kButtonLocateExplorers: case kButtonLocateColonies: case kButtonLocateTradingPosts:
            // The map dots of modes 1 to 6, gone ten days later.
            if (dots != nullptr) {
                // The mode is computed from the id, so the six ids must stay consecutive and in
                // the order of the modes: id 0 gives mode 1, id 5 gives mode 6.
                dots->SetMode(id + 1);
                ScheduleGenericEventInTenDays(dots);
            }
            break;
        case kButtonZoomIn: CGameMapBase::ZoomMapIn(); break;
        case kButtonZoomOut: CGameMapBase::ZoomMapOut(); break;
        case kButtonDiplomat:
            panelButtonFlag_ = 0;
            ShowSidebarPanel(kPanelDiplomacy);
            break;
        case kButtonMerchant: {
            panelButtonFlag_ = 0;
            const CProvince* capitalProvince = GetCapitalProvince();
            const CKVCOT* cot = capitalProvince != nullptr ? capitalProvince->GetCOT() : nullptr;
            // Set before the panel is opened; 0 stands for a capital without a centre of trade, or
            // no capital at all.
            cotOnShow_ = cot != nullptr ? cot->GetLocation() : 0;
            ShowSidebarPanel(kPanelCot);
            break;
        }
        case kButtonColonist:
            panelButtonFlag_ = 0;
            ShowSidebarPanel(kPanelColonist);
            break;
        case kButtonMissionary:
            // Pressed again in mode 7, the pair alternates: [3]=1, [4]=0 becomes [3]=0, [4]=1, and
            // the next press turns it back. In another mode [4] is left alone and [3] is only
            // derived from it.
            if (GetCurrentMapMode() == 7) mapToggles_[4] = mapToggles_[3] != 0 ? !mapToggles_[4] : 0;
            panelButtonFlag_ = 0;
            mapToggles_[3] = mapToggles_[4] != 1 ? 1 : 0;
            ShowSidebarPanel(kPanelMissionary);
            break;
        case kButtonGameMenu:
            // The options button opens the game menu (one at a time).
            OpenOptionsMenu();
            break;
        case kButtonViewStatistics:
            if (!IsEndOfYearReportShown()) Show();
            break;
        case kButtonMapModeGoods: ApplyMapModeTail(3); break;
        case kButtonMapModePolitical: TogglePoliticalMap(); break;
        // Does the steps of ApplyMapModeTail for mode 1 but leaves out its ending: the capital is
        // not selected and the province panel is not opened, so a panel other than diplomacy or
        // goods stays.
        case kButtonMapModeNormal:
            if (ShowsDiplomacyOrGoods(shown)) ShowSidebarPanel(kPanelNone);
            if (HasProvinceArray()) SetMapMode(GetIndex(), 1);
            panelButtonFlag_ = 0;
            if (set != nullptr) HideInterfaceButtons(*set);
            PlaceInterfaceButtons();
            RequestMapRefresh();
            break;
        case kButtonMapModeCultures:
        case kButtonMapModeRevoltRisk:
            if (ShowsDiplomacyOrGoods(shown)) ShowSidebarPanel(kPanelNone);
            ApplyMapModeTail(id == kButtonMapModeCultures ? 9 : 10);
            break;
        case kButtonVictoryPoints: ShowSidebarPanel(kPanelCountry); break;
        case kButtonMission: ShowSidebarPanel(kPanelMissions); break;
        case kButtonSetBudget: ShowSidebarPanel(kPanelTreasury); break;
        case kButtonViewFinancial: ShowSidebarPanel(kPanelFinancial); break;
        case kButtonViewLand: ShowSidebarPanel(kPanelLandTechnology); break;
        case kButtonViewNaval: ShowSidebarPanel(kPanelNavalTechnology); break;
        case kButtonCancelConstruction:
            // With no construction behind the menu, no request is sent.
            if (!(menuConstruction_ == kNullID)) SendRequestCancelConstruction(menuConstruction_);
            break;
        case kButtonSelectAll: {
            // The old selection goes first, so the result holds just those menu units that the
            // player may command. The panel is shown last, once the selection is complete.
            DeselectAll();
            menuUnits_->ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && MayCommandUnit(unit)) AddToSelection(unit);
            });
            ShowSelectionPanel();
            break;
        }
        case kButtonViewProvince:
            CGameMapBase::SelectMapProvince(menuProvince_);
            ShowSidebarPanel(kPanelProvince);
            break;
        case kButtonEnterProvince:
        case kButtonViewPort:
            CGameMapBase::SelectMapProvince(menuProvince_);
            ShowSidebarPanel(kPanelOwnProvince);
            break;
        case kButtonPlaceColonist: SendColonist(menuProvince_); break;
        case kButtonPlaceTrader: SendTrader(menuProvince_); break;
        case kButtonViewCountry: {
            ShowSidebarPanel(kPanelCountry);
            const CProvince* province = GetProvince(menuProvince_);
            // The owner of the menu's province is the fallback, and 0 stands for no owner. With
            // owner 12 and a button value of 30 that names a country, 30 wins; with value 0 it
            // stays 12.
            std::int32_t country = province != nullptr && province->GetOwner() != nullptr
                                       ? province->GetOwner()->GetIndex()
                                       : 0;
            // A country index stored in the button is checked before use.
            if (value != 0 && GetCountryByIndex(value) != nullptr) country = value;
            // The panel is opened above before its window is fetched and given the country.
            if (panels_ != nullptr)
                if (auto* window = dynamic_cast<CCountryWindow*>(panels_->Get(kPanelCountry))) window->SetCountry(country);
            break;
        }
        case kButtonSendDiplomat:
            // With diplomacy already open, the button's country decides the target: menuProvince_
            // moves to its capital. A country whose capital is 0 leaves menuProvince_ as it was.
            if (shown == kPanelDiplomacy && value != 0)
                if (const CKVCountry* country = GetCountryByIndex(value); country != nullptr && country->capital != 0)
                    menuProvince_ = country->capital;
            CGameMapBase::SelectMapProvince(menuProvince_);
            ShowSidebarPanel(kPanelDiplomacy);
            break;
        case kButtonAllowTrade:
        case kButtonRefuseTrade: {
            const CProvince* province = GetProvince(menuProvince_);
            // The request names the owner, so an unowned province sends nothing.
            if (province == nullptr || province->GetOwner() == nullptr) break;
            if (id == 81)
                SendReqUnrefusetrade(province->GetOwner()->GetIndex());
            else
                SendReqRefusetrade(province->GetOwner()->GetIndex());
            break;
        }
        case kButtonSendMerchant:
        case kButtonBuildShipyard:
        case kButtonBuildBarrack: {
            // Asked first: a merchant to the menu's centre of trade, a
            // shipyard or barracks in the menu's province.
            if (id != 84) CGameMapBase::SelectMapProvince(menuProvince_);
            // Empties both roll-over texts; DrawTooltip draws nothing while they are empty, so the
            // old tooltip does not stand over the question.
            SetRollOverTexts("", "");
            const CProvince* province = GetProvince(menuProvince_);
            if (province == nullptr) break;
            char question[kConfirmQuestionSize];
            // The kind tells the dialog what is being confirmed: 2 for the merchant, 9 for the
            // shipyard, 8 for the barracks. It must match the question formatted in the same
            // branch.
            std::int32_t kind = 2;
            if (id == 84) {
                FormatArgsTemplate(question, sizeof question, GetText("CONFIRMMERCHANT"),
                                   {province->GetName(), static_cast<int>(GetMerchantCost(menuProvince_))});
            } else if (id == 87) {
                kind = 9;
                FormatArgsTemplate(question, sizeof question, GetText("CONFIRMSHIPYARD"),
                                   {province->GetName(), static_cast<int>(GetShipyardPrice()),
                                    static_cast<int>(GetDefine(DEF_BUILD_SHIPYARD_MONTHS))});
            } else {
                kind = 8;
                FormatArgsTemplate(question, sizeof question, GetText("CONFIRMBARRACKS"),
                                   {province->GetName(), static_cast<int>(GetBarracksPrice()),
                                    static_cast<int>(GetDefine(DEF_BUILD_BARRACK_MONTHS))});
            }
            SetConfirmQuestion(question);
            // Nothing is bought or sent in this case; the dialog receives the player, the province
            // and the kind.
            SetConfirmDialog(std::make_unique<CConfirmDialog>(this, menuProvince_, kind));
            break;
        }
        case kButtonViewCot: CGameMapBase::SelectMapProvince(menuProvince_); break;
        case kButtonOfferALoan: {
            CGameMapBase::SelectMapProvince(menuProvince_);
            // The province is read back from the map's selection rather than taken from
            // menuProvince_. focusCountry_ becomes null if there is no such province or it has no
            // owner, and it is set before the loans panel opens.
            const CProvince* selected = GetProvince(CGameMapBase::GetSelectedProvince());
            focusCountry_ = selected != nullptr ? selected->GetOwner() : nullptr;
            ShowSidebarPanel(kPanelLoans);
            break;
        }
        case kButtonViewYearReport:
            // The report must be open before it is turned to a page; one already open is just
            // turned.
            if (!IsEndOfYearReportShown()) Show();
            OpenPage(value);
            break;
        case kButtonPause:
        case kButtonPauseAlternate: {
            // The pause is queued as an event carrying the local player's index, not applied to
            // the clock here.
            auto* pause = new CKVPauseEvent(_CKVEVT_PAUSE_);
            pause->GetRecord().value = CNetwork::GetLocalPlayerIndex();
            QueueEvent(pause);
            break;
        }
        default: break;
    }
}

// Common ending of the goods, cultures and revolt-risk modes. It always finishes on the province
// panel, so it first selects the capital when no province is selected (0); a capital of 0 leaves
// the selection empty.
void CKVPlayer::ApplyMapModeTail(std::int32_t mode) {
    if (HasProvinceArray()) SetMapMode(GetIndex(), mode);
    panelButtonFlag_ = 0;
    if (buttons_ != nullptr) HideInterfaceButtons(*buttons_);
    PlaceInterfaceButtons();
    if (CGameMapBase::GetSelectedProvince() == 0 && capital != 0) CGameMapBase::SelectMapProvince(capital);
    RequestMapRefresh();
    ShowSidebarPanel(kPanelProvince);
}

// Sets the toggles to match a map mode: mode 7 gives [0]=0, [2]=1, [3]=1, [4]=0. Element [1] is
// not touched and keeps its earlier value.
void CKVPlayer::SetUpMapToggles(std::int32_t mapMode) {
    mapToggles_[0] = mapMode == 0 ? 1 : 0;
    mapToggles_[2] = 1;
    mapToggles_[3] = mapMode == 7 ? 1 : 0;
    mapToggles_[4] = 0;
}

void CKVPlayer::TogglePoliticalMap() {
    // Flips only when mode 0 is already current, which is why the mode is read before SetMapMode
    // below. From [0]=1, [1]=0 a press gives [0]=0, [1]=1, and the next one restores the first
    // pair.
    if (GetCurrentMapMode() == 0) mapToggles_[1] = mapToggles_[0] != 0 ? !mapToggles_[1] : 0;
    const std::int32_t shown = GetShownSidebarPanel();
    if (mapToggles_[1] == 1) {
        if (shown == kPanelDiplomacy || shown == kPanelGoods || shown == kPanelMissionary) ShowSidebarPanel(kPanelNone);
        mapToggles_[0] = 0;
    } else {
        // This state also closes the army, navy, battle and siege panels, which the other branch
        // leaves open.
        for (std::int32_t panel : {kPanelDiplomacy, kPanelGoods, kPanelMissionary, kPanelArmy, kPanelLandBattle, kPanelSiege, kPanelNavalBattle, kPanelNavy})
            if (shown == panel) ShowSidebarPanel(kPanelNone);
        mapToggles_[0] = 1;
    }
    if (HasProvinceArray()) SetMapMode(GetIndex(), 0);
    panelButtonFlag_ = 0;
    if (buttons_ != nullptr) HideInterfaceButtons(*buttons_);
    RequestMapRefresh();
    PlaceInterfaceButtons();
}

// Positions come first, then the tutorial's restrictions. Callers that hide the buttons call this
// afterwards, so the restrictions are applied anew each time.
void CKVPlayer::PlaceInterfaceButtons() {
    if (buttons_ == nullptr) return;
    CInterfaceButtonSet& set = *buttons_;
    for (const ButtonPlace& place : kPlayerButtonsButtonPlaces)
        if (CKVInterfaceBaseBtn* button = set.Get(place.id)) button->SetPosition(place.x, place.y);
    if (!IsTutorialScenario()) return;
    // The tutorial's list of disabled buttons belongs to a derived player class; a player of
    // another class keeps its buttons as placed.
    const auto* tutorial = dynamic_cast<const CKVTutorial*>(this);
    if (tutorial == nullptr) return;
    // Runs over the whole id range, not just the placed ids, so buttons absent from the table are
    // disabled too.
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
        if (set.Get(id) != nullptr && tutorial->KeepsButtonDisabled(id)) DisableInterfaceButton(set, id);
}
