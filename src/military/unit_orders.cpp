#include "military/unit_orders.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"

bool IsUnitMoving(const CKVUnit& unit) { return !unit.route.IsEmpty(); }

bool IsUnitAvailableForOrders(const CKVUnit& unit) {
    return !unit.IsRetreating() && unit.battle == nullptr;
}

void RequestMove(CKVUnit& unit, std::int32_t province) {
    if (unit.IsRetreating()) return;
    auto* event = new CKVUnitMoveAddDestEvent(unit.GetID(), static_cast<std::uint16_t>(province), 1);
    ExecuteEventOnHost(event);
}

CKVCombat* GetCurrentCombat(const CKVUnit& unit) { return unit.battle != nullptr ? unit.battle : unit.siege; }

void AddUnitToSide(CKVCombatant& side, CKVUnit& unit) {
    if (!side.units.Contains(&unit)) side.units.AddTail(&unit);
}

std::int32_t GetSideStrength(const CKVCombatant& side) {
    std::int32_t total = 0;
    for (auto it = side.units.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr) total += it.Get()->GetWeightedSize();
    return total;
}
