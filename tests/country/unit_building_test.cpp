// Raising armies and fleets: building times, the manpower and war
// exhaustion a build costs, the morale new units start at, units created
// outright, and the country's land and naval morale within their bounds.
#include <gtest/gtest.h>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "diplomacy_rules_fixture.h"
#include "military/unit.h"
#include "technology_levels.h"
#include "world/Province.h"
#include "world/construction.h"

namespace {

// Both countries exist before each test, and the builds go into province 3. The tests call
// BuildArmy and BuildFleet directly or pass a build event to HandleEvent, then read the unit, the
// country's counters and its two unit lists.
class UnitBuildingTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        test::UseThreeTechnologyLevels(data);
        CreateProvinceArray();
        for (std::int32_t i = 1; i <= 2; ++i) Make(i);
        City(3, 1);
        GetProvince(3)->SetName("Harbour");
    }
    void TearDown() override {
        for (CKVCountry* c : {&C(1), &C(2)}) {
            for (CKVUnitList* list : {&c->units, &c->unitsinproduction}) {
                // The pointers are copied out first, because a unit cannot be deleted while
                // ForEach is still walking the list that holds it. Emptying a list leaves the
                // units alive, so the loop below must delete them.
                std::vector<CKVUnit*> all;
                list->ForEach([&](CKVUnit* u) { all.push_back(u); });
                list->RemoveAll();
                for (CKVUnit* u : all) {
                    // A unit leaves its province before it is deleted, or the province would keep
                    // a pointer to freed memory. A location that gives no province is skipped.
                    if (CProvince* p = GetProvince(u->location)) p->RemoveUnit(u);
                    delete u;
                }
            }
        }
        DiplomacyRulesTest::TearDown();
    }

    // Counts calendar months and ignores the days. The month difference may be negative across a
    // year's end: from month 10 of 1500 to month 1 of 1501 gives 12 − 9 = 3.
    static std::int32_t MonthsBetween(const GameDate& from, const GameDate& to) {
        return (to.year - from.year) * 12 + (to.month - from.month);
    }
};

TEST_F(UnitBuildingTest, AnArmyTakesItsSlowestKindsTimeAndCostsManpowerAndExhaustion) {
    CKVCountry& a = C(1);
    a.manpower = 10.0f;
    a.manpowerpool = 40.0f;
    const GameDate today = GetCurrentDate();
    const CKVID works = NewDynamicID();
    CKVLandUnit* army = a.BuildArmy(3, NewDynamicID(), today, 3000, 1000, 0, 100, kNullID, 0, works, kNullID);
    ASSERT_NE(army, nullptr);
    // Every machine shows the army's construction until it is due.
    const CKVConstruction* shown = GetProvince(3)->constructions->FindByID(works);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->kind, kConstructionArmy);
    EXPECT_EQ(shown->enddate, army->readyDate);
    // The cavalry's 3 months replace the infantry's 2.
    EXPECT_EQ(MonthsBetween(today, army->readyDate), 3);
    // 3000 infantry and 1000 cavalry cost 1 manpower per 1000 men, so 10 − 4 leaves 6.
    EXPECT_FLOAT_EQ(a.manpower, 6.0f);
    // The 4 manpower spent against a pool of 40 gives 4 / 40 = 0.1.
    EXPECT_FLOAT_EQ(a.warexhaustion, 0.1f);
    EXPECT_TRUE(a.unitsinproduction.Contains(army));
    EXPECT_FALSE(a.units.Contains(army));
    EXPECT_EQ(army->unfinished, 1);
    EXPECT_FLOAT_EQ(army->infantry(), 3000.0f);
    EXPECT_FLOAT_EQ(army->cavalry(), 1000.0f);
    EXPECT_EQ(ResolveUnit(army->CKVDynamicObject::GetID()), army);

    // Artillery takes the longest; an empty pool adds no exhaustion.
    a.manpowerpool = 0.0f;
    CKVLandUnit* guns = a.BuildArmy(3, NewDynamicID(), today, 1000, 0, 25, 100, kNullID, 0, NewDynamicID(), kNullID);
    EXPECT_EQ(MonthsBetween(today, guns->readyDate), 4);
    // The balance carries on from the first build: 6 − 1 − 2 = 3. An empty pool stops the
    // exhaustion but not the manpower charge.
    EXPECT_FLOAT_EQ(a.manpower, 3.0f) << "1 for the infantry, 2 for 25 pieces";
    EXPECT_FLOAT_EQ(a.warexhaustion, 0.1f);
}

TEST_F(UnitBuildingTest, AFleetTakesTheLongestOfItsKindsAndNoManpower) {
    CKVCountry& a = C(1);
    // Manpower and pool are set to the same values as in the army test, so that the unchanged
    // figures below show that ships draw on neither.
    a.manpower = 10.0f;
    a.manpowerpool = 40.0f;
    // The adjacency must be set before the build, since the build reveals the sea zone next to the
    // port. The discovery is recorded twice, in the province and in the country's own list, and
    // both are checked.
    GetProvince(3)->SetSeaAdjacency(9);
    const GameDate today = GetCurrentDate();
    CKVNavalUnit* fleet = a.BuildFleet(3, NewDynamicID(), today, 0, 2, 1, 100, kNullID, 0, NewDynamicID(), kNullID);
    EXPECT_EQ(MonthsBetween(today, fleet->readyDate), 6) << "the longer of 5 and 6";
    EXPECT_FLOAT_EQ(a.manpower, 10.0f);
    EXPECT_FLOAT_EQ(a.warexhaustion, 0.0f);
    EXPECT_TRUE(GetProvince(9)->IsKnownTo(1)) << "the sea it will sail";
    EXPECT_TRUE(a.knownprovinces.Contains(9));
}

TEST_F(UnitBuildingTest, NewUnitsStartAtTheirShareOfMoraleButNeverBelowAHalf) {
    CKVCountry& a = C(1);
    CKVLandUnit* none = a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 0, kNullID, 0, kNullID, kNullID);
    EXPECT_FLOAT_EQ(none->morale, 0.5f);
    CKVLandUnit* full = a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 100, kNullID, 0, kNullID, kNullID);
    EXPECT_FLOAT_EQ(full->morale, a.GetLandMorale());
    CKVNavalUnit* half = a.BuildFleet(3, NewDynamicID(), GetCurrentDate(), 1, 0, 0, 50, kNullID, 0, kNullID, kNullID);
    // Half the naval morale may lie under the floor, so the expectation repeats the floor: a naval
    // morale of 2.0 would give 1.0, but one of 0.8 would give 0.5 and not 0.4.
    EXPECT_FLOAT_EQ(half->morale, std::max(0.5f, a.GetNavalMorale() / 2.0f));
}

TEST_F(UnitBuildingTest, ACreatedUnitIsInPlayAtOnceAndCostsNothing) {
    CKVCountry& a = C(1);
    a.manpower = 10.0f;
    a.manpowerpool = 40.0f;
    CKVBuildArmyEventData data;
    // Creation and construction share one record and one event class. The type alone makes the
    // unit start in play and free of charge, where a build order goes into production.
    data.type = _CKVEVT_CREATE_ARMY_;
    data.target = a.GetID();
    data.province = 3;
    data.unit = NewDynamicID();
    data.infantry = 5000;
    data.extra = 100;
    CKVBuildArmyEvent create(data);
    a.treasury = 100.0f;
    EXPECT_EQ(a.HandleEvent(&create), kEventTaken);
    CKVUnit* army = ResolveUnit(data.unit);
    ASSERT_NE(army, nullptr);
    EXPECT_TRUE(a.units.Contains(army));
    EXPECT_FALSE(a.unitsinproduction.Contains(army));
    EXPECT_EQ(army->unfinished, 0);
    EXPECT_EQ(army->location, 3);
    EXPECT_FLOAT_EQ(a.manpower, 10.0f);
    EXPECT_FLOAT_EQ(a.warexhaustion, 0.0f);
    EXPECT_FLOAT_EQ(a.treasury, 100.0f);
    EXPECT_EQ(a.GetTotalInfantry(), 5000);

    // A second creation under the same identity is refused.
    data.infantry = 7000;
    CKVBuildArmyEvent again(data);
    a.HandleEvent(&again);
    // counts[2] is the infantry. It stays at 5000, so the second event neither overwrote the army
    // nor, by the count below, added another one.
    EXPECT_FLOAT_EQ(army->counts[2], 5000.0f);
    EXPECT_EQ(a.units.GetCount(), 1);
}

TEST_F(UnitBuildingTest, ABuiltUnitIsChargedItsPriceAsBuilt) {
    CKVCountry& a = C(1);
    a.treasury = 1000.0f;
    CKVBuildFleetEventData data;
    data.type = _CKVEVT_BUILD_FLEET_;
    data.target = a.GetID();
    data.province = 3;
    data.unit = NewDynamicID();
    data.orderDate = GetCurrentDate();
    data.warships = 2;
    data.transports = 3;
    CKVBuildFleetEvent build(data);
    EXPECT_EQ(a.HandleEvent(&build), kEventTaken);
    CKVUnit* fleet = ResolveUnit(data.unit);
    ASSERT_NE(fleet, nullptr);
    // Expected price of two warships and three transports at the country's own rates. The ledger's
    // fleet expense and the drop in the treasury must both equal it, so a charge booked in one
    // place only would fail.
    const float price = static_cast<float>(2 * a.GetWarshipPrice() + 3 * a.GetTransportPrice());
    EXPECT_FLOAT_EQ(a.ledger->thisMonthExpenses[kExpenseFleet], price);
    EXPECT_FLOAT_EQ(a.treasury, 1000.0f - price);
    EXPECT_TRUE(a.unitsinproduction.Contains(fleet));
}

TEST_F(UnitBuildingTest, PeerBuildsOutsideTheMapOrWithNegativeCountsAreRefused) {
    CKVCountry& a = C(1);
    struct Case {
        std::int32_t province;
        std::int32_t infantry;
    } cases[] = {{0, 1000}, {-4, 1000}, {kLastProvinceId + 1, 1000}, {3, -1000}, {3, 20000000}};
    for (const Case& c : cases) {
        CKVBuildArmyEventData data;
        data.type = _CKVEVT_BUILD_ARMY_;
        data.target = a.GetID();
        data.province = c.province;
        data.unit = NewDynamicID();
        data.infantry = c.infantry;
        CKVBuildArmyEvent build(data);
        // A refused order still counts as taken. The refusal shows only in the missing unit and,
        // after the loop, in the empty production list.
        EXPECT_EQ(a.HandleEvent(&build), kEventTaken);
        EXPECT_EQ(ResolveUnit(data.unit), nullptr) << c.province << " " << c.infantry;
    }
    EXPECT_TRUE(a.unitsinproduction.IsEmpty());
}

TEST_F(UnitBuildingTest, MoraleStaysWithinItsBounds) {
    CKVCountry& a = C(1);
    // Worst terms: no maintenance, a hostile policy, bankrupt this year.
    a.landmaintenance = 0.0f;
    a.navalmaintenance = 0.0f;
    a.policy->sliders[CKVDomesticPolicy::kQuality] = 0;
    a.policy->sliders[CKVDomesticPolicy::kOffensive] = 0;
    a.policy->sliders[CKVDomesticPolicy::kSerfdom] = 10;
    a.lastbankruptcy = GetCurrentDate();
    // Under the same worst terms land morale stops at 0.75 and naval morale at 0.5, so the two
    // have different lowest values here.
    EXPECT_FLOAT_EQ(a.GetLandMorale(), 0.75f);
    EXPECT_FLOAT_EQ(a.GetNavalMorale(), 0.5f);
    // Best terms cannot pass 7.
    a.lastbankruptcy = GameDate{};
    // Maintenance this high would carry both values far beyond the cap, so the result is 7
    // whatever the sliders add or take away.
    a.landmaintenance = 100.0f;
    a.navalmaintenance = 100.0f;
    EXPECT_FLOAT_EQ(a.GetLandMorale(), 7.0f);
    EXPECT_FLOAT_EQ(a.GetNavalMorale(), 7.0f);
    // In between: maintenance × the level's morale + 0.5 and the terms.
    a.landmaintenance = 1.0f;
    for (std::int32_t& slider : a.policy->sliders) slider = 5;
    // Land level morale 1.5, no monarch (MIL 3: −0.125).
    EXPECT_FLOAT_EQ(a.GetLandMorale(), 1.5f + 0.5f - 0.125f);
    a.lastbankruptcy = GetCurrentDate();
    // The sum is 1.875, and half of it is 0.9375. That lies above the 0.75 reached under the worst
    // terms, so the halving itself is what is measured.
    EXPECT_FLOAT_EQ(a.GetLandMorale(), (1.5f + 0.5f - 0.125f) * 0.5f) << "halved while bankrupt";
}

}  // namespace
