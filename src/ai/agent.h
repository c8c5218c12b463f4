// The computer player's agents. Stand-in until the agent tree is built: an
// agent with its owner country, its active flag, its subscriptions (which
// its destructor drops), the AI tick, and the operations the rules call on
// it, each doing the least: it keeps no army or fleet (AddArmy and AddFleet
// refuse), asks for no combat day and forgets a unit that is gone.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/subscriber.h"
#include "core/identity.h"
#include "core/kv_object.h"

class CKVCountry;
class CKVOwnerArea;

class CAIAgent : public CKVObj, public CIdentity, public CAISubscriber {
public:
    explicit CAIAgent(CKVCountry* owner = nullptr) : owner_(owner) {}
    // Leaves every notification list it is on.
    ~CAIAgent() override;

    CKVCountry* GetOwner() const { return owner_; }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    // Plans hear first: they subscribe at the head of a list.
    virtual bool IsPlan() const { return false; }

    // The AI tick (a local event dated ahead, ScheduleAITick) reaches
    // OnTick while the agent is active.
    int HandleEvent(CKVEvent* event) override;
    virtual void OnTick(std::int32_t /*value*/) {}

    // Asked each combat day for the agent holding a side's first unit.
    virtual bool OnCombatDay() { return false; }
    // Taking and dropping armies and fleets: the stand-in keeps none.
    virtual bool AddArmy(CKVUnit* /*army*/) { return false; }
    virtual bool AddFleet(CKVUnit* /*fleet*/) { return false; }
    virtual void RemoveArmy(CKVUnit* /*army*/) {}
    virtual void RemoveFleet(CKVUnit* /*fleet*/) {}
    // A unit the agent holds or follows is destroyed.
    virtual void OnUnitGone(CKVUnit* /*unit*/) {}

    // What a king hears of its country's owner areas: a land area changed,
    // a sea area became a neighbour of a land area (an admiral for it) or
    // stopped being one (its admiral is cancelled).
    virtual void OnLandAreaChanged(CKVOwnerArea* /*area*/) {}
    virtual void CreateAdmiralFor(CKVOwnerArea* /*seaArea*/) {}
    virtual void CancelAdmiralFor(CKVOwnerArea* /*seaArea*/) {}

    // Notification lists (kinds 0 to 35); a kind out of range is ignored.
    void Subscribe(std::int32_t kind);
    void Unsubscribe(std::int32_t kind);

    // ---- What the AI report reads of the agent tree ----
    // Stand-in until "The computer player" builds the agents: the reads
    // answer an empty agent unless a subclass (the agents to come, tests)
    // answers more.
    virtual const char* GetTypeName() const { return "Agent"; }
    // The dynamic identity's id.
    std::int32_t GetAgentId() const { return GetID().id; }
    // The child agents in list order; the armies and fleets held.
    virtual std::vector<CAIAgent*> GetChildren() const { return {}; }
    virtual std::vector<CKVUnit*> GetArmies() const { return {}; }
    virtual std::vector<CKVUnit*> GetFleets() const { return {}; }
    // A plan that leads armies and fleets at a target province.
    virtual bool IsMilitaryPlan() const { return false; }
    // An exploration or genocide plan (one unit from target to target).
    virtual bool IsExplorationPlan() const { return false; }
    // The target province (-1 none) and the root plan's priority.
    virtual std::int32_t GetTargetProvince() const { return -1; }
    virtual float GetRootPriority() const { return 0.0f; }
    // A general's or admiral's area (province ids) and a general's base
    // province (-1 none).
    virtual std::vector<std::int32_t> GetAreaProvinces() const { return {}; }
    virtual std::int32_t GetBaseProvince() const { return -1; }

    // A king's reads: its mode (0 Dominance, 1 Buildup, 2 Colonize), its
    // architect, foreign minister and that minister's target country
    // (0 none), its generals, its expansion minister and its admirals.
    virtual std::int32_t GetKingMode() const { return 0; }
    virtual CAIAgent* GetArchitect() const { return nullptr; }
    virtual std::int32_t GetForeignTarget() const { return 0; }
    virtual std::vector<CAIAgent*> GetGenerals() const { return {}; }
    virtual CAIAgent* GetExpansionMinister() const { return nullptr; }
    virtual std::vector<CAIAgent*> GetAdmirals() const { return {}; }

private:
    CKVCountry* owner_;
    bool active_ = true;
    std::vector<std::int32_t> subscriptions_;
};

// The agent that holds a computer-run country's units and provinces: its
// king. Null for a country the computer does not run or before its king
// exists.
CAIAgent* GetKingOf(const CKVCountry* country);
