/*
 * Turns the strength of bordering countries into a troop budget for one land area and spreads it
 * over that area's best provinces as garrisons. SetTarget fixes the area and runs threat, then
 * budget, then priority; each peaceful tick repeats the first two and rebuilds the garrison
 * children. Threat feeds the budget, so that order must hold. A garrison plan turns its province's
 * value into its priority, and that priority sets its share of the budget when it asks the king
 * for an army. War or rebels end the garrisons from their own ticks, while the defend plan keeps
 * ticking and waits for peace.
 */
#include "ai/defend_plans.h"

#include <algorithm>
#include <list>
#include <vector>

#include "ai/ai_tick.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "game/alliance.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/owner_area.h"
#include "world/province_terms.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// Null for an id outside the province range or while no province array exists, so callers must
// test the result.
CProvince* DefendPlansProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// Asks the cheap questions first and counts the country's provinces only when the rebels control
// something. Both plans use the answer: the defend plan to hold back new garrisons, the garrison
// plan to end itself.
bool RebelsHoldLand(const CKVCountry* country) {
    if (country == nullptr) return false;
    // Rebels that control no province at all hold none of the country's
    // (the rebels' list of what they control follows every control change).
    const std::int32_t rebelIndex = GetRebelsCountryIndex();
    if (rebelIndex == 0) return false;
    const CKVCountry* rebels = GetCountryByIndex(rebelIndex);
    // A missing rebels country does not settle the matter; only an existing one with an empty list
    // does, otherwise the count below decides.
    if (rebels != nullptr && rebels->controlledprovinces.IsEmpty()) return false;
    return country->CountProvincesHeldByRebels() > 0;
}

// Walks the whole country table from index 1, leaving out the country itself and countries without
// a capital province. Because of that cost AssignGarrisons counts once and hands the number to
// each Setup.
std::int32_t KnownCapitals(const CKVCountry& country) {
    std::int32_t known = 0;
    const std::int32_t own = country.GetIndex();
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        if (index == own) continue;
        const CKVCountry* other = GetCountryByIndex(index);
        const CProvince* capital = other != nullptr ? other->GetCapitalProvince() : nullptr;
        if (capital != nullptr && capital->IsKnownTo(own)) ++known;
    }
    return known;
}

bool IsColonyOrNoCity(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    return city == nullptr || province.IsColony();
}

}  // namespace

// The enemy's own land is tested first and returns at once, so 200 and 50 are never added
// together.
float GarrisonWarTerm(const CProvince& province, const CKVCountry& enemy) {
    if (province.IsNeighbourHeldBy(&enemy)) return 200.0f;
    // Beside the land of one of the enemy's military allies: the first
    // member that borders it is enough.
    const CKVAlliance* alliance =
        enemy.diplomacy != nullptr ? ResolveAlliance(enemy.diplomacy->FindMilitaryAlliance()) : nullptr;
    if (alliance == nullptr || !alliance->IsValid()) return 0.0f;
    bool borders = false;
    // ForEach is not broken off here; once a bordering member is found the flag makes the
    // remaining calls return without a neighbour test.
    alliance->members.ForEach([&](std::int32_t index) {
        if (borders) return;
        const CKVCountry* member = GetCountryByIndex(index);
        if (member != nullptr && province.IsNeighbourHeldBy(member)) borders = true;
    });
    return borders ? 50.0f : 0.0f;
}

// With priority 30, budget 20,000 and total 60 the share is 10,000; a supply of 8,000 cuts it to
// 8,000. The floor comes last and beats the supply: a supply of 3,000 still gives 5,000. A total
// of 0 skips the division.
float GarrisonSize(float rootPriority, float budget, float total, std::int32_t supply) {
    float size = total != 0.0f ? rootPriority * budget / total : rootPriority * budget;
    if (size > static_cast<float>(supply)) size = static_cast<float>(std::max(supply, 0));
    return std::max(size, 5000.0f);
}

// A supply of 20 gives 2.0, or 4.0 for the capital. The floor is applied before the capital's
// bonus, so no supply gives 0.05 and 2.05, and the factor never wipes out a garrison's value.
float GarrisonSupplyFactor(std::int32_t supply, bool capital) {
    float s = static_cast<float>(supply) / 10.0f;
    if (s < 0.05f) s = 0.05f;
    if (capital) s += 2.0f;
    return s;
}

// ---- The defend plan ------------------------------------------------------------------------

CAIDefendPlan::CAIDefendPlan(CAIKing* king) : CAIGeneralPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

// The area must be stored first, since UpdateThreat reads it and UpdateBudget reads the threat. A
// missing province or country still leaves a valid plan, at priority 5.
void CAIDefendPlan::SetTarget(CProvince* province, CKVOwnerArea* area) {
    area_ = area != nullptr ? area->AsLandArea() : nullptr;
    CAIMilitaryPlan::SetTarget(province);
    UpdateThreat();
    UpdateBudget();
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) {
        SetPriority(5.0f);
        return;
    }
    // Colonial land and trading posts stay at a flat 5, below the 10 that a settled province
    // starts from.
    if ((area_ != nullptr && area_->IsAllColonial()) || province->GetTradingPost() != nullptr ||
        province->mapFacts.hasTradingPost || IsColonyOrNoCity(*province)) {
        SetPriority(5.0f);
        return;
    }
    const CProvince* capital = country->GetCapitalProvince();
    float p = capital != nullptr && area_ != nullptr && capital->GetLandArea() == area_ ? 30.0f : 10.0f;
    // Only the first tie that holds counts. An owned national province in the capital's area
    // reaches 30 + 10 + 10 = 50; a merely claimed one elsewhere, owned by another, 10 + 7 = 17.
    if (country->IsNationalProvince(province->GetId()))
        p += 10.0f;
    else if (province->IsClaimedBy(country))
        p += 7.0f;
    else if (province->IsCasusBelliFor(country))
        p += 4.0f;
    if (province->GetOwner() == country) p += 10.0f;
    SetPriority(p);
}

// Starting makes no garrisons yet; the first tick does, so without this scheduling the plan would
// stay idle.
void CAIDefendPlan::Start() {
    CAIMilitaryPlan::Start();
    ScheduleAITick(this, GetAIDelay(1, 2), 0);
}

// Adds one term per bordering area, not per country: a neighbour that owns three of them counts
// three times, though its units are summed once. Without an area, owner or neighbours the threat
// stays 0.
void CAIDefendPlan::UpdateThreat() {
    threat_ = 0.0f;
    const CKVCountry* country = GetOwner();
    if (area_ == nullptr || country == nullptr || area_->GetNeighbourList().IsEmpty()) return;
    const std::int32_t own = country->GetIndex();
    const CKVDiplomacy* diplomacy = country->diplomacy;
    // A neighbour that owns several of the bordering areas has its units
    // summed once.
    std::vector<std::pair<const CKVCountry*, float>> strengths;
    // Searches the small list of countries already summed and appends on a miss, so
    // GetTotalStrength runs once per country in a call.
    const auto strengthOf = [&](const CKVCountry* other) {
        for (const auto& [who, s] : strengths)
            if (who == other) return s;
        const float s = other->units.GetTotalStrength();
        strengths.emplace_back(other, s);
        return s;
    };
    for (auto* node = area_->GetNeighbourList().GetHead(); node != nullptr; node = node->next) {
        const CKVNeighborArea* entry = node->item;
        const CKVCountry* other = entry != nullptr && entry->area != nullptr ? entry->area->GetOwner() : nullptr;
        if (other == nullptr || other == country) continue;
        const std::int32_t index = other->GetIndex();
        // Vassal ties in either direction take the neighbour out of the sum altogether.
        if (province_terms::IsVassalOf(*country, index) || province_terms::IsVassalOf(*other, own)) continue;
        const float s = strengthOf(other);
        const bool allied = diplomacy != nullptr && diplomacy->FindMilitaryAllianceWith(index).IsSet();
        // Allied neighbours lower the threat. An ally of strength 10,000 gives v = 1,000 and f =
        // 10,000, so with no other factor it adds 1,000 - 5,000 = -4,000; a stranger of the same
        // strength adds the full 10,000.
        float v = allied ? 0.1f * s : s;
        const float f = allied ? s : 0.0f;
        if (diplomacy != nullptr && diplomacy->HasDynasticAllianceWith(index)) v *= 0.5f;
        // One faith, or two of one group and subgroup.
        if (!ReligionsDiffer(other->GetReligion(), country->GetReligion(), GetReligionDB())) v *= 0.75f;
        // What counts is the other's cause for war against the own country, read from its side. A
        // permanent cause takes the place of the ordinary one, so the factors 1.5 and 1.25 never
        // combine. The index test guards the record table.
        const CKVDiplomacy* theirs = other->diplomacy;
        if (theirs != nullptr && own >= 0 && own < kRelationRecordCount && theirs->relationrecords[own].permanentcb != 0)
            v *= 1.5f;
        else if (theirs != nullptr && theirs->HasCasusBelli(own))
            v *= 1.25f;
        threat_ += v - 0.5f * f;
    }
    // The sum may be negative where allies prevail; the floor in UpdateBudget absorbs that.
    // Colonial areas end at a hundredth of the raw sum.
    threat_ /= 10.0f;
    if (area_->IsAllColonial()) threat_ /= 10.0f;
}

// A threat of 12,000 at morale 2 gives 6,000; better morale means fewer troops. A morale of 0
// counts as 1 to avoid the division.
void CAIDefendPlan::UpdateBudget() {
    const CKVCountry* country = GetOwner();
    const float morale = country != nullptr ? country->GetLandMorale() : 1.0f;
    budget_ = std::max(threat_, 5000.0f) / (morale != 0.0f ? morale : 1.0f);
    const float income = country != nullptr && country->ledger != nullptr ? country->ledger->lastMonthIncomeTotal : 0.0f;
    // The cap comes after the 5,000 floor and wins over it. A monthly income of 10 and a share of
    // 0.05 allow 10 x 12 x 0.05 x 10,000 = 60,000; without a ledger the income is 0 and so is the
    // cap.
    budget_ = std::min(budget_, income * 12.0f * incomeShare_ * 10000.0f);
}

void CAIDefendPlan::CancelActiveChildren() {
    for (CAIAgent* child : GetChildren())
        if (child != nullptr && child->IsActive()) child->Cancel();
}

// Works in two passes, since each size needs the total of all candidates: first every province is
// rated, then a plan is made and begun for each one chosen.
void CAIDefendPlan::AssignGarrisons() {
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (area_ == nullptr || country == nullptr || king == nullptr) return;
    // Old garrison plans go; candidates start empty.
    CancelActiveChildren();
    // This plan serves only to rate provinces. It is never begun, so it asks the king for no army.
    CAIGarrisonPlan scratch(king);
    // The capitals known are the country's, the same for every province.
    const std::int32_t known = KnownCapitals(*country);
    struct Garrison {
        std::int32_t province;
        std::int32_t value;
    };
    std::vector<Garrison> candidates;
    float total = 0.0f;
    // Every province of the area is rated; those worth it become candidates.
    std::vector<CProvince*> provinces;
    // The pointers are copied out because the loop below removes strayed provinces from the area's
    // own list.
    area_->GetProvinces().ForEach([&](CProvince* p) {
        if (p != nullptr) provinces.push_back(p);
    });
    // Larger areas ask for a higher value: in an area of 9 the half is 4, so a province needs at
    // least 5. In an area of 1 the half is 0 and a value of 1 is enough.
    const std::int32_t half = area_->GetProvinceCount() / 2;
    std::vector<std::pair<CProvince*, std::int32_t>> rated;
    for (CProvince* p : provinces) {
        if (p->GetLandArea() != area_) {
            area_->RemoveProvince(p);
            continue;
        }
        if (p->GetId() == 0) continue;
        scratch.Setup(p, known);
        // The fraction is cut off before the comparison, so 4.9 counts as 4 and fails against a
        // half of 4.
        const auto value = static_cast<std::int32_t>(scratch.GetPriority());
        rated.emplace_back(p, value);
        if (value > half) {
            total += static_cast<float>(value);
            // Inserting before the first lower value keeps the list in falling order, equals in
            // the order met, so the most valued provinces ask the king first.
            auto at = std::find_if(candidates.begin(), candidates.end(),
                                   [value](const Garrison& g) { return g.value < value; });
            candidates.insert(at, Garrison{p->GetId(), value});
        }
    }
    // Without a candidate: the capital, or the best rated province.
    if (candidates.empty()) {
        CProvince* best = nullptr;
        std::int32_t bestValue = 0;
        for (const auto& [p, value] : rated) {
            // The capital is taken when met; a later higher value still
            // replaces it.
            if (best == nullptr || p->IsCapital() || value > bestValue) {
                best = p;
                bestValue = value;
            }
        }
        // The value taken here may be 0, which leaves the total at 0; GarrisonSize allows for
        // that.
        if (best != nullptr) {
            total += static_cast<float>(bestValue);
            candidates.push_back({best->GetId(), bestValue});
        } else if (CProvince* target = TargetProvince()) {
            scratch.Setup(target, known);
            total += 1.0f;
            candidates.push_back({target->GetId(), 1});
        }
    }
    // A budget of at least 1.
    budget_ = std::max(budget_, 1.0f);
    // A garrison plan for each candidate, its size by its share of the budget.
    for (const Garrison& g : candidates) {
        CProvince* p = DefendPlansProvinceAt(g.province);
        if (p == nullptr) continue;
        // Parent and priority are set before GetRootPriority is read for the size.
        auto* plan = new CAIGarrisonPlan(king);
        plan->SetParent(this);
        plan->Setup(p, known);
        AddChild(plan);
        // The 5,000 floor holds for each garrison by itself, so the sizes may add up to more than
        // the budget: four candidates ask for at least 20,000 together.
        const float size = GarrisonSize(plan->GetRootPriority(), budget_, total, p->GetSupply(country));
        plan->Begin(size);
    }
}

// Each path ends in a cancel or in a new tick; a path without either would leave the plan active
// but asleep.
void CAIDefendPlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    CKVCountry* country = GetOwner();
    CProvince* target = TargetProvince();
    // Cancelled without an area; the target follows the area.
    if (area_ == nullptr || area_->IsEmpty()) {
        Cancel();
        return;
    }
    if (target == nullptr || target->GetLandArea() != area_) {
        target = area_->GetFirstProvince();
        // Calls the base version by name to move the target alone. This class's own SetTarget
        // would also set the area and the priority anew.
        CAIMilitaryPlan::SetTarget(target);
    }
    if (target == nullptr || target->GetLandArea() == nullptr) {
        Cancel();
        return;
    }
    // In peace without rebels: threat, budget and garrisons afresh.
    const bool rebels = RebelsHoldLand(country);
    // During war or revolt nothing is recomputed and the plan merely waits. In peace the threat
    // must be fresh before the budget, and the budget before the garrisons.
    if (!(country != nullptr && country->IsAtWarWithAnyone()) && !rebels) {
        UpdateThreat();
        UpdateBudget();
        CancelActiveChildren();
        AssignGarrisons();
    }
    // The next tick, sooner with rebels about.
    ScheduleAITick(this, rebels ? GetAIDelay(60, 60) : GetAIDelay(180, 360), 0);
}

// An army that has passed to another agent in the meantime is left alone.
void CAIDefendPlan::OnArmyPlaced(CKVUnit* army) {
    if (army != nullptr && army->owningAgent == this) MergeUnitsForAgent(army, this);
}

// ---- The garrison plan ----------------------------------------------------------------------

CAIGarrisonPlan::CAIGarrisonPlan(CAIKing* king)
    : CAIGeneralPlan(king != nullptr ? king->GetOwner() : nullptr, king) {}

void CAIGarrisonPlan::Setup(CProvince* province) {
    const CKVCountry* country = GetOwner();
    Setup(province, country != nullptr ? KnownCapitals(*country) : 0);
}

// The order of the steps is part of the formula: a factor scales only what was added before it.
// The priority is set to 0 first, so a missing province or country leaves the plan worthless and
// not with an old value.
void CAIGarrisonPlan::Setup(CProvince* province, std::int32_t knownCapitals) {
    CAIMilitaryPlan::SetTarget(province);
    SetPriority(0.0f);
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return;
    const CKVPreferences* prefs = country->preferences;
    const CKVGarrisonPrefs weights = prefs != nullptr ? prefs->garrison : CKVGarrisonPrefs{};
    // The fortress and the strategic value.
    const CKVCity* city = province->GetCity();
    const auto level = static_cast<float>(city != nullptr ? static_cast<std::int32_t>(city->GetFortressLevel()) : 0);
    float v = (weights.fortress * level + weights.strategic * GetProvinceStrategicValue(*province)) * 0.5f;
    // Works under way need the walls more.
    if (province->constructions != nullptr && !province->constructions->IsEmpty())
        v *= 1.0f + 0.25f * (6.0f - level);
    // Half with few capitals known.
    if (knownCapitals <= 1) v *= 0.5f;
    // Natives around an unsettled province.
    if (province->GetTradingPost() == nullptr && !province->mapFacts.hasTradingPost && IsColonyOrNoCity(*province))
        v += static_cast<float>(province->GetNatives()) / 10.0f;
    // The area's size; an area of one shares with the generals.
    const CKVOwnerArea* area = province->GetLandArea();
    const std::int32_t areaSize = area != nullptr ? area->GetProvinceCount() : 1;
    // Whole-number division: an area of 5 adds twice the weight, an area of 1 nothing.
    v += weights.size * static_cast<float>(areaSize / 2);
    // With three generals the value is divided by 7, with none by 1; the divisor is never 0.
    if (areaSize == 1) {
        CAIKing* king = GetKing();
        const std::int32_t n = king != nullptr ? king->Generals().GetCount() : 0;
        v /= static_cast<float>(2 * n + 1);
    }
    // Supply.
    v = weights.supply * GarrisonSupplyFactor(province->GetSupply(country), province->IsCapital()) * v;
    // Near the war target's land.
    if (CAIKing* king = GetKing(); king != nullptr && king->GetWarTarget() != 0)
        if (const CKVCountry* enemy = GetCountryByIndex(king->GetWarTarget()); enemy != nullptr)
            v += GarrisonWarTerm(*province, *enemy) * weights.war;
    // Revolt risk, twice on an island.
    const auto risk = static_cast<float>(province->GetRevoltRisk());
    // This also multiplies the war term just added, which the supply factor did not. A risk of 3
    // gives four times the value, eight times on an island.
    v *= risk + 1.0f;
    if (province->IsIsland() && risk > 0.0f) v *= 2.0f;
    SetPriority(v);
}

// Start comes first because OnTick does nothing for a plan that is not active.
void CAIGarrisonPlan::Begin(float size) {
    Start();
    if (CAIKing* king = GetKing()) king->RequestArmy(this, size, 1.0f, 1.0f, TargetProvince(), 0);
    size_ = size;
    ScheduleAITick(this, GetAIDelay(10, 30), 0);
}

// A garrison only checks whether it may stay; it never rates its province again. New ratings come
// from the defend plan, which replaces it.
void CAIGarrisonPlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    const CKVCountry* country = GetOwner();
    if ((country != nullptr && country->IsAtWarWithAnyone()) || RebelsHoldLand(country)) {
        Cancel();
        return;
    }
    ScheduleAITick(this, GetAIDelay(60, 120), 0);
}

void CAIGarrisonPlan::OnArmyPlaced(CKVUnit* army) {
    if (army != nullptr && army->owningAgent == this) MergeUnitsForAgent(army, this);
}

// Returns true when the army was taken over or set moving toward the target.
bool CAIGarrisonPlan::AddArmy(CKVUnit* army) {
    if (army == nullptr) return false;
    CProvince* target = TargetProvince();
    if (CAIAgent* holder = army->owningAgent) {
        CAIPlan* plan = holder->AsPlan();
        // An army held by a transport plan is taken from it and merged without a further order to
        // move.
        if (plan != nullptr && plan->GetPlanType() == kPlanTransport) {
            TakeUnitForAgent(army, this);
            MergeUnitsForAgent(army, this);
            return true;
        }
    }
    // The way over land is tried before one that may need ships. If both fail the army is still
    // passed to AssignUnit, and false tells the caller that no move began.
    if (target != nullptr && ClaimAndMoveUnitSafeLand(this, army, target, 0)) return true;
    if (target != nullptr && MoveOrTransport(this, army, target)) return true;
    AssignUnit(army);
    return false;
}
