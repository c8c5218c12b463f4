/*
 * On the authority, sends events to the numbered servers and answers the troop requests of server
 * 1 itself. A request passes checks of its sender, its units and its amounts, and is then turned
 * into events that create, transfer or disband. The split and merge helpers change units through
 * such events and not directly. Their order matters: a new unit has to exist before troops and a
 * leader can go to it, and a unit has to be emptied before it is disbanded.
 */
#include "military/server.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/agent.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/diplomacy_server.h"
#include "military/domestic_server.h"
#include "military/leader_server.h"
#include "military/natives.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "world/Province.h"
#include "world/construction.h"

namespace {


bool IsNetworkClient() { return !IsAuthority(); }

bool IsActiveSiegeOfMode(const CKVUnit& unit, std::int32_t mode) {
    // A siege does not count as active while the unit also stands in a battle.
    return unit.battle == nullptr && unit.siege != nullptr && unit.siege->kind == mode;
}

CKVID AgentID(const CKVUnit& unit) { return unit.owningAgent != nullptr ? unit.owningAgent->GetID() : kNullID; }

// Takes the type of the executed transfer, not of the request. The event is addressed to the
// source's owner, so a unit without one sends nothing.
void ExecuteTransfer(std::uint16_t executed, const CKVUnit& source, const CKVID& destination, std::int32_t amount) {
    if (source.owner == nullptr) return;
    ExecuteEventNow(new CKVTransferTroopsEvent(executed, source.owner->GetID(), source.GetID(), destination, amount));
}

// A new army or fleet for the unit's owner in its province, the second
// leader attached; addressed to the target (the owner, or the unit's AI
// holder so that the new unit belongs to it).
CKVID CreateUnitBeside(CKVUnit& unit, const CKVID& target) {
    // The identity is made before the event runs, so the caller can address transfers to the new
    // unit and look it up afterwards. It is returned even if no unit came of it; FindUnitByID then
    // gives null.
    const CKVID id = NewDynamicID();
    CKVNewUnitOrder order = MakeNewUnitOrder(unit.location, 0, id);
    order.leader = GetSecondLeader(unit);
    if (unit.IsFleet())
        ExecuteEventNow(new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, target, order));
    else
        ExecuteEventNow(new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, target, order));
    return id;
}

CKVID OwnerID(const CKVUnit& unit) { return unit.owner != nullptr ? unit.owner->GetID() : kNullID; }

// After a split on the authority, a combat the new army stands in
// recounts its sides' morale.
void RefreshCombatOf(CKVUnit* unit) {
    // Null is accepted, so the result of a split can be passed on unchecked.
    if (unit == nullptr || !IsAuthority()) return;
    CKVCombat* combat = unit->battle != nullptr ? unit->battle : unit->siege;
    if (combat != nullptr) combat->RefreshSideMorale();
}

// Cuts towards zero, so the odd man or ship stays with the old unit: half of 7 is 3, and 4 remain.
std::int32_t Fraction(std::int32_t whole, float f) { return static_cast<std::int32_t>(static_cast<float>(whole) * f); }

// The transfers of a unit's three counts, in the order they are sent:
// an army's infantry, cavalry and artillery; a fleet's warships, galleys
// and transports (with the count each takes).
struct TransferKind {
    // The count is the place in the unit's counts: 0 artillery or warships, 1 cavalry or galleys,
    // 2 infantry or transports. An army is sent in the order 2, 1, 0 and a fleet in the order 0,
    // 1, 2, so the place in these tables and the place in counts are not the same thing.
    std::uint16_t type;
    int count;
};
constexpr TransferKind kArmyTransfers[3] = {
    {_CKVEVT_TRANSFER_INFANTRY_, 2}, {_CKVEVT_TRANSFER_CAVALRY_, 1}, {_CKVEVT_TRANSFER_ARTILLERY_, 0}};
constexpr TransferKind kFleetTransfers[3] = {
    {_CKVEVT_TRANSFER_WARSHIPS_, 0}, {_CKVEVT_TRANSFER_GALLEYS_, 1}, {_CKVEVT_TRANSFER_TRANSPORTS_, 2}};
const TransferKind* TransfersOf(const CKVUnit& unit) { return unit.IsFleet() ? kFleetTransfers : kArmyTransfers; }

// A new unit beside this one (the create event to the target) takes, of
// each count in transfer order, amount(k, whole count); then the second
// leader goes to it. The new unit's identity.
template <typename Amount>
CKVID SplitOff(CKVUnit& unit, const CKVID& target, Amount&& amount) {
    // The leader is picked before any event runs, because the events may change the unit's
    // leaders.
    const CKVID leader = GetSecondLeader(unit);
    const CKVID id = CreateUnitBeside(unit, target);
    const TransferKind* kinds = TransfersOf(unit);
    // Here k is the place in the transfer order, which amount has to follow. Each count is read
    // just before its own transfer.
    for (int k = 0; k < 3; ++k)
        ExecuteTransfer(kinds[k].type, unit, id, amount(k, CKVUnit::Whole(unit.counts[kinds[k].count])));
    SendTransferLeaderEvent(id, unit, leader);
    return id;
}

// Request checks -----------------------------------------------------------------

bool IsIdle(const CKVUnit* unit) { return unit != nullptr && !unit->IsInCombat(); }

// The unit named by a request, when the sender owns it.
CKVUnit* RequestedUnit(const CKVEvent& event, const CKVID& id) {
    // A removed unit is treated like an unknown one. Null covers both that and a sender who does
    // not own the unit, so the handlers need a single test.
    CKVUnit* unit = FindUnitByID(id);
    if (unit == nullptr) return nullptr;
    return IsRequestFromOwner(event, *unit) ? unit : nullptr;
}

// The force that leaves is sized by the fortress and taken as the same share of all three arms.
void DetachSiegeForce(CKVUnit& unit, float forceSize) {
    const CProvince* province = GetProvince(unit.location);
    const std::int32_t fortress = province != nullptr ? province->GetFortressLevel() : 0;
    // Multiplying before dividing keeps the extra fifth exact. Fortress level 2 and a size of 5000
    // give 2 * 5000 * 120 / 100 = 12000; an army of 20000 then sends off 0.6 of each arm.
    const std::int32_t force = fortress * static_cast<std::int32_t>(forceSize) * 120 / 100;
    const std::int32_t total = unit.GetArtilleryOrWarships() + unit.GetCavalryOrGalleys() + unit.GetInfantryOrTransports();
    // An army smaller than the force is not split at all. The test for an empty army also keeps
    // the division below valid.
    if (total <= 0 || force > total) return;
    RefreshCombatOf(SplitArmyByFraction(unit, static_cast<float>(force) / static_cast<float>(total)));
}

// Everything moves from b to a, and a is the unit that remains.
void MergeUnits(CKVUnit& a, CKVUnit& b) {
    const CKVID owner = OwnerID(b);
    auto transfer = [&](std::uint16_t type, std::int32_t amount) {
        ExecuteEventNow(new CKVTransferTroopsEvent(type, owner, b.GetID(), a.GetID(), amount));
    };
    // A fleet sends its ships, then its armies; an army its troops.
    const TransferKind* kinds = TransfersOf(b);
    for (int k = 0; k < 3; ++k) transfer(kinds[k].type, CKVUnit::Whole(b.counts[kinds[k].count]));
    // Armies and leaders have to move before the disband event, or they would still belong to b
    // when it goes.
    if (b.IsFleet()) transfer(_CKVEVT_TRANSFER_ALL_ARMIES_, 0);
    transfer(_CKVEVT_TRANSFER_ALL_LEADERS_, 0);
    ExecuteEventNow(new CKVUnitEvent(_CKVEVT_DISBAND_UNIT_, owner, b.GetID()));
}

void CreateDetachment(CKVUnit& unit) {
    if (unit.IsFleet()) {
        SplitFleetByFraction(unit, 0.25f);
        return;
    }
    const CKVID leader = GetSecondLeader(unit);
    const CKVID id = CreateUnitBeside(unit, OwnerID(unit));
    // A quarter of the infantry goes, at most 4000, and a tenth of the cavalry, at most 1000;
    // artillery stays. From 20000 infantry and 6000 cavalry, 4000 and 600 leave.
    ExecuteTransfer(_CKVEVT_TRANSFER_INFANTRY_, unit, id, std::min(unit.GetInfantryOrTransports() / 4, 4000));
    ExecuteTransfer(_CKVEVT_TRANSFER_CAVALRY_, unit, id, std::min(unit.GetCavalryOrGalleys() / 10, 1000));
    SendTransferLeaderEvent(id, unit, leader);
}

// The armies aboard, as they are now (events may change the list).
std::vector<CKVUnit*> Aboard(const CKVNavalUnit& fleet) {
    std::vector<CKVUnit*> armies;
    fleet.cargo.ForEach([&](CKVUnit* army) {
        if (army != nullptr && army->removed == 0) armies.push_back(army);
    });
    return armies;
}

void DetachAndFix(CKVUnit& fleet, std::uint16_t kind, std::int32_t amount) {
    // Transports may leave while the armies stay aboard the old fleet, so its load is checked
    // right after. A null result is fine, as FixTransportOverload then does nothing.
    CKVUnit* detached = DetachShips(fleet, kind, amount);
    FixTransportOverload(&fleet, detached);
}

}  // namespace

// ---- The router --------------------------------------------------------------

CKVServer::CKVServer() { SetID(kIdTypeServer, 1); }

int CKVServer::HandleEvent(CKVEvent* event) { return RouteServerEvent(event); }

int RouteServerEvent(CKVEvent* event) {
    if (event == nullptr || IsNetworkClient()) return kEventNotTaken;
    const CKVID& target = event->GetTarget();
    // A global event goes to servers 1, 3, 6, 8 and 9 here, not to the combat and leader servers.
    // It is reported as not taken, whatever the handlers return.
    if (target == kGlobalID) {
        // Month and year events reach every server.
        HandleTroopRequest(event);
        HandleUnitServerEvent(event);
        HandleDomesticRequest(event);
        HandleNativesRequest(event);
        HandleDiplomacyRequest(event);
        return kEventNotTaken;
    }
    if (target.type != kIdTypeServer) return kEventNotTaken;
    switch (target.id) {
    case -1:
        // Every server in the order 1, 2, 3, 5, 6, 8, 9.
        HandleTroopRequest(event);
        HandleCombatServerEvent(event);
        HandleUnitServerEvent(event);
        HandleLeaderServerEvent(event);
        HandleDomesticRequest(event);
        HandleNativesRequest(event);
        HandleDiplomacyRequest(event);
        return kEventNotTaken;
    case 1: return HandleTroopRequest(event);
    case 2: return HandleCombatServerEvent(event);
    case 3: return HandleUnitServerEvent(event);
    case 5: return HandleLeaderServerEvent(event);
    case 6: return HandleDomesticRequest(event);
    case 8: return HandleNativesRequest(event);
    case 9: return HandleDiplomacyRequest(event);
    // Numbers without a case, such as 4 and 7, leave the event untaken.
    default: return kEventNotTaken;
    }
}

// ---- Who asked -----------------------------------------------------------------

bool IsRequestFromCountry(const CKVEvent& event, std::initializer_list<std::int32_t> countries) {
    // Events that did not come over the network pass at once. For the others the country of the
    // sender's slot has to be in the list.
    if (!event.IsFromNetwork()) return true;
    const std::int32_t sender = GetGameServices().slotCountry(event.GetSenderSlot());
    if (sender >= 0)
        for (std::int32_t country : countries)
            if (country == sender) return true;
    MOD_LOG("Request %d from player slot %d dropped: it is not that player's to ask\n",
            static_cast<int>(event.GetType()), static_cast<int>(event.GetSenderSlot()));
    return false;
}

bool IsRequestFromOwner(const CKVEvent& event, const CKVUnit& unit) {
    // A unit without an owner passes -1. A sender below 0 is turned away before the comparison, so
    // no player can match it.
    return IsRequestFromCountry(event, {unit.owner != nullptr ? unit.owner->GetIndex() : -1});
}

CKVCountry* RequestedCountry(const CKVEvent& event, std::int32_t index) {
    // The range is tested before the lookup, since the index comes straight from a request.
    CKVCountry* country = index >= 0 && index <= kMaxCountryIndex ? GetCountryByIndex(index) : nullptr;
    if (country == nullptr && event.IsFromNetwork())
        MOD_LOG("Request %d dropped: country %d does not exist\n", static_cast<int>(event.GetType()),
                static_cast<int>(index));
    return country;
}

// ---- Troop requests ------------------------------------------------------------

int HandleTroopRequest(CKVEvent* event) {
    // Requests that succeed also return kEventNotTaken, so the result does not tell whether
    // anything was done.
    if (event == nullptr || IsNetworkClient()) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    switch (type) {
    case _CKVEVT_REQUEST_SPLIT_ARMY_:
    case _CKVEVT_REQUEST_CREATE_DETACHMENT_:
    case _CKVEVT_REQUEST_CREATE_WARSHIPS_DETACHMENT_:
    case _CKVEVT_REQUEST_CREATE_GALLEYS_DETACHMENT_:
    case _CKVEVT_REQUEST_CREATE_TRANSPORTS_DETACHMENT_:
    case _CKVEVT_REQUEST_DETACH_SIEGE_FORCE_:
    case _CKVEVT_REQUEST_DETACH_COVER_FORCE_:
    case _CKVEVT_REQUEST_DISBAND_UNIT_: {
        // The type number alone does not prove the class of the event. The cast does, and a
        // mismatch is dropped before the record is read.
        auto* request = dynamic_cast<CKVUnitEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVUnit* unit = RequestedUnit(*event, request->GetRecord().unit);
        if (unit == nullptr) return kEventNotTaken;
        switch (type) {
        case _CKVEVT_REQUEST_SPLIT_ARMY_:
            // IsIdle rules out combat but does not look at the route, so a marching unit may be
            // split.
            if (!IsIdle(unit)) return kEventNotTaken;
            if (unit->IsFleet())
                SplitFleetByFraction(*unit, 0.5f);
            else
                SplitArmyByFraction(*unit, 0.5f);
            return kEventNotTaken;
        case _CKVEVT_REQUEST_CREATE_DETACHMENT_:
            if (IsIdle(unit)) CreateDetachment(*unit);
            return kEventNotTaken;
        case _CKVEVT_REQUEST_CREATE_WARSHIPS_DETACHMENT_:
            // With 5 warships 5 / 4 = 1 leaves; from 40 upwards the limit of 10 holds.
            if (IsIdle(unit) && unit->IsFleet() && unit->GetArtilleryOrWarships() >= 5)
                DetachAndFix(*unit, _CKVEVT_TRANSFER_WARSHIPS_, std::min(unit->GetArtilleryOrWarships() / 4, 10));
            return kEventNotTaken;
        case _CKVEVT_REQUEST_CREATE_GALLEYS_DETACHMENT_:
            // Galleys go as a whole, as do transports below; warships leave just in part.
            if (IsIdle(unit) && unit->IsFleet() && unit->GetCavalryOrGalleys() >= 1)
                DetachAndFix(*unit, _CKVEVT_TRANSFER_GALLEYS_, unit->GetCavalryOrGalleys());
            return kEventNotTaken;
        case _CKVEVT_REQUEST_CREATE_TRANSPORTS_DETACHMENT_:
            if (IsIdle(unit) && unit->IsFleet() && unit->GetInfantryOrTransports() >= 1)
                DetachAndFix(*unit, _CKVEVT_TRANSFER_TRANSPORTS_, unit->GetInfantryOrTransports());
            return kEventNotTaken;
        case _CKVEVT_REQUEST_DETACH_SIEGE_FORCE_:
            // A siege is what this request needs, so it asks for an active one instead of calling
            // IsIdle. The cover force below accepts mode 3 as well as mode 4.
            if (!unit->IsFleet() && IsActiveSiegeOfMode(*unit, 4))
                DetachSiegeForce(*unit, GetDefine(DEF_SIEGE_FORCE_SIZE));
            return kEventNotTaken;
        case _CKVEVT_REQUEST_DETACH_COVER_FORCE_:
            if (!unit->IsFleet() && (IsActiveSiegeOfMode(*unit, 4) || IsActiveSiegeOfMode(*unit, 3)))
                DetachSiegeForce(*unit, GetDefine(DEF_COVER_FORCE_SIZE));
            return kEventNotTaken;
        default:  // the disband request
            if (IsIdle(unit)) ExecuteEventNow(new CKVUnitEvent(_CKVEVT_DISBAND_UNIT_, OwnerID(*unit), unit->GetID()));
            return kEventNotTaken;
        }
    }
    case _CKVEVT_REQUEST_MERGE_: {
        auto* request = dynamic_cast<CKVUnitMergeEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        // ResolveID is used instead of FindUnitByID, so that a unit already removed can be told
        // from an unknown one: the first returns kEventTaken, the second kEventNotTaken.
        auto* a = dynamic_cast<CKVUnit*>(ResolveID(request->GetRecord().unit));
        auto* b = dynamic_cast<CKVUnit*>(ResolveID(request->GetRecord().otherUnit));
        if (a == nullptr || b == nullptr || a == b) return kEventNotTaken;
        if (a->removed != 0 || b->removed != 0) return kEventTaken;
        // Both units have to share an owner here, which is why asking about a's owner below covers
        // b as well.
        if (a->owner != b->owner || a->IsFleet() != b->IsFleet() || !IsIdle(a) || !IsIdle(b)) return kEventNotTaken;
        if (!IsRequestFromOwner(*event, *a)) return kEventNotTaken;
        MergeUnits(*a, *b);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_TRANSFER_INFANTRY_:
    case _CKVEVT_REQUEST_TRANSFER_ARTILLERY_:
    case _CKVEVT_REQUEST_TRANSFER_CAVALRY_:
    case _CKVEVT_REQUEST_TRANSFER_WARSHIPS_:
    case _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_:
    case _CKVEVT_REQUEST_TRANSFER_GALLEYS_: {
        auto* request = dynamic_cast<CKVTransferTroopsEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVUnit* source = RequestedUnit(*event, request->GetRecord().unit);
        CKVUnit* destination = FindUnitByID(request->GetRecord().otherUnit);
        if (source == nullptr || destination == nullptr || destination->owner != source->owner) return kEventNotTaken;
        // A local copy is needed because CanTransferTroops may raise the amount to the whole
        // count.
        std::int32_t amount = request->GetRecord().amount;
        // Negative amounts are stopped first; the ship tests in CanTransferTroops ask just for an
        // amount no greater than the count and would let them through.
        if (amount < 0 || !CanTransferTroops(destination, *source, amount, type)) return kEventNotTaken;
        ExecuteTransferTroops(type, *source, *destination, amount);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_: {
        auto* request = dynamic_cast<CKVTransferTroopsEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVUnit* a = RequestedUnit(*event, request->GetRecord().unit);
        CKVUnit* b = FindUnitByID(request->GetRecord().otherUnit);
        // No ships are to move. The amount 0 borrows the transport check for its other conditions:
        // no combat and no route on either side.
        std::int32_t none = 0;
        if (a == nullptr || b == nullptr || !a->IsFleet() || !b->IsFleet() ||
            !CanTransferTroops(b, *a, none, _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_))
            return kEventNotTaken;
        FixTransportOverload(a, b);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_CANCEL_CONSTRUCTION_: {
        auto* request = dynamic_cast<CKVIdentityEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        auto* construction = dynamic_cast<CKVConstruction*>(ResolveID(request->GetRecord().object));
        if (construction == nullptr || GetCountryByIndex(construction->owner) == nullptr) return kEventNotTaken;
        if (!IsRequestFromCountry(*event, {construction->owner})) return kEventNotTaken;
        // The event is addressed to the construction's owner, whose country was found to exist
        // above.
        ExecuteEventNow(new CKVIdentityEvent(_CKVEVT_CANCEL_CONSTRUCTION_, CKVID{kIdTypeCountry, construction->owner},
                                             request->GetRecord().object));
        return kEventNotTaken;
    }
    default: return kEventNotTaken;
    }
}

// ---- Troop helpers -------------------------------------------------------------

CKVUnit* FindUnitByID(const CKVID& id) {
    // A unit marked removed may still resolve by its identity; callers here get null for it.
    auto* unit = dynamic_cast<CKVUnit*>(ResolveID(id));
    return unit != nullptr && unit->removed == 0 ? unit : nullptr;
}

CKVID GetSecondLeader(CKVUnit& unit) {
    std::int32_t count = 0;
    for (auto* node = unit.leaders.GetHead(); node != nullptr; node = node->next) ++count;
    // With fewer than two leaders none can be spared, so the commander stays with the old unit.
    if (count < 2) return kNullID;
    const CKVLeader* commander = unit.GetLeader();
    for (auto* node = unit.leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item != commander) return node->item->GetID();
    return kNullID;
}

void SendTransferLeaderEvent(const CKVID& destination, CKVUnit& unit, const CKVID& leader) {
    // A null leader is the normal case for a unit with one leader or none, so callers pass the
    // result of GetSecondLeader on without a test.
    if (leader == kNullID || destination == kNullID || unit.owner == nullptr) return;
    ExecuteEventNow(new CKVTransferLeaderEvent(unit.owner->GetID(), unit.GetID(), destination, leader));
}

// Here f is the share that leaves, applied to each arm by itself: 0.5 takes 3500 of 7001 infantry
// and leaves 3501.
CKVUnit* SplitArmyByFraction(CKVUnit& army, float f) {
    const CKVID id = SplitOff(army, OwnerID(army), [f](int, std::int32_t whole) { return Fraction(whole, f); });
    CKVUnit* created = FindUnitByID(id);
    RefreshCombatOf(created);
    return created;
}

CKVUnit* SplitFleetByFraction(CKVUnit& fleet, float f) {
    const CKVID id = SplitOff(fleet, OwnerID(fleet), [f](int, std::int32_t whole) { return Fraction(whole, f); });
    CKVUnit* created = FindUnitByID(id);
    // The split moves ships but no cargo, so the old fleet may now carry more than its remaining
    // transports hold.
    FixTransportOverload(&fleet, created);
    return created;
}

// The numbers are what the old army keeps, the opposite of the fraction version. Keeping 8000 of
// 10000 infantry sends 2000 away, and keeping more than there is sends 0.
CKVUnit* SplitArmy(CKVUnit& army, std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery) {
    // Follows the transfer order of kArmyTransfers, because SplitOff calls the lambda with that
    // place.
    const std::int32_t keep[3] = {infantry, cavalry, artillery};
    const CKVID holder = AgentID(army);
    return FindUnitByID(SplitOff(army, holder != kNullID ? holder : OwnerID(army),
                                 [&](int k, std::int32_t whole) { return std::max(0, whole - keep[k]); }));
}

// As with SplitArmy, the numbers are the ships that stay. The transport load is not checked here,
// unlike in SplitFleetByFraction.
CKVUnit* SplitFleet(CKVUnit& fleet, std::int32_t warships, std::int32_t galleys, std::int32_t transports) {
    const std::int32_t keep[3] = {warships, galleys, transports};
    const CKVID holder = AgentID(fleet);
    return FindUnitByID(SplitOff(fleet, holder != kNullID ? holder : OwnerID(fleet),
                                 [&](int k, std::int32_t whole) { return std::max(0, whole - keep[k]); }));
}

// Moves ships of one kind, which is given as the executed transfer type. The load is left to the
// caller; DetachAndFix looks after it.
CKVUnit* DetachShips(CKVUnit& fleet, std::uint16_t kind, std::int32_t amount) {
    const CKVID leader = GetSecondLeader(fleet);
    const CKVID id = CreateUnitBeside(fleet, OwnerID(fleet));
    ExecuteTransfer(kind, fleet, id, amount);
    SendTransferLeaderEvent(id, fleet, leader);
    return FindUnitByID(id);
}

void FixTransportOverload(CKVUnit* a, CKVUnit* b) {
    auto* fleetA = a != nullptr ? a->AsNavalUnit() : nullptr;
    auto* fleetB = b != nullptr ? b->AsNavalUnit() : nullptr;
    // Either unit may be null or an army; then nothing is done. Just the load of a is examined,
    // and b is the fleet that may take the excess.
    if (fleetA == nullptr || fleetB == nullptr || fleetA == fleetB) return;
    // A few passes at most: a pass that makes an army aboard b or takes
    // losses is followed by one more look.
    bool armyCreated = false;
    for (int pass = 0; pass < 4; ++pass) {
        const std::int32_t carried = fleetA->GetCarriedRegiments();
        const std::int32_t capacity = fleetA->GetTransportCapacity();
        if (carried <= capacity) return;
        const std::int32_t excess = carried - capacity;
        // The excess is spread evenly: 10 regiments aboard with room for 6 give a share of 0.4, so
        // each army gives up 0.4 of its strength.
        const float share = carried > 0 ? static_cast<float>(excess) / static_cast<float>(carried) : 1.0f;
        if (fleetB->GetCarriedRegiments() >= fleetB->GetTransportCapacity()) {
            // No room: the excess dies.
            for (CKVUnit* army : Aboard(*fleetA)) {
                auto* land = army->AsLandUnit();
                if (land == nullptr) continue;
                // An army of 5 regiments at a share of 0.4 is charged 5 * 0.4 * 1000 = 2000.
                army->PostLosses(static_cast<float>(land->GetRegimentCount()) * share * 1000.0f, 0);
                CheckUnitAfterLosses(army);
            }
            continue;
        }
        // Troops need an army aboard b to join. One is made in this pass and found in the next; if
        // the cargo is still empty then, the flag ends the attempt instead of making another.
        if (fleetB->cargo.IsEmpty()) {
            if (armyCreated) {
                MOD_LOG("Transport overload: no army could be made aboard fleet %d\n", static_cast<int>(b->GetID().id));
                return;
            }
            armyCreated = true;
            ExecuteEventNow(new CKVCreateArmyOnFleetEvent(OwnerID(*b), NewDynamicID(), b->GetID(), NewDynamicID()));
            continue;
        }
        // The first army aboard b takes the troops of every army that gives some up.
        CKVUnit* first = fleetB->cargo.GetHead()->item;
        for (CKVUnit* army : Aboard(*fleetA)) {
            if (army->IsFleet()) continue;
            for (const TransferKind& kind : kArmyTransfers)
                ExecuteTransfer(kind.type, *army, first->GetID(), Fraction(CKVUnit::Whole(army->counts[kind.count]), share));
        }
        return;
    }
}

// The amount is passed by reference and may come back higher, so callers have to use the changed
// value.
bool CanTransferTroops(const CKVUnit* destination, const CKVUnit& source, std::int32_t& amount, std::uint16_t kind) {
    if (destination == nullptr || destination->removed != 0) return false;
    if (source.IsInCombat() || destination->IsInCombat() || !source.route.IsEmpty() || !destination->route.IsEmpty())
        return false;
    switch (kind) {
    case _CKVEVT_REQUEST_TRANSFER_INFANTRY_:
        // A remainder under 1000 is not left behind: asking for 4500 of 5000 moves the full 5000.
        // Asking for 6000 also ends at 5000, so the same line limits requests that are too high.
        if (source.GetInfantryOrTransports() - amount < 1000) amount = source.GetInfantryOrTransports();
        return true;
    case _CKVEVT_REQUEST_TRANSFER_CAVALRY_:
        if (source.GetCavalryOrGalleys() - amount < 1000) amount = source.GetCavalryOrGalleys();
        return true;
    case _CKVEVT_REQUEST_TRANSFER_ARTILLERY_:
        if (source.GetArtilleryOrWarships() - amount < 10) amount = source.GetArtilleryOrWarships();
        return true;
    // Ships are not rounded up like troops: asking for more than there are is refused.
    case _CKVEVT_REQUEST_TRANSFER_WARSHIPS_: return amount <= source.GetArtilleryOrWarships();
    case _CKVEVT_REQUEST_TRANSFER_GALLEYS_: return amount <= source.GetCavalryOrGalleys();
    case _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_: return amount <= source.GetInfantryOrTransports();
    default:
        MOD_LOG("Troop transfer of unknown kind %d refused\n", static_cast<int>(kind));
        return false;
    }
}

void ExecuteTransferTroops(std::uint16_t kind, CKVUnit& source, CKVUnit& destination, std::int32_t amount) {
    // The executed transfer ids lie 6 above their request ids, so both groups have to keep the
    // same order and distance.
    ExecuteTransfer(static_cast<std::uint16_t>(kind + 6), source, destination.GetID(), amount);
    if (source.IsFleet()) FixTransportOverload(&source, &destination);
}

void RollManufactoryDestruction(std::int32_t chance, std::int32_t province) {
    if (IsNetworkClient() || chance <= 0) return;
    // A chance of 30 goes on for the remainders 0 to 29, and 100 or more goes on every time. The
    // number is drawn before the province is examined, so a bad province still uses one up, while
    // a chance of 0 does not.
    if (static_cast<std::int32_t>(NextRandom() % 100) >= chance) return;
    const CProvince* record =
        province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    // The event is addressed to the province's owner, so without one there is nobody to send it
    // to.
    if (record == nullptr || record->GetOwner() == nullptr) return;
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_DESTROY_MANUFACTORY_, record->GetOwner()->GetID(), province));
}
