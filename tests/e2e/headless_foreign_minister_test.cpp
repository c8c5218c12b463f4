// The foreign ministers over the sample campaign: computer-run countries
// declare wars and end them by peace, alliances are joined and left, and a
// client replaying the authority keeps its state while they do. (The
// thirty years of the campaign are bench/foreign_minister.cpp's.)
#include <gtest/gtest.h>

#include <cstdio>

#include "ai/agent.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// Leaving an alliance is rare (a computer-run leader must be hated below
// -150, or a war breaks the alliance): beside the expansion minister and
// the economy, which share the game's generator, most seeds' first ten
// years join alliances and leave none; seed 1 leaves one in its second year.
// The game is headless_shared_runs.h's seed 1, which HeadlessWholeGame plays
// on; it is looked at once all four have happened, within ten years.
TEST(HeadlessForeignMinister, ForeignMinistersMakeWarsPeacesAndAlliancesWithinTenYears) {
    const SeedOneCampaign& game = SeedOneCampaignRun();
    ASSERT_TRUE(game.built);
    // A war declared, a peace accepted, an alliance joined and one left
    // (ten years the limit); the rules of provinces and countries are
    // checked there.
    EXPECT_TRUE(game.ministers.met);
    EXPECT_LE(game.ministersAfterMonths, 10 * 12) << "within ten years";
    const HeadlessSummary& summary = game.ministers.summary;
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_GT(summary.warsDeclared, 0) << "computer-run countries declare wars";
    EXPECT_GT(summary.peacesAccepted, 0) << "wars end by accepted peace";
    EXPECT_GT(summary.alliancesJoined, 0) << "alliances are joined";
    EXPECT_GT(summary.alliancesLeft + summary.alliancesDissolved, 0) << "alliances are left";
    EXPECT_EQ(game.ministers.breach, "");
}

// What the ministers decide reaches a replaying client as requests the
// authority's servers execute: it keeps the authority's state every month
// (at another frame rate: 2 frames a day against 3). The authority's game
// is headless_shared_runs.h's seed 11.
TEST(HeadlessForeignMinister, AClientReplayingTheForeignMinistersKeepsTheAuthoritysState) {
    const SeedElevenCampaign& game = SeedElevenCampaignRun();
    ASSERT_TRUE(game.run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", game.run.authority, SeedElevenCampaign::kReplayedMonths,
                                      3),
              "");
}

}  // namespace
}  // namespace test
