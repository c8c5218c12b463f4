// The computer's answers over the sample campaign: its bank loans fall due
// and are repaid, never extended (six years: a ten years' run takes the
// same course and twice the time); a war declared on a member of a military
// alliance brings the other members' calls to honour it, each answered;
// and a client replaying the authority keeps its state.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "ai/ai_country.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
#include "support/temp_folder.h"

namespace test {

std::pair<std::string, std::string> WarOnAnAlly(const std::filesystem::path& folder, std::uint32_t seed) {
    HeadlessGame game(folder, SampleCampaignOptions(seed, 1, false));
    if (!game.Built()) return {};
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* alliance = node->item;
        if (alliance == nullptr || alliance->type != kAllianceMilitary || alliance->members.GetCount() < 2) continue;
        const std::int32_t member = alliance->members.GetHeadItem();
        const CKVCountry* defender = GetCountryByIndex(member);
        if (defender == nullptr) continue;
        for (std::int32_t other = 1; other < kCountryIndexCount; ++other) {
            const CKVCountry* attacker = GetCountryByIndex(other);
            if (attacker == nullptr || other == member || defender->neighbours[other] == 0 ||
                !IsOrdinaryCountryIndex(other) || attacker->diplomacy->inmilitaryalliance != 0 ||
                attacker->diplomacy->atwarwithanyone != 0)
                continue;
            return {CountryTagFromIndex(other), CountryTagFromIndex(member)};
        }
    }
    return {};
}

namespace {

// Six years: the bank's loans run five, so those of the first year fall
// due.
HeadlessOptions YearsWithAWarOnAnAlly(const std::filesystem::path& scratch, std::uint32_t seed) {
    HeadlessOptions options = SampleCampaignOptions(seed, 6, false);
    if (auto war = WarOnAnAlly(scratch / "probe", seed); !war.first.empty()) options.wars.push_back(war);
    return options;
}

// The months a client replays below.
constexpr std::int32_t kDiplomacyReplayedMonths = 12;

struct DiplomacyGame {
    bool warOnAnAlly = false;
    SharedAuthorityRun run;
};

// One authority's game of seed 7 serves the first two tests of the suite
// (run in one process, see tests/e2e/CMakeLists.txt): played once,
// recording what it sends, until a loan is repaid and the allies have
// answered the call (six years the limit) and the replay's months are
// played.
const DiplomacyGame& LoansGame() {
    static const DiplomacyGame game = [] {
        DiplomacyGame played;
        TempFolder folder;
        const HeadlessOptions options = YearsWithAWarOnAnAlly(folder.Root(), 7);
        played.warOnAnAlly = !options.wars.empty();
        if (!played.warOnAnAlly) return played;
        played.run = PlayRecordingUntil(folder.Root() / "game", options, kDiplomacyReplayedMonths, 2,
                                        [](const HeadlessSummary& s) {
                                            return s.loansTaken > 0 && s.loansRepaid > 0 &&
                                                   s.aiAnswers[kAnswerHonour][0] + s.aiAnswers[kAnswerHonour][1] > 0;
                                        });
        return played;
    }();
    return game;
}

// Looked at once a loan is repaid and the allies have answered the call:
// a loan never extended nor cancelled up to there.
TEST(HeadlessDiplomacy, BankLoansAreRepaidNeverExtendedAndCallsToHonourAnsweredWithinSixYears) {
    const DiplomacyGame& game = LoansGame();
    ASSERT_TRUE(game.warOnAnAlly) << "the campaign holds a military alliance";
    ASSERT_TRUE(game.run.built);
    EXPECT_TRUE(game.run.met);
    const HeadlessSummary& summary = game.run.summary;
    static constexpr const char* kKinds[kAnswerKinds] = {"trade agreement", "military access", "loan offered",
                                                         "annexation", "alliance invitation", "join request",
                                                         "honour", "exploration", "loan due"};
    for (std::int32_t kind = 0; kind < kAnswerKinds; ++kind)
        std::printf("  %s: %d yes, %d no\n", kKinds[kind], summary.aiAnswers[kind][1], summary.aiAnswers[kind][0]);
    std::printf("  loans: %d taken, %d repaid, %d extended, %d cancelled\n", summary.loansTaken, summary.loansRepaid,
                summary.loansExtended, summary.loansCancelled);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_GT(summary.loansTaken, 0) << "treasuries run short and the bank lends";
    EXPECT_GT(summary.loansRepaid, 0) << "bank loans fall due after five years and are repaid";
    EXPECT_EQ(summary.loansExtended, 0);
    EXPECT_EQ(summary.aiAnswers[kAnswerLoanDue][0], 0) << "a bank loan is never cancelled";
    EXPECT_GT(summary.aiAnswers[kAnswerHonour][0] + summary.aiAnswers[kAnswerHonour][1], 0)
        << "the allies of the attacked are called and answer";
}

// The answers and the loans' payments reach a replaying client as the
// authority's executed events, at the same point of its frames.
TEST(HeadlessDiplomacy, AClientReplayingTheAnswersKeepsTheAuthoritysState) {
    const DiplomacyGame& game = LoansGame();
    ASSERT_TRUE(game.warOnAnAlly);
    ASSERT_TRUE(game.run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", game.run.authority, kDiplomacyReplayedMonths, 3), "");
}

// Same seed twice in one process: the same game.
TEST(HeadlessDiplomacy, TheSameSeedPlaysTheSameAnswers) {
    TempFolder folder;
    HeadlessOptions options = YearsWithAWarOnAnAlly(folder.Root(), 9);
    options.endYear = 1420;
    HeadlessSummary first;
    std::uint64_t firstHash = 0;
    {
        HeadlessGame game(folder.Root() / "a", options);
        ASSERT_TRUE(game.Built());
        first = game.RunToEnd();
        firstHash = HashGameState();
    }
    HeadlessGame game(folder.Root() / "b", options);
    ASSERT_TRUE(game.Built());
    const HeadlessSummary& second = game.RunToEnd();
    EXPECT_EQ(HashGameState(), firstHash);
    for (std::int32_t kind = 0; kind < kAnswerKinds; ++kind)
        for (int yes = 0; yes < 2; ++yes) EXPECT_EQ(first.aiAnswers[kind][yes], second.aiAnswers[kind][yes]) << kind;
    EXPECT_EQ(first.loansTaken, second.loansTaken);
    EXPECT_EQ(first.loansRepaid, second.loansRepaid);
    EXPECT_EQ(first.warsBegun, second.warsBegun);
}

}  // namespace
}  // namespace test
