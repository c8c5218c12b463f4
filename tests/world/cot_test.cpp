/*
 * Tests centres of trade: their monthly decline, how many the map wants and where they are
 * founded, which centre a province trades with, and their save blocks. The manager keeps centres
 * in numbered slots, while provinces point back at their centre, so founding, removing and reading
 * have to keep both sides in step. A centre's failure value links the parts: the monthly update
 * moves it, assignment scores fall with it, and reevaluation replaces a centre where it has
 * reached the top. One fixture plays on a prepared map, the other reads script text.
 */
#include "world/cot.h"

#include <gtest/gtest.h>

#include <string>

#include "core/defines.h"
#include "core/script_reader.h"
#include "core/script_test_support.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "world/province_rules_fixture.h"

namespace {

// The manager is created in the constructor and destroyed in the destructor. The fantasy flag is
// shared by the whole program, so it is switched off here even when a test stops half way with it
// on.
class CentreOfTradeTest : public test::ProvinceRulesTest {
protected:
    CentreOfTradeTest() { manager = CreateCOTManager(); }
    ~CentreOfTradeTest() override {
        DestroyCOTManager();
        SetFantasyGame(false);
    }
    // A centre at the province with merchant entries of the levels, one
    // country (from 20 on) each.
    CKVCOT* Centre(std::int32_t seat, std::initializer_list<float> levels) {
        // The seat must be able to take a new centre, as the result is used without a null check.
        // Entries belong to countries 20, 21 and so on, which is why the tests name 20 as the
        // monopoly holder.
        CKVCOT* centre = manager->NewCOT(seat);
        std::int32_t country = 20;
        for (float level : levels) {
            CKVCOTMerchant* entry = centre->RestartMerchant(country++);
            entry->SetLevel(level);
        }
        // Levels were set entry by entry, so the centre's totals are recounted before anything
        // relies on them.
        centre->RecountLevels();
        return centre;
    }
    CKVCOTManager* manager = nullptr;
};

// The yearly change is a sum of parts, of which a twelfth is applied each month. In the last two
// rows the 1.15 stays the same while the other part drops from +1 at 3 levels to -0.5 at 13.
// Positive sums push a centre towards its end, negative ones let it recover.
TEST_F(CentreOfTradeTest, DeclineFollowsMonopolyAndCrowding) {
    struct Case {
        const char* what;
        std::initializer_list<float> levels;
        bool monopoly;
        float perMonth;
    };
    const Case cases[] = {
        {"a lone monopoly: 1 + 1 + 2", {6.0f}, true, 4.0f / 12.0f},
        {"twenty levels in six entries: -1.5 - 0.5", {4, 4, 3, 3, 3, 3}, false, -2.0f / 12.0f},
        {"two small entries: +1 + 1.15", {1, 2}, false, 2.15f / 12.0f},
        {"thirteen levels in three entries", {5, 4, 4}, false, (-0.5f + 1.15f) / 12.0f},
    };
    for (const Case& k : cases) {
        // The cases share seat 1, and the monthly update runs over the manager's centres, so the
        // previous centre has to go first. Pointers to it are dead from here on.
        manager->DestroyAll();
        CKVCOT* centre = Centre(1, k.levels);
        if (k.monopoly) centre->monopoly = 20;
        centre->failure = 50.0f;
        manager->UpdateMonthly();
        EXPECT_NEAR(centre->failure, 50.0f + k.perMonth, 1e-5) << k.what;
    }
    manager->DestroyAll();
    CKVCOT* lone = Centre(1, {6.0f});
    lone->monopoly = 20;
    // 300 months * 4 / 12 = 100, starting from 0. The tolerance covers the rounding of 300 float
    // additions. After a hundred more months the comparison can be exact, because the value is
    // then held at the limit.
    for (int month = 0; month < 300; ++month) manager->UpdateMonthly();
    EXPECT_NEAR(lone->failure, 100.0f, 1e-3) << "a lone monopoly declines to 100 in 300 months";
    for (int month = 0; month < 100; ++month) manager->UpdateMonthly();
    EXPECT_EQ(lone->failure, kMaxCOTFailure);
    SetFantasyGame(true);
    lone->failure = 7.0f;
    manager->UpdateMonthly();
    EXPECT_EQ(lone->failure, 7.0f) << "no decline in a fantasy game";
    SetFantasyGame(false);
    manager->DestroyAll();
    CKVCOT* busy = Centre(1, {4, 4, 3, 3, 3, 3});
    // The month takes off 2 / 12, about 0.167, which would leave -0.067.
    busy->failure = 0.1f;
    manager->UpdateMonthly();
    EXPECT_EQ(busy->failure, 0.0f) << "never below 0";
}

// Removal takes two steps. RemoveMerchantsOf ends the monopoly at once, while the entry itself,
// like one whose level has dropped to 0, leaves the list in the next monthly update.
TEST_F(CentreOfTradeTest, EntriesWithoutLevelOrMerchantsGoAMonthLater) {
    CKVCOT* centre = Centre(1, {2.0f, 3.0f});
    centre->FindMerchant(20)->SetLevel(0.0f);
    centre->FindMerchant(21)->value = 9.0f;
    centre->monopoly = 21;
    centre->RemoveMerchantsOf(21);
    EXPECT_EQ(centre->monopoly, 0) << "the holder's removal ends the monopoly";
    manager->UpdateMonthly();
    EXPECT_EQ(centre->merchants.GetCount(), 0);
    EXPECT_EQ(centre->RestartMerchant(30)->GetLevel(), 1.0f);
    // Two restarts of country 30 leave one entry at level 1, so a country cannot pile up entries
    // or levels this way.
    EXPECT_EQ(centre->RestartMerchant(30)->GetLevel(), 1.0f) << "restarting replaces the entry";
    EXPECT_EQ(centre->merchants.GetCount(), 1);
}

// One centre is wanted for 29 eligible provinces, rounded down: 300 / 29 gives 10. Seats 1 to 10
// meet that number exactly, so the first reevaluation founds nothing and just assigns the
// remaining land provinces.
TEST_F(CentreOfTradeTest, WantedCentresFollowTheEligibleProvinces) {
    CKVCountry* me = Country(10);
    me->capital = 1;
    for (std::int32_t id = 1; id <= 300; ++id) {
        Land(id, me, 1 + id % 7);
        City(id, 6000.0f + static_cast<float>(id));
    }
    EXPECT_EQ(manager->CountWantedCOTs(), 300 / 29);
    Sea(300);
    EXPECT_EQ(manager->CountWantedCOTs(), 299 / 29) << "land provinces only";
    for (std::int32_t seat = 1; seat <= 10; ++seat) manager->NewCOT(seat);
    manager->ReevaluateCentresOfTrade();
    EXPECT_EQ(manager->GetCount(), 10) << "enough centres: none founded";
    for (std::int32_t id = 11; id < 300; ++id) EXPECT_NE(P(id)->GetCOT(), nullptr) << id;
    // Candidates sorted by seat value, then id.
    manager->SortCandidates();
    ASSERT_GT(manager->GetCandidateCount(), 1);
    // Ids break ties between equal seat values, which leaves no two candidates interchangeable.
    // Where a centre is founded then does not depend on the sorting algorithm.
    for (std::int32_t i = 1; i < manager->GetCandidateCount(); ++i) {
        const CProvince* a = P(manager->GetCandidateAt(i - 1));
        const CProvince* b = P(manager->GetCandidateAt(i));
        ASSERT_TRUE(a->GetTradeSeatValue() > b->GetTradeSeatValue() ||
                    (a->GetTradeSeatValue() == b->GetTradeSeatValue() && a->GetId() < b->GetId()));
    }
    // A centre that declined goes, its seat keeps the penalty, a new one is
    // founded at the best candidate.
    const std::int32_t best = manager->GetCandidateAt(0);
    // Slot 0 holds the centre at province 1, the first one created. Its failure of 100 gets it
    // removed, and the best candidate, noted beforehand, takes over, so the count is 10 again.
    manager->GetAt(0)->failure = 100.0f;
    const std::int32_t modifier = P(1)->GetCOTModifier();
    manager->ReevaluateCentresOfTrade();
    EXPECT_EQ(manager->GetCount(), 10);
    // The seat loses 35, which puts the province that has just failed at a disadvantage the next
    // time seats are compared.
    EXPECT_EQ(P(1)->GetCOTModifier(), modifier - 35);
    EXPECT_FALSE(P(1)->IsCOTSeat());
    EXPECT_TRUE(P(best)->IsCOTSeat()) << best;
    // Each centre stores its own slot. Removing one and adding another has to renumber the rest,
    // or lookups by slot would reach the wrong centre.
    for (std::int32_t i = 0; i < manager->GetCount(); ++i) EXPECT_EQ(manager->GetAt(i)->slot, i);
}

// Map positions 100 apart count as a distance of 1. A shift of 50 is 0.5 and leaves the score
// alone, since dividing by it would raise the score, while 400 is 4 and quarters it.
TEST_F(CentreOfTradeTest, AssignmentScoresDivideByDistancesAboveOneAndTiesKeepTheLowerSlot) {
    CKVCountry* me = Country(10);
    for (std::int32_t id : {1, 2, 3}) {
        Land(id, me, 3);
        City(id, 6000.0f);
        P(id)->Discover(10);
        P(id)->SetCenterPosition(Point{1000, 1000});
    }
    CKVCOT* first = manager->NewCOT(1);
    CKVCOT* second = manager->NewCOT(2);
    const float near = manager->ScoreAssignment(3, *first);
    EXPECT_EQ(manager->ScoreAssignment(3, *second), near);
    manager->AssignProvince(3);
    EXPECT_EQ(P(3)->GetCOT(), first) << "equal scores: the lower slot";
    P(3)->SetCenterPosition(Point{1050, 1000});
    EXPECT_EQ(manager->ScoreAssignment(3, *first), near) << "0.5 away divides nothing";
    P(3)->SetCenterPosition(Point{1400, 1000});
    EXPECT_FLOAT_EQ(manager->ScoreAssignment(3, *first), near / 4.0f) << "4 away divides by 4";
    second->failure = 10.0f;
    P(3)->SetCenterPosition(Point{1000, 1000});
    // Each point of failure costs 3 points of score, so 10 points take off 30.
    EXPECT_FLOAT_EQ(manager->ScoreAssignment(3, *second), near - 30.0f);
    P(2)->SetOwner(nullptr);
    // The special value marks a centre as out of the question, which is different from a low
    // score.
    EXPECT_EQ(manager->ScoreAssignment(3, *second), CKVCOTManager::kNoAssignment) << "a seat without owner";
    manager->AssignProvince(3);
    EXPECT_EQ(P(3)->GetCOT(), first);
}

TEST_F(CentreOfTradeTest, AFullTableRefusesTheSeventiethAndRemovalCloseTheGap) {
    for (std::int32_t id = 1; id <= kMaxCentresOfTrade; ++id) ASSERT_NE(manager->NewCOT(id), nullptr);
    EXPECT_EQ(manager->NewCOT(100), nullptr);
    EXPECT_EQ(P(100)->GetCOT(), nullptr) << "the refused centre leaves no pointer behind";
    // The argument is a province id, not a slot. Province 5 sits in slot 4, and once it is gone
    // the centre at province 6 moves down into slot 4.
    manager->RemoveCentreOfTradeAt(5);
    EXPECT_EQ(P(5)->GetCOT(), nullptr);
    EXPECT_EQ(manager->GetCount(), kMaxCentresOfTrade - 1);
    for (std::int32_t i = 0; i < manager->GetCount(); ++i) EXPECT_EQ(manager->GetAt(i)->slot, i);
    EXPECT_EQ(manager->GetAt(4)->GetLocation(), 6);
}

// Reads blocks without a prepared map. The tags AAA and BBB are registered both globally and with
// the game object, so merchant entries can be matched to countries 3 and 4. TearDown drops the
// manager before the provinces that its centres point to.
class CentreOfTradeBlockTest : public test::ScriptTest {
protected:
    void SetUp() override {
        test::ScriptTest::SetUp();
        CreateProvinceArray();
        SetCountryTag(3, "AAA");
        SetCountryTag(4, "BBB");
        game.SetCountryTag(3, "AAA");
        game.SetCountryTag(4, "BBB");
        CreateCOTManager();
    }
    void TearDown() override {
        DestroyCOTManager();
        DestroyProvinceArray();
        ResetCountryTags();
        test::ScriptTest::TearDown();
    }
};

TEST_F(CentreOfTradeBlockTest, RoundTripsWithTheSecondEntryOfACountry) {
    CKVCOT centre;
    ASSERT_EQ(ReadBlockText(centre, "{ location = 12 failure = 12.5 merchant = { tag = AAA level = 2 } "
                                    "merchant = { tag = BBB level = 1 value = 3.5 } "
                                    "merchant = { tag = AAA level = 6 } }"),
              0);
    EXPECT_EQ(centre.GetLocation(), 12);
    EXPECT_EQ(GetProvince(12)->GetCOT(), &centre);
    EXPECT_EQ(centre.failure, 12.5f);
    ASSERT_EQ(centre.merchants.GetCount(), 2);
    // A later entry for a country replaces the earlier one, so AAA ends at level 6 and the list
    // holds two merchants, not three.
    EXPECT_EQ(centre.FindMerchant(3)->GetLevel(), 6.0f) << "the second entry of AAA is kept";
    // The block has no key for a monopoly. Reading works it out from the entries, here from AAA's
    // level of 6.
    EXPECT_EQ(centre.monopoly, 3);
    EXPECT_EQ(centre.FindMerchant(4)->value, 3.5f);
    const std::string text = WriteBlockText(centre);
    CKVCOT back;
    ASSERT_EQ(ReadBlockText(back, text.c_str()), 0) << text;
    EXPECT_EQ(WriteBlockText(back), text);
    // Both centres name province 12, and the province array outlives these two stack objects. The
    // location is given up before they are destroyed.
    back.SetLocation(0);
}

// Two outcomes are told apart. An error in the structure or the location refuses the centre with
// -2, while an unknown tag or a merchant without braces is reported and dropped and the centre
// still reads with 0. In neither case may a merchant remain in the list.
TEST_F(CentreOfTradeBlockTest, BadBlocksAreRefusedOrDropped) {
    const struct {
        const char* text;
        int result;
        const char* report;
    } cases[] = {
        {"{ location = 0 }", -2, "Location outside the provinces"},
        {"{ location = 2020 }", -2, "Location outside the provinces"},
        {"{ location = east }", -2, "Location outside the provinces"},
        {"{ location = 3 colour = 1 }", -2, "COT : Unexpected field"},
        {"{ location = 3 merchant = { tag = AAA level = ", -2, nullptr},
        {"{ location = 3 merchant = { tag = AAA extra = { location = 9999 } } }", -2, "Location outside"},
        {"{ location = 3 merchant = { tag = AAA shade = 1 } }", -2, "Unexpected Field"},
        {"{ location = 3 merchant = { tag = ZZZ level = 2 } }", 0, "COT Merchant needs to have a countrytag"},
        {"{ location = 3 merchant = 4 }", 0, "No left curly"},
    };
    for (const auto& c : cases) {
        const int shownBefore = dialog.ShownCount();
        // Allocated on the heap so that the destructor runs within the loop. Several cases read
        // location 3, and the final walk over the provinces proves that a deleted centre leaves no
        // pointer in its province.
        auto* centre = new CKVCOT();
        EXPECT_EQ(ReadBlockText(*centre, c.text), c.result) << c.text;
        EXPECT_EQ(centre->merchants.GetCount(), 0) << c.text;
        if (c.report != nullptr) {
            EXPECT_GT(dialog.ShownCount(), shownBefore) << c.text;
            EXPECT_NE(dialog.LastText().find(c.report), std::string::npos) << dialog.LastText();
        }
        delete centre;
    }
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) ASSERT_EQ(GetProvince(id)->GetCOT(), nullptr) << id;
}

TEST_F(CentreOfTradeBlockTest, TheSaveReaderAddsCentresUntilTheTableIsFull) {
    // The loop runs one past the table size. The surplus block is still answered with 0, so a save
    // with too many centres keeps loading, and its province must end up without a centre.
    for (int i = 0; i <= kMaxCentresOfTrade; ++i) {
        data.Write("block.txt", "{ location = " + std::to_string(i + 1) + " }");
        ParseContext in("block.txt", "r");
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(ReadCOTBlock(&in), 0);
    }
    EXPECT_EQ(GetCOTManager()->GetCount(), kMaxCentresOfTrade);
    EXPECT_EQ(GetProvince(kMaxCentresOfTrade + 1)->GetCOT(), nullptr);
}

}  // namespace
