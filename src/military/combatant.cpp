// The two sides of a combat: their units, countries, commander and morale,
// the losses they take, their retreat and their end.
#include <algorithm>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/combat_tables.h"
#include "military/server.h"
#include "military/unit_server.h"
#include "world/Province.h"

namespace {

// Copies the live entries into a vector, so a caller can go on looping while its events or drops
// take units off the list. Null items and nodes marked deleted are skipped.
std::vector<CKVUnit*> UnitsOf(const CKVUnitList& list) {
    std::vector<CKVUnit*> out;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted) out.push_back(node->item);
    return out;
}

// The leader's country pointer is preferred and its index is the fallback, so a leader without the
// pointer still finds its country. Null in, null out.
CKVCountry* CountryOfLeader(const CKVLeader* leader) {
    if (leader == nullptr) return nullptr;
    return leader->country != nullptr ? leader->country : GetCountryByIndex(leader->countryIndex);
}

// The unit is gone from the game's objects since `id` was read (a siege's
// garrison goes with the siege it leaves); a unit made by hand outside the
// registry never counts as gone.
bool IsGone(const CKVID& id, bool registered) { return registered && FindUnitByID(id) == nullptr; }

// The unit leaves every combat of the province it stands in (event 30 to
// each, executed and sent). Answers false when leaving took the unit out
// of the game (it must not be touched then).
bool LeaveEveryCombatOf(CKVUnit& unit, std::uint8_t flag) {
    // The id and the registry test are taken before the first event: once a leave event has run
    // the unit may be gone, and from then on only this copied id may be used.
    const CKVID id = unit.CKVDynamicObject::GetID();
    const bool registered = FindUnitByID(id) == &unit;
    CProvince* where = unit.location >= kFirstProvinceId && unit.location <= kLastProvinceId
                           ? GetProvince(unit.location)
                           : nullptr;
    // The combats are copied out first, because a leave event executed below may change the
    // province's list while it is being walked.
    std::vector<CKVCombat*> combats;
    if (where != nullptr && where->combats != nullptr)
        where->combats->ForEach([&](CKVCombat* combat) {
            if (combat != nullptr) combats.push_back(combat);
        });
    // A battle or siege outside the province's list (made by hand) is left
    // as well.
    for (CKVCombat* own : {unit.battle, unit.siege})
        if (own != nullptr && std::find(combats.begin(), combats.end(), own) == combats.end()) combats.push_back(own);
    for (CKVCombat* combat : combats) {
        // Asked again before each event, as the combat left just before may have taken the unit
        // with it. The test after the loop covers the last one.
        if (IsGone(id, registered)) return false;
        auto* event = new CKVCombatUnitEvent(kCombatEventLeaveUnit, combat->GetID());
        event->GetRecord().combat = combat->GetID();
        event->GetRecord().unit = id;
        event->GetRecord().attacker = flag;
        combat->ExecuteOwnEvent(event);
    }
    return !IsGone(id, registered);
}

}  // namespace

CKVCombatant::CKVCombatant(CKVCombat* owner, bool attacker) : combat(owner), isAttacker(attacker ? 1 : 0) {}

CKVCombatant::~CKVCombatant() = default;

// The attacker is side 1 and the defender side 0, so each asks the combat for the other number.
// Null without a combat, which callers have to test.
CKVCombatant* CKVCombatant::GetOpponent() const {
    return combat != nullptr ? &combat->GetSide(isAttacker != 0 ? 0 : 1) : nullptr;
}

// Sums GetSize, the measure TakeUnit also adds to startSize, so the two can be compared. Morale
// and losses are weighed by GetTotalSize instead.
std::int32_t CKVCombatant::GetTotalStrength() const {
    std::int32_t total = 0;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted) total += node->item->GetSize();
    return total;
}

CKVCountry* CKVCombatant::GetMainCountry() const { return units.GetDominantCountry(); }

bool CKVCombatant::HasUnitOf(const CKVCountry* owner) const {
    if (owner == nullptr) return false;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->owner == owner) return true;
    return false;
}

// A side in retreat has not won, even when the other side broke the same
// day: the authority marks a retreating side beaten only once its units
// have moved off, and every other machine at once, so the test must not
// hang on that mark.
bool CKVCombatant::HasOpponentEnded() const {
    const CKVCombatant* other = GetOpponent();
    return lost == 0 && retreating == 0 && other != nullptr && other->lost != 0;
}

// A side without a combat is reckoned as in a land battle. The country is the one SetLeader stored
// last, which outlives its commander.
float CKVCombatant::GetMoraleFactor() const {
    return CombatMoraleFactor(combat != nullptr ? combat->kind : kCombatLand, country);
}

// Off the authority nothing is rolled and the stored die is answered, so a call there doesn't move
// the random generator.
std::int32_t CKVCombatant::RollDie() {
    // The dice are the authority's; other machines apply its results.
    if (IsAuthority()) die = RollCombatDie();
    return die;
}

// ---- Units ---------------------------------------------------------------------------

void CKVCombatant::TakeUnit(CKVUnit* unit, std::int32_t flag) {
    // A unit meant for the other side or already on this one is ignored, so a repeated call can't
    // count its size or morale twice. Any nonzero flag counts as attacker.
    if (unit == nullptr || (flag != 0 ? 1 : 0) != isAttacker || units.Contains(unit)) return;
    if (unit->owner != nullptr && !countries.Contains(unit->owner->GetIndex()))
        countries.AddTail(unit->owner->GetIndex());
    CKVLeader* leader = unit->GetLeader();
    // The lower rank number commands. On equal ranks the present commander stays.
    if (leader != nullptr && (commander == nullptr || leader->rank < commander->rank)) SetLeader(leader);
    // Has to come before AddTail: the mean takes the list's total as the old size, and a unit
    // already on the list would be weighed twice.
    UpdateMoraleWithUnit(unit);
    startSize += unit->GetSize();
    units.AddTail(unit);
    unit->EnterCombat(combat, isAttacker);
    // A unit joining a side already in retreat falls back with it.
    if (retreating != 0 && unit->retreating == 0) unit->ShowRetreatFlag();
}

// The side's morale becomes the mean weighted by size. A side of 3000 at morale 2.0 joined by 1000
// at 1.0 gets (1.0 x 1000 + 2.0 x 3000) / 4000 = 1.75. When both sizes are 0 the morale stays,
// which avoids a division by zero.
void CKVCombatant::UpdateMoraleWithUnit(const CKVUnit* unit) {
    if (unit == nullptr) return;
    const float n = static_cast<float>(units.GetTotalSize());
    const float s = static_cast<float>(unit->GetTotalSize());
    if (n + s > 0.0f) morale = (unit->morale * s + morale * n) / (s + n);
}

// Takes the unit off the side and tells the unit so. The side is lost with its last unit; if the
// commander's unit left, a new commander is picked from those remaining. Answers false when the
// unit wasn't on this side.
bool CKVCombatant::DropUnit(CKVUnit* unit) {
    if (unit == nullptr || !units.Contains(unit)) return false;
    units.Remove(unit);
    unit->LeaveCombat(combat);
    if (units.IsEmpty()) {
        lost = 1;
        SetLeader(nullptr);
    } else if (commander != nullptr && commander->unit == unit) {
        SetLeader(units.PickCommander());
    }
    return true;
}

// Does the list work of DropUnit without calling the unit, and sets the commander directly instead
// of through SetLeader. The stored country and the leader advantages therefore stay as they were.
void CKVCombatant::ForgetUnit(CKVUnit* unit) {
    if (unit == nullptr || !units.Contains(unit)) return;
    units.Remove(unit);
    if (units.IsEmpty()) {
        lost = 1;
        commander = nullptr;
    } else if (commander != nullptr && commander->unit == unit) {
        commander = units.PickCommander();
    }
}

void CKVCombatant::RemoveUnitFromPlay(CKVUnit* unit) {
    if (unit == nullptr || unit->owner == nullptr) return;
    unit->owner->RemoveUnit(unit->CKVDynamicObject::GetID(), false);
}

// First the unit leaves every combat, which may already end it; then nothing more is sent. The
// defending side of a siege stops after leaving as well. In the other cases this combat gets the
// destroy event, carrying the unit by id.
void CKVCombatant::DestroyUnitEverywhere(CKVUnit* unit) {
    if (unit == nullptr || combat == nullptr) return;
    if (!LeaveEveryCombatOf(*unit, isAttacker)) return;
    if (combat->IsSiege() && isAttacker == 0) return;
    auto* event = new CKVCombatUnitEvent(kCombatEventDestroyUnit, combat->GetID());
    event->GetRecord().combat = combat->GetID();
    event->GetRecord().unit = unit->CKVDynamicObject::GetID();
    event->GetRecord().attacker = isAttacker;
    combat->ExecuteOwnEvent(event);
}

// Each pass must take the head off the list, or the loop would never end; the drop below ensures
// it when the events left the head in place. Comparing pointers doesn't touch a unit that is gone.
void CKVCombatant::DestroyAllUnits() {
    while (!units.IsEmpty()) {
        CKVUnit* first = units.GetHeadItem();
        DestroyUnitEverywhere(first);
        // A unit the events did not take off the side leaves it here.
        if (!units.IsEmpty() && units.GetHeadItem() == first) DropUnit(first);
    }
}

// Ends the side's hold on its units when the combat is over. On the authority, a unit of the
// winning side that had a move saved takes it up again, unless another combat still holds it.
void CKVCombatant::ReleaseUnits() {
    if (commander != nullptr) commander = nullptr;
    const bool won = HasOpponentEnded();
    for (CKVUnit* unit : UnitsOf(units)) {
        // Read before LeaveCombat, so the test rests on what the unit had saved during the combat.
        const bool hadMove = unit->savedNextProvince != 0;
        unit->LeaveCombat(combat);
        if (IsAuthority() && won && hadMove && !unit->IsInCombat()) ResumeMoveAfterCombat(*unit);
    }
    units.RemoveAll();
}

// Builds the list anew from the units present, each owner's index once. This drops countries whose
// units have all left, which DropUnit doesn't do.
void CKVCombatant::RebuildCountryList() {
    countries.RemoveAll();
    for (CKVUnit* unit : UnitsOf(units))
        if (unit->owner != nullptr && !countries.Contains(unit->owner->GetIndex()))
            countries.AddTail(unit->owner->GetIndex());
}

// ---- Leaders ------------------------------------------------------------------------

void CKVCombatant::SetLeader(CKVLeader* leader) {
    // Setting null keeps the last country, so GetMoraleFactor still has one to go by. The
    // advantages are differences between two commanders, so a change on one side is worked out
    // again for both.
    commander = leader;
    if (leader != nullptr) country = CountryOfLeader(leader);
    CKVCombatant* other = GetOpponent();
    if (leader != nullptr && other != nullptr && other->commander != nullptr) {
        UpdateLeaderAdvantage();
        other->UpdateLeaderAdvantage();
    }
}

// An advantage is the commander's skill less the opponent's, at least 0. With fire 4 and shock 1
// against fire 2 and shock 3, this side gets 2 and 0 and the other 0 and 2. Against a retreating
// side the full skills count; in an assault, or without a commander, both are 0.
void CKVCombatant::UpdateLeaderAdvantage() {
    const CKVCombatant* other = GetOpponent();
    if (commander == nullptr || (combat != nullptr && combat->kind == kCombatAssault)) {
        fireAdvantage = shockAdvantage = 0;
        return;
    }
    const std::int32_t fire = commander->GetFire();
    const std::int32_t shock = commander->GetShock();
    if (other != nullptr && other->retreating != 0) {
        fireAdvantage = fire;
        shockAdvantage = shock;
        return;
    }
    // Without an opposing commander the opponent's skills count 0.
    const std::int32_t otherFire = other != nullptr && other->commander != nullptr ? other->commander->GetFire() : 0;
    const std::int32_t otherShock =
        other != nullptr && other->commander != nullptr ? other->commander->GetShock() : 0;
    fireAdvantage = std::max(0, fire - otherFire);
    shockAdvantage = std::max(0, shock - otherShock);
}

// Sends at most one request, and only if the dead leader's country still has a unit on this side:
// the loop returns at the first one found. The leader's own unit is the origin, or the null id if
// he had none.
void CKVCombatant::OnLeaderKilled(CKVLeader* leader) {
    if (leader == nullptr || !IsAuthority()) return;
    for (CKVUnit* unit : UnitsOf(units)) {
        if (unit->owner == nullptr || unit->owner->GetIndex() != leader->countryIndex) continue;
        auto* request = new CKVRequestReplacementLeaderEvent();
        request->GetRecord().country = leader->countryIndex;
        request->GetRecord().origin = leader->unit != nullptr ? leader->unit->CKVDynamicObject::GetID() : kNullID;
        request->GetRecord().leader = leader->CIdentity::GetID();
        request->SetFlags(false, true);
        PushUndatedEvent(request);
        return;
    }
}

void CKVCombatant::OnLeaderGone(CKVLeader* leader) {
    if (leader == nullptr || leader != commander) return;
    SetLeader(units.IsEmpty() ? nullptr : units.PickCommander());
}

// ---- Losses and morale ----------------------------------------------------------------

void CKVCombatant::ApplyLosses(float losses, float moraleDamage) {
    const float total = units.GetTotalSizeFloat();
    // A side of no size takes no share.
    const float share = total > 0.0f ? losses / total : 0.0f;
    bool invulnerable = false;
    const bool authority = IsAuthority();
    for (CKVUnit* unit : UnitsOf(units)) {
        // One unit of a godmode country is enough to shield the morale of the whole side.
        if (unit->owner != nullptr && unit->owner->godmode != 0) invulnerable = true;
        const float amount = share * unit->GetTotalSizeFloat();
        if (amount > 0.0f && unit->owner != nullptr) {
            auto* event = new CKVUnitLossesEvent(unit->owner->GetID());
            event->GetRecord().unit = unit->CKVDynamicObject::GetID();
            event->GetRecord().amount = amount;
            event->GetRecord().cause = static_cast<std::uint8_t>(kLossCombat);
            event->SetFlags(false, true);
            DeliverEventNow(event);
        }
        // Looked at after the loss event has been delivered, so a unit brought down to nothing
        // today goes today. Only the authority destroys it.
        if (unit->GetTotalSizeFloat() <= 0.0f && authority) DestroyUnitEverywhere(unit);
    }
    const CKVCombatant* other = GetOpponent();
    // Once either side is retreating or this one is lost, the fight is decided: units still take
    // losses, but morale no longer moves and no second retreat is requested.
    if (lost != 0 || retreating != 0 || (other != nullptr && other->retreating != 0)) return;
    // A shielded side that can still fight takes half the damage and isn't pushed under 0.9. At
    // morale 1.0, damage 0.3 becomes 0.15, which would give 0.85, so it is cut to 0.1. With morale
    // already under 0.9 the difference is negative and the damage becomes 0, so morale isn't
    // raised either.
    if (invulnerable && (GetFireStrength() > 0.0f || GetShockStrength() > 0.0f)) {
        moraleDamage *= 0.5f;
        if (morale - moraleDamage < 0.9f) moraleDamage = morale - 0.9f;
        if (moraleDamage <= 0.0f) moraleDamage = 0.0f;
    }
    morale -= moraleDamage;
    if (morale > 0.0f) {
        units.SetMorale(morale);
        return;
    }
    morale = CombatRetreatMorale();
    units.SetMorale(morale);
    if (authority && other != nullptr && other->lost == 0) RequestRetreat(0);
}

// ---- Retreat --------------------------------------------------------------------------

void CKVCombatant::RequestRetreat(std::int32_t target) {
    if (combat == nullptr || !IsAuthority()) return;
    auto* event = new CKVRetreatEvent(combat->GetID());
    event->GetRecord().combat = combat->GetID();
    event->GetRecord().value = target;
    event->GetRecord().attacker = isAttacker;
    combat->ExecuteOwnEvent(event);
}

// Marks the side as retreating and lets a faster pursuer hurt it: each point by which the opposing
// commander's movement exceeds its own costs one more dailyLosses, without morale damage. With
// movement 4 against 2 and dailyLosses 50, that is 100. A missing commander counts 0; sieges and
// cover know no pursuit.
void CKVCombatant::StartRetreat(std::int32_t target) {
    retreatTarget = target;
    retreating = 1;
    const CKVCombatant* other = GetOpponent();
    const std::int32_t theirs = other != nullptr && other->commander != nullptr ? other->commander->movement : 0;
    const std::int32_t ours = commander != nullptr ? commander->movement : 0;
    const std::int32_t d = theirs - ours;
    if (combat != nullptr && IsAuthority() && d > 0 &&
        (combat->kind == kCombatLand || combat->kind == kCombatNaval || combat->kind == kCombatAssault))
        combat->SendResult(dailyLosses * static_cast<float>(d), 0.0f, isAttacker);
    for (CKVUnit* unit : UnitsOf(units))
        if (unit->retreating == 0) unit->ShowRetreatFlag();
}

// Moves each unit to the side's target, or to a province of its own choice if it can't go there. A
// unit with no valid province to go to is destroyed.
void CKVCombatant::MoveRetreatingUnits() {
    if (!IsAuthority()) return;
    struct Retreating {
        CKVUnit* unit;
        CKVID id;
        bool registered;
    };
    std::vector<Retreating> retreating;
    // Ids and registration are noted for all units before the first one moves, since later a
    // pointer in this list may no longer be valid.
    for (CKVUnit* unit : UnitsOf(units))
        retreating.push_back({unit, unit->CKVDynamicObject::GetID(), FindUnitByID(unit->CKVDynamicObject::GetID()) == unit});
    for (const Retreating& each : retreating) {
        // One leaving before may have taken this one out (a garrison).
        if (IsGone(each.id, each.registered)) continue;
        CKVUnit* unit = each.unit;
        std::int32_t target = retreatTarget;
        if (!unit->CanRetreatTo(target)) target = unit->ChooseRetreatProvince();
        if (target >= kFirstProvinceId && target <= kLastProvinceId) {
            // The unit leaves its combats before the move is delivered. If leaving took it out of
            // the game, there is nothing left to move.
            if (!LeaveEveryCombatOf(*unit, isAttacker)) continue;
            auto* move = new CKVUnitMoveAddDestEvent(unit->CKVDynamicObject::GetID(),
                                                     static_cast<std::uint16_t>(target), 1);
            move->SetFlags(false, true);
            DeliverEventNow(move);
        } else {
            DestroyUnitEverywhere(unit);
        }
    }
    // Set only after all units were dealt with, whether they moved or were destroyed. From here on
    // the opponent's HasOpponentEnded can answer true.
    lost = 1;
}
