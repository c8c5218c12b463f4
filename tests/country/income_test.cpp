// What a country earns and spends each month and year: taxes, the
// emperor's supporters, the city pass and the investment of the month's
// income.
#include <algorithm>
#include <cmath>
#include <functional>

#include "country/province_income.h"
#include "economy_fixture.h"
#include "ui/player.h"
#include "world/cot.h"
#include "world/owner_area.h"
#include "world/research.h"
#include "world/technology.h"

namespace {

using test::EconomyTest;

class IncomeTest : public EconomyTest {
protected:
    void TearDown() override {
        SetEmperorIndex(0);
        DestroyOwnerAreas();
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
    GetProvince(12)->looted = 1;
    Own(country, 13, 60);
    Own(country, 14, 240);
    Found(country, 14, 2000.0f);
    // Each province's own tax, the bailiff's point included.
    const float t10 = GetProvince(10)->GetTaxIncome();
    const float t13 = GetProvince(13)->GetTaxIncome();
    const float t14 = GetProvince(14)->GetTaxIncome();
    ASSERT_GT(t13, 0.0f);

    EXPECT_FLOAT_EQ(country.GetMonthlyProvinceIncome(), t10 / 12.0f + t14 / 12.0f);
    // Read no further than a bound: the same sum below it, and a sum that
    // has reached it once it is covered (the taxes in list order).
    struct Bound {
        const char* what;
        float enough, sum;
    };
    const float all = country.GetMonthlyProvinceIncome();
    const Bound bounds[] = {
        {"no bound to reach", 0.0f, 0.0f},
        {"the first tax covers it", t10 / 24.0f, t10 / 12.0f},
        {"exactly the first tax", t10 / 12.0f, t10 / 12.0f},
        {"every tax needed", all, all},
        {"above the whole sum", all + 1.0f, all},
    };
    for (const Bound& b : bounds) {
        const float sum = MonthlyProvinceIncomeUpTo(country, b.enough);
        EXPECT_EQ(sum, b.sum) << b.what;
        EXPECT_EQ(std::max(0.0f, b.enough - sum), std::max(0.0f, b.enough - all)) << b.what;
    }
    // Centralization 0: the core with a bailiff at 1, the rest nothing.
    country.policy->sliders[CKVDomesticPolicy::kCentralization] = 0;
    EXPECT_FLOAT_EQ(country.GetYearlyTaxIncome(), t10);
    // Centralization 10: 0.25 more everywhere, the core capped at 1; the
    // province without a city is taxed too.
    country.policy->sliders[CKVDomesticPolicy::kCentralization] = 10;
    const float yearly = t10 + 0.25f * t13 + 0.25f * t14;
    EXPECT_FLOAT_EQ(country.GetYearlyTaxIncome(), yearly);

    country.CollectYearlyTaxes();
    EXPECT_FLOAT_EQ(country.treasury, yearly);
    EXPECT_FLOAT_EQ(country.ledger->thisYearIncome[kIncomeDTax], yearly);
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

TEST_F(IncomeTest, TheMonthsTaxFollowsBlockadesDistanceRevoltRiskAndWarTaxes) {
    CKVCountry& country = Make(1);
    // The capital's province and a second city of the same land.
    Own(country, 60, 8);
    Found(country, 60, 6000.0f).SetCapital();
    country.capital = 60;
    CProvince& city = Own(country, 61, 8);
    Found(country, 61, 6000.0f);
    auto* home = new CKVLandArea();
    auto* far = new CKVLandArea();
    GetProvince(60)->SetLandArea(home);
    city.SetLandArea(home);
    const float atHome = country.GetMonthlyProvinceIncome();
    ASSERT_GT(atHome, 0.0f);

    struct Case {
        const char* what;
        std::function<void()> set, undo;
        bool more;
    };
    const Case cases[] = {
        {"a blockaded port", [&] { city.blockaded = 1; }, [&] { city.blockaded = 0; }, false},
        {"overseas", [&] { city.SetLandArea(far); }, [&] { city.SetLandArea(home); }, false},
        {"a high revolt risk", [&] { city.province_revoltrisk = 6; }, [&] { city.province_revoltrisk = 0; },
         false},
        {"war taxes", [&] { country.tax = 1; }, [&] { country.tax = 0; }, true},
    };
    for (const Case& c : cases) {
        c.set();
        const float income = country.GetMonthlyProvinceIncome();
        if (c.more) {
            EXPECT_GT(income, atHome) << c.what;
        } else {
            EXPECT_LT(income, atHome) << c.what;
        }
        c.undo();
        EXPECT_FLOAT_EQ(country.GetMonthlyProvinceIncome(), atHome) << c.what;
    }
    // The blockade halves the city's own share.
    const float share = city.GetTaxIncome() / 12.0f;
    city.blockaded = 1;
    EXPECT_FLOAT_EQ(country.GetMonthlyProvinceIncome(), atHome - share / 2.0f);
    city.blockaded = 0;
    // Colonies and trading posts pay no tax and raise no men.
    Found(country, 62, 400.0f);
    Own(country, 62, 8);
    EXPECT_FLOAT_EQ(country.GetMonthlyProvinceIncome(), atHome);
    EXPECT_EQ(country.GetProvinceManpower(62), 0);
    EXPECT_GT(country.GetProvinceManpower(61), 0);
}

TEST_F(IncomeTest, CitiesGrowByTheirProvincesRate) {
    UseDefines("province = { _PROV_MIN_COLONY_POP_ = 1 }\n");
    CKVCountry& country = Make(1);
    // A full city of 10,000 at home: the yearly rate per mille, a twelfth
    // of it a month.
    Own(country, 20, 5);
    country.capital = 20;
    CKVCity& city = Found(country, 20, 10000.0f);
    const float rate = GetProvince(20)->GetPopulationGrowth();
    ASSERT_FLOAT_EQ(rate, GetDefine(DEF_PROV_POPGRWTH_STAB) +
                              static_cast<float>(country.GetTechnology().stability.GetLevel()));
    country.UpdateCitiesMonthly();
    EXPECT_NEAR(city.GetPopulation(), 10000.0f * (rate / 12.0f / 1000.0f + 1.0f), 0.01f);
    // Looting slows it.
    GetProvince(20)->looted = 1;
    EXPECT_LT(GetProvince(20)->GetPopulationGrowth(), rate);
    GetProvince(20)->looted = 0;
    country.cities.DeleteAll();

    // A small colony grows by at least a twelfth of its monthly rate.
    Own(country, 21, 5);
    CKVCity& colony = Found(country, 21, 5.0f);
    const float monthly = GetProvince(21)->GetPopulationGrowth() / 12.0f;
    ASSERT_NE(monthly, 0.0f);
    country.UpdateCitiesMonthly();
    EXPECT_FLOAT_EQ(colony.GetPopulation(), 5.0f + monthly / 12.0f);
    EXPECT_EQ(country.colonycount, 1);
    country.cities.DeleteAll();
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
    // 3 natives of 100 join a colony grown above 850 people.
    struct Case {
        float population;
        bool join;
    } cases[] = {{900.0f, true}, {849.0f, false}};
    for (const Case& c : cases) {
        CProvince& province = Own(country, 40);
        province.SetMaxNatives(3);
        province.SetNatives(3);
        CKVCity& city = Found(country, 40, c.population);
        country.UpdateCitiesMonthly();
        const float grown = c.population + (c.join ? 300.0f : 0.0f);
        EXPECT_NEAR(city.GetPopulation(), grown, 1.0f) << c.population;
        EXPECT_EQ(province.GetNatives(), c.join ? 0 : 3) << c.population;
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
    recent.nationalism = GameDate{0, 0, 1490};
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

TEST_F(IncomeTest, StabilityCostsWhatTheCitiesMakeItCost) {
    CKVCountry& country = Make(1);
    // Ten colonies: 5 each before the country's factors.
    for (std::int32_t id = 70; id < 80; ++id) {
        Own(country, id, 2);
        Found(country, id, 400.0f);
    }
    CKVStability& stability = country.GetTechnology().stability;
    stability.SetLevel(0);
    const std::int32_t cost = stability.GetNextLevelCost();
    const auto bonus = static_cast<float>(GetStabilityResearchBonus(country));
    ASSERT_GE(cost, 40);
    ASSERT_LT(bonus + 10.0f, static_cast<float>(cost));

    struct Case {
        float income;
        std::int32_t level;
        float invested;
    } cases[] = {
        // The month's share is spent and booked, and the level waits.
        {10.0f, 0, bonus + 10.0f},
        // Enough for the level: the rest stays invested.
        {static_cast<float>(cost), 1, 2.0f * bonus + 10.0f},
    };
    for (const Case& c : cases) {
        country.income = c.income;
        country.navalpercentage = country.landpercentage = country.tepercentage = country.pepercentage = 0.0f;
        country.treasurypercentage = 0.0f;
        country.stabilitypercentage = 1.0f;
        const float spent = country.ledger->thisMonthExpenses[kExpenseStability];
        country.InvestMonthlyIncome();
        EXPECT_FLOAT_EQ(country.ledger->thisMonthExpenses[kExpenseStability] - spent, c.income) << c.income;
        EXPECT_EQ(stability.GetLevel(), c.level) << c.income;
        EXPECT_FLOAT_EQ(stability.GetInvestment(), c.invested) << c.income;
    }

    // A loss of stability stays: a month without money gives back only
    // the free points, which buy no level.
    country.LoseStability(3);
    ASSERT_EQ(stability.GetLevel(), -2);
    stability.SetInvestment(0.0f);
    country.income = 0.0f;
    country.stabilitypercentage = 1.0f;
    country.InvestMonthlyIncome();
    EXPECT_EQ(stability.GetLevel(), -2);
}

TEST_F(IncomeTest, AFinishedBranchRefundsItsShare) {
    // Without level tables every branch stands at its last level. A game
    // built earlier in the same program leaves its tables loaded.
    FreeTechnologyTables();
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
