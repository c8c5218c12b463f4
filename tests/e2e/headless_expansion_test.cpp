// The expansion ministers over the sample campaign with nobody else
// ordering units (the order driver off): colonial countries found colonies
// and trading posts, some of them overseas, their explorers discover
// provinces and their armies go against the natives; and a client
// replaying the game keeps the authority's state (the ministers reach it
// only through the countries' and the servers' events).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

// The months a client replays below: the run meets every kind of
// expansion within the first three months (colonies or posts, the explorers
// out and discovering, an attack on the natives), so the months replayed
// hold all of them and more.
constexpr std::int32_t kExpansionReplayedMonths = 6;

struct ExpansionGame {
    SharedAuthorityRun run;
    // The first broken rule of provinces and countries where the run was
    // looked at.
    std::string breach;
};

// One authority's game of seed 93 serves both tests of the suite (run in
// one process, see tests/e2e/CMakeLists.txt): played once, recording what it
// sends, until every kind of expansion has happened and the replay's months
// are played.
const ExpansionGame& ColonialGame() {
    static const ExpansionGame game = [] {
        ExpansionGame played;
        TempFolder folder;
        played.run = PlayRecordingUntil(
            folder.Root(), Campaign(93, 6), kExpansionReplayedMonths, 2,
            [](const HeadlessSummary& s) {
                return s.aiColonies + s.aiTradingPosts > 0 && s.aiExpansionPlans[2] + s.aiExpansionPlans[3] > 0 &&
                       s.aiExplorerDiscoveries > 0 && s.aiExpansionPlans[4] > 0;
            },
            [&](HeadlessGame&) { played.breach = FindStateBreach(); });
        return played;
    }();
    return game;
}

// Looked at on the first month's end by which every kind of expansion has
// happened (the six years are its limit); the rules of provinces and
// countries are checked there.
TEST(HeadlessExpansion, ColonialCountriesSettleExploreAndClearNativeLand) {
    const ExpansionGame& game = ColonialGame();
    ASSERT_TRUE(game.run.built);
    EXPECT_TRUE(game.run.met);
    const HeadlessSummary& s = game.run.summary;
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
    EXPECT_EQ(game.breach, "");
}

// The first months of the game above on a client replaying the
// authority's record.
TEST(HeadlessExpansion, AClientReplayingTheExpansionKeepsTheAuthoritysState) {
    const SharedAuthorityRun& run = ColonialGame().run;
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", run.authority, kExpansionReplayedMonths, 3), "");
}

}  // namespace
}  // namespace test
