/*
 * Checks revolt risk and population growth term by term, and two upper bounds that leave the
 * revolt risk out of the tax factor. To see one risk term alone, tests set stability to -2, where
 * its own term is 0. The growth tests take their expected values largely from the defines, while
 * the bound tests run the quick functions of province_terms beside the full getters over a range
 * of event risks. Date, fantasy flag and rebel country are global state, so a test that changes
 * them affects whatever reads them next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/defines.h"
#include "country/countrydb.h"
#include "game/global.h"
#include "world/cot.h"
#include "world/country_income_terms.h"
#include "world/province_rules_fixture.h"

namespace {

class ProvinceGrowthTest : public test::ProvinceRulesTest {
protected:
    ProvinceGrowthTest() {
        me = Country(10);
        home = Land(1, me, 5);
        me->capital = 1;
        me->nationalprovinces.AddTail(1);
        // 6000 people keep the province above colony size. With 500 the revolt risk would be 0
        // whatever the other terms say.
        City(1, 6000.0f);
    }
    // The fantasy flag is global. Clearing it here covers a test that ends early on a failed
    // assertion too.
    ~ProvinceGrowthTest() override { SetFantasyGame(false); }
    CKVCountry* me = nullptr;
    CProvince* home = nullptr;
};

TEST_F(ProvinceGrowthTest, TheReligionTermDoublesForOnesOwnFaith) {
    me->GetTechnology().stability.SetLevel(-2);  // the stability term is 0
    struct Case {
        float tolerance;
        bool otherFaith;
        std::int32_t risk;
    };
    // The rows follow 1 - tolerance, doubled for the owner's own faith, with a floor of 0.
    // Tolerance -1 gives 2 * 2 = 4 for the own faith and 2 for another; tolerance 3 gives -2,
    // which becomes 0.
    for (const Case& k : {Case{-1.0f, false, 4}, Case{0.0f, false, 2}, Case{1.0f, false, 0}, Case{-1.0f, true, 2},
                          Case{3.0f, true, 0}}) {
        const std::int32_t religion = k.otherFaith ? creed : faith;
        home->SetReligion(religion);
        me->GetReligionState().SetTolerance(religion, k.tolerance);
        EXPECT_EQ(home->GetRevoltRisk(), k.risk) << k.tolerance << " " << k.otherFaith;
    }
    Text("RRISK_RELIGION", "Religion: %s%d");
    // This text is set although it must not appear: its absence below then comes from the term
    // being 0 and not from a missing text.
    Text("RRISK_STAB", "Stability: %s%d");
    home->SetReligion(faith);
    me->GetReligionState().SetTolerance(faith, -1.0f);
    EXPECT_STREQ(home->BuildRevoltRiskText(), "Religion: +4") << "a stability term of 0 is not shown";
}

TEST_F(ProvinceGrowthTest, ANewConquestShowsItsNationalismWhateverElseHolds) {
    me->nationalprovinces.RemoveAll();
    home->nationalism = GetCurrentDate();
    // A conquest dated today lies within all three nationalism periods at once, so their values
    // add up.
    const std::int32_t all = static_cast<std::int32_t>(GetDefine(DEF_PROV_RRISK_NATIONALISM_MIN)) +
                             static_cast<std::int32_t>(GetDefine(DEF_PROV_RRISK_NATIONALISM_MEDIUM)) +
                             static_cast<std::int32_t>(GetDefine(DEF_PROV_RRISK_NATIONALISM_MAX));
    // With a sum of 0 the zero checks further down would pass without showing anything.
    ASSERT_GT(all, 0);
    EXPECT_EQ(home->GetRevoltRisk(), all) << "stability +3 takes everything else away";
    home->SetReligion(idol);
    EXPECT_EQ(home->GetRevoltRisk(), 0) << "a religion without nationalism";
    // The faith comes back first, so that the next 0 is due to the date alone. 121 months is one
    // month more than ten years.
    home->SetReligion(faith);
    GameDate later = GetCurrentDate();
    AddMonthsToDate(later, 121);
    SetCurrentDate(later);
    EXPECT_EQ(home->GetRevoltRisk(), 0) << "the periods are over";
    me->nationalprovinces.AddTail(1);
}

// The rebel neighbour's term, and the same risk and income from a
// country's terms read once for many provinces.
TEST_F(ProvinceGrowthTest, ARebelHeldNeighbourRaisesTheRevoltRiskAndTermsReadOnceGiveTheSame) {
    me->GetTechnology().stability.SetLevel(-2);  // the stability term is 0
    CKVCountry* rebels = Country(20);
    SetCountryAtIndex(20, rebels);
    const std::int32_t formerRebels = GetCountryDB()->rebelsCountry;
    GetCountryDB()->rebelsCountry = 20;
    Land(2, me);
    Link(1, 2);
    const std::int32_t term = static_cast<std::int32_t>(GetDefine(DEF_PROV_RRISK_REB));
    const std::int32_t calm = home->GetRevoltRisk();
    // A calm risk above 0 shows that the floor at 0 is not in play. If the sum were negative, part
    // of the rebel term would vanish in it and calm + term would not hold.
    EXPECT_GT(calm, 0);
    P(2)->SetController(rebels);
    const std::int32_t risk = home->GetRevoltRisk();
    const float income = home->GetYearlyIncome();
    const std::int32_t held = P(2)->GetRevoltRisk();
    EXPECT_EQ(risk, calm + term) << "a neighbour the rebels hold";
    {
        // The reference values were read before this scope began. Inside it a country's terms are
        // read once for many provinces, so the block only calls getters and changes nothing about
        // the countries.
        const province_terms::CountryTermsScope scope;
        EXPECT_EQ(home->GetRevoltRisk(), risk);
        EXPECT_EQ(home->GetYearlyIncome(), income);
        EXPECT_EQ(P(2)->GetRevoltRisk(), held) << "the rebels' own terms beside the owner's";
    }
    P(2)->SetController(me);
    EXPECT_EQ(home->GetRevoltRisk(), calm) << "rebels that hold no land";
    GetCountryDB()->rebelsCountry = formerRebels;
    SetCountryAtIndex(20, nullptr);
}

// The yearly income without the revolt risk's part of the tax factor, which
// a choice among provinces reads first: the same whatever the risk, never
// below the income, and equal to it without a risk.
TEST_F(ProvinceGrowthTest, TheIncomeWithoutTheRevoltTermBoundsTheIncome) {
    me->GetTechnology().stability.SetLevel(-2);  // the stability term is 0
    const float bound = province_terms::YearlyIncomeUpperBound(*home);
    // -100 pushes the risk down to 0, where income and bound must be equal. With 0 the religion
    // term still leaves a risk of 2, which takes 2 * 0.05 = 0.1 off the tax factor, so the income
    // must lie strictly below.
    for (const std::int32_t event : {-100, 0, 3, 12, 60}) {
        home->province_revoltrisk = event;
        const float income = home->GetYearlyIncome();
        // The comparison of floats is exact, so both ways of reaching the value have to agree to
        // the last bit.
        EXPECT_EQ(province_terms::YearlyIncomeUpperBound(*home), bound) << event;
        if (home->GetRevoltRisk() == 0) {
            EXPECT_EQ(income, bound) << event;
        } else {
            EXPECT_LT(income, bound) << event;
        }
    }
    home->province_revoltrisk = 0;
}

// The recruit limit without the revolt risk's part of the tax factor,
// which the choice of a barrack reads before the limit: for every province
// of the table and every risk, the same whatever the risk, never below the
// limit, equal to it without a risk, and a bound of 0 is a limit of 0.
TEST_F(ProvinceGrowthTest, TheRecruitLimitWithoutTheRevoltTermBoundsTheLimit) {
    me->GetTechnology().stability.SetLevel(-2);  // the stability term is 0
    CKVCity* city = City(1, 6000.0f);
    struct Case {
        std::int32_t income;
        bool barrack, national, blockaded, warTaxes;
        float manpower;
    };
    // The rows cover a limit set by the base tax, by manpower (5), and by neither (1.0e9), as well
    // as manpower that rounds to 0, a base tax of 0 and negative manpower. The last row has to
    // stay last, because a check after the loop reads the state it leaves.
    const Case cases[] = {
        {1, false, true, false, false, 50.0f},  {3, false, true, false, false, 50.0f},
        {3, true, true, false, false, 50.0f},   {3, false, false, false, false, 50.0f},
        {3, true, false, true, false, 50.0f},   {12, true, true, false, true, 50.0f},
        {12, true, true, false, false, 5.0f},   {40, true, true, true, true, 1.0e9f},
        {12, false, true, false, false, 0.5f},  {0, true, true, false, false, 50.0f},
        {12, true, true, false, true, -7.5f},
    };
    std::int32_t below = 0;
    for (const Case& k : cases) {
        home->SetIncome(k.income);
        city->improvements[CKVCity::kBarrack] = k.barrack ? 1 : 0;
        me->nationalprovinces.RemoveAll();
        if (k.national) me->nationalprovinces.AddTail(1);
        home->blockaded = k.blockaded ? 1 : 0;
        me->tax = k.warTaxes ? 3 : 0;
        me->manpower = k.manpower;
        // The previous row ended with an event risk of 60. Clearing it gives each bound the same
        // starting point.
        home->province_revoltrisk = 0;
        const std::int32_t bound = province_terms::RecruitLimitUpperBound(*home);
        for (const std::int32_t event : {-100, 0, 3, 12, 60}) {
            home->province_revoltrisk = event;
            const std::int32_t limit = home->GetRecruitLimit();
            const auto what = ::testing::Message() << k.income << " " << k.barrack << " " << k.national << " "
                                                   << k.blockaded << " " << k.warTaxes << " " << k.manpower << " "
                                                   << event;
            EXPECT_EQ(province_terms::RecruitLimitUpperBound(*home), bound) << what;
            EXPECT_LE(limit, bound) << what;
            // The limit goes below 0 only through negative manpower, and the cast cuts toward
            // zero: -7.5 gives -7.
            EXPECT_GE(limit, std::min(0, static_cast<std::int32_t>(k.manpower))) << what;
            // Besides the case without risk, manpower below 1 forces equality too, because it caps
            // limit and bound at the same value: 0.5 gives 0 for both.
            if (home->GetRevoltRisk() == 0 || bound == 0 || k.manpower < 1.0f) {
                EXPECT_EQ(limit, bound) << what;
            }
            if (limit < bound) ++below;
        }
    }
    // Without this count the test would also pass if the risk never lowered any limit.
    EXPECT_GT(below, 0) << "the table reaches limits the risk lowers";
    EXPECT_EQ(home->GetRecruitLimit(), -7) << "an owner short of men has them as the limit";
    home->province_revoltrisk = 0;
    home->blockaded = 0;
    me->tax = 0;
    me->nationalprovinces.RemoveAll();
    me->nationalprovinces.AddTail(1);
    CKVCountry* other = Country(11);
    // Manpower is still -7.5 here, which gave -7 above, so the 0 shows that occupation is decided
    // before manpower counts.
    home->SetController(other);
    EXPECT_EQ(province_terms::RecruitLimitUpperBound(*home), 0) << "an occupied province raises nothing";
    EXPECT_EQ(home->GetRecruitLimit(), 0);
}

TEST_F(ProvinceGrowthTest, RevoltRiskIsZeroForPostsColoniesAndWithoutOwner) {
    home->province_revoltrisk = 9;
    me->GetTechnology().stability.SetLevel(-2);
    EXPECT_EQ(home->GetRevoltRisk(), 2 + 9);
    City(1, 500.0f);
    EXPECT_EQ(home->GetRevoltRisk(), 0);
    Text("RRISK_TP_COL", "No revolts here");
    EXPECT_STREQ(home->BuildRevoltRiskText(), "No revolts here");
    home->SetOwner(nullptr);
    EXPECT_EQ(home->GetRevoltRisk(), 0);
    // Without owner this text is empty but not null, unlike the tax factor and growth texts, which
    // return null.
    EXPECT_STREQ(home->BuildRevoltRiskText(), "");
}

TEST_F(ProvinceGrowthTest, FarColoniesGrowSlowlyUnlessTheWorldIsAFantasy) {
    // The fixture's stability of +3 counts in full on top of the define. Every growth expected
    // below is this sum plus the terms of the place.
    const float stability = GetDefine(DEF_PROV_POPGRWTH_STAB) + 3.0f;
    EXPECT_FLOAT_EQ(home->GetPopulationGrowth(), stability);
    // A tropical colony on the far continent, not an island.
    CProvince* colony = Land(2, me, 2, 1);
    Land(3, nullptr, 1, 1);
    Link(2, 3);
    colony->SetClimate(CProvince::kTropical);
    City(2, 500.0f);
    const float minimum = GetDefine(DEF_PROV_POPGRWTH_MINIMUM);
    // -8 tropical, -2 the continent's colony term; far continents give no
    // colony bonus.
    EXPECT_FLOAT_EQ(colony->GetPopulationGrowth(), stability + std::max(-10.0f, minimum));
    Text("POPGRWTH_LOC", "Far from home: %.1f");
    EXPECT_NE(std::string(colony->BuildPopulationGrowthText()).find("Far from home: -10.0"), std::string::npos);
    SetFantasyGame(true);
    EXPECT_FLOAT_EQ(colony->GetPopulationGrowth(), stability + GetDefine(DEF_PROV_POPGRWTH_COLONY))
        << "the colony bonus everywhere, no distance term";
    // The distance term is left out in a fantasy game, so the flag has to go down before a higher
    // difficulty can push the term to its minimum.
    SetFantasyGame(false);
    colony->SetColonizationDifficulty(20);
    EXPECT_FLOAT_EQ(colony->GetPopulationGrowth(), stability + minimum) << "never below the minimum";
    EXPECT_EQ(P(3)->GetPopulationGrowth(), 0.0f) << "no owner, no growth";
    EXPECT_EQ(P(3)->BuildPopulationGrowthText(), nullptr);
}

TEST_F(ProvinceGrowthTest, CentresOfTradeAndTheirNeighboursGrow) {
    Land(2, me, 3);
    City(2, 6000.0f);
    Link(1, 2);
    CKVCOT centre;
    centre.SetLocation(1);
    // Province 2 belongs to the same centre, but the centre stands in province 1. So province 2
    // gets the neighbour's bonus and not the full one.
    P(2)->SetCOT(&centre);
    const float stability = GetDefine(DEF_PROV_POPGRWTH_STAB) + 3.0f;
    EXPECT_FLOAT_EQ(home->GetPopulationGrowth(), stability + GetDefine(DEF_PROV_POPGRWTH_COT));
    EXPECT_FLOAT_EQ(P(2)->GetPopulationGrowth(), stability + GetDefine(DEF_PROV_POPGRWTH_COTN));
    CKVCountry* enemy = Country(12);
    AtWar(me, enemy);
    home->SetController(enemy);
    // The occupation term comes on top of the bonus for the centre and does not replace it.
    EXPECT_FLOAT_EQ(home->GetPopulationGrowth(),
                    stability + GetDefine(DEF_PROV_POPGRWTH_COT) + GetDefine(DEF_PROV_POPGRWTH_OCCU));
}

}  // namespace
