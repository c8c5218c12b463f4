// A plan's fitting step: an army or fleet offered to a plan keeps what the
// plan's request needs, and a surplus worth a unit of its own is split off
// and goes back to the pool.
#include <algorithm>
#include <cmath>

#include "ai/plan.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// An army below this many men-equivalents is taken whole; a split leaves at
// least this many on each side.
constexpr std::int32_t kArmySplitFloor = 4000;
// Twice the split floor: an army under 8000 can never give two sides of 4000, so its surplus is
// not even worked out.
constexpr std::int32_t kArmyWholeBelow = 8000;
// A fleet of this many warships and galleys or fewer is taken whole; a
// split leaves at least kFleetFloor on each side.
constexpr std::int32_t kFleetWholeAtMost = 10;
constexpr std::int32_t kFleetFloor = 5;

// trunc(-r / s) for a shortfall r below 0; 0 when one unit has no strength.
std::int32_t SurplusOf(float r, float s) {
    // The comparisons are negated so that a NaN in either figure also gives 0.
    if (!(s > 0.0f) || !(r < 0.0f)) return 0;
    // Truncation rounds the surplus down, so what is kept still meets the need: r = -250 with s =
    // 100 gives 2, and the odd 50 stays with the unit.
    const float n = std::trunc(-r / s);
    // Converting a float outside the range of int32 is undefined, and a tiny s can make the
    // quotient huge, so it is capped first.
    return n >= 2.0e9f ? 2000000000 : static_cast<std::int32_t>(n);
}

// A define below 1 gives 0, meaning that this kind of ship carries nothing; FitFleet tests for
// that before it divides.
std::int32_t WholeCapacity(std::int32_t define) {
    const float whole = std::trunc(GetDefine(define));
    return whole > 0.0f ? static_cast<std::int32_t>(whole) : 0;
}

CKVLeader* ExplorerOf(CKVUnit& unit) {
    for (auto* node = unit.leaders.GetHead(); node != nullptr; node = node->next) {
        CKVLeader* leader = node->item;
        if (leader != nullptr &&
            (leader->category == CKVLeader::kExplorer || leader->category == CKVLeader::kConquistador))
            return leader;
    }
    return nullptr;
}

// The split: the unit keeps its counts less the surpluses, the new unit
// takes them with no holder; an exploration request sends the explorer
// with the new unit; the old holder, still running, holds the unit again.
void SplitOffSurplus(CKVUnit& unit, const std::int32_t surplus[3], bool exploration) {
    // Remembered because the field is cleared for the split. It is set again at the end only if
    // the holder is still active, so a plan that ended meanwhile does not get the unit back.
    CAIAgent* holder = unit.owningAgent;
    unit.owningAgent = nullptr;
    // Callers must cap each surplus at the unit's own count, or a keep count goes negative here.
    const std::int32_t keep0 = CKVUnit::Whole(unit.counts[0]) - surplus[0];
    const std::int32_t keep1 = CKVUnit::Whole(unit.counts[1]) - surplus[1];
    const std::int32_t keep2 = CKVUnit::Whole(unit.counts[2]) - surplus[2];
    // A fleet passes its counts in stored order, while an army is stored artillery first but
    // passed infantry first.
    CKVUnit* created = unit.IsFleet() ? SplitFleet(unit, keep0, keep1, keep2) : SplitArmy(unit, keep2, keep1, keep0);
    // The explorer is looked for on the old unit after the split and moved by an event that names
    // the new unit's id, so nothing is sent when no unit was made.
    if (created != nullptr && exploration)
        if (CKVLeader* explorer = ExplorerOf(unit))
            SendTransferLeaderEvent(created->GetID(), unit, explorer->CIdentity::GetID());
    if (holder != nullptr && holder->IsActive()) unit.owningAgent = holder;
}

}  // namespace

// Meets the request arm by arm, infantry, then cavalry, then artillery, and takes the surplus from
// the one arm at which the running strength passes the amount. The same army comes back in every
// case, trimmed in place if it was split.
CKVUnit* CAIPlan::FitArmy(CKVUnit* army) {
    auto* request = dynamic_cast<CAIUnitRequest*>(GetRequest(kRequestArmy));
    if (army == nullptr || request == nullptr || army->GetSize() < kArmyWholeBelow) return army;
    const CKVCountry* country = army->owner != nullptr ? army->owner : GetOwner();
    if (country == nullptr) return army;
    const std::int32_t infantry = CKVUnit::Whole(army->counts[2]);
    const std::int32_t cavalry = CKVUnit::Whole(army->counts[1]);
    const std::int32_t artillery = CKVUnit::Whole(army->counts[0]);
    // The strength of a single man of each arm; the sums below multiply it by the counts.
    const float sInf = country->GetArmyStrength(1.0f, 0.0f, 0.0f);
    const float sCav = country->GetArmyStrength(0.0f, 1.0f, 0.0f);
    const float sArt = country->GetArmyStrength(0.0f, 0.0f, 1.0f);
    // Surpluses by index as the unit keeps its counts: artillery, cavalry,
    // infantry.
    std::int32_t surplus[3] = {0, 0, 0};
    // With an amount of 7000, 12000 infantry and a strength of 1 a man, r is -5000: 5000 infantry
    // are surplus, and cavalry and artillery stay without being weighed.
    float r = request->GetAmount() - static_cast<float>(infantry) * sInf;
    if (r < 0.0f) {
        surplus[2] = SurplusOf(r, sInf);
    } else {
        r -= static_cast<float>(cavalry) * sCav;
        if (r < 0.0f) {
            surplus[1] = SurplusOf(r, sCav);
        } else {
            r -= static_cast<float>(artillery) * sArt;
            if (r < 0.0f) surplus[0] = SurplusOf(r, sArt);
        }
    }
    // A negative amount or float rounding could push a surplus past the men there are.
    surplus[0] = std::min(surplus[0], artillery);
    surplus[1] = std::min(surplus[1], cavalry);
    surplus[2] = std::min(surplus[2], infantry);
    const std::int64_t total = std::int64_t{surplus[0]} + surplus[1] + surplus[2];
    const std::int64_t kept = std::int64_t{infantry} + cavalry + artillery - total;
    // Both sides must reach the floor: 9000 men with a surplus of 3000 stay together.
    if (kept < kArmySplitFloor || total < kArmySplitFloor || total <= 0) return army;
    SplitOffSurplus(*army, surplus, request->IsExplorationRequest());
    return army;
}

// Sizes the split by transport room when the request asks for it, otherwise by fighting strength.
// The same fleet is returned in every case, trimmed in place if it was split.
CKVUnit* CAIPlan::FitFleet(CKVUnit* fleet) {
    auto* request = dynamic_cast<CAIFleetRequest*>(GetRequest(kRequestFleet));
    if (fleet == nullptr || request == nullptr) return fleet;
    // A fleet already held by an exploration plan is not broken up for an exploration request.
    if (request->IsExplorationRequest() && fleet->owningAgent != nullptr && fleet->owningAgent->IsExplorationPlan())
        return fleet;
    const std::int32_t warships = CKVUnit::Whole(fleet->counts[0]);
    const std::int32_t galleys = CKVUnit::Whole(fleet->counts[1]);
    const std::int32_t transports = CKVUnit::Whole(fleet->counts[2]);
    // Transports do not count here: 8 warships with 30 transports are taken whole.
    if (warships + galleys <= kFleetWholeAtMost) return fleet;
    const CKVCountry* country = fleet->owner != nullptr ? fleet->owner : GetOwner();
    if (country == nullptr) return fleet;
    std::int32_t w = 0;
    std::int32_t g = 0;
    std::int32_t t = 0;
    std::int64_t carry = request->transportRoom;
    if (carry > 0) {
        const std::int32_t capT = WholeCapacity(DEF_TRANSPORT_TPC);
        const std::int32_t capG = WholeCapacity(DEF_GALLEY_TPC);
        const std::int32_t capW = WholeCapacity(DEF_WARSHIP_TPC);
        // Room 105 with 15 transports of 10 leaves carry at -45. The division rounds toward zero,
        // so 4 are surplus and the 11 kept still carry 110.
        carry -= std::int64_t{transports} * capT;
        if (carry < 0) {
            if (capT > 0) t = static_cast<std::int32_t>(-(carry / capT));
        } else {
            // Every transport is needed, so the galleys' room is counted next and the warships'
            // last.
            carry -= std::int64_t{galleys} * capG;
            if (carry < 0) {
                if (capG > 0) g = static_cast<std::int32_t>(-(carry / capG));
            } else {
                carry -= std::int64_t{warships} * capW;
                if (carry < 0 && capW > 0) w = static_cast<std::int32_t>(-(carry / capW));
            }
        }
        if (w + g < kFleetFloor) {
            // Five escorts go: galleys where galleys may sail, else warships.
            bool galleysFit = false;
            if (galleys > 0) {
                const CAIPlan* asker = request->GetPlan();
                const std::int32_t targetId = asker != nullptr ? asker->GetTargetProvince() : -1;
                // The id is checked against the province range before it is used for a lookup.
                const CProvince* target = targetId >= kFirstProvinceId && targetId <= kLastProvinceId &&
                                                  HasProvinceArray()
                                              ? GetProvince(targetId)
                                              : nullptr;
                if (target != nullptr) {
                    bool bordersLand = false;
                    if (target->HasNavalTerrain())
                        for (std::int32_t i = 0; i < target->GetNeighbourCount() && !bordersLand; ++i) {
                            const std::int32_t n = target->GetNeighbour(i);
                            const CProvince* neighbour =
                                n >= kFirstProvinceId && n <= kLastProvinceId ? GetProvince(n) : nullptr;
                            bordersLand = neighbour != nullptr && neighbour->IsLand();
                        }
                    const RegionRecord* region =
                        HasGeographyDB() ? GetGeographyDB()->GetRegion(target->GetRegion()) : nullptr;
                    // Galleys may go if the target is a sea zone touching land, or if its region
                    // is known and carries no galley penalty.
                    galleysFit = bordersLand || (region != nullptr && !region->galleys_penalty);
                }
            }
            if (galleysFit) {
                g = kFleetFloor;
                w = 0;
                // With 3 galleys, g becomes 3 and 2 warships make up the five.
                if (galleys < kFleetFloor) {
                    g = galleys;
                    w = kFleetFloor - g;
                }
            } else {
                w = kFleetFloor;
                g = 0;
                if (warships < kFleetFloor) {
                    w = warships;
                    g = kFleetFloor - w;
                }
            }
        }
    } else {
        // Without transport room only strength is weighed; t stays 0, so the transports all
        // remain.
        const float need = request->GetAmount();
        const float sW = country->GetFleetStrength(1.0f, 0.0f);
        const float sG = country->GetFleetStrength(0.0f, 1.0f);
        const float rW = need - static_cast<float>(warships) * sW;
        if (rW < 0.0f && sW > 0.0f) {
            w = std::max(kFleetFloor, SurplusOf(rW, sW));
            if (w > warships) {
                w = warships;
                g = kFleetFloor - w;
            }
        } else {
            const float rG = need - static_cast<float>(galleys) * sG;
            // Neither the warships alone nor the galleys alone exceed the need, so nothing can be
            // spared.
            if (!(rG < 0.0f) || !(sG > 0.0f)) return fleet;
            g = std::max(kFleetFloor, SurplusOf(rG, sG));
            if (g > galleys) {
                g = galleys;
                w = kFleetFloor - g;
            }
        }
    }
    // Never more ships off than the fleet has.
    w = std::clamp(w, 0, warships);
    g = std::clamp(g, 0, galleys);
    t = std::clamp(t, 0, transports);
    // Escorts decide on both sides: five must leave and five must remain, however many transports
    // are surplus.
    if ((w <= 0 && g <= 0 && t <= 0) || w + g < kFleetFloor || warships + galleys - w - g < kFleetFloor) return fleet;
    const std::int32_t surplus[3] = {w, g, t};
    SplitOffSurplus(*fleet, surplus, request->IsExplorationRequest());
    return fleet;
}

CKVUnit* CAIPlan::FitUnit(CKVUnit* unit) {
    if (unit == nullptr) return nullptr;
    return unit->IsFleet() ? FitFleet(unit) : FitArmy(unit);
}

// The child is removed before the plan cancels itself, and a plan no longer active is not
// cancelled again.
void CAIPlan::OnChildCancelled(CAIAgent* child) {
    RemoveChild(child);
    if (IsActive()) Cancel();
}
