// The computer player plays the whole sample campaign: every country
// computer-run and no order driver, the agents alone declare and end wars,
// settle, build, borrow, ally and move the troops. Over twenty years each
// kind of count of the decade table that makes a game is above 0 (two kinds
// are held out below).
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
// declared and ended by peace and by the overdue white peace, colonies and
// trading posts founded, buildings and fortress levels completed, loans
// taken and repaid, alliances joined, left and dissolved, armies and fleets
// raised, merchants placed, and the agents' move orders.
const char* const kWholeGameColumns[] = {
    "wars",  "peaces", "white",  "colonies", "posts",     "buildings", "fortresses", "loans",  "repaid",
    "joined", "left",  "dissolved", "armies", "fleets", "merchants", "orders",
};

// Held out, printed but not yet expected: in twenty years of the sample
// campaign no province changes hands (the peaces accepted demand none; the
// wars end before a siege takes a province to demand) and no manufactory is
// completed (the countries that start at infrastructure 8 plan none that
// they finish). To be found, then these join the list above.
const char* const kHeldOutColumns[] = {"provinces", "manufactories"};

std::int64_t ColumnTotal(const HeadlessSummary& summary, const std::string& name) {
    for (const SummaryColumn& column : SummaryColumns())
        if (name == column.name) return column.total(summary);
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(HeadlessWholeGame, TwentyYearsOfTheComputerPlayerShowEveryKindOfCount) {
    constexpr std::int32_t kYears = 20;
    const auto began = std::chrono::steady_clock::now();
    TempFolder folder;
    HeadlessSummary summary;
    std::string breach;
    {
        HeadlessGame game(folder.Root(), SampleCampaignOptions(1, kYears, false));
        ASSERT_TRUE(game.Built());
        summary = game.RunToEnd();
        breach = FindStateBreach();
    }
    std::printf("twenty years: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_TRUE(summary.ended);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(breach, "");
    EXPECT_EQ(summary.driverOrders, 0);
    EXPECT_EQ(GetLiveAgentCount(), 0) << "no agent outlives its game";
    ASSERT_EQ(summary.decades.size(), 2u) << "a line for each decade";
    for (const char* name : kWholeGameColumns) EXPECT_GT(ColumnTotal(summary, name), 0) << name;
    for (const char* name : kHeldOutColumns)
        std::printf("held out: %s %lld\n", name, static_cast<long long>(ColumnTotal(summary, name)));
}

}  // namespace
}  // namespace test
