// The manufactory plan: a computer-run country builds one manufactory of a
// kind in a province. The king chooses both, sets the priority and starts
// the plan; the plan asks the king for the price, orders the building once
// the whole price has arrived (or gives up when it can no longer be built
// there), and gives up at once when its country enters a war. Authority
// only.
#pragma once

#include <cstdint>

#include "ai/plan.h"
#include "ai/plan_kinds.h"

class CAIBuildManufactoryPlan : public CAIPlan {
public:
    explicit CAIBuildManufactoryPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanBuildManufactory; }
    // The parent (the king), a fresh identity, the site and the kind (1 to
    // 5).
    void Init(CAIAgent* parent, std::int32_t province, std::int32_t kind);
    std::int32_t GetKind() const { return kind_; }
    std::int32_t GetTargetProvince() const override { return province_; }
    std::int32_t GetTarget() const override { return province_; }
    float GetCost() const { return cost_; }

    // Active; the price fixed and asked of the king; hears of wars.
    void Start() override;
    // Leaves the war notifications, then the agent's stop.
    void Stop() override;
    // The building ordered, the king told, then the plan ends.
    void Finish() override;
    // The king told, then the plan ends.
    void Cancel() override;

    float GetMoney() const override { return money_; }
    // Once the money reaches the price: the building ordered when it may
    // still be built there, else the plan cancels.
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { money_ -= amount; }

    // A war its country declared or joined, on either side, cancels it.
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override;

private:
    std::int32_t kind_ = 0;
    std::int32_t province_ = 0;
    float money_ = 0.0f;
    float cost_ = 0.0f;
};
