/*
 * Checks the order in which the scheduler releases events, when it deletes them and what it sends
 * over the network. Undated events wait in a queue and run before dated ones, which sit in a heap
 * and leave only once the current date reaches theirs; input events and outgoing copies have
 * queues of their own. Probe events record their dispatch and deletion in a shared log, from which
 * the tests read the order. The heap is also compared with a separate tree model, because the
 * order among equal dates matters too.
 */
#include "core/scheduler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/timer.h"
#include "support/core_state.h"

namespace {

using test::MakeDate;

// An event that logs its dispatch and its deletion under a name.
struct Probe : CKVEventTemplate<CKVEventData> {
    // Shared by all probes and kept between tests, so the fixture clears it before each one.
    static inline std::vector<std::string> log;
    // A plain function pointer, so a test can only hook in a lambda without captures.
    static inline void (*onDispatch)(Probe&) = nullptr;

    // A probe without a date argument counts as undated.
    explicit Probe(std::string name, const GameDate& date = GameDate{})
        : CKVEventTemplate<CKVEventData>(1, kGlobalID), name_(std::move(name)) {
        SetDate(date);
    }
    // The ~ mark lets a test see when the scheduler deletes an event that it owns.
    ~Probe() override { log.push_back("~" + name_); }
    int Dispatch() override {
        log.push_back(name_);
        if (onDispatch != nullptr) onDispatch(*this);
        return 0;
    }
    std::string name_;
};

class SchedulerTest : public test::CoreStateTest {
protected:
    SchedulerTest() {
        Probe::log.clear();
        Probe::onDispatch = nullptr;
    }
    ~SchedulerTest() override { Probe::onDispatch = nullptr; }

    // Gives the dispatches alone; the deletions recorded between them would get in the way where
    // only the order of running matters.
    static std::vector<std::string> Dispatched() {
        std::vector<std::string> names;
        for (const std::string& entry : Probe::log)
            if (entry[0] != '~') names.push_back(entry);
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(SchedulerTest, SameDateEventsLeaveInTheHeapsOwnOrder) {
    SetCurrentDate(MakeDate(0, 5, 1500));
    CScheduler& scheduler = GetScheduler();
    for (const char* name : {"A", "B", "C"}) scheduler.ScheduleEvent(new Probe(name, MakeDate(0, 5, 1500)), false);
    scheduler.RunReadyEvents();
    // A is on top with B and C below. When A leaves, the last item C moves to the top and stays
    // there, since B's date is not earlier, so C runs before B.
    EXPECT_EQ(Dispatched(), (Names{"A", "C", "B"}));
    EXPECT_TRUE(scheduler.IsEmpty());
}

// The heap as a tree of nodes, exactly as the game's rules describe it:
// positions reached by the bits of the position below its leading bit,
// recursive insertion that swaps on the way back up, and a sift-down that
// prefers the left child on equal dates.
class ReferenceHeap {
public:
    ~ReferenceHeap() { Free(root_); }

    void Insert(int key, int tag) {
        if (root_ == nullptr) {
            root_ = new Node{key, tag};
            count_ = 1;
            top_ = 1;
            return;
        }
        ++count_;
        // top_ is the highest power of two not above count_, the position of the first node on the
        // lowest level. The fourth insertion begins a new level and raises it from 2 to 4.
        if (count_ == 2 * top_) top_ *= 2;
        InsertBelow(root_, top_, top_, key, tag);
    }

    bool Pop(int& tag) {
        if (root_ == nullptr) return false;
        // Detach the last node.
        Node* parent = nullptr;
        Node* node = root_;
        bool right = false;
        // The bits below the leading one spell the way to the last node: position 5 is 101 in
        // binary, so the walk goes left, then right.
        for (int bit = top_ / 2; bit >= 1; bit /= 2) {
            parent = node;
            right = (count_ & bit) != 0;
            node = right ? node->right : node->left;
        }
        Node moved = *node;
        if (parent == nullptr)
            root_ = nullptr;
        else
            (right ? parent->right : parent->left) = nullptr;
        delete node;
        --count_;
        // Once the lowest level is empty the marker drops back; with no nodes left it becomes 0,
        // and the next insertion sets it to 1 again.
        if (count_ < top_) top_ /= 2;
        // The detached node was the only one, so its own tag is the answer and nothing has to
        // sink.
        if (root_ == nullptr) {
            tag = moved.tag;
            return true;
        }
        tag = root_->tag;
        Node* at = root_;
        for (;;) {
            Node* child = nullptr;
            if (at->left != nullptr && at->right != nullptr)
                child = at->right->key < at->left->key ? at->right : at->left;
            else
                child = at->left != nullptr ? at->left : at->right;
            // Stopping on equal keys keeps the moved node above its equals. A strict comparison
            // here would change the order among events of the same date.
            if (child == nullptr || moved.key <= child->key) break;
            at->key = child->key;
            at->tag = child->tag;
            at = child;
        }
        at->key = moved.key;
        at->tag = moved.tag;
        return true;
    }

private:
    struct Node {
        int key;
        int tag;
        Node* left = nullptr;
        Node* right = nullptr;
    };

    void InsertBelow(Node* node, int base, int half, int key, int tag) {
        // base is the lowest position below this node on the last level, and half is the width of
        // each side. For position 6 with top 4, 6 is not below 4 + 2, so it goes right with base
        // 6; then 6 is below 6 + 1, so it goes left.
        half /= 2;
        const bool goLeft = count_ < base + half;
        if (!goLeft) base += half;
        // A reference to the link itself, so the new node is attached to its parent by the
        // assignment.
        Node*& child = goLeft ? node->left : node->right;
        if (half == 1)
            child = new Node{key, tag};
        else
            InsertBelow(child, base, half, key, tag);
        // Runs after the recursion, so a smaller key climbs one level per return. On equal keys
        // the newcomer stays below.
        if (node->key <= child->key) return;
        std::swap(node->key, child->key);
        std::swap(node->tag, child->tag);
    }

    static void Free(Node* node) {
        if (node == nullptr) return;
        Free(node->left);
        Free(node->right);
        delete node;
    }

    Node* root_ = nullptr;
    int count_ = 0;
    int top_ = 0;
};

// The least the heap needs: a date to order by. The tag is the step of insertion, so it identifies
// one item even among equal dates.
struct Tagged {
    GameDate date;
    int tag;
    const GameDate& GetDate() const { return date; }
};

TEST_F(SchedulerTest, TheHeapMakesTheSameChoicesAsATreeOfNodes) {
    // The fixed seed makes every run repeat the same operations, so a reported round and step can
    // be found again.
    std::mt19937 random(20240517);
    for (int round = 0; round < 50; ++round) {
        CDynamicHeap<Tagged> heap;
        ReferenceHeap reference;
        // The heap gets plain pointers; this vector owns the items and keeps them alive until the
        // round ends.
        std::vector<std::unique_ptr<Tagged>> items;
        const int distinctDays = 1 + round % 6;  // many equal dates
        for (int step = 0; step < 400; ++step) {
            // About two steps in three insert, so the heaps grow and pops meet many shapes. An
            // empty heap is always given an item first.
            if (random() % 3 != 0 || heap.IsEmpty()) {
                int day = static_cast<int>(random() % distinctDays);
                items.push_back(std::make_unique<Tagged>(Tagged{MakeDate(day, 0, 1500), step}));
                heap.Insert(items.back().get());
                reference.Insert(day, step);
            } else {
                int expected = -1;
                ASSERT_TRUE(reference.Pop(expected));
                ASSERT_EQ(heap.Pop()->tag, expected) << "round " << round << " step " << step;
            }
        }
        // Emptying both heaps compares the order of everything left over as well.
        int expected = -1;
        while (reference.Pop(expected)) ASSERT_EQ(heap.Pop()->tag, expected);
        EXPECT_EQ(heap.Pop(), nullptr);
    }
}

TEST_F(SchedulerTest, UndatedEventsComeFirstAndDatedOnesOnlyWhenDue) {
    SetCurrentDate(MakeDate(10, 3, 1500));
    CScheduler& scheduler = GetScheduler();
    scheduler.ScheduleEvent(new Probe("due", MakeDate(9, 3, 1500)), false);
    scheduler.ScheduleEvent(new Probe("today", MakeDate(10, 3, 1500)), false);
    scheduler.ScheduleEvent(new Probe("tomorrow", MakeDate(11, 3, 1500)), false);
    scheduler.ScheduleEvent(new Probe("undated"), false);
    // The true flag puts the event into the undated queue in spite of its date, so it counts among
    // the five but not among the three dated ones.
    scheduler.ScheduleEvent(new Probe("queued anyway", MakeDate(1, 0, 1400)), true);
    EXPECT_EQ(scheduler.Count(), 5);
    EXPECT_EQ(scheduler.DatedCount(), 3);
    EXPECT_EQ(static_cast<Probe*>(scheduler.PeekNext())->name_, "undated");

    scheduler.RunReadyEvents();
    EXPECT_EQ(Dispatched(), (Names{"undated", "queued anyway", "due", "today"}));
    EXPECT_FALSE(scheduler.IsEmpty());
    // The heap still holds an event, but it is not due, so nothing is popped although PeekNext
    // shows it.
    EXPECT_EQ(scheduler.PopReadyEvent(), nullptr);
    EXPECT_EQ(static_cast<Probe*>(scheduler.PeekNext())->name_, "tomorrow");

    SetCurrentDate(MakeDate(11, 3, 1500));
    EXPECT_TRUE(scheduler.RunNextEvent());
    EXPECT_FALSE(scheduler.RunNextEvent());
    EXPECT_TRUE(scheduler.IsEmpty());
    EXPECT_TRUE(scheduler.IsUndatedEmpty());
    EXPECT_TRUE(scheduler.IsDatedEmpty());
}

TEST_F(SchedulerTest, EventsPostedWhileRunningRunInTheSameCall) {
    Probe::onDispatch = [](Probe& event) {
        if (event.name_ == "first") GetScheduler().ScheduleEvent(new Probe("posted"), false);
    };
    GetScheduler().ScheduleEvent(new Probe("first"), false);
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(Dispatched(), (Names{"first", "posted"}));
}

TEST_F(SchedulerTest, AFramesEventWorkStopsAfterThreeRawTicks) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    // Every event takes one tick of the timer.
    Probe::onDispatch = [](Probe&) { static_cast<platform::ManualTimerDevice&>(platform::GetTimerDevice()).Fire(); };
    CScheduler& scheduler = GetScheduler();
    // Appended, not "e" + a string: g++ 12 at -O3 reads that as an
    // overlapping copy (-Wrestrict).
    for (int i = 0; i < 5; ++i) scheduler.ScheduleEvent(new Probe(std::string("e").append(std::to_string(i))), false);

    // Each event uses one tick, so the third reaches the limit and two stay queued. The next call
    // starts with a fresh budget.
    EXPECT_EQ(scheduler.RunEventsWithinBudget(), 3);
    EXPECT_EQ(scheduler.Count(), 2);
    EXPECT_EQ(scheduler.RunEventsWithinBudget(), 2);
    EXPECT_EQ(scheduler.RunEventsWithinBudget(), 0) << "nothing ready: one try, nothing run";

    // A budget already spent still runs one event.
    Probe::onDispatch = [](Probe&) { static_cast<platform::ManualTimerDevice&>(platform::GetTimerDevice()).Fire(5); };
    scheduler.ScheduleEvent(new Probe("slow"), false);
    scheduler.ScheduleEvent(new Probe("left"), false);
    // The first event alone takes five ticks. The limit is checked after an event has run, so work
    // still moves forward by one event each call.
    EXPECT_EQ(scheduler.RunEventsWithinBudget(), 1);
    EXPECT_EQ(scheduler.Count(), 1);
}

TEST_F(SchedulerTest, CancelledEventsAreDroppedWhenDue) {
    // Static because a local class cannot use the function's ordinary variables; it is set to zero
    // separately so that a repeated run starts afresh.
    static int delivered;
    delivered = 0;
    GetEventRoutes().localClient = nullptr;
    struct Combat : CKVDynamicObject {
        int HandleEvent(CKVEvent*) override { return ++delivered; }
    };
    // The registries have to be set up before the objects below are given their ids.
    InitIdentityRegistries(kNullID);
    Combat combat;
    combat.AssignNewID();
    Combat other;
    other.AssignNewID();

    SetCurrentDate(MakeDate(0, 0, 1500));
    CScheduler& scheduler = GetScheduler();
    for (int i = 0; i < 3; ++i) {
        scheduler.ScheduleEvent(new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, combat.GetID()), false);
        scheduler.ScheduleEvent(new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, other.GetID()), false);
    }
    auto* dated = new CKVGenericEvent(_CKVEVT_COMBAT_PHASE_, combat.GetID());
    dated->SetDate(MakeDate(1, 0, 1500));
    scheduler.ScheduleEvent(dated, false);
    scheduler.ScheduleEvent(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, combat.GetID()), false);

    // The four are the three undated phases and the dated one of this combat. Both the target and
    // the type must match.
    EXPECT_EQ(scheduler.CancelPendingEvents(combat.GetID(), _CKVEVT_COMBAT_PHASE_), 4);
    // Moving the date on makes the cancelled dated event due; if it still ran, the count below
    // would be 5.
    SetCurrentDate(MakeDate(1, 0, 1500));
    scheduler.RunReadyEvents();
    EXPECT_EQ(delivered, 4) << "the other combat's phases and the event of another type";
}

TEST_F(SchedulerTest, OutgoingCopiesAreSentStampedOnlyInANetworkGame) {
    SetCurrentDate(MakeDate(7, 2, 1510));
    // The event lives only until this lambda returns, so what waits for the flush has to be a
    // copy. The flags ask for sending and no local delivery.
    auto post = [] {
        CKVGenericEvent event(_CKVEVT_TIMER_MONTH_, kGlobalID);
        event.SetFlags(true, false);
        event.Dispatch();
    };

    post();
    // Without a session the flush empties the list and sends nothing, which is why only the two
    // later posts are counted below.
    GetScheduler().FlushOutgoingEvents();
    EXPECT_TRUE(GetScheduler().GetOutgoingEvents().IsEmpty());

    game.OpenSession(true, 2);
    post();
    post();
    GetScheduler().FlushOutgoingEvents();
    ASSERT_EQ(game.sentToAll.size(), 2u) << "single player sent nothing, the host both";
    const std::vector<std::uint8_t>& packet = game.sentToAll[0];
    ASSERT_EQ(packet.size(), 20u);
    // The date follows the 4-byte packet head and the 2-byte event type. The event was given none,
    // so this is the current date put in by the scheduler.
    EXPECT_EQ(GameDate::ReadFrom(packet.data() + 6), MakeDate(7, 2, 1510));
    EXPECT_TRUE(GetScheduler().GetOutgoingEvents().IsEmpty());
}

TEST_F(SchedulerTest, InputEventsRunInOrderAndSurviveTheGamesTeardown) {
    CScheduler& scheduler = GetScheduler();
    scheduler.PostInputEvent(new Probe("click"));
    scheduler.PostInputEvent(new Probe("key"));
    scheduler.ScheduleEvent(new Probe("undated"), false);
    scheduler.ScheduleEvent(new Probe("dated", MakeDate(3, 0, 1600)), false);
    scheduler.ScheduleEvent(new Probe("dated too", MakeDate(2, 0, 1600)), false);

    scheduler.Clear();
    // The second dated event has the earlier date and is therefore on top of the heap, yet it is
    // deleted last: clearing does not follow the dates.
    EXPECT_EQ(Probe::log, (Names{"~undated", "~dated", "~dated too"}));
    EXPECT_EQ(scheduler.InputCount(), 2);

    Probe::log.clear();
    scheduler.RunInputEvents();
    // Each input event is deleted before the next one is dispatched.
    EXPECT_EQ(Probe::log, (Names{"click", "~click", "key", "~key"}));
    EXPECT_EQ(scheduler.InputCount(), 0);
}

}  // namespace
