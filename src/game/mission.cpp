#include "game/mission.h"

#include "core/event.h"
#include "core/kvid.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "world/Province.h"

CKVMission* ResolveMission(const CKVID& id) { return dynamic_cast<CKVMission*>(ResolveDynamicObject(id)); }

CKVMission* CreateCountryMission(std::int32_t kind, CKVCountry& country) {
    auto* mission = new CKVMission(kind, 0);
    mission->successPoints = 1;
    mission->failurePoints = 1;
    const CProvince* capital = country.GetCapitalProvince();
    for (std::int32_t i = 0; capital != nullptr && i < capital->GetNeighbourCount(); ++i) {
        const CProvince* next = GetProvince(capital->GetNeighbour(i));
        if (next != nullptr && next->IsLand() && next->GetOwner() != nullptr && next->GetOwner() != &country) {
            mission->target = capital->GetNeighbour(i);
            break;
        }
    }
    mission->expiry = GetCurrentDate();
    AddMonthsToDate(mission->expiry, 60);
    return mission;
}

CKVMission* CreateCountryMissionWithTarget(CKVCountry& /*country*/, const CKVDynMissionEventData& data) {
    if (!IsAssignableId(data.mission) || ResolveID(data.mission) != nullptr) return nullptr;
    auto* mission = new CKVMission(data.parameters[kMissionKind], data.parameters[kMissionTarget]);
    mission->successPoints = data.parameters[kMissionSuccess];
    mission->failurePoints = data.parameters[kMissionFailure];
    mission->expiry = data.missionDate;
    mission->CKVDynamicObject::SetID(data.mission);
    return mission;
}

void CKVMission::PostResult() {
    const std::int32_t state = GetState();
    if (state == 0 || country <= 0) return;
    const CKVID holder{kIdTypeCountry, country};
    const std::uint16_t type = state == 2 ? _CKVEVT_MISSION_COMPLETED_ : _CKVEVT_MISSION_FAILED_;
    QueueEvent(new CKVMissionEvent(type, holder, GetID(), holder));
}
