// The computer's generals over the sample campaign with nobody else
// ordering units (the order driver off): computer armies march, besiege and
// take provinces, assaults are ordered, garrisons stand in peacetime, and a
// client replaying the game keeps the authority's state (the generals'
// decisions reach it only as the unit server's and the sieges' events).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ai/generals.h"
#include "core/event.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/unit.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"
#include "world/Province.h"

namespace test {
namespace {

// Every army may assault a fortress (land level 12): the campaign starts a
// century before its countries reach it.
HeadlessOptions HeadlessGeneralsCampaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = SampleCampaignOptions(seed, years, false);
    options.startTechnology = 12;
    return options;
}

// With the whole computer player the campaign's own war (UCQ on TXT) ends in
// its second year in a peace of the foreign ministers, and the kings'
// armies of 8,400 men only cover a capital's level-2 fortress (a full
// siege, the only one that may be assaulted, needs 5,000 men a level): so
// three more wars between neighbours with fortresses are declared at once,
// and a treasury to start with pays for the armies that besiege them in
// full.
HeadlessOptions SiegeCampaign(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options = HeadlessGeneralsCampaign(seed, years);
    options.wars = {{"ENM", "HMK"}, {"DVE", "MMI"}, {"BQU", "RCN"}};
    options.startTreasury = 2000.0f;
    return options;
}

// The armies of a country standing in the other's land.
std::int32_t ArmiesInLandOf(const CKVCountry& country, const CKVCountry& other) {
    std::int32_t n = 0;
    country.units.ForEach([&](CKVUnit* unit) {
        const CProvince* at = unit != nullptr && unit->IsLand() && unit->removed == 0 && unit->location > 0
                                  ? GetProvince(unit->location)
                                  : nullptr;
        if (at != nullptr && at->GetOwner() == &other) ++n;
    });
    return n;
}

// The first year of the siege campaign is replayed by a client below: its
// wars' marches, sieges and first conquests, and the garrisons of the
// countries at peace.
constexpr std::int32_t kGeneralsReplayedMonths = 12;

struct GeneralsGame {
    SharedAuthorityRun run;
    // The most garrisons running at a month's end up to where the run
    // was looked at.
    std::int32_t garrisons = 0;
};

// One authority's game of the siege campaign serves the first and the last
// test of the suite (run in one process, see tests/e2e/CMakeLists.txt):
// played once, recording what it sends, until every kind of thing the
// first checks has happened and the replay's months are played.
const GeneralsGame& SiegeGame() {
    static const GeneralsGame game = [] {
        GeneralsGame played;
        TempFolder folder;
        std::int32_t garrisons = 0;
        played.run = PlayRecordingUntil(folder.Root(), SiegeCampaign(11, 10), kGeneralsReplayedMonths, 2,
                                        [&](const HeadlessSummary& s) {
                                            garrisons = std::max(garrisons, s.garrisonsRunning);
                                            return s.aiMoveOrders > 0 && s.sieges > 0 && s.provincesTaken > 0 &&
                                                   garrisons > 0 && s.assaultsOrdered > 0;
                                        });
        played.garrisons = garrisons;
        return played;
    }();
    return game;
}

// Looked at on the first month's end by which every kind of thing checked
// below has happened (ten years the limit): the garrisons counted are the
// most seen at a month's end up to there.
TEST(HeadlessGenerals, GeneralsBesiegeTakeProvincesAndKeepGarrisonsWithinTenYears) {
    const GeneralsGame& game = SiegeGame();
    ASSERT_TRUE(game.run.built);
    EXPECT_TRUE(game.run.met);
    const std::int32_t garrisons = game.garrisons;
    const HeadlessSummary& summary = game.run.summary;
    std::printf("%s\n%lld computer move orders, %d sieges, %d provinces taken, %d changed owners, %d assaults, "
                "%d garrisons at most, %d stranded armies recalled\n",
                summary.Line().c_str(), static_cast<long long>(summary.aiMoveOrders), summary.sieges,
                summary.provincesTaken, summary.provincesChanged, summary.assaultsOrdered, garrisons,
                summary.strandedRecalls);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(summary.driverOrders, 0) << "nobody but the computer orders units";
    EXPECT_GT(summary.aiMoveOrders, 0) << "the computer's plans move armies";
    EXPECT_GT(summary.sieges, 0) << "computer armies besiege cities";
    EXPECT_GT(summary.provincesTaken, 0) << "provinces are taken";
    EXPECT_GT(garrisons, 0) << "garrisons stand in peacetime";
    EXPECT_GT(summary.assaultsOrdered, 0) << "sieges are assaulted";
}

// The campaign's war ended by a white peace the test asks for after nine months
// (the white peace of an overdue war, which the campaign's occupation holds
// back within ten years): the attacker's armies standing in the defender's
// land are stranded there, and the kings call them home.
TEST(HeadlessGenerals, AfterAPeaceTheKingsCallTheirStrandedArmiesHome) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), HeadlessGeneralsCampaign(11, 3));
    ASSERT_TRUE(game.Built());
    for (int month = 0; month < 9 && game.RunMonth(); ++month) {
    }
    ASSERT_FALSE(GetWarList().IsEmpty());
    const CKVWar& war = *GetWarList().GetHeadItem();
    CKVCountry* attacker = GetCountryByIndex(war.Attackers()->GetLeader());
    CKVCountry* defender = GetCountryByIndex(war.Defenders()->GetLeader());
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(defender, nullptr);
    const std::int32_t abroad = ArmiesInLandOf(*attacker, *defender) + ArmiesInLandOf(*defender, *attacker);
    ASSERT_GT(abroad, 0) << "armies of the war stand in the enemy's land";
    const std::int32_t recallsBefore = game.Summary().strandedRecalls;
    auto* peace = new CKVWhitePeaceEvent(attacker->GetID());
    peace->GetRecord().war = war.GetIdentity();
    QueueEvent(peace);
    ASSERT_TRUE(game.RunMonth());
    const HeadlessSummary& summary = game.Summary();
    EXPECT_GT(summary.warsEnded, 0);
    EXPECT_GT(summary.strandedRecalls, recallsBefore) << "the kings recall their stranded armies";
    for (int month = 0; month < 6 && game.RunMonth(); ++month) {
    }
    std::printf("%d armies abroad at the peace, %d stranded armies recalled, %d abroad six months on\n", abroad,
                game.Summary().strandedRecalls - recallsBefore,
                ArmiesInLandOf(*attacker, *defender) + ArmiesInLandOf(*defender, *attacker));
    EXPECT_EQ(ArmiesInLandOf(*attacker, *defender) + ArmiesInLandOf(*defender, *attacker), 0)
        << "the stranded armies came home or were disbanded";
    EXPECT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
}

// Every base a general chooses over two years of the siege campaign (its
// wars take, lose and besiege provinces, armies stand in others' land) is
// the one the plain rule gives, valuing every province of the area in
// full: the choice that values the last base first and passes over what
// cannot beat it, and the reconquest's count made in its walk, change
// nothing.
TEST(HeadlessGenerals, EveryBaseChosenOverTwoYearsIsTheRulesBase) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), SiegeCampaign(11, 3));
    ASSERT_TRUE(game.Built());
    BaseChoiceCheck& check = GetBaseChoiceCheck();
    check = BaseChoiceCheck{};
    check.on = true;
    for (int month = 0; month < 24 && game.RunMonth(); ++month) {
    }
    const BaseChoiceCheck seen = check;
    check = BaseChoiceCheck{};
    std::printf("%lld base choices, %lld from the last base (%lld valuing it in full), %lld different from the "
                "rule\n",
                static_cast<long long>(seen.choices), static_cast<long long>(seen.seeded),
                static_cast<long long>(seen.seedsRead), static_cast<long long>(seen.differing));
    EXPECT_GT(game.Summary().provincesTaken, 0) << "the wars move the areas' holders";
    EXPECT_GT(seen.choices, 1000);
    EXPECT_GT(seen.seeded, seen.choices / 2) << "most choices start from the last base";
    EXPECT_EQ(seen.differing, 0);
    EXPECT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
}

// The first year of the siege campaign's game above on a client replaying
// the authority's record.
TEST(HeadlessGenerals, AClientReplayingTheGeneralsKeepsTheAuthoritysState) {
    const SharedAuthorityRun& run = SiegeGame().run;
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root() / "replay", run.authority, kGeneralsReplayedMonths, 3), "");
}

}  // namespace
}  // namespace test
