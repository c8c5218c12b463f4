// What a country earns and spends each month and year: taxes, the
// emperor's supporters, the city pass and the investment of the month's
// income.
#include "economy_fixture.h"
#include "ui/player.h"
#include "world/cot.h"

namespace {

using test::EconomyTest;

class IncomeTest : public EconomyTest {
protected:
    void TearDown() override {
        SetEmperorIndex(0);
        EconomyTest::TearDown();
    }
};

TEST_F(IncomeTest, TaxesNeedControlAndNoLootingAndTheYearlyShareFollowsCoresAndBailiffs) {
    CKVCountry& country = Make(1);
    CKVCountry& enemy = Make(2);
    // 10: a core with a city and a bailiff; 11: held by the enemy; 12:
    // looted; 13: no city; 14: neither core nor claim.
    Own(country, 10, 120);
    country.nationalprovinces.AddTail(10);
    Found(country, 10, 2000.0f).improvements[CKVCity::kBailiff] = 1;
    Own(country, 11, 120).SetController(&enemy);
    Found(country, 11, 2000.0f);
    Own(country, 12, 120);
    Found(country, 12, 2000.0f);
    SetProvinceLooted(12, true);
    Own(country, 13, 60);
    Own(country, 14, 240);
    Found(country, 14, 2000.0f);

    EXPECT_FLOAT_EQ(country.GetMonthlyProvinceIncome(), 120.0f / 12.0f + 240.0f / 12.0f);
    // Centralization 0: the core with a bailiff at 1, the rest nothing.
    country.policy->sliders[CKVDomesticPolicy::kCentralization] = 0;
    EXPECT_FLOAT_EQ(country.GetYearlyTaxIncome(), 120.0f);
    // Centralization 10: 0.25 more everywhere, the core capped at 1; the
    // province without a city is taxed too.
    country.policy->sliders[CKVDomesticPolicy::kCentralization] = 10;
    EXPECT_FLOAT_EQ(country.GetYearlyTaxIncome(), 120.0f + 0.25f * 60.0f + 0.25f * 240.0f);

    country.CollectYearlyTaxes();
    EXPECT_FLOAT_EQ(country.treasury, 195.0f);
    EXPECT_FLOAT_EQ(country.ledger->thisYearIncome[kIncomeDTax], 195.0f);
    EXPECT_EQ(country.income, 0.0f);  // not the emperor
}

TEST_F(IncomeTest, TheEmperorEarnsFromSupportingElectorsIntoTheMonthsIncome) {
    CKVCountry& emperor = Make(1);
    SetEmperorIndex(1);
    for (std::int32_t index : {2, 3, 4, 5}) {
        CKVCountry& elector = Make(index);
        elector.elector = 1;
        elector.electorknown = 1;
        // The fourth elector does not like the emperor enough.
        elector.diplomacy->relationrecords[1].SetValue(index == 5 ? 99.0f : 150.0f);
    }
    EXPECT_EQ(CountSupportingElectors(&emperor), 3);
    emperor.CollectYearlyTaxes();
    EXPECT_FLOAT_EQ(emperor.income, 6.0f);
    EXPECT_FLOAT_EQ(emperor.ledger->thisMonthIncome[kIncomeVassal], 6.0f);
    EXPECT_EQ(emperor.treasury, 0.0f);
}

TEST_F(IncomeTest, ColoniesGrowByAtLeastATwelfthOfTheMonthlyRate) {
    UseDefines("province = { _PROV_MIN_COLONY_POP_ = 1 }\n");
    CKVCountry& country = Make(1);
    struct Case {
        float growth;  // monthly
        float population;
        float after;
    } cases[] = {{24.0f, 5.0f, 7.0f}, {-24.0f, 5.0f, 3.0f}};
    for (const Case& c : cases) {
        Own(country, 20);
        CKVCity& city = Found(country, 20, c.population);
        SetProvincePopulationGrowth(20, c.growth * 12.0f);
        country.UpdateCitiesMonthly();
        EXPECT_FLOAT_EQ(city.GetPopulation(), c.after) << c.growth;
        EXPECT_EQ(country.colonycount, 1);
        country.cities.DeleteAll();
    }
}

TEST_F(IncomeTest, AColonyBelowTheMinimumDiesUnlessItIsASeatOfTrade) {
    CKVCountry& country = Make<CKVPlayer>(1);
    Own(country, 30).SetName("Lost Shore");
    Found(country, 30, 9.0f);
    Own(country, 31);
    CKVCOT centre;
    centre.SetLocation(31);
    CKVCity& held = Found(country, 31, 9.0f);

    country.UpdateCitiesMonthly();
    EXPECT_EQ(GetProvince(30)->GetCity(), nullptr);
    EXPECT_EQ(GetProvince(30)->GetOwner(), nullptr);
    EXPECT_EQ(country.cities.GetCount(), 1);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, kMessageColonyDied);
    EXPECT_EQ(GetPostedMessages()[0].province, 30);
    EXPECT_EQ(GetPostedMessages()[0].texts[0], "Lost Shore");
    EXPECT_FLOAT_EQ(held.GetPopulation(), 10.0f);
}

TEST_F(IncomeTest, NativesJoinALargeColony) {
    CKVCountry& country = Make(1);
    struct Case {
        float population;
        float after;
        std::int32_t natives;
    } cases[] = {{900.0f, 1200.0f, 0}, {850.0f, 850.0f, 3}};
    for (const Case& c : cases) {
        CProvince& province = Own(country, 40);
        province.SetMaxNatives(3);
        province.SetNatives(3);
        CKVCity& city = Found(country, 40, c.population);
        country.UpdateCitiesMonthly();
        EXPECT_FLOAT_EQ(city.GetPopulation(), c.after) << c.population;
        EXPECT_EQ(province.GetNatives(), c.natives) << c.population;
        country.cities.DeleteAll();
    }
}

TEST_F(IncomeTest, OldColoniesTakeThePrimaryCulture) {
    CKVCountry& country = Make(1);
    country.GetCultures().AddCulture(3);
    // Owned since the year 0: more than thirty years.
    CProvince& province = Own(country, 45);
    province.SetCulture(5);
    CKVCity& colony = Found(country, 45, 400.0f);
    colony.SetCulture(5);
    // A colony newly taken keeps its culture.
    CProvince& recent = Own(country, 46);
    recent.SetCulture(5);
    SetProvinceNationalismDate(46, GameDate{0, 0, 1490});
    Found(country, 46, 400.0f).SetCulture(5);
    country.UpdateCitiesMonthly();
    EXPECT_EQ(province.GetCulture(), 3);
    EXPECT_EQ(colony.GetCulture(), 3);
    EXPECT_EQ(recent.GetCulture(), 5);
}

TEST_F(IncomeTest, EveryMonthBringsAtLeastOneThousandMenWhileThePoolAllows) {
    CKVCountry& country = Make(1);
    country.manpower = 0.0f;
    country.manpowerpool = 0.5f;
    country.UpdateCitiesMonthly();
    EXPECT_FLOAT_EQ(country.manpower, 1.0f);
    country.UpdateCitiesMonthly();  // 2 × 0.5 is not above 1
    EXPECT_FLOAT_EQ(country.manpower, 1.0f);
}

TEST_F(IncomeTest, ManufactoriesEarnByKindAndGoods) {
    CKVCountry& country = Make(1);
    Own(country, 50);
    CKVCity& capital = Found(country, 50, 6000.0f);
    capital.capital = 1;
    capital.manufactory = CKVCity::kLuxury;
    Own(country, 51);
    Found(country, 51, 6000.0f).manufactory = CKVCity::kWeapons;
    country.UpdateCitiesMonthly();
    EXPECT_FLOAT_EQ(country.income, 12.0f / 12.0f + 6.0f / 12.0f);
    EXPECT_FLOAT_EQ(country.ledger->thisMonthIncome[kIncomeProdFac], 1.5f);
}

TEST_F(IncomeTest, AFinishedBranchRefundsItsShare) {
    // Without level tables every branch stands at its last level.
    CKVCountry& country = Make(1);
    country.income = 100.0f;
    country.navalpercentage = 0.5f;
    country.landpercentage = country.tepercentage = country.pepercentage = 0.0f;
    country.stabilitypercentage = 0.0f;
    country.treasurypercentage = 0.5f;
    ASSERT_FALSE(country.GetTechnology().naval.CanAdvance());

    country.InvestMonthlyIncome();
    EXPECT_FLOAT_EQ(country.treasury, 100.0f);
    EXPECT_EQ(country.navalpercentage, 0.0f);
    EXPECT_EQ(country.income, 0.0f);
    EXPECT_EQ(country.ledger->thisMonthExpenses[kExpenseRSR], 0.0f);
    // Normalised afterwards: the treasury takes what is left.
    EXPECT_FLOAT_EQ(country.treasurypercentage, 1.0f);
}

}  // namespace
