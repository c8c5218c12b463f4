/*
 * Runs the authority's side of unit life: move orders, arrivals, boarding, hiring, and monthly
 * attrition and morale. OrderUnitMove checks an order, builds a path and sends it as an event,
 * then times the first leg and posts an update for its arrival date. When that update falls due,
 * ArriveMoveLeg times the following leg and moves or stops the unit, so a journey runs on leg by
 * leg. The unit's pendingMoveUpdate names its latest posted update, and a leg that is given up
 * must have it cancelled. Retreating units are not simply halted: they are sent elsewhere or
 * deleted.
 */
#include "military/unit_server.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/agent.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/special_countries.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/path.h"

namespace {

constexpr std::int32_t kMaxEmbarkRounds = 10;
constexpr std::int32_t kGalleyLossChance = 20;

CProvince* ProvinceAt(std::int32_t id) {
    // Null for an id off the map and also while there is no province array, so callers need only
    // test the result.
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

CKVNavalUnit* CarrierOf(CKVUnit& unit) {
    CKVLandUnit* army = unit.AsLandUnit();
    return army != nullptr ? army->carrier : nullptr;
}

// Where the unit is: its location, or its fleet's for an army aboard.
std::int32_t PlaceOf(CKVUnit& unit) {
    // An army aboard has location 0 and counts as being where its fleet is; with no fleet either,
    // the result is 0.
    if (unit.location > 0) return unit.location;
    CKVNavalUnit* fleet = CarrierOf(unit);
    return fleet != nullptr ? fleet->location : 0;
}

// Every machine's fights let the unit go.
void LeaveCombats(CKVUnit& unit) { LeaveProvinceCombats(&unit); }

void DeleteUnit(CKVUnit& unit) {
    if (unit.owner == nullptr) return;
    LeaveCombats(unit);
    // Leaving a combat can itself remove the unit, as it does a fortress garrison, so both tests
    // are made again before a delete event goes out.
    if (unit.removed == 0 && unit.owner != nullptr)
        ExecuteEventNow(new CKVUnitEvent(_CKVEVT_UNITDELETE_, unit.owner->GetID(), unit.GetID()));
}

void SendMoveDates(CKVUnit& unit, const GameDate& start, const GameDate& arrival) {
    auto* dates = new CKVUnitMoveDateEvent(unit.GetID());
    dates->GetRecord().startDate = start;
    dates->GetRecord().arrivalDate = arrival;
    SendEventNow(dates);
}

// Posts the leg's end for the date and keeps it as the unit's pending
// update.
void PostMoveUpdate(CKVUnit& unit, std::int32_t to, const GameDate& arrival) {
    auto* update = new CKVUnitServerMoveUpdateEvent();
    update->GetRecord().unit = unit.GetID();
    update->GetRecord().province = static_cast<std::int16_t>(to);
    // The unit keeps only a plain pointer to an event that the scheduler holds. Posting again
    // overwrites it, after which CancelPendingMoveUpdate can no longer find the earlier update.
    unit.pendingMoveUpdate = update;
    PostEventAt(update, arrival);
}

std::int32_t LegDays(std::int32_t from, std::int32_t to, const CKVUnit& unit) {
    const CProvince* a = ProvinceAt(from);
    const CProvince* b = ProvinceAt(to);
    // A leg with an unknown end counts as 30 days. The result is at least 1, so an arrival falls
    // after its start.
    const std::int32_t days = a != nullptr && b != nullptr ? GetMoveLegDays(*a, *b, &unit) : 30;
    return std::max(days, 1);
}

// Null means the provinces do not touch; ArriveMoveLeg then leaves out the crossing test.
const AdjacencyRecord* FindAdjacency(const CProvince& from, std::int32_t to) {
    for (std::int32_t i = 0; i < from.GetAdjacencyTotal(); ++i)
        if (from.GetAdjacency(i).neighbour == to) return &from.GetAdjacency(i);
    return nullptr;
}

// The path of the unit's kind from start to destination, as province ids.
bool BuildPath(CKVUnit& unit, std::int32_t start, std::int32_t destination, std::vector<std::uint16_t>& steps) {
    CProvince* from = ProvinceAt(start);
    CProvince* to = ProvinceAt(destination);
    if (from == nullptr || to == nullptr) return false;
    // The path objects live only as long as this call, so the steps are copied out as plain ids.
    CKVLandPath land;
    CKVNavalPath naval;
    CKVPath& path = unit.IsFleet() ? static_cast<CKVPath&>(naval) : static_cast<CKVPath&>(land);
    if (!path.FindPath(&unit, *from, *to)) return false;
    for (auto* node = path.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) steps.push_back(static_cast<std::uint16_t>(node->item->GetId()));
    return !steps.empty();
}

bool SameHolder(const CKVUnit& a, const CKVUnit& b) { return a.owningAgent == b.owningAgent; }

void BoardFleet(CKVUnit& army, CKVUnit& fleet) {
    // The event names the fleet and its sea zone; a landing in ArriveMoveLeg names the same fleet
    // with the land province instead.
    ExecuteEventNow(new CKVUnitMoveEvent(army.GetID(), static_cast<std::int16_t>(fleet.location), fleet.GetID()));
}

void HireMercenaries(CKVEvent* event) {
    auto* request = dynamic_cast<CKVMercenaryEvent*>(event);
    if (request == nullptr) return;
    CKVUnit* army = FindUnitByID(request->GetRecord().unit);
    // Only an army the mercenaries' country still owns can be hired, so a second request for one
    // that has changed hands ends here.
    if (army == nullptr || army->owner == nullptr || army->owner->GetIndex() != GetMercenariesCountryIndex()) return;
    const std::int32_t province = request->GetRecord().province;
    CKVCountry* buyer = RequestedCountry(*event, request->GetRecord().buyer);
    if (buyer == nullptr || ProvinceAt(province) == nullptr) return;
    // The request must come from the buyer itself, as the buyer is the one who pays.
    if (!IsRequestFromCountry(*event, {buyer->GetIndex()})) return;
    // The price is taken while the army still has its old owner and morale, both of which change
    // below.
    auto* pay = new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, buyer->GetID(), GetMercenaryArmyPrice(army, *buyer), 2);
    QueueEvent(pay);
    army->morale = buyer->GetLandMorale();
    ExecuteEventNow(new CKVUnitEvent(_CKVEVT_SWITCH_ALLEGIANCE_, buyer->GetID(), army->GetID()));
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_SET_IN_PROVINCE_, army->GetID(), province));
}

void GoToFriendlyProvince(CKVEvent* event) {
    auto* request = dynamic_cast<CKVUnitEvent*>(event);
    if (request == nullptr) return;
    CKVUnit* unit = FindUnitByID(request->GetRecord().unit);
    if (unit == nullptr || unit->owner == nullptr || !IsRequestFromOwner(*event, *unit)) return;
    // A unit that may stay where it is has no need of the move; otherwise it is set down in its
    // owner's capital.
    if (unit->CanEnterProvince(unit->location)) return;
    auto* place = new CKVProvEvent(_CKVEVT_SET_IN_PROVINCE_, unit->GetID(), unit->owner->capital);
    place->SetFlags(false, true);
    DeliverEventNow(place);
}

}  // namespace

CKVUnitServer::CKVUnitServer() { SetID(kIdTypeServer, 3); }

int CKVUnitServer::HandleEvent(CKVEvent* event) { return HandleUnitServerEvent(event); }

int HandleUnitServerEvent(CKVEvent* event) {
    // Machines without authority ignore all of this. On the authority, events other than patrol
    // orders are reported as not taken even after they have been acted on.
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_TIMER_MONTH_:
        // The authority's own clock brings the month.
        if (!event->IsFromNetwork()) RunUnitMonth();
        return kEventNotTaken;
    case _CKVEVT_UNIT_PATROL_: {
        auto* request = dynamic_cast<CKVPatrolEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVUnit* unit = FindUnitByID(request->GetRecord().unit);
        if (unit == nullptr || !IsRequestFromOwner(*event, *unit)) return kEventTaken;
        // A new event goes to the unit, carrying only the id of the unit just checked and the
        // requested patrol value.
        auto* patrol = new CKVPatrolEvent(unit->GetID());
        patrol->GetRecord().unit = unit->GetID();
        patrol->GetRecord().patrol = request->GetRecord().patrol;
        ExecuteEventNow(patrol);
        return kEventTaken;
    }
    case _CKVEVT_UNITMOVE_ADD_DEST_: {
        auto* request = dynamic_cast<CKVUnitMoveAddDestEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVUnit* unit = FindUnitByID(request->GetRecord().unit);
        const std::int32_t destination = request->GetRecord().province;
        if (unit == nullptr || !IsRequestFromOwner(*event, *unit)) return kEventNotTaken;
        if (ProvinceAt(destination) == nullptr) {
            MOD_LOG("Move order refused: province %d is outside the map\n", destination);
            return kEventNotTaken;
        }
        OrderUnitMove(unit, destination, request->GetRecord().replaceRoute != 0);
        return kEventNotTaken;
    }
    case _CKVEVT_GOTO_FRIENDLY_PROVINCE_: GoToFriendlyProvince(event); return kEventNotTaken;
    case _CKVEVT_MOVE_UPDATE_:
        // The server posts these to itself only.
        if (event->IsFromNetwork()) return kEventNotTaken;
        ArriveMoveLeg(event);
        return kEventNotTaken;
    case _CKVEVT_HIRE_MERCENARIES_: HireMercenaries(event); return kEventNotTaken;
    default: return kEventNotTaken;
    }
}

// ---- Orders ----------------------------------------------------------------------

void OrderUnitMove(CKVUnit* unit, std::int32_t destination, bool replace) {
    if (unit == nullptr || unit->removed != 0) return;
    const bool moving = !unit->route.IsEmpty();
    // A replace order to where the unit stands is a halt.
    if (replace && !moving && destination == PlaceOf(*unit)) {
        const CProvince* here = ProvinceAt(unit->location);
        if (unit->IsFleet() && here != nullptr && here->IsLand() && unit->owner != nullptr &&
            !here->IsAccessibleTo(unit->owner->GetIndex()))
            return;
        // For a unit at rest this changes nothing unless it is retreating; then StopUnitMove looks
        // for another refuge.
        StopUnitMove(*unit);
        return;
    }
    // A fortress's garrison stands with its walls (leaving the siege
    // would delete it under the order); an assault holds the unit; a
    // battle makes its side retreat.
    if (unit->siegeSide != nullptr && unit->siegeSide->IsFortress()) return;
    // The battle comes first, so a unit with both a battle and a siege is treated as fighting the
    // battle.
    CKVCombat* active = unit->battle != nullptr ? unit->battle : unit->siege;
    const bool wasInCombat = active != nullptr;
    if (active != nullptr) {
        if (active == unit->siege && active->kind == 5) return;
        const bool mayLeave = active == unit->siege && (active->kind == 4 || active->kind == 3);
        if (!mayLeave) {
            auto* retreat = new CKVRetreatEvent(active->GetID());
            retreat->GetRecord().combat = active->GetID();
            // The ordered province goes along as the place to retreat to; no path is built here.
            retreat->GetRecord().value = destination;
            retreat->GetRecord().attacker = unit->battleSideIndex;
            ExecuteEventNow(retreat);
            return;
        }
    }
    CProvince* goal = ProvinceAt(destination);
    if (goal == nullptr) return;
    // An army into a sea zone needs the fleets there (and a zone with a
    // coast: the coastal flag itself is a land province's); one aboard a
    // fleet must be let in.
    if (!unit->IsFleet()) {
        if (goal->HasNavalTerrain()) {
            if (!goal->TouchesLand() || goal->units == nullptr || !goal->units->FindFleetToCarry(unit)) return;
        } else if (unit->location == 0 && !unit->CanEnterProvince(destination)) {
            // An army ashore bound for a land province is not refused here; ArriveMoveLeg tests
            // entry when each leg ends.
            return;
        }
    }
    // A fleet's armies stop first.
    if (CKVNavalUnit* fleet = unit->AsNavalUnit()) {
        // Stopping a retreating army can delete it, so the armies are collected first and the
        // cargo list is not changed while it is walked.
        std::vector<CKVUnit*> aboard;
        fleet->cargo.ForEach([&](CKVUnit* army) {
            if (army != nullptr) aboard.push_back(army);
        });
        for (CKVUnit* army : aboard) StopUnitMove(*army);
    }
    // Where the path starts.
    std::int32_t start = replace || !moving ? unit->location : unit->GetDestination();
    // An added destination continues from the end of the present route. An army aboard starts
    // instead from where its fleet is bound, and without a fleet from 0, which BuildPath refuses.
    if (unit->location == 0) {
        CKVNavalUnit* fleet = CarrierOf(*unit);
        start = fleet != nullptr ? fleet->GetDestination() : 0;
    }
    // The path.
    std::vector<std::uint16_t> steps;
    if (!BuildPath(*unit, start, destination, steps)) {
        // A retreating unit with nowhere to go is lost.
        if (unit->IsRetreating()) DeleteUnit(*unit);
        return;
    }
    // A new leg when the unit stood, or when a replacing path takes
    // another first step.
    bool newLeg = !moving;
    // If the unit is on its way to 12 and the new path also begins with 12, the posted update
    // stays and the days already travelled count. If the path begins with 15, the update must be
    // cancelled, or the unit would still arrive in 12.
    if (moving && replace && steps.front() != unit->GetNextProvince()) {
        CancelPendingMoveUpdate(*unit);
        newLeg = true;
    }
    const std::int32_t from = unit->location;
    ExecuteEventNow(new CKVUnitMovePathEvent(steps, unit->GetID(), replace ? 1 : 0));
    // Has to follow the path event, which fills the route that GetNextProvince reads. Appending to
    // a moving unit's route posts nothing, as its current leg is still running.
    if (newLeg && unit->removed == 0 && unit->GetNextProvince() != 0)
        ScheduleMoveLeg(from, *unit, unit->GetNextProvince());
    // Done only once a path has been found, so a refused order leaves the unit at its siege or
    // cover.
    if (wasInCombat) LeaveCombats(*unit);
}

// Dates the leg from today, tells the other holders of the unit, and posts the arrival: a leg of
// 12 days begun on the 3rd is posted for the 15th. It does not cancel an earlier update, so the
// caller must have done so or be handling that update.
void ScheduleMoveLeg(std::int32_t from, CKVUnit& unit, std::int32_t to) {
    if (from <= 0) {
        CKVNavalUnit* fleet = CarrierOf(unit);
        from = fleet != nullptr ? fleet->location : 0;
    }
    const std::int32_t days = LegDays(from, to, unit);
    const GameDate start = GetCurrentDate();
    GameDate arrival = start;
    AddDaysToDate(arrival, days);
    unit.SetMoveLeg(start, arrival);
    SendMoveDates(unit, start, arrival);
    PostMoveUpdate(unit, to, arrival);
}

// The event stays in the scheduler but loses its target, so it no longer reaches this server. The
// pointer is only compared with the events still waiting and never followed, because its event may
// already be gone.
void CancelPendingMoveUpdate(CKVUnit& unit) {
    CKVEvent* pending = unit.pendingMoveUpdate;
    unit.pendingMoveUpdate = nullptr;
    if (pending == nullptr) return;
    GetScheduler().ForEachEvent([pending](CKVEvent* event) {
        if (event == pending) event->SetTarget(kNullID);
    });
}

void ArriveMoveLeg(CKVEvent* event) {
    auto* update = dynamic_cast<CKVUnitServerMoveUpdateEvent*>(event);
    if (update == nullptr) return;
    CKVUnit* unit = FindUnitByID(update->GetRecord().unit);
    if (unit == nullptr) return;
    // This update is used up. The pointer is cleared before ScheduleMoveLeg below can store the
    // next one.
    unit->pendingMoveUpdate = nullptr;
    const std::int32_t p = update->GetRecord().province;
    CProvince* province = ProvinceAt(p);
    if (province == nullptr) {
        StopUnitMove(*unit);
        return;
    }
    // The unit may not enter: an owned province it never saw is seen now.
    if (!unit->CanEnterProvince(p)) {
        if (province->GetOwner() != nullptr && unit->owner != nullptr && !province->IsKnownTo(unit->owner->GetIndex()))
            QueueEvent(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, unit->owner->GetID(), p));
        StopUnitMove(*unit);
        return;
    }
    // Tested on arrival, so a crossing that was closed during the leg still stops the unit.
    // PlaceOf is used so that an army aboard is measured from its fleet's position.
    if (const CProvince* here = ProvinceAt(PlaceOf(*unit))) {
        const AdjacencyRecord* adjacency = FindAdjacency(*here, p);
        if (adjacency != nullptr && IsCrossingBlocked(*adjacency, unit, *here, *province)) {
            StopUnitMove(*unit);
            return;
        }
    }
    // The next leg is timed before the unit moves.
    if (unit->route.GetCount() > 1) ScheduleMoveLeg(p, *unit, unit->route.GetHead()->next->item);
    const bool army = !unit->IsFleet();
    if (army && province->HasNavalTerrain()) {
        // Room may have gone since the order was given, so the fleets are asked again. The return
        // below keeps an army at sea from reaching the native checks at the end.
        if (province->units != nullptr && province->units->FindFleetToCarry(unit))
            EmbarkArmyOnFleets(*province->units, *unit);
        else
            StopUnitMove(*unit);
        return;
    }
    // An army coming ashore needs its fleet's leave to land in this province; if the fleet may not
    // land it, the army stops.
    if (army && unit->location == 0 && province->IsLand()) {
        CKVNavalUnit* fleet = CarrierOf(*unit);
        if (fleet != nullptr && fleet->CanLandArmiesIn(p))
            ExecuteEventNow(new CKVUnitMoveEvent(unit->GetID(), static_cast<std::int16_t>(p), fleet->GetID()));
        else
            StopUnitMove(*unit);
    } else {
        if (CKVNavalUnit* fleet = unit->AsNavalUnit()) {
            const RegionRecord* region =
                HasGeographyDB() ? GetGeographyDB()->GetRegion(province->GetRegion()) : nullptr;
            // Galleys are at risk only in a region with the penalty, and only where the province
            // has neither a port nor a coast.
            if (fleet->GetCavalryOrGalleys() > 0 && !province->HasPort() && !province->IsCoastal() &&
                region != nullptr && region->galleys_penalty)
                RollGalleyLosses(*fleet);
        }
        // The galley losses may have ended the fleet, and a removed unit must not be moved.
        if (unit->removed == 0)
            ExecuteEventNow(new CKVUnitMoveEvent(unit->GetID(), static_cast<std::int16_t>(p), kNullID));
    }
    if (army) {
        // Asked for armies only, and not for sea zones, which returned above.
        auto* conquistador = new CKVProvEvent(_CKVEVT_REQUEST_CONQUISTADOR_TEST_, kNativesServerID, p);
        DeliverEventNow(conquistador);
        auto* attack = new CKVProvEvent(_CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_, kNativesServerID, p);
        DeliverEventNow(attack);
    }
}

// An ordinary unit just has its route cancelled, and one without a route is left alone. A
// retreating unit is never left standing: it gets a new refuge or is deleted, and this also holds
// when a leg of its retreat is blocked on arrival.
void StopUnitMove(CKVUnit& unit) {
    if (unit.IsRetreating()) {
        // Retreating again; with nowhere to go (or no path there, see
        // OrderUnitMove) the unit is lost.
        const std::int32_t retreat = unit.ChooseRetreatProvince();
        // The present place is ruled out, as an order to it would be taken as a halt and come
        // straight back here.
        if (retreat != 0 && retreat != PlaceOf(unit))
            OrderUnitMove(&unit, retreat, true);
        else
            DeleteUnit(unit);
        return;
    }
    if (unit.route.IsEmpty()) return;
    ExecuteEventNow(new CKVUnitEvent(_CKVEVT_UNITMOVECANCEL_, unit.GetID(), unit.GetID()));
}

// Takes up the route saved when a combat broke into the move; a saved next province of 0 means
// there is nothing to resume.
void ResumeMoveAfterCombat(CKVUnit& unit) {
    if (unit.savedNextProvince == 0) return;
    std::vector<std::uint16_t> steps;
    for (auto* node = unit.savedRoute.GetHead(); node != nullptr; node = node->next)
        if (node->item >= kFirstProvinceId && node->item <= kLastProvinceId)
            steps.push_back(static_cast<std::uint16_t>(node->item));
    if (!steps.empty()) ExecuteEventNow(new CKVUnitMovePathEvent(steps, unit.GetID(), 1));
    GameDate start = GetCurrentDate();
    // The start is moved back by the days already travelled, so they are not walked twice. With a
    // leg of 20 days broken off after 8, the start falls 8 days ago and the arrival 12 days from
    // now.
    AddDaysToDate(start, -unit.interruptedLegDays);
    GameDate arrival = start;
    AddDaysToDate(arrival, LegDays(PlaceOf(unit), unit.savedNextProvince, unit));
    unit.SetMoveLeg(start, arrival);
    SendMoveDates(unit, start, arrival);
    PostMoveUpdate(unit, unit.savedNextProvince, arrival);
}

// ---- Embarking and losses ----------------------------------------------------

void EmbarkArmyOnFleets(const CKVUnitList& units, CKVUnit& first) {
    // Each round fills the fleet with the most free room, and boarding takes effect at once, so
    // the next round counts what is left. It ends when the whole army is aboard, no fleet has
    // room, nothing remains, or ten rounds have passed; any remainder stays where it is.
    CKVUnit* army = &first;
    for (std::int32_t round = 0; round < kMaxEmbarkRounds && army != nullptr; ++round) {
        CKVNavalUnit* best = nullptr;
        std::int32_t bestRoom = 0;
        units.ForEach([&](CKVUnit* unit) {
            CKVNavalUnit* fleet = unit != nullptr ? unit->AsNavalUnit() : nullptr;
            // Fleets under way take nobody aboard.
            if (fleet == nullptr || fleet->removed != 0 || !fleet->route.IsEmpty()) return;
            if (fleet->owner != army->owner || !SameHolder(*fleet, *army)) return;
            const std::int32_t room = fleet->GetTransportCapacity() - fleet->GetCarriedRegiments();
            // Of fleets with equal room the first in the list is kept.
            if (best == nullptr || room > bestRoom) {
                best = fleet;
                bestRoom = room;
            }
        });
        if (best == nullptr || bestRoom < 1) return;
        CKVLandUnit* land = army->AsLandUnit();
        if (land == nullptr) return;
        if (bestRoom >= land->GetRegimentCount()) {
            BoardFleet(*army, *best);
            return;
        }
        // What fits boards; the rest waits for the next fleet.
        const std::int32_t infantry = std::min(army->GetInfantryOrTransports(), bestRoom * 1000);
        // Room counts regiments of 1000 men or 10 guns, and a part regiment takes a whole place:
        // 4200 infantry use 5. With room for 6 and an army of 5000 infantry, 2000 cavalry and 15
        // guns, the infantry takes 5 places, 1000 cavalry the last, and no guns fit.
        const std::int32_t used = (infantry + 999) / 1000;
        const std::int32_t cavalry = std::min(army->GetCavalryOrGalleys(), std::max(0, bestRoom - used) * 1000);
        const std::int32_t cavalryRegiments = (cavalry + 999) / 1000;
        const std::int32_t artillery =
            std::min(army->GetArtilleryOrWarships(), std::max(0, bestRoom - used - cavalryRegiments) * 10);
        // The sizes given stay with this army, which boards; the split-off remainder becomes the
        // army of the next round.
        CKVUnit* rest = SplitArmy(*army, infantry, cavalry, artillery);
        BoardFleet(*army, *best);
        army = rest;
    }
}

void RollGalleyLosses(CKVUnit& fleet) {
    std::int32_t lost = 0;
    const std::int32_t galleys = fleet.GetCavalryOrGalleys();
    for (std::int32_t i = 0; i < galleys; ++i)
        if (static_cast<std::int32_t>(NextRandom() % 100) < kGalleyLossChance) ++lost;
    if (lost == 0) return;
    // The middle figure is the one for cavalry or galleys, so the fleet's other ships are
    // untouched.
    fleet.PostSizeLosses(0.0f, static_cast<float>(lost), 0.0f);
    CheckUnitAfterLosses(&fleet);
}

void ApplyUnitLosses(CKVUnit& unit, float amount) {
    // Posted with kind 0, where the monthly losses use kLossAttrition; the check must follow, as
    // the losses may leave too little of the unit.
    unit.PostLosses(amount, 0);
    CheckUnitAfterLosses(&unit);
}

// ---- The month ---------------------------------------------------------------

namespace {

void SendRetreatMorale(CKVUnit& unit) {
    auto* event = new CKVRetreatMoraleEvent(unit.GetID());
    // UpdateMorale has already changed the unit here; the event passes on the new value.
    event->GetRecord().morale = unit.morale;
    SendEventNow(event);
}

void RunCountryMonth(CKVCountry& country) {
    const std::int32_t index = country.GetIndex();
    const bool pirates = index == GetPiratesCountryIndex();
    const bool computer = HasControllerKinds() && GetControllerKind(index) == 0;
    // Deletions and losses below can change the country's list, so the walk goes over a copy.
    std::vector<CKVUnit*> units;
    country.units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0) units.push_back(unit);
    });
    for (CKVUnit* unit : units) {
        // A unit copied earlier may have been removed or have changed owner while the others were
        // handled.
        if (unit->removed != 0 || unit->owner != &country) continue;
        // A beaten unit that stopped somewhere leaves the game, on every
        // machine: its owner's delete event goes out (the month runs here
        // only, so a removal of our own would leave the unit elsewhere).
        if (unit->IsRetreating() && unit->route.IsEmpty() && !unit->IsInCombat()) {
            ExecuteEventNow(new CKVUnitEvent(_CKVEVT_UNITDELETE_, country.GetID(), unit->GetID()));
            continue;
        }
        // Attrition.
        const bool spared = pirates || (computer && (unit->IsFleet() || unit->location == 0));
        // Pirates suffer no attrition. A computer country's fleets and armies aboard are spared
        // too, but its armies ashore are not.
        if (!spared) {
            const float amount = unit->GetMonthlyAttrition();
            if (amount > 0.0f && unit->removed == 0) {
                unit->PostLosses(amount, kLossAttrition);
                CheckUnitAfterLosses(unit);
            }
        }
        if (unit->removed != 0) continue;
        // Morale comes back outside battles.
        CKVCombat* active = unit->battle != nullptr ? unit->battle : unit->siege;
        // Covering and besieging, kinds 3 and 4, let morale recover; a battle or an assault does
        // not.
        const bool calm = active == nullptr || (active == unit->siege && (active->kind == 3 || active->kind == 4));
        if (calm && unit->UpdateMorale()) SendRetreatMorale(*unit);
    }
    // Besieged garrisons of the country take heart.
    for (auto* node = country.controlledprovinces.GetHead(); node != nullptr; node = node->next) {
        // Garrisons are reached through the provinces the country controls, by way of each
        // besieged city's siege.
        const CProvince* province = ProvinceAt(node->item);
        const CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
        if (city == nullptr || !city->IsBesieged()) continue;
        CKVCombat* siege = city->GetSiegeCombat();
        if (siege == nullptr || siege->kind == 5) continue;
        // The garrison is the first unit of side 1; the side may be empty, and then there is
        // nobody to update.
        CKVUnit* defender = siege->sides[1].units.IsEmpty() ? nullptr : siege->sides[1].units.GetHead()->item;
        const bool changed = defender != nullptr && defender->UpdateMorale();
        // Refreshed after the garrison's own morale, so that the side's figure takes in the
        // change.
        siege->RefreshSideMorale();
        if (changed) SendRetreatMorale(*defender);
    }
}

}  // namespace

// Both ends of the table are included, and an index without a country is skipped.
void RunUnitMonth() {
    // Every country of the table (none lies beyond the database's count).
    for (std::int32_t index = 0; index <= kMaxCountryIndex; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) RunCountryMonth(*country);
}
