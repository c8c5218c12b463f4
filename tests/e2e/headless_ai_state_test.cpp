// Nothing of a game outlives it in the program: games built one after
// another with one seed play alike, whatever game came before, and no agent
// of the computer player is left when a game ends. A count kept beside the
// game's objects and never reset (a unit's exploration rolls, the agents'
// stop marks) shows here as a month whose state differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
#include "support/temp_folder.h"

namespace test {
namespace {

struct PlayedMonths {
    std::vector<std::uint64_t> hashes;
    HeadlessSummary summary;
};

// The state hash (the generator included) at the end of each month.
PlayedMonths PlayMonths(const HeadlessOptions& options, std::int32_t months) {
    PlayedMonths run;
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    EXPECT_TRUE(game.Built());
    for (std::int32_t m = 0; m < months && game.RunMonth(); ++m) run.hashes.push_back(HashGameState());
    run.summary = game.Summary();
    return run;
}

// The first month (from 1) whose hashes differ, 0 when none does.
std::size_t FirstDifferingMonth(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    for (std::size_t m = 0; m < a.size() || m < b.size(); ++m)
        if (m >= a.size() || m >= b.size() || a[m] != b[m]) return m + 1;
    return 0;
}

// Every kind of decision the computer makes on main: wars from the start
// (generals, invasions), pirates off the capitals (admirals), money and
// technology for every building (architects) and armies and fleets raised.
HeadlessOptions BusyCampaign(std::uint32_t seed) {
    HeadlessOptions options = SampleCampaignOptions(seed, 10, false);
    options.startTechnology = 20;
    options.startTreasury = 3000.0f;
    options.wars = {{"UCQ", "ENG"}};
    options.piratesOffCapitals = {"JWO"};
    return options;
}

TEST(HeadlessAIState, TenGamesInOneProgramStartAlikeAndLeaveNoAgent) {
    const HeadlessOptions options = BusyCampaign(3);
    std::vector<std::uint64_t> first;
    std::int32_t kings = 0;
    for (int game = 0; game < 10; ++game) {
        const PlayedMonths run = PlayMonths(options, 2);
        EXPECT_EQ(GetLiveAgentCount(), 0) << "game " << game << " left agents alive";
        ASSERT_EQ(run.hashes.size(), 2u);
        if (game == 0) {
            first = run.hashes;
            kings = run.summary.kingsStarted;
            EXPECT_GT(kings, 0);
            continue;
        }
        EXPECT_EQ(FirstDifferingMonth(first, run.hashes), 0u) << "game " << game << " differs from the first";
        EXPECT_EQ(run.summary.kingsStarted, kings) << "the count of kings started belongs to its game";
    }
}

// The seed played, then another seed, then the first again: every month's
// state is the same as the first time. The game in between leaves what it
// would leave of its own in anything kept beside the game.
TEST(HeadlessAIState, OneSeedPlayedAgainAfterAnotherGameGivesTheSameMonthlyHashes) {
    constexpr std::int32_t kMonths = 12;
    const PlayedMonths first = PlayMonths(BusyCampaign(11), kMonths);
    const PlayedMonths other = PlayMonths(BusyCampaign(12), kMonths);
    const PlayedMonths again = PlayMonths(BusyCampaign(11), kMonths);
    std::printf("%s\n%s", again.summary.Line().c_str(), again.summary.DecadeTable().c_str());
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kMonths));
    EXPECT_EQ(FirstDifferingMonth(first.hashes, again.hashes), 0u)
        << "the month (from 1) whose state differs when the seed is played again";
    EXPECT_NE(FirstDifferingMonth(first.hashes, other.hashes), 0u) << "another seed plays another game";
    EXPECT_EQ(first.summary.battles, again.summary.battles);
    EXPECT_EQ(first.summary.aiMoveOrders, again.summary.aiMoveOrders);
    EXPECT_EQ(GetLiveAgentCount(), 0);
}

// The summary's table: a line for every span of years, the run's last
// one as far as it came, and totals that are the summary's own counts.
// Spans of one year over two years: two lines, the first closed at a new
// year and the last closed by the game's end.
TEST(HeadlessAIState, TheSummaryCountsEachSpanOfYearsAndTheirTotals) {
    TempFolder folder;
    HeadlessOptions options = BusyCampaign(5);
    options.endYear = 1421;
    options.summaryYears = 1;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    const HeadlessSummary& summary = game.RunToEnd();
    ASSERT_TRUE(summary.ended);
    const std::vector<SummaryColumn>& columns = SummaryColumns();
    ASSERT_EQ(summary.decades.size(), 2u);
    for (std::size_t i = 0; i < summary.decades.size(); ++i) {
        EXPECT_EQ(summary.decades[i].firstYear, 1419 + static_cast<std::int32_t>(i));
        EXPECT_EQ(summary.decades[i].lastYear, 1419 + static_cast<std::int32_t>(i));
        EXPECT_EQ(summary.decades[i].counts.size(), columns.size());
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::int64_t sum = 0;
        for (const DecadeCounts& decade : summary.decades) sum += decade.counts[c];
        EXPECT_EQ(sum, columns[c].total(summary)) << columns[c].name;
    }
    const std::string table = summary.DecadeTable();
    std::printf("%s", table.c_str());
    EXPECT_NE(table.find("1420-1420"), std::string::npos);
    EXPECT_NE(table.find("\ntotal"), std::string::npos);
    // Wars from the start, battles and buildings in two years.
    for (const char* busy : {"battles", "buildings", "armies"})
        for (const std::string& zero : summary.ZeroColumns()) EXPECT_NE(zero, busy);
}

}  // namespace
}  // namespace test
