// The computer player over the sample campaign: every computer-run
// country's king starts with the game and thinks, the countries send
// missionaries, and no agent outlives the game. (The replays of
// headless_campaign_test.cpp run with the kings: a client holds no agent.)
#include <gtest/gtest.h>

#include <cstdio>

#include "ai/agent.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr const char* kCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kStartYear = 1419;

HeadlessOptions Campaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options;
    options.seed = seed;
    options.scenario = kCampaign;
    options.endYear = kStartYear + years;
    return options;
}

TEST(HeadlessComputerPlayer, FiveYearsOfKingsSendMissionariesAndLeaveNoAgentBehind) {
    {
        TempFolder folder;
        HeadlessGame game(folder.Root(), Campaign(11, 5));
        ASSERT_TRUE(game.Built());
        game.RunMonth();
        EXPECT_GT(game.Summary().kingsStarted, 0);
        EXPECT_GT(game.Summary().agentsAlive, 0);
        const HeadlessSummary& summary = game.RunToEnd();
        std::printf("%s\n", summary.Line().c_str());
        EXPECT_TRUE(summary.ended);
        EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
        EXPECT_GT(summary.aiMissionaries, 0) << "computer-run countries send missionaries";
    }
    EXPECT_EQ(GetLiveAgentCount(), 0) << "teardown deletes every agent";
}

TEST(HeadlessComputerPlayer, WithTheComputerPlayerOffEveryKingIsCancelled) {
    TempFolder folder;
    HeadlessOptions options = Campaign(11, 1);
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
