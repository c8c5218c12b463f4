/*
 * Turns a unit's route, a leader or a monarch into the record of an event. Each constructor passes
 * the event type and target to the template base, then copies values out of the live object into
 * the record. Leader and monarch records share most of their fields, but a monarch's come from the
 * person behind it.
 */
#include "country/event_kinds_military.h"

#include <algorithm>

#include "country/rulers.h"

CKVUnitMovePathEvent::CKVUnitMovePathEvent(std::span<const std::uint16_t> path, const CKVID& unit,
                                           std::uint8_t replaceRoute)
    : CKVEventTemplate(_CKVEVT_UNITMOVEPATH_, unit) {
    CKVUnitMovePathEventData& r = GetRecord();
    r.replaceRoute = replaceRoute;
    // A longer path keeps its front and silently loses the rest.
    const std::size_t count = std::min(path.size(), CKVUnitMovePathEventData::kMaxEntries);
    r.entries.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(count));
}

CKVCreateLeaderEvent::CKVCreateLeaderEvent(const CKVID& target, CKVLeader& leader)
    : CKVEventTemplate(_CKVEVT_CREATE_LEADER_, target) {
    CKVCreateLeaderEventData& r = GetRecord();
    r.rank = leader.rank;
    r.movement = static_cast<std::int8_t>(leader.movement);
    r.fire = leader.GetFire();
    r.shock = leader.GetShock();
    r.siege = leader.GetSiege();
    r.category = leader.category;
    // The qualified call fixes the CIdentity version of GetID, whatever the leader class itself
    // declares or overrides.
    r.leader = leader.CIdentity::GetID();
    CopyEventText(r.name, leader.GetName());
    r.deathDate = leader.deathdate;
    r.startDate = leader.startdate;
}

namespace {

// A skill byte: the value the monarch reports, at most 9.
std::uint8_t SkillByte(std::int32_t skill) {
    // Clamping has to precede the narrowing: -1 becomes 0 rather than 255, and 300 becomes the
    // maximum rather than 44.
    return static_cast<std::uint8_t>(
        std::clamp<std::int32_t>(skill, 0, CKVCreateMonarchEventData::kMaxSkill));
}

}  // namespace

CKVCreateMonarchEvent::CKVCreateMonarchEvent(const CKVID& target, CKVMonarch& monarch)
    : CKVEventTemplate(_CKVEVT_CREATE_MONARCH_, target) {
    CKVCreateMonarchEventData& r = GetRecord();
    // With no person, these fields, the identity and name included, keep the values the new record
    // started with.
    if (CKVLeader* person = monarch.GetPerson()) {
        r.rank = static_cast<std::uint8_t>(person->rank);
        r.movement = person->movement;
        r.fire = static_cast<std::uint8_t>(person->GetFire());
        r.shock = static_cast<std::uint8_t>(person->GetShock());
        r.siege = static_cast<std::uint8_t>(person->GetSiege());
        r.category = person->category;
        r.monarch = person->CIdentity::GetID();
        CopyEventText(r.name, person->GetName());
        r.deathDate = person->deathdate;
        r.startDate = person->startdate;
    }
    // The three skills are read from the monarch itself, so they are filled in even without a
    // person.
    r.MIL = SkillByte(monarch.GetMIL());
    r.DIP = SkillByte(monarch.GetDIP());
    r.ADM = SkillByte(monarch.GetADM());
}
