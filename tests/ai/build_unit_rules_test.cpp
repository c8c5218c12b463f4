// The arithmetic of raising armies and building fleets: rounding to whole
// units, sharing a province's capacity, and the manpower ceiling.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "ai/build_unit_rules.h"

namespace {

TEST(BuildUnitRules, WantedNumbersRoundToTheNearestWholeUnit) {
    struct Case {
        std::int32_t x, step, rounded;
    };
    const Case cases[] = {{1499, 1000, 1000}, {1500, 1000, 2000}, {499, 1000, 0},   {500, 1000, 1000},
                          {0, 1000, 0},       {-700, 1000, 0},    {14, 10, 10},     {15, 10, 20},
                          {4, 10, 0},         {7, 0, 0},          {0x7FFFFFFF, 1000, 2147483000}};
    for (const Case& c : cases) EXPECT_EQ(RoundToStep(c.x, c.step), c.rounded) << c.x << " by " << c.step;
}

TEST(BuildUnitRules, ACapacityGoesToInfantryThenCavalryThenArtillery) {
    const std::array<std::int32_t, 3> army{1000, 1000, 10};
    const std::array<std::int32_t, 3> fleet{1, 1, 1};
    struct Case {
        const char* what;
        std::array<std::int32_t, 3> remaining;
        std::array<std::int32_t, 3> sizes;
        std::int32_t capacity;
        bool army;
        std::array<std::int32_t, 3> batch;
    };
    const Case cases[] = {
        {"capacity runs out on infantry", {5000, 1000, 20}, army, 3, true, {3, 0, 0}},
        {"every kind served, the rest to infantry", {2000, 1000, 20}, army, 10, true, {7, 1, 2}},
        {"halves round up", {1500, 499, 15}, army, 10, true, {8, 0, 2}},
        {"nothing left to build", {0, 0, 0}, army, 6, true, {6, 0, 0}},
        {"no capacity", {5000, 1000, 20}, army, 0, true, {0, 0, 0}},
        {"negative remainders count 0", {-3000, 2000, -10}, army, 4, true, {2, 2, 0}},
        {"a fleet keeps its spare capacity", {2, 1, 0}, fleet, 5, false, {2, 1, 0}},
        {"a fleet short of capacity", {4, 3, 2}, fleet, 5, false, {4, 1, 0}},
        {"a unit size of 0 builds nothing of its kind", {3000, 1000, 20}, {1000, 0, 10}, 10, true, {8, 0, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShareCapacity(c.remaining, c.sizes, c.capacity, c.army), c.batch) << c.what;
}

TEST(BuildUnitRules, NoArmyIsOrderedBeyondThreeTimesTheMaximumManpower) {
    // 3 x 10,000 = 30,000 against the troops with the batch (artillery x 100).
    EXPECT_TRUE(ArmyBatchesFitManpower({3000, 0, 0}, 20000, 5000, 20, 10000));   // exactly 30,000
    EXPECT_FALSE(ArmyBatchesFitManpower({3000, 0, 10}, 20000, 5000, 20, 10000));  // 31,000
    EXPECT_FALSE(ArmyBatchesFitManpower({0, 1000, 0}, 29000, 0, 10, 10000));
    EXPECT_TRUE(ArmyBatchesFitManpower({0, 0, 0}, 0, 0, 0, 0));
}

}  // namespace
