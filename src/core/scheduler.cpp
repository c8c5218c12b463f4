#include "core/scheduler.h"

#include "core/agent_events.h"
#include "core/dynamic_heap.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/kvid.h"

#include "core/game_services.h"
#include "core/net_event.h"
#include "core/timer.h"
#include "platform/timer.h"

namespace {

// Empties a queue of owned events, deleting each.
template <typename T>
void DeleteQueued(CQueue<T*>& queue) {
    while (auto item = queue.Pop()) delete *item;
}

// A kill that never arrives (the game ends first) still deletes its
// object, as its delivery would: an object taken out of play is held by
// nothing else (a unit removed from its country, its province and its
// fights), and would be lost with the event.
void DeleteEventAndItsKilledObject(CKVEvent* event) {
    if (event->GetType() == _CKVEVT_KILL_ && event->GetDeliverLocallyFlag())
        delete ResolveID(event->GetTarget());
    delete event;
}

// The raw tick count that bounds a frame's event work; without a clock
// (the timer could not start) the milliseconds of a monotonic clock stand in.
std::int64_t RawTicksNow() {
    if (const CKVTimer* clock = GetClock()) return clock->GetRawTicks();
    return platform::MonotonicMilliseconds() / kClockPeriodMs;
}

}  // namespace

CScheduler::~CScheduler() {
    Clear();
    DeleteQueued(input_);
}

namespace {
// The agents' dated events (agent_events.h).
CDynamicHeap<CKVEvent>& AgentDated() {
    static CDynamicHeap<CKVEvent> heap;
    return heap;
}
}  // namespace

void ForEachAgentEvent(const std::function<void(CKVEvent*)>& fn) { AgentDated().ForEach(fn); }
std::int32_t AgentEventCount() { return AgentDated().Count(); }

void CScheduler::ScheduleEvent(CKVEvent* event, bool undatedOnly) {
    if (event == nullptr) return;
    if (!undatedOnly && event->IsDated() && event->GetTarget().type == kIdTypeAgent)
        AgentDated().Insert(event);
    else if (!undatedOnly && event->IsDated())
        dated_.Insert(event);
    else
        undated_.Push(event);
}

CKVEvent* CScheduler::PopReadyEvent() {
    if (auto front = undated_.Pop()) return *front;
    if (dated_.IsTopOnOrBefore(GetCurrentDate())) return dated_.Pop();
    if (AgentDated().IsTopOnOrBefore(GetCurrentDate())) return AgentDated().Pop();
    return nullptr;
}

CKVEvent* CScheduler::PeekNext() const {
    if (auto* front = undated_.Front()) return front->item;
    CKVEvent* shared = dated_.PeekTop();
    CKVEvent* agent = AgentDated().PeekTop();
    if (shared == nullptr) return agent;
    if (agent == nullptr) return shared;
    return IsDateBefore(agent->GetDate(), shared->GetDate()) ? agent : shared;
}

CKVEvent* CScheduler::PeekReadyEvent() const {
    if (auto* front = undated_.Front()) return front->item;
    if (dated_.IsTopOnOrBefore(GetCurrentDate())) return dated_.PeekTop();
    if (AgentDated().IsTopOnOrBefore(GetCurrentDate())) return AgentDated().PeekTop();
    return nullptr;
}

// Most events go to a run-time object (an agent's tick, a unit's order)
// found through a registry: a slot and then the object, each far from the
// last event's in memory. While one event is delivered, the slots of the
// one that is ready after it are asked for, and once it is done the object
// they name: the next delivery then finds both on their way or in. What is
// ready next may change meanwhile (a delivery schedules events of its own);
// then the hints were wasted, never wrong.
bool CScheduler::RunNextEvent() {
    CKVEvent* event = PopReadyEvent();
    if (event == nullptr) return false;
    if (const CKVEvent* next = PeekReadyEvent()) PrefetchRegistrySlots(next->GetTarget());
    event->Dispatch();
    delete event;
    if (const CKVEvent* next = PeekReadyEvent()) PrefetchRegisteredObject(next->GetTarget());
    return true;
}

void CScheduler::RunReadyEvents() {
    while (RunNextEvent()) {
    }
}

std::int32_t CScheduler::RunEventsWithinBudget(std::int32_t rawTickBudget) {
    const std::int64_t start = RawTicksNow();
    std::int32_t ran = 0;
    while (RunNextEvent()) {
        ++ran;
        if (RawTicksNow() - start >= rawTickBudget) break;
    }
    return ran;
}

void CScheduler::AddOutgoingEvent(CKVNetEvent* event) {
    if (event != nullptr) outgoing_.AddTail(event);
}

void CScheduler::FlushOutgoingEvents() {
    const bool networkGame = GetGameServices().isNetworkGame();
    while (CListNode<CKVNetEvent*>* node = outgoing_.GetHead()) {
        CKVNetEvent* event = node->item;
        outgoing_.RemoveNode(node);
        if (networkGame) {
            event->StampDate(GetCurrentDate());
            event->Dispatch();
        }
        delete event;
    }
}

void CScheduler::PostInputEvent(CKVEvent* event) {
    if (event != nullptr) input_.Push(event);
}

void CScheduler::DropInputEvents() { DeleteQueued(input_); }

void CScheduler::RunInputEvents() {
    while (auto event = input_.Pop()) {
        (*event)->Dispatch();
        delete *event;
    }
}

std::int32_t CScheduler::CancelPendingEvents(const CKVID& target, std::uint16_t type) {
    std::int32_t cancelled = 0;
    ForEachEvent([&](CKVEvent* event) {
        if (event->GetType() == type && event->GetTarget() == target) {
            event->SetTarget(kNullID);
            ++cancelled;
        }
    });
    return cancelled;
}

void CScheduler::Clear() {
    while (auto event = undated_.Pop()) DeleteEventAndItsKilledObject(*event);
    dated_.DrainFromLast(DeleteEventAndItsKilledObject);
    AgentDated().DrainFromLast(DeleteEventAndItsKilledObject);
    outgoing_.DeleteAll();
}

namespace {
CScheduler* g_scheduler = nullptr;
}

CScheduler& GetScheduler() {
    if (g_scheduler == nullptr) g_scheduler = new CScheduler;
    return *g_scheduler;
}

void ResetScheduler() {
    delete g_scheduler;
    g_scheduler = nullptr;
}
