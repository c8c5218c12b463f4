// The expansion minister's plans: a colonist or a trader sent to one
// province once the king has handed over the price and a colonist; a
// fleet or an army hopping from one unknown sea zone or province to the
// most promising unknown neighbour; and an army sent against the natives
// of one province after another. Authority only.
#pragma once

#include <cstdint>

#include "ai/expansion_rules.h"
#include "ai/plan.h"
#include "military/unit.h"

class CProvince;

// ---- Colonists and traders --------------------------------------------------------

class CAISettlerPlan : public CAIPlan {
public:
    CAISettlerPlan(CAIKing* king, bool trader);

    // Attaches the plan to the minister and stores the target.
    void SetTarget(CAIAgent* parent, std::int32_t province);
    std::int32_t GetTarget() const override { return target_; }
    std::int32_t GetTargetProvince() const override { return target_; }
    bool IsTrader() const { return trader_; }

    float GetMoney() const override { return moneyHeld_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { moneyHeld_ -= amount; }
    float GetColonists() const override { return colonistsHeld_; }
    void AddColonists(float amount) override;
    void TakeColonists(float amount) override { colonistsHeld_ -= amount; }

    // Asks the king for the price and one colonist; first look after 32 to
    // 41 days.
    void Start() override;
    void Stop() override;
    // The colonist is used up.
    void Finish() override;
    void OnTick(std::int32_t value) override;
    // Sends once the price and the colonist are held and the price has not
    // risen by a ducat since.
    void TrySend();

    float GetMoneyCommitted() const { return moneyCommitted_; }
    float GetColonistsCommitted() const { return colonistsCommitted_; }
    // The current cost of the journey (the prices are read without
    // writing the country).
    float GetCost() const;

private:
    bool CanSend() const;
    void Send();
    // The grant of a plan that has waited long enough with its colonist.
    void Fund();

    bool trader_;
    float moneyHeld_ = 0.0f;
    float moneyCommitted_ = 0.0f;
    float colonistsHeld_ = 0.0f;
    float colonistsCommitted_ = 0.0f;
    std::int32_t target_ = 0;
};

class CAISendColonistPlan : public CAISettlerPlan {
public:
    explicit CAISendColonistPlan(CAIKing* king) : CAISettlerPlan(king, false) {}
    std::int32_t GetPlanType() const override { return kPlanSendColonist; }
};

class CAISendTraderPlan : public CAISettlerPlan {
public:
    explicit CAISendTraderPlan(CAIKing* king) : CAISettlerPlan(king, true) {}
    std::int32_t GetPlanType() const override { return kPlanSendTrader; }
};

// ---- Exploration and genocide -------------------------------------------------------

class CAIExplorePlan : public CAIPlan {
public:
    explicit CAIExplorePlan(CAIKing* king);

    bool IsExplorationPlan() const override { return true; }
    // Attaches the plan to the parent and stores the target.
    void Init(CAIAgent* parent, std::int32_t target);
    std::int32_t GetTarget() const override { return target_; }
    std::int32_t GetTargetProvince() const override { return target_; }
    bool HasReceivedUnit() const { return unitReceived_ != 0; }
    // A new target chosen and the unit sent there; false: the plan ends.
    virtual bool ChooseNextTarget() = 0;

protected:
    std::int32_t target_ = 0;
    std::uint8_t unitReceived_ = 0;
};

class CAIExploreSeaZonePlan : public CAIExplorePlan {
public:
    explicit CAIExploreSeaZonePlan(CAIKing* king) : CAIExplorePlan(king) {}
    std::int32_t GetPlanType() const override { return kPlanExploreSeaZone; }

    // Asks the king for one fleet for the zone.
    void Start() override;
    bool HasFleets() const override { return true; }
    CKVUnitList* GetFleetList() override { return &fleets_; }
    bool AddFleet(CKVUnit* fleet) override;
    void RemoveFleet(CKVUnit* fleet) override { fleets_.Remove(fleet); }
    // The fleet arrived (stopped): at the target the next zone, elsewhere
    // with nothing left to sail the end.
    void OnFleetStopped(CKVUnit* fleet) override;
    bool ChooseNextTarget() override;

    // Rates the zone into the plan's priority.
    void RateSeaZone(std::int32_t zone);
    // The attrition detour: the nearest port of the country, a
    // co-belligerent or a vassal that the fleet can reach; 0 for none.
    std::int32_t FindDetourPort(const CKVUnit& fleet) const;

private:
    CKVUnitList fleets_;
};

class CAIExploreProvincePlan : public CAIExplorePlan {
public:
    explicit CAIExploreProvincePlan(CAIKing* king) : CAIExplorePlan(king) {}
    std::int32_t GetPlanType() const override { return kPlanExploreProvince; }

    // Asks the king for an army of 4,000 men at the meeting province.
    void Start() override;
    void OnTick(std::int32_t value) override;
    bool HasArmies() const override { return true; }
    CKVUnitList* GetArmyList() override { return &armies_; }
    bool AddArmy(CKVUnit* army) override;
    void RemoveArmy(CKVUnit* army) override { armies_.Remove(army); }
    void OnArmyStopped(CKVUnit* army) override;
    bool ChooseNextTarget() override;
    virtual void OnReachedTarget(CKVUnit* army);

    // Rates the province into the plan's priority.
    void RateProvince(std::int32_t province);
    // The province the army is asked for: the last discovered land
    // neighbour of the target, else the capital.
    std::int32_t GetMeetingProvince() const;

protected:
    LandRatingTerms LandTermsOf(const CProvince& province) const;
    CKVUnitList armies_;

private:
    // The serve (ArmyServeMarkFor) whose last offer the plan refused
    // leaving the world as it was: the next offer of that serve searches
    // its land route knowing the target's land approach. 0 for none.
    std::uint64_t refusedServe_ = 0;
};

class CAIGenocidePlan : public CAIExploreProvincePlan {
public:
    explicit CAIGenocidePlan(CAIKing* king) : CAIExploreProvincePlan(king) {}
    std::int32_t GetPlanType() const override { return kPlanGenocide; }

    // Asks for an army of 1.5 x the natives' men at the target.
    void Start() override;
    void OnTick(std::int32_t value) override;
    bool ChooseNextTarget() override;
    void OnReachedTarget(CKVUnit* army) override;

    // Rates the province into the plan's priority.
    void RateGenocideTarget(std::int32_t province);
};
