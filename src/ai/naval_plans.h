// The admirals' plans: a naval attack hunts hostile fleets (pirates among
// them) in a sea zone, a blockade parks enough warships and galleys off the
// hostile ports of a sea zone, and a break-blockade clears the sea in front
// of the country's own blockaded ports. Their fleets gather at the
// admiral's home port and sail straight for the target. Authority only; the
// pursuit draws the game's generator.
#pragma once

#include <cstdint>

#include "ai/attack_plans.h"
#include "ai/plan_kinds.h"

class CAIAdmiral;
class CKVCountry;
class CKVOwnerArea;
class CProvince;

// ---- The figures the plans' priorities and strike rule come from ----
// A naval attack on a sea zone with hostile units: 5 w + 4 g + 3 t + 40
// over the hostile warships, galleys and transports; -1 without any
// hostile unit there.
float NavalAttackPriority(bool hostileThere, std::int32_t warships, std::int32_t galleys, std::int32_t transports);
// A blockade value v of at least 0.1 gives v + 15, a break-blockade value
// v + 25; anything less refuses (-1).
float BlockadePriority(float value);
float BreakBlockadePriority(float value);
// Warships and galleys (each rounded up) weighted by the blockade factors
// of the defines table.
float BlockadePower(float warships, float galleys);
// That power reaches the blockade minimum.
bool IsBlockadeStrong(float warships, float galleys);

// What blockading the sea zone is worth to the country: the hostile ports
// on it (income once its navy may blockade, the hostile units lying there,
// a besieged city's siege terms) and the straits through it into land it
// may enter. 0 for a zone that borders no land.
float BlockadeValue(const CKVCountry& country, const CProvince& seaZone);
// What clearing the sea zone is worth: the country's own ports on it (more
// for a country of one city), hostile ports' income, halved past every
// neighbour without a besieged city, and the straits through it.
float BreakBlockadeValue(const CKVCountry& country, const CProvince& seaZone);
// The sea zone borders a province of land.
bool BordersLand(const CProvince& seaZone);

class CAINavalAttackPlan : public CAIAttackPlan {
public:
    explicit CAINavalAttackPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanNavalAttack; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAINavalAttackPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    void Start() override;
    void Stop() override;
    float GetMorale(const CKVCountry* country) const override;
    // The home port of the target's admiral (the king's first admiral when
    // the sea has none), chosen again when lost; null without admirals.
    CProvince* ChooseStaging(CKVUnit* unit) override;
    bool ShouldPursueInto(CProvince* province) override;
    void UpdateRequests() override;
    void RequestLike(CKVUnit* fleet);
    float ComputeOwnStrength() override;
    CKVUnitList* GetUnits() override { return &fleets_; }

    bool AddFleet(CKVUnit* fleet) override;
    void RemoveFleet(CKVUnit* fleet) override;
    // Armies are not the admirals' business.
    bool AddArmy(CKVUnit* /*army*/) override { return false; }

    // Arrivals, battles joined and left, as the land attack's armies.
    void OnFleetPlaced(CKVUnit* fleet) override;
    void OnFleetEntersCombat(CKVUnit* fleet) override;
    void OnFleetLeavesCombat(CKVUnit* fleet) override;

    // Fleets sent on to a new home port before a fleet was taken (a count
    // for tests).
    std::int32_t GetReroutes() const { return reroutes_; }

protected:
    std::int32_t reroutes_ = 0;
};

class CAIBlockadePlan : public CAINavalAttackPlan {
public:
    explicit CAIBlockadePlan(CAIKing* king) : CAINavalAttackPlan(king) {}

    std::int32_t GetPlanType() const override { return kPlanBlockade; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIBlockadePlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    float EstimateRequiredStrength() override;
    bool ShouldAttack() override;
    bool IsTargetLost() override;
    bool ShouldPursueInto(CProvince* /*province*/) override { return false; }
};

class CAIBreakBlockadePlan : public CAINavalAttackPlan {
public:
    explicit CAIBreakBlockadePlan(CAIKing* king) : CAINavalAttackPlan(king) {}

    std::int32_t GetPlanType() const override { return kPlanBreakBlockade; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIBreakBlockadePlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
};
