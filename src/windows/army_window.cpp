/*
 * Adds the army-specific parts to the shared unit window: troop pictures, transfers between two
 * armies and the natives button. Transfers and native attacks leave here as requests, and the
 * armies themselves are not changed by this code. The natives button lives in a button set outside
 * the window, so its state is refreshed from two sides: HandleEvent decides whether it is enabled,
 * while Draw places it and claims its clicks, which then arrive in OnButton. Everything else is
 * passed on to CUnitWindow.
 */
#include "windows/army_window.h"

#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "world/Province.h"

namespace {

// Prefers the player's own set and falls back to the interface's. The result is null when neither
// exists, so callers must check it.
CInterfaceButtonSet* ArmyButtonsOf(CKVPlayer* player) {
    if (player != nullptr && player->GetButtonSet() != nullptr) return player->GetButtonSet();
    CInterface* root = GetInterface();
    return root != nullptr ? root->GetPlayerButtons() : nullptr;
}

// The province an army stands in, its fleet's when aboard.
std::int32_t ArmyProvince(const CKVUnit& unit) {
    // A land unit with location 0 is looked up through its carrier; without one the result stays
    // 0. A naval unit returns its own location even when that is 0.
    if (unit.location != 0 || unit.IsNavalUnit()) return unit.location;
    const CKVLandUnit* army = dynamic_cast<const CKVLandUnit*>(&unit);
    return army != nullptr && army->carrier != nullptr ? army->carrier->location : 0;
}

bool HasNatives(std::int32_t province) {
    const CProvince* p = GetProvince(province);
    return p != nullptr && p->GetNatives() > 0;
}

}  // namespace

CArmyWindow::CArmyWindow(CKVPlayer* owner)
    : CUnitWindow(GetInterfaceImagePath("iw_army.bmp").c_str(), owner, false) {}

void CArmyWindow::LoadKindPictures() {
    CKVUnit* unit = GetCurrentUnit();
    // The unit's owner decides the pictures, which need not be the window's owner; with neither,
    // set 1 is used. Set 3 loads cavalry from reorganisation\cavalry3.bmp.
    const CKVCountry* country = unit != nullptr ? unit->owner : GetOwner();
    pictureSet_ = country != nullptr ? country->GetLandUnitModel() : 1;
    static constexpr const char* kKinds[3] = {"infantry", "cavalry", "artillery"};
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::string file = std::string("reorganisation\\") + kKinds[k] + std::to_string(pictureSet_) + ".bmp";
        KindPicture(k).SetImageFile(GetInterfaceImagePath(file.c_str()).c_str());
        KindPicture(k).SetFrameCount(1);
    }
}

void CArmyWindow::TransferTroops(CKVUnit& from, CKVUnit& to, std::int32_t amount, std::int32_t kind) {
    std::uint16_t type = _CKVEVT_REQUEST_TRANSFER_INFANTRY_;
    switch (kind) {
        case 0: amount *= 1000; break;
        case 1: type = _CKVEVT_REQUEST_TRANSFER_CAVALRY_, amount *= 1000; break;
        case 2: type = _CKVEVT_REQUEST_TRANSFER_ARTILLERY_, amount *= 10; break;
        default: break;
    }
    const CKVID source = from.CKVDynamicObject::GetID();
    const CKVID destination = to.CKVDynamicObject::GetID();
    QueueEvent(new CKVTransferTroopsEvent(type, kAllServersID, source, destination, amount));
    const auto* a = dynamic_cast<const CKVLandUnit*>(&from);
    const auto* b = dynamic_cast<const CKVLandUnit*>(&to);
    // Queued after the troop request, and only when both armies have a carrier; it names the two
    // fleets instead of the armies.
    if (a != nullptr && b != nullptr && a->carrier != nullptr && b->carrier != nullptr)
        QueueEvent(new CKVTransferTroopsEvent(_CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_, kAllServersID,
                                              a->carrier->CKVDynamicObject::GetID(),
                                              b->carrier->CKVDynamicObject::GetID(), 0));
}

const char* CArmyWindow::KindRollOverText(std::int32_t kind) {
    static constexpr const char* kKeys[3] = {"ANWINFANTRY", "ANWCAVALRY", "ANWARTILLERY"};
    return kind >= 0 && kind < 3 ? GetText(kKeys[kind]) : nullptr;
}

bool CArmyWindow::OffersKillNatives() const {
    const CUnitInfoSlot* slot = GetSlotA();
    CKVUnit* a = slot != nullptr ? slot->GetUnit() : nullptr;
    // The army's own location is enough here, because armies aboard have already been ruled out.
    return a != nullptr && !a->IsNavalUnit() && a->route.IsEmpty() && !IsArmyAboard(*a) && HasNatives(a->location);
}

int CArmyWindow::HandleEvent(CKVEvent* event) {
    CInterfaceButtonSet* set = ArmyButtonsOf(GetOwner());
    CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(kKillNativesButton) : nullptr;
    // Enabled afresh on every event, so an earlier disabling does not outlast its cause. The base
    // handler runs last and sees the updated state.
    if (button != nullptr) button->Enable();
    if (!OffersKillNatives() && button != nullptr && GetView() != kReorganisation) {
        CKVUnitList group;
        GetCurrentGroup(group);
        if (group.IsTogether()) DisableInterfaceButton(*set, kKillNativesButton);
    }
    return CUnitWindow::HandleEvent(event);
}

int CArmyWindow::Draw(std::int32_t pass) {
    CUnitWindow::Draw(pass);
    const CUnitInfoSlot* slot = GetSlotA();
    CKVUnit* a = slot != nullptr ? slot->GetUnit() : nullptr;
    CKVPlayer* player = GetOwner();
    if (a == nullptr || player == nullptr) return 0;
    player->SetStatusTitle(a->GetName());
    const CProvince* province = GetProvince(ArmyProvince(*a));
    player->SetStatusInfo(province != nullptr ? province->GetName() : "");
    CInterfaceButtonSet* set = ArmyButtonsOf(player);
    if (CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(kKillNativesButton) : nullptr) {
        // Unlike OffersKillNatives, this also counts the province of a carrying fleet, so the
        // button can be visible while disabled. Its centre sits 112 pixels from the window's left
        // edge: a 40 pixel frame starts at x + 92. Without natives it is moved far off screen.
        if (HasNatives(ArmyProvince(*a)))
            button->SetPosition(GetPosition().x + 112 - button->GetFrameWidth() / 2, GetPosition().y + 299);
        else
            button->SetPosition(-1000, -1000);
        button->handler = this;
    }
    return 0;
}

void CArmyWindow::OnButton(std::int32_t id) {
    if (id == kKillNativesButton) {
        // The request carries the province, not the army. The id is consumed even when no unit is
        // current.
        if (CKVUnit* unit = GetCurrentUnit()) SendRequestNativeAttack(ArmyProvince(*unit));
        return;
    }
    CUnitWindow::OnButton(id);
}
