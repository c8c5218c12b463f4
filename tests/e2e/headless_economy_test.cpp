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

constexpr std::int32_t kYears = 6;

// The campaign with every country's technology raised to level 10, which
// opens four of the five kinds of manufactory (the campaign's countries
// reach them only after some decades).
HeadlessOptions HeadlessEconomyCampaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = SampleCampaignOptions(seed, years, false);
    options.startTechnology = 10;
    return options;
}

// Stops at the first month's end by which all three have happened; the
// six years are its limit.
TEST(HeadlessEconomy, ComputerCountriesInvestBuildManufactoriesAndPlaceMerchants) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), HeadlessEconomyCampaign(21, kYears));
    ASSERT_TRUE(game.Built());
    EXPECT_TRUE(game.PlayUntil([](const HeadlessSummary& s) {
        return s.aiInvestmentChanges > 0 && s.aiManufactories > 0 && s.aiMerchantsPlaced > 0;
    }));
    const HeadlessSummary& summary = game.Summary();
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
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root() / "replay", HeadlessEconomyCampaign(21, 3), 30, 2, 3), "");
}

}  // namespace
}  // namespace test
