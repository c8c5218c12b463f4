// The computer's economy over the sample campaign: computer countries set
// their investment sliders, build manufactories and place merchants in the
// centres of trade, and a client replaying the game keeps the authority's
// state (the economy reaches it only through requests and events every
// machine applies). Thirty years of it are the bench's (economy_ai.cpp).
#include <gtest/gtest.h>

#include <cstdio>

#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr std::int32_t kHeadlessEconomyYears = 6;

// The campaign with every country's technology raised to level 10, which
// opens four of the five kinds of manufactory (the campaign's countries
// reach them only after some decades).
HeadlessOptions HeadlessEconomyCampaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = SampleCampaignOptions(seed, years, false);
    options.startTechnology = 10;
    return options;
}

// The months a client replays below.
constexpr std::int32_t kEconomyReplayedMonths = 30;

// One authority's game of seed 21 serves both tests of the suite (run in
// one process, see tests/e2e/CMakeLists.txt): played once, recording what it
// sends, until all three kinds of economic work have happened and the
// replay's months are played.
const SharedAuthorityRun& EconomyRun() {
    static const SharedAuthorityRun run = [] {
        TempFolder folder;
        return PlayRecordingUntil(folder.Root(), HeadlessEconomyCampaign(21, kHeadlessEconomyYears), kEconomyReplayedMonths, 2,
                                  [](const HeadlessSummary& s) {
                                      return s.aiInvestmentChanges > 0 && s.aiManufactories > 0 &&
                                             s.aiMerchantsPlaced > 0;
                                  });
    }();
    return run;
}

// Looked at on the first month's end by which all three have happened; the
// six years are its limit.
TEST(HeadlessEconomy, ComputerCountriesInvestBuildManufactoriesAndPlaceMerchants) {
    const SharedAuthorityRun& run = EconomyRun();
    ASSERT_TRUE(run.built);
    EXPECT_TRUE(run.met);
    const HeadlessSummary& summary = run.summary;
    std::printf("%d investment changes, %d manufactories completed, %d merchants placed, %d trade agreements\n",
                summary.aiInvestmentChanges, summary.aiManufactories, summary.aiMerchantsPlaced,
                summary.aiTradeAgreements);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_GT(summary.aiInvestmentChanges, 0) << "computer countries change their investment";
    EXPECT_GT(summary.aiManufactories, 0) << "computer countries build manufactories";
    EXPECT_GT(summary.aiMerchantsPlaced, 0) << "computer merchants compete in the centres of trade";
}

// With every minister in play: the wars the foreign ministers declare
// break alliances, whose leaving only the authority asks for.
TEST(HeadlessEconomy, AClientReplayingTheEconomyKeepsTheAuthoritysState) {
    const SharedAuthorityRun& run = EconomyRun();
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", run.authority, kEconomyReplayedMonths, 3), "");
}

}  // namespace
}  // namespace test
