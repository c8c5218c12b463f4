/*
 * Pins down how the intrusive details of CList and CQueue behave: link order, node identity, and
 * what happens when items are removed while a walk is under way. While a list is busy, removal
 * only marks a node, which stays linked and counted until PurgeDeleted unlinks it and clears the
 * busy state; on an idle list it takes effect at once. Most checks build a small list, change it,
 * then compare a snapshot of its items with the expected order. The queue tests apply the same
 * marking rule to Pop.
 */
#include "core/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A record with two fields, so that a match on just one of them can be told from a full match.
struct Id {
    std::uint16_t type;
    std::int32_t id;
    friend bool operator==(const Id&, const Id&) = default;
};

std::vector<int> Items(CList<int>& list) {
    std::vector<int> items;
    list.ForEach([&](int item) { items.push_back(item); });
    return items;
}

TEST(CList, RemovingDuringAWalkIsDeferredUntilThePurge) {
    CList<int> list;
    for (int i = 1; i <= 4; ++i) list.AddTail(i);

    std::vector<int> seen;
    // Must come before the walk: it turns the removals inside the callback into marks. Item 4 is
    // therefore still met after its removal, and the count stays 4 until the purge brings it to 2.
    list.SetBusy();
    list.ForEach([&](int item) {
        seen.push_back(item);
        if (item == 2) {
            EXPECT_TRUE(list.Remove(2));  // the current element
            EXPECT_TRUE(list.Remove(4));  // one still ahead of the walk
            EXPECT_EQ(list.GetCount(), 4) << "removed nodes count until the purge";
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4})) << "marked nodes are still met";
    list.PurgeDeleted();

    EXPECT_FALSE(list.IsBusy());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetTail()->item, 3);
}

// ForEach has to get past a node that its own callback has just unlinked. Removing 1 and 3 takes
// away both ends, so head and tail must both move to the node holding 2.
TEST(CList, ForEachLetsTheCallRemoveItsOwnNodeWhenIdle) {
    CList<int> list;
    for (int i = 1; i <= 3; ++i) list.AddTail(i);
    list.ForEach([&](int item) {
        if (item != 2) list.Remove(item);
    });
    EXPECT_EQ(Items(list), (std::vector<int>{2}));
    EXPECT_EQ(list.GetHead(), list.GetTail());
}

TEST(CList, AddsRemovesAndInserts) {
    CList<int> list;
    auto* only = list.AddTail(7);
    EXPECT_EQ(list.GetHead(), only);
    EXPECT_EQ(list.GetTail(), only);
    EXPECT_TRUE(list.RemoveNode(only));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);

    auto* three = list.AddTail(3);
    list.AddHead(1);
    list.InsertBefore(2, three);
    list.InsertBefore(0, list.GetHead());  // before the head: as AddHead
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.GetHead()->prev, nullptr);
    EXPECT_EQ(list.GetTail()->next, nullptr);

    EXPECT_FALSE(list.Remove(42)) << "absent items are refused";
    EXPECT_FALSE(list.RemoveNode(nullptr));
    EXPECT_EQ(list.GetCount(), 4);

    CList<int> copy;
    copy.AddTail(-1);
    // Here the source comes first and the destination second; the source keeps its items, as the
    // later contents of list show.
    CList<int>::AppendAll(list, copy);
    EXPECT_EQ(Items(copy), (std::vector<int>{-1, 0, 1, 2, 3}));

    // Prepending puts the source at the head in reverse order and empties it.
    CList<int>::PrependAll(list, copy);
    // PrependAll takes the destination first, the other way round from AppendAll. Moving -1, 0, 1,
    // 2, 3 to the head one at a time leaves them as 3, 2, 1, 0, -1 in front of the old 0, 1, 2, 3,
    // nine items in all.
    EXPECT_EQ(Items(list), (std::vector<int>{3, 2, 1, 0, -1, 0, 1, 2, 3}));
    EXPECT_TRUE(copy.IsEmpty());
    CList<int>::PrependAll(list, list);
    EXPECT_EQ(list.GetCount(), 9) << "a list prepended to itself stays as it is";
}

TEST(CList, IteratorWalksAndTakes) {
    CList<int> list;
    for (int i = 1; i <= 3; ++i) list.AddTail(i);
    auto it = list.Begin();
    // PostAdvance returns the position before the step, so this reads 1 while the iterator itself
    // already stands on 2.
    EXPECT_EQ(it.PostAdvance().Get(), 1);
    EXPECT_EQ(it.Get(), 2);
    // The iterator steps off the node before handing it over, so removing that node leaves the
    // iterator valid on 3.
    auto* taken = it.TakeAndAdvance();
    list.RemoveNode(taken);
    EXPECT_EQ(it.Get(), 3);
    EXPECT_FALSE(it.Advance().IsValid());
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3}));
}

TEST(CList, RecordListsCompareEveryField) {
    CList<Id> list;
    list.AddTail(Id{3, 4});
    list.AddTail(Id{3, 5});
    EXPECT_TRUE(list.Contains(Id{3, 5}));
    // The id 5 is in the list but with type 3, so a comparison by id alone would wrongly match.
    EXPECT_FALSE(list.Contains(Id{4, 5}));
    EXPECT_EQ(list.Find(Id{3, 5}), list.GetTail());
}

TEST(CList, DeleteAllDeletesThePointedObjects) {
    // Static because a local class cannot use an automatic variable of the function around it.
    static int destroyed = 0;
    struct Counted {
        virtual ~Counted() { ++destroyed; }
    };
    CList<Counted*> list;
    list.AddTail(new Counted);
    list.AddTail(new Counted);
    list.DeleteAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(list.IsEmpty());

    CList<char*> strings;
    strings.AddTail(new char[4]{'a', 'b', 'c', 0});
    strings.DeleteAll();  // arrays, released without a leak report
    EXPECT_TRUE(strings.IsEmpty());
}

TEST(CQueue, ServesFirstInFirstOut) {
    CQueue<int> queue;
    EXPECT_EQ(queue.Front(), nullptr);
    EXPECT_FALSE(queue.Pop().has_value());
    queue.Push(1);
    queue.Push(2);
    queue.Push(3);
    EXPECT_EQ(queue.Front()->item, 1);
    // Pop returns an optional, and an empty one never equals a value, so this also checks that an
    // item was served.
    EXPECT_EQ(queue.Pop(), 1);
    queue.Push(4);
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_EQ(queue.Pop(), 3);
    EXPECT_EQ(queue.Pop(), 4);
    EXPECT_TRUE(queue.IsEmpty());
}

// A popped node stays linked while the queue is busy, so Pop has to pass over marked nodes.
// Looking only at the head would serve 1 twice, and the third Pop must come back empty although
// nothing has been purged yet.
TEST(CQueue, PopDuringAWalkDoesNotServeAnItemTwice) {
    CQueue<int> queue;
    queue.Push(1);
    queue.Push(2);
    queue.SetBusy();
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.Pop(), 2);
    EXPECT_FALSE(queue.Pop().has_value());
    queue.PurgeDeleted();
    EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace

namespace {

TEST(CList, AListKeepingSpareNodesReusesThemAndLosesNothing) {
    CList<int> list;
    list.KeepSpareNodes();
    std::set<const void*> first;
    // All five nodes are alive together, so the set holds five different addresses, used only for
    // comparison.
    for (int i = 0; i < 5; ++i) first.insert(list.AddTail(i));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    // Emptied and filled again: the same nodes, fresh links.
    std::set<const void*> second;
    second.insert(list.AddHead(10));
    second.insert(list.AddTail(11));
    second.insert(list.InsertBefore(12, list.GetTail()));
    // std::includes needs both ranges sorted, which std::set guarantees.
    EXPECT_TRUE(std::includes(first.begin(), first.end(), second.begin(), second.end()));
    std::vector<int> items;
    list.ForEach([&](int v) { items.push_back(v); });
    EXPECT_EQ(items, (std::vector<int>{10, 12, 11}));
    EXPECT_EQ(list.GetTail()->next, nullptr);
    EXPECT_EQ(list.GetHead()->prev, nullptr);
    // A mark left over from earlier use would make the reused node count as already removed.
    EXPECT_EQ(list.GetHead()->deleted, 0);

    // A node removed during a walk is kept as well, then handed out again.
    list.Walk([&](int v) {
        if (v == 12) list.Remove(12);
    });
    // No explicit purge is needed here: Walk has already dropped the marked node by the time it
    // returns.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(first.count(list.AddTail(13)) != 0);
    EXPECT_EQ(list.GetCount(), 3);
}

}  // namespace
