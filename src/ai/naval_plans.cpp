/*
 * Scores sea zones for three kinds of fleet plan and runs the plans that act on them. SetTarget
 * stores a zone and turns its figure into the plan's priority, with -1 meaning refusal. Start
 * picks a home port, and until the plan is executing AddFleet gathers fleets there while that port
 * can be used. The gap between required_ and own_ decides how much strength is asked of the king,
 * so own_ has to be recomputed before the requests are updated. Blockade and break-blockade plans
 * share this machinery and replace the scoring; the blockade also has its own strength, strike and
 * give-up rules.
 */
#include "ai/naval_plans.h"

#include <cmath>
#include <vector>

#include "ai/admirals.h"
#include "ai/ai_tick.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/defines.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/owner_area.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Gives null for an id outside the province range or before the province array exists, so loops
// over neighbours can skip such entries instead of indexing with them.
CProvince* NavalPlansProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

std::int32_t FortressLevelOf(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    return city != nullptr ? city->GetFortressLevel() : 0;
}

// 20 for every strait of the land province through the sea zone whose far
// end the country may enter, when it may enter the province itself.
float StraitTerms(const CKVCountry& country, const CProvince& land, std::int32_t seaZone) {
    if (!land.IsLand() || !country.MayEnterProvince(land.GetId())) return 0.0f;
    float s = 0.0f;
    for (std::int32_t i = 0; i < land.GetAdjacencyTotal(); ++i) {
        const AdjacencyRecord& record = land.GetAdjacency(i);
        // The strait counts only when it runs through this very sea zone and its far shore is open
        // to the country too. Two such straits from one province give 40.
        if (record.kind == 2 && record.through == seaZone && country.MayEnterProvince(record.neighbour)) s += 20.0f;
    }
    return s;
}

// A sea zone the country has not discovered has no route to it: no
// fleet of its could ever sail there.
bool Unknown(const CKVCountry& country, const CProvince& province) { return !province.IsKnownTo(country.GetIndex()); }

// The country itself is ruled out before the hostility test, and a province without a controller
// is not hostile.
bool HostileController(const CKVCountry& country, const CProvince& province) {
    const CKVCountry* controller = province.GetController();
    return controller != nullptr && controller != &country && IsHostileCountry(&country, controller);
}

// The fleets lying in a province, by strength.
float FleetStrengthIn(const CProvince& province) {
    float s = 0.0f;
    if (province.units == nullptr) return s;
    // Fleets are summed whoever owns them; armies in the same province are left out.
    province.units->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->IsFleet()) s += unit->GetStrength();
    });
    return s;
}

}  // namespace

// ---- Figures ------------------------------------------------------------------------------

float NavalAttackPriority(bool hostileThere, std::int32_t warships, std::int32_t galleys, std::int32_t transports) {
    if (!hostileThere) return -1.0f;
    // Three warships, two galleys and four transports give 15 + 8 + 12 + 40 = 75. The flat 40
    // keeps a zone worth attacking even when no ships are counted.
    return static_cast<float>(5 * warships + 4 * galleys + 3 * transports) + 40.0f;
}

// A value of 12 becomes 27 here and 37 for breaking a blockade, so equal values favour the break.
// A value of 0.05 gives -1.
float BlockadePriority(float value) { return value >= 0.1f ? value + 15.0f : -1.0f; }

float BreakBlockadePriority(float value) { return value >= 0.1f ? value + 25.0f : -1.0f; }

float BlockadePower(float warships, float galleys) {
    // Rounding up makes a damaged ship count whole: 2.3 warships weigh as 3.
    return std::ceil(warships) * GetDefine(DEF_WARSHIP_BLOCKADE_FACTOR) +
           std::ceil(galleys) * GetDefine(DEF_GALLEY_BLOCKADE_FACTOR);
}

bool IsBlockadeStrong(float warships, float galleys) {
    return BlockadePower(warships, galleys) >= GetDefine(DEF_NU_BLOCKADE_MINFACTOR);
}

bool BordersLand(const CProvince& seaZone) {
    for (std::int32_t i = 0; i < seaZone.GetNeighbourCount(); ++i)
        if (const CProvince* p = NavalPlansProvinceAt(seaZone.GetNeighbour(i)); p != nullptr && p->IsLand()) return true;
    return false;
}

float BlockadeValue(const CKVCountry& country, const CProvince& seaZone) {
    // The null test must come first because GetTechnology is read after it. Without the feature
    // only the income term drops out; units, sieges and straits still score.
    const bool mayBlockade = country.technology != nullptr &&
                             LevelAllowsFeature(country.GetTechnology().naval.GetLevel(), kFeatureBlockade);
    float s = 0.0f;
    for (std::int32_t i = 0; i < seaZone.GetNeighbourCount(); ++i) {
        const CProvince* p = NavalPlansProvinceAt(seaZone.GetNeighbour(i));
        if (p == nullptr) continue;
        // Hostile ports: their income, troops and sieges.
        if (p->HasPort() && HostileController(country, *p)) {
            // A hostile port with income 12 and hostile units summing to 4 gives 6 + 4 = 10. If
            // its city is besieged, with terrain value 1 and fortress level 2, 2 * 3 + 30 = 36 is
            // added.
            if (mayBlockade) s += 0.5f * p->GetYearlyIncome();
            if (p->units != nullptr) s += static_cast<float>(p->units->SumHostileSize(&country));
            if (p->IsBesieged())
                s += 2.0f * static_cast<float>(GetTerrainSiegeValue(p->GetTerrain()) + FortressLevelOf(*p)) + 30.0f;
        }
        // Straits.
        s += StraitTerms(country, *p, seaZone.GetId());
    }
    return s;
}

float BreakBlockadeValue(const CKVCountry& country, const CProvince& seaZone) {
    // The halving below acts on the whole running sum, so the order of neighbours matters. An own
    // port worth 15, visited first and not besieged, falls to 7.5, and a plain second neighbour
    // makes it 3.75; visited second, it would end at 7.5. A neighbour's straits are added after
    // its own halving, so only later neighbours reduce them.
    float s = 0.0f;
    for (std::int32_t i = 0; i < seaZone.GetNeighbourCount(); ++i) {
        const CProvince* p = NavalPlansProvinceAt(seaZone.GetNeighbour(i));
        if (p == nullptr) continue;
        // Our ports and hostile ones, more for a country of few cities.
        if (p->HasPort()) {
            const CKVCountry* controller = p->GetController();
            if (controller == &country) {
                s += p->GetYearlyIncome();
                if (p->units != nullptr) s += static_cast<float>(p->units->GetSizeOfCountry(&country));
                // A port the country merely occupies gives its income and units but not these
                // bonuses. For a country with a single city the bonus is 45 in total.
                if (p->GetOwner() == &country) {
                    s += 5.0f;
                    if (country.cities.GetCount() < 2) s += 40.0f;
                }
            } else if (HostileController(country, *p)) {
                s += p->GetYearlyIncome();
            }
        }
        // Halved unless a city there is besieged.
        if (p->GetCity() == nullptr || !p->IsBesieged()) s *= 0.5f;
        // Straits.
        s += StraitTerms(country, *p, seaZone.GetId());
    }
    return s;
}

// ---- The naval attack plan ------------------------------------------------------------------------

CAINavalAttackPlan::CAINavalAttackPlan(CAIKing* king)
    : CAIAttackPlan(king != nullptr ? king->GetOwner() : nullptr, king) {
    SetPriority(0.0f);
}

void CAINavalAttackPlan::SetTarget(CProvince* province, CKVOwnerArea* /*area*/) {
    CAIMilitaryPlan::SetTarget(province);
    SetPriority(1.0f);
    const CKVCountry* country = GetOwner();
    // The null tests stand first because the later ones read both pointers. Land, an undiscovered
    // zone or one without enemy units is refused.
    if (province == nullptr || country == nullptr || province->IsLand() || Unknown(*country, *province) ||
        !province->HasEnemyUnits(country->GetIndex())) {
        SetPriority(-1.0f);
        return;
    }
    // The slots are warships, galleys and transports, in the order NavalAttackPriority takes them.
    std::int32_t counts[3] = {};
    if (province->units != nullptr) province->units->CountHostileShips(counts, country);
    SetPriority(NavalAttackPriority(true, counts[0], counts[1], counts[2]));
}

void CAINavalAttackPlan::Start() {
    // Chosen before the base class starts, so staging_ is already set while that code runs.
    staging_ = ChooseStaging(nullptr);
    CAIAttackPlan::Start();
    // Paired with the Unsubscribe(1) in Stop.
    Subscribe(1);
    if (CAIKing* king = GetKing()) {
        const std::int32_t type = GetPlanType();
        // GetPlanType is virtual, so the derived plans share this Start and still report their own
        // kind: 1 for a blockade, 2 for a break-blockade, 0 for a plain attack.
        const std::int32_t kind = type == kPlanBlockade ? 1 : type == kPlanBreakBlockade ? 2 : 0;
        bool pirates = false;
        if (const CProvince* target = TargetProvince(); target != nullptr && target->units != nullptr)
            target->units->ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && unit->owner != nullptr && unit->owner->GetIndex() == GetPiratesCountryIndex())
                    pirates = true;
            });
        king->NoteNavalPlanStarted(kind, pirates);
    }
}

void CAINavalAttackPlan::Stop() {
    Unsubscribe(1);
    CAIAttackPlan::Stop();
}

float CAINavalAttackPlan::GetMorale(const CKVCountry* country) const {
    return country != nullptr ? country->GetNavalMorale() : 1.0f;
}

CProvince* CAINavalAttackPlan::ChooseStaging(CKVUnit* /*unit*/) {
    CAIKing* king = GetKing();
    const CProvince* target = TargetProvince();
    if (king == nullptr) return nullptr;
    CAIAdmiral* admiral = target != nullptr ? FindAdmiralOfArea(king, target->GetLandArea()) : nullptr;
    if (admiral == nullptr) {
        king->Admirals().ForEach([&](CAIAgent* agent) {
            if (admiral == nullptr) admiral = AsAdmiral(agent);
        });
    }
    if (admiral == nullptr) return nullptr;
    const CKVCountry* country = GetOwner();
    CProvince* base = admiral->GetBase();
    // A base that fell into other hands is chosen anew. The result may still be null, and AddFleet
    // tests for that.
    if (base == nullptr || base->GetController() != country) {
        admiral->ChooseBase();
        base = admiral->GetBase();
    }
    return base;
}

bool CAINavalAttackPlan::ShouldPursueInto(CProvince* province) {
    if (province == nullptr || !province->IsSea()) return false;
    // Pursuit happens about 60 times in 100. The draw comes after the sea test, so a refused
    // province does not advance the generator.
    return RandomBelow(100) < 60;
}

float CAINavalAttackPlan::ComputeOwnStrength() {
    own_ = fleets_.GetTotalStrength();
    return own_;
}

void CAINavalAttackPlan::UpdateRequests() {
    if (!IsActive()) return;
    CAIKing* king = GetKing();
    if (king == nullptr) return;
    // Uses the own_ left by the last ComputeOwnStrength. With 30 required and 22 held, an open
    // request is set to 8, or a new one is made for 8; a gap of 1 or less clears an open request
    // and opens none.
    const float diff = required_ - own_;
    if (CAIRequest* request = GetRequest(kRequestFleet)) {
        if (diff > 1.0f)
            request->SetAmount(diff);
        else
            request->Clear();
    } else if (diff > 1.0f) {
        king->RequestFleet(this, diff, 0, TargetProvince(), 1);
    }
}

void CAINavalAttackPlan::RequestLike(CKVUnit* fleet) {
    CAIKing* king = GetKing();
    if (king == nullptr || fleet == nullptr) return;
    // Asks for the given fleet's strength whatever the current gap is, unlike UpdateRequests.
    king->RequestFleet(this, fleet->GetStrength(), 0, TargetProvince(), 1);
}

bool CAINavalAttackPlan::AddFleet(CKVUnit* fleet) {
    if (fleet == nullptr) return false;
    const CKVCountry* country = GetOwner();
    if (staging_ != nullptr && executing_ == 0) {
        // The port must still be owned, controlled and have a harbour. Otherwise a new one is
        // chosen and the fleets already held are sent there before the new fleet is dealt with.
        if (staging_->GetOwner() != country || staging_->GetController() != country || !staging_->HasPort()) {
            staging_ = ChooseStaging(nullptr);
            if (staging_ != nullptr) {
                // The fleets are copied out first, so the move orders may change fleets_ without
                // disturbing the walk.
                std::vector<CKVUnit*> held;
                fleets_.ForEach([&](CKVUnit* unit) {
                    if (unit != nullptr) held.push_back(unit);
                });
                for (CKVUnit* unit : held) MoveUnitSafely(this, unit, staging_);
                ++reroutes_;
            }
        }
        // When the fleet cannot be claimed and sent to the port, or there is no port, it joins
        // through AddUnit below.
        if (staging_ != nullptr && ClaimAndMoveUnitSafeSea(this, fleet, staging_)) return true;
    }
    return AddUnit(fleet);
}

void CAINavalAttackPlan::RemoveFleet(CKVUnit* fleet) {
    fleets_.Remove(fleet);
    // The fleet is already off the list, so the new total leaves it out. A plan that is inactive,
    // finished or cancelled asks for no replacement.
    if (IsActive() && !IsFinished() && !IsCancelled()) {
        ComputeOwnStrength();
        UpdateRequests();
    }
}

void CAINavalAttackPlan::OnFleetPlaced(CKVUnit* fleet) { OnUnitPlaced(fleet); }

void CAINavalAttackPlan::OnFleetEntersCombat(CKVUnit* fleet) { OnUnitEntersCombat(fleet); }

void CAINavalAttackPlan::OnFleetLeavesCombat(CKVUnit* fleet) { OnUnitLeavesCombat(fleet); }

// ---- The break-blockade and blockade plans -----------------------------------------------------------

namespace {

// The priority of a blockade or its breaking off a sea zone: -1 for a zone
// the country does not know or one bordering no land.
float SeaZonePriority(const CKVCountry* country, const CProvince* zone,
                      float (*value)(const CKVCountry&, const CProvince&), float (*priority)(float)) {
    // The null tests guard the dereferences after them, and the value is computed only for a zone
    // that passes every test.
    if (zone == nullptr || country == nullptr || Unknown(*country, *zone) || !BordersLand(*zone)) return -1.0f;
    return priority(value(*country, *zone));
}

}  // namespace

void CAIBreakBlockadePlan::SetTarget(CProvince* province, CKVOwnerArea* /*area*/) {
    CAIMilitaryPlan::SetTarget(province);
    // Unlike the plain naval attack, no enemy units need to be in the zone; the value of its
    // shores alone decides.
    SetPriority(SeaZonePriority(GetOwner(), province, BreakBlockadeValue, BreakBlockadePriority));
}

void CAIBlockadePlan::SetTarget(CProvince* province, CKVOwnerArea* /*area*/) {
    CAIMilitaryPlan::SetTarget(province);
    SetPriority(SeaZonePriority(GetOwner(), province, BlockadeValue, BlockadePriority));
}

float CAIBlockadePlan::EstimateRequiredStrength() {
    const CKVCountry* country = GetOwner();
    const CProvince* target = TargetProvince();
    if (country == nullptr || target == nullptr) return required_;
    // Fire 1.5 and shock 0.5 give a base of 20. A hostile port sheltering fleets of strength 25
    // adds 20, making 40 required.
    float s = (country->GetWarshipFire() + country->GetWarshipShock()) * 10.0f;
    for (std::int32_t i = 0; i < target->GetNeighbourCount(); ++i) {
        const CProvince* p = NavalPlansProvinceAt(target->GetNeighbour(i));
        if (p != nullptr && p->HasPort() && HostileController(*country, *p)) s += 0.8f * FleetStrengthIn(*p);
    }
    required_ = s;
    return s;
}

bool CAIBlockadePlan::ShouldAttack() {
    float warships = 0.0f;
    float galleys = 0.0f;
    fleets_.ForEach([&](CKVUnit* fleet) {
        if (fleet == nullptr) return;
        // Each fleet is rounded up before summing, so two fleets of 1.2 warships count as 4, not
        // 3. Transports add nothing to the blockade.
        warships += std::ceil(fleet->counts[0]);
        galleys += std::ceil(fleet->counts[1]);
    });
    return IsBlockadeStrong(warships, galleys);
}

bool CAIBlockadePlan::IsTargetLost() {
    const CKVCountry* country = GetOwner();
    const CProvince* target = TargetProvince();
    if (country == nullptr || target == nullptr) return true;
    bool worn = false;
    fleets_.ForEach([&](CKVUnit* fleet) {
        // One fleet at this attrition is enough to give up the target for the whole plan.
        if (fleet != nullptr && fleet->GetMonthlyAttrition() >= 0.8f) worn = true;
    });
    // The same 0.1 limit at which BlockadePriority refuses a zone, so a running blockade ends once
    // its zone would no longer be picked.
    return worn || BlockadeValue(*country, *target) < 0.1f;
}
