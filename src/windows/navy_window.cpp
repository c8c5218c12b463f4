/*
 * Extends the general unit window for fleets: it supplies the ship pictures, turns ship transfers
 * into queued requests and puts the armies aboard ashore. The unload button is shared; it comes
 * from the player's button set, or the interface's when the player has none, and the window makes
 * itself its handler. HandleEvent places the button or parks it off screen before the base class
 * handles the event, so a click meets it in its present state. The click comes back through
 * OnButton to Unload, which replaces the selected fleets with their armies and shows the army
 * panel.
 */
#include "windows/navy_window.h"

#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "shell/sound.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/message_types.h"
#include "windows/battle_window.h"
#include "world/Province.h"

namespace {

constexpr std::int32_t kSoundUnload = 7;
// Where an unloaded army's picture stands from its fleet's.
constexpr Point kUnloadedArmyOffset{16, -6};

// The set is looked up at each call and no pointer to it is kept; null is a possible answer, and
// the callers test for it.
CInterfaceButtonSet* ButtonsOf(CKVPlayer* player) {
    if (player != nullptr && player->GetButtonSet() != nullptr) return player->GetButtonSet();
    CInterface* root = GetInterface();
    return root != nullptr ? root->GetPlayerButtons() : nullptr;
}

// The land provinces beside the fleet's zone where it may put its armies
// ashore.
std::int32_t CountLandingProvinces(const CKVNavalUnit& fleet) {
    // A location that is no province counts as no landing place, so Unload tells the player
    // instead of reading a null zone.
    const CProvince* zone = GetProvince(fleet.location);
    if (zone == nullptr) return 0;
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < zone->GetNeighbourCount(); ++k) {
        const std::int32_t id = zone->GetNeighbour(k);
        const CProvince* land = GetProvince(id);
        // Both conditions count: of five neighbours with three of land, one of which the fleet may
        // not use, the result is 2.
        if (land != nullptr && land->IsLand() && fleet.CanLandArmiesIn(id)) ++count;
    }
    return count;
}

}  // namespace

CNavyWindow::CNavyWindow(CKVPlayer* owner)
    : CUnitWindow(GetInterfaceImagePath("iw_navy.bmp").c_str(), owner, true) {
    // The unit menu's unload acts before the panel was ever shown.
    CInterfaceButtonSet* set = ButtonsOf(owner);
    if (CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(kUnloadButton) : nullptr) button->handler = this;
}

void CNavyWindow::LoadKindPictures() {
    static constexpr const char* kShips[3] = {"reorganisation\\warships.bmp", "reorganisation\\galleys.bmp",
                                              "reorganisation\\transports.bmp"};
    // The index is the kind that TransferTroops and KindRollOverText use as well, so the order of
    // the three files is fixed.
    for (std::int32_t k = 0; k < 3; ++k) {
        KindPicture(k).SetImageFile(GetInterfaceImagePath(kShips[k]).c_str());
        KindPicture(k).SetFrameCount(1);
    }
}

void CNavyWindow::TransferTroops(CKVUnit& from, CKVUnit& to, std::int32_t amount, std::int32_t kind) {
    std::uint16_t type = _CKVEVT_REQUEST_TRANSFER_WARSHIPS_;
    if (kind == 1) type = _CKVEVT_REQUEST_TRANSFER_GALLEYS_;
    if (kind == 2) type = _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_;
    // The events carry ids, so nothing in the queue points at a unit.
    const CKVID source = from.CKVDynamicObject::GetID();
    const CKVID destination = to.CKVDynamicObject::GetID();
    QueueEvent(new CKVTransferTroopsEvent(type, kAllServersID, source, destination, amount));
    // Queued after the request it belongs to: a move of 5 galleys queues the galley request with
    // 5, then this one with 0.
    QueueEvent(new CKVTransferTroopsEvent(_CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_, kAllServersID, source, destination, 0));
}

const char* CNavyWindow::KindRollOverText(std::int32_t kind) {
    static constexpr const char* kKeys[3] = {"ANWWARSHIPS", "ANWGALLEYS", "ANWTRANSPORTS"};
    return kind >= 0 && kind < 3 ? GetText(kKeys[kind]) : nullptr;
}

void CNavyWindow::Refresh() {
    CUnitWindow::Refresh();
    CInterfaceButtonSet* set = ButtonsOf(GetOwner());
    if (CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(kUnloadButton) : nullptr) button->handler = this;
}

bool CNavyWindow::OffersUnload() const {
    const CUnitInfoSlot* slot = GetSlotA();
    // The cast makes null of a land unit as well as of an empty slot, so one test covers both.
    auto* fleet = dynamic_cast<CKVNavalUnit*>(slot != nullptr ? slot->GetUnit() : nullptr);
    if (fleet == nullptr || !fleet->HasCargo() || !fleet->CanUnload()) return false;
    bool moving = false;
    // One moving army is enough to withhold the button for the whole fleet.
    fleet->cargo.ForEach([&](CKVUnit* army) { moving = moving || (army != nullptr && !army->route.IsEmpty()); });
    return !moving;
}

int CNavyWindow::HandleEvent(CKVEvent* event) {
    CInterfaceButtonSet* set = ButtonsOf(GetOwner());
    if (CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(kUnloadButton) : nullptr) {
        // Undoes the disabling of an earlier event, so the button returns as soon as the fleet can
        // unload.
        button->Enable();
        if (OffersUnload()) {
            // The x is the button's middle: with the window at 0 and a frame 40 wide it stands at
            // 112 - 20 = 92.
            button->SetPosition(GetPosition().x + 112 - button->GetFrameWidth() / 2, GetPosition().y + 299);
        } else {
            if (button->state != 0) button->Release();
            // The set can be dereferenced here, because a button was found only if there was a
            // set.
            DisableInterfaceButton(*set, kUnloadButton);
            button->SetPosition(-1000, -1000);
        }
    }
    return CUnitWindow::HandleEvent(event);
}

int CNavyWindow::Draw(std::int32_t pass) {
    CUnitWindow::Draw(pass);
    const CUnitInfoSlot* slot = GetSlotA();
    CKVUnit* fleet = slot != nullptr ? slot->GetUnit() : nullptr;
    CKVPlayer* player = GetOwner();
    if (fleet == nullptr || player == nullptr) return 0;
    player->SetStatusTitle(fleet->GetName());
    const CProvince* province = GetProvince(fleet->location);
    player->SetStatusInfo(province != nullptr ? province->GetName() : "");
    return 0;
}

bool CNavyWindow::Unload() {
    CKVPlayer* player = GetOwner();
    auto* current = dynamic_cast<CKVNavalUnit*>(GetCurrentUnit());
    // A fleet that carries armies and stands still; where they may go
    // ashore is counted next, so that a coast that takes none is told.
    if (player == nullptr || current == nullptr || !current->HasCargo() || !current->route.IsEmpty()) return false;
    if (CountLandingProvinces(*current) == 0) {
        refusal_ = GetText("NOUNLOADSPACE");
        ShowMessageBox(refusal_.c_str());
        return false;
    }
    refusal_.clear();
    CKVSelectedUnitList& selection = player->GetSelection();
    std::vector<CKVNavalUnit*> fleets;
    // Each unloaded army with the place of its fleet's picture.
    std::vector<std::pair<CKVUnit*, Point>> placed;
    // The fleets are gathered first, because the loop below removes them from this same selection.
    selection.ForEach([&](CKVUnit* unit) {
        if (auto* fleet = dynamic_cast<CKVNavalUnit*>(unit)) fleets.push_back(fleet);
    });
    for (CKVNavalUnit* fleet : fleets) {
        std::vector<CKVUnit*> armies;
        fleet->cargo.ForEach([&](CKVUnit* army) {
            if (army != nullptr && army->removed == 0) armies.push_back(army);
        });
        // Read before the fleet is deselected; a fleet at 500, 300 later puts each of its armies
        // at 516, 294.
        const Point beside = fleet->GetSprite().GetSpriteWorld().GetWorldPosition();
        for (CKVUnit* army : armies) {
            if (!selection.Contains(army)) player->AddToSelection(army);
            placed.emplace_back(army, beside);
        }
        selection.Remove(fleet);
        fleet->Deselect();
        player->GetCurrentUnitList().Remove(fleet);
    }
    // Without a land unit in the selection the naval order, sound and panel stay as they are, and
    // the caller gets false.
    bool armiesSelected = false;
    selection.ForEach([&](CKVUnit* unit) { armiesSelected = armiesSelected || (unit != nullptr && unit->IsLand()); });
    if (!armiesSelected) return false;
    // The selection is of armies now: their order, sound and cursor.
    player->SetNavalSelection(false);
    PlayEffectOnSoundDevice(kSoundUnload);
    player->ShowSidebarPanel(kPanelArmy);
    // The armies' pictures stand just beside their fleet's, where the
    // player picks them for their move ashore.
    for (const auto& [army, beside] : placed)
        army->GetSprite().SetWorldPosition(beside.x + kUnloadedArmyOffset.x, beside.y + kUnloadedArmyOffset.y);
    return true;
}

void CNavyWindow::OnButton(std::int32_t id) {
    if (id == kUnloadButton) {
        Unload();
        return;
    }
    CUnitWindow::OnButton(id);
}
