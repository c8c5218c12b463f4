/*
 * Answers whether a unit or a selection may be given an order: split, merge, disband, assault, or
 * detach a covering or siege force. The functions only read the game state, so an answer holds
 * just until that state changes. They decide from the unit's battle and siege, its counts and, for
 * armies, whether a fleet of the same owner carries them. For selections, one unit that breaks a
 * rule can refuse the order for the whole list.
 */
#include "military/unit_order_checks.h"

#include <cmath>
#include <cstdint>

#include "core/defines.h"
#include "country/country.h"
#include "game/global.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

// Rounds a part up to a whole, so 0.2 counts as 1; zero and negative values give 0.
std::int32_t Ceil(float v) { return v > 0.0f ? static_cast<std::int32_t>(std::ceil(v)) : 0; }

// The combat whose mode decides: the unit's battle, else its siege.
const CKVCombat* ModeCombat(const CKVUnit& unit) { return unit.battle != nullptr ? unit.battle : unit.siege; }

// Unlike IsInSiegeOfMode, a battle takes precedence: a besieger who is also in battle is judged by
// the battle's kind. A true result guarantees that unit.siege is set, which CanAssault relies on.
bool InFullSiege(const CKVUnit& unit) {
    const CKVCombat* combat = ModeCombat(unit);
    return unit.siege != nullptr && combat != nullptr && combat->kind == 4;
}

bool CanDetach(const CKVUnit& unit, bool coverAllowed, int define) {
    if (!IsInSiegeOfMode(unit, 4) && !(coverAllowed && IsInSiegeOfMode(unit, 3))) return false;
    const CProvince* p = GetProvince(unit.GetLocation());
    if (p == nullptr || p->GetCity() == nullptr) return false;
    // Fractions are dropped, so a level of 2.9 counts as 2.
    const auto level = static_cast<std::int64_t>(std::trunc(p->GetCity()->GetFortress().GetLevel()));
    const auto size = static_cast<std::int64_t>(std::trunc(GetDefine(define)));
    // The force must be 120 percent of the defined size for each fortress level. At level 3 and a
    // size of 1000 that is 3 * 1000 * 120 / 100 = 3600. Multiplying before dividing keeps the
    // integer result exact up to the last step.
    const std::int64_t needed = level * size * 120 / 100;
    // Each count is rounded up by itself before adding, so three counts of 0.5 hold 3, not 2.
    const std::int64_t held = std::int64_t{Ceil(unit.counts[0])} + Ceil(unit.counts[1]) + Ceil(unit.counts[2]);
    return needed <= held;
}

}  // namespace

// The army is looked up in the cargo of its owner's fleets, so a fleet of another country is not
// found. Each call walks the owner's whole unit list.
bool IsArmyAboard(const CKVUnit& unit) {
    if (unit.IsNavalUnit() || unit.owner == nullptr) return false;
    for (auto* node = unit.owner->units.GetHead(); node != nullptr; node = node->next) {
        const auto* fleet = dynamic_cast<const CKVNavalUnit*>(node->item);
        if (fleet != nullptr && fleet->cargo.Contains(const_cast<CKVUnit*>(&unit))) return true;
    }
    return false;
}

bool IsInSiegeOfMode(const CKVUnit& unit, int mode) { return unit.siege != nullptr && unit.siege->kind == mode; }

bool CanSplit(const CKVUnit& unit) {
    if (unit.IsInCombat()) return false;
    // An army at sea cannot split, and one ashore needs at least 2000.
    if (!unit.IsNavalUnit()) return !IsArmyAboard(unit) && unit.GetSize() >= 2000;
    // A fleet needs two of one type: counts of 1, 1 and 1 are refused, 2, 0 and 0 allowed.
    return Ceil(unit.counts[0]) >= 2 || Ceil(unit.counts[1]) >= 2 || Ceil(unit.counts[2]) >= 2;
}

// An empty list passes, so callers must check for a selection themselves.
bool CanDisband(const CKVUnitList& units) {
    const CKVGlobal* global = GetGlobalState();
    if (global != nullptr && global->GetFrameFlag() != 0) return false;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && (node->item->IsInCombat() || IsArmyAboard(*node->item))) return false;
    return true;
}

bool CanMerge(const CKVUnitList& units) {
    const CKVUnit* first = units.IsEmpty() ? nullptr : units.GetHeadItem();
    if (first == nullptr) return false;
    // Together: one province and, for armies aboard, the same fleet.
    const CKVNavalUnit* carrier = nullptr;
    bool firstAboard = false;
    // The same search as IsArmyAboard, repeated because the fleet itself is needed to compare the
    // other armies with.
    if (!first->IsNavalUnit() && first->owner != nullptr)
        for (auto* node = first->owner->units.GetHead(); node != nullptr; node = node->next) {
            const auto* fleet = dynamic_cast<const CKVNavalUnit*>(node->item);
            if (fleet != nullptr && fleet->cargo.Contains(const_cast<CKVUnit*>(first))) {
                carrier = fleet;
                firstAboard = true;
                break;
            }
        }
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* u = node->item;
        // Units must stand still: one with a route left cannot merge.
        if (u == nullptr || u->IsInCombat() || !u->route.IsEmpty()) return false;
        if (u->GetLocation() != first->GetLocation()) return false;
        if (firstAboard && !carrier->cargo.Contains(const_cast<CKVUnit*>(u))) return false;
    }
    return true;
}

bool CanAssault(const CKVUnitList& units, const CKVCountry& country) {
    if (units.IsEmpty() || !country.GetTechnology().AllowsFeature(kFeatureAssault)) return false;
    std::int64_t infantry = 0;
    const CKVUnit* besieger = nullptr;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* u = node->item;
        if (u == nullptr) continue;
        // Every land unit selected adds its third count, besieging or not, while the first unit in
        // full siege decides which siege is meant.
        if (!u->IsNavalUnit()) infantry += Ceil(u->counts[2]);
        if (besieger == nullptr && InFullSiege(*u)) besieger = u;
    }
    if (infantry < 1 || besieger == nullptr) return false;
    const CKVCombat& siege = *besieger->siege;
    const CKVCombatant* side = nullptr;
    for (const CKVCombatant& s : siege.sides)
        if (s.units.Contains(const_cast<CKVUnit*>(besieger))) {
            side = &s;
            break;
        }
    // The side's country: the first it fights for, else its first unit's owner.
    std::int32_t sideCountry = 0;
    if (side != nullptr && !side->countries.IsEmpty()) sideCountry = side->countries.GetHeadItem();
    else if (side != nullptr && !side->units.IsEmpty() && side->units.GetHeadItem()->owner != nullptr)
        sideCountry = side->units.GetHeadItem()->owner->GetIndex();
    // The order is refused if the besieger's side is led by another country, even when the
    // besieger belongs to this one.
    if (side == nullptr || sideCountry != country.GetIndex()) return false;
    // The side's morale: that of its units, the lowest deciding.
    float morale = besieger->morale;
    // Units of the side outside the selection count too. With morales of 2.0 and 0.9 the lowest is
    // 0.9; if the country's land morale is 2.0, 1.0 is needed and the assault is refused. Exactly
    // half is enough.
    for (auto* node = side->units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->morale < morale) morale = node->item->morale;
    return morale >= country.GetLandMorale() / 2.0f;
}

// A covering force may come from a siege of kind 3 or 4, a siege force only from kind 4, and each
// has its own size define.
bool CanDetachCoverForce(const CKVUnit& unit) { return CanDetach(unit, true, DEF_COVER_FORCE_SIZE); }
bool CanDetachSiegeForce(const CKVUnit& unit) { return CanDetach(unit, false, DEF_SIEGE_FORCE_SIZE); }
