/*
 * Checks what a province yields in taxes, trade, production, men and ships against numbers worked
 * out by hand. Each test starts from province 1, capital and national province of country 10,
 * changes inputs such as income, controller, blockade or pirates, and calls the same getters
 * again. A change has to show in the next call, with no refresh in between except the recount of a
 * trade centre. Because one test runs many steps on the same objects, later checks often rest on
 * values left by earlier ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/defines.h"
#include "country/country.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/province_rules_fixture.h"
#include "world/trading_post.h"

namespace {

class ProvinceEconomyTest : public test::ProvinceRulesTest {
protected:
    // The two prices differ on purpose: a result built on 10 comes from base_price, as production
    // does, and one built on 12 from price, as trade value does.
    ProvinceEconomyTest() {
        me = Country(10);
        home = Land(1, me, 6);
        me->capital = 1;
        me->nationalprovinces.AddTail(1);
        good.base_price = 10;
        good.price = 12.0f;
        good.index = 0;
        home->SetGoods(&good);
    }
    CKVCountry* me = nullptr;
    CProvince* home = nullptr;
    // The province keeps the address of this member, so changes a test makes to it later, such as
    // its manufactory type, reach the province at once.
    CGoods good;
};

TEST_F(ProvinceEconomyTest, TaxFactorTermsAddAsTheDefinesSay) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the id of the other
        // religion has to come in as an argument.
        void (*set)(CKVCountry&, CProvince&, std::int32_t other);
        float factor;
    };
    const Case cases[] = {
        {"nothing", [](CKVCountry&, CProvince&, std::int32_t) {}, 1.0f},
        {"war taxes alone: 150 / 100 + 1", [](CKVCountry& c, CProvince&, std::int32_t) { c.tax = 3; }, 2.5f},
        {"foreign culture", [](CKVCountry&, CProvince& p, std::int32_t) { p.SetCulture(7); }, 0.7f},
        {"other religion", [](CKVCountry&, CProvince& p, std::int32_t other) { p.SetReligion(other); }, 0.7f},
        {"both never go below 0 with revolt risk",
         [](CKVCountry& c, CProvince& p, std::int32_t other) {
             p.SetReligion(other);
             p.SetCulture(7);
             p.province_revoltrisk = 40;
             c.GetTechnology().stability.SetLevel(-3);
         },
         0.0f},
    };
    for (const Case& k : cases) {
        me->tax = 0;
        home->SetCulture(1);
        home->SetReligion(faith);
        home->province_revoltrisk = 0;
        me->GetTechnology().stability.SetLevel(3);
        k.set(*me, *home, creed);
        // Shows that the revolt term stays out of the cases meant to test one other term: they
        // have no risk, and only the last case has some.
        EXPECT_EQ(home->GetRevoltRisk() == 0, k.factor != 0.0f) << k.what;
        EXPECT_FLOAT_EQ(home->GetTaxFactor(), k.factor) << k.what;
    }
    home->SetCulture(1);
    home->SetReligion(faith);
    me->GetTechnology().stability.SetLevel(3);
    home->province_revoltrisk = 5;
    me->tax = 3;
    // The event risk of 5 comes out as 3 once the other risk terms are counted. The next line
    // needs exactly 3: 2.5 - 0.15 = 2.35.
    ASSERT_EQ(home->GetRevoltRisk(), 3);
    EXPECT_FLOAT_EQ(home->GetTaxFactor(), 2.5f - 3 * 0.05f) << "each point of revolt risk takes 0.05";
    EXPECT_FLOAT_EQ(P(2)->GetTaxFactor(), 1.0f) << "without owner";
}

TEST_F(ProvinceEconomyTest, ColoniesAndEmptyProvincesYieldLittle) {
    // 500 people make a colony, so the zeros below come from the settlement and not from the base
    // tax, which is still 6.
    City(1, 500.0f);
    EXPECT_EQ(home->GetTaxIncome(), 0.0f);
    EXPECT_EQ(home->GetRecruitLimit(), 0);
    EXPECT_EQ(home->GetShipbuildLimit(), 0);
    EXPECT_EQ(home->GetEffectiveManpower(), 0.0f);
    EXPECT_EQ(home->GetPeaceValue(), 2);
    home->SetCity(nullptr);
    EXPECT_EQ(home->GetPeaceValue(), 1);
    EXPECT_FLOAT_EQ(home->GetTaxIncome(), 6.0f) << "the land itself is taxed";
    home->SetIncome(-4);
    EXPECT_EQ(home->GetTaxIncome(), 0.0f) << "a negative base tax counts as 0";
}

TEST_F(ProvinceEconomyTest, QualifyingCitiesRaiseAtLeastOneShip) {
    CKVCity* city = City(1, 6000.0f);
    me->manpower = 50.0f;
    struct Case {
        std::int32_t income;
        bool shipyard, national;
        std::int32_t ships, men;
    };
    // Men equal the base tax in a national province and half of it elsewhere: 4 gives 4 or 2.
    // Without a shipyard 12 gives 2 ships, while 1 and 4 still give the minimum of 1. With a
    // shipyard 4 gives 8 ships, or 4 outside the national provinces.
    for (const Case& k : {Case{1, false, true, 1, 1}, Case{4, false, true, 1, 4}, Case{4, true, true, 8, 4},
                          Case{4, true, false, 4, 2}, Case{12, false, true, 2, 12}}) {
        home->SetIncome(k.income);
        city->improvements[CKVCity::kShipyard] = k.shipyard ? 1 : 0;
        me->nationalprovinces.RemoveAll();
        if (k.national) me->nationalprovinces.AddTail(1);
        EXPECT_EQ(home->GetShipbuildLimit(), k.ships) << k.income << " " << k.shipyard << " " << k.national;
        EXPECT_EQ(home->GetRecruitLimit(), k.men) << k.income << " " << k.national;
    }
    // The last row left a base tax of 12 in a national province, which would give 12 men, so the
    // result of 3 can come only from the manpower.
    me->manpower = 3.0f;
    EXPECT_EQ(home->GetRecruitLimit(), 3) << "never beyond the owner's manpower";
    CKVCountry* other = Country(11);
    home->SetController(other);
    EXPECT_EQ(home->GetShipbuildLimit(), 0) << "an occupied city raises nothing";
}

TEST_F(ProvinceEconomyTest, AMonopolyAloneTakesTheWholeTradeValue) {
    City(1, 6000.0f);
    auto* centre = new CKVCOT();
    centre->SetLocation(1);
    CKVCOTMerchant* entry = centre->RestartMerchant(10);
    entry->SetLevel(6.0f);
    // The total is brought up to date by the recount and not by SetLevel, so a recount follows
    // each level change before an income is read.
    centre->RecountLevels();
    ASSERT_EQ(centre->total_levels, 6);
    const float value = home->GetTradeValue();
    // Price 12 over 12 months cancels out, so the monthly trade value here equals the city value.
    EXPECT_FLOAT_EQ(value, 12.0f * home->GetCity()->GetCityValue() / 12.0f);
    EXPECT_FLOAT_EQ(home->GetOwnerTradeIncome(*entry), value * 1.0f * me->GetTradeEfficiency())
        << "(26 - 6) / 20 of the value";
    // Reading the trade income also adds to the goods traded, so this check has to stand before
    // the second reading. The size check guards index 0, the index of the good.
    ASSERT_GE(me->goodstraded.size(), 1u);
    EXPECT_FLOAT_EQ(me->goodstraded[0], home->GetCity()->GetCityValue()) << "the goods traded grow by the share";
    // The expected share of 0.1 is 2 / 20, the whole part of the level; 2.5 / 20 would give 0.125.
    entry->SetLevel(2.5f);
    centre->RecountLevels();
    EXPECT_FLOAT_EQ(home->GetOwnerTradeIncome(*entry), value * 0.1f * me->GetTradeEfficiency());
    delete centre;
    EXPECT_EQ(home->GetCOT(), nullptr) << "the deleted centre leaves its province";
}

TEST_F(ProvinceEconomyTest, AFortressKeepsThePiratesOffTheIncome) {
    CKVCity* city = City(1, 6000.0f);
    home->pirate_value = 10;
    // Measures the income without pirates and then puts the 10 back, which the next check needs:
    // 10 pirates cost 5, half their number.
    const float clean = [&] {
        home->pirate_value = 0;
        const float v = home->GetYearlyIncome();
        home->pirate_value = 10;
        return v;
    }();
    EXPECT_FLOAT_EQ(home->GetYearlyIncome(), clean - 5.0f);
    city->SetFortressLevel(1.0f);
    EXPECT_FLOAT_EQ(home->GetYearlyIncome(), clean);
    home->pirate_value = 1000;
    city->SetFortressLevel(0.0f);
    EXPECT_EQ(home->GetYearlyIncome(), 0.0f) << "never below 0";
    EXPECT_EQ(home->GetTradeValue(), 0.0f);
}

TEST_F(ProvinceEconomyTest, BlockadesHalveTaxAndProductionAndIncomesFollowTheSettlement) {
    CKVCity* city = City(1, 6000.0f);
    const float tax = home->GetTaxIncome();
    const float production = home->GetMonthlyProduction();
    EXPECT_FLOAT_EQ(production, 10.0f * city->GetCityValue() / 12.0f * me->GetProductionEfficiency());
    home->blockaded = 1;
    EXPECT_FLOAT_EQ(home->GetTaxIncome(), tax / 2.0f);
    EXPECT_FLOAT_EQ(home->GetMonthlyProduction(), production / 2.0f);
    home->blockaded = 0;
    EXPECT_FLOAT_EQ(home->GetExportIncome(), static_cast<float>(city->GetSizeClass() + 10) * me->GetTradeEfficiency());
    city->manufactory = CKVCity::kLuxury;
    EXPECT_EQ(home->GetManufactoryIncome(), 6.0f);
    // The capital doubles 6 to 12. It is taken back before the good's own manufactory is tried, so
    // that the second 12 has a single cause.
    city->capital = 1;
    EXPECT_EQ(home->GetManufactoryIncome(), 12.0f) << "luxury in the capital";
    city->capital = 0;
    good.manufactory_type = CKVCity::kLuxury;
    good.manufactory_income = 1;
    EXPECT_EQ(home->GetManufactoryIncome(), 12.0f) << "the good's own manufactory";
    CKVCountry* other = Country(11);
    home->SetController(other);
    EXPECT_EQ(home->GetExportIncome(), 0.0f) << "nothing is exported while occupied";
}

TEST_F(ProvinceEconomyTest, TooltipsExplainTheTaxFactorLineByLine) {
    Text("PROVTAX_EXC", "War taxes: +%d%s");
    Text("PROVTAX_STAB", "Stability: %s%.0f%s");
    Text("PROVTAX_TOTAL", "Tax factor: %d%s");
    Text("PIWINC_TAX", "Tax: %.2f (base tax %d)");
    // The expected 150 percent is the same as for a tax of 3 in the factor test, so the term does
    // not grow in step with this number.
    me->tax = 2;
    // The fonts show "\%" as a percent sign.
    EXPECT_STREQ(home->BuildTaxFactorText(), "War taxes: +150\\%\nTax factor: 250\\%");
    EXPECT_EQ(P(2)->BuildTaxFactorText(), nullptr) << "no text without owner";
    City(1, 6000.0f);
    const std::string income = home->BuildIncomeText();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first line of the text: 6 * 2.5 = 15.00.
    EXPECT_EQ(income.rfind("Tax: 15.00 (base tax 6)\n", 0), 0u) << income;
    EXPECT_NE(income.find("Tax factor: 250\\%"), std::string::npos) << income;
}

}  // namespace
