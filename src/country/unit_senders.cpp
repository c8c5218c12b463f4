/*
 * Turns commands about units, maintenance levels and war into events: the senders allocate an
 * event, fill its record and hand the pointer to a posting call, after which they do not touch it
 * again. New armies and fleets share MakeNewUnitOrder for the order part and finish with
 * DiscoverNewUnitProvince, which may post a second event. DisbandUnit either queues a request or
 * goes through PostUnitLosses. No state is kept here between calls.
 */
#include "country/unit_senders.h"

#include <algorithm>
#include <cmath>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

// A province of the map the country has not discovered is discovered on
// every machine: the authority alone makes units, so the discovery goes
// out after the unit's own event.
void DiscoverNewUnitProvince(CKVCountry& country, std::int32_t province) {
    // Ids outside the map's range end here, before GetProvince is asked for a record, and a
    // province the country already knows posts nothing.
    if (province < kFirstProvinceId || province > kLastProvinceId) return;
    const CProvince* record = GetProvince(province);
    if (record == nullptr || record->IsKnownTo(country.GetIndex())) return;
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, country.GetID(), province));
}

std::int32_t UnitSendersCeil(float count) { return static_cast<std::int32_t>(std::ceil(count)); }

}  // namespace

CKVNewUnitOrder MakeNewUnitOrder(std::int32_t province, std::int32_t morale, const CKVID& unit) {
    CKVNewUnitOrder order;
    order.province = province;
    order.orderDate = GetCurrentDate();
    order.unit = unit;
    // The morale travels in the order's extra field. The unit's identity comes from the caller,
    // while the order gets a new one on each call.
    order.extra = morale;
    order.order = NewDynamicID();
    return order;
}

void SendCreateArmy(CKVCountry& country, std::int32_t province, std::int32_t infantry, std::int32_t cavalry,
                    std::int32_t artillery, std::int32_t morale, const CKVID& unit) {
    auto* event = new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, country.GetID(), MakeNewUnitOrder(province, morale, unit));
    event->GetRecord().infantry = infantry;
    event->GetRecord().cavalry = cavalry;
    event->GetRecord().artillery = artillery;
    ExecuteEventNow(event);
    DiscoverNewUnitProvince(country, province);
}

void SendCreateFleet(CKVCountry& country, std::int32_t province, std::int32_t warships, std::int32_t galleys,
                     std::int32_t transports, std::int32_t morale, const CKVID& unit) {
    auto* event = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, country.GetID(), MakeNewUnitOrder(province, morale, unit));
    // The counts travel as 16-bit values.
    event->GetRecord().warships = static_cast<std::int16_t>(std::clamp(warships, -32768, 32767));
    // The clamp comes before the narrowing cast, so a count of 40000 is sent as 32767 instead of
    // wrapping round to a negative number.
    event->GetRecord().galleys = static_cast<std::int16_t>(std::clamp(galleys, -32768, 32767));
    event->GetRecord().transports = static_cast<std::int16_t>(std::clamp(transports, -32768, 32767));
    ExecuteEventNow(event);
    DiscoverNewUnitProvince(country, province);
}

void SendRequestSetMaintenance(CKVCountry& country, float landLevel, float navalLevel) {
    QueueEventOnHost(new CKVMaintenanceEvent(_CKVEVT_REQUEST_SET_MAINTENANCE_, kDomesticServerID,
                                             country.GetIndex(), landLevel, navalLevel));
}

void SendReqSetupWar(std::int32_t country, std::int32_t otherCountry) {
    ExecuteEventOnHost(new CKVWarEvent(_CKVEVT_REQ_SETUP_WAR_, kDiplomacyServerID, kNullID, kNullID, kNullID,
                                       country, otherCountry));
}

void DisbandUnit(CKVUnit& unit) {
    const CKVLeader* leader = unit.GetLeader();
    if (leader != nullptr && leader->IsHistorical()) {
        float amount = 0.0f;
        // Counts can be fractional, so each is rounded up before the sum: a fleet of 2.3, 1 and 0
        // loses 3 + 1 + 0 - 1 = 3. A single ship gives 0, and PostUnitLosses then posts nothing.
        if (unit.IsNavalUnit())
            amount = static_cast<float>(UnitSendersCeil(unit.counts[0]) + UnitSendersCeil(unit.counts[1]) + UnitSendersCeil(unit.counts[2]) - 1);
        else
            amount = static_cast<float>(1000 * UnitSendersCeil(unit.counts[0]) + UnitSendersCeil(unit.counts[1]) + UnitSendersCeil(unit.counts[2]) -
                                        1000);
        PostUnitLosses(unit, amount, 2);
        return;
    }
    QueueEvent(new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, kAllServersID, unit.GetID()));
}

void PostUnitLosses(CKVUnit& unit, float amount, std::uint8_t cause) {
    // Written as a negation so that a NaN amount is dropped along with zero and negative ones. The
    // owner is tested because its identity is the event's target.
    if (!(amount > 0.0f) || unit.owner == nullptr) return;
    auto* event = new CKVUnitLossesEvent(unit.owner->GetID());
    event->GetRecord().unit = unit.GetID();
    event->GetRecord().amount = amount;
    event->GetRecord().cause = cause;
    ExecuteEventNow(event);
}

void ExecuteGenericEventTimes(std::int32_t count, const CKVID& target, std::uint16_t type) {
    if (count <= 0) return;
    // A count of 25 sends ten events, each newly allocated, as a posted pointer is not used twice.
    count = std::min(count, 10);
    for (std::int32_t i = 0; i < count; ++i) ExecuteEventNow(new CKVGenericEvent(type, target));
}
