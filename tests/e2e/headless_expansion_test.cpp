// The expansion ministers over the sample campaign with nobody else
// ordering units (the order driver off): colonial countries found colonies
// and trading posts, some of them overseas, their explorers discover
// provinces and their armies go against the natives; and a client
// replaying the game keeps the authority's state (the ministers reach it
// only through the countries' and the servers' events).
#include <gtest/gtest.h>

#include <cstdio>

#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// Every country may send colonists and traders and explore with its
// admirals and generals (level 11 of every technology), and can pay for
// its first journeys.
HeadlessOptions Campaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = SampleCampaignOptions(seed, years, false);
    options.startTechnology = 11;
    options.startTreasury = 300.0f;
    return options;
}

// Stops at the first month's end by which every kind of expansion has
// happened (the six years are its limit); the rules of provinces and
// countries are checked where it stopped.
TEST(HeadlessExpansion, ColonialCountriesSettleExploreAndClearNativeLand) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), Campaign(93, 6));
    ASSERT_TRUE(game.Built());
    EXPECT_TRUE(game.PlayUntil([](const HeadlessSummary& s) {
        return s.aiColonies + s.aiTradingPosts > 0 && s.aiExpansionPlans[2] + s.aiExpansionPlans[3] > 0 &&
               s.aiExplorerDiscoveries > 0 && s.aiExpansionPlans[4] > 0;
    }));
    const HeadlessSummary& s = game.Summary();
    std::printf("colonies %d, trading posts %d (%d on another continent); explorers discovered %d; "
                "native attacks requested %d; plans started: %d colonist, %d trader, %d sea, %d land, "
                "%d genocide\n",
                s.aiColonies, s.aiTradingPosts, s.aiSettlementsOverseas, s.aiExplorerDiscoveries,
                s.aiNativeAttacks, s.aiExpansionPlans[0], s.aiExpansionPlans[1], s.aiExpansionPlans[2],
                s.aiExpansionPlans[3], s.aiExpansionPlans[4]);
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
    EXPECT_EQ(s.driverOrders, 0) << "nobody but the computer orders units";
    EXPECT_GT(s.aiColonies + s.aiTradingPosts, 0) << "computer countries found colonies or trading posts";
    EXPECT_GT(s.aiExpansionPlans[2] + s.aiExpansionPlans[3], 0) << "explorers set out";
    EXPECT_GT(s.aiExplorerDiscoveries, 0) << "explorers discover provinces";
    EXPECT_GT(s.aiExpansionPlans[4], 0) << "armies go against the natives";
    EXPECT_EQ(FindStateBreach(), "");
}

// Six months are enough: the run above meets every kind of expansion
// within the first three months of the same seed (colonies or posts, the
// explorers out and discovering, an attack on the natives), so the months
// replayed hold all of them and more.
TEST(HeadlessExpansion, AClientReplayingTheExpansionKeepsTheAuthoritysState) {
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root() / "replay", Campaign(93, 1), 6, 2, 3), "");
}

}  // namespace
}  // namespace test
