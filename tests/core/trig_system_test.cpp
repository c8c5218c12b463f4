/*
 * Checks the sine table, 16-bit point rotation, the cycle counter and the memory report against
 * known results. Both trig tests build the tables before using them. The counter test swaps in a
 * hand-set clock and takes it out again at the end, as the clock source is shared state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/system_info.h"
#include "core/trig.h"
#include "platform/system.h"

namespace {

TEST(Trig, SineTableAndCosineOffset) {
    BuildTrigTables();
    EXPECT_EQ(SineEntry(0), 0.0f);
    EXPECT_EQ(SineEntry(90), 1.0f);
    EXPECT_FLOAT_EQ(SineEntry(30), 0.5f);
    EXPECT_NE(SineEntry(180), 0.0f) << "pi is 3.1415926535, so sin(180) is not exactly 0";
    EXPECT_LT(std::fabs(SineEntry(180)), 1e-9f);
    // 449 is 359 + 90, the entry needed for the cosine of 359 degrees when cosines are read 90
    // entries further on.
    EXPECT_FLOAT_EQ(SineEntry(449), static_cast<float>(std::sin(449 * 3.1415926535 / 180)));
}

TEST(Trig, RotatePoint) {
    BuildTrigTables();
    struct Case {
        int angle;
        std::int16_t x, y;
        std::int32_t dx, dy;
        std::int32_t ex, ey;
    } cases[] = {
        {90, 10, 0, 0, 0, 0, 10},
        {0, 10, 5, 100, 200, 110, 205},
        {180, 10, 0, 0, 0, -10, 0},
        {450, 10, 0, 0, 0, 0, 10},  // 450 reduces to 90
        {-90, 10, 0, 0, 0, 0, -10},
        {0, 0, 0, 70000, -70000, 70000 - 65536, -70000 + 65536},  // low 16 bits only
    };
    for (const auto& c : cases) {
        std::int32_t x = 0, y = 0;
        RotatePoint(c.angle, c.x, c.y, c.dx, c.dy, x, y);
        EXPECT_EQ(x, c.ex) << "angle " << c.angle;
        EXPECT_EQ(y, c.ey) << "angle " << c.angle;
    }
}

std::uint64_t g_fakeCycles = 0;
std::uint64_t FakeCycles() { return g_fakeCycles; }

TEST(CycleCounter, ElapsedIsTheLowHalfOfTheDifference) {
    platform::SetCycleCounterSource(&FakeCycles);
    CCycleCounter counter;
    g_fakeCycles = 1000;
    counter.Start();
    g_fakeCycles = 1000 + 5000000000ull;
    // 5000000000 - 4294967296 = 705032704: the difference is cut to 32 bits.
    EXPECT_EQ(counter.Stop(), 705032704u);
    g_fakeCycles = 1500;
    EXPECT_EQ(counter.Stop(), 500u) << "each stop measures from the same start";
    platform::SetCycleCounterSource(nullptr);
}

TEST(SystemInfo, ReportsPlausibleMemory) {
    {
        // The inner scope ends the object's life, so the check after it sees GetSystem() back at
        // null.
        CWindowsSystem system;
        EXPECT_EQ(GetSystem(), &system);
        EXPECT_GT(system.GetTotalPhysicalMemory(), 0u);
        EXPECT_LE(system.GetAvailablePhysicalMemory(), system.GetTotalPhysicalMemory());
        EXPECT_LE(system.GetMemoryLoad(), 100u);
        EXPECT_GT(system.GetTotalVirtualMemory(), 0u);
    }
    EXPECT_EQ(GetSystem(), nullptr);
}

}  // namespace
