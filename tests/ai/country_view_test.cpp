// The king's country views: one per ordinary country, the pace of
// diplomacy toward a country, the relation chance and the war-target
// score's ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "ai/country_view.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "frontend/config_record.h"
#include "support/agent_world.h"

namespace test {
namespace {

GameDate Date(int year, int month, int day) {
    GameDate d;
    d.year = static_cast<std::int16_t>(year);
    d.month = static_cast<std::int8_t>(month);
    d.day = static_cast<std::int8_t>(day);
    return d;
}

std::int32_t g_drawn = 0;
std::int32_t g_draw = 0;
std::int32_t Draw() {
    ++g_drawn;
    return g_draw;
}

TEST(CountryViewRules, AtWarAMonthAndSurelyTwoAtPeaceTwelveAndSurelyTwentyFour) {
    struct Case {
        bool atWar;
        GameDate today;
        std::int32_t draw;
        bool acts;
        bool drawn;
    };
    const GameDate last = Date(1500, 3, 10);
    const Case cases[] = {
        {true, Date(1500, 4, 9), 0, false, false},   // a day short of a month
        {true, Date(1500, 4, 10), 49, true, true},   // a month: the even draw
        {true, Date(1500, 4, 10), 50, false, true},
        {true, Date(1500, 5, 9), 50, false, true},
        {true, Date(1500, 5, 10), 99, true, false},  // two months: surely
        {false, Date(1501, 3, 9), 0, false, false},
        {false, Date(1501, 3, 10), 10, true, true},
        {false, Date(1502, 3, 9), 70, false, true},
        {false, Date(1502, 3, 10), 99, true, false},
    };
    for (const Case& c : cases) {
        g_drawn = 0;
        g_draw = c.draw;
        EXPECT_EQ(MayActAfter(last, c.today, c.atWar, &Draw), c.acts) << c.atWar << " " << c.today.DayNumber();
        EXPECT_EQ(g_drawn != 0, c.drawn) << c.atWar << " " << c.today.DayNumber();
    }
}

TEST(CountryViewRules, TheRelationChanceIsOnePercentAtMinus96AndNoneBelow) {
    struct Case {
        float relation;
        std::int32_t chance;
    };
    const Case cases[] = {{-250.0f, 0}, {-151.0f, 0}, {-150.0f, 0}, {-97.0f, 0}, {-96.0f, 1},
                          {0.0f, 25},   {100.0f, 50}, {200.0f, 75},  {250.0f, 75}};
    for (const Case& c : cases) EXPECT_EQ(RelationChance(c.relation), c.chance) << c.relation;
}

TEST(CountryViewRules, TheWarTargetScoresEndWeighsTheBorderShare) {
    EXPECT_FLOAT_EQ(FinishWarTargetScore(10.0f, 4, 0, 0.0f), 7.0f);
    EXPECT_FLOAT_EQ(FinishWarTargetScore(10.0f, 0, 4, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(FinishWarTargetScore(-20.0f, 2, 2, 0.5f), -15.0f);
}

// ---- On the sample game -------------------------------------------------------------

class CountryViewTest : public AgentWorldTest {
protected:
    // A country the own one borders; 0 when none.
    std::int32_t Neighbour() const {
        for (std::int32_t index : game.Countries())
            if (index != ai->GetIndex() && ai->neighbours[index] != 0 && king->GetCountryView(index) != nullptr)
                return index;
        return 0;
    }
};

TEST_F(CountryViewTest, AViewForEveryOrdinaryCountryReadyWhileItsSlotIsHeld) {
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(king->GetCountryView(0), nullptr);
    for (std::int32_t reserved : {GetPiratesCountryIndex(), GetRebelsCountryIndex(), GetNativesCountryIndex(),
                                  GetMercenariesCountryIndex(), GetHiddenCountryIndex()})
        if (reserved > 0) {
            EXPECT_EQ(king->GetCountryView(reserved), nullptr) << reserved;
        }
    EXPECT_EQ(king->GetCountryView(GetCountryCount()), nullptr);
    for (std::int32_t index : game.Countries()) {
        if (!IsOrdinaryCountryIndex(index)) continue;
        CAICountryView* view = king->GetCountryView(index);
        ASSERT_NE(view, nullptr) << index;
        EXPECT_EQ(view->country, index);
        EXPECT_EQ(view->state, GetCountryByIndex(index) != nullptr ? kViewReady : kViewBuilding);
        EXPECT_EQ(view->warAim, kWarAimNone);
        EXPECT_FALSE(view->lastAction.IsDated());
    }
}

TEST_F(CountryViewTest, AGoneCountrysViewNeverActs) {
    ASSERT_NE(ai, nullptr);
    const std::int32_t n = Neighbour();
    if (n == 0) GTEST_SKIP() << "no neighbour";
    CAICountryView* view = king->GetCountryView(n);
    EXPECT_TRUE(view->MayActNow()) << "nothing done toward it yet";
    CKVCountry* country = GetCountryByIndex(n);
    SetCountryAtIndex(n, nullptr);
    EXPECT_FALSE(view->MayActNow());
    SetCountryAtIndex(n, country);
    view->NoteAction();
    EXPECT_FALSE(view->MayActNow()) << "just acted";
}

TEST_F(CountryViewTest, ABorderingHumanOverTwentyBadboyLosesBadboyTimesAThousand) {
    ASSERT_NE(ai, nullptr);
    const std::int32_t n = Neighbour();
    if (n == 0) GTEST_SKIP() << "no neighbour";
    king->SetFocus(kFocusWar);
    const std::int32_t difficulty = GetConfigRecord().difficulty;
    GetConfigRecord().difficulty = 0;
    {
        HumanInPlace human(n);
        CAICountryView* view = king->GetCountryView(n);
        human->badboy = 10.0f;
        const float calm = view->GetWarTargetScoreBase();
        human->badboy = 30.0f;
        const float wild = view->GetWarTargetScoreBase();
        EXPECT_FLOAT_EQ(wild - calm, -20.0f - 30.0f * 1000.0f);
        human->badboy = 20.0f;
        EXPECT_FLOAT_EQ(view->GetWarTargetScoreBase() - calm, -10.0f) << "20 is not above the limit";
    }
    GetConfigRecord().difficulty = difficulty;
}

TEST_F(CountryViewTest, AMilitaryAllianceAddsAHundredAndTheTwoDrawsMoveLittle) {
    ASSERT_NE(ai, nullptr);
    const std::int32_t n = Neighbour();
    if (n == 0) GTEST_SKIP() << "no neighbour";
    king->SetFocus(kFocusWar);
    CAICountryView* view = king->GetCountryView(n);
    CKVDipRelation& r = ai->diplomacy->relationrecords[n];
    r.military = 0;
    const float base = view->GetWarTargetScoreBase();
    r.military = 1;
    EXPECT_FLOAT_EQ(view->GetWarTargetScoreBase() - base, 100.0f);
    r.military = 0;
    const float scored = view->GetWarTargetScore();
    const float share = GetCountryByIndex(n)->bordershares[ai->GetIndex()] * 0.5f + 0.5f;
    EXPECT_LE(std::abs(scored / share - base), 4.0f + 0.01f) << "two draws of 0..4 apart";
}

}  // namespace
}  // namespace test
