/*
 * Checks a tree that maps text keys to pointers without regard to case, and a table of pointers
 * that grows in steps. Most trees here are filled with values the test itself owns and that are
 * gone before the tree is, so a tree must not touch its values when it goes out of scope. Only
 * Clear deletes them, and then they must come from new.
 */
#include "core/ternary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/pointer_table.h"

namespace {

// The virtual destructor lets Clear delete a derived value through the pointer type stored in the
// tree.
struct Value {
    explicit Value(int n) : n(n) {}
    virtual ~Value() = default;
    int n;
};

// Collects the numbers in the order Walk visits them, which makes that order testable.
std::vector<int> WalkValues(const CTernary<Value*>& tree) {
    std::vector<int> values;
    tree.Walk([&](Value* v) { values.push_back(v->n); });
    return values;
}

TEST(CTernary, LooksUpWithoutRegardToCase) {
    CTernary<Value*> tree;
    Value lower(1), other(2);
    tree.Add("gold", &lower);
    tree.Add("Goods", &other);
    EXPECT_EQ(tree.Lookup("GOLD"), &lower);
    EXPECT_EQ(tree.Lookup("goods"), &other);
    EXPECT_EQ(tree.Lookup("go"), nullptr) << "a prefix of a key is not a key";
    EXPECT_EQ(tree.Lookup("golden"), nullptr);
    EXPECT_EQ(tree.Lookup(""), nullptr);
}

TEST(CTernary, PrefixKeyAndRepeatedKey) {
    CTernary<Value*> tree;
    Value a(1), b(2);
    tree.Add("abc", &a);
    EXPECT_EQ(tree.Lookup("ab"), nullptr);
    EXPECT_EQ(WalkValues(tree), std::vector<int>{1});

    tree.Add("ABC", &b);
    EXPECT_EQ(tree.Lookup("abc"), &b) << "the second value replaces the first";
    // The count is of Add calls, so it can exceed the number of keys that can be found.
    EXPECT_EQ(tree.GetCount(), 2) << "every insertion counts";
}

// Plain byte order would put C before b, and insertion order would start with b; the expected walk
// is Ab, b, ba, C.
TEST(CTernary, WalksInCaseInsensitiveKeyOrder) {
    CTernary<Value*> tree;
    Value v[] = {Value(0), Value(1), Value(2), Value(3)};
    tree.Add("b", &v[1]);
    tree.Add("Ab", &v[0]);
    tree.Add("ba", &v[2]);
    tree.Add("C", &v[3]);
    EXPECT_EQ(WalkValues(tree), (std::vector<int>{0, 1, 2, 3}));
}

TEST(CTernary, AddsWhileLockedAreFoundOnlyAfterUnlocking) {
    CTernary<Value*> tree;
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) keys.push_back("name" + std::to_string(i));
    // The fixed seed gives the same mixed order on each run.
    std::mt19937 shuffle(7);
    std::shuffle(keys.begin(), keys.end(), shuffle);

    // Keeps the values alive outside the tree. Each lives on the heap, so its address stays valid
    // while the vector grows.
    std::vector<std::unique_ptr<Value>> values;
    tree.Lock();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        values.push_back(std::make_unique<Value>(static_cast<int>(i)));
        tree.Add(keys[i].c_str(), values.back().get());
    }
    // While the tree is locked an added key is not found yet; Unlock makes the waiting entries
    // available.
    EXPECT_EQ(tree.Lookup(keys[0].c_str()), nullptr);
    tree.Unlock();

    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(tree.Lookup(keys[i].c_str()), values[i].get()) << keys[i];
    EXPECT_EQ(tree.GetCount(), 300);
    EXPECT_EQ(WalkValues(tree).size(), 300u);
}

TEST(CTernary, ClearDeletesTheValues) {
    // Static, because the destructor of a local struct cannot use an ordinary local variable.
    static int destroyed = 0;
    struct Counted : Value {
        Counted() : Value(0) {}
        ~Counted() override { ++destroyed; }
    };
    {
        CTernary<Value*> tree;
        tree.Add("a", new Counted);
        // One key is a prefix of the other, so Clear has to reach values at both levels.
        tree.Add("ab", new Counted);
        tree.Clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(tree.Lookup("a"), nullptr);
        EXPECT_EQ(tree.GetCount(), 0);
    }
    CTernary<char*> texts;
    // Must be allocated as an array to match how Clear frees text.
    texts.Add("key", new char[2]{'x', 0});
    texts.Clear();  // text values go as arrays
}

// The table starts without room, so the first Add takes it to 256. Null entries count like others:
// entries 1 to 255 fill it, and the 257th raises it to 512.
TEST(PointerTable, GrowsByTwoHundredFiftySix) {
    PointerTable table;
    table.Init(0);
    int dummy = 0;
    table.Add(&dummy);
    EXPECT_EQ(table.capacity, 256);
    for (int i = 1; i < 256; ++i) table.Add(nullptr);
    EXPECT_EQ(table.capacity, 256);
    table.Add(&dummy);
    EXPECT_EQ(table.capacity, 512);
    EXPECT_EQ(table.used, 257);
    EXPECT_EQ(*table.At(0), &dummy) << "entries survive growth";
    EXPECT_EQ(*table.At(256), &dummy);
    // A wrong index cannot be told from index 0 by the answer, so callers have to check the range
    // themselves.
    EXPECT_EQ(table.At(257), table.At(0)) << "an index past the end yields entry 0";
    EXPECT_EQ(table.At(-1), table.At(0));
    // The entries point at a local variable, so this must not free what they point to.
    table.FreeItems();
    EXPECT_EQ(table.used, 0);
}

}  // namespace
