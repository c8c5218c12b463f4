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

private:
    CKVCountry* owner_;
    bool active_ = true;
    std::vector<std::int32_t> subscriptions_;
};

// The agent that holds a computer-run country's units and provinces: its
// king. Null for a country the computer does not run or before its king
// exists.
CAIAgent* GetKingOf(const CKVCountry* country);
