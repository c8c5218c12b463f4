/*
 * Pins down the game's random number stream: the exact values, how the derived draws are computed
 * and which calls advance the state. The free functions share one 64-bit generator, so an extra or
 * missing step would shift every later draw. Each test therefore starts from the initial state and
 * puts it back afterwards.
 */
#include "core/random.h"

#include <gtest/gtest.h>

namespace {

class GameRandomTest : public ::testing::Test {
protected:
    void SetUp() override { GameRandom().SetState(kInitialRandomState); }
    void TearDown() override { GameRandom().SetState(kInitialRandomState); }
};

TEST_F(GameRandomTest, FirstStepsFromTheInitialState) {
    EXPECT_EQ(NextRandom(), 173075939937ull);
    EXPECT_EQ(NextRandom(), 6165924869304704241ull);
    // StepRandom works on its argument alone: the two draws above moved the shared state, yet the
    // result is the first value again.
    EXPECT_EQ(StepRandom(kInitialRandomState), 173075939937ull);
}

TEST_F(GameRandomTest, DegenerateArgumentsDoNotStep) {
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-5), 0);
    EXPECT_FALSE(RandomChance(0, 5));
    EXPECT_FALSE(RandomChance(3, 0));
    EXPECT_FALSE(RandomChance(-1, 5));
    EXPECT_EQ(GameRandom().GetState(), kInitialRandomState);
}

TEST_F(GameRandomTest, DrawsStepOnce) {
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(GameRandom().GetState(), 173075939937ull) << "RandomBelow(1) still steps";
    // The call above used up the first value, so this draw takes the second, whose remainder by
    // 1000 is 241.
    EXPECT_EQ(RandomBelow(1000), static_cast<std::int32_t>(6165924869304704241ull % 1000));
    EXPECT_TRUE(RandomChance(5, 5));
    EXPECT_TRUE(RandomChance(9, 5));
}

TEST_F(GameRandomTest, FractionStaysInUnitRange) {
    float f = RandomFraction();
    EXPECT_FLOAT_EQ(f, static_cast<float>(static_cast<double>(173075939937ull)) * 0x1p-64f);
    XorShiftRandom top(0);
    top.SetState(StepRandom(0));  // zero stays zero
    EXPECT_EQ(top.Fraction(), 0.0f);
    for (int i = 0; i < 1000; ++i) {
        float v = RandomFraction();
        ASSERT_GE(v, 0.0f);
        // The upper bound is inclusive because a state close to 2^64 rounds up to exactly 1 as a
        // float.
        ASSERT_LE(v, 1.0f);
    }
}

// The state whose next step is `x`: each xorshift stage is invertible.
std::uint64_t UnstepRandom(std::uint64_t x) {
    auto undoLeft = [](std::uint64_t y, int k) {
        // Undoes v ^ (v << k) by folding in y shifted by each multiple of k below 64; for k = 21
        // these are 21, 42 and 63.
        std::uint64_t v = y;
        for (int s = k; s < 64; s += k) v ^= y << s;
        return v;
    };
    x = undoLeft(x, 4);
    // One pass is enough here, since two shifts by 35 would already clear all 64 bits.
    x ^= x >> 35;
    return undoLeft(x, 21);
}

TEST_F(GameRandomTest, AbsIntOfTheLowHalf) {
    struct Case {
        std::uint64_t next;
        std::int32_t expected;
    } cases[] = {
        {0x1234567800000005ull, 5},
        {0x00000000FFFFFFFFull, 1},
        {0x0000000080000000ull, INT32_MIN},  // only the sign bit: stays negative
        {0xFFFFFFFF7FFFFFFFull, INT32_MAX},
    };
    for (const auto& c : cases) {
        GameRandom().SetState(UnstepRandom(c.next));
        // Confirms the inverse first, so that a failure below points at RandomAbsInt.
        ASSERT_EQ(StepRandom(GameRandom().GetState()), c.next);
        EXPECT_EQ(RandomAbsInt(), c.expected) << std::hex << c.next;
    }
}

TEST_F(GameRandomTest, SeedZeroBecomesTheInitialState) {
    // A state of zero would step to zero forever, so this seed is replaced.
    SeedGameRandom(0);
    EXPECT_EQ(GameRandom().GetState(), kInitialRandomState);
    SeedGameRandom(0xFFFFFFFFu);
    EXPECT_EQ(GameRandom().GetState(), 0xFFFFFFFFull) << "the high half is zero";
}

}  // namespace
