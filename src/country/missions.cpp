// The country's missions: three active slots and the list of missions
// offered to it.
#include "core/event.h"
#include "core/event_ids.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "game/mission.h"

// Takes the first empty slot. With no slot free the loop ends without a change, so the mission
// stays on missionlist and activemissions keeps its value; both move only together with a slot.
void CKVCountry::AddActiveMission(const CKVID& mission) {
    for (CKVID& slot : missions) {
        if (!(slot == kNullID)) continue;
        slot = mission;
        ++activemissions;
        missionlist->Remove(mission);
        return;
    }
}

void CKVCountry::RemoveActiveMission(const CKVID& mission) {
    // An empty slot holds kNullID, so a null argument would match one and lower activemissions
    // although no mission had left.
    if (mission == kNullID) return;
    for (CKVID& slot : missions) {
        if (!(slot == mission)) continue;
        slot = kNullID;
        --activemissions;
        return;
    }
}

bool CKVCountry::HasMission(std::int32_t kind) const {
    for (const CKVID& slot : missions) {
        // Empty slots and identities that no longer resolve are passed over, so a vanished mission
        // never counts as a match.
        const CKVMission* mission = slot == kNullID ? nullptr : ResolveMission(slot);
        if (mission != nullptr && mission->kind == kind) return true;
    }
    // Offered missions count as well as active ones. Nodes marked deleted are still linked in the
    // list and must be skipped.
    for (auto* node = missionlist->GetHead(); node != nullptr; node = node->next) {
        const CKVMission* mission = node->deleted ? nullptr : ResolveMission(node->item);
        if (mission != nullptr && mission->kind == kind) return true;
    }
    return false;
}

void CKVCountry::SendMissionTypeEvent(std::int32_t kind) {
    auto* event = new CKVMissionTypeEvent(GetID());
    event->GetRecord().value = kind;
    QueueEventOnHost(event);
}

void SendMissionActivated(const CKVID& mission, CKVCountry& country) {
    if (ResolveMission(mission) == nullptr) return;
    ExecuteEventNow(new CKVMissionEvent(_CKVEVT_MISSION_ACTIVATED_, country.GetID(), mission, country.GetID()));
}

int CKVCountry::OnMissionActivated(CKVEvent* event) {
    CKVMissionEventData data;
    ReadEventAs(*event, data);
    if (CKVMission* mission = ResolveMission(data.mission)) {
        // The deadline is the current date moved on by 60 months, five years.
        mission->deadline = GetCurrentDate();
        AddMonthsToDate(mission->deadline, 60);
        AddActiveMission(data.mission);
    }
    return kEventTaken;
}
