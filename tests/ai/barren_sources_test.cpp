// The set of sources that had nothing to give in one barrack or port serve.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/barren_sources.h"

namespace {

// Distinct addresses that stand for agents: the set only compares them.
const CAIAgent* Source(std::size_t i) {
    static std::vector<std::uint64_t> storage(512);
    return reinterpret_cast<const CAIAgent*>(&storage[i]);
}

TEST(BarrenSources, MembersAreKeptOnceAndForgottenAtEveryClear) {
    // Sizes below, at and well past the table's first size, so that a
    // member added before the table grew is still found after it, and a
    // clear after growth forgets every member.
    for (const std::size_t added : {1u, 31u, 32u, 33u, 200u, 500u}) {
        BarrenSources set;
        EXPECT_FALSE(set.Has(Source(0)));
        for (std::size_t i = 0; i < added; ++i) {
            set.Add(Source(i));
            set.Add(Source(i));
        }
        EXPECT_EQ(set.Count(), static_cast<std::int32_t>(added) - 1) << added << " added twice each";
        for (std::size_t i = 0; i < added; ++i) {
            ASSERT_TRUE(set.Has(Source(i))) << i << " of " << added;
        }
        EXPECT_FALSE(set.Has(Source(added))) << added;
        EXPECT_FALSE(set.Has(nullptr));

        set.Clear();
        EXPECT_EQ(set.Count(), -1);
        for (std::size_t i = 0; i < added; ++i) {
            ASSERT_FALSE(set.Has(Source(i))) << "stale " << i << " of " << added;
        }

        // Filled again after the clear: only the new members count.
        set.Add(Source(added + 1));
        EXPECT_TRUE(set.Has(Source(added + 1)));
        EXPECT_FALSE(set.Has(Source(0)));
        EXPECT_EQ(set.Count(), 0);
    }
}

TEST(BarrenSources, ManyClearsNeverBringBackAMember) {
    // Each round's members are gone in the next, however many rounds pass.
    BarrenSources set;
    for (std::size_t round = 0; round < 3000; ++round) {
        const std::size_t first = round % 400;
        set.Add(Source(first));
        set.Add(Source(first + 1));
        ASSERT_TRUE(set.Has(Source(first))) << round;
        ASSERT_FALSE(set.Has(Source(first + 2))) << round;
        if (round > 0) {
            ASSERT_FALSE(set.Has(Source((round - 1) % 400))) << round;
        }
        set.Clear();
    }
}

}  // namespace
