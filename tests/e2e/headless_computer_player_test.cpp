// The computer player over the sample campaign: every computer-run
// country's king starts with the game and thinks, the countries send
// missionaries, and no agent outlives the game. (The replays of
// headless_campaign_test.cpp run with the kings: a client holds no agent.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ai/agent.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

HeadlessOptions HeadlessComputerPlayerCampaign(std::uint32_t seed, std::int32_t years) {
    return SampleCampaignOptions(seed, years, false);
}

// A missionary is rare in the sample campaign: a king at peace with a
// missionary to spare sends one in a month with odds of his convertible
// provinces' summed scores in 2500 (he grants himself the missionary's
// price first, so money does not hold him back), and here those sums are
// 1 to 3. Five years hold less than one missionary a seed (about 0.8), so
// which seeds sent one turned on any change to the draws before them
// (armies boarding fleets by an order left seeds 11 to 14 without one,
// with the same sums). Ten years send some in each seed tried (seed 11: 3,
// seed 12: 2); the seeds are played, each up to ten years, until one is sent,
// seed 12 first: its first missionary leaves in October 1421, seed 11's
// only in March 1425.
TEST(HeadlessComputerPlayer, KingsSendMissionariesWithinTenYearsAndLeaveNoAgentBehind) {
    std::int32_t missionaries = 0;
    for (std::uint32_t seed : {12u, 11u, 13u}) {
        {
            TempFolder folder;
            HeadlessOptions options = HeadlessComputerPlayerCampaign(seed, 10);
            options.startTreasury = 3000.0f;
            HeadlessGame game(folder.Root(), options);
            ASSERT_TRUE(game.Built());
            game.RunMonth();
            EXPECT_GT(game.Summary().kingsStarted, 0);
            EXPECT_GT(game.Summary().agentsAlive, 0);
            // Up to the first missionary (ten years the limit).
            game.PlayUntil([](const HeadlessSummary& s) { return s.aiMissionaries > 0; });
            const HeadlessSummary& summary = game.Summary();
            std::printf("%d missionaries\n", summary.aiMissionaries);
            EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
            missionaries += summary.aiMissionaries;
        }
        EXPECT_EQ(GetLiveAgentCount(), 0) << "teardown deletes every agent";
        if (missionaries > 0) break;
    }
    EXPECT_GT(missionaries, 0) << "computer-run countries send missionaries";
}

// The months a client replays the architects' buildings for.
constexpr std::int32_t kArchitectsReplayedMonths = 18;

// The campaign's countries start without the technologies of most
// buildings and with treasuries far below the price of a barrack or a
// shipyard; here they have both from the start. One authority's game of
// seed 6 serves the architects' two tests (run in one process, see
// tests/e2e/CMakeLists.txt): played once, recording what it sends, until
// every kind of building is finished and the replay's months are played.
// A shipyard or a barrack comes last (in seeds 1 to 12 within three to
// six years, or not within ten); seed 6 has every kind by the end of its
// forty-ninth month (seed 11, played before, by its sixty-second: bench
// headless_seed_scan.cpp scans the seeds).
const SharedAuthorityRun& ArchitectsRun() {
    static const SharedAuthorityRun run = [] {
        TempFolder folder;
        HeadlessOptions options = HeadlessComputerPlayerCampaign(6, 10);
        options.startTechnology = 20;
        options.startTreasury = 3000.0f;
        return PlayRecordingUntil(folder.Root(), options, kArchitectsReplayedMonths, 2, [](const HeadlessSummary& s) {
            return std::all_of(std::begin(s.aiBuildings), std::end(s.aiBuildings), [](std::int32_t n) { return n > 0; });
        });
    }();
    return run;
}

// Within ten years the architects of the computer-run countries order every
// kind of building, and the buildings are finished (the run is looked at
// once every kind is). Each order is one the
// treasury held the price of when the frame's decisions left: a plan checks
// its price against the whole treasury, so the colonists or merchants its
// king sent in the same frame with money they held since before the
// treasury fell may be paid first, and the treasury may then end below 0.
TEST(HeadlessComputerPlayer, ArchitectsFinishEveryKindOfBuildingWithinTenYears) {
    const SharedAuthorityRun& run = ArchitectsRun();
    ASSERT_TRUE(run.built);
    // Until every kind is finished (ten years the limit).
    EXPECT_TRUE(run.met);
    const HeadlessSummary& summary = run.summary;
    static constexpr const char* kNames[6] = {"shipyards", "barracks", "bailiffs", "city rights", "courthouses",
                                              "fortress levels"};
    for (int kind = 0; kind < 6; ++kind)
        std::printf("  %s: %d ordered, %d finished\n", kNames[kind], summary.aiBuildingsOrdered[kind],
                    summary.aiBuildings[kind]);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    for (int kind = 0; kind < 6; ++kind) EXPECT_GT(summary.aiBuildings[kind], 0) << kNames[kind];
    EXPECT_EQ(summary.aiBuildingsUnpaid, 0) << "an order the treasury could not pay";
}

// The buildings the computer orders reach a replaying client as the
// authority's executed events: it keeps the authority's state every month
// of the architects' game above.
TEST(HeadlessComputerPlayer, AClientReplayingTheArchitectsBuildingsKeepsTheAuthoritysState) {
    const SharedAuthorityRun& run = ArchitectsRun();
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", run.authority, kArchitectsReplayedMonths, 3), "");
}

// Within ten years (order driver off) the countries at war raise armies and
// coastal countries build fleets (the run is looked at once they have); no
// army is ordered beyond three times a country's maximum manpower. The
// game is headless_shared_runs.h's seed 11, which the replays below and
// HeadlessForeignMinister's look at too.
TEST(HeadlessComputerPlayer, KingsRaiseArmiesAtWarAndFleetsOnTheCoastWithinTenYears) {
    const SeedElevenCampaign& game = SeedElevenCampaignRun();
    ASSERT_TRUE(game.run.built);
    // Until two countries at war have raised armies and a fleet is ordered
    // (ten years the limit); the limits on every order hold up to there.
    EXPECT_TRUE(game.run.met);
    const HeadlessSummary& summary = game.run.summary;
    std::printf("  armies ordered %d (%d at war, by %zu countries, %d beyond manpower), fleets ordered %d (%d coastal)\n",
                summary.aiArmiesOrdered, summary.aiArmiesOrderedAtWar, summary.aiArmyCountriesAtWar.size(),
                summary.aiArmiesBeyondManpower, summary.aiFleetsOrdered, summary.aiFleetsOrderedByCoastalCountries);
    for (std::size_t year = 0; year < summary.aiBuildMoneyUnserved.size(); ++year)
        std::printf("  year %zu: %.0f ducats asked by build plans and not served\n", year + 1,
                    summary.aiBuildMoneyUnserved[year]);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    // The campaign's war stands from its start: both sides raise armies.
    EXPECT_GE(summary.aiArmyCountriesAtWar.size(), 2u) << "countries at war raise armies";
    EXPECT_GT(summary.aiFleetsOrderedByCoastalCountries, 0) << "coastal countries build fleets";
    EXPECT_EQ(summary.aiFleetsOrderedByCoastalCountries, summary.aiFleetsOrdered) << "only coastal countries";
    EXPECT_EQ(summary.aiArmiesBeyondManpower, 0);
}

// The armies and fleets the computer orders reach a replaying client as
// the authority's executed events: it keeps the authority's state. Six
// months are enough: the months replayed hold armies and fleets ordered
// (checked first: both come within the first two or three months), and
// every month after brings only more of the same orders.
TEST(HeadlessComputerPlayer, AClientReplayingTheKingsArmiesAndFleetsKeepsTheAuthoritysState) {
    const SeedElevenCampaign& game = SeedElevenCampaignRun();
    ASSERT_TRUE(game.run.built);
    ASSERT_GT(game.armiesByArmyMonths, 0);
    ASSERT_GT(game.fleetsByArmyMonths, 0);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", game.run.authority, SeedElevenCampaign::kArmyMonths, 3),
              "");
}

TEST(HeadlessComputerPlayer, WithTheComputerPlayerOffEveryKingIsCancelled) {
    TempFolder folder;
    HeadlessOptions options = HeadlessComputerPlayerCampaign(11, 1);
    options.computerPlayer = false;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    game.RunMonth();
    game.RunMonth();
    EXPECT_EQ(game.Summary().agentsAlive, 0);
    EXPECT_EQ(game.Summary().aiMissionaries, 0);
}

}  // namespace
}  // namespace test
