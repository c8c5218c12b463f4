// The computer player's agents: every actor of a computer-run country (its
// king, ministers, generals, admirals and plans) is an agent in one tree
// rooted at the king. An agent holds resources, may hold armies, fleets and
// provinces, uses units, and lives through start, finish or cancel, release
// and a kill event that deletes it. Agents exist on the authority only.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "ai/subscriber.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"

class CKVCombat;
class CKVCountry;
class CKVOwnerArea;
class CKVUnit;
class CKVUnitList;
class CProvince;
class CAIAgent;
class CAIKing;
class CAIPlan;
class CAIMinister;

// Request kinds, the index of every per-kind table of the king and the plans.
enum AIRequestKind : std::int32_t {
    kRequestMoney = 0,
    kRequestManpower = 1,
    kRequestColonists = 2,
    kRequestDiplomats = 3,
    kRequestMerchants = 4,
    kRequestArmy = 5,
    kRequestFleet = 6,
    kRequestBarrack = 7,
    kRequestPort = 8,
};
inline constexpr std::int32_t kRequestKinds = 9;

// What an agent is, for the lists that hold agents of several kinds (the
// king's generals and admirals): each class that a list's reader looks for
// answers its own kind, and a class derived from it answers the same, so a
// test of the kind answers what a cast to that class would.
enum class AgentKind : std::uint8_t {
    kAgent = 0,            // none of the kinds below
    kMilitaryMinister = 1, // a military minister that is neither a general nor an admiral
    kGeneral = 2,          // a general (an invasion general too)
    kAdmiral = 3,
};

// Agents alive now, and agents deleted since the game was built.
std::int32_t GetLiveAgentCount();
std::int32_t GetDeletedAgentCount();
void ResetDeletedAgentCount();
// Deletes every agent still alive (game teardown: agents released but not
// yet reached by their kill event, and whole trees).
void DeleteAllAgents();
// Deletes every agent of the country still alive but the one kept, the
// newest first (a country leaving play: none may outlive it).
void DeleteAgentsOf(const CKVCountry* country, const CAIAgent* keep);

class CAIAgent : public CKVObj, public CIdentity, public CAISubscriber {
public:
    explicit CAIAgent(CKVCountry* owner = nullptr);
    // Lets go of the units it uses and leaves its identity and every
    // notification list; the children are not deleted.
    ~CAIAgent() override;
    CAIAgent(const CAIAgent&) = delete;
    CAIAgent& operator=(const CAIAgent&) = delete;

    CKVCountry* GetOwner() const { return owner_; }
    CAIAgent* GetParent() const { return parent_; }
    bool IsCancelled() const { return cancelled_ != 0; }
    bool IsFinished() const { return finished_ != 0; }

    // A fresh agent identity (never a saved one).
    bool AssignNewID() override;
    int HandleEvent(CKVEvent* event) override { return OnEvent(event); }
    // The kill deletes the agent; the AI tick reaches OnTick while active.
    virtual int OnEvent(CKVEvent* event);
    virtual bool IsActive() const { return active_ != 0; }
    virtual void OnTick(std::int32_t /*value*/) {}

    // ---- Life cycle ----
    // Stores the parent and gives the agent a fresh identity.
    virtual void SetParent(CAIAgent* parent);
    // Clears active; cancels the active children and removes the others.
    virtual void Stop();
    // Hands what it holds back to the king (when active), lets its units go
    // and queues its own kill.
    virtual void Release();
    virtual void Abort() { Cancel(); }
    virtual void Start() { active_ = 1; }
    virtual void Finish();
    virtual void Cancel();
    // Fitting a unit to the agent's need: the base keeps it whole.
    virtual CKVUnit* FitArmy(CKVUnit* army) { return army; }
    virtual CKVUnit* FitFleet(CKVUnit* fleet) { return fleet; }
    virtual CKVUnit* FitUnit(CKVUnit* unit) { return unit; }

    // Every concrete agent answers its king (the king itself); a bare
    // agent answers none.
    virtual CAIKing* GetKing() { return nullptr; }
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    virtual const char* GetTypeName() const { return "Agent"; }
    virtual CAIMinister* AsMinister() { return nullptr; }
    virtual bool IsMinister() const { return false; }
    // A virtual call where a cast walked the class tree.
    virtual AgentKind Kind() const { return AgentKind::kAgent; }
    bool IsMilitaryMinister() const { return Kind() != AgentKind::kAgent; }

    // ---- Children ----
    virtual void AddChild(CAIAgent* child);
    virtual void EraseChild(CAIAgent* child);
    // Erases the child and, when this agent is its parent, releases it.
    virtual void RemoveChild(CAIAgent* child);
    virtual void OnChildFinished(CAIAgent* child) { RemoveChild(child); }
    virtual void OnChildCancelled(CAIAgent* child) { RemoveChild(child); }
    const CList<CAIAgent*>& GetChildList() const { return children_; }

    // Orders the unit to the province along a land route (a naval one for
    // a fleet), stopping stopShort provinces before it: 0 ordered, 1 there
    // already (or halted short of it), 2 no route, 3 not available
    // (unit_orders.cpp).
    virtual std::int32_t MoveUnitTo(CKVUnit* unit, CProvince* target, std::int32_t stopShort = 0);

    // ---- Resource pools (money, manpower, colonists, diplomats, merchants) ----
    virtual float GetMoney() const { return 0.0f; }
    virtual void AddMoney(float /*amount*/) {}
    virtual void TakeMoney(float /*amount*/) {}
    virtual float GetManpower() const { return 0.0f; }
    virtual void AddManpower(float /*amount*/) {}
    virtual void TakeManpower(float /*amount*/) {}
    virtual float GetColonists() const { return 0.0f; }
    virtual void AddColonists(float /*amount*/) {}
    virtual void TakeColonists(float /*amount*/) {}
    virtual float GetDiplomats() const { return 0.0f; }
    virtual void AddDiplomats(float /*amount*/) {}
    virtual void TakeDiplomats(float /*amount*/) {}
    virtual float GetMerchants() const { return 0.0f; }
    virtual void AddMerchants(float /*amount*/) {}
    virtual void TakeMerchants(float /*amount*/) {}
    // The pool of a value kind (0 to 4); 0 for any other kind.
    float GetPool(std::int32_t kind) const;
    void AddToPool(std::int32_t kind, float amount);
    void TakeFromPool(std::int32_t kind, float amount);

    // ---- Units used ----
    // A unit available for orders joins the used units (head) and the agent
    // the unit's user list (head), once.
    virtual void AssignUnit(CKVUnit* unit);
    virtual void ReleaseAllUnits();
    virtual bool UsesUnit(const CKVUnit* unit) const;
    virtual void DropUnit(CKVUnit* unit);
    virtual void AddUsedUnit(CKVUnit* unit);

    // ---- Armies, fleets and provinces held ----
    virtual bool HasArmies() const { return false; }
    virtual CKVUnitList* GetArmyList() { return nullptr; }
    virtual bool AddArmy(CKVUnit* /*army*/) { return false; }
    virtual void RemoveArmy(CKVUnit* /*army*/) {}
    virtual bool HasFleets() const { return false; }
    virtual CKVUnitList* GetFleetList() { return nullptr; }
    virtual bool AddFleet(CKVUnit* /*fleet*/) { return false; }
    virtual void RemoveFleet(CKVUnit* /*fleet*/) {}
    virtual CList<CProvince*>* GetBarrackProvinces() { return nullptr; }
    virtual void AddBarrackProvince(CProvince* /*province*/) {}
    virtual bool ReleaseBarrackProvince(CProvince* /*province*/) { return false; }
    virtual CList<CProvince*>* GetPortProvinces() { return nullptr; }
    virtual void AddPortProvince(CProvince* /*province*/) {}
    virtual bool ReleasePortProvince(CProvince* /*province*/) { return false; }

    // ---- What the rules ask of an agent ----
    // Asked each combat day of the combat for the agent holding a side's
    // first unit; true when it ordered that side's retreat.
    virtual bool OnCombatDay(CKVCombat* /*combat*/) { return false; }
    // A unit the agent holds or uses is destroyed: it leaves the used units
    // and the army and fleet lists.
    virtual void OnUnitGone(CKVUnit* unit);
    // What a king hears of its country's owner areas.
    virtual void OnLandAreaChanged(CKVOwnerArea* /*area*/) {}
    virtual void CreateAdmiralFor(CKVOwnerArea* /*seaArea*/) {}
    virtual void CancelAdmiralFor(CKVOwnerArea* /*seaArea*/) {}

    // Notification lists (kinds 0 to 35); a kind out of range is ignored.
    void Subscribe(std::int32_t kind);
    void Unsubscribe(std::int32_t kind);

    // ---- What the AI report reads ----
    std::int32_t GetAgentId() const { return GetID().id; }
    std::vector<CAIAgent*> GetChildren() const;
    std::vector<CKVUnit*> GetArmies() const;
    std::vector<CKVUnit*> GetFleets() const;
    virtual bool IsMilitaryPlan() const { return false; }
    virtual bool IsExplorationPlan() const { return false; }
    virtual std::int32_t GetTargetProvince() const { return -1; }
    virtual float GetRootPriority() const { return 0.0f; }
    // A general's or admiral's area and a general's base province.
    virtual std::vector<std::int32_t> GetAreaProvinces() const { return {}; }
    virtual std::int32_t GetBaseProvince() const { return -1; }

protected:
    // The children for an agent that orders them itself (the foreign
    // minister keeps its plans by priority and walks them with removals
    // deferred).
    CList<CAIAgent*>& ChildList() { return children_; }
    const CList<CKVUnit*>& UsedUnits() const { return used_; }
    void SetActiveFlag(bool active) { active_ = active ? 1 : 0; }

private:
    CKVCountry* owner_;
    std::uint8_t active_ = 0;
    std::uint8_t cancelled_ = 0;
    std::uint8_t finished_ = 0;
    CAIAgent* parent_ = nullptr;
    CList<CAIAgent*> children_;
    CList<CKVUnit*> used_;
    std::vector<std::int32_t> subscriptions_;
    std::list<CAIAgent*>::iterator liveEntry_;
    // The agents whose parent this is (listed or not among the children),
    // and this agent's place among its parent's.
    std::list<CAIAgent*> dependents_;
    std::list<CAIAgent*>::iterator parentEntry_;
};

// An agent without state of its own: the base of ministers and plans.
class CAIPeon : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
};

// A minister (financial, expansion, architect, foreign, generals, admirals):
// an agent with its king.
class CAIMinister : public CAIPeon {
public:
    CAIMinister(CKVCountry* owner, CAIKing* king) : CAIPeon(owner), king_(king) {}
    CAIKing* GetKing() override { return king_; }
    CAIMinister* AsMinister() override { return this; }
    bool IsMinister() const override { return true; }

private:
    CAIKing* king_;
};

// ---- Handing things to a holder ----
// An army to AddArmy, a fleet to AddFleet; whether the holder took it.
bool GiveUnitToAgent(CAIAgent* holder, CKVUnit* unit);
// Every unit of the list not being removed, until the first refusal (the
// walk goes on); true when none was refused.
bool GiveAllUnitsToAgent(CKVUnitList& units, CAIAgent* holder);
// The province's holder becomes the agent, which takes it as a barrack
// (port) province; a plan that keeps it enters its king's holder list.
void GiveBarrackProvince(CProvince* province, CAIAgent* holder);
void GivePortProvince(CProvince* province, CAIAgent* holder);
void MoveBarrackProvince(CProvince* province, CAIAgent* from, CAIAgent* to);
void MovePortProvince(CProvince* province, CAIAgent* from, CAIAgent* to);
// Money from an agent to a plan (entered in its king's money holders).
void GiveMoneyToAgent(CAIAgent* from, CAIAgent* to, float amount);
// The unit leaves its old holder and the agent (unless cancelled or
// finished) becomes its holder, the unit at the head of its list (at its
// tail with `atTail`), listed once.
void ClaimUnitForAgent(CKVUnit* unit, CAIAgent* agent, bool atTail = false);
// A unit is available for orders when it is not retreating and fights no
// battle (a cover or a siege does not count).
bool IsAvailableForOrders(const CKVUnit* unit);

// The king of a computer-run country; null for any other country or
// before its king exists.
CAIKing* GetKingOf(const CKVCountry* country);
