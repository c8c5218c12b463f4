// A construction the country cancelled: what it was building stops (the
// fortress stops growing, the units under way and the manufactory go), the
// event that would have finished it is dropped, and the marker leaves its
// province.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/subscriber.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"

namespace {

enum : std::int32_t {
    kNotifyArmyRemoved = 8,
    kNotifyFleetRemoved = 9,
};

// The event that finishes a construction of the kind, 0 for none.
std::uint16_t FinishingEventOf(std::int32_t kind) {
    switch (kind) {
        case kConstructionFortress: return _CKVEVT_EXPAND_FORTRESS_;
        case kConstructionTradingPost: return _CKVEVT_SEND_TRADER_;
        case kConstructionColony: return _CKVEVT_SEND_COLONIST_;
        case kConstructionManufactory: return _CKVEVT_BUILD_FACILITY_;
        case kConstructionShipyard:
        case kConstructionBarrack:
        case kConstructionImprovement: return _CKVEVT_FINISH_BUILD_IMPROVEMENT_;
        case kConstructionMissionary: return _CKVEVT_MISSIONARY_ARRIVED_;
        default: return 0;
    }
}

// The units the country raises in the province go.
void CancelUnitsInProduction(CKVCountry& country, std::int32_t province) {
    std::vector<CKVUnit*> gone;
    country.unitsinproduction.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->location == province) gone.push_back(unit);
    });
    for (CKVUnit* unit : gone) {
        if (IsAuthority())
            NotifyUnitSubscribers(unit->IsNavalUnit() ? kNotifyFleetRemoved : kNotifyArmyRemoved,
                                  unit->IsNavalUnit() ? &CAISubscriber::OnFleetRemoved : &CAISubscriber::OnArmyRemoved,
                                  unit);
        unit->removed = 1;
        country.unitsinproduction.Remove(unit);
        delete unit;
    }
}

// Pending events of the country of the type whose province (the int32 at
// payload offset 16, read only where the block holds it) is the one given
// are dropped when they fall due.
void DropPendingProvinceEvents(const CKVID& target, std::uint16_t type, std::int32_t province) {
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        if (event == nullptr || event->GetType() != type || !(event->GetTarget() == target)) return;
        const std::uint16_t size = event->GetDataSize();
        if (size < 20) return;
        std::vector<std::uint8_t> bytes(size);
        event->WriteData(bytes.data());
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + 16, sizeof value);
        if (value == province) event->SetTarget(kNullID);
    });
}

}  // namespace

int CKVCountry::OnCancelConstruction(CKVEvent* event) {
    CKVIdentityEventData data;
    ReadEventAs(*event, data);
    auto* construction = dynamic_cast<CKVConstruction*>(ResolveDynamicObject(data.object));
    if (construction == nullptr) return kEventTaken;
    const std::int32_t p = construction->province;
    const std::int32_t kind = construction->kind;
    CProvince* province = GetProvince(p);
    CKVCity* city = province != nullptr ? province->GetCity() : nullptr;

    switch (kind) {
        case kConstructionFortress:
            if (city != nullptr) city->GetFortress().increase = 0;
            break;
        case kConstructionArmy:
        case kConstructionShips:
        case kConstructionPortShips:
            CancelUnitsInProduction(*this, p);
            break;
        case kConstructionManufactory:
            if (city != nullptr) city->ClearManufactory();
            break;
        default:
            break;
    }
    if (const std::uint16_t finishing = FinishingEventOf(kind)) DropPendingProvinceEvents(GetID(), finishing, p);

    // The province takes the marker away at once, on this machine.
    DeliverEventNow(new CKVConstructionSpriteEvent(CKVID{kIdTypeProvince, p}, data.object, p));
    return kEventTaken;
}
