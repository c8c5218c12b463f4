// The scheduler: every event waiting to run.
//
// Undated events wait in a first-in first-out queue that is always served
// first; dated events in a min-heap by date, ready once their date is on
// or before the clock's current date. It also holds the network copies of
// dispatched events until the end of the frame, and the mouse and keyboard
// events until the next frame. It owns every event it holds.
#pragma once

#include <cstdint>

#include "core/dynamic_heap.h"
#include "core/event.h"
#include "core/list.h"

class CKVNetEvent;

class CScheduler {
public:
    CScheduler() = default;
    // Deletes every event it still holds.
    virtual ~CScheduler();
    CScheduler(const CScheduler&) = delete;
    CScheduler& operator=(const CScheduler&) = delete;

    // Dated events go to the heap (unless undatedOnly), others to the queue.
    void ScheduleEvent(CKVEvent* event, bool undatedOnly);

    // The front of the queue; else the earliest dated event when its date is
    // on or before today; else null. The caller owns what it gets.
    CKVEvent* PopReadyEvent();
    // What PopReadyEvent would look at first, without the date test.
    CKVEvent* PeekNext() const;
    // What PopReadyEvent would return now, left where it is.
    CKVEvent* PeekReadyEvent() const;
    CKVEvent* PeekDated() const { return dated_.PeekTop(); }

    std::int32_t DatedCount() const { return dated_.Count(); }
    bool IsDatedEmpty() const { return dated_.IsEmpty(); }
    bool IsUndatedEmpty() const { return undated_.IsEmpty(); }
    // Dated plus undated.
    std::int32_t Count() const { return dated_.Count() + undated_.GetCount(); }
    bool IsEmpty() const { return dated_.IsEmpty() && undated_.IsEmpty(); }

    // Runs ready events until none is ready; events queued or falling due
    // meanwhile run in the same call.
    void RunReadyEvents();
    // Runs one ready event; false when none was ready.
    bool RunNextEvent();
    // The in-game frame's event work: runs ready events one by one until
    // none is ready or the clock's raw tick count has advanced by
    // `rawTickBudget` or more since the call began; at least one is tried.
    // Returns how many ran.
    std::int32_t RunEventsWithinBudget(std::int32_t rawTickBudget = 3);

    // The network copies made by dispatch (CKVEvent::Dispatch only).
    void AddOutgoingEvent(CKVNetEvent* event);
    const CList<CKVNetEvent*>& GetOutgoingEvents() const { return outgoing_; }
    // In a network game stamps today's date on each copy and sends it; in
    // every case deletes it.
    void FlushOutgoingEvents();

    // Mouse and keyboard events from the window and the input poller.
    void PostInputEvent(CKVEvent* event);
    std::int32_t InputCount() const { return input_.GetCount(); }
    // Dispatches and deletes every input event, in order.
    void RunInputEvents();
    // Deletes every input event without running it.
    void DropInputEvents();
    template <typename Fn>
    void ForEachInputEvent(Fn&& fn) {
        input_.ForEach(fn);
    }

    // Every waiting event: the queue from front to back, then the heap in
    // pre-order.
    template <typename Fn>
    void ForEachEvent(Fn&& fn) {
        undated_.ForEach(fn);
        dated_.ForEach(fn);
    }

    // Cancels every waiting event of the type addressed to target: its
    // target becomes the null identity, so it is dropped when it falls due.
    // Returns how many were cancelled.
    std::int32_t CancelPendingEvents(const CKVID& target, std::uint16_t type);

    // Game teardown: deletes the undated, the dated and the outgoing events
    // (a queued kill still deletes its object); the input events are kept.
    void Clear();

private:
    CDynamicHeap<CKVEvent> dated_;
    CQueue<CKVEvent*> undated_;
    CList<CKVNetEvent*> outgoing_;
    CQueue<CKVEvent*> input_;
};

// The one scheduler of the program.
CScheduler& GetScheduler();
// Empties it completely, input included (tests, shutdown).
void ResetScheduler();
