// The computer player plays the whole sample campaign: every country
// computer-run and no order driver, the agents alone declare and end wars,
// settle, build, borrow, ally and move the troops. Over twenty years each
// kind of count of the decade table that makes a game is above 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// The kinds of count a whole game shows, by their columns' names: wars
// declared and ended by peace and by the overdue white peace, provinces
// changing owners (here all ceded by the peaces), colonies and trading posts
// founded, buildings and fortress levels completed, manufactories completed
// (the countries that start at infrastructure 8 hold the price of their
// first one), loans taken and repaid, alliances joined, left and dissolved,
// armies and fleets raised, merchants placed, and the agents' move orders.
const char* const kWholeGameColumns[] = {
    "wars",   "peaces", "white",  "provinces", "colonies", "posts",  "buildings", "fortresses", "manufactories",
    "loans",  "repaid", "joined", "left",      "dissolved", "armies", "fleets",   "merchants",  "orders",
};

std::int64_t ColumnTotal(const HeadlessSummary& summary, const std::string& name) {
    for (const SummaryColumn& column : SummaryColumns())
        if (name == column.name) return column.total(summary);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(HeadlessWholeGame, WithinTwentyYearsTheComputerPlayerShowsEveryKindOfCount) {
    constexpr std::int32_t kYears = 20;
    const auto began = std::chrono::steady_clock::now();
    TempFolder folder;
    HeadlessSummary summary;
    std::string breach;
    {
        // Seed 6 shows every kind within about five years; seed 1 took nearly
        // nineteen (an alliance left and a missionary came last), and the
        // kinds are the same whatever the seed.
        HeadlessGame game(folder.Root(), SampleCampaignOptions(6, kYears, false));
        ASSERT_TRUE(game.Built());
        // Until every kind of count is above 0, a month at a time: the twenty
        // years are the limit (the whole span is the bench's figure).
        EXPECT_TRUE(game.PlayUntil([](const HeadlessSummary& s) {
            for (const char* name : kWholeGameColumns)
                for (const SummaryColumn& column : SummaryColumns())
                    if (name == std::string(column.name) && column.total(s) == 0) return false;
            return true;
        }));
        summary = game.Summary();
        breach = FindStateBreach();
    }
    std::printf("whole game: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(breach, "");
    EXPECT_EQ(summary.driverOrders, 0);
    EXPECT_EQ(GetLiveAgentCount(), 0) << "no agent outlives its game";
    // A line for each decade begun (the run stops on the first of a month,
    // whose counts have moved since the decade began).
    const std::int64_t yearsBegun = (summary.days + 359) / 360;
    ASSERT_EQ(summary.decades.size(), static_cast<std::size_t>((yearsBegun + 9) / 10)) << "a line for each decade";
    for (const char* name : kWholeGameColumns) EXPECT_GT(ColumnTotal(summary, name), 0) << name;
}

}  // namespace
}  // namespace test
