// The map dots of a country at war: a province it owns but does not hold
// (or holds but does not own) is marked only while its units fight there
// or its city is besieged, and only when the country knows it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/identity.h"
#include "military/combat.h"
#include "support/unit_world.h"
#include "ui/map_dots.h"

namespace {

using unit_world::UnitWorldTest;

class MapDotsTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        P(2).SetOwner(&a);
        P(2).SetController(&b);
        P(2).Discover(a.GetIndex());
        a.GetDiplomacy()->atwarwithanyone = 1;
    }
};

TEST_F(MapDotsTest, AContestedProvinceIsMarkedOnlyWhileTheCountryFightsThere) {
    CShowDots dots(&a);
    using Marks = std::vector<std::int32_t>;
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{}) << "occupied, but no fight";

    std::unique_ptr<CKVLandUnit> army, enemy;
    Stand(army, a, 2).infantry() = 3000;
    Stand(enemy, b, 2).infantry() = 3000;
    CKVCombat* battle = CreateCombat(NewDynamicID(), GetCurrentDate(), 1, 2);
    ASSERT_NE(battle, nullptr);
    Fight(*enemy, *battle, 0);
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{}) << "only the enemy fights";
    Fight(*army, *battle, 1);
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{2});

    // Each change alone takes the mark away; undone, it comes back.
    a.GetDiplomacy()->atwarwithanyone = 0;
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{}) << "at peace";
    a.GetDiplomacy()->atwarwithanyone = 1;
    P(2).SetController(&a);
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{}) << "owned and held";
    P(2).SetController(&b);
    P(2).ClearDiscovery();
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{}) << "unknown to the country";
    P(2).Discover(a.GetIndex());
    EXPECT_EQ(dots.GetContestedProvinces(), Marks{2});
    // The mode-0 dots do not go into the marks: they follow the fights.
    EXPECT_EQ(dots.GetMode(), 0);
    EXPECT_TRUE(dots.GetMarks().empty());
}

TEST_F(MapDotsTest, TheLocateModesMarkTheCountrysUnits) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 4).infantry() = 1000;
    a.units.AddTail(army.get());
    CShowDots dots(&a);
    dots.SetMode(1);
    EXPECT_EQ(dots.GetMarks(), std::vector<std::int32_t>{4});
    dots.SetMode(2);
    EXPECT_TRUE(dots.GetMarks().empty()) << "no fleet";
    dots.SetMode(0);
    EXPECT_TRUE(dots.GetMarks().empty());
    a.units.Remove(army.get());
}

}  // namespace
