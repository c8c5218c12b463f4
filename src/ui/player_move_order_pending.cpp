// The move order of the selection, until "Working the map: selection, move
// orders, confirmations and right-click menus" brings the whole of it (the
// embarking test, exploration rules and the move marker).
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "military/combat.h"
#include "military/unit.h"
#include "shell/sound.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/minimap.h"

namespace {
constexpr std::int32_t kSoundInfantryOrder = 58;
constexpr std::int32_t kSoundCavalryOrder = 59;
constexpr std::int32_t kSoundFleetOrder = 8;
constexpr std::int32_t kSoundIllegalOrder = 2;
}  // namespace

// Gives the selected units a move order on a right button release. The early exits return 0
// without a sound; once a target has been judged the answer is 3, for a refused order too.
int CKVPlayer::HandleMoveOrder(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_MOUSERBUP_ || IsEndOfYearReportShown()) return 0;
    auto* input = dynamic_cast<CKVInputEvent*>(event);
    CKVSelectedUnitList& units = GetSelection();
    if (input == nullptr || units.IsEmpty()) return 0;
    // One unit in an assault is enough to hold back the order for the whole selection.
    bool assaulting = false;
    units.ForEach([&](CKVUnit* unit) {
        assaulting = assaulting || (unit->siege != nullptr && unit->siege->kind == kCombatAssault);
    });
    if (assaulting) return 0;

    const std::int32_t x = input->GetRecord().x;
    const std::int32_t y = input->GetRecord().y;
    std::int32_t target = 0;
    // Over the interface a click counts just on the minimap, which has its own conversion to map
    // coordinates. Elsewhere the screen point is converted directly.
    if (IsPointOverInterface(x, y)) {
        const CMiniMap* minimap = GetMiniMap();
        if (minimap == nullptr || !minimap->ContainsPoint(x, y)) return 0;
        const Point world = MiniMapToWorldPoint(x, y);
        target = CGameMapBase::GetProvinceAtMapPoint(world.x, world.y);
    } else {
        const Point map = CGameMapBase::ScreenToMapPoint(x, y);
        target = CGameMapBase::GetProvinceAtMapPoint(map.x, map.y);
    }

    CKVUnit* first = units.GetHead()->item;
    // The head unit alone decides for the whole selection; the emptiness test above guarantees
    // that it exists. Target 0 counts as no province.
    bool legal = target != 0 && GetProvince(target) != nullptr && first->CanReachProvince(target);
    // An army aboard a carrier gets a second chance: a land province it may enter, or the place
    // where its carrier lies.
    if (!legal && target != 0 && GetProvince(target) != nullptr) {
        if (auto* army = first->AsLandUnit(); army != nullptr && army->carrier != nullptr)
            legal = (GetProvince(target)->IsLand() && MayEnterProvince(target)) || army->carrier->location == target;
    }
    if (legal) {
        // A tie goes to the infantry sound: 3 infantry and 3 cavalry play 58, 2 and 3 play 59.
        if (first->IsNavalUnit())
            PlayEffectOnSoundDevice(kSoundFleetOrder);
        else
            PlayEffectOnSoundDevice(units.CountInfantry() >= units.CountCavalry() ? kSoundInfantryOrder
                                                                                 : kSoundCavalryOrder);
        const CInput* device = GetInputDevice();
        // The second argument is false while Shift is held; without an input device Shift counts
        // as released.
        units.RequestMove(target, device == nullptr || !device->IsShiftDown());
    } else {
        PlayEffectOnSoundDevice(kSoundIllegalOrder);
    }
    return 3;
}
