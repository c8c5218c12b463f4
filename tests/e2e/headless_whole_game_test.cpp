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
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

std::int64_t ColumnTotal(const HeadlessSummary& summary, const std::string& name) {
    for (const SummaryColumn& column : SummaryColumns())
        if (name == column.name) return column.total(summary);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The game is headless_shared_runs.h's seed 1, which HeadlessForeignMinister
// looks at earlier in its course. Seed 1 shows every kind by March 1424,
// with the first loans' repayment: a bank loan runs five years, so no seed
// shows every kind sooner (seed 6 took until 1431: an alliance left came
// last), and the kinds are the same whatever the seed. It is played until every kind of count is above 0, a month at a
// time: the twenty years are the limit (the whole span is the bench's
// figure).
TEST(HeadlessWholeGame, WithinTwentyYearsTheComputerPlayerShowsEveryKindOfCount) {
    const auto began = std::chrono::steady_clock::now();
    const SeedOneCampaign& game = SeedOneCampaignRun();
    ASSERT_TRUE(game.built);
    EXPECT_TRUE(game.wholeGame.met);
    const HeadlessSummary& summary = game.wholeGame.summary;
    const std::string& breach = game.wholeGame.breach;
    std::printf("whole game: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(breach, "");
    EXPECT_EQ(summary.driverOrders, 0);
    EXPECT_EQ(game.agentsAfter, 0) << "no agent outlives its game";
    // A line for each decade begun (the run stops on the first of a month,
    // whose counts have moved since the decade began).
    const std::int64_t yearsBegun = (summary.days + 359) / 360;
    ASSERT_EQ(summary.decades.size(), static_cast<std::size_t>((yearsBegun + 9) / 10)) << "a line for each decade";
    for (const char* name : kWholeGameColumns) EXPECT_GT(ColumnTotal(summary, name), 0) << name;
}

}  // namespace
}  // namespace test
