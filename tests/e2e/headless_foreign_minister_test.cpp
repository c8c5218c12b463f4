// The foreign ministers over the sample campaign: computer-run countries
// declare wars and end them by peace, alliances are joined and left, and a
// client replaying the authority keeps its state while they do; the best
// alliance candidate found with the scores' bounds is the one every score
// picks, and the willingness to offer peace read fact by fact is the one
// of every fact. (The thirty years of the campaign are bench/foreign_minister.cpp's.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "ai/agent.h"
#include "ai/country_view.h"
#include "ai/foreign_minister.h"
#include "ai/king.h"
#include "ai/peace_negotiation.h"
#include "ai/peace_search.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "world/Province.h"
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

// The candidate every score picks, each read in full: out of a military
// alliance, its capital known, the highest score against the war target
// above 0 with a vassal's bonus of 100000, the first of equals.
CAIForeignMinister::AllianceCandidate BestByEveryScore(const CAIForeignMinister& minister, const CAIKing& king,
                                                       const CKVCountry& own) {
    CAIForeignMinister::AllianceCandidate best;
    float bestScore = 0.0f;
    for (std::int32_t i = 1; i < GetDiplomacyCount(); ++i) {
        const CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr || i == own.GetIndex() || !IsOrdinaryCountryIndex(i)) continue;
        const CProvince* capital = c->GetCapitalProvince();
        if (capital == nullptr || !capital->IsKnownTo(own.GetIndex())) continue;
        if (c->diplomacy == nullptr || c->diplomacy->inmilitaryalliance != 0) continue;
        const CAICountryView* view = king.GetCountryView(i);
        if (view == nullptr) continue;
        const float score = view->GetAllianceScore(minister.GetWarTarget());
        const float s = score + (own.diplomacy->IsOverlordOf(i) ? 100000.0f : 0.0f);
        if (s > bestScore) {
            bestScore = s;
            best = {i, score};
        }
    }
    return best;
}

// Over two years of seed 1, at every month's end: no view's alliance score
// (against the war target, or none) is above its bound, and each foreign
// minister's best candidate, its score and whether it has one are those of
// every score read in full.
TEST(HeadlessForeignMinister, TheBestAllianceCandidateFoundWithBoundsIsTheOneOfEveryScore) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), SampleCampaignOptions(1, 2, false));
    ASSERT_TRUE(game.Built());
    std::int32_t ministers = 0;
    std::int32_t chosen = 0;
    std::int32_t bounded = 0;
    std::int32_t months = 0;
    for (; months < 24 && game.RunMonth(); ++months) {
        const std::int32_t month = months;
        for (std::int32_t index = 1; index < GetDiplomacyCount(); ++index) {
            const CKVCountry* own = GetCountryByIndex(index);
            const CAIKing* king = own != nullptr ? GetKingOf(own) : nullptr;
            const CAIForeignMinister* minister = GetForeignMinisterOf(king);
            if (minister == nullptr || own->diplomacy == nullptr) continue;
            ++ministers;
            for (std::int32_t other = 1; other < GetDiplomacyCount(); ++other) {
                const CAICountryView* view = king->GetCountryView(other);
                if (view == nullptr || view->GetCountry() == nullptr) continue;
                for (const std::int32_t third : {minister->GetWarTarget(), 0}) {
                    const float score = view->GetAllianceScore(third);
                    const float bound = view->GetAllianceScoreBound(third);
                    ++bounded;
                    ASSERT_FALSE(score > bound) << "country " << index << " of " << other << " against " << third
                                                << ": " << score << " above " << bound;
                }
            }
            const CAIForeignMinister::AllianceCandidate expected = BestByEveryScore(*minister, *king, *own);
            const CAIForeignMinister::AllianceCandidate found = minister->BestAllianceCandidate();
            EXPECT_EQ(found.country, expected.country) << "country " << index << " in month " << month;
            EXPECT_EQ(found.allianceScore, expected.allianceScore) << "country " << index << " in month " << month;
            EXPECT_EQ(minister->HasAllianceCandidate(), expected.country != 0) << "country " << index;
            if (expected.country != 0) ++chosen;
        }
    }
    EXPECT_EQ(months, 24);
    EXPECT_GT(ministers, 0);
    EXPECT_GT(chosen, 0) << "some minister has a candidate";
    EXPECT_GT(bounded, 0);
    std::printf("%d months, %d ministers' choices (%d with a candidate), %d bounds\n", months, ministers, chosen,
                bounded);
}

// Over two years of seed 1, at every month's end, for each computer-run
// country at war and each enemy, acting now or not: the willingness to
// offer peace read a fact at a time (ReadOfferWillingness) is the rule's
// answer on every fact read (ReadOfferWillingnessFacts), possible or not
// and at the same chance.
TEST(HeadlessForeignMinister, TheWillingnessToOfferPeaceReadAsNeededIsTheOneOfEveryFact) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), SampleCampaignOptions(1, 2, false));
    ASSERT_TRUE(game.Built());
    std::int32_t months = 0;
    std::int32_t compared = 0;
    std::int32_t possible = 0;
    for (; months < 24 && game.RunMonth(); ++months) {
        for (std::int32_t index = 1; index < GetDiplomacyCount(); ++index) {
            CKVCountry* own = GetCountryByIndex(index);
            if (own == nullptr || own->diplomacy == nullptr || GetForeignMinisterOf(GetKingOf(own)) == nullptr)
                continue;
            for (std::int32_t e = 1; e < GetDiplomacyCount(); ++e) {
                CKVCountry* enemy = GetCountryByIndex(e);
                if (enemy == nullptr || e == index || !own->diplomacy->IsAtWarWith(e)) continue;
                for (const bool mayActNow : {true, false}) {
                    const OfferWillingness expected =
                        ComputeOfferWillingness(ReadOfferWillingnessFacts(*own, *enemy, mayActNow));
                    const OfferWillingness found = ReadOfferWillingness(*own, *enemy, mayActNow);
                    ++compared;
                    if (expected.possible) ++possible;
                    EXPECT_EQ(found.possible, expected.possible)
                        << "country " << index << " toward " << e << " in month " << months;
                    if (expected.possible) {
                        EXPECT_EQ(found.chance, expected.chance)
                            << "country " << index << " toward " << e << " in month " << months;
                    }
                }
            }
        }
    }
    EXPECT_EQ(months, 24);
    EXPECT_GT(possible, 0) << "some offer is possible";
    EXPECT_GT(compared, possible) << "some offer is refused";
    std::printf("%d months, %d willingnesses compared (%d possible)\n", months, compared, possible);
}

}  // namespace
}  // namespace test
