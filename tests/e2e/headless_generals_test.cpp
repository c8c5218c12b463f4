// The computer's generals over the sample campaign with nobody else
// ordering units (the order driver off): computer armies march, besiege and
// take provinces, assaults are ordered, garrisons stand in peacetime, and a
// client replaying the game keeps the authority's state (the generals'
// decisions reach it only as the unit server's and the sieges' events).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

HeadlessOptions Campaign(std::uint32_t seed, std::int32_t years) {
    return SampleCampaignOptions(seed, years, false);
}

TEST(HeadlessGenerals, TenYearsOfGeneralsBesiegeTakeProvincesAndKeepGarrisons) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), Campaign(11, 10));
    ASSERT_TRUE(game.Built());
    std::int32_t garrisons = 0;
    while (!game.Summary().ended && game.RunMonth())
        garrisons = std::max(garrisons, game.Summary().garrisonsRunning);
    const HeadlessSummary& summary = game.Summary();
    std::printf("%s\n%lld computer move orders, %d sieges, %d provinces taken, %d changed owners, %d assaults, "
                "%d garrisons at most, %d stranded armies recalled\n",
                summary.Line().c_str(), static_cast<long long>(summary.aiMoveOrders), summary.sieges,
                summary.provincesTaken, summary.provincesChanged, summary.assaultsOrdered, garrisons,
                summary.strandedRecalls);
    EXPECT_TRUE(summary.ended);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(summary.orders, 0) << "nobody but the computer orders units";
    EXPECT_GT(summary.aiMoveOrders, 0) << "the computer's plans move armies";
    EXPECT_GT(summary.sieges, 0) << "computer armies besiege cities";
    EXPECT_GT(summary.provincesTaken, 0) << "provinces are taken";
    EXPECT_GT(garrisons, 0) << "garrisons stand in peacetime";
}

// Ten years, the span of the run above, so the replay sees its sieges,
// conquests and garrisons too (about a minute under the sanitizers).
TEST(HeadlessGenerals, AClientReplayingTheGeneralsKeepsTheAuthoritysState) {
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root() / "replay", Campaign(11, 10), 120, 2, 3), "");
}

}  // namespace
}  // namespace test
