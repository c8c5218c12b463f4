// Plans that send armies against one province: the land attack (enemy
// armies, an enemy-held city, an occupied province of the country's own),
// the conquest that moves on from one enemy province to the next, and the
// invasion of a province overseas. A plan estimates the strength its
// target needs, asks the king for it, gathers its armies at a staging
// province, strikes when strong enough, orders assaults on sieges, and
// breaks off or retreats when the odds turn. Authority only; every draw is
// the game's generator.
#pragma once

#include <cstdint>
#include <functional>

#include "ai/general_plans.h"
#include "military/unit.h"

class CKVCombat;
class CKVCountry;
class CKVOwnerArea;
class CProvince;

// The land-attack priority's last step: at peace a value below 31 gives
// v / 100 + 51, else v + 20.
float FinalAttackPriority(float v, bool atWar);
// The conquest priority's last step: a value of 0.1 or less counts 1.1.
float FinalConquerPriority(float v, float basePreference);
// The conquest's closeness term d: 10 at the base itself, 9 nearer than
// 10 map units, else 9 / r.
float ConquerClosenessTerm(bool isBase, float r);
// The invasion priority's last step: max(v, -30) + 35.
float FinalInvasionPriority(float v);
// The invasion's supply factor: 0.9 below 5, then 0.95 for each of
// below 10, 20 and 30.
float InvasionSupplyFactor(std::int32_t supply);
// The danger check on a unit under way (an army, or a fleet): with its
// chance by difficulty, the units at war with the country in its next
// province outweigh it (a fleet never fears a land province).
bool UnitMeetsDanger(const CKVCountry& country, CKVUnit* unit);
// Own strength over the other side, with a strength of 0 counting 1.
float SafeRatio(float a, float b);

class CAIAttackPlan : public CAIGeneralPlan {
public:
    CAIAttackPlan(CKVCountry* owner, CAIKing* king) : CAIGeneralPlan(owner, king) {}

    void Start() override;
    void Stop() override;
    void OnTick(std::int32_t value) override;
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnCombatEnded(CKVCombat* combat, std::int32_t ended, std::int32_t value) override;
    // The plan holding the side's first unit: retreats it when outmatched.
    bool OnCombatDay(CKVCombat* combat) override;

    virtual float EstimateEnemyStrength();
    virtual float ComputeOwnStrength();
    virtual float GetUnitStrength();
    virtual float EstimateRequiredStrength();
    virtual CProvince* ChooseStaging(CKVUnit* unit);
    virtual bool ShouldAttack();
    virtual float GetMorale(const CKVCountry* country) const;
    virtual bool IsTargetLost();
    virtual bool ShouldPursueInto(CProvince* /*province*/) { return false; }
    virtual bool Retarget() { return false; }
    virtual void Launch();
    virtual void UpdateRequests() {}
    virtual CKVUnitList* GetUnits() { return &armies_; }
    void UpdateState();
    // One retreat per call: the first unit of the plan in a battle or a
    // siege whose side is outmatched on fire, shock and morale (a full
    // siege, or a cover that still has its cover force, never).
    bool RetreatWeakUnits(CKVCombat* only = nullptr);
    // The common part of taking an army.
    bool AddUnit(CKVUnit* unit);

    bool IsExecuting() const { return executing_ != 0; }
    void SetExecuting(bool on) { executing_ = on ? 1 : 0; }
    float GetRequiredStrength() const { return required_; }
    void SetRequiredStrength(float value) { required_ = value; }
    float GetOwnStrength() const { return own_; }
    void SetOwnStrength(float value) { own_ = value; }
    CProvince* GetStaging() const { return staging_; }
    void SetStaging(CProvince* province) { staging_ = province; }
    std::int32_t GetState() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }
    std::int32_t GetLaunches() const { return launches_; }

protected:
    // A unit of the plan (army or fleet) placed: merged with the plan's
    // others, halted when it meets danger on its way, and, arrived from the
    // lost target, it pursues, retargets or ends the plan.
    void OnUnitPlaced(CKVUnit* unit);
    // A unit of the plan enters a fight: a lost target ends or moves the
    // plan; at the target (or, for an army, in a siege) it strikes or fights
    // on; anywhere else the unit goes back to the king.
    void OnUnitEntersCombat(CKVUnit* unit);
    // A unit of the plan leaves a fight: a retreat sets the plan to gather
    // again; one that goes on is halted before a province it may not enter
    // or where danger waits.
    void OnUnitLeavesCombat(CKVUnit* unit);

    std::uint8_t executing_ = 0;
    float required_ = 0.0f;
    float own_ = 0.0f;
    CProvince* staging_ = nullptr;
    std::int32_t state_ = 0;
    std::int32_t launches_ = 0;
};

class CAILandAttackPlan : public CAIAttackPlan {
public:
    explicit CAILandAttackPlan(CAIKing* king);

    std::int32_t GetPlanType() const override { return kPlanLandAttack; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAILandAttackPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    void OnTick(std::int32_t value) override;
    void OnArmyPlaced(CKVUnit* army) override;
    void OnArmyEntersCombat(CKVUnit* army) override;
    void OnArmyLeavesCombat(CKVUnit* army) override;
    void OnProvinceControlChanged(CKVCountry* country, CProvince* province) override;
    bool AddArmy(CKVUnit* army) override;
    void RemoveArmy(CKVUnit* army) override;
    void UpdateRequests() override;
    bool ShouldPursueInto(CProvince* province) override;
    bool Retarget() override;
    virtual bool ShouldAssault();
    // The siege of the target switches to an assault (event 35).
    bool OrderAssault();
    // Fires (with its chance) when the units in the army's next province
    // that are at war with the country outweigh it.
    bool DangerCheck(CKVUnit* army);
    void Start() override;

    float shockWeight = 1.0f;
    float fireWeight = 1.0f;
    std::int32_t GetAssaultsOrdered() const { return assaults_; }

protected:
    // A retarget: unless the draw gives up (one in ten), the plan turns to
    // the most valuable neighbour of its lost target that `fits` accepts,
    // sizes itself again and attacks at once if it is strong enough.
    // False when it gave up, found nothing or the new target is not worth it.
    bool RetargetToNeighbour(const std::function<bool(const CProvince&, const CKVCountry&)>& fits);

    // The province the army last left (for the pursuit test).
    std::int32_t assaults_ = 0;
};

class CAIConquerPlan : public CAILandAttackPlan {
public:
    explicit CAIConquerPlan(CAIKing* king) : CAILandAttackPlan(king) {}

    std::int32_t GetPlanType() const override { return kPlanConquer; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIConquerPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    void OnTick(std::int32_t value) override;
    bool AddArmy(CKVUnit* army) override;
    float EstimateRequiredStrength() override;
    bool ShouldAttack() override;
    bool IsTargetLost() override;
    bool ShouldPursueInto(CProvince* /*province*/) override { return false; }
    bool Retarget() override;
};

class CAIInvasionPlan : public CAILandAttackPlan {
public:
    explicit CAIInvasionPlan(CAIKing* king) : CAILandAttackPlan(king) {}

    std::int32_t GetPlanType() const override { return kPlanInvasion; }
    CAIGeneralPlan* Clone(CAIKing* king) const override { return new CAIInvasionPlan(king); }
    void SetTarget(CProvince* province, CKVOwnerArea* area) override;
    std::int32_t MoveUnitTo(CKVUnit* unit, CProvince* target, std::int32_t stopShort) override;
    void OnChildCancelled(CAIAgent* child) override;
    bool AddArmy(CKVUnit* army) override;
    bool IsTargetLost() override;

private:
    // The serve (ArmyServeMarkFor) whose last offer the plan refused
    // leaving the world as it was: the next offer of that serve finds the
    // required strength as that offer estimated it. 0 for none.
    std::uint64_t estimateServe_ = 0;
};

// The fire and shock of the units of the list at war with the reference
// country, other than the own country's.
void SumAlliedStrength(const CKVUnitList& units, const CKVCountry* reference, const CKVCountry* own, float& fire,
                       float& shock);
