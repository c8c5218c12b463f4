// The king's generals: one per land area of the country, invasion generals
// for the enemy's coastal areas in a war, the armies handed to the nearest
// general, the defence shares, and the armies called home after a peace.
#include <cstdint>
#include <vector>

#include "ai/defend_plans.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/king_ministers.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/owner_area.h"
#include "world/path.h"

namespace {

// Yields null for an id outside the province range or while there is no province array, so callers
// can pass a unit's location or a listed id unchecked and need only test the result.
CProvince* KingGeneralsProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// Copies the generals out in list order and skips agents of other kinds, so the caller walks a
// vector and not the king's own list.
std::vector<CAIGeneral*> GeneralsOf(CList<CAIAgent*>& list) {
    std::vector<CAIGeneral*> out;
    list.ForEach([&](CAIAgent* agent) {
        if (auto* general = AsGeneral(agent)) out.push_back(general);
    });
    return out;
}

// A unit's own default leader does not count. In RecallStrandedArmies a true answer spares an army
// the disbanding on foreign land and the one after a failed path home, but not the disbanding of a
// fleet without a port.
bool IsHistoricalLed(CKVUnit& unit) {
    CKVLeader* leader = unit.GetLeader();
    return leader != nullptr && leader != &unit.GetDefaultLeader() && leader->IsHistorical();
}

}  // namespace

void RecallStrandedArmies(CKVCountry* country, bool oneOnly) {
    if (CAIKing* king = GetKingOf(country); king != nullptr && king->IsActive()) king->RecallStrandedArmies(oneOnly);
}

// A general still listed for the area blocks a second one, even if it has been cancelled, since
// FindGeneral compares areas and not states. Calling again for the same area therefore changes
// nothing.
void CAIKing::CreateGeneral(CKVOwnerArea* area) {
    if (area == nullptr || !area->IsLandArea() || FindGeneral(area) != nullptr) return;
    auto* general = new CAIGeneral(this);
    // The capital's general goes to the head of the list, where it wins ties in NearestMinister,
    // which keeps the first of equal scores. Adoption comes before Setup, so the parent is already
    // set when the area is given.
    AdoptMinister(*this, generals_, general, area->IsCapitalArea());
    general->Setup(area);
}

CAIAgent* CAIKing::FindGeneral(const CKVOwnerArea* area) const { return FindMinisterOfArea(generals_, area); }

void CAIKing::CancelAreaGenerals(const CKVOwnerArea* area) { CancelMinistersOfArea(generals_, area); }

// False means that no general took the army: it is gone, aboard a carrier, not free for orders, or
// no active general fits. RecallStrandedArmies relies on this answer to decide on disbanding.
bool CAIKing::GiveArmyToGeneral(CKVUnit* army) {
    if (army == nullptr || army->removed != 0 || GetCarrierOf(*army) != nullptr || !IsAvailableForOrders(army))
        return false;
    // Without a valid province the home area is null too. Every area that is not empty then scores
    // 0, and the first such general is chosen.
    const CProvince* at = KingGeneralsProvinceAt(army->location);
    // A neighbouring area counts 0 for the capital's general.
    CAIMilitaryMinister* best =
        NearestMinister(MinistersOf(generals_), *army, at, at != nullptr ? at->GetLandArea() : nullptr,
                        [](const CAIMilitaryMinister& general) { return general.GetArea()->IsCapitalArea(); });
    return best != nullptr && best->AddArmy(army);
}

void CAIKing::GiveArmiesToGenerals() {
    ForEachHeldUnit(armies_, this, [this](CKVUnit* army) { GiveArmyToGeneral(army); });
}

// Shares out a quarter of the income among the defence plans by root priority: priorities 3 and 1
// give 0.1875 and 0.0625, together 0.25. During a war the earlier shares stay as they are.
void CAIKing::ReweighDefence() {
    if (GetOwner() != nullptr && GetOwner()->IsAtWarWithAnyone()) return;
    std::vector<CAIDefendPlan*> plans;
    for (CAIGeneral* general : GeneralsOf(generals_))
        if (CAIDefendPlan* plan = general->GetDefendPlan()) plans.push_back(plan);
    float sum = 0.0f;
    for (CAIDefendPlan* plan : plans) sum += plan->GetRootPriority();
    // A sum of 0.1 or less is replaced by 1, which avoids a division by zero and keeps tiny
    // priorities from claiming the whole quarter: two plans at 0.04 get 0.01 each.
    const float a = sum <= 0.1f ? 1.0f : sum;
    for (CAIDefendPlan* plan : plans) plan->SetIncomeShare(plan->GetRootPriority() * 0.25f / a);
}

// Can be called again for the same enemy: areas that already have a general are passed over, so
// only new coastal areas gain one.
void CAIKing::CreateInvasionGenerals(CKVCountry* enemy) {
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr || enemy == nullptr || enemy == country) return;
    // Only a country with a coast invades.
    std::int32_t coastal = 0;
    country->GetOwnedProvinces().ForEach([&](std::int32_t id) {
        if (const CProvince* p = KingGeneralsProvinceAt(id); p != nullptr && p->IsCoastal()) ++coastal;
    });
    if (coastal == 0) return;
    std::vector<CKVLandArea*> areas;
    enemy->GetLandAreas().ForEach([&](CKVLandArea* area) { areas.push_back(area); });
    for (CKVLandArea* area : areas) {
        if (area == nullptr || area->IsEmpty() || FindGeneral(area) != nullptr) continue;
        bool onSea = false;
        // One neighbouring sea area is enough, and the walk ends at the first.
        for (auto* node = area->GetNeighbourList().GetHead(); node != nullptr && !onSea; node = node->next)
            onSea = node->item != nullptr && node->item->area != nullptr && node->item->area->IsSeaArea();
        if (!onSea) continue;
        auto* general = new CAIInvasionGeneral(this);
        // Invasion generals join at the tail, so a general listed earlier wins an equal score when
        // armies are handed out.
        AdoptMinister(*this, generals_, general, false);
        general->Setup(area);
    }
}

// With oneOnly the call deals with at most one unit and then returns. Without it the loop goes
// through all units but acts only on trespassers, as the two other disbandings ask for oneOnly.
void CAIKing::RecallStrandedArmies(bool oneOnly) {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    // Only in peace when one unit at a time.
    if (oneOnly && country->IsAtWarWithAnyone()) return;
    // Read when a unit first asks: most thinks find no unit stranded
    // and need no walk over the owned provinces. Nothing the loop does
    // builds or takes a port.
    std::int8_t portKnown = -1;
    auto hasPort = [&]() {
        if (portKnown < 0) {
            portKnown = 0;
            for (auto* node = country->GetOwnedProvinces().GetHead(); node != nullptr && portKnown == 0;
                 node = node->next)
                if (const CProvince* p = KingGeneralsProvinceAt(node->item); p != nullptr && p->HasPort())
                    portKnown = 1;
        }
        return portKnown == 1;
    };
    CProvince* capital = country->GetCapitalProvince();
    // Every unit standing idle.
    std::vector<CKVUnit*> units;
    // The list is copied because the loop disbands units and moves them between agents. Whether a
    // unit is removed, moving or fighting is asked when its turn comes.
    country->units.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr) units.push_back(unit);
    });
    for (CKVUnit* unit : units) {
        if (unit->removed != 0 || !unit->route.IsEmpty() || unit->IsInCombat()) continue;
        CProvince* at = KingGeneralsProvinceAt(unit->location);
        if (at == nullptr) continue;
        const bool historical = IsHistoricalLed(*unit);
        // An army on another's land it may not enter is disbanded.
        if (at->GetOwner() != nullptr && at->GetOwner() != country && !historical && oneOnly &&
            !unit->CanEnterProvince(at->GetId())) {
            unit->Disband();
            return;
        }
        // A trespasser goes home, by land or by sea.
        if (unit->trespassing != 0) {
            CKVLandPath path;
            const bool found = capital != nullptr && path.FindPath(unit, *at, *capital);
            if (found || historical) {
                // A unit under a historical leader is ordered straight to the capital even when
                // the search found no land path, where another unit would go on to the sea or
                // disband branch.
                if (found)
                    SendRouteRequests(*unit, path);
                else if (capital != nullptr)
                    SendAgentRequest(new CKVUnitMoveAddDestEvent(unit->GetID(),
                                                                 static_cast<std::uint16_t>(capital->GetId()), 1));
                ++strandedRecalls_;
            } else if (hasPort() && at->IsCoastal() && unit->IsLand()) {
                // The former holder lets go before the king claims the army, so that it does not
                // stay in two agents' lists. Only then is it offered to the generals, and it is
                // disbanded if none takes it.
                if (CAIAgent* holder = unit->owningAgent; holder != nullptr && holder != this) holder->RemoveArmy(unit);
                if (unit->owningAgent != this) ClaimUnitForAgent(unit, this);
                if (!GiveArmyToGeneral(unit)) unit->Disband();
                ++strandedRecalls_;
            } else {
                unit->Disband();
                ++strandedRecalls_;
            }
            if (oneOnly) return;
            continue;
        }
        // A fleet without a port is disbanded.
        if (oneOnly && unit->IsFleet() && !hasPort()) {
            // Reached only by a fleet that is not trespassing, since that branch ends in a return
            // or a continue.
            unit->Disband();
            return;
        }
    }
}
