// Peacetime defence of a land area: the area's defend plan measures the
// threat from the neighbouring areas, turns it into a troop budget bounded
// by the country's income, rates the area's provinces and keeps a garrison
// plan in the best of them, each asking the king for its share of the
// budget. Garrisons end when a war begins or rebels hold land; the defend
// plan makes new ones on its first peaceful tick. Authority only.
#pragma once

#include <cstdint>

#include "ai/general_plans.h"
#include "military/unit.h"

class CKVCountry;
class CKVLandArea;

// A garrison's size: share x budget / total, at most the province's supply
// (0 when negative), at least 5,000.
float GarrisonSize(float rootPriority, float budget, float total, std::int32_t supply);
// The garrison value's supply factor: supply / 10, at least 0.05, + 2 for
// the capital.
float GarrisonSupplyFactor(std::int32_t supply, bool capital);
// The garrison value's war term against the king's war target, before the
// preference's weight: 200 beside land the enemy holds, else 50 beside land
// held by a member of its military alliance, else 0.
float GarrisonWarTerm(const CProvince& province, const CKVCountry& enemy);

class CAIDefendPlan : public CAIGeneralPlan {
public:
    explicit CAIDefendPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanDefend; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIDefendPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    void Start() override;
    void OnTick(std::int32_t value) override;
    void OnArmyPlaced(CKVUnit* army) override;
    // A garrison that ends leaves the plan running.
    void OnChildCancelled(CAIAgent* child) override { RemoveChild(child); }

    void UpdateThreat();
    void UpdateBudget();
    void CancelActiveChildren();
    void AssignGarrisons();

    CKVLandArea* GetArea() const { return area_; }
    float GetThreat() const { return threat_; }
    float GetBudget() const { return budget_; }
    void SetBudget(float budget) { budget_ = budget; }
    float GetIncomeShare() const { return incomeShare_; }
    void SetIncomeShare(float share) { incomeShare_ = share; }

private:
    CKVLandArea* area_ = nullptr;
    float threat_ = 0.0f;
    float budget_ = 0.0f;
    float incomeShare_ = 0.0f;
};

class CAIGarrisonPlan : public CAIGeneralPlan {
public:
    explicit CAIGarrisonPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanGarrison; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIGarrisonPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* /*area*/) override { Setup(province); }
    // The garrison value becomes the priority; the province the target.
    void Setup(CProvince* province);
    // The same with the number of other countries' capitals the country
    // knows, counted once for many provinces.
    void Setup(CProvince* province, std::int32_t knownCapitals);
    // Starts and asks the king for an army of the size.
    void Begin(float size);
    void OnTick(std::int32_t value) override;
    void OnArmyPlaced(CKVUnit* army) override;
    bool AddArmy(CKVUnit* army) override;

    float GetGarrisonSize() const { return size_; }

private:
    float size_ = 0.0f;
};
