// The combat server on the units' small map: fleets meeting at sea, the
// interception value near home waters, armies taking undefended provinces
// or laying siege, units taken out of fights after losses, and a peace that
// ends the former enemies' battles while idle units find new ones.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/hat_reader.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "country/war_exits.h"
#include "military/combat_server.h"
#include "military/server.h"
#include "support/unit_world.h"
#include "world/province_definitions.h"

namespace {

using unit_world::UnitWorldTest;

CKVServer* g_router = nullptr;

class CombatServerTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        // Requests to the servers reach the real router.
        g_router = &router;
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(g_router); };
        SeedGameRandom(7);
    }
    void TearDown() override {
        // The tests own their units; the countries only listed them.
        for (CKVCountry* country : {&a, &b, &c}) country->units.RemoveAll();
        ClearControlSeazones();
        g_router = nullptr;
        UnitWorldTest::TearDown();
    }

    static void SetWar(CKVCountry& x, CKVCountry& y, bool war) {
        x.GetDiplomacy()->SetAtWar(y.GetIndex(), war);
        y.GetDiplomacy()->SetAtWar(x.GetIndex(), war);
    }
    // Runs the undated events queued meanwhile (a fight's second end notice).
    static void RunQueued() {
        for (int i = 0; i < 100 && !GetScheduler().IsUndatedEmpty(); ++i) GetScheduler().RunNextEvent();
    }
    template <typename Unit>
    Unit& Arrive(std::unique_ptr<Unit>& unit, CKVCountry& owner, std::int32_t province) {
        unit = std::make_unique<Unit>(&owner);
        unit->CKVDynamicObject::AssignNewID();
        owner.units.AddTail(unit.get());
        unit->SetLocation(province);
        return *unit;
    }
    void Fortify(std::int32_t province, float level) {
        fortress.SetFortressLevel(level);
        P(province).SetCity(&fortress);
    }
    static std::int32_t CombatCount(CProvince& p) { return p.combats != nullptr ? p.combats->GetCount() : 0; }

    CKVServer router;
    CKVCountry c{5};
    CKVCity fortress;
};

TEST_F(CombatServerTest, TwoStationaryHostileFleetsAlwaysMeet) {
    SetWar(a, b, true);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedGameRandom(seed);
        std::unique_ptr<CKVNavalUnit> first, second;
        Stand(first, a, 3).warships() = 1;
        second = std::make_unique<CKVNavalUnit>(&b);
        second->CKVDynamicObject::AssignNewID();
        second->warships() = 1;
        EXPECT_TRUE(RollNavalInterception(first.get(), second.get())) << seed;
        P(3).units->Remove(first.get());
    }
    std::unique_ptr<CKVNavalUnit> waiting, arriving;
    Stand(waiting, a, 3).warships() = 4;
    Arrive(arriving, b, 3).warships() = 3;
    ASSERT_EQ(CombatCount(P(3)), 1);
    CKVCombat* battle = P(3).combats->GetHeadItem();
    EXPECT_EQ(battle->kind, 2);
    EXPECT_TRUE(battle->GetAttacker().units.Contains(arriving.get())) << "the fleet that came attacks";
    EXPECT_TRUE(battle->GetDefender().units.Contains(waiting.get()));
    EXPECT_EQ(arriving->battle, battle);
}

TEST_F(CombatServerTest, InterceptionNearHomeWatersAndInAControlledZone) {
    // Sea zone 3 borders provinces 1 and 4 (country a) and 5 (country b).
    // The fleet in the zone moves on; the arriving one has a single ship,
    // so the interception value is 1 plus the terms plus a draw below 25.
    std::unique_ptr<CKVNavalUnit> moving, arriving;
    Stand(moving, b, 3).warships() = 5;
    moving->route.AddTail(5);
    const auto meetings = [&](CKVCountry& owner, bool controlled) {
        ClearControlSeazones();
        if (controlled) {
            auto special = read_hat_string("control_seazone = { 3 }");
            ReadControlSeazones(*special->begin());
        }
        moving->SetOwner(&owner == &a ? &b : &a);
        arriving = std::make_unique<CKVNavalUnit>(&owner);
        arriving->warships() = 1;
        int meets = 0;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SeedGameRandom(seed);
            meets += RollNavalInterception(moving.get(), arriving.get()) ? 1 : 0;
        }
        return meets;
    };
    // Near its own coast in a controlled zone: 1 + 125 + the draw always
    // passes a draw below 100.
    EXPECT_EQ(meetings(a, true), 40);
    // The same coast without control: 1 + 25 + a draw below 25 passes only
    // sometimes.
    const int plain = meetings(a, false);
    EXPECT_GT(plain, 0);
    EXPECT_LT(plain, 40);
    // The moving fleet near its own coast: 1 - 25 + a draw below 25 never
    // reaches above 0.
    moving->SetOwner(&a);
    arriving = std::make_unique<CKVNavalUnit>(&c);
    arriving->warships() = 1;
    ClearControlSeazones();
    int meets = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SeedGameRandom(seed);
        meets += RollNavalInterception(moving.get(), arriving.get()) ? 1 : 0;
    }
    EXPECT_EQ(meets, 0);
}

TEST_F(CombatServerTest, AnArmyTakesAnUndefendedProvinceOrLaysSiegeToAFortress) {
    SetWar(a, b, true);
    // No fortress, no enemy: control passes at once.
    std::unique_ptr<CKVLandUnit> army;
    Arrive(army, a, 2).infantry() = 3000;
    EXPECT_EQ(P(2).GetController(), &a);
    EXPECT_EQ(P(2).GetOwner(), &b);
    EXPECT_EQ(CombatCount(P(2)), 0);

    // A fortress keeps its controller; the army may lay siege while at war
    // or holding a national claim, never at peace.
    Fortify(5, 2.0f);
    std::unique_ptr<CKVLandUnit> besieger;
    Stand(besieger, a, 5).infantry() = 3000;
    JoinOrStartCombat(besieger.get(), 5);
    EXPECT_EQ(P(5).GetController(), &b);
    EXPECT_EQ(CanStartSiege(besieger.get(), 5), 3);
    SetWar(a, b, false);
    EXPECT_EQ(CanStartSiege(besieger.get(), 5), 0);
    SetWar(a, b, true);

    // Passing through (a route left): only a unit smaller than the cover
    // force of 1000 lays siege; a stopping unit of any size does.
    struct Case {
        float infantry;
        bool passing;
        std::int32_t siege;
    } cases[] = {{900, true, 3}, {1500, true, 0}, {1500, false, 3}, {50000, false, 3}};
    for (const Case& k : cases) {
        besieger->infantry() = k.infantry;
        besieger->route.RemoveAll();
        if (k.passing) besieger->route.AddTail(2);
        EXPECT_EQ(CanStartSiege(besieger.get(), 5), k.siege) << k.infantry << " " << k.passing;
    }
    besieger->route.RemoveAll();
    besieger->trespassing = 1;
    EXPECT_EQ(CanStartSiege(besieger.get(), 5), 0) << "a trespasser lays no siege";
    besieger->trespassing = 0;
    // No fortress, or the unit's own controller: none.
    EXPECT_EQ(CanStartSiege(besieger.get(), 1), 0);
    EXPECT_EQ(CanStartSiege(besieger.get(), 4), 0);
}

TEST_F(CombatServerTest, AnArmyMeetingAnEnemyFightsInsteadOfTakingControl) {
    SetWar(a, b, true);
    std::unique_ptr<CKVLandUnit> defender, attacker, ally;
    Stand(defender, b, 2).infantry() = 4000;
    Arrive(attacker, a, 2).infantry() = 5000;
    ASSERT_EQ(CombatCount(P(2)), 1);
    CKVCombat* battle = P(2).combats->GetHeadItem();
    EXPECT_EQ(battle->kind, 1);
    EXPECT_EQ(P(2).GetController(), &b) << "no control while fighting";
    EXPECT_TRUE(battle->GetAttacker().units.Contains(attacker.get()));
    EXPECT_TRUE(battle->GetDefender().units.Contains(defender.get()));
    // A second army of the attacker joins its own side of the fight there.
    Arrive(ally, a, 2).infantry() = 2000;
    EXPECT_EQ(CombatCount(P(2)), 1);
    EXPECT_TRUE(battle->GetAttacker().units.Contains(ally.get()));
    // Moving away takes it out of every fight of the province.
    LeaveProvinceCombats(ally.get());
    EXPECT_EQ(ally->battle, nullptr);
    EXPECT_FALSE(battle->GetAttacker().units.Contains(ally.get()));
}

// A unit taken into a second fight of its province while the first still
// lists it is forgotten by both when it is deleted: neither fights on with
// a freed unit, and the emptied sides count as lost.
TEST_F(CombatServerTest, ADeletedUnitLeavesEveryFightOfItsProvinceThatListsIt) {
    SetWar(a, b, true);
    std::unique_ptr<CKVLandUnit> defender, attacker;
    Stand(defender, b, 2).infantry() = 4000;
    Arrive(attacker, a, 2).infantry() = 5000;
    CKVCombat* first = attacker->battle;
    ASSERT_NE(first, nullptr);
    CKVCombat* second = CreateCombat(NewDynamicID(), GetCurrentDate(), 1, 2);
    ASSERT_NE(second, nullptr);
    Fight(*attacker, *second, 1);
    ASSERT_EQ(attacker->battle, second);
    ASSERT_TRUE(first->GetAttacker().units.Contains(attacker.get()));

    a.units.Remove(attacker.get());
    attacker.reset();
    for (CKVCombat* fight : {first, second}) {
        EXPECT_TRUE(fight->GetAttacker().units.IsEmpty());
        EXPECT_TRUE(fight->GetAttacker().IsLost());
    }
}

TEST_F(CombatServerTest, UnitsLeftWithoutTroopsOrOverdueInRetreatAreDeleted) {
    SetWar(a, b, true);
    std::unique_ptr<CKVLandUnit> defender, attacker;
    Stand(defender, b, 2).infantry() = 4000;
    Arrive(attacker, a, 2).infantry() = 5000;
    ASSERT_NE(attacker->battle, nullptr);
    CKVCombat* battle = attacker->battle;
    // Troops left: nothing happens.
    CheckUnitAfterLosses(attacker.get());
    EXPECT_EQ(attacker->removed, 0);
    // None left: out of the fight and deleted.
    attacker->infantry() = 0;
    CheckUnitAfterLosses(attacker.get());
    EXPECT_FALSE(battle->GetAttacker().units.Contains(attacker.get()));
    EXPECT_NE(attacker->removed, 0);

    // A fleet of transports alone is not empty.
    std::unique_ptr<CKVNavalUnit> transports;
    Stand(transports, a, 3).transports() = 4;
    CheckUnitAfterLosses(transports.get());
    EXPECT_EQ(transports->removed, 0);

    // A retreating unit still on its way after its leg's arrival date.
    std::unique_ptr<CKVLandUnit> straggler;
    Stand(straggler, b, 5).infantry() = 2000;
    straggler->retreating = 1;
    straggler->route.AddTail(2);
    straggler->SetMoveLeg(GameDate{1, 3, 1500}, GameDate{12, 3, 1500});
    CheckUnitAfterLosses(straggler.get());
    EXPECT_EQ(straggler->removed, 0) << "not overdue yet";
    straggler->SetMoveLeg(GameDate{1, 3, 1500}, GameDate{9, 3, 1500});
    CheckUnitAfterLosses(straggler.get());
    EXPECT_NE(straggler->removed, 0);
}

TEST_F(CombatServerTest, APeaceEndsTheFormerEnemiesBattlesAndIdleUnitsFindNewOnes) {
    // a and b fight in province 2; c is at war with both and waits there,
    // hostile to both sides, so it joins neither.
    SetWar(a, b, true);
    SetWar(a, c, true);
    SetWar(b, c, true);
    std::unique_ptr<CKVLandUnit> ofB, ofA, ofC;
    Stand(ofB, b, 2).infantry() = 4000;
    b.units.AddTail(ofB.get());
    Arrive(ofA, a, 2).infantry() = 5000;
    ASSERT_EQ(CombatCount(P(2)), 1);
    CKVCombat* old = P(2).combats->GetHeadItem();
    Arrive(ofC, c, 2).infantry() = 3000;
    ASSERT_EQ(ofC->battle, nullptr) << "an enemy of both sides joins neither";
    ASSERT_EQ(CombatCount(P(2)), 1);

    const CKVID oldId = old->CKVDynamicObject::GetID();
    SetWar(a, b, false);
    UpdateCountryCombats(&a);
    EXPECT_TRUE(old->IsEnded());
    RunQueued();
    EXPECT_EQ(ResolveID(oldId), nullptr) << "the ended battle is deleted";
    // a's army now fights c, and b's stands beside it.
    CKVCombat* fresh = ofA->battle;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->CKVDynamicObject::GetID(), oldId);
    const bool aAttacks = fresh->GetAttacker().units.Contains(ofA.get());
    const CKVCombatant& enemies = aAttacks ? fresh->GetDefender() : fresh->GetAttacker();
    EXPECT_TRUE(enemies.units.Contains(ofC.get()));
    EXPECT_EQ(ofB->battle, fresh);
    EXPECT_FALSE(enemies.units.Contains(ofB.get())) << "the former enemies stand together";
}

// A peace delivered to a country changes the war state every machine
// works out (blockades, supply) while the fight still stands, as a client
// sees it until the fight's end arrives; the authority ends the fight once
// the delivery is over. Outside a delivery the check runs at once.
TEST_F(CombatServerTest, APeacesFightsEndOnceTheCountrysDeliveryIsOver) {
    SetWar(a, b, true);
    std::unique_ptr<CKVLandUnit> ofB, ofA;
    Stand(ofB, b, 2).infantry() = 4000;
    b.units.AddTail(ofB.get());
    Arrive(ofA, a, 2).infantry() = 5000;
    ASSERT_EQ(CombatCount(P(2)), 1);
    CKVCombat* battle = P(2).combats->GetHeadItem();

    SetWar(a, b, false);
    {
        const WarCombatCheckScope delivery;
        a.RefreshWarState();
        b.RefreshWarState();
        {
            const WarCombatCheckScope nested;
            a.RefreshWarState();
        }
        EXPECT_FALSE(battle->IsEnded()) << "the fight waits for the outermost delivery";
        EXPECT_EQ(ofA->battle, battle);
    }
    EXPECT_TRUE(battle->IsEnded());
    RunQueued();
    EXPECT_EQ(ofA->battle, nullptr);

    SetWar(a, b, true);
    std::unique_ptr<CKVLandUnit> again;
    Arrive(again, a, 2).infantry() = 3000;
    ASSERT_EQ(CombatCount(P(2)), 1);
    battle = P(2).combats->GetHeadItem();
    SetWar(a, b, false);
    a.RefreshWarState();
    EXPECT_TRUE(battle->IsEnded()) << "no delivery under way: at once";
    RunQueued();
}

}  // namespace
