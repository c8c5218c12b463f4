#include "country/event_kinds_military.h"

#include <algorithm>

CKVUnitMovePathEvent::CKVUnitMovePathEvent(std::span<const std::uint16_t> path, const CKVID& unit,
                                           std::uint8_t replaceRoute)
    : CKVEventTemplate(_CKVEVT_UNITMOVEPATH_, unit) {
    CKVUnitMovePathEventData& r = GetRecord();
    r.replaceRoute = replaceRoute;
    const std::size_t count = std::min(path.size(), CKVUnitMovePathEventData::kMaxEntries);
    r.entries.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(count));
}

CKVCreateLeaderEvent::CKVCreateLeaderEvent(const CKVID& target, const CKVLeaderValues& leader)
    : CKVEventTemplate(_CKVEVT_CREATE_LEADER_, target) {
    CKVCreateLeaderEventData& r = GetRecord();
    r.rank = leader.rank;
    r.movement = leader.movement;
    r.fire = leader.fire;
    r.shock = leader.shock;
    r.siege = leader.siege;
    r.category = leader.category;
    r.leader = leader.id;
    CopyEventText(r.name, leader.name);
    r.deathDate = leader.deathDate;
    r.startDate = leader.startDate;
}

namespace {

// A skill byte: the value the monarch reports, at most 9.
std::uint8_t SkillByte(std::int32_t skill) {
    return static_cast<std::uint8_t>(
        std::clamp<std::int32_t>(skill, 0, CKVCreateMonarchEventData::kMaxSkill));
}

}  // namespace

CKVCreateMonarchEvent::CKVCreateMonarchEvent(const CKVID& target, const CKVMonarchValues& monarch)
    : CKVEventTemplate(_CKVEVT_CREATE_MONARCH_, target) {
    CKVCreateMonarchEventData& r = GetRecord();
    const CKVLeaderValues& leader = monarch.leader;
    r.rank = static_cast<std::uint8_t>(leader.rank);
    r.movement = static_cast<std::uint8_t>(leader.movement);
    r.fire = static_cast<std::uint8_t>(leader.fire);
    r.shock = static_cast<std::uint8_t>(leader.shock);
    r.siege = static_cast<std::uint8_t>(leader.siege);
    r.category = leader.category;
    r.monarch = leader.id;
    CopyEventText(r.name, leader.name);
    r.deathDate = leader.deathDate;
    r.startDate = leader.startDate;
    r.MIL = SkillByte(monarch.mil);
    r.DIP = SkillByte(monarch.dip);
    r.ADM = SkillByte(monarch.adm);
}
