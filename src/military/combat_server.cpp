/*
 * Decides on the authority which fights the units of a province take part in, and takes units out
 * when fights end or lose their grounds. Events enter through HandleCombatServerEvent, which turns
 * identities into objects and calls the functions below. The main path is JoinOrStartCombat, which
 * tries TryJoinExistingCombat, then StartCombat and CreateAndStartCombat. Changes are made by
 * executing events, and these can remove units and fights in the middle of a walk, so loops
 * collect identities first and look each one up again before use.
 */
#include "military/combat_server.h"

#include <cstdint>
#include <vector>

#include "ai/subscriber.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/province_access.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/province_definitions.h"
#include "world/province_terms.h"

namespace {

// Null for an id outside the province range or while there is no province array, so callers test
// the pointer instead of the number.
CProvince* CombatServerProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// An unset identity gives null, and so does an object that is not a fight, through the
// dynamic_cast.
CKVCombat* FindCombat(const CKVID& id) {
    return id.IsSet() ? dynamic_cast<CKVCombat*>(ResolveID(id)) : nullptr;
}

// ---- What the server reads of a fight ----------------------------------------

CKVCombatant& Attackers(CKVCombat& combat) { return combat.GetAttacker(); }

// The side flag of the unit in the fight: 1 the attackers, 0 the defenders.
std::int32_t SideFlagOf(const CKVUnit& unit, CKVCombat& combat) {
    // Contains takes a non-const pointer, hence the cast. A unit that is not among the attackers
    // counts as a defender, without a check that it is on that side.
    return Attackers(combat).units.Contains(const_cast<CKVUnit*>(&unit)) ? 1 : 0;
}

// The fight the unit is in: its battle, else its siege.
CKVCombat* ActiveCombatOf(const CKVUnit& unit) { return unit.battle != nullptr ? unit.battle : unit.siege; }

// A siege's besiegers cover it: their size reaches the fortress level
// times the cover force.
bool HasCoverForce(CKVCombat& siege) {
    // A fight that is not a siege has no besiegers to measure and answers false.
    const CKVSiegeCombat* besieged = siege.AsSiegeCombat();
    return besieged != nullptr && besieged->HasCoverForce();
}

bool AnyBesiegerInBattle(CKVCombat& siege) {
    bool found = false;
    // The walk does not stop at the first match, so found keeps its value once it is true.
    Attackers(siege).units.ForEach([&](CKVUnit* unit) { found = found || (unit != nullptr && unit->battle != nullptr); });
    return found;
}

// ---- Walks that survive the events they cause ---------------------------------

// The identities of a list's units, so that a walk may delete and move them.
std::vector<CKVID> UnitIds(const CKVUnitList* units) {
    std::vector<CKVID> ids;
    if (units != nullptr)
        units->ForEach([&](CKVUnit* unit) {
            if (unit != nullptr) ids.push_back(unit->CKVDynamicObject::GetID());
        });
    return ids;
}

// The province's fights by identity, in the list's order (sieges first)
// or from the newest to the oldest.
std::vector<CKVID> CombatIds(const CProvince& province, bool newestFirst) {
    std::vector<CKVID> ids;
    if (province.combats == nullptr) return ids;
    // Both directions share one loop; nodes marked deleted but still linked are passed over.
    for (auto* node = newestFirst ? province.combats->GetTail() : province.combats->GetHead(); node != nullptr;
         node = newestFirst ? node->prev : node->next)
        if (node->item != nullptr && !node->deleted) ids.push_back(node->item->CKVDynamicObject::GetID());
    return ids;
}

// A retreating unit is not idle, so the walks that test this offer it no new fight.
bool IsIdle(const CKVUnit& unit) { return unit.removed == 0 && !unit.IsInCombat() && !unit.IsRetreating(); }

// The host sends the fights' own notices to itself; one from a player is
// dropped and logged.
bool IsFromPlayer(const CKVEvent& event) {
    if (!event.IsFromNetwork()) return false;
    MOD_LOG("Combat event %d from player slot %d dropped: only the host sends it\n",
            static_cast<int>(event.GetType()), static_cast<int>(event.GetSenderSlot()));
    return true;
}

// A non-negative draw of the game's generator below n.
std::int32_t DrawBelow(std::int32_t n) {
    // A negative draw leaves a negative remainder, so the sign is turned: -37 % 25 is -12 and
    // gives 12. n must be above zero.
    const auto value = static_cast<std::int32_t>(static_cast<std::int64_t>(NextRandom()) % n);
    return value < 0 ? -value : value;
}

}  // namespace

// ---- The server object ---------------------------------------------------------

CKVCombatServer::CKVCombatServer() { SetID(kIdTypeServer, 2); }

int CKVCombatServer::HandleEvent(CKVEvent* event) { return HandleCombatServerEvent(event); }

// An event of a known type counts as taken even when its record cannot be read or its fight or
// unit is gone. Not taken is left for a null event, a machine without authority and types not
// listed here.
int HandleCombatServerEvent(CKVEvent* event) {
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    switch (type) {
    case _CKVEVT_COMBAT_REMOVE_UNIT_EVERYWHERE_: {
        CKVCombatUnitEventData data;
        if (!ReadEventAs(*event, data) || IsFromPlayer(*event)) return kEventTaken;
        CKVCombat* combat = FindCombat(data.combat);
        CKVUnit* unit = FindUnitByID(data.unit);
        if (combat != nullptr && unit != nullptr) RemoveUnitFromProvinceCombats(unit, combat, data.attacker != 0 ? 1 : 0);
        return kEventTaken;
    }
    case _CKVEVT_COMBAT_ENDED_: {
        CKVCombatEventData data;
        if (!ReadEventAs(*event, data) || IsFromPlayer(*event)) return kEventTaken;
        if (CKVCombat* combat = FindCombat(data.combat)) CleanUpEndedCombat(combat);
        return kEventTaken;
    }
    case _CKVEVT_SIEGE_ASSAULT_: {
        CKVCombatEventData data;
        if (!ReadEventAs(*event, data)) return kEventTaken;
        CKVCombat* combat = FindCombat(data.combat);
        // An order for a fight that is gone, is no siege or already has kind 5 is consumed without
        // effect.
        if (combat == nullptr || !combat->IsSiege() || combat->kind == 5) return kEventTaken;
        if (event->IsFromNetwork()) {
            // Only a country with units among the besiegers orders the assault.
            const std::int32_t sender = GetGameServices().slotCountry(event->GetSenderSlot());
            const CKVCountry* country =
                sender >= 0 && sender <= kMaxCountryIndex ? GetCountryByIndex(sender) : nullptr;
            // An index outside the country range leaves country null, so a slot without a valid
            // country is dropped like a country that has no unit among the besiegers.
            if (country == nullptr || !Attackers(*combat).HasUnitOf(country)) {
                MOD_LOG("Assault on siege %d from player slot %d dropped: the sender does not besiege it\n",
                        static_cast<int>(data.combat.id), static_cast<int>(event->GetSenderSlot()));
                return kEventTaken;
            }
        }
        if (CKVSiegeCombat* siege = combat->AsSiegeCombat()) siege->PostChangeMode(kCombatAssault);
        return kEventTaken;
    }
    case _CKVEVT_UNITMOVECANCEL_: {
        CKVUnitEventData data;
        if (!ReadEventAs(*event, data)) return kEventTaken;
        CKVUnit* unit = FindUnitByID(data.unit);
        // The unit fights where it stands now, so its own location is passed on. If it is still in
        // a fight, JoinOrStartCombat takes it out first and looks again.
        if (unit != nullptr && IsRequestFromOwner(*event, *unit)) JoinOrStartCombat(unit, unit->location);
        return kEventTaken;
    }
    default: return kEventNotTaken;
    }
}

// ---- Taking units out ------------------------------------------------------------

void RemoveUnitFromProvinceCombats(CKVUnit* unit, CKVCombat* combat, std::int32_t sideFlag) {
    if (unit == nullptr || combat == nullptr) return;
    const CProvince* province = CombatServerProvinceAt(combat->provinceId);
    if (province == nullptr) return;
    // The identity is copied before the loop because an event may remove the unit while later
    // fights still have to be told.
    const CKVID unitId = unit->CKVDynamicObject::GetID();
    for (const CKVID& id : CombatIds(*province, false)) {
        // Each event is addressed to one fight and names that same fight in its record; all of
        // them carry the side flag of the caller.
        auto* event = new CKVCombatUnitEvent(_CKVEVT_COMBAT_REMOVE_UNIT_EVERYWHERE_, id);
        event->GetRecord().combat = id;
        event->GetRecord().unit = unitId;
        event->GetRecord().attacker = static_cast<std::uint8_t>(sideFlag != 0 ? 1 : 0);
        ExecuteEventNow(event);
    }
}

void LeaveProvinceCombats(CKVUnit* unit) {
    if (unit == nullptr) return;
    // ActiveCombatOf prefers the battle, so a siege that the unit is still in after the first pass
    // is found by the second. The side is worked out again for the fight found in each pass.
    for (int pass = 0; pass < 2; ++pass)
        if (CKVCombat* combat = ActiveCombatOf(*unit)) RemoveUnitFromProvinceCombats(unit, combat, SideFlagOf(*unit, *combat));
}

// ---- Joining and starting ----------------------------------------------------------

void JoinOrStartCombat(CKVUnit* unit, std::int32_t province) {
    if (unit == nullptr || province == 0 || !IsAuthority() || unit->removed != 0) return;
    // Old fights are left first because StartCombat refuses a unit that is still in combat.
    if (unit->IsInCombat()) LeaveProvinceCombats(unit);
    // Each step may remove the unit or put it into a fight, so both are tested again before the
    // next one.
    if (unit->removed != 0) return;
    TryJoinExistingCombat(province, unit);
    if (unit->removed == 0 && !unit->IsInCombat()) StartCombat(unit, province);
    // Control is considered only for a unit that found no fight and is not trespassing.
    if (unit->removed != 0 || unit->IsInCombat() || unit->IsTrespassing()) return;
    CProvince* where = CombatServerProvinceAt(province);
    const CKVCity* city = where != nullptr ? where->GetCity() : nullptr;
    if (where != nullptr && (city == nullptr || city->GetFortressLevel() <= 0))
        TransferProvinceControl(unit->owner, where);
}

std::int32_t TryJoinExistingCombat(std::int32_t province, CKVUnit* unit) {
    const CProvince* where = CombatServerProvinceAt(province);
    if (where == nullptr || unit == nullptr || where->combats == nullptr) return 0;
    const std::vector<CKVID> combats = CombatIds(*where, true);
    // With fights A, B and C from oldest to newest and the owner fighting only in A, the order
    // tried is A, then C, B and A again.
    for (const bool ownersOnly : {true, false}) {
        for (const CKVID& id : combats) {
            // The fight is looked up on every turn, since the identities were collected before any
            // attempt to join.
            CKVCombat* combat = FindCombat(id);
            // A fight that has ended waits for the province to delete it.
            if (combat == nullptr || combat->IsEnded()) continue;
            // A trespassing unit may still be offered a field battle, but not a siege.
            if (unit->IsTrespassing() && combat->IsSiege()) continue;
            if (ownersOnly && !combat->HasUnitsOf(unit->owner)) continue;
            if (combat->TryJoin(unit)) return combat->kind;
        }
    }
    return 0;
}

// Looks for an opponent first and falls back to a siege only when no field battle came of it. The
// result is the kind passed to CreateAndStartCombat, not a check that the fight was really
// created.
std::int32_t StartCombat(CKVUnit* unit, std::int32_t province) {
    if (unit == nullptr || unit->IsInCombat() || !IsAuthority()) return 0;
    CProvince* where = CombatServerProvinceAt(province);
    if (where == nullptr) return 0;
    std::int32_t kind = 0;
    CKVUnit* other = nullptr;
    for (const CKVID& id : UnitIds(where->units)) {
        CKVUnit* candidate = FindUnitByID(id);
        // A unit already in a field battle is left to it; one that is free
        // or only besieging is considered.
        if (candidate == nullptr || candidate == unit || candidate->battle != nullptr) continue;
        // Units that are not hostile do not end the search; the first hostile one does.
        if (!AreHostile(candidate, unit)) continue;
        if (where->IsLand()) {
            // Fleets in a port fight no field battle.
            if (unit->IsLand()) {
                kind = 1;
                other = candidate;
            }
        } else if (RollNavalInterception(candidate, unit)) {
            kind = 2;
            other = candidate;
        }
        // The first hostile unit settles the matter, even when the interception roll failed or the
        // arriving unit is a fleet in a land province. A fleet therefore rolls against one
        // opponent per call at most.
        break;
    }
    if (kind == 0) {
        // A siege is opened only where no fight is listed, and one that has ended but still waits
        // for its deletion counts as listed.
        if (where->combats != nullptr && !where->combats->IsEmpty()) return 0;
        kind = CanStartSiege(unit, province);
        if (kind == 0) return 0;
    }
    CreateAndStartCombat(province, kind, NewDynamicID(), unit, other);
    return kind;
}

// The answer depends on the unit, the fortress and the controller. For the size test on a moving
// unit the define is truncated: with 10.5 the limit is 10, so a size of 9 passes and a size of 10
// does not.
std::int32_t CanStartSiege(CKVUnit* unit, std::int32_t province) {
    if (unit == nullptr || !unit->IsLand() || unit->IsTrespassing() || unit->owner == nullptr) return 0;
    // A unit only passing through lays siege only when it is smaller than a
    // cover force (it then retreats at once for the lack of one).
    if (!unit->route.IsEmpty() && unit->GetSize() >= static_cast<std::int32_t>(GetDefine(DEF_COVER_FORCE_SIZE)))
        return 0;
    const CProvince* where = CombatServerProvinceAt(province);
    const CKVCity* city = where != nullptr ? where->GetCity() : nullptr;
    if (city == nullptr || city->GetFortressLevel() <= 0) return 0;
    const CKVCountry* controller = where->GetController();
    // A province without a controller, or one the unit's own country controls, gives no ground for
    // a siege.
    if (controller == nullptr || controller == unit->owner) return 0;
    const std::int32_t index = controller->GetIndex();
    if (unit->owner->IsAtWarWith(index)) return 3;
    // Without a war, a national claim on the province is enough, unless the controller is a
    // cobelligerent of the unit's owner.
    if (HasNationalClaimOn(where, unit->owner) && !province_terms::IsCobelligerent(*unit->owner, index)) return 3;
    return 0;
}

void CreateAndStartCombat(std::int32_t province, std::int32_t kind, const CKVID& id, CKVUnit* unit, CKVUnit* other) {
    CProvince* where = CombatServerProvinceAt(province);
    if (where == nullptr) return;
    // The date is read once, so the creating and the starting event carry the same day.
    const GameDate today = GetCurrentDate();
    // The identity is chosen by the caller and sent along, which lets the new fight be found by it
    // on the next line. If it is not found, nobody joins and no start is announced.
    ExecuteEventNow(new CKVCombatEvent(_CKVEVT_COMBAT_CREATE_, CKVID{kIdTypeProvince, province}, kind, id, today));
    CKVCombat* combat = FindCombat(id);
    if (combat == nullptr) return;
    // The two opponents join before the other units of the province are offered the fight, so
    // TryJoin meets a fight that already has its first attacker.
    combat->PostJoinAttacker(unit);
    combat->PostJoinDefender(other);
    for (const CKVID& unitId : UnitIds(where->units)) {
        CKVUnit* candidate = FindUnitByID(unitId);
        if (candidate == nullptr || candidate == unit || candidate == other) continue;
        // An earlier join may have brought the fight to its end. The lookup must still give the
        // same object, or combat would be used after its deletion and a vanished fight would be
        // started.
        if (FindCombat(id) != combat) return;
        combat->TryJoin(candidate);
    }
    // The start is announced last, when all units present have had their chance to join.
    ExecuteEventNow(new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, id, kind, id, today));
    if (kind == 3 || kind == 4) NotifySubscribersSingleArg(26, &CAISubscriber::OnSiegeCreated, where);
}

// Adds up a percent chance b and rolls against it. Fleet in the zone at rest with size 20,
// arriving size 30, equal commanders, no other bonus: b is 50, the first draw lifts it to between
// 50 and 74, and the second draw must fall below that. From 100 on the fleets are certain to meet.
bool RollNavalInterception(CKVUnit* inZone, CKVUnit* arriving) {
    if (inZone == nullptr || arriving == nullptr) return false;
    if (inZone->route.IsEmpty() && arriving->route.IsEmpty()) return true;
    const CProvince* zone = CombatServerProvinceAt(inZone->location);
    const bool nearA = zone != nullptr && zone->IsNeighbourOwnedAndControlledBy(inZone->owner);
    const bool nearB = zone != nullptr && zone->IsNeighbourOwnedAndControlledBy(arriving->owner);
    // The extra 100 counts only together with the bonus for a neighbouring province, which then
    // becomes 125.
    const std::int32_t control = zone != nullptr && IsSpecialListed(zone->GetId()) ? 100 : 0;
    std::int64_t b = 0;
    if (inZone->route.IsEmpty()) {
        // A fleet at rest adds its own size, and each point of commander movement it has over the
        // arriving fleet adds 2. The sum is taken in 64 bits so that large sizes cannot overflow.
        b = std::int64_t{arriving->GetTotalSize()} + inZone->GetTotalSize() +
            2 * (std::int64_t{inZone->GetCommanderMovement()} - arriving->GetCommanderMovement());
        const CKVNavalUnit* fleet = inZone->AsNavalUnit();
        if (fleet != nullptr && fleet->IsBlockading()) b += 50;
        if (nearA) b += 25 + control;
        if (nearB) b -= 25;
    } else {
        // Against a fleet on the move only the arriving size counts, and the neighbour terms
        // change sign. Arriving size 30 with a neighbour held by the other side gives 5 before the
        // draw.
        b = arriving->GetTotalSize();
        if (nearA) b -= 25;
        if (nearB) b += 25 + control;
    }
    b += DrawBelow(25);
    // A chance of zero or less is settled without the second draw.
    if (b <= 0) return false;
    return DrawBelow(100) < b;
}

// ---- The end of a fight ---------------------------------------------------------

void CleanUpEndedCombat(CKVCombat* combat) {
    if (combat == nullptr || !IsAuthority() || !combat->IsEnded()) return;
    // The province is noted before the delete event, because combat must not be touched after it.
    const std::int32_t province = combat->provinceId;
    ExecuteEventNow(new CKVCombatEvent(_CKVEVT_COMBAT_DELETE_, CKVID{kIdTypeProvince, province}, combat->kind,
                                       combat->CKVDynamicObject::GetID(), GetCurrentDate()));
    CProvince* where = CombatServerProvinceAt(province);
    if (where == nullptr) return;
    for (const CKVID& id : UnitIds(where->units)) {
        CKVUnit* unit = FindUnitByID(id);
        // Units in another fight, on retreat or already removed are left alone.
        if (unit == nullptr || !IsIdle(*unit)) continue;
        TryJoinExistingCombat(province, unit);
        // Joining may have changed the unit, so it must still be idle here. Unlike
        // JoinOrStartCombat, this walk never transfers control of the province.
        if (unit->removed == 0 && IsIdle(*unit)) StartCombat(unit, province);
    }
    const CKVCity* city = where->GetCity();
    CKVCombat* siege = city != nullptr && city->IsBesieged() ? city->GetSiegeCombat() : nullptr;
    // The besiegers stay during an assault of kind 5, while they have their cover force, when they
    // are retreating already, and as long as one of them is in a battle.
    if (siege == nullptr || siege->kind == 5 || HasCoverForce(*siege) || Attackers(*siege).IsRetreating() ||
        AnyBesiegerInBattle(*siege))
        return;
    Attackers(*siege).RequestRetreat(0);
}

// ---- A country's fights -------------------------------------------------------

void UpdateCountryCombats(CKVCountry* country) {
    // Works in three steps: collect the fights that are no longer valid, end them, then let idle
    // units look for new ones. Ending fights during the first walks could change the lists being
    // walked.
    if (country == nullptr || !IsAuthority()) return;
    std::vector<CKVID> invalid;
    const auto collect = [&invalid](CKVCombat* combat) {
        if (combat == nullptr || combat->IsEnded() || combat->IsValid()) return;
        const CKVID id = combat->CKVDynamicObject::GetID();
        // The same siege can turn up through several units and through the province lists, so it
        // is kept once.
        for (const CKVID& known : invalid)
            if (known == id) return;
        invalid.push_back(id);
    };
    country->units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr) return;
        // For a unit in both a battle and a siege this gives the battle; the next line adds the
        // siege.
        collect(ActiveCombatOf(*unit));
        collect(unit->siege);
    });
    // Both lists are needed: a besieged province may be controlled but not owned, or owned but
    // held by another country.
    for (const CList<std::int32_t>* provinces : {&country->controlledprovinces, &country->ownedprovinces})
        provinces->ForEach([&](std::int32_t id) {
            const CProvince* where = CombatServerProvinceAt(id);
            if (const CKVCity* city = where != nullptr ? where->GetCity() : nullptr) collect(city->GetSiegeCombat());
        });
    for (const CKVID& id : invalid) {
        CKVCombat* combat = FindCombat(id);
        // Ending one fight may have ended or changed another in the list, so each is tested again.
        if (combat != nullptr && !combat->IsEnded() && !combat->IsValid()) combat->End();
    }
    // The units are listed after the fights have ended, so those just set free are included if
    // they are idle.
    for (const CKVID& id : UnitIds(&country->units)) {
        CKVUnit* unit = FindUnitByID(id);
        if (unit != nullptr && IsIdle(*unit)) JoinOrStartCombat(unit, unit->location);
    }
}

// ---- After losses -------------------------------------------------------------

void CheckUnitAfterLosses(CKVUnit* unit) {
    if (unit == nullptr || !IsAuthority() || unit->removed != 0 || unit->owner == nullptr) return;
    // A fleet of transports alone still has a size.
    if (unit->GetTotalSize() > 0) {
        // A unit in a siege is settled here and never reaches the overdue test below.
        if (CKVCombat* siege = unit->siege) {
            if ((siege->kind == 3 || siege->kind == 4) && !Attackers(*siege).IsRetreating() && !HasCoverForce(*siege))
                Attackers(*siege).RequestRetreat(0);
            return;
        }
        // The day must have passed: a leg that ends on day 100 is still in time on day 100 and
        // overdue on day 101.
        if (unit->IsRetreating() && !unit->route.IsEmpty() &&
            unit->GetLegEndDate().DayNumber() < GetCurrentDate().DayNumber())
            ExecuteEventNow(new CKVUnitEvent(_CKVEVT_UNITDELETE_, unit->owner->GetID(), unit->CKVDynamicObject::GetID()));
        return;
    }
    // The unit leaves its fights before it is deleted, so that they do not go on with a unit that
    // is gone; leaving may itself remove it, hence the second test.
    LeaveProvinceCombats(unit);
    if (unit->removed == 0 && unit->owner != nullptr)
        ExecuteEventNow(new CKVUnitEvent(_CKVEVT_UNITDELETE_, unit->owner->GetID(), unit->CKVDynamicObject::GetID()));
}
