// The local player's right-click menus: what is offered for the thing under
// the cursor, and how the open menu gets its input. Each entry stands for a
// main-interface button with an argument, so choosing it works as pressing
// that button.
#include <cstdio>
#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/player_map_input.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/right_click_menu.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/country_technology.h"
#include "world/minimap.h"

// The open menu's input, offered by the interface root before the rest.
class CKVPlayer::MenuPart : public CInputable {
public:
    explicit MenuPart(CKVPlayer* player) : player_(player) {}
    // The part holds no menu itself: it forwards to the player, which looks up `menu_` at that
    // moment, so one part serves every menu opened in turn.
    int HandleInput(CKVEvent* event) override { return player_->HandleMenuInput(event); }

private:
    // Not owned. The player creates this part in OpenMenu and deletes it in ForgetMapInput.
    CKVPlayer* player_;
};

namespace {

// A disabled entry is still added, so the menu keeps its layout and only the flag differs. The
// value is the argument that goes with the button; it stays 0 for entries that need none.
void AddAction(CRightClickMenu& menu, const char* key, std::int32_t button, bool enabled, std::int32_t value = 0) {
    menu.AddTail(new CRightClickAction(GetText(key), button, enabled, value));
}

void AddDivider(CRightClickMenu& menu) {
    menu.AddTail(new CNewListBoxAdaptableDivider(&menu, GetInterfaceColour(kColourStandard)));
}

// Null for an id outside 1 to 2018 and while there is no province array, so callers test the
// pointer rather than the id.
CProvince* MenuProvinceRecord(std::int32_t id) {
    return IsMapProvinceId(id) && HasProvinceArray() ? GetProvince(id) : nullptr;
}

}  // namespace

// Drops the menu, its input part and the move marker. Unlike CloseRightClickMenu it does not put
// the selection, current unit or menu province back.
void CKVPlayer::ForgetMapInput() {
    if (menu_ != nullptr) {
        // The slot points at `menuPart_`, which is deleted below, so it has to be emptied first.
        // With no menu open it is already empty, because OpenMenu fills it and CloseRightClickMenu
        // clears it.
        if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kRightClickMenu, nullptr);
        delete menu_;
        menu_ = nullptr;
    }
    delete menuPart_;
    menuPart_ = nullptr;
    // The display list is given the raw pointer, so the marker must leave the list before the
    // reset destroys it.
    if (moveMarker_ != nullptr) RemoveFromDisplayList(moveMarker_.get());
    moveMarker_.reset();
}

bool CKVPlayer::MenuContains(std::int32_t x, std::int32_t y) const {
    return menu_ != nullptr && menu_->GetWindow() != nullptr && menu_->GetWindow()->ContainsPoint(x, y);
}

// Takes ownership of the menu; it is deleted in CloseRightClickMenu or ForgetMapInput.
void CKVPlayer::OpenMenu(CRightClickMenu* menu) {
    // Closing the old menu also empties `menuUnits_` and resets the menu province and current
    // unit. A caller that has set these for the new menu must therefore come here with no menu
    // open.
    if (menu_ != nullptr) CloseRightClickMenu();
    menu_ = menu;
    menu_->Show();
    // Made once and then kept over later menus; only the slot is set and cleared each time.
    if (menuPart_ == nullptr) menuPart_ = new MenuPart(this);
    if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kRightClickMenu, menuPart_);
}

// Also puts the player's working state back from the menu's target to the normal selection, and
// does that part even when no menu is open.
void CKVPlayer::CloseRightClickMenu() {
    if (menu_ != nullptr) {
        if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kRightClickMenu, nullptr);
        // `menuPart_` is left alive on purpose: this can run from inside its own HandleInput, by
        // way of HandleMenuInput.
        delete menu_;
        menu_ = nullptr;
    }
    menuUnits_->RemoveAll();
    menuProvince_ = CGameMapBase::GetSelectedProvince();
    // BuildUnitMenu points `currentUnits_` at the menu's own list; from here on it is the
    // selection again.
    currentUnits_ = selection_.get();
    menuUnit_ = kNullID;
    currentUnit_ = kNullID;
    // The first live unit of the selection becomes current. With an empty selection, or only
    // deleted nodes, the current unit stays kNullID.
    for (auto* node = selection_->GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != nullptr) {
            SetCurrentUnit(node->item->CKVDynamicObject::GetID());
            break;
        }
}

int CKVPlayer::HandleMenuInput(CKVEvent* event) {
    if (menu_ == nullptr) return kEventNotTaken;
    const int answer = menu_->HandleEvent(event);
    // A menu that asks to be removed is deleted here, since the player owns it, and the caller is
    // told only that the event was taken.
    if (answer != kEventRemoveAndDelete) return answer;
    CloseRightClickMenu();
    return kEventTaken;
}

int CKVPlayer::HandleRightClick(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return kEventNotTaken;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    // A window under the cursor swallows the click, so nothing behind it gets a menu. Negative x
    // skips this test.
    if (x >= 0 && IsPointUnderWindow(x, y)) return kEventTaken;
    if (IsEndOfYearReportShown()) {
        auto* menu = new CRightClickMenu();
        // The keys count from 1 and the button's argument from 0: page 5 gives the text key
        // RCDM_EYR05 with the value 4. The dividers after pages 4, 16, 20, 22 and 29 split the
        // list into six groups.
        for (std::int32_t page = 1; page <= 35; ++page) {
            char key[16];
            std::snprintf(key, sizeof key, "RCDM_EYR%02d", static_cast<int>(page));
            AddAction(*menu, key, 92, true, page - 1);
            if (page == 4 || page == 16 || page == 20 || page == 22 || page == 29) AddDivider(*menu);
        }
        OpenMenu(menu);
        return kEventTaken;
    }
    // A click on the interface closes the open menu and is taken in every case, but only the
    // minimap offers a new one.
    if (IsPointOverInterface(x, y)) {
        if (menu_ != nullptr) CloseRightClickMenu();
        const CMiniMap* minimap = GetMiniMap();
        if (minimap != nullptr && minimap->ContainsPoint(x, y)) {
            auto* menu = new CRightClickMenu();
            AddAction(*menu, "RCDM_LOCATEARMIES", 0, true);
            AddAction(*menu, "RCDM_LOCATENAVIES", 1, true);
            AddDivider(*menu);
            AddAction(*menu, "RCDM_LOCATECONQ", 2, true);
            AddAction(*menu, "RCDM_LOCATEEXPL", 3, true);
            AddDivider(*menu);
            AddAction(*menu, "RCDM_LOCATECOL", 4, true);
            AddAction(*menu, "RCDM_LOCATETP", 5, true);
            OpenMenu(menu);
        }
        return kEventTaken;
    }
    // With a menu still open over the map nothing is rebuilt, because the builders would overwrite
    // the state it works on and OpenMenu would then clear theirs.
    if (menu_ != nullptr) return kEventNotTaken;
    std::int32_t kind = HitTestMap(x, y);
    // Kinds 2 and 4 have no menu of their own below, so the point is tested again at province
    // level for a kind that may have one.
    if (kind == 2 || kind == 4) kind = HitTestProvince(x, y);
    // The result is not needed here: the click is reported as not taken whether or not a menu
    // opened.
    OpenMenuFor(kind, hoveredUnit_, provinceUnderCursor_);
    return kEventNotTaken;
}

// Returns the opened menu, still owned by the player, or null when the kind has no menu or its
// target is missing. Apart from kind 15, each kind that names a province also records it in
// `menuProvince_`.
CRightClickMenu* CKVPlayer::OpenMenuFor(std::int32_t kind, CKVUnit* unit, std::int32_t province) {
    // The arguments are written back to the fields because the builders read their target from
    // there.
    hoveredUnit_ = unit;
    // An id out of range becomes 0, which the province kinds below refuse: 2018 is kept, 2019
    // turns into 0.
    provinceUnderCursor_ = IsMapProvinceId(province) ? province : 0;
    province = provinceUnderCursor_;
    // Held by a unique_ptr so that the early returns free the unfinished menu; release() hands it
    // over once it is complete.
    auto menu = std::make_unique<CRightClickMenu>();
    switch (kind) {
        case 1:
        case 3:
        case 16:
            if (hoveredUnit_ == nullptr) return nullptr;
            BuildUnitMenu(*menu);
            break;
        case 5:
        case 6:
        case 7:
            if (province == 0) return nullptr;
            BuildOwnProvinceMenu(*menu, kind);
            break;
        case 8:
            if (province == 0) return nullptr;
            menuProvince_ = province;
            AddAction(*menu, "RCDM_COLONIST", 77, CanSendColonist(province));
            AddAction(*menu, "RCDM_TRADER", 78, CanSendTrader(province));
            break;
        case 9:
            if (province == 0) return nullptr;
            BuildForeignProvinceMenu(*menu);
            break;
        case 10:
            if (province == 0) return nullptr;
            menuProvince_ = province;
            AddAction(*menu, "RCDM_BUILDNAVY", 26, CanBuildFleet(province, 0, 0, 0));
            AddAction(*menu, "RCDM_VIEWPORT", 83, true);
            break;
        case 12:
            if (province == 0) return nullptr;
            menuProvince_ = province;
            AddAction(*menu, "RCDM_SENDMERCHANT", 84, CanSendMerchant(province));
            AddAction(*menu, "RCDM_VIEWCOT", 85, true);
            break;
        case 15: {
            // Armies, ships and a port's ships under way in the player's
            // own province may be cancelled; no other construction has a
            // menu.
            CKVConstruction* construction = hoveredConstruction_;
            // Noted before the checks, so a click without a construction leaves kNullID here and
            // not the id of an earlier one.
            menuConstruction_ = construction != nullptr ? construction->CKVDynamicObject::GetID() : kNullID;
            const CProvince* record = MenuProvinceRecord(province);
            if (construction == nullptr || record == nullptr || record->GetOwner() != this) return nullptr;
            if (construction->kind != kConstructionArmy && construction->kind != kConstructionShips &&
                construction->kind != kConstructionPortShips)
                return nullptr;
            AddAction(*menu, "CANCEL", 70, true);
            break;
        }
        default:
            return nullptr;
    }
    OpenMenu(menu.release());
    return menu_;
}

// Needs `hoveredUnit_` to be set, which OpenMenuFor checks. The entries work on the player's own
// units at that place, not on the earlier selection.
void CKVPlayer::BuildUnitMenu(CRightClickMenu& menu) {
    CKVUnit* unit = hoveredUnit_;
    SetCurrentUnit(unit->CKVDynamicObject::GetID());
    menuUnit_ = unit->CKVDynamicObject::GetID();
    menuUnits_->RemoveAll();
    currentUnits_ = menuUnits_.get();
    // Units of other countries, removed units and deleted nodes are left out, so the checks on the
    // whole list see only units the player can order.
    if (CKVUnitList* here = unit->GetLocationUnits())
        for (auto* node = here->GetHead(); node != nullptr; node = node->next)
            if (!node->deleted && node->item != nullptr && node->item->removed == 0 && node->item->owner == this)
                menuUnits_->AddTail(node->item);
    CKVUnit* current = GetSelectedUnit();
    AddAction(menu, "RCDM_SELECTALL", 73, true);
    AddDivider(menu);
    AddAction(menu, "RCDM_CREATENEW", 14, true);
    AddAction(menu, "RCDM_SPLITARMY", 12, current != nullptr && CanSplit(*current));
    // Merging needs at least two of the player's units at the place before CanMerge is asked.
    AddAction(menu, "RCDM_MERGE", 20, menuUnits_->GetCount() >= 2 && CanMerge(*menuUnits_));
    AddDivider(menu);
    if (current != nullptr && current->IsNavalUnit()) {
        CKVNavalUnit* fleet = current->AsNavalUnit();
        AddAction(menu, "RCDM_UNLOAD", 21, fleet != nullptr && fleet->CanUnload());
    } else {
        AddAction(menu, "RCDM_ASSAULT", 17, CanAssault(*menuUnits_, *this));
        AddAction(menu, "RCDM_SIEGE", 18, current != nullptr && CanDetachSiegeForce(*current));
        AddAction(menu, "RCDM_COVER", 19, current != nullptr && CanDetachCoverForce(*current));
    }
    AddDivider(menu);
    AddAction(menu, "RCDM_DISBAND", 16, CanDisband(*menuUnits_));
}

void CKVPlayer::BuildOwnProvinceMenu(CRightClickMenu& menu, std::int32_t kind) {
    const std::int32_t id = provinceUnderCursor_;
    menuProvince_ = id;
    CProvince* province = MenuProvinceRecord(id);
    // Holding a province and owning it are told apart: entering needs control only, while raising
    // an army and the two improvements below need both. Without a record both flags are false.
    const bool controls = province != nullptr && province->GetController() == this;
    const bool owns = province != nullptr && province->GetOwner() == this;
    const CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
    AddAction(menu, "RCDM_VIEWPROVINCE", 75, true);
    AddAction(menu, "RCDM_ENTERPROVINCE", 76, controls);
    AddDivider(menu);
    bool army = owns && controls && city != nullptr && !city->IsBesieged() && province != nullptr &&
                !province->IsBesieged() && CanAffordArmy(0, 0, 0);
    if (army)
        army = GetRecruitableMen(id) >= 0 && GetRecruitableMen(id) >= 0 && GetRecruitableArtillery(id) >= 0;
    AddAction(menu, "RCDM_BUILDARMY", 25, army);
    AddAction(menu, "RCDM_BUILDNAVY", 26, province != nullptr && CanBuildFleet(id, 0, 0, 0));
    AddAction(menu, "RCDM_EXPANDFORT", 22, province != nullptr && CanExpandFortress(id));
    AddDivider(menu);
    AddAction(menu, "RCDM_BUILDMANUFAC", 24, province != nullptr && IsManufactorySite(id));
    AddAction(menu, "RCDM_BUILDSHIPYARD", 87, province != nullptr && CanBuildFacility(id, 0, false));
    AddAction(menu, "RCDM_BUILDBARRACK", 88, province != nullptr && CanBuildFacility(id, 1, false));
    AddAction(menu, "RCDM_BUILDBAILIFF", 89, province != nullptr && CanBuildFacility(id, 2, false));
    // This flag implies a province record and a city, so the entries below may use `province`
    // without a null test of their own once it has passed.
    const bool improvable = owns && controls && city != nullptr && !city->IsColony() && !city->IsBesieged() &&
                            !ProvinceHasBuildingInProgress(id);
    // The courthouse needs a bailiff in place first; city rights do not. A treasury equal to the
    // price is enough for either.
    AddAction(menu, "RCDM_BUILDCOURTHOUSE", 91,
              improvable && GetTechnology().AllowsCourthouse() && treasury >= static_cast<float>(GetCourthousePrice()) &&
                  province->HasBailiff() && !province->HasCourthouse());
    AddAction(menu, "RCDM_BUILDCITYRIGHTS", 90,
              improvable && GetTechnology().AllowsCityRights() &&
                  treasury >= static_cast<float>(GetCityRightsPrice()) && !province->HasCityRights());
    // Kind 5 offers colonist and trader, kind 7 the colonist alone, and kind 6 neither.
    if (kind == 7 || kind == 5) {
        AddDivider(menu);
        AddAction(menu, "RCDM_COLONIST", 77, CanSendColonist(id));
    }
    if (kind == 5) AddAction(menu, "RCDM_TRADER", 78, CanSendTrader(id));
}

void CKVPlayer::BuildForeignProvinceMenu(CRightClickMenu& menu) {
    const std::int32_t id = provinceUnderCursor_;
    menuProvince_ = id;
    const CProvince* province = MenuProvinceRecord(id);
    CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
    AddAction(menu, "RCDM_VIEWPROVINCE", 75, true);
    const CProvince* capitalRecord = owner != nullptr ? owner->GetCapitalProvince() : nullptr;
    // The owner's country entries appear only if this player knows its capital province.
    // Otherwise, or with no owner, the menu ends after the province view. A capital record also
    // proves that `owner` is not null.
    if (capitalRecord == nullptr || !capitalRecord->IsKnownTo(GetIndex())) return;
    const std::int32_t other = owner->GetIndex();
    AddAction(menu, "RCDM_VIEWCOUNTRY", 79, true);
    AddDivider(menu);
    AddAction(menu, "RCDM_DECLAREWAR", 32, CanDeclareWar(other));
    AddAction(menu, "RCDM_OFFERPEACE", 33, CanOfferPeace(other));
    AddDivider(menu);
    AddAction(menu, "RCDM_SENDDIPLO", 80, CanSendDiplomat(other));
    AddAction(menu, "RCDM_ALLOWTRADE", 81, CanAllowTrade(other));
    AddAction(menu, "RCDM_REFUSETRADE", 82, CanRefuseTrade(other));
    // The loan is offered under the same check as sending a diplomat.
    AddAction(menu, "RCDM_OFFERLOAN", 86, CanSendDiplomat(other));
}
