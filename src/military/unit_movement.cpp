// The unit's own side of movement and fighting: its route, arrival in a
// province, stopping, entering and leaving combats, and the rules of where
// it may go.
#include <algorithm>
#include <limits>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/province_access.h"
#include "country/rulers.h"
#include "game/global.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/unit.h"
#include "military/unit_movement.h"
#include "military/unit_pictures.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/path.h"
#include "world/technology.h"
#include "ui/console_switches.h"

namespace {

// Message types of arrivals.
constexpr std::int32_t kMessageFleetArrive = 146;  // FLEETARRIVE
constexpr std::int32_t kMessageArmyArrive = 147;   // ARMYARRIVE

// Failed exploration rolls in a row, shared by every fleet (not saved).
std::int32_t g_failedExplorationRolls = 0;

// Lookups by province number in these functions go through this range test. Location 0, an army
// aboard a fleet, therefore yields null, and callers must be ready for it.
CProvince* MovementProvinceAt(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

bool GameExists() { return GetGameServices().gameFlags().exists; }

// The country has reached the lowest technology level flagged with the
// feature; a feature no level flags is never reached.
bool FeatureReached(std::int32_t level, TechFeature feature) {
    const std::int32_t threshold = GetFeatureThreshold(feature);
    return threshold >= 0 && level >= threshold;
}

// Returns null when either country or the diplomacy record is missing, or the index is outside the
// relation table. The record belongs to the first country and describes its view of the second.
const CKVDipRelation* RelationToward(const CKVCountry* country, const CKVCountry* other) {
    if (country == nullptr || other == nullptr || country->GetDiplomacy() == nullptr) return nullptr;
    const std::int32_t index = other->GetIndex();
    if (index < 0 || index >= kRelationRecordCount) return nullptr;
    return &country->GetDiplomacy()->relationrecords[index];
}

// An owned province's port held by another country is shut to the fleets
// of a country that is neither its vassal, nor given access, nor allied,
// nor at war beside it.
bool PortShutTo(const CProvince& province, const CKVCountry* fleetOwner) {
    const CKVCountry* controller = province.GetController();
    // With no port, no owner, no controller, or the fleet's own country in control, there is
    // nothing to shut. Past this point a missing relation record counts as shut.
    if (!province.HasPort() || province.GetOwner() == nullptr || controller == nullptr || controller == fleetOwner)
        return false;
    const CKVDipRelation* relation = RelationToward(fleetOwner, controller);
    return relation == nullptr ||
           (relation->vassal == 0 && relation->access == 0 && relation->military == 0 && relation->cobelligerent == 0);
}

bool IsCobelligerent(const CKVCountry* a, const CKVCountry* b) {
    const CKVDipRelation* r = RelationToward(a, b);
    return r != nullptr && r->cobelligerent != 0;
}

// Index 0 is ruled out first, so a special country whose index reads 0 does not make country 0
// hostile.
bool IsReservedHostileIndex(std::int32_t index) {
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex());
}

// Whether any country has discovered the province.
bool DiscoveredByAnyone(const CProvince& province) {
    for (std::int32_t index = 0; index <= kMaxCountryIndex; ++index)
        if (province.IsKnownTo(index)) return true;
    return false;
}

// The province takes the unit in (its port a fleet); nothing for a removed
// unit or province 0.
void PlaceUnitIn(std::int32_t id, CKVUnit* unit) {
    CProvince* province = MovementProvinceAt(id);
    if (province == nullptr || unit == nullptr || unit->removed != 0) return;
    province->PlaceUnit(unit);
}

// Unlike PlaceUnitIn this does not test for a removed unit, so such a unit can still be taken off
// its province's list.
void TakeUnitOut(std::int32_t id, CKVUnit* unit) {
    CProvince* province = MovementProvinceAt(id);
    if (province == nullptr) return;
    province->RemoveUnit(unit);
}

bool HasEnemyUnitsIn(const CProvince& province, const CKVCountry* country) {
    if (province.units == nullptr) return false;
    bool found = false;
    province.units->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0 && AreCountriesAtWar(unit->owner, country)) found = true;
    });
    return found;
}

void NotifyUnit(CKVUnit* unit, std::int32_t armyKind, void (CAISubscriber::*armyCallback)(CKVUnit*),
                void (CAISubscriber::*fleetCallback)(CKVUnit*)) {
    // A fleet's event kind is the army's plus one, so callers pass the army number alone: 0 stands
    // for 0 or 1, 2 for 2 or 3, 10 for 10 or 11, and 12 for 12 or 13.
    if (unit->IsNavalUnit())
        NotifyUnitSubscribers(armyKind + 1, fleetCallback, unit);
    else
        NotifyUnitSubscribers(armyKind, armyCallback, unit);
}

}  // namespace

void ResetExplorationRolls() { g_failedExplorationRolls = 0; }

// A missing country, or a country compared with itself, is not at war. The answer comes from the
// first country's record alone.
bool AreCountriesAtWar(const CKVCountry* a, const CKVCountry* b) {
    if (a == nullptr || b == nullptr || a == b) return false;
    return a->IsAtWarWith(b->GetIndex());
}

CKVUnitList* GetProvinceUnits(std::int32_t province) {
    CProvince* record = MovementProvinceAt(province);
    return record != nullptr ? record->units : nullptr;
}

CKVUnitList* CKVUnit::GetLocationUnits() const { return GetProvinceUnits(location); }

// ---- Route ------------------------------------------------------------------

void CKVUnit::SetPath(bool replace, const CList<std::int32_t>& provinces) {
    // Read before the route is changed, because replacing and appending both alter what IsEmpty
    // says and the later branches need the earlier state.
    const bool wasEmpty = route.IsEmpty();
    if (!wasEmpty && replace) {
        HideRouteArrow();
        route.RemoveAll();
    }
    // The arrow of a route under way grows from its last province.
    const CList<std::int32_t>::Node* last = route.GetTail();
    // The provinces are copied one by one behind whatever is left of the route. The list passed in
    // must not be the unit's own route: a replace would have emptied it, and an append would keep
    // growing the list being walked.
    for (auto* node = provinces.GetHead(); node != nullptr; node = node->next) route.AddTail(node->item);
    // Appended to a route under way: the unit keeps moving.
    if (!wasEmpty && !replace) {
        ExtendRouteArrow(last);
        return;
    }
    // An empty list that replaced a route, or was given to a unit without one, ends here. Only a
    // moving unit is set to standing, so a unit in combat keeps its state.
    if (route.IsEmpty()) {
        if (state_ == UnitState::kMoving) SetState(UnitState::kStanding);
        return;
    }
    UpdateDirection();
    UpdateSpriteForState(3);
    SetState(UnitState::kMoving);
    positionMode = 3;
    ShowRouteArrow(true);
}

// Carries out one step into province d. It discovers d, and from the sea the coasts, before the
// route is shortened, then ends a trespass, moves the unit, and sends a patrol back. fleetID
// matters only to an army stepping into naval terrain, where it names the fleet to board.
void CKVUnit::OnMove(std::int32_t d, const CKVID& fleetID) {
    // Once a step is completed, the route kept by EnterCombat no longer starts from where the unit
    // stands, so it is dropped.
    savedRoute.RemoveAll();
    savedNextProvince = 0;
    // Set even when location is 0. SetLocation leaves it alone for a unit aboard, so a landing
    // army keeps 0 here, is taken out of no province and posts no arrival message.
    previousLocation = location;
    CProvince* destination = MovementProvinceAt(d);
    if (owner != nullptr && destination != nullptr && !destination->IsKnownTo(owner->GetIndex())) DiscoverProvince(d);

    // A fleet at sea sights the coasts around it, or its explorer finds them.
    if (IsNavalUnit() && owner != nullptr && destination != nullptr && destination->IsSea()) {
        const bool sight = FeatureReached(owner->GetTechnology().naval.GetLevel(), kFeatureSightRange);
        for (std::int32_t i = 0; i < destination->GetNeighbourCount(); ++i) {
            const std::int32_t neighbourID = destination->GetNeighbour(i);
            CProvince* neighbour = MovementProvinceAt(neighbourID);
            if (neighbour == nullptr || !neighbour->IsLand() || neighbour->IsKnownTo(owner->GetIndex())) continue;
            if (sight) {
                DiscoverProvince(neighbourID);
                continue;
            }
            if (!HasExplorerLeader()) continue;
            // The roll uses shared values in place of a random number, so each machine reaches the
            // same result. Neighbour 210, day 12, unit id 1005 and d 876 add up to 2103, a roll of
            // 3: an explorer with movement 4 succeeds, one with movement 3 does not.
            const std::int64_t value =
                std::int64_t{neighbourID} + GetCurrentDate().day + CKVDynamicObject::GetID().id + d;
            // Computer-run by the session's controller kinds, which every
            // machine shares: a client makes its computer-run countries
            // plain countries, without the authority's computer player.
            const bool computer = GetControllerKind(owner->GetIndex()) == kControllerComputer;
            // The count must exceed the limit, so a computer country's roll succeeds for certain
            // after four failures in a row and another country's after nine. Failures by other
            // fleets add to the same count.
            const std::int32_t limit = computer ? 3 : 8;
            const CKVLeader* explorer = FindExplorerLeader();
            const std::int32_t movement = explorer != nullptr ? explorer->movement : 0;
            // The remainder is brought into 0 to 99 first, since in C++ a negative sum gives a
            // negative remainder, which would pass the test: -7 becomes 93.
            if (((value % 100) + 100) % 100 < movement || g_failedExplorationRolls > limit) {
                DiscoverProvince(neighbourID);
                g_failedExplorationRolls = 0;
            } else {
                ++g_failedExplorationRolls;
            }
        }
    }

    // Tells a step along the route from a move to some other province. Only a step along the route
    // makes a patrol queue its way back below.
    bool stepTaken = false;
    // The head is dropped only if it is the province just reached. A unit put elsewhere keeps its
    // whole route, and the arrow loses a point only together with the route.
    if (!route.IsEmpty() && route.GetHead()->item == d) {
        route.RemoveNode(route.GetHead());
        stepTaken = true;
        DropRouteArrowPoint();
    }
    if (route.IsEmpty()) {
        if (!IsInCombat()) SetState(UnitState::kStanding);
        // The retreat is over: the unit's own flag again.
        if (retreating != 0) UpdateFlag();
    }
    // Once the owner may enter the province reached, the unit is no longer a trespasser. While it
    // retreats the flag is left as it is.
    if (trespassing != 0 && destination != nullptr && MayEnterProvince(owner, destination)) {
        trespassing = 0;
        if (retreating == 0) UpdateFlag();
    }

    if (CKVLandUnit* army = AsLandUnit()) {
        // Location 0 means the army is aboard, so its step goes through its carrier. An army on
        // land that enters naval terrain boards the fleet named by fleetID, and the remaining
        // moves are plain changes of province.
        if (location == 0)
            MoveArmyWithFleet(army->carrier, army, d);
        else if (destination != nullptr && destination->HasNavalTerrain()) {
            MoveArmyWithFleet(dynamic_cast<CKVNavalUnit*>(ResolveID(fleetID)), army, d);
            // Aboard now: its holder hears of the arrival without a province.
            if (location == 0 && removed == 0 && IsGameRunning() && IsAuthority())
                NotifyUnit(this, 0, &CAISubscriber::OnArmyPlaced, &CAISubscriber::OnFleetPlaced);
        } else
            SetLocation(d);
    } else {
        SetLocation(d);
    }

    // A patrol walks back and forth.
    if (stepTaken && patrolling != 0 && !IsInCombat() && previousLocation >= 1 && previousLocation <= kLastProvinceId)
        QueueEventOnHost(new CKVUnitMoveAddDestEvent(CKVDynamicObject::GetID(),
                                                     static_cast<std::uint16_t>(previousLocation), 0));
    // Left until last, because both the location and the head of the route may have changed above.
    UpdateDirection();
}

// Does nothing for a province the owner already knows, so calling it again gives no further
// points. OnMove relies on this only in part and tests for itself, so as not to spend exploration
// rolls on known coasts.
void CKVUnit::DiscoverProvince(std::int32_t id) {
    CProvince* province = MovementProvinceAt(id);
    if (owner == nullptr || province == nullptr || province->IsKnownTo(owner->GetIndex())) return;
    // Asked before the event is delivered, so that the owner's own discovery cannot count as an
    // earlier one and cost it the higher award for being first.
    const bool first = !DiscoveredByAnyone(*province);
    float points;
    if (province->IsLand())
        points = GetDefine(first ? DEF_VP_DISCOVER_LANDPROVINCE_FIRST : DEF_VP_DISCOVER_LANDPROVINCE);
    else
        points = GetDefine(first ? DEF_VP_DISCOVER_SEAPROVINCE_FIRST : DEF_VP_DISCOVER_SEAPROVINCE);
    owner->basevp.AddPoints(5, points);
    // Every machine runs the same move: the discovery is made here only.
    auto* event = new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, owner->GetID(), id);
    event->SetFlags(false, true);
    DeliverEventNow(event);
}

// Moves the unit from one province's list to another's, sets how it is pictured there, and then
// deals with the arrival: a message for the local player, and on the authority a possible combat
// and word to the subscribers.
void CKVUnit::SetLocation(std::int32_t p) {
    // The unit leaves the province it is listed in (an army aboard a fleet
    // is listed in none).
    if (location != 0) previousLocation = location;
    RefreshSprite();
    TakeUnitOut(previousLocation, this);
    PlaceUnitIn(p, this);
    // Set after both list changes, so while the unit is taken out and put in, location still names
    // the old province.
    location = p;
    // With a route left the unit is shown as moving (3), without one as standing (0). A patrol
    // whose route is empty for the moment keeps its present picture, as its next leg is about to
    // be added.
    if (!route.IsEmpty()) {
        UpdateSpriteForState(3);
        positionMode = 3;
    } else if (patrolling == 0) {
        UpdateSpriteForState(0);
        positionMode = 0;
    }
    // Only the end of a journey is announced: stops on the way, patrols and moves that start from
    // no province stay silent.
    if (route.IsEmpty() && patrolling == 0 && previousLocation >= 1 && previousLocation <= kLastProvinceId &&
        p != previousLocation && owner != nullptr && owner->IsLocalPlayer()) {
        const CProvince* province = MovementProvinceAt(p);
        PostProvinceMessage(IsNavalUnit() ? kMessageFleetArrive : kMessageArmyArrive, owner->GetIndex(), p,
                            {GetName(), province != nullptr ? province->GetName() : ""});
    }
    // Combats are started by the authority alone, and not for a unit that is unfinished or placed
    // from a file, nor when the province is unchanged.
    if (IsGameRunning() && IsAuthority() && p != previousLocation && unfinished == 0 && placedFromFile == 0) {
        JoinOrStartCombat(this, location);
        // Tested again because joining a combat can remove the unit, and subscribers must not be
        // told that a removed unit has arrived.
        if (removed == 0) NotifyUnit(this, 0, &CAISubscriber::OnArmyPlaced, &CAISubscriber::OnFleetPlaced);
    }
}

void CKVUnit::StopMovement() {
    // Kept because the route is emptied further down, while the last block must know whether the
    // unit was really under way.
    const bool hadRoute = !route.IsEmpty();
    // The pending arrival reaches nobody; an arrival already delivered is
    // no longer in the scheduler and is left alone.
    if (IsAuthority() && pendingMoveUpdate != nullptr) {
        // The pointer is only compared with the scheduler's events and is not followed itself,
        // since an event already delivered may no longer exist. A match stays in the scheduler
        // with no target.
        CKVEvent* pending = pendingMoveUpdate;
        GetScheduler().ForEachEvent([pending](CKVEvent* event) {
            if (event == pending) event->SetTarget(kNullID);
        });
    }
    pendingMoveUpdate = nullptr;
    if (retreating != 0) UpdateFlag();
    retreating = 0;
    GetPictures().look.action = kUnitActionStand;
    GetPictures().look.direction = kUnitFacingNone;
    UpdateSpriteForState(0);
    positionMode = 0;
    RefreshSprite();
    // EnterCombat calls this after recording the combat, so a unit stopped by a fight is not put
    // down as standing.
    SetState(IsInCombat() ? UnitState::kInCombat : UnitState::kStanding);
    HideRouteArrow();
    route.RemoveAll();
    // An army aboard and a unit that had no route cause neither a combat nor a notice, so stopping
    // twice is reported once.
    if (location != 0 && hadRoute && IsAuthority()) {
        const CProvince* province = MovementProvinceAt(location);
        // Stopping may bring on a fight on land only, and not for a unit already in one. A fleet
        // halting at sea starts none here.
        if (!IsInCombat() && province != nullptr && province->IsLand()) JoinOrStartCombat(this, location);
        NotifyUnit(this, 2, &CAISubscriber::OnArmyStopped, &CAISubscriber::OnFleetStopped);
    }
}

// Records the combat in the battle or the siege slot, keeps the interrupted route, stops the unit
// and shows it fighting. The slots are separate, so a unit can be in a siege and a battle
// together, and LeaveCombat clears them one at a time.
void CKVUnit::EnterCombat(CKVCombat* combat, std::int32_t side) {
    retreating = 0;
    patrolling = 0;
    // Must be read before the slots below are filled, or each combat would look like a second one
    // and the route would not be saved.
    const bool wasInCombat = IsInCombat();
    if (combat == nullptr) return;
    const std::int32_t s = side != 0 ? 1 : 0;
    if (combat->IsSiege()) {
        siege = combat;
        siegeSide = &combat->GetSide(s);
        siegeSideIndex = static_cast<std::uint8_t>(s);
    } else {
        battle = combat;
        battleSide = &combat->GetSide(s);
        battleSideIndex = static_cast<std::uint8_t>(s);
    }
    // Only the first combat saves the route. StopMovement empties it afterwards, so saving again
    // on a second combat would overwrite the kept route with an empty one.
    if (!wasInCombat) {
        savedRoute.RemoveAll();
        if (!route.IsEmpty()) {
            savedNextProvince = route.GetHead()->item;
            CList<std::int32_t>::AppendAll(route, savedRoute);
            // Days already spent on the current leg: one begun on day 100 and broken off on day
            // 107 gives 7. A start date later than today is held at 0.
            const std::int64_t days = GetCurrentDate().DayNumber() - legStart_.DayNumber();
            interruptedLegDays = static_cast<std::int32_t>(std::clamp<std::int64_t>(days, 0, INT32_MAX));
        } else {
            savedNextProvince = 0;
        }
    }
    // Called with the slots filled and the route saved, because it clears the route and, for a
    // unit not in combat, may look for a fight of its own.
    StopMovement();
    if (CKVNavalUnit* fleet = AsNavalUnit())
        fleet->cargo.ForEach([](CKVUnit* army) {
            if (army != nullptr) army->StopMovement();
        });
    SetState(UnitState::kInCombat);
    // The picture goes to its side's place and shows the fight; a
    // trespasser in a fight shows its own flag.
    UpdateSpriteForState(s == 1 ? 1 : 2);
    positionMode = 3;
    SetCombatSprite(combat);
    UpdateFlag();
    if (!wasInCombat) {
        if (CProvince* sea = MovementProvinceAt(location); sea != nullptr && IsNavalUnit()) sea->UpdateNeighbourBlockades();
        NotifyUnit(this, 10, &CAISubscriber::OnArmyEntersCombat, &CAISubscriber::OnFleetEntersCombat);
    }
}

// Takes the unit out of one combat. If it has another, only its picture changes; otherwise it goes
// back to standing or moving and the subscribers hear of it. A combat the unit is not part of is
// ignored.
void CKVUnit::LeaveCombat(const CKVCombat* combat) {
    if (combat == nullptr) return;
    std::int32_t leftSide = -1;
    if (battle == combat) {
        // Kept before the index is reset to 0, as the check on whether the opponent has ended
        // still needs the side the unit fought on.
        leftSide = battleSideIndex;
        battle = nullptr;
        battleSide = nullptr;
        battleSideIndex = 0;
    } else if (siege == combat) {
        leftSide = siegeSideIndex;
        siege = nullptr;
        siegeSide = nullptr;
        siegeSideIndex = 0;
    } else {
        return;
    }
    // A battle takes precedence over a siege when both slots could be meant. Here one of them has
    // just been cleared, so this finds the other.
    if (CKVCombat* remaining = battle != nullptr ? battle : siege) {
        UpdateSpriteForState(GetCombatSide() == 1 ? 1 : 2);
        if (route.IsEmpty()) {
            // In sieges of kinds 3 and 4 the unit stands facing nowhere. In other combats it
            // fires, facing 9 on side 1 and 8 on side 0.
            const bool siegeStand = remaining->kind == 3 || remaining->kind == 4;
            GetPictures().look.action = siegeStand ? kUnitActionStand : kUnitActionFire;
            GetPictures().look.direction = siegeStand ? kUnitFacingNone : GetCombatSide() == 1 ? 9 : 8;
            RefreshSprite();
        } else {
            UpdateDirection();
            UpdateSpriteForState(3);
            positionMode = 3;
        }
    }
    if (!IsInCombat()) {
        // EnterCombat emptied the route, so one found here was given to the unit during the fight,
        // and the unit sets off along it.
        if (route.IsEmpty()) {
            GetPictures().look.action = kUnitActionStand;
            GetPictures().look.direction = kUnitFacingNone;
            UpdateSpriteForState(0);
            positionMode = 0;
        } else {
            UpdateDirection();
            UpdateSpriteForState(3);
            positionMode = 3;
        }
        if (retreating == 0) UpdateFlag();
        RefreshSprite();
        // A won fight steadies the troops.
        if (combat->GetSide(leftSide).HasOpponentEnded()) {
            UpdateMorale();
            UpdateMorale();
        }
        SetState(route.IsEmpty() ? UnitState::kStanding : UnitState::kMoving);
        // Held back while a game exists but is not running. With no game at all the updates still
        // go through.
        if (!GameExists() || IsGameRunning()) {
            if (CProvince* sea = MovementProvinceAt(location); sea != nullptr && IsNavalUnit()) sea->UpdateNeighbourBlockades();
            NotifyUnit(this, 12, &CAISubscriber::OnArmyLeavesCombat, &CAISubscriber::OnFleetLeavesCombat);
        }
    }
    if (owner != nullptr && owner->GetIndex() == GetNativesCountryIndex() && owner->GetIndex() != 0 &&
        IsAuthority()) {
        // Each combat a native unit leaves posts a pacify event for two days later to the natives'
        // server, even if the unit is still in another combat. Only the authority posts it.
        GameDate date = GetCurrentDate();
        AddDaysToDate(date, 2);
        PostEventAt(new CKVUnitEvent(_CKVEVT_PACIFY_NATIVE_, kNativesServerID, CKVDynamicObject::GetID()), date);
    }
}

// ---- Entry rules ------------------------------------------------------------

bool CKVUnit::CanExplore() const {
    if (owner == nullptr) return false;
    // Pirates may enter unknown provinces whatever their technology. The index is compared with 0
    // first, so country 0 does not pass for pirates when their index reads 0.
    if (owner->GetIndex() != 0 && owner->GetIndex() == GetPiratesCountryIndex()) return true;
    if (IsFantasyGame() || HasExplorerLeader() || IsConsoleSwitchOn(kSwitchExploration)) return true;
    const auto& technology = owner->GetTechnology();
    return IsNavalUnit() ? FeatureReached(technology.naval.GetLevel(), kFeatureAdmiralsExploration)
                         : FeatureReached(technology.land.GetLevel(), kFeatureGeneralsExploration);
}

// The tests run from access rights through the port and exploration to size, and the first that
// decides ends them. GetEntrySizeThreshold repeats the same tests up to the size, so a change to
// one must be made in the other.
bool CKVUnit::CanEnterProvince(std::int32_t id) const {
    const CProvince* province = MovementProvinceAt(id);
    if (province == nullptr) return false;
    // A unit of no country is stopped by nothing (the route search's own
    // units).
    if (owner == nullptr) return true;
    const CKVCountry* provinceOwner = province->GetOwner();
    if (!MayEnterProvince(owner, province)) {
        const CKVDipRelation* relation = RelationToward(owner, provinceOwner);
        if (trespassing != 0 && relation != nullptr && relation->military != 0) return true;
        // It may move on inside the territory it stands in.
        const CProvince* here = MovementProvinceAt(location);
        // An army aboard has no province here, so this way in is closed to it.
        return here != nullptr && provinceOwner == here->GetOwner();
    }
    const CKVCountry* controller = province->GetController();
    if (IsNavalUnit() && PortShutTo(*province, owner)) return false;
    // An unknown province stops a unit that cannot explore only if nobody owns it.
    if (!province->IsKnownTo(owner->GetIndex()) && !CanExplore() && provinceOwner == nullptr) return false;
    const std::int32_t cover = static_cast<std::int32_t>(GetDefine(DEF_COVER_FORCE_SIZE));
    const CKVCity* city = province->GetCity();
    const std::int32_t fortress = city != nullptr ? city->GetFortressLevel() : 0;
    // A hostile fortress and an occupied national province both ask for
    // the fortress's cover force and nothing more: a unit that large (any
    // unit where there is no fortress) enters either way, and the two
    // tests, which walk the province's units and the country's claims, are
    // left unasked.
    const std::int32_t size = GetTotalSize();
    // The force needed grows with the fortress: with a cover define of 5, level 2 asks for 10, so
    // size 10 enters at once and size 9 goes on to the tests below. Level 0 asks for 0.
    const std::int32_t needed = fortress * cover;
    if (size >= needed) return true;
    // A smaller unit is still let past a hostile fortress if the city is already besieged or enemy
    // units stand in the province.
    if (HasHostileFortress(province, owner) && !IsCityBesieged(id) && !HasEnemyUnitsIn(*province, owner))
        return false;
    if (controller != nullptr && controller != owner && HasNationalClaimOn(province, owner)) return false;
    return true;
}

// Gives the size at which CanEnterProvince may change its answer: two sizes on the same side of it
// get the same result, so a caller can reuse an answer.
std::int32_t CKVUnit::GetEntrySizeThreshold(std::int32_t id) const {
    // CanEnterProvince's tests before the size, each of which answers at
    // every size alike.
    constexpr std::int32_t kAnySize = std::numeric_limits<std::int32_t>::min();
    const CProvince* province = MovementProvinceAt(id);
    if (province == nullptr || owner == nullptr) return kAnySize;
    const CKVCountry* provinceOwner = province->GetOwner();
    // The lowest integer says only that size plays no part. It does not mean that the unit may
    // enter, since several of these cases refuse it.
    if (!MayEnterProvince(owner, province)) return kAnySize;
    if (IsNavalUnit() && PortShutTo(*province, owner)) return kAnySize;
    if (!province->IsKnownTo(owner->GetIndex()) && !CanExplore() && provinceOwner == nullptr) return kAnySize;
    const std::int32_t cover = static_cast<std::int32_t>(GetDefine(DEF_COVER_FORCE_SIZE));
    const CKVCity* city = province->GetCity();
    const std::int32_t fortress = city != nullptr ? city->GetFortressLevel() : 0;
    return fortress * cover;
}

bool CKVUnit::IsFriendlyProvince(std::int32_t id) const {
    const CProvince* province = MovementProvinceAt(id);
    if (province == nullptr || owner == nullptr || !province->IsLand() || !province->IsKnownTo(owner->GetIndex()))
        return false;
    // Rebels, natives and pirates have no friendly provinces, not even ones they control.
    if (IsReservedHostileIndex(owner->GetIndex())) return false;
    bool hostile = false;
    if (province->units != nullptr)
        province->units->ForEach([&](CKVUnit* unit) {
            if (unit == nullptr || unit->owner == nullptr) return;
            if (IsReservedHostileIndex(unit->owner->GetIndex()) || AreCountriesAtWar(owner, unit->owner))
                hostile = true;
        });
    // One unit at war with the owner, or one of the rebels, natives or pirates, outweighs control
    // of the province.
    if (hostile) return false;
    if (province->GetController() == owner || province->GetOwner() == nullptr) return true;
    // An ally in the same war is judged by who owns the province, not by who controls it.
    return IsCobelligerent(owner, province->GetOwner());
}

bool CKVUnit::CanMoveTo(std::int32_t id) const {
    // A unit in a battle, or in a siege of kind 5, may leave only by the retreat rules. In other
    // sieges it moves as usual.
    if (battle != nullptr || (siege != nullptr && siege->kind == 5)) return CanRetreatTo(id);
    const CProvince* province = MovementProvinceAt(id);
    if (province == nullptr) return false;
    if (IsNavalUnit()) {
        if (!province->IsLand()) return true;
        if (province->IsCoastal() && province->GetOwner() == owner && province->HasPort()) return true;
        return CanEnterProvince(id);
    }
    // Rests on each unit that is not naval being a land unit, as the cast itself checks nothing.
    const auto* army = static_cast<const CKVLandUnit*>(this);
    // Asked before the land test, because the carrier has its own rule for where its armies may go
    // ashore. If it refuses, the ordinary rules still get their say.
    if (location == 0 && army->carrier != nullptr && army->carrier->CanLandArmiesIn(id)) return true;
    if (!province->IsLand()) return false;
    if (IsFriendlyProvince(id) || CanEnterProvince(id)) return true;
    // War with the controller opens the province even to an army too small for CanEnterProvince,
    // so that it can attack there.
    return owner != nullptr && province->GetController() != nullptr &&
           owner->IsAtWarWith(province->GetController()->GetIndex());
}

// Tests the goal first, as that is cheaper than a route search, and then looks for a sea or land
// path. An army aboard has no starting province, so past the first tests it gets false.
bool CKVUnit::CanReachProvince(std::int32_t id) const {
    if (!CanMoveTo(id)) return false;
    if (id == location) return true;
    CProvince* start = MovementProvinceAt(location);
    CProvince* goal = MovementProvinceAt(id);
    if (start == nullptr || goal == nullptr) return false;
    if (IsNavalUnit()) {
        CKVNavalPath path;
        return path.FindPath(this, *start, *goal);
    }
    CKVLandPath path;
    return path.FindPath(this, *start, *goal);
}

// Adds up the attrition rates of the provinces still on the route and returns hundredths, cut and
// not rounded: rates of 0.25 and 0.5 give 75. An empty route gives 0.
std::int32_t CKVUnit::GetPathAttrition() const {
    float sum = 0.0f;
    for (auto* node = route.GetHead(); node != nullptr; node = node->next) sum += GetAttritionRateIn(node->item);
    return static_cast<std::int32_t>(sum * 100.0f);
}

// Decides whether two units would fight. The refusals come first, so trespass, retreat, a shared
// owner or fighting on the same side in a war outweighs both a claim and a war.
bool AreHostile(const CKVUnit* a, const CKVUnit* b) {
    if (a == nullptr || b == nullptr || a == b) return false;
    if (a->trespassing != 0 || b->trespassing != 0 || a->owner == b->owner) return false;
    // Two units tied up in different battles leave each other alone; one in a battle and one
    // outside can still be hostile.
    if (a->battle != nullptr && b->battle != nullptr && a->battle != b->battle) return false;
    if (a->retreating != 0 || b->retreating != 0) return false;
    if (a->IsNavalUnit() != b->IsNavalUnit()) return false;
    if (IsCobelligerent(a->owner, b->owner)) return false;
    // Only the first unit's province is looked up, so the two are expected to be in the same
    // place. A national claim on it by either owner makes them hostile even without a war.
    const CProvince* province = MovementProvinceAt(a->location);
    if (province != nullptr && (HasNationalClaimOn(province, a->owner) || HasNationalClaimOn(province, b->owner)))
        return true;
    return AreCountriesAtWar(a->owner, b->owner);
}
