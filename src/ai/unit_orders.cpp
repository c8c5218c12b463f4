/*
 * Turns what an agent wants of a unit into move, stop and merge events posted to the scheduler. A
 * move checks that the unit may take orders, searches a path from where it stands, cuts the end
 * off if asked and posts one event per province; a claiming move also fits the unit, gives it to
 * the agent and merges it with others bound for the same place. The events take effect after the
 * call, so later steps must not expect the unit to show its new route yet. A unit's owningAgent
 * and the agents' army and fleet lists are changed together here, and a static list remembers the
 * stops asked for.
 */
#include "ai/unit_orders.h"

#include <algorithm>
#include <vector>

#include "ai/agent.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/province_values.h"
#include "core/event.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

CProvince* UnitOrdersProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

CKVUnitList* HolderListOf(CAIAgent* agent, const CKVUnit& unit) {
    if (agent == nullptr) return nullptr;
    return unit.IsLand() ? agent->GetArmyList() : agent->GetFleetList();
}

// Stops at an empty route, so a count beyond its length is harmless: 1 turns a route of three
// provinces into two, and 5 leaves none.
void DropTail(CKVPath& route, std::int32_t count) {
    for (std::int32_t i = 0; i < count && !route.IsEmpty(); ++i) route.RemoveNode(route.GetTail());
}

// Units whose stop the agents asked for and whose holder has not yet
// heard of it.
std::vector<CKVID>& OwnStops() {
    // Marks are kept as ids and not as pointers, so one that outlives its unit does not point at
    // freed memory. They stay until taken or cleared.
    static std::vector<CKVID> stops;
    return stops;
}

bool MergeHeadingTo(CKVUnit* unit, CKVUnitList* list, std::int32_t destination);

// The unit's province, as the route search starts from it.
CProvince* StartOf(const CKVUnit& unit) { return UnitOrdersProvinceAt(GetUnitPlace(unit)); }

}  // namespace

// ---- Requests --------------------------------------------------------------------------

void SendAgentRequest(CKVEvent* event) {
    if (event == nullptr) return;
    event->SetFlags(false, true);
    GetScheduler().PostInputEvent(event);
}

std::int32_t SendRouteRequests(const CKVUnit& unit, const CKVPath& route) {
    std::int32_t sent = 0;
    route.ForEach([&](CProvince* province) {
        if (province == nullptr) return;
        // The count also marks the first event: a route of three provinces is sent with 1, 0, 0.
        // Null entries are passed over before this, so they cannot use up the 1.
        SendAgentRequest(new CKVUnitMoveAddDestEvent(unit.GetID(), static_cast<std::uint16_t>(province->GetId()),
                                                     sent == 0 ? 1 : 0));
        ++sent;
    });
    return sent;
}

void SendStopRequest(const CKVUnit& unit) {
    // The halt every machine runs: executed here at the next frame's start
    // and sent.
    auto* stop = new CKVUnitEvent(_CKVEVT_UNITMOVECANCEL_, unit.GetID(), unit.GetID());
    stop->SetFlags(true, true);
    GetScheduler().PostInputEvent(stop);
    MarkOwnStop(unit);
}

void MarkOwnStop(const CKVUnit& unit) {
    // A unit is marked once however many stops are asked for, so that erasing a single entry in
    // TakeOwnStopMark clears it.
    if (std::find(OwnStops().begin(), OwnStops().end(), unit.GetID()) == OwnStops().end())
        OwnStops().push_back(unit.GetID());
}

// Asking uses the mark up: a second call for the same stop returns false.
bool TakeOwnStopMark(const CKVUnit& unit) {
    auto& stops = OwnStops();
    const auto it = std::find(stops.begin(), stops.end(), unit.GetID());
    if (it == stops.end()) return false;
    stops.erase(it);
    return true;
}

void ClearOwnStopMarks() { OwnStops().clear(); }

// ---- Questions about a unit -----------------------------------------------------------

bool IsAvailableForAgent(const CKVUnit* unit, const CAIAgent* agent) {
    if (unit == nullptr || unit->removed != 0 || !IsAvailableForOrders(unit)) return false;
    // On the authority the unit server does not ask who sent a local
    // request: the agent's country must own the unit.
    return agent == nullptr || agent->GetOwner() == nullptr || unit->owner == agent->GetOwner();
}

CKVUnit* GetCarrierOf(const CKVUnit& unit) {
    const auto* army = dynamic_cast<const CKVLandUnit*>(&unit);
    if (army == nullptr) return nullptr;
    return army->carrier;
}

std::int32_t GetUnitPlace(const CKVUnit& unit) {
    // An army aboard a fleet has no location of its own, so the place of its carrier stands in for
    // it. The result is 0 when there is no carrier either.
    if (unit.location > 0) return unit.location;
    const CKVUnit* fleet = GetCarrierOf(unit);
    return fleet != nullptr ? fleet->location : 0;
}

bool HasExplorerOrConquistador(const CKVUnit& unit) { return unit.HasExplorerLeader() || unit.HasConquistador(); }

// ---- Moving ----------------------------------------------------------------------------

std::int32_t MoveUnitAlongPath(CKVPath& path, CProvince* target, CAIAgent* agent, CKVUnit* unit,
                               std::int32_t stopShort) {
    if (unit == nullptr || target == nullptr) return kOrderNoPath;
    // Asked before availability, so a unit already at the target reports kOrderThere even when it
    // cannot take orders.
    if (GetUnitPlace(*unit) == target->GetId()) return kOrderThere;
    if (!IsAvailableForAgent(unit, agent)) return kOrderUnavailable;
    CProvince* start = StartOf(*unit);
    // The kind of path object the caller passes decides which search runs, by land, by sea or a
    // safe one. The route found is left in that object.
    if (start == nullptr || !path.FindPath(unit, *start, *target)) return kOrderNoPath;
    DropTail(path, stopShort);
    // The unit is already as near as stopShort allows, for example with a route of two provinces
    // and a stopShort of 2. It is halted so that it does not follow an older route onwards.
    if (path.IsEmpty()) {
        HaltUnit(agent, unit);
        return kOrderThere;
    }
    SendRouteRequests(*unit, path);
    return kOrderSent;
}

std::int32_t CAIAgent::MoveUnitTo(CKVUnit* unit, CProvince* target, std::int32_t stopShort) {
    // A null unit falls through to the land path, where MoveUnitAlongPath answers kOrderNoPath.
    if (unit != nullptr && unit->IsFleet()) {
        CKVNavalPath path;
        return MoveUnitAlongPath(path, target, this, unit, stopShort);
    }
    CKVLandPath path;
    return MoveUnitAlongPath(path, target, this, unit, stopShort);
}

std::int32_t MoveUnitBySafeSea(CAIAgent* agent, CKVUnit* unit, CProvince* target) {
    CKVSafeNavalPath path;
    return MoveUnitAlongPath(path, target, agent, unit, 0);
}

std::int32_t MoveUnitSafely(CAIAgent* agent, CKVUnit* unit, CProvince* target) {
    if (unit != nullptr && unit->IsFleet()) return MoveUnitBySafeSea(agent, unit, target);
    CKVSafeLandPath path;
    return MoveUnitAlongPath(path, target, agent, unit, 0);
}

// ---- Claiming --------------------------------------------------------------------------

bool ClaimAndMoveUnit(std::int32_t stopShort, CKVPath& path, CAIAgent* agent, CKVUnit* unit, CProvince* target) {
    // In a tutorial the caller is told of success though nothing is claimed or moved, and this
    // comes before the null checks.
    if (IsTutorialScenario()) return true;
    if (agent == nullptr || unit == nullptr || target == nullptr) return false;
    // Called only after FitUnit, so that an agent which is cancelled or finished by then claims
    // nothing. The function still returns true in that case.
    const auto running = [agent] { return !agent->IsCancelled() && !agent->IsFinished(); };
    if (GetUnitPlace(*unit) == target->GetId()) {
        CKVUnit* fitted = agent->FitUnit(unit);
        if (running()) {
            // The order matters. HaltUnit may hand the unit to the king, so the claim must follow
            // it, and merging must follow the claim because it joins only units with the same
            // holder.
            HaltUnit(agent, fitted);
            ClaimUnitForAgent(fitted, agent);
            MergeUnitsForAgent(fitted, agent);
        }
        return true;
    }
    if (!IsAvailableForAgent(unit, agent)) return false;
    CProvince* start = StartOf(*unit);
    // The path is searched before the unit is fitted or claimed, so a failed search leaves the
    // unit and its holder as they were.
    if (start == nullptr || !path.FindPath(unit, *start, *target)) return false;
    // FitUnit may return another unit than the one given, so the claim, the route and the merge
    // all use its result.
    CKVUnit* fitted = agent->FitUnit(unit);
    if (running()) {
        ClaimUnitForAgent(fitted, agent);
        DropTail(path, stopShort);
        SendRouteRequests(*fitted, path);
        // The route is the unit's at the next frame: units heading where
        // it will head merge with it now.
        const std::int32_t destination = path.IsEmpty() ? fitted->GetDestination() : path.GetTail()->item->GetId();
        MergeHeadingTo(fitted, HolderListOf(agent, *fitted), destination);
    }
    return true;
}

bool ClaimAndMoveUnitSafely(CAIAgent* agent, CKVUnit* unit, CProvince* target, std::int32_t stopShort) {
    if (unit != nullptr && unit->IsFleet()) {
        CKVSafeNavalPath path;
        return ClaimAndMoveUnit(stopShort, path, agent, unit, target);
    }
    CKVSafeLandPath path;
    return ClaimAndMoveUnit(stopShort, path, agent, unit, target);
}

bool ClaimAndMoveUnitSafeLand(CAIAgent* agent, CKVUnit* unit, CProvince* target, std::int32_t stopShort) {
    CKVSafeLandPath path;
    return ClaimAndMoveUnit(stopShort, path, agent, unit, target);
}

bool ClaimAndMoveUnitSafeSea(CAIAgent* agent, CKVUnit* unit, CProvince* target) {
    CKVSafeNavalPath path;
    return ClaimAndMoveUnit(0, path, agent, unit, target);
}

// ---- Halting ---------------------------------------------------------------------------

void HaltUnit(CAIAgent* agent, CKVUnit* unit) {
    // A unit without a route needs no stop, so it keeps its holder and lists untouched.
    if (agent == nullptr || unit == nullptr || unit->route.IsEmpty() || !IsAvailableForOrders(unit)) return;
    CAIAgent* holder = unit->owningAgent;
    // While the stop is posted the unit has no holder and is out of the agent's lists. What was
    // taken out is remembered, so that it can be put back in the same lists, at the tail.
    unit->owningAgent = nullptr;
    CKVUnitList* armies = agent->GetArmyList();
    CKVUnitList* fleets = agent->GetFleetList();
    const bool inArmies = armies != nullptr && armies->Remove(unit);
    const bool inFleets = fleets != nullptr && fleets->Remove(unit);
    SendStopRequest(*unit);
    if (holder != nullptr && holder->IsActive()) {
        if (unit->removed != 0) return;
        if (inArmies) armies->AddTail(unit);
        if (inFleets) fleets->AddTail(unit);
        unit->owningAgent = holder;
        return;
    }
    // With no active holder to return to, the unit passes to the agent's king. The Contains test
    // avoids a second entry if the king's list already has it.
    CAIKing* king = agent->GetKing();
    if (king == nullptr) return;
    CKVUnitList* list = HolderListOf(king, *unit);
    if (list != nullptr && !list->Contains(unit)) list->AddTail(unit);
    unit->owningAgent = king;
}

// ---- Merging ---------------------------------------------------------------------------

namespace {

// The merges of MergeAgentUnits for a unit whose destination is given (its
// route requests may still wait for the next frame).
bool MergeHeadingTo(CKVUnit* unit, CKVUnitList* list, std::int32_t destination) {
    // A unit without a location of its own, such as an army aboard a fleet, merges with nothing.
    if (list == nullptr || unit == nullptr || unit->location <= 0) return false;
    CProvince* province = UnitOrdersProvinceAt(unit->location);
    if (province == nullptr || province->units == nullptr || !ProvinceAllowsMerging(*province)) return false;
    // The server merges no unit in a fight: one asked for would be left
    // without a holder.
    if (unit->IsRetreating() || unit->IsInCombat() || HasExplorerOrConquistador(*unit)) return false;
    CKVUnitList* here = unit->GetLocationUnits();
    if (here == nullptr) here = province->units;
    bool merged = false;
    for (auto* node = here->GetHead(); node != nullptr;) {
        CKVUnit* other = node->item;
        node = node->next;
        if (other == nullptr || other == unit || other->removed != 0 || other->IsFleet() != unit->IsFleet()) continue;
        // Only units of the same holder are joined. Units without a holder are left out, even when
        // this unit has none itself.
        if (other->owningAgent != unit->owningAgent || other->owningAgent == nullptr) continue;
        if (other->IsRetreating() || other->IsInCombat() || HasExplorerOrConquistador(*other)) continue;
        if (other->GetDestination() != destination) continue;
        // Clearing the holder also ends the loop: the walk restarts at the head after each merge,
        // and a unit already asked for now fails the holder test above. With B and C both fit to
        // join, B is taken first, then skipped, then C is taken.
        other->owningAgent = nullptr;
        list->Remove(other);
        auto* merge = new CKVUnitMergeEvent();
        merge->GetRecord().unit = unit->GetID();
        merge->GetRecord().otherUnit = other->GetID();
        SendAgentRequest(merge);
        merged = true;
        // Start again at the head: the walk may have changed the list.
        node = here->GetHead();
    }
    // True means that at least one merge was requested, not that it has happened.
    return merged;
}

}  // namespace

bool MergeAgentUnits(CAIAgent* /*agent*/, CKVUnit* unit, CKVUnitList* list) {
    return unit != nullptr && MergeHeadingTo(unit, list, unit->GetDestination());
}

bool MergeUnitsForAgent(CKVUnit* unit, CAIAgent* agent) {
    if (unit == nullptr || agent == nullptr) return false;
    // The list must be the one that holds the agent's units of this sort, as each merged unit is
    // removed from it.
    return MergeAgentUnits(agent, unit, HolderListOf(agent, *unit));
}
