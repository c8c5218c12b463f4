// The computer's admirals over the sample campaign with nobody else
// ordering units (the order driver off): computer fleets blockade the ports
// of their enemies in a war at sea, hunt hostile fleets and pirates
// and fight at sea, and a client replaying the game keeps the authority's
// state (the admirals reach it only through the unit server's events).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// Every navy may blockade (naval level 11), two more wars are declared at
// once: between the two computer countries of one sea that have fleets
// (Istaria on Ostfalia), and by a country with a fleet on the defender of
// the campaign's war, three of whose ports open on a sea of its home
// waters (ENM on TXT); pirates put to sea off the capital of a third that
// has a fleet (Loristia).
HeadlessOptions HeadlessAdmiralsCampaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = SampleCampaignOptions(seed, years, false);
    options.startTechnology = 11;
    options.wars = {{"UCQ", "ENG"}, {"ENM", "TXT"}};
    options.piratesOffCapitals = {"JWO"};
    // The kings invest most of their income in their technologies: a
    // treasury to start with pays for the fleets at sea.
    options.startTreasury = 2000.0f;
    return options;
}

std::int32_t BlockadedByComputer(const HeadlessSummary& s) {
    return std::accumulate(s.portsBlockadedByComputer.begin(), s.portsBlockadedByComputer.end(), 0);
}

// The months a client replays: the run below meets its blockade, its
// pirate hunts and its battles at sea within the first year (it stops on
// 1 January 1420), so the months replayed hold every kind of the admirals'
// work.
constexpr std::int32_t kAdmiralsReplayedMonths = 12;

// One authority's game of seed 11 serves both tests of the suite (run in
// one process, see tests/e2e/CMakeLists.txt): played once, recording what it
// sends, until all three have happened and the replay's months are played.
const SharedAuthorityRun& AdmiralsRun() {
    static const SharedAuthorityRun run = [] {
        TempFolder folder;
        return PlayRecordingUntil(folder.Root(), HeadlessAdmiralsCampaign(11, 10), kAdmiralsReplayedMonths, 2, [](const HeadlessSummary& s) {
            return BlockadedByComputer(s) > 0 && s.aiPirateHunts > 0 && s.navalBattles > 0;
        });
    }();
    return run;
}

// What it pins: computer fleets lie off enemy ports at a year's end, the
// admirals hunt the pirates, and fleets fight at sea. The run is looked at
// on the first month's end by which all three have happened (a year's end
// for the blockade); ten years is only its limit.
TEST(HeadlessAdmirals, AdmiralsBlockadeEnemyPortsHuntPiratesAndFightAtSeaWithinTenYears) {
    const SharedAuthorityRun& run = AdmiralsRun();
    ASSERT_TRUE(run.built);
    EXPECT_TRUE(run.met);
    const HeadlessSummary& summary = run.summary;
    const std::int32_t byComputer = BlockadedByComputer(summary);
    std::string yearly;
    for (std::size_t i = 0; i < summary.portsBlockaded.size(); ++i)
        yearly += " " + std::to_string(summary.portsBlockaded[i]) + "/" +
                  std::to_string(summary.portsBlockadedByComputer[i]);
    std::printf("%d battles at sea; admirals' plans: %d naval attacks (%d on pirates), %d blockades, "
                "%d break-blockades; ports blockaded (all/by computer) at each year's end:%s\n",
                summary.navalBattles, summary.aiNavalPlans[0], summary.aiPirateHunts,
                summary.aiNavalPlans[1], summary.aiNavalPlans[2], yearly.c_str());
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(summary.driverOrders, 0) << "nobody but the computer orders units";
    // Every country knows its home waters: ENM's take in TXT's ports.
    EXPECT_GT(byComputer, 0) << "computer fleets blockade enemy ports at a year's end";
    EXPECT_GT(summary.aiPirateHunts, 0) << "the admirals hunt pirates";
    EXPECT_GT(summary.navalBattles, 0) << "fleets fight at sea";
}

// A year of the game above, replayed by a client.
TEST(HeadlessAdmirals, AClientReplayingTheAdmiralsKeepsTheAuthoritysState) {
    const SharedAuthorityRun& run = AdmiralsRun();
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", run.authority, kAdmiralsReplayedMonths, 3), "");
}

}  // namespace
}  // namespace test
