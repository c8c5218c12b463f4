/*
 * Runs a computer country's attacks on a province, from scoring the target to gathering, launching
 * and giving up. SetTarget turns a province into a priority, where a negative one means refused.
 * Dated ticks then renew required_ and own_, size the request for more units from their
 * difference, let UpdateState switch state_ between gathering at staging_ (0) and attacking (1),
 * and call Launch when ShouldAttack agrees. executing_ marks a launch under way and is cleared
 * when the plan has to think again. News of units, combats and peace enters the same steps between
 * ticks. UpdateRequests and UpdateState read the stored strengths, so a change of units must be
 * followed by ComputeOwnStrength.
 */
#include "ai/attack_plans.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_tick.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/plan_kinds.h"
#include "ai/preferences.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "core/game_date.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "frontend/config_record.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/owner_area.h"
#include "world/path.h"
#include "world/province_terms.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Null for an id outside the province range or while there is no province array, so callers may
// pass a raw location or neighbour id and test only the pointer.
CProvince* PlanProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// A missing country on either side counts as not at war, which lets callers pass a province's
// controller untested.
bool AtWarWith(const CKVCountry* country, const CKVCountry* other) {
    return country != nullptr && other != nullptr && country->IsAtWarWith(other->GetIndex());
}

bool IsRebels(const CKVCountry* country) {
    return country != nullptr && country->GetIndex() == GetRebelsCountryIndex();
}

bool IsNatives(const CKVCountry* country) {
    return country != nullptr && country->GetIndex() == GetNativesCountryIndex();
}

float LandMorale(const CKVCountry* country) { return country != nullptr ? country->GetLandMorale() : 1.0f; }

// A province without a city has level 0, which the estimates below treat as no walls.
std::int32_t FortressLevel(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    return city != nullptr ? static_cast<std::int32_t>(city->GetFortressLevel()) : 0;
}

// The fire and shock skills a leader of the country's own making would
// have (the default leader of its units).
void DefaultLeaderSkills(const CKVCountry* country, std::int32_t& fire, std::int32_t& shock) {
    fire = shock = 2;
    if (country == nullptr) return;
    const float o = static_cast<float>(country->GetPolicySlider(CKVDomesticPolicy::kOffensive) - 5);
    const float q = static_cast<float>(country->GetPolicySlider(CKVDomesticPolicy::kQuality) - 5);
    // The middle slider position 5 gives 2. Position 10 gives 5 * 1.25 / 5 + 2 = 3.25, cut to 3,
    // and position 0 gives 0.75, cut to 0.
    shock = std::max(0, static_cast<std::int32_t>(o * 1.25f / 5.0f + 2.0f));
    fire = std::max(0, static_cast<std::int32_t>(q * 1.25f / 5.0f + 2.0f));
}

// The rebels' hold on the province has lasted long enough for the country
// to fear for it: today is after the last control change plus the
// centralization term and the minimum revolt months, less a year.
bool RebelHoldIsOld(const CProvince& province, const CKVCountry& country) {
    const CKVDomesticPolicy* policy = country.GetDomesticPolicy();
    const float risk = policy != nullptr ? policy->GetCentralizationRevoltRisk() : 0.0f;
    const auto months = static_cast<std::int32_t>(risk + std::trunc(GetDefine(DEF_COUNTRY_MINREVOLTER_MONTHS)));
    GameDate date = province.control;
    // With a risk of 0 and a define of 24 months, 12 are added: a hold begun exactly a year ago is
    // not yet old, one begun a day earlier is.
    AddMonthsToDate(date, months - 12);
    return !IsDateOnOrBefore(GetCurrentDate(), date);
}

// The country has units in the area or in one of its neighbouring land
// areas.
bool HasUnitsNear(const CKVCountry& country, const CKVOwnerArea* area) {
    if (area == nullptr) return false;
    bool found = false;
    country.units.ForEach([&](CKVUnit* unit) {
        // The walk is not stopped at the first find; the flag only makes the remaining visits
        // cheap.
        if (found || unit == nullptr || !unit->IsLand()) return;
        const CProvince* p = PlanProvinceAt(unit->location);
        const CKVOwnerArea* where = p != nullptr ? p->GetLandArea() : nullptr;
        if (where == nullptr) return;
        if (where == area || where->GetNeighbourCount(area) > 0) found = true;
    });
    return found;
}

// Searches the provinces of this one area, without its neighbours, unlike HasUnitsNear. A null
// area holds no units.
bool HasUnitsInArea(const CKVCountry& country, const CKVOwnerArea* area) {
    if (area == nullptr) return false;
    bool found = false;
    area->GetProvinces().ForEach([&](CProvince* p) {
        if (!found && p != nullptr && p->units != nullptr && p->units->GetSizeOfCountry(&country) > 0) found = true;
    });
    return found;
}

// The units at war with the country in the province, fire and shock
// weighted by morale.
void SumWeightedEnemy(const CProvince& province, const CKVCountry& country, float& fire, float& shock) {
    fire = shock = 0.0f;
    if (province.units == nullptr) return;
    province.units->ForEach([&](CKVUnit* unit) {
        // Retreating units are left out, as they offer no fight to a unit marching in.
        if (unit == nullptr || unit->IsRetreating() || unit->owner == nullptr) return;
        if (!country.IsAtWarWith(unit->owner->GetIndex())) return;
        fire += unit->GetFire() * unit->morale;
        shock += unit->GetShock() * unit->morale;
    });
}

}  // namespace

// A zero divisor gives the neutral ratio 1, so a morale of 0 neither divides by zero nor tips a
// comparison.
float SafeRatio(float a, float b) { return b == 0.0f ? 1.0f : a / b; }

float FinalAttackPriority(float v, bool atWar) {
    // Negative values become 0, so the result is at least 20 and cannot be taken for the -1 of a
    // refused target.
    v = std::max(v, 0.0f);
    // In peace a value under 31 is pressed into the narrow band from 51 to about 51.3: 20 gives
    // 0.2 + 31 + 20 = 51.2, where in war it gives 40.
    if (v < 31.0f && !atWar) return v / 100.0f + 31.0f + 20.0f;
    return v + 20.0f;
}

float FinalConquerPriority(float v, float basePreference) {
    // A worth of 0.1 or less is replaced by 1.1 rather than carried on as a negative. With a base
    // preference of 1, a worth of -3 ends at 16.1 and one of 40 at 55.
    if (v <= 0.1f) v = 1.1f;
    return 15.0f * basePreference + v;
}

// The base itself gives 10 and a target less than 10 away gives 9. From there the term falls off
// sharply: 0.9 at a distance of 10 and 0.3 at 30. The first two cases also keep a distance of 0
// out of the division.
float ConquerClosenessTerm(bool isBase, float r) {
    if (isBase) return 10.0f;
    if (r < 10.0f) return 9.0f;
    return 9.0f / r;
}

// The lowest result is 5, so a target that reaches this step stays above the refusal value of -1.
float FinalInvasionPriority(float v) { return std::max(v, -30.0f) + 35.0f; }

// The reductions multiply: a supply of 15 is under 20 and 30 and gives 0.95 * 0.95 = 0.9025, a
// supply of 4 gives about 0.77, and 30 or more leaves 1.
float InvasionSupplyFactor(std::int32_t supply) {
    float f = 1.0f;
    if (supply < 5) f *= 0.9f;
    for (std::int32_t limit : {10, 20, 30})
        if (supply < limit) f *= 0.95f;
    return f;
}

void SumAlliedStrength(const CKVUnitList& units, const CKVCountry* reference, const CKVCountry* own, float& fire,
                       float& shock) {
    // The sums are added to what fire and shock already hold, so the caller must set them first.
    // Without a reference country they stay as they are.
    if (reference == nullptr) return;
    units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->owner == nullptr || unit->owner == own) return;
        if (!unit->owner->IsAtWarWith(reference->GetIndex())) return;
        fire += unit->GetFire();
        shock += unit->GetShock();
    });
}

// ---- The attack plan --------------------------------------------------------------------------

void CAIAttackPlan::Start() {
    // The two estimates come before UpdateRequests, which asks for their difference. The staging
    // province is chosen once state_ says that the plan gathers, and the first tick follows a day
    // later.
    CAIMilitaryPlan::Start();
    Subscribe(18);
    Subscribe(14);
    EstimateRequiredStrength();
    ComputeOwnStrength();
    UpdateRequests();
    state_ = 0;
    staging_ = ChooseStaging(nullptr);
    ScheduleAITick(this, 1, 0);
}

void CAIAttackPlan::Stop() {
    // Undoes the subscriptions made in Start; one added there needs its counterpart here.
    Unsubscribe(14);
    Unsubscribe(18);
    CAIAgent::Stop();
}

// Units held by child agents count too, so that the plan does not request again what it has lent
// to a child. The sum is kept in own_, which stays as it is until the next call, whatever happens
// to the units meanwhile.
float CAIAttackPlan::ComputeOwnStrength() {
    float own = armies_.GetTotalStrength();
    GetChildList().ForEach([&](CAIAgent* child) {
        if (CKVUnitList* list = child != nullptr ? child->GetArmyList() : nullptr) own += list->GetTotalStrength();
    });
    own_ = own;
    return own;
}

// Counts the units held directly and leaves out those of child agents, unlike own_. ShouldAttack
// therefore weighs what the plan itself can send.
float CAIAttackPlan::GetUnitStrength() { return GetUnits()->GetTotalStrength(); }

float CAIAttackPlan::GetMorale(const CKVCountry* country) const { return LandMorale(country); }

float CAIAttackPlan::EstimateEnemyStrength() {
    const CProvince* target = TargetProvince();
    const CKVCountry* country = GetOwner();
    if (target == nullptr || target->units == nullptr || country == nullptr) return 0.0f;
    float fire = 0.0f;
    float shock = 0.0f;
    CKVLeader* leader = target->units->SumHostileStrength(country, fire, shock);
    // No leader is taken as no hostile force in the province.
    if (leader == nullptr) return 0.0f;
    // The morale ratio turns the enemy's sum into our terms: a sum of 1000 at morale 3 against our
    // morale 2 counts as 1500. Neighbouring provinces are not looked at here.
    return (fire + shock) * SafeRatio(GetMorale(GetCountryByIndex(leader->countryIndex)), GetMorale(country));
}

// True means that nothing is left to fight for. Own land in other hands keeps the plan going, and
// so do enemy units in a province the country may enter. An enemy province without such units
// counts as lost here; the conquest and the invasion have their own tests.
bool CAIAttackPlan::IsTargetLost() {
    const CProvince* target = TargetProvince();
    const CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return true;
    if (target->GetOwner() == country && target->GetController() != country) return false;
    if (target->HasEnemyUnits(country->GetIndex()) && country->MayEnterProvince(target->GetId())) return false;
    return true;
}

float CAIAttackPlan::EstimateRequiredStrength() {
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    // Without a target the last estimate stands.
    if (target == nullptr || country == nullptr) return required_;
    float fire = 0.0f;
    float shock = 0.0f;
    CKVLeader* leader = target->units != nullptr ? target->units->SumHostileStrength(country, fire, shock) : nullptr;
    float around = 0.0f;
    CKVLeader* aroundLeader = NeighbourHostileStrength(this, *target, around);
    // The country's own morale, read once for the estimate.
    float ownMorale = 0.0f;
    bool ownMoraleRead = false;
    const auto morale = [&] {
        if (!ownMoraleRead) {
            ownMorale = GetMorale(country);
            ownMoraleRead = true;
        }
        return ownMorale;
    };
    const CKVCountry* controller = target->GetController();
    if (controller != nullptr && controller != country) {
        const std::int32_t level = FortressLevel(*target);
        if (level >= 1) {
            const float c = GetDefine(DEF_SIEGE_FORCE_SIZE);
            const auto l = static_cast<float>(level);
            float fortFire = 0.0f;
            float fortShock = 0.0f;
            // With hostile units near, the walls call for a mixed force that can also fight;
            // without them, for infantry alone. At level 2 and a siege force size of 1000 the
            // first is 1600 infantry, 600 cavalry and 10 artillery, the second 2000 infantry.
            if (leader != nullptr || aroundLeader != nullptr) {
                fortFire = GetInfantryFire(*country) * (l * 0.6f * c + 0.4f * c) +
                           GetCavalryFire(*country) * 0.2f * c * (1.0f + l) + GetArtilleryFire(*country) * 5.0f * l;
                fortShock = GetInfantryShock(*country) * (l * 0.6f * c + 0.4f * c) +
                            GetCavalryShock(*country) * 0.2f * c * (1.0f + l) + GetArtilleryShock(*country) * 5.0f * l;
            } else {
                const auto whole = static_cast<float>(target->GetFortressLevel());
                fortFire = GetInfantryFire(*country) * whole * c;
                fortShock = GetInfantryShock(*country) * whole * c;
            }
            fortFire *= morale();
            fortShock *= morale();
            // The siege force is a floor and is not added to the field strength: the troops that
            // beat the enemy units can then hold the siege.
            fire = std::max(fire, fortFire);
            shock = std::max(shock, fortShock);
        } else {
            // Without walls a foreign-held province still asks for a shock of 500, so that an
            // empty one does not come out at zero.
            shock = std::max(shock, 500.0f);
        }
    }
    // Hostile units next door count a quarter. Fire 300, shock 300 and 400 around give 700, which
    // equal morale leaves at 700 and the lack of any enemy leader lowers to 525.
    const float a = around * 0.25f + fire + shock;
    CKVLeader* best = leader != nullptr ? leader : aroundLeader;
    float b = best != nullptr ? SafeRatio(GetMorale(GetCountryByIndex(best->countryIndex)), morale()) * a
                              : 0.75f * a;
    // However low the enemy's morale, at least half of the raw sum is asked for. The terrain
    // factor and the margin of 1.5 come after this floor.
    b = std::max(b, 0.5f * a);
    if (best != nullptr) b *= GetTerrainRecord(target->GetTerrain()).ai_attack_power;
    b *= 1.5f;
    // At sea the result is doubled and is at least 5. On land it is capped by what the country can
    // bring to the province, since a larger demand could not be met and would keep the plan
    // gathering.
    if (target->HasNavalTerrain())
        b = std::max(b * 2.0f, 5.0f);
    else
        b = std::min(b, country->EstimateArmyStrengthInProvince(target->GetId()));
    required_ = b;
    return b;
}

// Moves the plan between gathering and attacking from the stored own_ and required_. Plans of the
// naval kinds and invasions skip the gathering and leave here in state 1, without the checks
// further down.
void CAIAttackPlan::UpdateState() {
    const std::int32_t type = GetPlanType();
    if (type == kPlanNavalAttack || type == kPlanBreakBlockade || type == kPlanBlockade || type == kPlanInvasion) {
        state_ = 1;
        return;
    }
    CKVCountry* country = GetOwner();
    CProvince* target = TargetProvince();
    if (staging_ == nullptr) {
        state_ = 1;
    } else if (state_ == 1) {
        // The two thresholds lie apart so that small losses do not flip the state: with 1000
        // required, an attack falls back to gathering below 250, while gathering needs more than
        // 750 to go on, or more than 500 against a target that is as good as empty.
        if (0.25f * required_ > own_) {
            staging_ = ChooseStaging(nullptr);
            state_ = 0;
        }
    } else if (own_ > 0.75f * required_ || (EstimateEnemyStrength() < 1.0f && own_ > 0.5f * required_)) {
        // Strength alone is not enough, the units must also stand at the target or the staging
        // province. Either none is elsewhere, or those in place pass three quarters of the
        // requirement. A rebel-held target without a force needs no gathering.
        float gathered = 0.0f;
        bool all = true;
        GetUnits()->ForEach([&](CKVUnit* unit) {
            const std::int32_t at = unit != nullptr ? unit->location : 0;
            if ((target != nullptr && at == target->GetId()) || at == staging_->GetId())
                gathered += unit->GetStrength();
            else
                all = false;
        });
        // The easy test estimates the enemy only when the rest fails.
        const auto easy = [&] {
            return target != nullptr && IsRebels(target->GetController()) && EstimateEnemyStrength() < 1.0f;
        };
        if (all || gathered > 0.75f * required_ || easy() || GetUnits()->IsEmpty()) state_ = 1;
    }
    // A besieged staging province is no place to gather, so another is looked for in either state.
    if (staging_ != nullptr && country != nullptr && staging_->GetController() == country && staging_->IsBesieged())
        staging_ = ChooseStaging(nullptr);
    if (state_ != 1 || target == nullptr || country == nullptr) return;
    float hostile = 0.0f;
    if (target->units != nullptr) {
        float fire = 0.0f;
        float shock = 0.0f;
        // The returned leader is not needed, only the raw sums. They are not scaled by morale,
        // unlike in EstimateEnemyStrength.
        target->units->SumHostileStrength(country, fire, shock);
        hostile = fire + shock;
    }
    const bool ownBesieged = target->GetOwner() == country && target->IsBesieged();
    if (!(hostile > 0.0f) && !ownBesieged) return;
    float ownThere = 0.0f;
    if (target->units != nullptr) {
        target->units->ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->owner == country) ownThere += unit->GetStrength();
        });
    }
    bool weak = false;
    GetUnits()->ForEach([&](CKVUnit* unit) {
        // Units on the way could arrive one by one and be beaten singly. With 1000 hostile and 400
        // of ours already there, a unit of 500 elsewhere sends the plan back to gathering, one of
        // 700 does not.
        if (unit != nullptr && unit->location != target->GetId() && unit->GetStrength() < hostile - ownThere)
            weak = true;
    });
    if (weak) {
        // Clearing the launch mark as well lets the next tick launch again, this time towards the
        // staging province.
        executing_ = 0;
        state_ = 0;
    }
}

CProvince* CAIAttackPlan::ChooseStaging(CKVUnit* unit) {
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    // Without a country the target itself is the answer, and without a target null is, so callers
    // must test the result.
    if (target == nullptr || country == nullptr) return target;
    // Our own or a co-belligerent's troops already there: stage at the target.
    bool friendlyThere = false;
    if (target->units != nullptr)
        target->units->ForEach([&](CKVUnit* u) {
            if (u == nullptr || u->IsRetreating() || u->owner == nullptr) return;
            if (u->owner == country || province_terms::IsCobelligerent(*country, u->owner->GetIndex())) friendlyThere = true;
        });
    if (friendlyThere) return target;
    // The home base: the area's general's base, else the capital.
    const CProvince* home = nullptr;
    if (CAIGeneral* general = FindGeneralOfArea(GetKing(), target->GetLandArea())) home = general->GetBase();
    if (home == nullptr) home = country->GetCapitalProvince();
    // The unit the attack starts from: the given one, or the strongest nearest ours.
    const CProvince* reference = home;
    // A held unit replaces the home base only when its distance is less than a tenth of its
    // strength, as it must score below 10000: at distance 50 a strength of 600 gives 9990 and
    // wins, 400 gives 10010 and does not.
    float best = 10000.0f;
    if (unit != nullptr) {
        if (const CProvince* at = PlanProvinceAt(unit->location)) {
            reference = at;
            // The given unit starts from 9000 instead of 10000. This lead of 1000 lets it outweigh
            // a held unit unless that one is much stronger or nearer.
            best = GetProvinceDistance(*at, *target) + std::trunc(9000.0f - unit->GetStrength() / 10.0f);
        }
    }
    GetUnits()->ForEach([&](CKVUnit* u) {
        const CProvince* at = u != nullptr ? PlanProvinceAt(u->location) : nullptr;
        if (at == nullptr) return;
        const float e = std::trunc(GetProvinceDistance(*at, *target) + 10000.0f - u->GetStrength() / 10.0f);
        if (e < best) {
            best = e;
            reference = at;
        }
    });
    // The best controlled province, weighed between the base and the front.
    const CKVPreferences* prefs = country->preferences;
    // A preference of 0 or less is raised to 0.001, so distance still separates provinces that are
    // otherwise equal.
    const float baseWeight = prefs != nullptr ? std::max(prefs->base, 0.001f) : 1.0f;
    const float frontWeight = prefs != nullptr ? std::max(prefs->front, 0.001f) : 1.0f;
    const CKVOwnerArea* targetArea = target->GetLandArea();
    CProvince* chosen = nullptr;
    // The lowest score wins, and one of 10000 or more is not taken. If no province stays below
    // that, the target itself is the staging place.
    std::int32_t bestScore = 10000;
    // The provinces the country controls, in the order of their ids (the
    // first of equal scores wins): its list of them holds exactly those a
    // walk over every province would find, kept as control changes.
    std::vector<std::int32_t> controlled;
    controlled.reserve(static_cast<std::size_t>(country->controlledprovinces.GetCount()));
    country->controlledprovinces.ForEach([&](std::int32_t id) { controlled.push_back(id); });
    std::sort(controlled.begin(), controlled.end());
    for (const std::int32_t id : controlled) {
        CProvince* p = PlanProvinceAt(id);
        if (p == nullptr || p->GetController() != country) continue;
        // The start value ranks provinces by position: 10000 for anywhere, 5000 for an area
        // bordering the target's, 4500 for the same area and 4000 to 4450 for a direct neighbour,
        // depending on the kind of adjacency.
        float score = 10000.0f;
        const CKVOwnerArea* area = p->GetLandArea();
        if (area != nullptr && targetArea != nullptr && area != targetArea && area->GetNeighbourCount(targetArea) > 0)
            score = 5000.0f;
        if (area != nullptr && area == targetArea) score = 4500.0f;
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
            if (p->GetNeighbour(i) != target->GetId()) continue;
            switch (p->GetAdjacency(i).kind) {
            case 1: score = 4300.0f; break;
            case 2: score = 4450.0f; break;
            case 4: score = 4100.0f; break;
            default: score = 4000.0f; break;
            }
        }
        if (p->IsBesieged())
            score += 2500.0f + 10000.0f;
        else
            score -= 250.0f;
        // For a direct neighbour of the default kind, not besieged, 20 from the reference and 10
        // from the target, with weights of 1 and a supply of 15: 4000 - 250 + 200 + 50 - 30 =
        // 3970. The reference province gets 20 off, so that the troops tend to gather where they
        // already are.
        if (reference != nullptr) {
            const float d = GetProvinceDistance(*p, *reference);
            score += baseWeight * 10.0f * d - (p == reference ? 20.0f : 0.0f);
        }
        score += frontWeight * 5.0f * GetProvinceDistance(*p, *target);
        score -= 2.0f * static_cast<float>(p->GetSupply(country));
        const auto whole = static_cast<std::int32_t>(score);
        if (whole < bestScore) {
            bestScore = whole;
            chosen = p;
        }
    }
    return chosen != nullptr ? chosen : target;
}

bool CAIAttackPlan::ShouldAttack() {
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return false;
    // Gathering (state 0) always moves on; the target's holders only
    // matter after it.
    if (state_ == 0) return true;
    const CKVCountry* controller = target->GetController();
    const CKVCountry* besieger = target->GetBesieger();
    const bool easy = IsRebels(controller) || IsNatives(controller) || IsRebels(besieger) || IsNatives(besieger);
    // One tired unit holds back the whole attack: with a country morale of 3, each unit needs
    // 2.85, or 2.37 where rebels or natives hold or besiege the target.
    const float m = easy ? 0.79f : 0.95f;
    CKVUnitList* held = GetUnits();
    if (!held->IsEmpty()) {
        const float floor = m * GetMorale(country);
        bool low = false;
        held->ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->morale < floor) low = true;
        });
        if (low) return false;
    }
    // Winter turns an attack on land down 90 times in 100. The roll is made anew at each call, so
    // the attack is put off rather than given up. A country down to its last province does not
    // wait.
    if (!target->HasNavalTerrain() && controller != nullptr && target->IsWinter() &&
        country->controlledprovinces.GetCount() > 1) {
        if (controller == country && RandomBelow(100) < 90) return false;
        if (controller != country && AtWarWith(country, controller) && RandomBelow(100) < 90) return false;
    }
    const float units = GetUnitStrength();
    const float enemy = EstimateEnemyStrength();
    // An even match is not enough. Against an enemy strength of 1000 the plan needs more than
    // 1000, but only more than 750 against rebels or natives.
    return units > enemy || (easy && units > 0.75f * enemy);
}

void CAIAttackPlan::Launch() {
    // Set before the orders and kept even when no unit could be moved; the later events and ticks
    // clear it.
    executing_ = 1;
    ++launches_;
    CProvince* target = TargetProvince();
    CProvince* destination = state_ == 0 && staging_ != nullptr ? staging_ : target;
    if (destination == nullptr) return;
    // The units are copied first, because the orders below can hand a unit to the king or to a
    // transport and so change the list during the walk.
    std::vector<CKVUnit*> units;
    GetUnits()->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr) units.push_back(unit);
    });
    CAIKing* king = GetKing();
    for (CKVUnit* unit : units) {
        // Units on the march or in combat keep their course. A repeated launch therefore only sets
        // idle units moving, and those already in place stay.
        if (!unit->route.IsEmpty() || unit->IsInCombat()) continue;
        const std::int32_t at = GetUnitPlace(*unit);
        if ((target != nullptr && at == target->GetId()) || at == destination->GetId()) continue;
        std::int32_t answer = MoveUnitTo(unit, destination, 0);
        // Only a missing land path leads to the sea route, whose answer then replaces the first
        // one.
        if (answer == kOrderNoPath && unit->IsLand()) answer = SendArmyByTransport(unit, this, destination);
        if (answer == kOrderNoPath || answer == kOrderUnavailable) {
            // A unit that can reach the target in neither way returns to the king, where another
            // plan may use it. The owner is tested again because the transport attempt may have
            // passed the unit on.
            if (king != nullptr && unit->owningAgent == this) {
                if (unit->IsLand())
                    king->AddArmy(unit);
                else
                    king->AddFleet(unit);
            }
        }
    }
}

bool CAIAttackPlan::AddUnit(CKVUnit* unit) {
    if (unit == nullptr) return false;
    CKVUnitList* units = GetUnits();
    // The first unit, or one stronger than the held units together, becomes the weight of the
    // attack, so the staging province is chosen anew around it before it is sent there.
    if (units->IsEmpty() || unit->GetStrength() > units->GetTotalStrength()) staging_ = ChooseStaging(unit);
    CProvince* destination = state_ == 0 && staging_ != nullptr ? staging_ : TargetProvince();
    if (destination != nullptr && ClaimAndMoveUnitSafely(this, unit, destination, executing_ != 0 ? 0 : 1))
        return true;
    // The plan could not take the unit: it is handed back and the request renewed, and the answer
    // false tells the caller so.
    AssignUnit(unit);
    UpdateRequests();
    return false;
}

// Asks for at most one retreat per call and answers whether it did. With a combat given, only
// units in that combat are looked at. The request concerns the whole side, so further weak sides
// wait for the next call.
bool CAIAttackPlan::RetreatWeakUnits(CKVCombat* only) {
    std::vector<CKVUnit*> units;
    GetUnits()->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr) units.push_back(unit);
    });
    for (CKVUnit* unit : units) {
        CKVCombat* combat = unit->battle != nullptr ? unit->battle : unit->siege;
        CKVCombatant* side = unit->battle != nullptr ? unit->battleSide : unit->siegeSide;
        if (combat == nullptr || side == nullptr || (only != nullptr && combat != only)) continue;
        if (combat->kind != kCombatLand && !combat->IsSiege()) continue;
        CKVCombatant* other = side->GetOpponent();
        if (other == nullptr || side->IsRetreating()) continue;
        // Being outmatched in one value is not enough: fire and shock must both be under 66
        // percent of the opponent's and morale must be lower too. Against 1000 fire and 1000
        // shock, a side with 600 and 700 stays.
        if (!(0.66f * other->GetFireStrength() > side->GetFireStrength())) continue;
        if (!(0.66f * other->GetShockStrength() > side->GetShockStrength())) continue;
        if (!(other->morale > side->morale)) continue;
        // A plain siege is not broken off, and neither is a covering battle in which a cover force
        // takes part.
        if (combat->kind == kCombatSiege) continue;
        if (combat->kind == kCombatCover)
            if (CKVSiegeCombat* siege = combat->AsSiegeCombat(); siege != nullptr && siege->HasCoverForce()) continue;
        side->RequestRetreat(unit->location);
        return true;
    }
    return false;
}

bool CAIAttackPlan::OnCombatDay(CKVCombat* combat) { return IsActive() && RetreatWeakUnits(combat); }

void CAIAttackPlan::OnTick(std::int32_t value) {
    if (!IsActive()) return;
    UpdateState();
    // The value -74 comes from the land plan's tick, which has already posted its own next one.
    // Posting here too would start a second chain of ticks.
    if (value != -74) ScheduleAITick(this, GetAIDelay(2, 3), 0);
    // After a retreat nothing more is decided in this tick: the strengths are about to change, and
    // the next tick judges them.
    if (RetreatWeakUnits()) return;
    if (IsTargetLost()) {
        if (!Retarget()) Finish();
        return;
    }
    EstimateRequiredStrength();
    ComputeOwnStrength();
    UpdateRequests();
    if (!executing_ && ShouldAttack()) Launch();
}

// Peace ends the plan only when it leaves nothing to fight for, as the target may still be held by
// a third party. No new target is looked for here.
void CAIAttackPlan::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    const CKVCountry* country = GetOwner();
    if ((country == a || country == b) && IsActive() && IsTargetLost()) Finish();
}

void CAIAttackPlan::OnCombatEnded(CKVCombat* combat, std::int32_t /*ended*/, std::int32_t /*value*/) {
    const CProvince* target = TargetProvince();
    const CKVCountry* country = GetOwner();
    if (combat == nullptr || target == nullptr || country == nullptr || !IsActive()) return;
    // Combats elsewhere and those before a launch do not concern the plan.
    if (combat->provinceId != target->GetId() || executing_ == 0) return;
    const bool ours = combat->GetAttacker().HasUnitOf(country) || combat->GetDefender().HasUnitOf(country) ||
                      combat->GetAttacker().country == country || combat->GetDefender().country == country;
    if (!ours) return;
    // The launch is over whatever the outcome. If the target still needs fighting for, the
    // strengths are measured anew after the losses and the next tick may launch again.
    executing_ = 0;
    if (!IsTargetLost()) {
        EstimateRequiredStrength();
        ComputeOwnStrength();
        UpdateRequests();
    } else if (!Retarget()) {
        Finish();
    }
}

// ---- The land attack plan ----------------------------------------------------------------------

CAILandAttackPlan::CAILandAttackPlan(CAIKing* king)
    : CAIAttackPlan(king != nullptr ? king->GetOwner() : nullptr, king) {
    SetPriority(0.0f);
}

void CAILandAttackPlan::Start() { CAIAttackPlan::Start(); }

void CAILandAttackPlan::SetTarget(CProvince* province, CKVOwnerArea* area) {
    // The target is set before the checks because IsTargetLost reads it. A check that fails
    // returns with the priority at -1, which RetargetToNeighbour takes as a refusal.
    CAIMilitaryPlan::SetTarget(province);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return;
    CKVCountry* owner = province->GetOwner();
    CKVCountry* controller = province->GetController();
    if (owner == nullptr || controller == nullptr || province->HasNavalTerrain()) return;
    if (area != nullptr && province->GetLandArea() != nullptr && province->GetLandArea() != area) return;
    if (IsTargetLost()) return;
    // The province's worth as a target.
    float v = AttackTargetValue(*province, this);
    // Our own land lost or besieged is worth much more, a siege going well and a capital more still.
    const bool besieged = province->IsBesieged();
    if (owner == country && (controller != country || besieged)) {
        // A worth of 10 for own land becomes 140 here, 210 for a capital, and is doubled below.
        v = v * 4.0f + 100.0f;
        if (besieged)
            if (const CKVSiegeCombat* siege = FindProvinceSiege(province->GetId()))
                if (const std::int32_t score = siege->GetSiegeBalance(); score > 0)
                    v += 5.0f * static_cast<float>(score);
        if (province->IsCapital()) v *= 1.5f;
    }
    // Doubled.
    v *= 2.0f;
    // Rebels and natives: retaking from rebels first, and none against a rebel siege of our enemy.
    if (IsRebels(controller) && owner == country) {
        // With a worth of 10 for a lost province that is no capital: 140, doubled to 280, times 3
        // for rebels is 840, an old hold makes it 1260, and without our troops near it is 630. The
        // final step adds 20 in war.
        v *= 3.0f;
        if (RebelHoldIsOld(*province, *country)) v *= 1.5f;
    } else if (besieged && IsRebels(province->GetBesieger())) {
        // Rebels besieging our own province make it urgent. Rebels besieging an enemy's do our
        // work, so its worth drops to 0, which still ends as the low priority of 20 in war and not
        // as a refusal.
        if (controller == country)
            v *= 4.0f;
        else if (AtWarWith(country, controller))
            v = 0.0f;
        else
            v *= 1.5f;
    } else if (IsNatives(controller)) {
        v *= 1.5f;
    }
    // Halved without our troops near.
    if (!HasUnitsNear(*country, province->GetLandArea())) v *= 0.5f;
    // The final priority, lower in peace.
    SetPriority(FinalAttackPriority(v, country != nullptr && country->IsAtWarWithAnyone()));
}

void CAILandAttackPlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    CKVCountry* country = GetOwner();
    CProvince* target = TargetProvince();
    // A target the country may no longer enter cancels the plan at once, without a search for
    // another.
    if (country == nullptr || target == nullptr || !country->MayEnterProvince(target->GetId())) {
        Cancel();
        return;
    }
    // UpdateState compares own_ with required_, so the strength is refreshed first.
    ComputeOwnStrength();
    UpdateState();
    if (executing_ != 0) {
        if (ShouldAssault()) OrderAssault();
        // Once launched, the plan looks again after 2 to 6 days; while waiting, after 3 to 9.
        ScheduleAITick(this, RandomBelow(5) + 2, 0);
    } else {
        ScheduleAITick(this, RandomBelow(7) + 3, 0);
    }
    // This also runs during a launch, so that units which joined or stopped since are sent after
    // the others.
    if (ShouldAttack()) Launch();
    // The shared tick adds the retreats, the test for a lost target and the new estimates. The
    // value -74 keeps it from posting another tick.
    CAIAttackPlan::OnTick(-74);
}

bool CAILandAttackPlan::DangerCheck(CKVUnit* army) {
    const CKVCountry* country = GetOwner();
    return army != nullptr && country != nullptr && UnitMeetsDanger(*country, army);
}

// Looks one province ahead on the unit's route for an enemy too strong for it. A false answer does
// not prove the way free, as the danger is noticed only by chance.
bool UnitMeetsDanger(const CKVCountry& owner, CKVUnit* army) {
    const CKVCountry* country = &owner;
    if (army == nullptr) return false;
    const CProvince* next = PlanProvinceAt(army->GetNextProvince());
    if (next == nullptr || next->units == nullptr || next->units->IsEmpty()) return false;
    // A fleet heading into a land province is not met by the armies there.
    if (army->IsFleet() && next->IsLand()) return false;
    // Each step of the difficulty setting adds 20 to a base of 10: at setting 2 the country looks
    // ahead in 50 of 100 cases.
    const std::int32_t chance = GetDifficultySetting() * 20 + 10;
    if (RandomBelow(100) >= chance) return false;
    float fire = 0.0f;
    float shock = 0.0f;
    SumWeightedEnemy(*next, *country, fire, shock);
    // The enemy must be more than a quarter stronger, each side weighted by morale: a weighted
    // 1000 counts as 800 and stops a unit of 790 but not one of 810.
    return 0.8f * (fire + shock) > (army->GetFire() + army->GetShock()) * army->morale;
}

void CAIAttackPlan::OnUnitPlaced(CKVUnit* unit) {
    if (unit == nullptr || unit->owningAgent != this || !IsActive()) return;
    MergeUnitsForAgent(unit, this);
    if (!unit->route.IsEmpty() && GetOwner() != nullptr && UnitMeetsDanger(*GetOwner(), unit)) {
        // The halted unit has lost its order, so the launch mark goes too and the plan thinks
        // again the next day.
        HaltUnit(this, unit);
        executing_ = 0;
        ScheduleAITick(this, 1, 0);
    }
    CProvince* target = TargetProvince();
    // What follows concerns only a unit that has just left the target province when nothing is
    // left to fight for there.
    if (target == nullptr || unit->previousLocation != target->GetId() || !IsTargetLost()) return;
    executing_ = 0;
    if (unit->location == 0) {
        Finish();
        return;
    }
    CProvince* now = PlanProvinceAt(unit->location);
    if (now != nullptr && ShouldPursueInto(now)) {
        // The qualified call changes the target without scoring it again, and the launch skips
        // ShouldAttack: a pursuit follows at once with the units at hand. When it is declined, an
        // ordinary new target is looked for.
        CAIMilitaryPlan::SetTarget(now);
        Launch();
    } else if (!Retarget()) {
        Finish();
    }
}

void CAILandAttackPlan::OnArmyPlaced(CKVUnit* army) { OnUnitPlaced(army); }

void CAILandAttackPlan::OnArmyEntersCombat(CKVUnit* army) { OnUnitEntersCombat(army); }

void CAILandAttackPlan::OnArmyLeavesCombat(CKVUnit* army) { OnUnitLeavesCombat(army); }

void CAIAttackPlan::OnUnitEntersCombat(CKVUnit* unit) {
    if (unit == nullptr || unit->owningAgent != this || !IsActive()) return;
    if (IsTargetLost()) {
        if (!Retarget()) Finish();
        return;
    }
    if (unit->IsLand()) {
        const CKVCombat* combat = unit->battle != nullptr ? unit->battle : unit->siege;
        // For a land unit a siege needs no answer here; the ticks handle assaults and retreats.
        if (combat != nullptr && combat->IsSiege()) return;
    }
    const CProvince* target = TargetProvince();
    if (target != nullptr && unit->location == target->GetId()) {
        // A battle at the target before the launch draws the other units in.
        if (executing_ == 0) Launch();
        return;
    }
    // A battle away from the target takes the unit out of the plan. It goes to the king, and the
    // request then grows by its missing strength.
    GiveUnitToAgent(GetKing(), unit);
    ComputeOwnStrength();
    UpdateRequests();
}

void CAIAttackPlan::OnUnitLeavesCombat(CKVUnit* unit) {
    if (unit == nullptr || unit->owningAgent != this || !IsActive()) return;
    if (unit->IsRetreating()) {
        ComputeOwnStrength();
        EstimateRequiredStrength();
        UpdateRequests();
        // The front may have moved with the defeat, so the staging province is chosen anew, and
        // the next day's tick decides from there.
        staging_ = ChooseStaging(nullptr);
        ScheduleAITick(this, 1, 0);
        return;
    }
    if (unit->route.IsEmpty()) return;
    const std::int32_t next = unit->GetNextProvince();
    const CProvince* target = TargetProvince();
    // A unit about to enter the target goes on unchecked, as that fight is what the plan wants.
    // Any other next step is tested for entry and danger.
    if (target != nullptr && next == target->GetId()) return;
    if (!unit->CanEnterProvince(next) || (GetOwner() != nullptr && UnitMeetsDanger(*GetOwner(), unit))) {
        HaltUnit(this, unit);
        executing_ = 0;
        ScheduleAITick(this, 1, 0);
    }
}

void CAILandAttackPlan::OnProvinceControlChanged(CKVCountry* /*country*/, CProvince* province) {
    // Tells only of the target: when the new controller bars the country from entering, the plan
    // has no way to go on.
    const CKVCountry* owner = GetOwner();
    if (province != nullptr && province == TargetProvince() && owner != nullptr &&
        !owner->MayEnterProvince(province->GetId()))
        Cancel();
}

void CAILandAttackPlan::RemoveArmy(CKVUnit* army) {
    armies_.Remove(army);
    // While the plan ends, its armies are removed too. Without this test each removal would raise
    // a new request for a plan that is closing.
    if (IsActive() && !IsFinished() && !IsCancelled()) {
        ComputeOwnStrength();
        UpdateRequests();
    }
}

bool CAILandAttackPlan::AddArmy(CKVUnit* army) {
    if (army == nullptr) return false;
    ComputeOwnStrength();
    EstimateRequiredStrength();
    const CProvince* target = TargetProvince();
    // An army is turned away only when three things meet: the plan already has more than it
    // requires, the army would lift it over one and a half times that, and the target cannot feed
    // it. With 1000 required, 1100 held and 500 offered, the first two hold.
    if (own_ > 0.01f && army->GetStrength() + own_ > 1.5f * required_ && own_ > required_ && target != nullptr) {
        CKVLeader* leader = army->GetLeader();
        // Each point of the leader's movement adds room for two regiments: a supply of 20 and a
        // movement of 3 give 26, so 15 regiments held and 12 offered are one too many.
        const std::int32_t room =
            target->GetSupply(GetOwner()) + 2 * (leader != nullptr ? static_cast<std::int32_t>(leader->movement) : 0);
        if (room < armies_.GetRegimentCount() + GetArmyRegiments(army)) {
            AssignUnit(army);
            UpdateRequests();
            return false;
        }
    }
    return AddUnit(army);
}

void CAILandAttackPlan::UpdateRequests() {
    if (!IsActive()) return;
    CAIKing* king = GetKing();
    CKVCountry* country = GetOwner();
    if (king == nullptr || country == nullptr) return;
    // Both values are the stored ones, so callers refresh them first. A gap of 1 or less counts as
    // filled.
    const float diff = required_ - own_;
    // A standing request is resized or cleared rather than doubled; a new one is made only when
    // there is none.
    if (CAIRequest* request = GetRequest(kRequestArmy)) {
        if (diff > 1.0f)
            request->SetAmount(diff);
        else
            request->Clear();
    } else if (diff > 1.0f) {
        // The middle quality slider gives 1, position 10 gives 1.25 * 0.5 + 1 = 1.625 and position
        // 0 gives 0.375.
        const float quality =
            (static_cast<float>(country->GetPolicySlider(CKVDomesticPolicy::kQuality) - 5) * 1.25f / 5.0f) * 0.5f + 1.0f;
        const CProvince* target = TargetProvince();
        const float cavalry =
            target != nullptr && GetTerrainRecord(target->GetTerrain()).cavalry_bonus != 0 ? 1.0f : 0.75f;
        king->RequestArmy(this, diff, quality, cavalry, TargetProvince(), 0);
    }
    if (diff > 1.0f) {
        // The plan lets its units go when the country has no army beyond
        // those the plan holds and waits for: the count of the country's
        // armies stops as soon as it passes them.
        // The list's count is its nodes, those marked during a walk too.
        const std::int32_t waiting = UsedUnits().GetCount();
        // With 2 armies held and 1 waited for, enough is 4: a country with 3 armies or fewer has
        // none left to send, and the plan lets go instead of waiting for help that cannot come.
        const std::int32_t enough = armies_.GetCount() + waiting + 1;
        std::int32_t armies = 0;
        for (const auto* node = country->units.GetHead(); node != nullptr && armies < enough; node = node->next)
            if (node->item != nullptr && node->item->IsLand()) ++armies;
        if (armies < enough) ReleaseAllUnits();
    }
}

bool CAILandAttackPlan::ShouldPursueInto(CProvince* province) {
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr || !province->IsLand() || !country->MayEnterProvince(province->GetId()))
        return false;
    return RandomBelow(100) < 40;
}

bool CAILandAttackPlan::RetargetToNeighbour(const std::function<bool(const CProvince&, const CKVCountry&)>& fits) {
    // A plan without men gets no new target, and one in ten others is refused by chance. The
    // callers finish the plan when the answer is false.
    if (armies_.GetTotalSize() <= 0) return false;
    if (RandomBelow(100) < 10) return false;
    executing_ = 0;
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return false;
    CProvince* best = nullptr;
    // A neighbour must be worth more than 0 to be taken, and of equal ones the first in the
    // neighbour order stays.
    float bestValue = 0.0f;
    for (std::int32_t i = 0; i < target->GetNeighbourCount(); ++i) {
        CProvince* n = PlanProvinceAt(target->GetNeighbour(i));
        if (n == nullptr || n->GetOwner() == nullptr || !fits(*n, *country)) continue;
        const float value = LandTargetValue(*n, this);
        if (value > bestValue) {
            bestValue = value;
            best = n;
        }
    }
    if (best == nullptr) return false;
    SetTarget(best, best->GetLandArea());
    // The target has already changed at this point, so a caller must not carry on with the old one
    // after a false answer.
    if (GetPriority() < -0.1f) return false;
    // The new target needs its own estimate before the request, the state and the decision to
    // attack, in this order, since each reads what the one before stored.
    EstimateRequiredStrength();
    ComputeOwnStrength();
    UpdateRequests();
    UpdateState();
    if (ShouldAttack()) Launch();
    // The conquest's tick posts none of its own after a change of target and relies on this one to
    // go on.
    ScheduleAITick(this, GetAIDelay(2, 5), 0);
    return true;
}

bool CAILandAttackPlan::Retarget() {
    // An enemy's province, an own province under siege, or one with
    // hostile units in it.
    return RetargetToNeighbour([](const CProvince& n, const CKVCountry& country) {
        return AtWarWith(&country, n.GetController()) || (n.GetOwner() == &country && n.IsBesieged()) ||
               (n.units != nullptr && n.units->SumHostileSize(&country) > 0);
    });
}

// Decides in steps from the cheap tests to the costly ones. The early answers of true skip the
// later tests, so their order matters.
bool CAILandAttackPlan::ShouldAssault() {
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    if (!IsActive() || target == nullptr || country == nullptr) return false;
    CKVSiegeCombat* siege = FindProvinceSiege(target->GetId());
    if (siege == nullptr) return false;
    CKVCombatant& besiegers = siege->GetBesieger();
    if (!besiegers.HasUnitOf(country)) return false;
    if (siege->kind == kCombatAssault) return false;
    if (!CanAssault(besiegers.units, *country)) return false;
    // A roll on our morale against the country's.
    const float morale = armies_.GetAverageMorale();
    // Half of the country's morale or less gives no chance, three quarters gives 50 in 100 and
    // full morale 100. The roll is made at each call, so a tired army tends to assault later.
    const auto chance = static_cast<std::int32_t>((SafeRatio(morale, LandMorale(country)) - 0.5f) * 100.0f * 2.0f);
    if (chance <= 0 || RandomBelow(100) >= chance) return false;
    // Attrition while waiting, and the lead in land technology.
    CKVUnit* first = besiegers.units.IsEmpty() ? nullptr : besiegers.units.GetHeadItem();
    float w = first != nullptr ? first->GetAttritionRate() : 0.0f;
    if (country->GetTechnology().AllowsFeature(kFeatureFastSieges)) w *= 0.75f;
    const CKVCountry* controller = target->GetController();
    const std::int32_t eras = GetLandEra(*country) - (controller != nullptr ? GetLandEra(*controller) : 0);
    // Too few men for the walls with no breach and little attrition: wait.
    const std::int32_t level = FortressLevel(*target);
    const std::int32_t infantrySize = std::max(1, static_cast<std::int32_t>(GetDefine(DEF_FORTRESS_INF_SIZE)));
    // Cavalry does not count against walls. With a define of 1000, a total size of 9000 with 1000
    // cavalry gives 8000 / 2000 = 4, enough for level 4 but not for 5. The lower limit of 1 above
    // keeps the divisor from being zero.
    const std::int32_t n = (besiegers.units.GetTotalSize() - besiegers.units.CountCavalry()) / (2 * infantrySize);
    const std::int32_t breaches = siege->GetCitySiegeValue();
    // A breach alone does not end the wait: the siege balance must have reached 7 as well, unless
    // attrition is 0.15 or more.
    if (n < level && (breaches == 0 || siege->GetSiegeBalance() < 7) && w < 0.15f) return false;
    // The besiegers' strength in an assault.
    const float v = besiegers.units.GetCombatValue(0.0f, 0.8f);
    // Against the garrison's commander: too strong waits; much weaker assaults.
    CKVFortressCombatant& garrison = siege->GetGarrison();
    if (CKVLeader* leader = garrison.GetCommander()) {
        // Skills count in tenths: fire 2 on a strength of 100 and shock 3 on 200 give 800 / 10 =
        // 80, times the morale of the commander's country.
        float g = (static_cast<float>(leader->fire) * garrison.GetFireStrength() +
                   static_cast<float>(leader->shock) * garrison.GetShockStrength()) /
                  10.0f * LandMorale(GetCountryByIndex(leader->countryIndex));
        if (breaches == 0) g *= static_cast<float>(level);
        // A lead of 3 land eras halves the garrison's strength, and being one era behind raises it
        // by half. A difference of -3 is left out because the divisor would be 0.
        if (eras != 0 && eras != -3) g *= 3.0f / static_cast<float>(eras + 3);
        if (g > v) return false;
        // The greater the lead, the less else is needed: ten times asks for a breach or attrition
        // over 0.1, fifteen times for a middling siege term or attrition over 0.05, twenty times
        // for nothing. If none fits, the tests below decide.
        if (v > 10.0f * g && (breaches > 0 || w > 0.1f)) return true;
        if (v > 15.0f * g) {
            const float value = garrison.GetSiegeTerm();
            if ((value > -2.0f && value < 1.0f) || w > 0.05f) return true;
        }
        if (v > 20.0f * g) return true;
    }
    // A garrison near breaking, or the owner's last province: assault.
    const CKVCountry* owner = target->GetOwner();
    if (garrison.morale <= 0.25f || (owner != nullptr && owner->controlledprovinces.GetCount() <= 1)) return true;
    // No assault while an enemy force nearby could strike.
    for (std::int32_t i = 0; i < target->GetNeighbourCount(); ++i) {
        const CProvince* p = PlanProvinceAt(target->GetNeighbour(i));
        if (p == nullptr || p->units == nullptr) continue;
        float fire = 0.0f;
        float shock = 0.0f;
        CKVLeader* leader = p->units->SumHostileStrength(country, fire, shock);
        if (leader == nullptr) continue;
        const float g = (static_cast<float>(leader->fire) * fire + static_cast<float>(leader->shock) * shock) / 10.0f *
                        LandMorale(GetCountryByIndex(leader->countryIndex));
        // A neighbouring force worth more than a tenth of the besiegers stops the assault: against
        // 1000, one of 101 is enough. The check comes last, so a very weak garrison is stormed
        // despite such a force.
        if (g > 0.1f * v) return false;
    }
    return true;
}

bool CAILandAttackPlan::OrderAssault() {
    const CProvince* target = TargetProvince();
    // Only a launched plan orders assaults. A siege already in assault mode is left alone, so the
    // change is not posted twice.
    if (executing_ == 0 || target == nullptr) return false;
    CKVSiegeCombat* siege = FindProvinceSiege(target->GetId());
    if (siege == nullptr || siege->kind == kCombatAssault || !siege->GetBesieger().HasUnitOf(GetOwner())) return false;
    siege->PostChangeMode(kCombatAssault);
    ++assaults_;
    return true;
}

// ---- The conquest -----------------------------------------------------------------------------------

void CAIConquerPlan::SetTarget(CProvince* province, CKVOwnerArea* area) {
    CAIMilitaryPlan::SetTarget(province);
    SetPriority(1.0f);
    CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return;
    const CKVCountry* owner = province->GetOwner();
    const CKVCountry* controller = province->GetController();
    // Only enemy land, supplied or next to ours.
    if (owner == nullptr || controller == nullptr || controller == country || !AtWarWith(country, controller)) {
        SetPriority(-1.0f);
        return;
    }
    const bool supplied = province->IsInSupply(country);
    // Enemy-held land must be within reach: in supply or next to land the country holds. Its own
    // lost land is exempt from this test.
    if (owner != country && !supplied && !province->IsNeighbourHeldBy(country)) {
        SetPriority(-1.0f);
        return;
    }
    const CKVPreferences* prefs = country->preferences;
    const CKVConquerPrefs conquer = prefs != nullptr ? prefs->conquer : CKVConquerPrefs{};
    // The province's worth, by the country's taste for enemy land.
    float v = conquer.enemy * LandTargetValue(*province, this);
    // Supply, and closeness to the area's base.
    if (supplied) {
        // An area bordering the province's adds 30 times the supply taste, otherwise a flat 20 is
        // added. With tastes of 1 a worth of 40 becomes 70, and a distance of 30 from the base
        // adds 0.3 more.
        const CKVOwnerArea* own = province->GetLandArea();
        if (area != nullptr && own != nullptr && area->GetNeighbourCount(own) > 0)
            v += 30.0f * conquer.supply;
        else
            v += 20.0f;
        if (own != nullptr && AtWarWith(country, owner)) {
            const CProvince* ref = nullptr;
            // The base of the area's general is the point to measure from; without one the area's
            // first province serves.
            if (CAIGeneral* general = FindGeneralOfArea(GetKing(), area)) ref = general->GetBase();
            if (ref == nullptr && area != nullptr) ref = area->GetFirstProvince();
            if (ref != nullptr) {
                const float r = PointDistance(ref->GetCenterPosition(), province->GetCenterPosition());
                v += conquer.distance * ConquerClosenessTerm(ref == province, r);
            }
        } else if (owner == country) {
            v += 5.0f * conquer.owner;
        }
    } else {
        // Out of supply, only a quarter of the worth remains before the taste is applied: 40
        // becomes 10 with a taste of 1.
        v = conquer.notsupply * 0.25f * v;
    }
    // Less for the enemy troops there.
    if (province->units != nullptr) {
        float fire = 0.0f;
        float shock = 0.0f;
        // The deduction is small: a hostile sum of 20,000 at equal morale takes off 2.
        if (CKVLeader* leader = province->units->SumHostileStrength(country, fire, shock))
            v -= (fire + shock) * LandMorale(GetCountryByIndex(leader->countryIndex)) /
                 (SafeRatio(LandMorale(country), 1.0f) * 10000.0f);
    }
    // The final priority.
    SetPriority(FinalConquerPriority(v, conquer.base));
}

bool CAIConquerPlan::IsTargetLost() {
    const CProvince* target = TargetProvince();
    const CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return true;
    const CKVCountry* controller = target->GetController();
    // Holds the target while an enemy controls it, even without troops there, unlike the shared
    // test. Taking the province therefore ends the target and sends the plan on to the next.
    return controller == nullptr || !AtWarWith(country, controller) || !country->MayEnterProvince(target->GetId());
}

float CAIConquerPlan::EstimateRequiredStrength() {
    CProvince* target = TargetProvince();
    CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return required_;
    const CKVCountry* controller = target->GetController();
    if (controller == nullptr) return 0.0f;
    float fire = 0.0f;
    float shock = 0.0f;
    CKVLeader* l1 = target->units != nullptr ? target->units->SumHostileStrength(country, fire, shock) : nullptr;
    float fn = 0.0f;
    float sn = 0.0f;
    CKVLeader* l2 = SumHostileStrengthAround(this, *target, fn, sn);
    // Hostile units in the neighbouring provinces count half, twice the weight the attack plan
    // gives them.
    fire += 0.5f * fn;
    shock += 0.5f * sn;
    CKVLeader* commander = l1;
    // The leader with the lower rank number commands, wherever he stands. With no leader on either
    // side, the controller's default skills are used.
    if (l1 == nullptr || (l2 != nullptr && l2->rank < l1->rank)) commander = l2;
    std::int32_t a = 0;
    std::int32_t b = 0;
    if (commander != nullptr) {
        a = commander->fire;
        b = commander->shock;
    } else {
        DefaultLeaderSkills(controller, a, b);
    }
    const std::int32_t level = FortressLevel(*target);
    if (level >= 1) {
        const float c = GetDefine(DEF_SIEGE_FORCE_SIZE);
        const auto l = static_cast<float>(level);
        const float ownMorale = GetMorale(country);
        // At level 2 and a siege force size of 1000 this is the fire of 4000 infantry and 60
        // artillery at our morale. As in the attack plan it is a floor and not an addition, but a
        // much higher one.
        const float fortFire =
            (GetInfantryFire(*country) * (1.5f * c * l + c) + GetArtilleryFire(*country) * 30.0f * l) * ownMorale;
        const float fortShock =
            (GetInfantryShock(*country) * (1.5f * c * l + c) + GetArtilleryShock(*country) * 30.0f * l) * ownMorale;
        fire = std::max(fire, fortFire);
        shock = std::max(shock, fortShock);
    }
    std::int32_t a0 = 0;
    std::int32_t b0 = 0;
    DefaultLeaderSkills(country, a0, b0);
    const std::int32_t t = GetTerrainRecord(target->GetTerrain()).ai_conquer_check != 0 ? 1 : 0;
    // Each point by which the enemy's skill exceeds our default adds a tenth: fire 1000 with
    // skills of 4 against 2 and the terrain point gives 13 / 10 * 1000 = 1300.
    float required = (static_cast<float>(t + a - a0 + 10) * fire / 10.0f + static_cast<float>(t + b - b0 + 10) * shock / 10.0f) *
                     SafeRatio(LandMorale(controller), LandMorale(country));
    const float cap = country->EstimateArmyStrengthInProvince(target->GetId());
    // Only a quarter of the excess over the country's means is kept: a need of 1400 with a cap of
    // 1000 becomes 1100. The attack plan cuts it off entirely.
    if (required > cap) required = cap + 0.25f * (required - cap);
    required_ = required;
    return required;
}

bool CAIConquerPlan::ShouldAttack() {
    const CProvince* target = TargetProvince();
    if (target != nullptr) {
        const std::int32_t need =
            FortressLevel(*target) * static_cast<std::int32_t>(GetDefine(DEF_SIEGE_FORCE_SIZE));
        // Too few men for a siege hold the plan back unless its strength already meets the
        // requirement. The test stands before the shared one, so it also delays the march to the
        // staging province.
        if (armies_.GetTotalSize() < need && required_ > own_) return false;
    }
    return CAILandAttackPlan::ShouldAttack();
}

bool CAIConquerPlan::AddArmy(CKVUnit* army) {
    if (army == nullptr) return false;
    CKVCountry* country = GetOwner();
    CProvince* target = TargetProvince();
    ComputeOwnStrength();
    EstimateRequiredStrength();
    float fire = 0.0f;
    float shock = 0.0f;
    if (target != nullptr && target->units != nullptr)
        SumAlliedStrength(*target->units, target->GetController(), country, fire, shock);
    const float allied = fire + shock;
    const float factor =
        country != nullptr && country->GetTechnology().AllowsFeature(kFeatureAssault) ? 1.5f : 1.1f;
    const auto park = [&] {
        AssignUnit(army);
        UpdateRequests();
        return false;
    };
    // Co-belligerents at the target count as help. With 1000 required, 700 held and 350 allied, an
    // army of 100 makes 1150: over the factor 1.1, so it is parked, but under 1.5, so it is taken
    // with the technology.
    if (own_ + allied + army->GetStrength() > factor * required_ && own_ + allied > required_) return park();
    CProvince* destination = state_ == 0 && staging_ != nullptr ? staging_ : target;
    if (destination != nullptr && ClaimAndMoveUnitSafeLand(this, army, destination, executing_ != 0 ? 0 : 1) &&
        army->GetPathAttrition() <= 10000)
        return true;
    // The claim may have gone through although the order failed or the path's attrition is too
    // high. An army that belongs to the plan by now stays with it, and only one still outside is
    // parked.
    if (army->owningAgent == this) return true;
    return park();
}

bool CAIConquerPlan::Retarget() {
    // Only an enemy's province the country may enter.
    return RetargetToNeighbour([](const CProvince& n, const CKVCountry& country) {
        return country.MayEnterProvince(n.GetId()) && AtWarWith(&country, n.GetController());
    });
}

void CAIConquerPlan::OnTick(std::int32_t /*value*/) {
    if (!IsActive()) return;
    // The own strength holds until the requests are renewed: the state, the
    // target's test and the estimate only read the world.
    ComputeOwnStrength();
    UpdateState();
    if (IsTargetLost()) {
        // No tick is posted in this branch: a new target posts its own, and a finished plan needs
        // none.
        if (!Retarget()) Finish();
    } else if (executing_ == 0) {
        EstimateRequiredStrength();
        UpdateRequests();
        if (ShouldAttack()) Launch();
        // OrderAssault asks for a launch, so in this branch it acts only when the line before has
        // just launched.
        if (ShouldAssault()) OrderAssault();
        ScheduleAITick(this, GetAIDelay(3, 5), 0);
    } else {
        EstimateRequiredStrength();
        UpdateRequests();
        // During a launch an assault comes first, and the other units are sent on only when there
        // is none to order.
        if (ShouldAssault())
            OrderAssault();
        else if (ShouldAttack())
            Launch();
        ScheduleAITick(this, RandomBelow(5) + 2, 0);
    }
    // The shared tick is not called by this plan, so the retreats are checked here. The plan may
    // have finished above, hence the test.
    if (IsActive()) RetreatWeakUnits();
}

// ---- The invasion -------------------------------------------------------------------------------------

void CAIInvasionPlan::SetTarget(CProvince* province, CKVOwnerArea* area) {
    // The priority starts as a refusal, and the target is set only after the checks, so a refused
    // province leaves the former target in place.
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return;
    const CKVCountry* owner = province->GetOwner();
    const CKVCountry* controller = province->GetController();
    // Inland land of another owner where we have troops is the army's; only enemy land.
    if (!province->IsCoastal() && owner != nullptr && owner != country && HasUnitsInArea(*country, area)) return;
    if (controller == nullptr || controller == country || !AtWarWith(country, controller)) return;
    CAIMilitaryPlan::SetTarget(province);
    // Income, a centre of trade, a weak fortress, a capital.
    float v = 0.5f * province->GetYearlyIncome();
    if (const CKVCOT* cot = province->GetCOT(); cot != nullptr && cot->GetLocation() == province->GetId())
        v = v + 4.0f + cot->GetValue() / 100.0f;
    const std::int32_t level = FortressLevel(*province);
    // Level 1 walls add 25, level 6 adds nothing, and higher ones take away.
    v += 5.0f * static_cast<float>(6 - level);
    if (province->IsCapital()) v += 6.0f;
    // Our own land is worth far more, held by rebels more still.
    if (owner == country) {
        if (province->HasCapitalCity()) v += 50.0f;
        // An own capital city with a worth of 10 so far becomes (10 + 50 + 100) * 1.5 = 240. Held
        // by rebels it is 260, then 1040 in war or 1560 in peace, when no enemy competes for the
        // troops.
        v = (v + 100.0f) * 1.5f;
        if (IsRebels(controller)) {
            v += 10.0f;
            if (province->HasCapitalCity()) v += 10.0f;
            v *= country != nullptr && country->IsAtWarWithAnyone() ? 4.0f : 6.0f;
            if (RebelHoldIsOld(*province, *country)) v *= 2.0f;
        }
    }
    // National, claimed, casus belli or holy land.
    if (country->IsNationalProvince(province->GetId()))
        v += 12.0f;
    else if (province->IsClaimedBy(country))
        v += 7.0f;
    else if (province->IsCasusBelliFor(country))
        v += 4.0f;
    else if (const CKVReligionFlags* flags = GetReligionFlags();
             flags != nullptr && flags->enableTot && province->IsNationalProvinceOf(country->GetIndex()))
        v += 5.0f;
    // Which neighbours we own and control, and whether one is sea by our land.
    bool a = false;
    bool b = false;
    bool c = false;
    bool d = false;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* n = PlanProvinceAt(province->GetNeighbour(i));
        // Neighbours without an owner or a controller tell nothing about the country's foothold
        // and are passed over.
        if (n == nullptr || n->GetOwner() == nullptr || n->GetController() == nullptr) continue;
        const bool owns = n->GetOwner() == country;
        const bool holds = n->GetController() == country;
        if (owns && holds) a = true;
        if (owns && !holds) b = true;
        if (!owns && holds) c = true;
        if (!n->IsLand() && n->IsNeighbourOwnedAndControlledBy(country)) d = true;
    }
    // The best foothold decides, and only one applies: from 100, a neighbour both owned and held
    // gives 250, one held but not owned gives 125, one owned but lost gives 240.
    if (a)
        v = 2.0f * (v + 25.0f);
    else if (c)
        v += 25.0f;
    else if (b)
        v = 2.0f * (v + 20.0f);
    if (d) v += 25.0f;
    // Our culture, our religion or an annexable faith.
    if (const CKVCulture* cultures = country->GetCulture();
        cultures != nullptr && cultures->HasCulture(province->GetCulture()))
        v += 5.0f;
    if (!ReligionsDiffer(province->GetReligion(), country->GetReligion(), GetReligionDB())) {
        v += 2.0f;
    } else if (const ReligionRecord* faith = GetReligionRecord(province->GetReligion());
               faith != nullptr && faith->annexable) {
        v *= 1.25f;
    }
    // Supply, and too little for the fortress.
    const std::int32_t supply = province->GetSupply(country);
    v *= InvasionSupplyFactor(supply);
    if (static_cast<float>(level) * GetDefine(DEF_SIEGE_FORCE_SIZE) / 1000.0f > static_cast<float>(supply) &&
        owner != country)
        v *= 0.8f;
    // Strategic worth; inland much less, unless next to our land.
    v += 1.5f * GetProvinceStrategicValue(*province);
    // Inland, 110 becomes 100 when a neighbour is ours but lost, or held but not ours, and 22
    // otherwise.
    if (!province->IsCoastal()) v = (b || c) ? v / 1.1f : v / 5.0f;
    // Far from the capital less, unless the king expands.
    const CAIKing* king = GetKing();
    if ((king == nullptr || king->GetFocus() != kFocusExpansion) && owner != country)
        if (const CProvince* capital = country->GetCapitalProvince())
            v -= GetProvinceDistance(*capital, *province);
    // The final priority.
    SetPriority(FinalInvasionPriority(v));
}

bool CAIInvasionPlan::IsTargetLost() {
    const CProvince* target = TargetProvince();
    const CKVCountry* country = GetOwner();
    if (target == nullptr || country == nullptr) return true;
    const CKVCountry* controller = target->GetController();
    if (controller == nullptr || !country->MayEnterProvince(target->GetId())) return true;
    // A siege at the target keeps the plan alive before ownership and war are looked at. After it,
    // own land back in our hands ends the target.
    if (target->IsBesieged()) return false;
    if (target->GetOwner() == country && controller == country) return true;
    return !AtWarWith(country, controller);
}

// Overrides the order that Launch gives, so that an army whose land march is not accepted for
// whatever reason tries the sea route at once. Fleets use the common way.
std::int32_t CAIInvasionPlan::MoveUnitTo(CKVUnit* unit, CProvince* target, std::int32_t stopShort) {
    if (unit == nullptr || unit->IsFleet()) return CAIAgent::MoveUnitTo(unit, target, stopShort);
    CKVLandPath path;
    const std::int32_t answer = MoveUnitAlongPath(path, target, this, unit, stopShort);
    if (answer == kOrderSent) return answer;
    return SendArmyByTransport(unit, this, target);
}

void CAIInvasionPlan::OnChildCancelled(CAIAgent* child) {
    // The child leaves the list before Cancel runs, which then no longer finds it among the
    // children. The loss of one child ends the whole invasion.
    RemoveChild(child);
    if (IsActive()) Cancel();
}

bool CAIInvasionPlan::AddArmy(CKVUnit* army) {
    // The mark of the last refusal is read and cleared at once; only the refusals below set it
    // again, so each other way out forces a new estimate at the next offer.
    const std::uint64_t lastRefusal = estimateServe_;
    estimateServe_ = 0;
    if (army == nullptr) return false;
    CProvince* target = TargetProvince();
    // An army already at the target is taken without any test of strength or supply, as it needs
    // no transport.
    if (target != nullptr && army->location == target->GetId()) {
        TakeUnitForAgent(army, this);
        return true;
    }
    ComputeOwnStrength();
    // The estimate reads the target, its neighbours' units and the
    // countries; a refused offer changed none of them (it hands the army
    // back and renews the request), so the next offer of the same serve
    // would compute what the refused one left.
    const std::uint64_t serve = ArmyServeMarkFor(this);
    // A mark of 0 stands for no serve and leads to a new estimate. After a refusal under mark 7,
    // another offer under 7 reuses required_, and one under 8 computes it again.
    if (serve == 0 || serve != lastRefusal) EstimateRequiredStrength();
    if (own_ > 0.01f && army->GetStrength() + own_ > 1.5f * required_ && own_ > required_ && target != nullptr) {
        CKVLeader* leader = army->GetLeader();
        const std::int32_t room =
            target->GetSupply(GetOwner()) + 2 * (leader != nullptr ? static_cast<std::int32_t>(leader->movement) : 0);
        if (armies_.GetRegimentCount() + GetArmyRegiments(army) > room) {
            AssignUnit(army);
            UpdateRequests();
            estimateServe_ = serve;
            return false;
        }
    }
    bool fitted = false;
    if (target != nullptr && MoveOrTransport(this, army, target, &fitted)) return true;
    // The attempt to ship the army can end in the plan's own cancellation through a cancelled
    // child. A plan that is no longer active leaves the army alone.
    if (IsActive()) {
        AssignUnit(army);
        UpdateRequests();
    }
    // The estimate is kept for the next offer only when the attempt left fitted false.
    if (!fitted) estimateServe_ = serve;
    return false;
}
