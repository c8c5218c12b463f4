/*
 * Takes armies across the sea to a target province, and gives plans that hold units their common
 * rules. The two senders at the end search a route into a shared buffer, then make a transport
 * plan that copies it. Begin marches the army to the shore and asks the king for a fleet; after
 * that, notices of placed units drive the plan through boarding, sailing, landing and the last
 * march. boarding_ tells the handlers which half they are in, and waypoint_ is first the sea
 * province to meet in, then the landing place. Losing a unit or an outside stop cancels the plan.
 */
#include "ai/military_plan.h"

#include <cmath>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_tick.h"
#include "ai/king.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "frontend/config_record.h"
#include "world/Province.h"

namespace {

// Null for an id out of range, so a location that names no province can be passed in directly.
CProvince* MilitaryPlanProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

bool IsSeaStep(const CProvince* province) { return province != nullptr && province->HasNavalTerrain(); }

// HandOver walks this copy, because units leave the plan's list while it runs.
std::vector<CKVUnit*> Snapshot(const CKVUnitList& units) {
    std::vector<CKVUnit*> out;
    units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr) out.push_back(unit);
    });
    return out;
}

// One add-destination request for each unit of the list that is not
// retreating.
void OrderUnitsTo(const CKVUnitList& units, const CProvince& province, bool replace) {
    // The last argument is 1 for an order that starts a new route and 0 for a stop added behind
    // it. A retreating unit gets no order at all.
    units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->IsRetreating()) return;
        SendAgentRequest(
            new CKVUnitMoveAddDestEvent(unit->GetID(), static_cast<std::uint16_t>(province.GetId()), replace ? 1 : 0));
    });
}

// The fraction is cut off and a negative value counts as none: 2.9 gives 2, 0.5 gives 0 and -1
// gives 0.
std::int32_t Capacity(std::int32_t define) {
    const float whole = std::trunc(GetDefine(define));
    return whole > 0.0f ? static_cast<std::int32_t>(whole) : 0;
}

// Transport plans left unmade this game (GetTransportsNotMadeCount).
std::uint64_t g_transportsNotMade = 0;

// The country is at war with the unit's owner, or the owner is the
// natives, the pirates or the rebels.
bool IsHostileOwner(const CKVCountry* country, const CKVCountry* owner) {
    if (owner == nullptr || country == nullptr || owner == country) return false;
    const std::int32_t index = owner->GetIndex();
    if (index == GetNativesCountryIndex() || index == GetPiratesCountryIndex() || index == GetRebelsCountryIndex())
        return true;
    return country->IsAtWarWith(index);
}

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------------

void TakeUnitForAgent(CKVUnit* unit, CAIAgent* agent) { ClaimUnitForAgent(unit, agent, true); }

// An upper bound taken from the country's ship totals, not from the fleets free for a plan. With
// capacities of 1 and 0.5, ten transports and four galleys carry 10, since the 0.5 is cut to 0
// before it is multiplied.
std::int32_t GetTransportCapacityOf(const CKVCountry* country) {
    if (country == nullptr) return 0;
    return country->GetTotalTransports() * Capacity(DEF_TRANSPORT_TPC) +
           country->GetTotalGalleys() * Capacity(DEF_GALLEY_TPC) +
           country->GetTotalWarships() * Capacity(DEF_WARSHIP_TPC);
}

std::int32_t GetArmyRegiments(const CKVUnit* army) {
    const CKVLandUnit* land = army != nullptr ? dynamic_cast<const CKVLandUnit*>(army) : nullptr;
    return land != nullptr ? land->GetRegimentCount() : 0;
}

// Subtracts in double, so coordinates far apart do not overflow an integer.
float PointDistance(const Point& a, const Point& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// ---- The military plan -------------------------------------------------------------------

CAIMilitaryPlan::~CAIMilitaryPlan() {
    // The country's flag first: a king being taken down is not asked.
    CKVCountry* owner = GetOwner();
    // Units that still name this plan are returned to the king, so that they do not point at a
    // deleted agent. This happens only while the country is computer-run, has not released its
    // king and still names the same active one.
    const auto* ai = dynamic_cast<const CKVAI*>(owner);
    CAIKing* king = GetKing();
    if (ai == nullptr || ai->IsKingReleased() || king == nullptr || ai->king != king || !king->IsActive()) return;
    owner->units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->owningAgent != this) return;
        unit->owningAgent = king;
        CKVUnitList* list = unit->IsLand() ? king->GetArmyList() : king->GetFleetList();
        // The king may already list the unit, and it must not be entered twice.
        if (list != nullptr && !list->Contains(unit)) list->AddTail(unit);
    });
}

void CAIMilitaryPlan::Start() {
    // CAITransportPlan::OnTick counts the days without a fleet from this date.
    SetStartDate(GetCurrentDate());
    CAIPlan::Start();
}

void CAIMilitaryPlan::Finish() {
    // The plan's own end runs before its children's. Children that have already ended are passed
    // over, so none ends twice.
    CAIPlan::Finish();
    for (CAIAgent* child : GetChildren())
        if (child != nullptr && !child->IsFinished() && !child->IsCancelled()) child->Finish();
}

void CAIMilitaryPlan::Cancel() {
    CAIPlan::Cancel();
    for (CAIAgent* child : GetChildren())
        if (child != nullptr && !child->IsFinished() && !child->IsCancelled()) child->Cancel();
}

bool CAIMilitaryPlan::AddArmy(CKVUnit* army) {
    TakeUnitForAgent(army, this);
    return true;
}

bool CAIMilitaryPlan::AddFleet(CKVUnit* fleet) {
    TakeUnitForAgent(fleet, this);
    return true;
}

std::int32_t CAIMilitaryPlan::GetTargetProvince() const { return target_ != nullptr ? target_->GetId() : -1; }

// ---- The transport plan ------------------------------------------------------------------

CAITransportPlan::CAITransportPlan(CAIKing* king) : CAIMilitaryPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

// Callers must go by the result and not by the path: when entry is refused after a search has run,
// the path can still hold a route.
bool CAITransportPlan::FindRoute(const CKVCountry* owner, CKVUnit* army, CProvince* goal, CKVTransportPath& path) {
    path.RemoveAll();
    if (army == nullptr || goal == nullptr || !army->IsLand()) return false;
    if (GetArmyRegiments(army) > GetTransportCapacityOf(owner)) return false;
    CProvince* start = MilitaryPlanProvinceAt(army->location);
    // An army aboard has no province of its own, so the search starts from its carrier's. That
    // works only if the same agent holds both; otherwise the route is refused.
    if (army->location <= 0) {
        CKVUnit* fleet = GetCarrierOf(*army);
        start = fleet != nullptr ? MilitaryPlanProvinceAt(fleet->location) : nullptr;
        if (fleet == nullptr || fleet->owningAgent != army->owningAgent) start = nullptr;
    }
    if (start == nullptr) return false;
    // Entry is judged for the army a little weakened on the way. A plan
    // refused entry is refused with a route or without one, so the route is
    // not searched for when leaving the search unrun changes nothing else: the
    // search leaves no scratch behind and the army has one leader at most
    // (with several, a step into undiscovered land reorders them).
    float saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = army->counts[i];
        army->counts[i] *= 0.97f;
    }
    const bool mayEnter = army->CanEnterProvince(goal->GetId());
    // The saved counts are put back instead of dividing by 0.97, which could leave a rounding
    // error in the army. A count of 1000 is judged as 970 and is exactly 1000 again here.
    for (int i = 0; i < 3; ++i) army->counts[i] = saved[i];
    const auto* leader = army->leaders.GetHead();
    if (!mayEnter && (leader == nullptr || leader->next == nullptr) && SearchesLeaveNoScratch()) return false;
    path.FindPath(army, *start, *goal);
    // The search may put the army's own province first. It is dropped so that the head is a real
    // step.
    if (!path.IsEmpty() && path.GetHeadItem() != nullptr && path.GetHeadItem()->GetId() == army->location)
        path.RemoveNode(path.GetHead());
    return !path.IsEmpty() && mayEnter;
}

void CAITransportPlan::Setup(CKVUnit* army, CProvince* goal) {
    target_ = goal;
    // A refused route shows as priority -1, a usable one as 1.
    SetPriority(FindRoute(GetOwner(), army, goal, path_) ? 1.0f : -1.0f);
}

void CAITransportPlan::TakeRoute(CProvince* goal, const CKVTransportPath& route) {
    target_ = goal;
    path_.RemoveAll();
    // Copied node by node, because the shared buffer the route comes from is overwritten by the
    // next search.
    route.ForEach([this](CProvince* province) { path_.AddTail(province); });
    SetPriority(1.0f);
}

// Needs the path set beforehand by Setup or TakeRoute. An army aboard brings its fleet along and
// sails on at once, while one ashore marches and waits for a fleet. The plan can already be
// finished or cancelled when this returns: an empty path finishes it, and an army that cannot take
// orders cancels it.
void CAITransportPlan::Begin(CKVUnit* army) {
    waypoint_ = nullptr;
    Start();
    TakeUnitForAgent(army, this);
    if (army == nullptr) return;
    if (army->location <= 0 && GetCarrierOf(*army) != nullptr) {
        CKVUnit* fleet = GetCarrierOf(*army);
        // The fleet's former agent drops it first, so that it is not left in that agent's list
        // when this plan claims it.
        if (fleet->owningAgent != nullptr && fleet->owningAgent != this) fleet->owningAgent->RemoveFleet(fleet);
        TakeUnitForAgent(fleet, this);
        if (path_.IsEmpty())
            Finish();
        else
            SailOn();
        return;
    }
    if (path_.IsEmpty()) {
        Finish();
        return;
    }
    if (!IsAvailableForOrders(army)) {
        Cancel();
        return;
    }
    // Orders the land steps up to the first sea province. For a path of land A, land B, sea S and
    // land T, the army gets A as a new route and B behind it, and S becomes the waypoint.
    bool first = true;
    for (auto* node = path_.GetHead(); node != nullptr; node = node->next) {
        CProvince* province = node->item;
        if (province == nullptr) continue;
        if (IsSeaStep(province)) {
            waypoint_ = province;
            // An army already on the shore gets no march order to replace its old route, which
            // would otherwise carry it away from the meeting place.
            if (node == path_.GetHead() && !army->route.IsEmpty()) HaltUnit(this, army);
            break;
        }
        SendAgentRequest(new CKVUnitMoveAddDestEvent(army->GetID(), static_cast<std::uint16_t>(province->GetId()),
                                                     first ? 1 : 0));
        first = false;
    }
    if (waypoint_ != nullptr) {
        boarding_ = 1;
        // The request names the sea province to meet in and the army's regiments as the room
        // needed.
        if (CAIKing* king = GetKing()) king->RequestFleet(this, 0.0f, GetArmyRegiments(army), waypoint_, 1);
    } else {
        boarding_ = 0;
    }
    ScheduleNextTick();
}

void CAITransportPlan::ScheduleNextTick() { ScheduleAITick(this, GetAIDelay(15, 25), 0); }

bool CAITransportPlan::AddArmy(CKVUnit* army) {
    TakeUnitForAgent(army, this);
    return true;
}

// Refused while the plan has no waypoint, since there is then no place to send the fleet. A fleet
// already at the waypoint needs no search, and its route stays empty.
bool CAITransportPlan::AddFleet(CKVUnit* fleet) {
    if (fleet == nullptr || waypoint_ == nullptr) return false;
    CKVSafeNavalPath route;
    if (fleet->location != waypoint_->GetId()) {
        CProvince* at = MilitaryPlanProvinceAt(fleet->location);
        if (at == nullptr || !route.FindPath(fleet, *at, *waypoint_)) {
            // A fleet that cannot reach the waypoint is passed to the root plan to be assigned
            // elsewhere.
            if (CAIPlan* root = GetRootPlan()) root->AssignUnit(fleet);
            return false;
        }
    }
    // Fitting can give back null or a different unit, and the plan may have ended meanwhile. Both
    // are tested before the claim, and the lines below use the fitted fleet instead of the one
    // offered.
    CKVUnit* fitted = FitFleet(fleet);
    if (!IsActive() || fitted == nullptr) return false;
    TakeUnitForAgent(fitted, this);
    if (!route.IsEmpty() && route.GetHeadItem() != nullptr && route.GetHeadItem()->GetId() == fitted->location)
        route.RemoveNode(route.GetHead());
    // A fleet already in place gets no move order, so the arrival handler is called directly.
    if (fitted->location == waypoint_->GetId())
        OnFleetPlaced(fitted);
    else
        SendRouteRequests(*fitted, route);
    return true;
}

void CAITransportPlan::RemoveArmy(CKVUnit* army) {
    armies_.Remove(army);
    // A handover by the plan itself, or a plan already over, needs nothing more than the removal
    // from the list. In other cases losing the army leaves nothing to carry, and the plan cancels.
    if (handingOver_ != 0 || !IsActive() || IsCancelled() || IsFinished()) return;
    if (army != nullptr && army->owningAgent == this) army->owningAgent = nullptr;
    Cancel();
}

void CAITransportPlan::RemoveFleet(CKVUnit* fleet) {
    fleets_.Remove(fleet);
    if (handingOver_ != 0 || !IsActive() || IsCancelled() || IsFinished()) return;
    Cancel();
}

// While handingOver_ is set, RemoveArmy and RemoveFleet only unlist a unit. Without it, a receiver
// that takes the unit through them would cancel the plan halfway.
void CAITransportPlan::HandOver(CKVUnitList& units, CAIAgent* agent) {
    handingOver_ = 1;
    for (CKVUnit* unit : Snapshot(units)) {
        if (unit->removed != 0) continue;
        // A unit the agent does not take is unlisted and left without a holder, so it does not go
        // on naming this plan.
        if (agent == nullptr || !GiveUnitToAgent(agent, unit)) {
            units.Remove(unit);
            if (unit->owningAgent == this) unit->owningAgent = nullptr;
        }
    }
    handingOver_ = 0;
}

void CAITransportPlan::Finish() {
    if (IsFinished() || IsCancelled()) return;
    // The army goes to the parent plan that wanted it at the target, or to the king if there is no
    // parent. Units are handed over before the base class ends the plan.
    HandOver(armies_, GetParent() != nullptr ? GetParent() : GetKing());
    HandOver(fleets_, GetKing());
    CAIMilitaryPlan::Finish();
}

void CAITransportPlan::Cancel() {
    if (IsFinished() || IsCancelled()) return;
    // Unlike in Finish, the plan is ended before the handover, and the armies go to the king and
    // not to the parent, because the journey failed.
    CAIMilitaryPlan::Cancel();
    HandOver(fleets_, GetKing());
    HandOver(armies_, GetKing());
}

// Called when an army or fleet is placed and again on each tick while boarding, so a condition not
// yet met is simply tried later. All fleets must stand in the waypoint, and one must have room for
// the army.
void CAITransportPlan::TryEmbark() {
    if (armies_.IsEmpty() || waypoint_ == nullptr || fleets_.IsEmpty()) return;
    CKVUnit* army = armies_.GetHeadItem();
    if (army == nullptr || fleets_.GetCommonProvince() != waypoint_->GetId() || !fleets_.FindFleetToCarry(army))
        return;
    SendAgentRequest(new CKVUnitMoveAddDestEvent(army->GetID(), static_cast<std::uint16_t>(waypoint_->GetId()), 1));
    // A suitable fleet is there, so the king need not look for another.
    if (CAIRequest* request = GetRequest(kRequestFleet)) request->Clear();
}

// Orders the fleets along the sea steps after the waypoint and makes the next land step the new
// waypoint. With path A, S1, S2, T, U and waypoint S1, the fleets go to S2 and T becomes the
// landing place. Without a waypoint, as for an army that began aboard, the walk starts at the
// head.
void CAITransportPlan::SailOn() {
    auto* node = path_.GetHead();
    if (waypoint_ != nullptr) {
        node = path_.Find(waypoint_);
        if (node != nullptr) node = node->next;
    }
    bool ordered = false;
    for (; node != nullptr; node = node->next) {
        CProvince* province = node->item;
        if (province == nullptr) continue;
        if (!IsSeaStep(province)) {
            waypoint_ = province;
            break;
        }
        OrderUnitsTo(fleets_, *province, !ordered);
        ordered = true;
    }
    // From here on a fleet's arrival means landing, and an army's arrival means the end of the
    // journey.
    boarding_ = 0;
    // With no sea step left the fleets get no order, so no arrival would trigger the landing.
    if (!ordered) LandArmies();
}

void CAITransportPlan::LandArmies() {
    if (waypoint_ == nullptr || !fleets_.CanAllLandIn(waypoint_->GetId())) {
        Cancel();
        return;
    }
    // The landing province replaces the armies' routes, and the rest of the path is added behind
    // it. In the example of SailOn that is T, then U.
    OrderUnitsTo(armies_, *waypoint_, true);
    auto* node = path_.Find(waypoint_);
    for (node = node != nullptr ? node->next : nullptr; node != nullptr; node = node->next)
        if (node->item != nullptr) OrderUnitsTo(armies_, *node->item, false);
}

void CAITransportPlan::OnArmyPlaced(CKVUnit* army) {
    // An army with steps left on its route is only passing through, and the notice is ignored.
    if (army == nullptr || !IsActive() || !army->route.IsEmpty() || !armies_.Contains(army)) return;
    if (boarding_ != 0) {
        // A positive location means the army is still ashore and waiting to board; otherwise it is
        // on the fleet and can sail.
        if (army->location > 0)
            TryEmbark();
        else
            SailOn();
        return;
    }
    Finish();
}

// Runs on a notice and also straight from AddFleet. A fleet at the end of its route merges and
// boards, or lands the armies; one still under way only looks at the next province.
void CAITransportPlan::OnFleetPlaced(CKVUnit* fleet) {
    if (fleet == nullptr || !IsActive() || !fleets_.Contains(fleet)) return;
    if (armies_.IsEmpty()) {
        Cancel();
        return;
    }
    if (fleet->route.IsEmpty()) {
        if (boarding_ != 0) {
            MergeAgentUnits(this, fleet, &fleets_);
            TryEmbark();
        } else {
            LandArmies();
        }
        return;
    }
    LookAhead(fleet);
}

void CAITransportPlan::LookAhead(CKVUnit* fleet) {
    // The chance in percent grows with the difficulty setting: 10 at 0, 50 at 2, 90 at 4.
    const std::int32_t chance = 20 * GetDifficultySetting() + 10;
    if (RandomBelow(100) >= chance) return;
    ++lookAheads_;
    const CProvince* next = MilitaryPlanProvinceAt(fleet->GetNextProvince());
    if (next == nullptr || !IsSeaStep(next) || next->units == nullptr || next->units->IsEmpty()) return;
    const CKVCountry* country = GetOwner();
    float hostile = 0.0f;
    next->units->ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->removed != 0 || unit->IsRetreating() || !IsHostileOwner(country, unit->owner)) return;
        // Both sides are measured alike, as morale times fire plus shock, but hostile units are
        // summed while the fleet counts alone.
        hostile += unit->morale * unit->GetFire() + unit->morale * unit->GetShock();
    });
    const float own = (fleet->GetFire() + fleet->GetShock()) * fleet->morale;
    // The fleet turns aside only if the hostile strength is above four fifths of its own: at 100,
    // a hostile 80 is still accepted and 81 is not.
    if (!(hostile > 0.8f * own)) return;
    CProvince* here = MilitaryPlanProvinceAt(fleet->location);
    CProvince* destination = MilitaryPlanProvinceAt(fleet->GetDestination());
    if (here == nullptr || destination == nullptr) return;
    CKVSafeNavalPath route;
    // Without another route the fleet keeps its present course, as the stop has not been sent yet.
    if (!route.FindPath(fleet, *here, *destination)) return;
    // The stop is the plan's own: its notice does not end the plan.
    SendStopRequest(*fleet);
    if (!route.IsEmpty() && route.GetHeadItem() != nullptr && route.GetHeadItem()->GetId() == fleet->location)
        route.RemoveNode(route.GetHead());
    SendRouteRequests(*fleet, route);
}

void CAITransportPlan::OnArmyStopped(CKVUnit* army) {
    // A stop the plan asked for itself carries a mark and is ignored. An unmarked one came from
    // elsewhere, so the plan gives up the journey.
    if (army == nullptr || TakeOwnStopMark(*army)) return;
    if (IsActive() && armies_.Contains(army)) Cancel();
}

void CAITransportPlan::OnFleetStopped(CKVUnit* fleet) {
    if (fleet == nullptr || TakeOwnStopMark(*fleet)) return;
    if (IsActive() && fleets_.Contains(fleet)) Cancel();
}

void CAITransportPlan::OnTick(std::int32_t /*value*/) {
    // Asked again on each tick, because ships lost since the route was found can leave too little
    // capacity.
    if (armies_.GetRegimentCount() > GetTransportCapacityOf(GetOwner())) {
        Cancel();
        return;
    }
    if (fleets_.IsEmpty()) {
        GameDate limit = GetStartDate();
        AddDaysToDate(limit, kDaysWithoutFleet);
        // The plan cancels only once the limit has passed; on the limit day itself it still waits.
        if (IsDateBefore(limit, GetCurrentDate())) {
            Cancel();
            return;
        }
    } else if (boarding_ != 0) {
        // A merge asked for at the fleets' arrival has run since.
        TryEmbark();
    }
    // Each tick books the next one, so the early returns above also end the ticking.
    ScheduleNextTick();
}

// ---- Sending an army by sea -----------------------------------------------------------

namespace {

// The route a transport plan of the plan's king would take the army by,
// searched before the transport plan is made: most armies offered have
// none, and a plan built only to be refused cost its making, its identity
// and its taking down. A refused route still uses up the identity the
// plan would have had (agents' identities are numbered in the order they
// are given), and nothing else of a plan made and deleted at once outlives
// it (it took no unit, request or subscription).
CKVTransportPath& TransportRoute() {
    // Holds only the latest search, so MakeTransport must run before another route is searched.
    static CKVTransportPath route;
    return route;
}

bool FindTransportRoute(CAIPlan* plan, CKVUnit* army, CProvince* target) {
    CAIKing* king = plan->GetKing();
    const bool found = CAITransportPlan::FindRoute(king != nullptr ? king->GetOwner() : nullptr, army, target,
                                                   TransportRoute());
    if (!found) {
        NewAgentID();
        ++g_transportsNotMade;
    }
    return found;
}

// A transport plan, a child of the plan, set up with the route just found.
CAITransportPlan* MakeTransport(CAIPlan* plan, CProvince* target) {
    auto* transport = new CAITransportPlan(plan->GetKing());
    // Sets only the parent. The caller adds the plan to its children, which lets MoveOrTransport
    // still delete it.
    transport->SetParent(plan);
    transport->TakeRoute(target, TransportRoute());
    return transport;
}

}  // namespace

std::uint64_t GetTransportsNotMadeCount() { return g_transportsNotMade; }
void ResetTransportsNotMadeCount() { g_transportsNotMade = 0; }

std::int32_t SendArmyByTransport(CKVUnit* army, CAIPlan* plan, CProvince* target) {
    if (army == nullptr || plan == nullptr || target == nullptr) return kOrderNoPath;
    if (GetUnitPlace(*army) == target->GetId()) return kOrderThere;
    if (!IsAvailableForAgent(army, plan)) return kOrderUnavailable;
    if (!FindTransportRoute(plan, army, target)) return kOrderNoPath;
    CAITransportPlan* transport = MakeTransport(plan, target);
    plan->AddChild(transport);
    // The transport is already a child when the old holder lets go and Begin runs, so a plan that
    // ends inside Begin can hand the army back to its parent.
    if (CAIAgent* holder = army->owningAgent; holder != nullptr && holder != transport) holder->RemoveArmy(army);
    transport->Begin(army);
    return kOrderSent;
}

// Differs from SendArmyByTransport in passing the army through the plan's FitArmy first.
// armyFitted tells the caller whether that happened, and it can be true even when the result is
// false.
bool MoveOrTransport(CAIPlan* plan, CKVUnit* army, CProvince* target, bool* armyFitted) {
    if (armyFitted != nullptr) *armyFitted = false;
    if (plan == nullptr || army == nullptr || target == nullptr) return false;
    if (GetUnitPlace(*army) == target->GetId()) {
        if (armyFitted != nullptr) *armyFitted = true;
        CKVUnit* fitted = plan->FitArmy(army);
        TakeUnitForAgent(fitted, plan);
        MergeUnitsForAgent(fitted, plan);
        return true;
    }
    if (!IsAvailableForAgent(army, plan)) return false;
    if (!FindTransportRoute(plan, army, target)) return false;
    // Made before FitArmy runs, so the route is already copied out of the shared buffer if the
    // fitting leads to another search.
    CAITransportPlan* transport = MakeTransport(plan, target);
    if (armyFitted != nullptr) *armyFitted = true;
    CKVUnit* fitted = plan->FitArmy(army);
    if (plan->IsActive() && fitted != nullptr) {
        plan->AddChild(transport);
        if (CAIAgent* holder = fitted->owningAgent; holder != nullptr && holder != transport)
            holder->RemoveArmy(fitted);
        transport->Begin(fitted);
        return true;
    }
    // The transport has taken no unit and is not yet among the plan's children, so it can be
    // deleted directly.
    delete transport;
    return false;
}
