/*
 * Carries an agent from creation to deletion and moves units, provinces and money between agents.
 * Finish and Cancel both run Stop, which takes down the children first, and then tell the parent,
 * whose default answer is RemoveChild and so Release. Release hands the holdings to the king and
 * queues a kill event, and only the delivery of that event deletes the agent. Holding is recorded
 * on both sides, in the agent's lists and in owningAgent, followers or aiHolder, so the functions
 * here have to keep the two in step.
 */
#include "ai/agent.h"

#include <cmath>

#include "ai/ai_country.h"
#include "ai/ai_trace.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "country/event_kinds_game.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

// Every agent alive, oldest first: teardown deletes what no kill reached.
std::list<CAIAgent*>& LiveAgents() {
    // Built on first use, so the list exists before the first agent enters it, whatever the order
    // of static initialisation.
    static std::list<CAIAgent*> agents;
    return agents;
}
std::int32_t g_deletedAgents = 0;

}  // namespace

std::int32_t GetLiveAgentCount() { return static_cast<std::int32_t>(LiveAgents().size()); }
std::int32_t GetDeletedAgentCount() { return g_deletedAgents; }
void ResetDeletedAgentCount() { g_deletedAgents = 0; }

// The loop ends because each destructor erases its own agent from the live list.
void DeleteAllAgents() {
    // Children first: the newest agents go first, so a parent never sees a
    // child deleted after it.
    while (!LiveAgents().empty()) delete LiveAgents().back();
}

void DeleteAgentsOf(const CKVCountry* country, const CAIAgent* keep) {
    if (country == nullptr) return;
    // The agents are collected before any is deleted, since each deletion erases a list entry and
    // would invalidate the iterator standing on it.
    std::vector<CAIAgent*> doomed;
    for (auto it = LiveAgents().rbegin(); it != LiveAgents().rend(); ++it)
        if (*it != keep && (*it)->GetOwner() == country) doomed.push_back(*it);
    for (CAIAgent* agent : doomed) delete agent;
}

CAIAgent::CAIAgent(CKVCountry* owner) : owner_(owner) {
    LiveAgents().push_back(this);
    // Iterators of a std::list stay valid while other entries come and go, so the destructor can
    // erase this entry without a search.
    liveEntry_ = std::prev(LiveAgents().end());
}

CAIAgent::~CAIAgent() {
    // In a destructor this virtual call runs the version of this class, not an override, because
    // the derived parts are already gone.
    ReleaseAllUnits();
    used_.RemoveAll();
    // Units that still name the agent as their holder forget it.
    if (owner_ != nullptr)
        for (CKVUnitList* list : {&owner_->units, &owner_->unitsinproduction})
            list->ForEach([this](CKVUnit* unit) {
                if (unit != nullptr && unit->owningAgent == this) unit->owningAgent = nullptr;
            });
    // Calls RemoveSubscriber directly, because Unsubscribe would erase from subscriptions_ while
    // it is being walked.
    for (std::int32_t kind : subscriptions_) RemoveSubscriber(kind, this);
    // A child outliving its parent (teardown) forgets it.
    for (CAIAgent* agent : dependents_) agent->parent_ = nullptr;
    dependents_.clear();
    // A parent that died first has set parent_ to null, so parentEntry_ is used only while the
    // list it points into still exists.
    if (parent_ != nullptr) parent_->dependents_.erase(parentEntry_);
    children_.RemoveAll();
    Unregister();
    LiveAgents().erase(liveEntry_);
    ++g_deletedAgents;
}

bool CAIAgent::AssignNewID() { return SetID(NewAgentID()); }

int CAIAgent::OnEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (event->GetType() == _CKVEVT_KILL_) {
        // The registry delivers a kill by deleting; one reaching the agent
        // here (a direct call) deletes what it names.
        if (CIdentity* target = ResolveIdentity(event->GetTarget())) delete target;
        // The deleted target may be this very agent, so no member may be touched between the
        // delete and this return.
        return kEventTaken;
    }
    if (event->GetType() == _CKVEVT_AI_TICK_) {
        // A tick reaching an agent that stopped is used up without effect.
        if (IsActive()) OnTick(static_cast<CKVIntEvent*>(event)->GetValue());
        return kEventTaken;
    }
    return kEventNotTaken;
}

// Moves the agent between the parents' dependents_ lists only. The list that Stop walks is filled
// separately by AddChild, so an agent needs both calls to be a full child. A null parent detaches
// it.
void CAIAgent::SetParent(CAIAgent* parent) {
    if (parent_ != nullptr) parent_->dependents_.erase(parentEntry_);
    parent_ = parent;
    if (parent_ != nullptr) parentEntry_ = parent_->dependents_.insert(parent_->dependents_.end(), this);
    AssignNewID();
}

void CAIAgent::Stop() {
    active_ = 0;
    while (!children_.IsEmpty()) {
        // The head is read afresh on each pass instead of iterating, because cancelling or
        // removing a child changes the list. An active child is cancelled and so stops its own
        // children in turn; an inactive one is removed without a cancel.
        CAIAgent* child = children_.GetHeadItem();
        if (child != nullptr && child->IsActive()) {
            child->Cancel();
            // A child that stays listed after its cancel (a parent that
            // keeps it) is removed, so the loop ends.
            if (!children_.IsEmpty() && children_.GetHeadItem() == child) RemoveChild(child);
        } else {
            RemoveChild(child);
        }
    }
}

// The flag is set before anything else, so ClaimUnitForAgent already refuses to give this agent
// units while its children are being stopped. Unlike Cancel, an agent without a parent is not
// released here.
void CAIAgent::Finish() {
    finished_ = 1;
    Stop();
    if (parent_ != nullptr) parent_->OnChildFinished(this);
}

void CAIAgent::Cancel() {
    cancelled_ = 1;
    Stop();
    // With a parent the release comes through OnChildCancelled, which by default removes the
    // child; an agent without one has nobody to do that and releases itself.
    if (parent_ != nullptr)
        parent_->OnChildCancelled(this);
    else
        Release();
}

void CAIAgent::Release() {
    CAIKing* king = GetKing();
    // The king cannot hand things to itself, and a stopped king takes nothing back; in both cases
    // only the used units are let go before the kill.
    if (king != nullptr && king->IsActive() && king != this) {
        for (std::int32_t kind = kRequestMoney; kind <= kRequestMerchants; ++kind) {
            // Money, manpower, merchants, colonists, diplomats.
            static constexpr std::int32_t kOrder[] = {kRequestMoney, kRequestManpower, kRequestMerchants,
                                                      kRequestColonists, kRequestDiplomats};
            // The loop variable serves only as an index into kOrder, which works because the five
            // pool kinds are numbered 0 to 4 without a gap. Index 2, for example, picks merchants,
            // not colonists.
            const std::int32_t k = kOrder[kind];
            if (const float held = GetPool(k); held != 0.0f) king->AddToPool(k, held);
        }
        if (CKVUnitList* armies = GetArmyList(); armies != nullptr && !armies->IsEmpty())
            GiveAllUnitsToAgent(*armies, king);
        if (CKVUnitList* fleets = GetFleetList(); fleets != nullptr && !fleets->IsEmpty())
            GiveAllUnitsToAgent(*fleets, king);
        if (CList<CProvince*>* barracks = GetBarrackProvinces()) {
            // Copied first, because each move makes this agent release the province, which can
            // change the list being walked. The ports below are copied for the same reason.
            std::vector<CProvince*> held;
            barracks->ForEach([&](CProvince* p) { held.push_back(p); });
            for (CProvince* province : held) MoveBarrackProvince(province, this, king);
        }
        if (CList<CProvince*>* ports = GetPortProvinces()) {
            std::vector<CProvince*> held;
            ports->ForEach([&](CProvince* p) { held.push_back(p); });
            for (CProvince* province : held) MovePortProvince(province, this, king);
        }
        // Catches units that still name this agent, such as those left over when the king refused
        // one and the hand-over stopped. Only the pointer is redirected, so that it does not
        // outlast the agent; the king's lists are not touched.
        if (CKVCountry* owner = GetOwner())
            owner->units.ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && unit->owningAgent == this) unit->owningAgent = king;
            });
    }
    ReleaseAllUnits();
    // The kill stays on this machine: agents exist on the authority alone.
    auto* kill = new CKVIdentityEvent(_CKVEVT_KILL_, GetID(), GetID());
    kill->SetFlags(false, true);
    // Queued rather than deleted on the spot, because Stop, Cancel or RemoveChild may still be
    // running on this agent further up the call chain and use it after this returns.
    PushUndatedEvent(kill);
}

void CAIAgent::AddChild(CAIAgent* child) {
    if (child != nullptr) children_.AddTail(child);
}

void CAIAgent::EraseChild(CAIAgent* child) { children_.Remove(child); }

// A child listed here but with another parent is only struck off the list, and its release is left
// to that parent. The pointer stays usable after EraseChild, which deletes nothing.
void CAIAgent::RemoveChild(CAIAgent* child) {
    EraseChild(child);
    if (child != nullptr && child->parent_ == this) child->Release();
}

float CAIAgent::GetPool(std::int32_t kind) const {
    switch (kind) {
    case kRequestMoney: return GetMoney();
    case kRequestManpower: return GetManpower();
    case kRequestColonists: return GetColonists();
    case kRequestDiplomats: return GetDiplomats();
    case kRequestMerchants: return GetMerchants();
    default: return 0.0f;
    }
}

// Armies, fleets, barracks and ports share the request numbering (5 to 8) but are not amounts, so
// they fall to the default and change nothing, here as in TakeFromPool.
void CAIAgent::AddToPool(std::int32_t kind, float amount) {
    switch (kind) {
    case kRequestMoney: AddMoney(amount); break;
    case kRequestManpower: AddManpower(amount); break;
    case kRequestColonists: AddColonists(amount); break;
    case kRequestDiplomats: AddDiplomats(amount); break;
    case kRequestMerchants: AddMerchants(amount); break;
    default: break;
    }
}

void CAIAgent::TakeFromPool(std::int32_t kind, float amount) {
    switch (kind) {
    case kRequestMoney: TakeMoney(amount); break;
    case kRequestManpower: TakeManpower(amount); break;
    case kRequestColonists: TakeColonists(amount); break;
    case kRequestDiplomats: TakeDiplomats(amount); break;
    case kRequestMerchants: TakeMerchants(amount); break;
    default: break;
    }
}

// Links both sides, the agent's used units and the unit's followers. The test for a unit already
// used keeps the agent from entering followers twice, where ReleaseAllUnits counts on a single
// Remove. A unit that is retreating or in battle is skipped without notice.
void CAIAgent::AssignUnit(CKVUnit* unit) {
    if (unit == nullptr || !IsAvailableForOrders(unit)) return;
    if (UsesUnit(unit)) return;
    AddUsedUnit(unit);
    unit->followers.AddHead(this);
}

void CAIAgent::ReleaseAllUnits() {
    used_.ForEach([this](CKVUnit* unit) {
        if (unit != nullptr) unit->followers.Remove(this);
    });
    // Emptied only after the walk, which has taken the agent out of every unit's followers.
    used_.RemoveAll();
}

bool CAIAgent::UsesUnit(const CKVUnit* unit) const { return used_.Contains(const_cast<CKVUnit*>(unit)); }

// Changes the agent's side alone: the unit's followers still name the agent unless the caller sees
// to that.
void CAIAgent::DropUnit(CKVUnit* unit) { used_.Remove(unit); }

void CAIAgent::AddUsedUnit(CKVUnit* unit) {
    if (unit != nullptr) used_.AddHead(unit);
}

void CAIAgent::OnUnitGone(CKVUnit* unit) {
    used_.Remove(unit);
    // The list getters answer null for an agent that holds no units of that type, hence the tests.
    if (CKVUnitList* armies = GetArmyList()) armies->Remove(unit);
    if (CKVUnitList* fleets = GetFleetList()) fleets->Remove(unit);
}

void CAIAgent::Subscribe(std::int32_t kind) {
    if (GetSubscriberList(kind) == nullptr) return;
    // IsPlan is virtual, so a call made from a base class constructor would get the base answer;
    // subscribe once the object is fully built.
    AddSubscriber(kind, this, IsPlan());
    subscriptions_.push_back(kind);
}

void CAIAgent::Unsubscribe(std::int32_t kind) {
    RemoveSubscriber(kind, this);
    // Struck from the agent's own record too, so the destructor does not try to leave the list
    // again.
    std::erase(subscriptions_, kind);
}

std::vector<CAIAgent*> CAIAgent::GetChildren() const {
    std::vector<CAIAgent*> out;
    children_.ForEach([&](CAIAgent* child) { out.push_back(child); });
    return out;
}

namespace {
std::vector<CKVUnit*> ListUnits(const CKVUnitList* list) {
    std::vector<CKVUnit*> out;
    if (list != nullptr) list->ForEach([&](CKVUnit* unit) { out.push_back(unit); });
    return out;
}
}  // namespace

// The list getters are not const because holders change the lists through them; the cast is
// harmless here, as the list is only copied.
std::vector<CKVUnit*> CAIAgent::GetArmies() const { return ListUnits(const_cast<CAIAgent*>(this)->GetArmyList()); }
std::vector<CKVUnit*> CAIAgent::GetFleets() const { return ListUnits(const_cast<CAIAgent*>(this)->GetFleetList()); }

// ---- Hand-overs ----------------------------------------------------------

bool GiveUnitToAgent(CAIAgent* holder, CKVUnit* unit) {
    if (holder == nullptr || unit == nullptr) return false;
    return unit->IsLand() ? holder->AddArmy(unit) : holder->AddFleet(unit);
}

bool GiveAllUnitsToAgent(CKVUnitList& units, CAIAgent* holder) {
    // The list may be the giver's own, which the taker's claim changes.
    std::vector<CKVUnit*> listed;
    units.ForEach([&](CKVUnit* unit) { listed.push_back(unit); });
    bool refused = false;
    for (CKVUnit* unit : listed) {
        // After a refusal the loop runs on but offers nothing more: if the second of three units
        // is refused, the first has changed hands, the third has not been tried and the result is
        // false. Null and removed units do not count as refusals, so an empty list gives true.
        if (unit == nullptr || unit->removed != 0 || refused) continue;
        if (!GiveUnitToAgent(holder, unit)) refused = true;
    }
    return !refused;
}

namespace {
void GiveProvince(CProvince* province, CAIAgent* holder, bool port) {
    if (province == nullptr || holder == nullptr) return;
    // Set before the holder is told, so that whatever the add call does to the holder has the last
    // word.
    province->aiHolder = holder;
    if (port)
        holder->AddPortProvince(province);
    else
        holder->AddBarrackProvince(province);
    // The holder is tested again because the add call may have passed the province on; a plan that
    // did not keep it must not be entered with the king.
    if (CAIPlan* plan = holder->AsPlan(); plan != nullptr && province->aiHolder == holder) {
        if (CAIKing* king = plan->GetKing())
            king->AddResourceHolder(port ? kRequestPort : kRequestBarrack, plan);
    }
}
}  // namespace

void GiveBarrackProvince(CProvince* province, CAIAgent* holder) { GiveProvince(province, holder, false); }
void GivePortProvince(CProvince* province, CAIAgent* holder) { GiveProvince(province, holder, true); }

// The old holder lets go before the new one takes over, so the province is not in both lists at
// once. With a null receiver only the release happens.
void MoveBarrackProvince(CProvince* province, CAIAgent* from, CAIAgent* to) {
    if (from != nullptr) from->ReleaseBarrackProvince(province);
    GiveBarrackProvince(province, to);
}

void MovePortProvince(CProvince* province, CAIAgent* from, CAIAgent* to) {
    if (from != nullptr) from->ReleasePortProvince(province);
    GivePortProvince(province, to);
}

void GiveMoneyToAgent(CAIAgent* from, CAIAgent* to, float amount) {
    if (from == nullptr || to == nullptr) return;
    // A receiving plan is entered with the giver's king even when it is inactive, but the money
    // moves only to an active receiver, so both pools change or neither does.
    if (CAIPlan* plan = to->AsPlan()) {
        if (CAIKing* king = from->GetKing()) king->AddResourceHolder(kRequestMoney, plan);
    }
    if (to->IsActive()) {
        from->TakeMoney(amount);
        to->AddMoney(amount);
    }
}

void ClaimUnitForAgent(CKVUnit* unit, CAIAgent* agent, bool atTail) {
    if (unit == nullptr || agent == nullptr) return;
    const bool land = unit->IsLand();
    if (IsAITracing()) {
        // Counts rounded up: artillery, cavalry, infantry (warships,
        // galleys, transports).
        const CAIAgent* holder = unit->owningAgent;
        AITrace("%s claims %s %d (%d/%d/%d) in %d from %s", agent->GetTypeName(), land ? "army" : "fleet",
                unit->GetID().id, static_cast<int>(std::ceil(unit->counts[0])),
                static_cast<int>(std::ceil(unit->counts[1])), static_cast<int>(std::ceil(unit->counts[2])),
                unit->location, holder != nullptr ? holder->GetTypeName() : "NONE");
    }
    // The old holder drops the unit before the new one lists it, which keeps it out of two agents'
    // lists. A claim by the present holder skips this, and the Contains test below then keeps the
    // unit's place in the list.
    if (CAIAgent* old = unit->owningAgent; old != nullptr && old != agent) {
        if (land)
            old->RemoveArmy(unit);
        else
            old->RemoveFleet(unit);
    }
    // An ended agent is due to be released, so it must not become the holder of anything new.
    if (agent->IsCancelled() || agent->IsFinished()) return;
    unit->owningAgent = agent;
    CKVUnitList* list = land ? agent->GetArmyList() : agent->GetFleetList();
    // An agent without a list for this type of unit still becomes its holder, through owningAgent
    // alone.
    if (list == nullptr || list->Contains(unit)) return;
    if (atTail)
        list->AddTail(unit);
    else
        list->AddHead(unit);
}

bool IsAvailableForOrders(const CKVUnit* unit) {
    return unit != nullptr && !unit->IsRetreating() && unit->battle == nullptr;
}

CAIKing* GetKingOf(const CKVCountry* country) {
    if (country == nullptr || !country->IsAIControlled()) return nullptr;
    // Being computer-run does not prove the object's class, so the cast is checked and a country
    // of another class gives null.
    const auto* ai = dynamic_cast<const CKVAI*>(country);
    return ai != nullptr ? ai->king : nullptr;
}
