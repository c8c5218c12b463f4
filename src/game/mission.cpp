#include "game/mission.h"

#include "core/event.h"
#include "core/kvid.h"
#include "country/event_kinds_game.h"

CKVMission* ResolveMission(const CKVID& id) { return dynamic_cast<CKVMission*>(ResolveDynamicObject(id)); }

void CKVMission::PostResult() {
    const std::int32_t state = GetState();
    if (state == 0 || country <= 0) return;
    const CKVID holder{kIdTypeCountry, country};
    const std::uint16_t type = state == 2 ? _CKVEVT_MISSION_COMPLETED_ : _CKVEVT_MISSION_FAILED_;
    QueueEvent(new CKVMissionEvent(type, holder, GetID(), holder));
}
