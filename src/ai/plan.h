// Plans: agents that pursue one goal for their country (send a colonist,
// build a barrack, attack a province). A plan asks its king for resources
// by request; a sub-plan belongs to the root plan of its chain, whose
// priority stands for the whole chain and which lists every unit used
// anywhere in it.
#pragma once

#include <cstdint>

#include "ai/agent.h"
#include "core/game_date.h"

class CAIRequest;

// The number of named plan types; a type at or above it is undefined.
inline constexpr std::int32_t kPlanTypeCount = 69;
// The debug name of a plan type; "_CAI_PLAN_UNDEFINED_" outside 0 to 68.
const char* GetPlanTypeName(std::int32_t type);

class CAIPlan : public CAIPeon {
public:
    CAIPlan(CKVCountry* owner, CAIKing* king);
    // The open requests still naming the plan forget it.
    ~CAIPlan() override;

    virtual std::int32_t GetPlanType() const = 0;
    virtual bool IsMilitaryPlan() const override { return false; }
    virtual void ComputePriority() { priority_ = 1.0f; }
    // True when the root plan's priority is greater than the other's root's.
    bool ComparePriority(const CAIPlan& other) const;
    virtual std::int32_t GetTarget() const { return -1; }

    // The root becomes the parent's root when the parent is a plan.
    void SetParent(CAIAgent* parent) override;
    // The king withdraws the plan's requests, then the agent's release.
    void Release() override;
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    const char* GetTypeName() const override { return GetPlanTypeName(GetPlanType()); }
    CAIKing* GetKing() override { return king_; }

    // A unit offered to the plan is cut to what its army or fleet request
    // needs; a surplus worth a unit of its own is split off (plan_fitting.cpp).
    CKVUnit* FitArmy(CKVUnit* army) override;
    CKVUnit* FitFleet(CKVUnit* fleet) override;
    CKVUnit* FitUnit(CKVUnit* unit) override;
    // A cancelled child cancels a running plan.
    void OnChildCancelled(CAIAgent* child) override;

    // Used units live at the root plan.
    void AssignUnit(CKVUnit* unit) override;
    void ReleaseAllUnits() override;
    bool UsesUnit(const CKVUnit* unit) const override;
    void DropUnit(CKVUnit* unit) override;
    void AddUsedUnit(CKVUnit* unit) override;

    CAIPlan* GetRootPlan() const { return root_; }
    float GetPriority() const { return priority_; }
    void SetPriority(float priority) { priority_ = priority; }
    float GetRootPriority() const final { return root_ != nullptr ? root_->priority_ : priority_; }
    // Asks the cache for what a serve of the plan's request reads first:
    // its table and flags, and where its root is named. Then, once those
    // have had time to arrive, for the root's priority. Only hints: nothing
    // is read for the game.
    void PrefetchForServe() const {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
        __builtin_prefetch(&root_);
    }
    void PrefetchRootPriority() const {
        if (root_ != nullptr) __builtin_prefetch(&root_->priority_);
    }
    const GameDate& GetStartDate() const { return startDate_; }
    void SetStartDate(const GameDate& date) { startDate_ = date; }
    // The plan's open request of a kind (0 to 8); null for none.
    CAIRequest* GetRequest(std::int32_t kind) const;
    void SetRequest(std::int32_t kind, CAIRequest* request);

private:
    CAIKing* king_;
    CAIPlan* root_;
    float priority_ = 0.0f;
    GameDate startDate_;
    CAIRequest* requests_[kRequestKinds] = {};
};
