/*
 * Builds a few provinces, cities and links by hand, has a country recount itself, and checks the
 * figures left in its fields: relations, settlements, ports, capital and distances. Most tests
 * call UpdateCounters, which works from the state the previous call left, so two of them call it
 * more than once to see a change take effect. The others call narrower calculations such as
 * ChooseCapital directly. The three countries come from the fixture class, which also sets the
 * global index of the rebel country and puts it back to -1 when a test ends.
 */
#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydb.h"
#include "world/construction.h"
#include "world/province_rules_fixture.h"

namespace {

class CountryCountersTest : public test::ProvinceRulesTest {
protected:
    CountryCountersTest() {
        me = Country(10);
        other = Country(11);
        rebels = Country(12);
        GetCountryDB()->rebelsCountry = 12;
    }
    ~CountryCountersTest() override { GetCountryDB()->rebelsCountry = -1; }
    // Owned and controlled by the country (its lists follow).
    CProvince* Owned(std::int32_t id, CKVCountry* owner, std::int32_t income = 4) {
        // The default income of 4 gives provinces equal worth unless a test says otherwise, which
        // the best port test relies on for its tie.
        return Land(id, owner, income);
    }
    CKVCountry* me = nullptr;
    CKVCountry* other = nullptr;
    CKVCountry* rebels = nullptr;
};

TEST_F(CountryCountersTest, OccupiersAtPeaceHandProvincesBackButTheReservedDoNot) {
    Owned(1, me);
    Owned(2, me);
    P(1)->SetController(other);
    P(2)->SetController(rebels);
    AtWar(me, other);
    me->UpdateCounters();
    EXPECT_EQ(P(1)->GetController(), other) << "still at war";
    // Clearing the flag in me's own record toward 11 is enough for the next recount to return
    // province 1; the opposite record is not touched here.
    Toward(me, 11).SetAtWar(false);
    me->UpdateCounters();
    EXPECT_EQ(P(1)->GetController(), me) << "peace hands the province back";
    EXPECT_TRUE(P(1)->control == GetCurrentDate());
    EXPECT_EQ(P(2)->GetController(), rebels) << "the rebels keep theirs";
    EXPECT_EQ(me->CountProvincesHeldByRebels(), 1);
}

TEST_F(CountryCountersTest, RelationsAreCounted) {
    CProvince* capital = Owned(1, me);
    me->capital = 1;
    Owned(2, other);
    other->capital = 2;
    Link(1, 2);
    me->traderestrictions = 1;
    me->UpdateCounters();
    EXPECT_EQ(me->traderefusals, 3 - 1) << "every other country (rebels included)";
    EXPECT_EQ(me->knowncountries, 0);
    AtWar(me, other);
    // This pass counts the known countries first and reveals the enemy capital afterwards, so the
    // count lags by one call and needs the second recount below to reach 1.
    me->UpdateCounters();
    EXPECT_TRUE(P(2)->IsKnownTo(10)) << "war reveals the enemy's capital";
    EXPECT_EQ(me->knowncountries, 0) << "counted before it was revealed";
    me->UpdateCounters();
    EXPECT_EQ(me->knowncountries, 1);
    EXPECT_EQ(me->neighbours[11], 1);
    EXPECT_FLOAT_EQ(me->bordershares[11], 1.0f);
    EXPECT_EQ(me->frontier, 1) << "a neighbour without a city";
    (void)capital;
}

TEST_F(CountryCountersTest, SettlementsAndPortsAreRecounted) {
    Owned(1, me, 6);
    Owned(2, me, 3);
    Owned(3, me, 2);
    Sea(4);
    Link(1, 4);
    P(1)->SetSeaAdjacency(4);
    me->capital = 1;
    City(1, 6000.0f)->improvements[CKVCity::kBarrack] = 1;
    // With 500 people this one counts as a colony, while the two of 6000 count as cities, giving
    // the 2 and 1 expected below.
    City(2, 500.0f);
    CKVCity* building = City(3, 6000.0f);
    building->construction = CKVCity::kGoods;
    // A shipyard (two works of it count once) and a barrack under way.
    CreateConstruction(*P(1)->constructions, kConstructionShipyard, 0, GameDate{0, 0, 1501}, 1, 10, 1, true, {});
    CreateConstruction(*P(1)->constructions, kConstructionShipyard, 0, GameDate{0, 0, 1501}, 1, 10, 1, true, {});
    CreateConstruction(*P(3)->constructions, kConstructionBarrack, 0, GameDate{0, 0, 1501}, 3, 10, 1, true, {});
    me->UpdateCounters();
    EXPECT_EQ(me->shipyardsbuilding, 1);
    EXPECT_EQ(me->barracksbuilding, 1);
    EXPECT_EQ(me->citycount, 2);
    EXPECT_EQ(me->colonycount, 1);
    EXPECT_EQ(me->colonialattempts, 1);
    EXPECT_EQ(me->barrackcount, 1);
    EXPECT_EQ(me->manufactoriesbuilding, 1);
    // The works under way in province 3 do not count as a manufactory yet, and the colony is
    // included, so all three settlements fall under kind 0.
    EXPECT_EQ(me->manufactoriesbykind[0], 3) << "cities without a manufactory";
    // Only province 1 was given a sea adjacency, hence one province in three.
    EXPECT_FLOAT_EQ(me->coastalshare, 1.0f / 3.0f);
    const float total = P(1)->GetYearlyIncome() + P(2)->GetYearlyIncome() + P(3)->GetYearlyIncome();
    // Three provinces are added, and each truncation can lose just under 1, so the tolerance is 3.
    EXPECT_NEAR(static_cast<float>(me->provinceincome), total, 3.0f) << "each step truncated";
}

TEST_F(CountryCountersTest, TheCapitalGoesToTheMostNationalCity) {
    Owned(1, me);
    Owned(2, me);
    P(1)->SetReligion(creed);
    P(1)->SetCulture(5);
    CKVCity* big = City(1, 900000.0f);
    big->PlaceInProvince(1);
    CKVCity* home = City(2, 40000.0f);
    home->PlaceInProvince(2);
    home->SetFortressLevel(2.0f);
    ASSERT_EQ(home->GetSizeClass(), 3);
    me->nationalprovinces.AddTail(2);
    me->cities.AddTail(big);
    me->cities.AddTail(home);
    me->ChooseCapital();
    EXPECT_EQ(me->capital, 2) << "2 + 3 + 10 x (3 + 1 + 1) = 55";
    EXPECT_TRUE(home->IsCapital());
    home->UnsetCapital();
    // The flag moves to the city that lost on score a moment ago, so the next choice can only come
    // from the flag.
    big->SetCapital();
    me->ChooseCapital();
    EXPECT_EQ(me->capital, 1) << "a city with the capital flag keeps the capital";
    // A country deletes the cities it lists, so the list is emptied before the fixture's own
    // cleanup reaches them.
    me->cities.RemoveAll();
}

TEST_F(CountryCountersTest, DistancesAndHomePorts) {
    me->UpdateCapitalDistances();
    EXPECT_EQ(me->capitaldistances[11], kUnknownCapitalDistance) << "no capitals";
    EXPECT_EQ(me->GetOverseasTradeFactor(), 0.0f) << "no home ports";
    for (std::int32_t id : {1, 2, 3}) {
        Owned(id, me);
        P(id)->SetPort(true);
        City(id, 6000.0f);
    }
    me->capital = 1;
    P(2)->blockaded = 1;
    me->UpdateBlockadedPortShare();
    EXPECT_FLOAT_EQ(me->blockadedshare, 1.0f / 3.0f);
    me->UpdateCounters();
    EXPECT_EQ(me->homeports, 3);
    EXPECT_FLOAT_EQ(me->GetOverseasTradeFactor(), 1.0f - 1.0f / 3.0f + 0.1f) << "land slider 0: +0.1";
    // All three ports have income 4, and the tie goes to province 1; raising province 3 to 9 then
    // makes it the best.
    EXPECT_EQ(me->GetBestPortProvince(), 1);
    P(3)->SetIncome(9);
    EXPECT_EQ(me->GetBestPortProvince(), 3);
    Owned(5, other);
    other->capital = 5;
    P(1)->SetCenterPosition(Point{100, 0});
    // Measured directly the capitals are 18744 apart in x, so a distance of only 2 shows that the
    // shorter way round the map is taken.
    P(5)->SetCenterPosition(Point{18844, 0});
    me->UpdateCapitalDistances();
    EXPECT_FLOAT_EQ(me->capitaldistances[11], 2.0f) << "across the seam";
}

}  // namespace
