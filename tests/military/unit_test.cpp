/*
 * Checks the figures that armies, fleets and lists of units report, and how losses, morale and
 * leaders change them. A test fills the counts of units, asks for a derived figure such as size,
 * speed or room, and compares it with one worked out by hand. The loss tests share a country from
 * their fixture: units name it as owner, and it keeps troop totals that must fall along with
 * theirs. Where a unit also stands in the country's list, the test empties that list before the
 * unit goes away.
 */
#include "military/unit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/identity.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/unit_status_bar.h"
#include "support/engine_state.h"

namespace {

// The counts are floats, written through accessors that return references. Artillery is counted in
// guns, and a gun weighs as much as 100 men in an army's size, so Fill(army, 5000, 0, 1) makes a
// size of 5100.
void Fill(CKVLandUnit& army, float infantry, float cavalry, float artillery) {
    army.infantry() = infantry;
    army.cavalry() = cavalry;
    army.artillery() = artillery;
}

// The lower bound of a text belongs to it: 0.75 is already WEAK, 0.7499 still BREAKING. The keys
// are compared by content, since equal literals need not share an address.
TEST(UnitTest, MoraleTextsFollowTheLevels) {
    struct Case {
        float morale;
        const char* key;
    };
    for (const Case c : {Case{0.75f, "WEAK"}, Case{0.7499f, "BREAKING"}, Case{4.5f, "INVINCIBLE"},
                         Case{3.5f, "VERYSTRONG"}, Case{2.5f, "STRONG"}, Case{1.5f, "DISCIPLINED"},
                         Case{0.2499f, "PANIC"}})
        EXPECT_STREQ(CKVUnit::MoraleKey(c.morale), c.key) << c.morale;
    // Bands count the other way, a higher morale giving a lower number. The bound itself falls to
    // the worse band: 0.61 is in band 1, exactly 0.6 in band 2.
    EXPECT_EQ(CKVUnit::GetMoraleBand(0.61f), 1);
    EXPECT_EQ(CKVUnit::GetMoraleBand(0.6f), 2);
    EXPECT_EQ(CKVUnit::GetMoraleBand(0.0f), 4);
}

// Regiments are rounded up arm by arm, at 1000 men or 10 guns each, so 5000 infantry and 1 gun
// make 5 + 1 = 6. The speed is that of the slowest arm present: 1.5 with guns, 2 with infantry, 3
// for cavalry alone. The fill fits one point per whole 500 of size, held at 100: 5100 gives 10,
// and 60000 would give 120.
TEST(UnitTest, ArmyFigures) {
    struct Case {
        float infantry, cavalry, artillery;
        std::int32_t regiments, size;
        float speed;
        std::int32_t fill;
    };
    // The last row has a fraction of a man: 999.2 is rounded up to 1000 before the bar is worked
    // out. Cut down to 999 it would fill 1 instead of 2.
    for (const Case c : {Case{1001, 0, 0, 2, 1001, 2.0f, 2}, Case{1000, 0, 0, 1, 1000, 2.0f, 2},
                         Case{0, 0, 11, 2, 1100, 1.5f, 2}, Case{0, 0, 10, 1, 1000, 1.5f, 2},
                         Case{5000, 0, 1, 6, 5100, 1.5f, 10}, Case{0, 3000, 0, 3, 3000, 3.0f, 6},
                         Case{25000, 0, 0, 25, 25000, 2.0f, 50}, Case{50000, 10000, 0, 60, 60000, 2.0f, 100},
                         Case{999.2f, 0, 0, 1, 1000, 2.0f, 2}}) {
        CKVLandUnit army;
        Fill(army, c.infantry, c.cavalry, c.artillery);
        EXPECT_EQ(army.GetRegimentCount(), c.regiments) << c.infantry << " " << c.artillery;
        EXPECT_EQ(army.GetSize(), c.size) << c.infantry << " " << c.artillery;
        EXPECT_EQ(army.GetSpeed(), c.speed) << c.infantry << " " << c.cavalry;
        EXPECT_EQ(army.GetStatusBarFill(), c.fill) << c.infantry;
    }
}

// A fleet's bar fills two of its drawn pixels per ship, rounded up ship
// by ship: the bar is 44 pixels wide, half as many when drawn zoomed out.
TEST(UnitTest, AFleetsBarFillsTwoDrawnPixelsPerShip) {
    // The fill is cut to a whole number: 1000 / 88 is 11.36 and gives 11. In the second row 0.5
    // and 1.2 are rounded up apart, to 1 and 2 ships. Ninety ships would come to 102 and are held
    // at 100.
    const struct {
        float warships, galleys, transports;
        std::int32_t zoomShift;
        std::int32_t fill;
    } cases[] = {
        {10, 0, 0, 0, 11},    // 1000 / 88
        {0.5f, 1.2f, 0, 0, 3},  // 3 ships
        {20, 10, 14, 0, 50},  // 4400 / 88
        {90, 0, 0, 0, 100},   // at most full
        {10, 0, 0, 1, 22},    // 1000 / 44
    };
    for (const auto& c : cases) {
        CKVNavalUnit fleet;
        fleet.warships() = c.warships;
        fleet.galleys() = c.galleys;
        fleet.transports() = c.transports;
        CKVUnitStatusBar& bar = fleet.GetStatusBar();
        // The divisors in the table rest on this width, so a different one ends the test here
        // instead of failing row after row.
        ASSERT_EQ(bar.GetFrameWidth(), CKVStatusBar::kWidth);
        // The shift has to be set before the fill is asked for: the same 10 ships fill 11 at shift
        // 0 and 22 at shift 1.
        bar.SetZoomShift(c.zoomShift);
        EXPECT_EQ(fleet.GetStatusBarFill(), c.fill) << c.warships << " zoom " << c.zoomShift;
    }
}

// Room is 2 per warship, 1 per galley and 3 per transport: 20 + 5 + 60 = 85. GetSize leaves the
// transports out, GetTotalSize counts them.
TEST(UnitTest, FleetFigures) {
    CKVNavalUnit fleet;
    fleet.warships() = 10;
    fleet.galleys() = 5;
    fleet.transports() = 20;
    EXPECT_EQ(fleet.GetTransportCapacity(), 85);
    EXPECT_EQ(fleet.GetSize(), 15);
    EXPECT_EQ(fleet.GetTotalSize(), 35);
    EXPECT_EQ(CKVNavalUnit::GetSpeedAtLevel(10, false), 5.0f);
    EXPECT_EQ(CKVNavalUnit::GetSpeedAtLevel(10, true), 3.0f);

    // Both dates differ in their middle argument alone, by 4, which must come out as four months.
    fleet.putToSeaDate.Set(0, 0, 1500);
    GameDate today;
    today.Set(0, 4, 1500);
    EXPECT_FLOAT_EQ(fleet.GetMonthsAtSea(today), 4.0f);
}

// Rates are fractions of the force, so 0.03 stands for three percent. Calls next to each other
// often differ in one argument, which shows what that argument does.
TEST(UnitTest, AttritionRates) {
    // 10 regiments, movement 2, supply 3, attrition 9, 3,000 men standing.
    EXPECT_FLOAT_EQ(LandAttritionRate(3000, 10, 2, false, 3, 9, false), 0.03f);
    // Only the fourth argument differs between this call and the next: it lifts the minimum of one
    // percent that a moving army otherwise pays.
    EXPECT_FLOAT_EQ(LandAttritionRate(3000, 1, 2, false, 3, 9, true), 0.01f) << "moving: at least 1";
    EXPECT_FLOAT_EQ(LandAttritionRate(3000, 1, 2, true, 3, 9, true), 0.0f) << "a conquistador moves freely";
    // 1000 / 500 is 2, taken as percent, which gives 0.02.
    EXPECT_FLOAT_EQ(LandAttritionRate(500, 5, 0, false, 3, 9, false), 0.02f) << "raised to 1000 / size";
    // With no men the rate is 0, although 1000 / size would then divide by zero.
    EXPECT_FLOAT_EQ(LandAttritionRate(0, 10, 0, false, 0, 9, false), 0.0f);
    // From here to the next call only the number of ships changes, 20 to 50, and the larger fleet
    // has the lower rate.
    EXPECT_FLOAT_EQ(NavalAttritionRate(20, 0, 4, 0.5f, 0, false), 0.04f);
    EXPECT_FLOAT_EQ(NavalAttritionRate(50, 0, 4, 0.5f, 0, false), 0.02f);
    // The naval rate is not held at 0, so whoever applies it has to expect a negative value.
    EXPECT_FLOAT_EQ(NavalAttritionRate(20, 0, 0, 0.5f, 3, false), -0.03f) << "a good admiral keeps the fleet whole";
}

// The first step covers 0.9; the second needs just the remaining 0.1 and stops at the target
// instead of passing it. The result tells whether morale changed, so it is false once the target
// is reached.
TEST(UnitTest, MoraleStepsTowardItsTarget) {
    CKVLandUnit army;
    army.morale = 2.0f;
    EXPECT_TRUE(army.StepMoraleToward(3.0f));
    EXPECT_FLOAT_EQ(army.morale, 2.9f);
    EXPECT_TRUE(army.StepMoraleToward(3.0f));
    EXPECT_FLOAT_EQ(army.morale, 3.0f);
    EXPECT_FALSE(army.StepMoraleToward(3.0f));
    EXPECT_EQ(army.GetStatusBarBand(), 0) << "an owner without morale divides by nothing";
}

// GoogleTest builds a new fixture for each test, so the country's totals and flags start afresh.
// It outlives the units declared in a test body, which may therefore point to it as owner.
class UnitLossTest : public test::EngineStateTest {
protected:
    CKVCountry country{7};
};

// The second argument is the cause: 0 spares the guns, 1 does not. The return value is the part of
// the loss that found no troops, here 0 both times. The army has no owner, so losses must also
// work without a country to book them in.
TEST_F(UnitLossTest, CombatLossesSpreadEvenlyNeverTouchTheGuns) {
    CKVLandUnit army;
    Fill(army, 3000, 3000, 10);
    EXPECT_FLOAT_EQ(army.TakeLossesEvenly(1000, 0), 0.0f);
    EXPECT_FLOAT_EQ(army.artillery(), 10.0f);
    EXPECT_FLOAT_EQ(army.infantry() + army.cavalry(), 5000.0f);
    EXPECT_FLOAT_EQ(army.TakeLossesEvenly(900, 1), 0.0f);
    EXPECT_LT(army.artillery(), 10.0f) << "attrition does";
}

// 1600 is taken arm after arm: 1000 infantry, 500 cavalry, and the last 100 as one gun, leaving
// one of two. The owner's totals fall by the same numbers, and its 200 cavalry stop at 0 instead
// of reaching -300.
TEST_F(UnitLossTest, LossesTakeInfantryFirstAndBookWholeDrops) {
    CKVLandUnit army;
    Fill(army, 1000, 500, 2);
    army.owner = &country;
    country.units.AddTail(&army);
    country.unitcounts[CKVCountry::kInfantryCount] = 1000;
    country.unitcounts[CKVCountry::kCavalryCount] = 200;  // fewer than the army: never below 0
    EXPECT_FLOAT_EQ(army.TakeLosses(1600, 1), 0.0f);
    EXPECT_FLOAT_EQ(army.infantry(), 0.0f);
    EXPECT_FLOAT_EQ(army.cavalry(), 0.0f);
    EXPECT_FLOAT_EQ(army.artillery(), 1.0f);
    EXPECT_EQ(country.unitcounts[CKVCountry::kInfantryCount], 0);
    EXPECT_EQ(country.unitcounts[CKVCountry::kCavalryCount], 0);
    // The one gun left pays for 100 of the 500, so 400 comes back.
    EXPECT_FLOAT_EQ(army.TakeLosses(500, 1), 400.0f) << "the rest of what could not be taken";

    army.ApplyLosses(5, 5, 5, 0);
    EXPECT_FLOAT_EQ(army.artillery(), 0.0f) << "more than a count leaves it at 0";
    // The army is a local and dies before the fixture's country, which must not keep a pointer to
    // it.
    country.units.RemoveAll();
}

// Half of 3000 leaves 8500 of 10000. Halving alone would leave 1000 of 2500, and 15 of 20 ships;
// the 1972 and 17 expected instead show the floor at work. An army of 1900 loses nothing at all.
TEST_F(UnitLossTest, GodModeTakesHalfAndKeepsTheFloor) {
    struct Case {
        bool fleet;
        float size, x, left;
    };
    country.godmode = 1;
    for (const Case c : {Case{false, 10000, 3000, 8500}, Case{false, 2500, 3000, 1972}, Case{false, 1900, 100, 1900},
                         Case{true, 40, 10, 35}, Case{true, 20, 10, 17}}) {
        CKVLandUnit army;
        Fill(army, c.size, 0, 0);
        CKVNavalUnit fleet;
        fleet.warships() = c.size;
        fleet.transports() = 5;
        // Both kinds are reached through the base class, so the same call and check run for
        // either. The cast gives both branches one type.
        CKVUnit& unit = c.fleet ? static_cast<CKVUnit&>(fleet) : army;
        unit.owner = &country;
        unit.ApplyLossAmount(c.x, 0);
        EXPECT_FLOAT_EQ(unit.GetSizeFloat(), c.left) << c.size << " " << c.x;
        if (c.fleet) {
            EXPECT_FLOAT_EQ(fleet.transports(), 5.0f) << "transports are spared";
        }
    }
    country.godmode = 0;
    CKVLandUnit army;
    Fill(army, 3000, 0, 0);
    army.owner = &country;
    army.ApplyLossAmount(300, 0);
    EXPECT_FLOAT_EQ(army.infantry(), 2700.0f);
    // Comparisons with NaN are false, so a plain range check can let it through and spoil the
    // count for good.
    EXPECT_FLOAT_EQ(army.ApplyLossAmount(NAN, 0), 0.0f);
    EXPECT_FLOAT_EQ(army.infantry(), 2700.0f) << "a value that is no number changes nothing";
}

// The idle fleets offer 2 * 3 and 3 * 2, together 12. The moving fleet's 30 is left out because
// its route is not empty.
TEST(UnitListTest, IdleFleetsOnlyOfferTheirRoom) {
    CKVNavalUnit idle1, idle2, moving;
    idle1.transports() = 2;
    idle2.warships() = 3;
    moving.transports() = 10;
    moving.route.AddTail(12);
    CKVLandUnit army;
    Fill(army, 2500, 0, 0);
    CKVUnitList list;
    for (CKVUnit* unit : {static_cast<CKVUnit*>(&idle1), static_cast<CKVUnit*>(&idle2),
                          static_cast<CKVUnit*>(&moving), static_cast<CKVUnit*>(&army)})
        list.AddTail(unit);
    EXPECT_EQ(list.GetIdleTransportCapacity(), 12);
    EXPECT_EQ(list.GetRegimentCount(), 3);
    // The destination is read from the route; without one, a unit's destination is where it
    // stands.
    EXPECT_EQ(moving.GetDestination(), 12);
    EXPECT_EQ(army.GetDestination(), army.location);
}

}  // namespace

namespace {

// Losses reach a unit through its owner; a peer's amount that is no
// number, or a unit the country does not have, changes nothing.
TEST_F(UnitLossTest, TheOwnerAppliesLossesSentToIt) {
    // The registries are set up before the army asks for an ID, and the army has its ID before an
    // event names it.
    InitIdentityRegistries(CKVID{});
    auto* army = new CKVLandUnit(&country);
    army->infantry() = 3000;
    army->AssignNewID();
    country.units.AddTail(army);

    CKVUnitLossesEvent losses(country.GetID());
    losses.GetRecord().unit = army->CKVDynamicObject::GetID();
    losses.GetRecord().amount = 300;
    losses.GetRecord().cause = 1;
    // The result does not tell whether the losses were applied, so the army's count is checked as
    // well.
    EXPECT_EQ(country.HandleEvent(&losses), kEventNotTaken) << "taken, and delivery goes on";
    EXPECT_FLOAT_EQ(army->infantry(), 2700.0f);

    losses.GetRecord().amount = NAN;
    country.HandleEvent(&losses);
    EXPECT_FLOAT_EQ(army->infantry(), 2700.0f);

    CKVUnitSizeLossesEvent sized(country.GetID());
    sized.GetRecord().unit = army->CKVDynamicObject::GetID();
    // This event gives losses by arm, entry 0 being the infantry: 2700 - 700 = 2000.
    sized.GetRecord().losses[0] = 700;
    country.HandleEvent(&sized);
    EXPECT_FLOAT_EQ(army->infantry(), 2000.0f);

    // The army leaves the list before it is deleted, so the country holds no dangling pointer.
    country.units.RemoveAll();
    delete army;
}

}  // namespace

namespace {

// The leader is on the heap and passes to the army it is attached to, so the tests do not delete
// it.
CKVLeader* Leader(std::int32_t rank, std::int32_t category) {
    auto* leader = new CKVLeader();
    leader->rank = rank;
    leader->category = category;
    return leader;
}

TEST(UnitLeaderTest, TheWalkOrderDecidesBetweenMonarchAndGeneral) {
    struct Case {
        std::int32_t firstRank, firstCategory, secondRank, secondCategory;
    };
    // Listed in this order; the second commands either way: a monarch met
    // after a general, a lower rank met after a monarch.
    for (const Case c : {Case{30, CKVLeader::kGeneral, 50, CKVLeader::kMonarch},
                         Case{50, CKVLeader::kMonarch, 30, CKVLeader::kGeneral}}) {
        // The army owns its random leaders.
        CKVLandUnit army;
        CKVLeader* first = Leader(c.firstRank, c.firstCategory);
        CKVLeader* second = Leader(c.secondRank, c.secondCategory);
        army.leaders.AddTail(first);
        army.leaders.AddTail(second);
        // GetLeader also reorders: it moves the leader it picks to the head of the list. Code
        // walking the list must not call it midway.
        CKVLeader* commander = army.GetLeader();
        EXPECT_EQ(commander, second) << c.firstRank;
        EXPECT_EQ(army.leaders.GetHeadItem(), commander) << "the commander heads the list";
    }
    CKVLandUnit alone;
    // An army without leaders answers with its own default leader, compared here by address, not
    // with null.
    EXPECT_EQ(alone.GetLeader(), &alone.GetDefaultLeader());
    EXPECT_FALSE(alone.HasExplorerLeader());
    CKVLeader* explorer = Leader(40, CKVLeader::kExplorer);
    alone.AttachLeader(explorer);
    // Attaching the same leader again must not list it twice.
    alone.AttachLeader(explorer);
    EXPECT_EQ(alone.leaders.GetCount(), 1);
    EXPECT_TRUE(alone.HasExplorerLeader());
}

// The leaders sit in different armies here, and the general's 25 beats the monarch's 100 although
// the monarch is met first.
TEST(UnitLeaderTest, ListsPickTheLowerRankOverAMonarchMetFirst) {
    CKVLandUnit first, second;
    CKVLeader* monarch = Leader(100, CKVLeader::kMonarch);
    CKVLeader* general = Leader(25, CKVLeader::kGeneral);
    first.AttachLeader(monarch);
    second.AttachLeader(general);
    CKVUnitList list;
    list.AddTail(&first);
    list.AddTail(&second);
    EXPECT_EQ(list.PickCommander(), general);
}

// One idle fleet has room for 3 of the 6 regiments, and the moving fleet's 30 does not help. The
// second idle fleet brings it to 3 + 3 = 6, so an exact fit is enough.
TEST(UnitListTest, TwoIdleFleetsCarryTogetherAMovingOneDoesNot) {
    CKVLandUnit army;
    Fill(army, 6000, 0, 0);  // 6 regiments
    CKVNavalUnit a, b, moving;
    a.transports() = 1;  // room 3
    b.transports() = 1;
    moving.transports() = 10;
    moving.route.AddTail(3);
    CKVUnitList list;
    list.AddTail(&a);
    list.AddTail(&moving);
    EXPECT_FALSE(list.FindFleetToCarry(&army));
    list.AddTail(&b);
    EXPECT_TRUE(list.FindFleetToCarry(&army));
}

// The regiments of a list come from the armies' troops summed and rounded
// up, not from each army's own regiments.
TEST(UnitListTest, RegimentsCountTheSummedTroops) {
    // Army by army, the first row would give 5 regiments instead of 1. In the second, 400.5 +
    // 599.4 is 999.9 and makes one regiment; rounding each first would give 401 + 600 = 1001,
    // hence two.
    const struct {
        const char* name;
        std::vector<std::array<float, 3>> armies;  // infantry, cavalry, artillery
        std::int32_t regiments;
    } cases[] = {
        {"five armies of 200 men", {{200, 0, 0}, {200, 0, 0}, {200, 0, 0}, {200, 0, 0}, {200, 0, 0}}, 1},
        {"fractions summed before rounding", {{400.5f, 0, 0}, {599.4f, 0, 0}}, 1},
        {"just over a regiment", {{600, 0, 0}, {400.2f, 0, 0}}, 2},
        {"horse and guns each their own", {{0, 300, 3}, {0, 300, 4}, {0, 0, 3}}, 2},
        {"a fraction of a man", {{0.2f, 0, 0}}, 1},
        {"no armies", {}, 0},
    };
    for (const auto& c : cases) {
        // The list holds plain pointers into this vector. It is declared later, so it is destroyed
        // before the armies.
        std::vector<std::unique_ptr<CKVLandUnit>> armies;
        CKVUnitList list;
        for (const auto& troops : c.armies) {
            armies.push_back(std::make_unique<CKVLandUnit>());
            Fill(*armies.back(), troops[0], troops[1], troops[2]);
            list.AddTail(armies.back().get());
        }
        EXPECT_EQ(list.GetRegimentCount(), c.regiments) << c.name;
    }
}

// Only a unit whose active fight (its battle before its siege) is an
// assault counts as assaulting.
TEST(UnitListTest, AssaultingMeansAnAssaultIsTheUnitsActiveFight) {
    CKVCombat battle(kCombatLand);
    CKVCombat siege(kCombatSiege);
    CKVCombat assault(kCombatAssault);
    const struct {
        const char* name;
        CKVCombat* battle;
        CKVCombat* siege;
        bool assaulting;
    } cases[] = {
        {"storming the walls", nullptr, &assault, true},
        {"laying siege", nullptr, &siege, false},
        {"in a battle beside an assault", &battle, &assault, false},
        {"idle", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        CKVLandUnit idle;
        CKVLandUnit army;
        army.battle = c.battle;
        army.siege = c.siege;
        {
            CKVSelectedUnitList selection;
            // The idle army comes first, so the answer has to come from looking past the head of
            // the selection.
            selection.AddTail(&idle);
            selection.AddTail(&army);
            EXPECT_EQ(selection.AnyAssaulting(), c.assaulting) << c.name;
            selection.RemoveAll();
        }
        // The combats are shared by all rows, so the army lets go of them before it is destroyed.
        army.battle = army.siege = nullptr;
    }
}

TEST(UnitListTest, TotalsByKindAndMorale) {
    CKVLandUnit army;
    Fill(army, 1500.5f, 200, 3);
    army.morale = 3.0f;
    CKVNavalUnit fleet;
    fleet.warships() = 4;
    fleet.galleys() = 2;
    fleet.transports() = 7;
    fleet.morale = 1.0f;
    CKVUnitList list;
    list.AddTail(&army);
    list.AddTail(&fleet);
    struct Case {
        const char* name;
        std::int32_t got, want;
    };
    for (const Case c : {Case{"TotalInfantry", list.TotalInfantry(), 1501 + 7},
                         Case{"TotalCavalry", list.TotalCavalry(), 200 + 2},
                         Case{"TotalArtillery", list.TotalArtillery(), 3 + 4},
                         Case{"CountInfantry", list.CountInfantry(), 1501},
                         Case{"CountArtillery", list.CountArtillery(), 3},
                         Case{"CountWarships", list.CountWarships(), 4},
                         Case{"CountGalleys", list.CountGalleys(), 2},
                         Case{"CountTransports", list.CountTransports(), 7},
                         Case{"GetTransportCapacity", list.GetTransportCapacity(), 4 * 2 + 2 + 7 * 3},
                         Case{"GetTotalSize", list.GetTotalSize(), 1501 + 200 + 300 + 6},
                         Case{"GetRegimentCount", list.GetRegimentCount(), 2 + 1 + 1}})
        EXPECT_EQ(c.got, c.want) << c.name;
    // Morale is weighted by size, with guns as 100 men each and transports left out: 6009 / 2007
    // is about 2.99, so six ships hardly pull the army's 3.0 down.
    EXPECT_FLOAT_EQ(list.GetAverageMorale(), (3.0f * 2001 + 1.0f * 6) / 2007);
    list.SetMorale(2.0f);
    EXPECT_FLOAT_EQ(fleet.morale, 2.0f);
    EXPECT_FALSE(list.HasMovingUnit());
    EXPECT_TRUE(list.HasLandUnit());
}

}  // namespace
