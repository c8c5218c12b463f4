// What a country pays: unit and building prices with inflation, policy and
// difficulty; badboy and diplomatic costs; upkeep above the force limits;
// and the envoys it earns.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "economy_fixture.h"
#include "military/unit.h"
#include "game/global.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "world/goods.h"

namespace {

using test::EconomyTest;

using PricesTest = EconomyTest;

TEST_F(PricesTest, UnitPricesFollowDifficultyForHumansAndNeverFallBelowOne) {
    CKVCountry& human = Make(1);
    CKVCountry& computer = Make(2);
    MakeHuman(human);
    SetDifficulty(4);
    EXPECT_EQ(human.GetInfantryUpkeepPrice(), 11);     // trunc(9) + 2
    EXPECT_EQ(computer.GetInfantryUpkeepPrice(), 9);   // no difficulty term

    // The cheapest infantry a human can have at difficulty 0: 9 − 3 − 2 − 2
    // = 2, less 2 for the difficulty, is 0 and held at 1.
    SetDifficulty(0);
    human.policy->sliders[CKVDomesticPolicy::kLand] = 10;
    human.policy->sliders[CKVDomesticPolicy::kQuality] = 0;
    human.policy->sliders[CKVDomesticPolicy::kSerfdom] = 10;
    EXPECT_EQ(human.GetInfantryPrice(), 1);
    // An army's price sums whole products: 1500 men at 1 ducat a thousand
    // cost 1, plus 10 pieces of artillery at 30 − 2.
    EXPECT_FLOAT_EQ(human.GetArmyPrice(1500, 0, 10), 1.0f + 28.0f);

    // A negative inflation reads as 0 and is not written (a price asked on
    // one machine alone never changes the game).
    computer.inflation = -0.2f;
    EXPECT_EQ(computer.GetWarshipPrice(), 50);
    EXPECT_EQ(computer.inflation, -0.2f);
}

TEST_F(PricesTest, BuildingPricesRiseWithInflationAndCount) {
    CKVCountry& human = Make(1);
    CKVCountry& computer = Make(2);
    MakeHuman(human);
    human.inflation = computer.inflation = 0.1f;
    EXPECT_EQ(human.GetBailiffPrice(), 55);
    EXPECT_EQ(computer.GetBailiffPrice(), 13);  // a quarter, truncated after
    // Two barracks finished or under way: the third costs the price plus
    // twice the add-price.
    human.inflation = 0.0f;
    human.barrackcount = 1;
    human.barracksbuilding = 1;
    EXPECT_EQ(human.GetBarracksPrice(), 1000 + 2 * 250);
    human.shipyardcount = 3;
    EXPECT_EQ(human.GetShipyardPrice(), 1000 + 3 * 100);
    EXPECT_EQ(human.GetPrivateersPrice(), 25);
}

TEST_F(PricesTest, AMissionaryCostsMoreForALargerCityAndLessForAColony) {
    CKVCountry& country = Make(1);
    Own(country, 5, 10);
    country.SetCapital(5);
    // At the capital itself: (0 + 500 / 250 + 100) + 4 × 10 = 142, a fifth
    // for a colony.
    Found(country, 5, 500.0f);
    EXPECT_FLOAT_EQ(country.GetMissionaryCost(5), 142.0f / 5.0f);
    EXPECT_EQ(country.GetMissionaryCost(6), 0.0f);  // no city
    // A full city pays in full, raised by inflation.
    country.cities.DeleteAll();
    Found(country, 5, 6000.0f);
    country.inflation = 0.5f;
    EXPECT_FLOAT_EQ(country.GetMissionaryCost(5), 1.5f * (24.0f + 100.0f + 40.0f));
}

TEST_F(PricesTest, BadboyLimitGrowsWithTheYearsAndTheLateRule) {
    CKVCountry& country = Make(1);  // no monarch: DIP 3
    Scenario().startYear = 1419;
    struct Case {
        std::int32_t year;
        std::int32_t limit;
    } cases[] = {
        {1419, 3 + 30},
        {1459, 3 + 30 + 2},
        {1790, 3 + 30 + 371 / 20},           // the late rule starts after 1790
        {1800, 3 + 30 + 381 / 20 + 10},      // 19 and 1800 − 371 − 1419
    };
    for (const Case& c : cases) {
        SetCurrentDate(GameDate{0, 0, static_cast<std::int16_t>(c.year)});
        EXPECT_EQ(country.GetBadboyLimit(), c.limit) << c.year;
    }
    country.badboy = 62.0f;
    EXPECT_FALSE(country.IsOverBadboyLimit());
    country.badboy = 62.5f;
    EXPECT_TRUE(country.IsOverBadboyLimit());
}

TEST_F(PricesTest, BadboyDecayIgnoresTheDifficultyInANetworkGame) {
    CKVCountry& country = Make(1);  // DIP 3
    SetDifficulty(4);
    EXPECT_FLOAT_EQ(country.GetMonthlyBadboyDecay(), static_cast<float>(3.0 / 5.0) * (0.125f / 12.0f));
    SetDifficulty(2);
    EXPECT_FLOAT_EQ(country.GetMonthlyBadboyDecay(), static_cast<float>(3.0 / 5.0) * (0.25f / 12.0f));
    SetDifficulty(4);
    test::OpenFakeSession(true, 2);
    EXPECT_FLOAT_EQ(country.GetMonthlyBadboyDecay(), static_cast<float>(3.0 / 5.0) * (0.25f / 12.0f));
    DestroyNetwork();
}

TEST_F(PricesTest, InflationFromGoodsNeedsMoreThanFortyPercent) {
    CKVCountry& country = Make(1);
    float* year = country.ledger->thisYearIncome;
    year[kIncomeTax] = 60.0f;
    year[kIncomeInflationGoods] = 40.0f;
    EXPECT_EQ(country.GetInflationGoodsRate(), 0.0f);
    year[kIncomeInflationGoods] = 60.0f;
    EXPECT_FLOAT_EQ(country.GetInflationGoodsRate(), 60.0f / 120.0f * 0.0025f);
    // A country without cities loses no inflation to city rights.
    EXPECT_EQ(country.GetYearlyInflationReduction(), 0.0f);
}

TEST_F(PricesTest, DiplomaticCostFactor) {
    CKVCountry& small = Make(1);
    CKVCountry& large = Make(2);
    small.inflation = 0.5f;
    // Toward an index without a country: 1 + inflation.
    EXPECT_FLOAT_EQ(small.GetDiplomaticCostFactor(4), 1.5f);
    // Own size 0 or 1: d = c = 0.2, so F = 0.04 held at 0.33.
    for (const std::int32_t own : {0, 1}) {
        small.provinceincome = own;
        large.provinceincome = 1000;
        EXPECT_FLOAT_EQ(small.GetDiplomaticCostFactor(2), 1.5f * 0.33f) << own;
    }
    // 500 toward 250: c = 2, d = 0.5, F = 1.
    small.provinceincome = 500;
    large.provinceincome = 250;
    EXPECT_FLOAT_EQ(small.GetDiplomaticCostFactor(2), 1.5f);
}

using UpkeepTest = EconomyTest;

TEST_F(UpkeepTest, RatesTakeTheMaintenanceFactorsInDouble) {
    CKVCountry& country = Make(1);
    EXPECT_EQ(static_cast<float>(1.0 / 120.0), 0.0083333338f);
    EXPECT_EQ(static_cast<float>(1.0 / 480.0), 0.0020833334f);
    EXPECT_FLOAT_EQ(country.GetInfantryUpkeepRate(), 9.0f * 0.0083333338f / 1000.0f);
    EXPECT_FLOAT_EQ(country.GetArtilleryUpkeepRate(), 30.0f * 0.0083333338f / 10.0f);
    EXPECT_FLOAT_EQ(country.GetWarshipUpkeepRate(), 50.0f * 0.0020833334f);
}

TEST_F(UpkeepTest, UnitsBeingBuiltCountTowardTheTotalsUpkeepAndLimits) {
    CKVCountry& human = Make(1);
    MakeHuman(human);
    human.unitcounts[CKVCountry::kInfantryCount] = 4000;
    human.unitcounts[CKVCountry::kWarshipCount] = 2;
    // An army of 1,500 foot, 200 horse and 3 guns and a fleet of 4
    // warships and a transport on the stocks.
    auto* army = new CKVLandUnit(&human);
    army->infantry() = 1500.0f;
    army->counts[1] = 200.0f;
    army->counts[0] = 3.0f;
    auto* fleet = new CKVNavalUnit(&human);
    fleet->counts[0] = 4.0f;
    fleet->counts[2] = 1.0f;
    human.unitsinproduction.AddTail(army);
    human.unitsinproduction.AddTail(fleet);
    struct Case {
        const char* what;
        std::int32_t total, expected;
    } cases[] = {
        {"infantry", human.GetTotalInfantry(), 5500},  {"cavalry", human.GetTotalCavalry(), 200},
        {"artillery", human.GetTotalArtillery(), 3},   {"warships", human.GetTotalWarships(), 6},
        {"galleys", human.GetTotalGalleys(), 0},       {"transports", human.GetTotalTransports(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.total, c.expected) << c.what;
    // 5,500 + 200 + 300 men against the limit of 5,000: the excess pays
    // its penalty on top.
    EXPECT_FLOAT_EQ(human.GetArmyExcess(), 1.0f);
    EXPECT_GT(human.GetInfantryExcessUpkeep(), 0.0f);
    EXPECT_FLOAT_EQ(human.GetInfantryUpkeep(),
                    5500.0f * human.GetInfantryUpkeepRate() + human.GetInfantryExcessUpkeep());
    human.unitsinproduction.Remove(army);
    human.unitsinproduction.Remove(fleet);
    delete army;
    delete fleet;
}

TEST_F(UpkeepTest, TheLandLimitStartsAtFiveThousandAndExcessPaysAPenalty) {
    CKVCountry& human = Make(1);
    MakeHuman(human);
    EXPECT_EQ(human.GetMaxManpower(), 5000);
    human.unitcounts[CKVCountry::kInfantryCount] = 5000;
    EXPECT_EQ(human.GetArmyExcess(), 0.0f);
    EXPECT_EQ(human.GetInfantryExcessUpkeep(), 0.0f);
    EXPECT_FLOAT_EQ(human.GetInfantryUpkeep(), 5000.0f * human.GetInfantryUpkeepRate());

    // One man above the limit pays five times his upkeep.
    human.unitcounts[CKVCountry::kInfantryCount] = 5001;
    EXPECT_FLOAT_EQ(human.GetInfantryExcessUpkeep(), human.GetInfantryUpkeepRate() * 0.001f * 1000.0f * 5.0f);

    // A computer country above its limits pays no penalty at 1 to 4, pays
    // at 0.
    CKVCountry& computer = Make(2);
    computer.unitcounts[CKVCountry::kCavalryCount] = 7000;
    computer.unitcounts[CKVCountry::kWarshipCount] = 40;  // 10 above its 30
    for (const std::int32_t difficulty : {1, 2, 3, 4}) {
        SetDifficulty(difficulty);
        EXPECT_EQ(computer.GetCavalryExcessUpkeep(), 0.0f) << difficulty;
        EXPECT_EQ(computer.GetWarshipExcessUpkeep(), 0.0f) << difficulty;
    }
    SetDifficulty(0);
    EXPECT_GT(computer.GetCavalryExcessUpkeep(), 0.0f);
    EXPECT_FLOAT_EQ(computer.GetWarshipExcessUpkeep(), computer.GetWarshipUpkeepRate() * 10.0f * 5.0f);
}

TEST_F(UpkeepTest, HugeFiguresSaturateTheLimitsAndPrices) {
    CKVCountry& country = Make(1);
    country.estimation = 1.0e30f;
    country.manpowerpool = 1.0e30f;
    EXPECT_EQ(country.GetMaxManpower(), INT32_MAX);
    EXPECT_EQ(country.GetMaxShips(), INT32_MAX);
    country.inflation = 1.0e30f;
    EXPECT_EQ(country.GetInfantryUpkeepPrice(), INT32_MAX);
    EXPECT_EQ(country.GetBarracksPrice(), INT32_MAX);
    country.inflation = std::nanf("");
    EXPECT_EQ(country.GetCourthousePrice(), 0);
}

TEST_F(UpkeepTest, TheReservedGoodNeverRaisesALimit) {
    GetGoodsList().Clear();
    for (const char* name : {"grain", "nothing"}) {
        auto good = std::make_unique<CGoods>();
        std::strcpy(good->name, name);
        good->land_support = good->naval_support = 1;
        GetGoodsList().Add(std::move(good));
    }
    CKVCountry& country = Make(1);
    country.goodsproduced = {3.7f, 100.0f};
    country.goodstraded = {2.2f, 100.0f};
    EXPECT_EQ(country.GetMaxManpower(), 5000 + 1000 * (2 * 3 + 2));
    // Produced and traded count once for the fleet, and three merchants a
    // year (stability +3 alone) give 30.
    EXPECT_EQ(country.GetMaxShips(), 3 + 2 + 30);
    GetGoodsList().Clear();
}

TEST_F(UpkeepTest, UpkeepBeyondTheTreasuryIsPaidFromTheMonthsIncome) {
    CKVCountry& country = Make(1);
    country.treasury = 30.0f;
    country.income = 50.0f;
    country.BookExpense(kExpenseArmyMaintenance, 100.0f);
    EXPECT_EQ(country.income, 0.0f);
    EXPECT_EQ(country.treasury, -20.0f);
    EXPECT_EQ(country.ledger->thisMonthExpenses[kExpenseArmyMaintenance], 100.0f);

    // The monthly payment books land and sea apart.
    country.unitcounts[CKVCountry::kInfantryCount] = 3000;
    country.unitcounts[CKVCountry::kGalleyCount] = 4;
    country.treasury = 100.0f;
    country.PayMonthlyUpkeep();
    EXPECT_FLOAT_EQ(country.ledger->thisMonthExpenses[kExpenseArmyMaintenance], 100.0f + country.GetInfantryUpkeep());
    EXPECT_FLOAT_EQ(country.ledger->thisMonthExpenses[kExpenseFleetMaintenance], country.GetGalleyUpkeep());
    EXPECT_FLOAT_EQ(country.treasury, 100.0f - country.GetInfantryUpkeep() - country.GetGalleyUpkeep());
}

TEST_F(UpkeepTest, ManpowerGrowsOnlyWhileThePoolAllows) {
    CKVCountry& country = Make(1);
    country.manpower = 25.0f;
    country.manpowerpool = 12.0f;
    country.AddManpower(3.0f);
    EXPECT_EQ(country.manpower, 25.0f);
    country.AddManpower(-3.0f);
    EXPECT_EQ(country.manpower, 22.0f);
    country.manpowerpool = 11.5f;  // 23 > 22: added in full
    country.AddManpower(3.0f);
    EXPECT_EQ(country.manpower, 25.0f);
}

TEST_F(UpkeepTest, LimitTooltipsShowEachTerm) {
    CKVCountry& country = Make(1);
    country.barrackcount = 2;
    country.manpowerpool = 3.9f;
    const std::string text = country.BuildMaxManpowerText();
    // The sample texts are absent here: each line is its key with nothing
    // to fill, one per line, in order.
    EXPECT_EQ(text, "MAXMAN_MINIMUM\nMAXMAN_ECO\nMAXMAN_POOL\nMAXMAN_BARRA\nMAXMAN_MANU\nMAXMAN_PROD\nMAXMAN_TRADE\n");
    EXPECT_EQ(std::string(country.BuildMaxShipsText()).rfind("MAXSHIP_PORT\n", 0), 0u);
}

using AllowanceTest = EconomyTest;

TEST_F(AllowanceTest, ColonistsNeedACoastOrAFrontier) {
    UseReligions();
    CKVCountry& country = Make(1);
    country.religion.SetStateReligion(0);
    EXPECT_EQ(country.GetYearlyColonists(), 0.0f);
    EXPECT_STREQ(country.BuildYearlyColonistsText(), "YEARLYCOL_NOCOAST");

    country.coastalshare = 0.5f;
    country.shipyardcount = 1;
    EXPECT_FLOAT_EQ(country.GetYearlyColonists(), 1.0f);  // one shipyard counts 1
    country.shipyardcount = 4;
    country.frontier = 1;
    EXPECT_FLOAT_EQ(country.GetYearlyColonists(), 1.0f + 1.0f);  // the define, and the frontier
    // Policy: land 10 gives −2, halved.
    country.policy->sliders[CKVDomesticPolicy::kLand] = 10;
    EXPECT_FLOAT_EQ(country.GetYearlyColonists(), 2.0f - 1.0f);
}

TEST_F(AllowanceTest, MissionariesMerchantsAndDiplomats) {
    UseReligions();
    CKVCountry& country = Make(1);
    country.religion.SetStateReligion(0);
    country.policy->sliders[CKVDomesticPolicy::kInnovative] = 10;
    EXPECT_FLOAT_EQ(country.GetYearlyMissionaries(), -2.0f);
    country.AddMissionaries(country.GetYearlyMissionaries() / 12.0f);
    EXPECT_EQ(country.missionaries, 0.0f);

    // Stability: +3 gives 3, −3 gives −2; 7 flagged coastal cores give 3.
    country.flaggedcoastalcores = 7;
    country.GetTechnology().stability.SetLevel(3);
    EXPECT_FLOAT_EQ(country.GetYearlyMerchants(), 3.0f + 3.0f);
    country.GetTechnology().stability.SetLevel(-3);
    EXPECT_FLOAT_EQ(country.GetYearlyMerchants(), 3.0f - 2.0f);
    country.flaggedcoastalcores = 9;
    EXPECT_FLOAT_EQ(country.GetYearlyMerchants(), 3.0f - 2.0f);

    // No monarch: DIP 3, base 1; war adds its define.
    EXPECT_FLOAT_EQ(country.GetYearlyDiplomats(), 1.0f);
    country.diplomacy->atwarwithanyone = 1;
    EXPECT_FLOAT_EQ(country.GetYearlyDiplomats(), 2.0f);
    const std::string text = country.BuildYearlyDiplomatsText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "YEARLYDIP_KING");
}

TEST_F(AllowanceTest, FantasyGivesTheMaxima) {
    CKVCountry& country = Make(1);
    SetFantasyGame(true);
    EXPECT_EQ(country.GetYearlyColonists(), 6.0f);
    EXPECT_EQ(country.GetYearlyMerchants(), 6.0f);
    EXPECT_STREQ(country.BuildYearlyMerchantsText(), "YEARLYMER_FANTASY");
    SetFantasyGame(false);
}

}  // namespace
