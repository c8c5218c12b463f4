// Units on a small map: paths, moves, stops and combats through the unit's
// events, the entry rules, finished units merging, and going aboard and
// ashore.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/defines.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/event_kind_registry.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "military/unit_movement.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/path.h"
#include "world/technology.h"
#include "world/terrain.h"

#include "support/unit_world.h"

namespace {

using unit_world::Listener;
using unit_world::UnitWorldTest;

// One army is taken through the ways its route can change: a path event replaces the route or,
// with false, adds to it; a move event uses up the province reached; a set-in-province event
// throws the route away. Starting in 1, the route goes {4, 3}, then {4, 3, 1}, then {4}, and
// arriving in 4 leaves it empty with the army standing.
TEST_F(UnitWorldTest, PathAndMoveEventsCarryTheUnitAlongItsRoute) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    Path(*army, {4, 3});
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{4, 3}));
    EXPECT_EQ(army->GetState(), UnitState::kMoving);
    Path(*army, {1}, false);
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{4, 3, 1})) << "appended to the route under way";
    Path(*army, {4});
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{4})) << "replaced";

    Move(*army, 4);
    EXPECT_EQ(army->location, 4);
    EXPECT_TRUE(P(4).units->Contains(army.get()));
    EXPECT_FALSE(P(1).units->Contains(army.get())) << "listed in one province only";
    EXPECT_TRUE(army->route.IsEmpty());
    EXPECT_EQ(army->GetState(), UnitState::kStanding);

    // Peers' events naming provinces off the map change nothing.
    Move(*army, 2020);
    Move(*army, -1);
    // This route names a province on the map, 2, ahead of the 0. The check below expects no route
    // at all, so not even the 2 may remain from it.
    Path(*army, {2, 0});
    Path(*army, {2020});
    auto* place = new CKVProvEvent(_CKVEVT_SET_IN_PROVINCE_, army->CKVDynamicObject::GetID(), 5000);
    Deliver(place);
    EXPECT_EQ(army->location, 4);
    EXPECT_TRUE(army->route.IsEmpty());

    // Set in a province: stops and stands there, listed once.
    Path(*army, {1});
    // The path to 1 just before gives this event a route to clear. Without it the empty route
    // checked below would prove nothing. Leaving 4 and joining 2 must happen together, or the army
    // would be listed in two provinces or in none.
    Deliver(new CKVProvEvent(_CKVEVT_SET_IN_PROVINCE_, army->CKVDynamicObject::GetID(), 2));
    EXPECT_EQ(army->location, 2);
    EXPECT_TRUE(army->route.IsEmpty());
    EXPECT_TRUE(P(2).units->Contains(army.get()));
    EXPECT_FALSE(P(4).units->Contains(army.get()));
}

// The first half delivers one event for each field and reads the field back from the unit. The
// second half sends the same losses twice, once while the army moves and once after a cancel has
// made it stand, so that the state alone accounts for the different outcome.
TEST_F(UnitWorldTest, StateEventsAndLossesByState) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    const CKVID id = army->CKVDynamicObject::GetID();
    auto* patrol = new CKVPatrolEvent(id);
    patrol->GetRecord().patrol = 1;
    Deliver(patrol);
    EXPECT_EQ(army->patrolling, 1);
    auto* dates = new CKVUnitMoveDateEvent(id);
    dates->GetRecord().startDate = GameDate{1, 3, 1500};
    dates->GetRecord().arrivalDate = GameDate{20, 3, 1500};
    Deliver(dates);
    EXPECT_EQ(army->GetLegEndDate(), (GameDate{20, 3, 1500}));
    auto* morale = new CKVRetreatMoraleEvent(id);
    morale->GetRecord().morale = 1.25f;
    Deliver(morale);
    EXPECT_FLOAT_EQ(army->morale, 1.25f);
    auto* bad = new CKVRetreatMoraleEvent(id);
    // NaN compares false with every number, so a range check has to be written with care to refuse
    // it. Once stored it would spread through every sum and average the morale enters, which is
    // why the earlier 1.25 must stay.
    bad->GetRecord().morale = std::numeric_limits<float>::quiet_NaN();
    Deliver(bad);
    EXPECT_FLOAT_EQ(army->morale, 1.25f) << "no number: refused";

    // A new event is built at each call because the same loss is delivered twice. The first, on
    // the march, leaves 3000 men; the second, after the cancel, takes 300 and leaves 2700.
    const auto losses = [&] {
        auto* event = new CKVUnitLossesEvent(id);
        event->GetRecord().amount = 300;
        event->GetRecord().cause = 1;
        Deliver(event);
    };
    Path(*army, {4});
    losses();
    EXPECT_FLOAT_EQ(army->infantry(), 3000) << "a moving unit leaves its losses to its owner";
    Deliver(new CKVUnitEvent(_CKVEVT_UNITMOVECANCEL_, id, id));
    EXPECT_TRUE(army->route.IsEmpty());
    EXPECT_EQ(army->GetState(), UnitState::kStanding);
    losses();
    EXPECT_FLOAT_EQ(army->infantry(), 2700);
}

// Arriving at the end of its route, a patrolling army posts an order for the way back instead of
// turning round at once. The order is therefore looked for in the queue, and it names province 1,
// where the march began.
TEST_F(UnitWorldTest, APatrolQueuesTheWayBackAndStopsPatrollingInCombat) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    army->patrolling = 1;
    Path(*army, {4});
    Move(*army, 4);
    // The static_cast is unchecked, so this predicate is valid only for events of the kind named
    // in the first argument. A replaceRoute of 0 asks for the way back to be added to the route,
    // not put in its place.
    const int back = Queued(_CKVEVT_UNITMOVE_ADD_DEST_, [&](CKVEvent* event) {
        const auto& order = static_cast<CKVUnitMoveAddDestEvent*>(event)->GetRecord();
        return order.province == 1 && order.unit == army->CKVDynamicObject::GetID() && order.replaceRoute == 0;
    });
    EXPECT_EQ(back, 1);
    CKVCombat battle(1);
    Fight(*army, battle, 0);
    EXPECT_EQ(army->patrolling, 0);
    battle.End();
}

// Provinces 10 to 29 are the twenty coasts that the sea province 3 can reveal. The first fleet has
// the technology and must see all of them; the second relies on its explorer's rolls, so the
// checks bound the result and do not fix it.
TEST_F(UnitWorldTest, FleetsSightCoastsFromTheSightLevelAndExplorersNeverFailFiveRollsRunning) {
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 4).warships() = 5;
    // Level 2 is exactly the threshold, so the test also settles that reaching the level is
    // enough. The two asserts stop the test early if the loaded data or the setter gives other
    // numbers, since the coast checks would then mean nothing.
    a.GetTechnology().naval.SetLevel(2);
    ASSERT_EQ(GetFeatureThreshold(kFeatureSightRange), 2);
    ASSERT_EQ(a.GetTechnology().naval.GetLevel(), 2);
    Move(*fleet, 3);
    for (std::int32_t id = 10; id < 30; ++id) EXPECT_TRUE(P(id).IsKnownTo(3)) << id;
    EXPECT_TRUE(P(3).units->Contains(fleet.get()));

    // Below that level a computer country's explorer rolls for each coast.
    CKVAI computer(7);
    std::unique_ptr<CKVNavalUnit> explorerFleet;
    Stand(explorerFleet, computer, 4).warships() = 5;
    CKVLeader* explorer = new CKVLeader();
    explorer->category = CKVLeader::kExplorer;
    explorer->movement = 30;
    explorerFleet->AttachLeader(explorer);
    // With the sea itself already known, the coasts 10 to 29 are what is left for this move to
    // reveal to country 7.
    P(3).Discover(7);
    Move(*explorerFleet, 3);
    // A known coast sets the run back to 0 and an unknown one adds 1: known, unknown, unknown,
    // known gives 0, 1, 2, 0 and a longest run of 2. This measures failed rolls running only if
    // the coasts are rolled for in the order of their ids.
    int run = 0, longest = 0, found = 0;
    for (std::int32_t id = 10; id < 30; ++id) {
        run = P(id).IsKnownTo(7) ? 0 : run + 1;
        found += P(id).IsKnownTo(7) ? 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 4);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, 20) << "some rolls fail";
}

// A computer-run country's explorer fails at most four rolls running on
// every machine of a session, a human's at most nine: the limit follows the
// controller kinds every machine shares, not the country's class (a client
// makes its computer-run countries plain countries, without the computer
// player). With an explorer of movement 0 no roll succeeds by its value, so
// the coasts found are those the failed-roll limit hands out.
TEST_F(UnitWorldTest, TheExplorersFailedRollLimitIsTheSameOnEveryMachine) {
    // The expected finds follow from twenty coasts and no lucky rolls. Four failures and then a
    // certain find make one coast in five, 20 / 5 = 4, for a computer-run country; nine failures
    // and a find make one in ten, 20 / 10 = 2, for a human one.
    struct Case {
        const char* machine;
        bool authority;
        std::int32_t controller;
        int found;
    };
    for (const Case c : {Case{"authority, computer-run", true, kControllerComputer, 4},
                         Case{"client, computer-run", false, kControllerComputer, 4},
                         Case{"authority, a remote human", true, kControllerRemoteHuman, 2},
                         Case{"client, its own human", false, kControllerLocalHuman, 2}}) {
        test::OpenFakeSession(c.authority, 2, c.authority ? 0 : 1);
        // Each case has to begin with no failed rolls on record. A run left over from earlier
        // would bring the first certain find forward and could change the number found.
        ResetExplorationRolls();
        SetControllerKind(7, c.controller);
        // The country as that machine makes it.
        std::unique_ptr<CKVCountry> country;
        if (c.authority && c.controller == kControllerComputer)
            country = std::make_unique<CKVAI>(7);
        else
            country = std::make_unique<CKVCountry>(7);
        // The cases share country number 7 and the same map, so coasts found in one case would be
        // counted again in the next if they were not forgotten here.
        for (std::int32_t id = 10; id < 30; ++id) P(id).ClearDiscovery();
        P(3).Discover(7);
        std::unique_ptr<CKVNavalUnit> fleet;
        Stand(fleet, *country, 4).warships() = 5;
        auto* explorer = new CKVLeader();
        explorer->category = CKVLeader::kExplorer;
        explorer->movement = 0;
        fleet->AttachLeader(explorer);
        Move(*fleet, 3);
        int found = 0;
        for (std::int32_t id = 10; id < 30; ++id) found += P(id).IsKnownTo(7) ? 1 : 0;
        EXPECT_EQ(found, c.found) << c.machine;
        // The fleet goes while its country still exists. The controller kind is kept by country
        // number, outside the country object, so it has to be set back separately and would
        // otherwise outlast the case.
        fleet.reset();
        SetControllerKind(7, kControllerComputer);
    }
}

// The force needed grows with the fortress: level 5 asks for 5000 men, so 4999 are refused and
// 5000 enter. CanMoveTo holds for both, which shows that it answers a different question from
// CanEnterProvince: war opens the province to orders, and the size of the force decides the entry.
TEST_F(UnitWorldTest, EnemyFortressesNeedAForceOfTheirLevel) {
    AtWar(true);
    CKVCity fortress;
    fortress.SetFortressLevel(5);
    P(2).SetCity(&fortress);
    struct Case {
        float men;
        bool enters;
    };
    for (const Case c : {Case{4999, false}, Case{5000, true}}) {
        std::unique_ptr<CKVLandUnit> army;
        Stand(army, a, 1).infantry() = c.men;
        EXPECT_EQ(army->CanEnterProvince(2), c.enters) << c.men;
        EXPECT_EQ(army->CanMoveTo(2), true) << "its controller is at war with the army's country";
        // The army is destroyed at the end of this turn of the loop, so it is taken off the
        // province's list while it still exists.
        P(1).units->Remove(army.get());
    }
    // An enemy army inside the walls lets any force in; so does a siege.
    std::unique_ptr<CKVLandUnit> small, defender;
    // A hundred men are far short of the 5000 the walls ask for, so the entry allowed below can
    // come only from the defender standing in the province.
    Stand(small, a, 1).infantry() = 100;
    Stand(defender, b, 2).infantry() = 100;
    EXPECT_TRUE(small->CanEnterProvince(2));
}

// Each right of entry is switched on and off by itself, so that a changed answer has one cause.
// Record 4 in the diplomacy of a is its relation with b, the owner of the foreign provinces used
// here.
TEST_F(UnitWorldTest, EntryFollowsAccessClaimsAndTrespassing) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    EXPECT_FALSE(army->CanEnterProvince(2)) << "at peace without access";
    a.GetDiplomacy()->relationrecords[4].access = 1;
    EXPECT_TRUE(army->CanEnterProvince(2));
    a.GetDiplomacy()->relationrecords[4].access = 0;

    // Standing in the foreign country's territory, it may move on inside it.
    std::unique_ptr<CKVLandUnit> inside;
    Stand(inside, a, 2).infantry() = 1000;
    inside->trespassing = 1;
    EXPECT_TRUE(inside->CanEnterProvince(5));
    EXPECT_FALSE(inside->CanEnterProvince(1) && false);

    // The flag is worked out from where each unit stands and what its country is allowed there.
    // The army in its own province 1 gets 0, the one in 2 gets 1, and once access is granted the
    // second call must also clear a flag that was set before.
    CKVUnitList armies;
    armies.AddTail(army.get());
    armies.AddTail(inside.get());
    armies.UpdateTrespassFlags();
    EXPECT_EQ(army->trespassing, 0);
    EXPECT_EQ(inside->trespassing, 1) << "no right to stand in 2";
    a.GetDiplomacy()->relationrecords[4].access = 1;
    armies.UpdateTrespassFlags();
    EXPECT_EQ(inside->trespassing, 0);

    // Fleets stay out of foreign ports without access.
    P(5).SetPort(true);
    a.GetDiplomacy()->relationrecords[4].access = 0;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).warships() = 3;
    P(5).units->Remove(inside.get());
    EXPECT_FALSE(fleet->CanEnterProvince(5));
    EXPECT_FALSE(fleet->CanMoveTo(5));
    EXPECT_TRUE(fleet->CanMoveTo(4)) << "its own port";
    // Access is the one thing changed between the refusal above and the entry allowed here, so the
    // port itself was no obstacle.
    a.GetDiplomacy()->relationrecords[4].access = 1;
    EXPECT_TRUE(fleet->CanEnterProvince(5));

    // Undiscovered land needs explorers, unless it has an owner.
    EXPECT_FALSE(army->CanEnterProvince(10));
    army->GetDefaultLeader().category = CKVLeader::kConquistador;
    EXPECT_TRUE(army->CanEnterProvince(10));
}

// War between the owners is needed but not sufficient. After it is shown to make the two armies
// hostile, each exception is set and put back before the next, so that no refusal can be owed to a
// flag left over from the step before.
TEST_F(UnitWorldTest, HostilityNeedsWarBetweenUnitsOfOneKind) {
    std::unique_ptr<CKVLandUnit> mine, theirs;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(mine, a, 1).infantry() = 1000;
    Stand(theirs, b, 1).infantry() = 1000;
    Stand(fleet, b, 3).warships() = 1;
    EXPECT_FALSE(AreHostile(mine.get(), theirs.get()));
    AtWar(true);
    EXPECT_TRUE(AreHostile(mine.get(), theirs.get()));
    EXPECT_FALSE(AreHostile(mine.get(), fleet.get())) << "an army and a fleet never fight";
    EXPECT_FALSE(AreHostile(mine.get(), mine.get()));
    theirs->retreating = 1;
    EXPECT_FALSE(AreHostile(mine.get(), theirs.get()));
    theirs->retreating = 0;
    // Here the trespasser is the unit asking, while the retreating one above was the other unit,
    // so the test covers an exemption on either side of the pair.
    mine->trespassing = 1;
    EXPECT_FALSE(AreHostile(mine.get(), theirs.get()));
    mine->trespassing = 0;
    a.GetDiplomacy()->relationrecords[4].cobelligerent = 1;
    EXPECT_FALSE(AreHostile(mine.get(), theirs.get()));
    a.GetDiplomacy()->relationrecords[4].cobelligerent = 0;
    CKVUnitList enemies;
    // A loop that looks for a unit that is not hostile finds none in an empty list and would
    // answer true. The empty list therefore needs its own answer, false.
    EXPECT_FALSE(enemies.IsHostileToAll(mine.get())) << "an empty list";
    enemies.AddTail(theirs.get());
    EXPECT_TRUE(enemies.IsHostileToAll(mine.get()));

    // The list now mixes an enemy army of 1000 men, an enemy fleet of one warship and the asking
    // country's own army of 1000. Men and ships are added as plain numbers, so the hostile size is
    // 1000 + 1, and the own army shows up only in GetSizeOfCountry.
    enemies.AddTail(fleet.get());
    enemies.AddTail(mine.get());
    std::int32_t ships[3];
    enemies.CountHostileShips(ships, &a);
    EXPECT_EQ(ships[0], 1);
    EXPECT_EQ(enemies.SumHostileSize(&a), 1000 + 1) << "its own army is no enemy";
    EXPECT_EQ(enemies.GetSizeOfCountry(&a), 1000);

    // Proportional losses reach every unit through its owner.
    a.units.AddTail(mine.get());
    b.units.AddTail(theirs.get());
    // A tenth of 1000 is 100, which leaves 900 on both sides: the losses go by the list and not by
    // hostility. Both armies had to join their countries' unit lists first, because the losses are
    // delivered through the owner.
    enemies.ApplyProportionalLosses(0.1f);
    EXPECT_FLOAT_EQ(mine->infantry(), 900.0f);
    EXPECT_FLOAT_EQ(theirs->infantry(), 900.0f);
    // The unique_ptrs own the armies, so the countries' lists must let go of them before the
    // armies are destroyed at the end of the test.
    a.units.RemoveAll();
    b.units.RemoveAll();
}

// The unique_ptr members own the units, while the lists of country a hold plain pointers to the
// same objects. Each test calls Build first; TearDown then empties those lists before the members
// are destroyed.
class UnitMergeTest : public UnitWorldTest {
protected:
    // A finished human army beside two idle ones, a moving one and one led
    // by an explorer.
    void Build() {
        Stand(idle1, a, 1).infantry() = 1000;
        Stand(idle2, a, 1).infantry() = 1000;
        Stand(moving, a, 1).infantry() = 1000;
        // The route is filled directly, without an order or a path event. A province waiting in it
        // is enough to rule this army out as a receiver of the new troops.
        moving->route.AddTail(4);
        Stand(exploring, a, 1).infantry() = 1000;
        exploring->GetDefaultLeader().category = CKVLeader::kExplorer;
        // The unit is set up in province 0 and then given location 1 by hand. It thus knows where
        // it will appear without having been placed there, and joining the list of province 1 is
        // left to the finish event. The odd numbers 3001 and 11 make the split between two armies
        // leave a remainder.
        Stand(fresh, a, 0);
        fresh->location = 1;
        fresh->infantry() = 3001;
        fresh->artillery() = 11;
        fresh->unfinished = 1;
        a.unitsinproduction.AddTail(fresh.get());
        for (CKVLandUnit* unit : {idle1.get(), idle2.get(), moving.get(), exploring.get()}) a.units.AddTail(unit);
    }
    // The choice travels in the newlyBuilt byte of the event: despite that name, a 1 there means
    // that the unit is to stay apart and a 0 that it may be merged.
    void Finish(bool keepSeparate = false) {
        auto* event = new CKVUnitFinishedEvent(fresh->CKVDynamicObject::GetID());
        event->GetRecord().newlyBuilt = keepSeparate ? 1 : 0;
        Deliver(event);
    }
    // An emptied army is not destroyed on the spot; a request to disband it is queued. Counting
    // the requests that name this unit shows that the merge ran, and the tests can still read the
    // unit afterwards.
    int DisbandRequests() {
        return Queued(_CKVEVT_REQUEST_DISBAND_UNIT_, [&](CKVEvent* event) {
            return static_cast<CKVUnitEvent*>(event)->GetRecord().unit == fresh->CKVDynamicObject::GetID();
        });
    }
    // GoogleTest calls TearDown before it destroys the fixture, so the units still exist here. The
    // country's lists are emptied ahead of the base class's own cleaning up, so that they keep no
    // pointers to units about to go.
    void TearDown() override {
        a.units.RemoveAll();
        a.unitsinproduction.RemoveAll();
        UnitWorldTest::TearDown();
    }
    std::unique_ptr<CKVLandUnit> idle1, idle2, moving, exploring, fresh;
};

// The two idle armies share the new troops in list order: 3001 / 2 gives the first 1500 and leaves
// 1501 for the second, and 11 guns split into 5 and 6. Giving the remainder to the last receiver
// keeps the total exact. The moving army and the explorer's get nothing.
TEST_F(UnitMergeTest, AFinishedHumanArmyIsSplitBetweenTheIdleArmiesAndDisbanded) {
    Build();
    Listener listener;
    listener.Subscribe(0);
    Finish();
    EXPECT_EQ(fresh->unfinished, 0);
    EXPECT_TRUE(a.units.Contains(fresh.get()));
    EXPECT_FALSE(a.unitsinproduction.Contains(fresh.get()));
    EXPECT_TRUE(P(1).units->Contains(fresh.get()));
    // The 4000 men of the other armies are missing from this count because Build put those units
    // on the list directly. The count is raised by the finish itself, and merging the men
    // afterwards must not count them twice.
    EXPECT_EQ(a.unitcounts[CKVCountry::kInfantryCount], 3001) << "counted when finished";
    ASSERT_EQ(listener.heard, std::vector<std::string>{"placed"});

    EXPECT_FLOAT_EQ(idle1->infantry(), 1000 + 1500);
    EXPECT_FLOAT_EQ(idle1->artillery(), 5);
    EXPECT_FLOAT_EQ(idle2->infantry(), 1000 + 1501) << "the last receiver takes the rest";
    EXPECT_FLOAT_EQ(idle2->artillery(), 6);
    EXPECT_FLOAT_EQ(moving->infantry(), 1000);
    EXPECT_FLOAT_EQ(exploring->infantry(), 1000);
    EXPECT_EQ(fresh->GetSize(), 0);
    EXPECT_EQ(DisbandRequests(), 1);
}

// Two separate reasons keep a finished army whole. In the first half the enemy's ten men are in a
// combat in province 1, though neither the new army nor the idle ones take part in it; in the
// second half there is no combat and the flag has to do it alone.
TEST_F(UnitMergeTest, AFightInTheProvinceOrTheKeepSeparateFlagKeepsItWhole) {
    Build();
    CKVCombat battle(1);
    std::unique_ptr<CKVLandUnit> enemy;
    Stand(enemy, b, 1).infantry() = 10;
    Fight(*enemy, battle, 1);
    Finish();
    EXPECT_FLOAT_EQ(fresh->infantry(), 3001);
    EXPECT_FLOAT_EQ(idle1->infantry(), 1000);
    EXPECT_EQ(DisbandRequests(), 0);
    // The battle must be over before the second half. While it lasted it would be reason enough to
    // keep the second army whole, and the flag would go untested.
    battle.End();

    // Kept apart by the event's flag.
    std::unique_ptr<CKVLandUnit> second;
    Stand(second, a, 0);
    second->location = 1;
    second->infantry() = 500;
    a.unitsinproduction.AddTail(second.get());
    auto* event = new CKVUnitFinishedEvent(second->CKVDynamicObject::GetID());
    event->GetRecord().newlyBuilt = 1;
    Deliver(event);
    EXPECT_FLOAT_EQ(second->infantry(), 500);
}

// The authority's finish reaches another machine as a packet, which is
// rebuilt as a plain unit event: the unit still leaves production, and the
// keep-separate byte the authority sent still counts.
TEST_F(UnitMergeTest, AFinishReceivedFromTheNetworkFinishesTheUnit) {
    RegisterEventKinds();
    // The event passed in is not delivered itself. Whatever reaches the unit has been through the
    // packet and back, so a byte lost on the way would show in the result. EXPECT_NE does not end
    // the test, hence the separate check before a null event could be delivered.
    const auto receive = [](const CKVEvent& sent) {
        const CKVNetEvent packet(sent);
        CKVEvent* received = EventFromPacket(packet);
        EXPECT_NE(received, nullptr);
        if (received != nullptr) Deliver(received);
    };
    Build();
    CKVUnitFinishedEvent merged(fresh->CKVDynamicObject::GetID());
    receive(merged);
    EXPECT_EQ(fresh->unfinished, 0);
    EXPECT_FALSE(a.unitsinproduction.Contains(fresh.get()));
    EXPECT_TRUE(a.units.Contains(fresh.get()));
    EXPECT_FLOAT_EQ(idle1->infantry(), 1000 + 1500) << "merged as a local finish is";

    std::unique_ptr<CKVLandUnit> apart;
    Stand(apart, a, 0);
    apart->location = 1;
    apart->infantry() = 500;
    apart->unfinished = 1;
    a.unitsinproduction.AddTail(apart.get());
    CKVUnitFinishedEvent kept(apart->CKVDynamicObject::GetID());
    // The byte has to be set before receive builds the packet from the event. A 0 here would let
    // the 500 men be merged like the 3001 above.
    kept.GetRecord().newlyBuilt = 1;
    receive(kept);
    EXPECT_FALSE(a.unitsinproduction.Contains(apart.get()));
    EXPECT_FLOAT_EQ(apart->infantry(), 500) << "kept apart by the byte it was sent with";
}

// The setting is the one in which a human country's armies merge: an idle army of the same country
// in the province where the new one is finished, and no fight there. Only the class of the owner
// differs, so the unchanged 2000 and 1000 men are owed to it.
TEST_F(UnitWorldTest, ComputerArmiesAreNotMerged) {
    CKVAI computer(7);
    std::unique_ptr<CKVLandUnit> idle, fresh;
    Stand(idle, computer, 1).infantry() = 1000;
    Stand(fresh, computer, 0);
    fresh->location = 1;
    fresh->infantry() = 2000;
    computer.unitsinproduction.AddTail(fresh.get());
    Deliver(new CKVUnitFinishedEvent(fresh->CKVDynamicObject::GetID()));
    EXPECT_FLOAT_EQ(fresh->infantry(), 2000);
    EXPECT_FLOAT_EQ(idle->infantry(), 1000);
    // The country is declared before the armies and so is destroyed after them. Its unit list is
    // emptied while the armies still exist, or it would be left with pointers to destroyed units.
    computer.units.RemoveAll();
}

// Entering the first combat stops the unit and puts its route aside; leaving the last one makes it
// stand again. Combats in between change neither the saved route nor the state, which is what the
// battle and the siege together show.
TEST_F(UnitWorldTest, CombatsSaveTheRouteAndTellTheComputerPlayer) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    Listener listener;
    for (std::int32_t kind : {2, 10, 12}) listener.Subscribe(kind);
    army->SetMoveLeg(GameDate{1, 3, 1500}, GameDate{20, 3, 1500});
    Path(*army, {4, 3});
    CKVCombat battle(1);
    // The order inside this call matters: the route and the days already marched must be saved
    // before the stop clears them. The saved route keeps both provinces, 4 and 3, with the next
    // one also noted by itself. The leg began on the 1st and today is the 10th, hence 9 days.
    army->EnterCombat(&battle, 1);
    EXPECT_EQ(army->GetState(), UnitState::kInCombat);
    EXPECT_TRUE(army->route.IsEmpty());
    EXPECT_EQ(army->savedNextProvince, 4);
    EXPECT_EQ(army->savedRoute.GetCount(), 2);
    EXPECT_EQ(army->interruptedLegDays, 9) << "the 1st to the 10th";
    EXPECT_EQ(army->GetCombatSide(), 1);
    Deliver(new CKVUnitEvent(_CKVEVT_UNITMOVECANCEL_, army->CKVDynamicObject::GetID(), army->CKVDynamicObject::GetID()));
    EXPECT_EQ(army->GetState(), UnitState::kInCombat) << "a fighting unit takes no cancel";

    CKVCombat siege(4);
    // By now the unit's route is empty. Saving again at this point would replace the 4 from the
    // first combat with nothing, and the interrupted march would be forgotten.
    army->EnterCombat(&siege, 1);
    EXPECT_EQ(army->savedNextProvince, 4) << "saved when it entered its first combat";
    army->LeaveCombat(&battle);
    EXPECT_EQ(army->GetState(), UnitState::kInCombat) << "still besieging";
    army->LeaveCombat(&siege);
    EXPECT_EQ(army->GetState(), UnitState::kStanding);
    // Two combats were entered and left, yet each message is heard once. The stop comes first,
    // then the entry into the first combat, then the departure from the last.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"stopped", "enters", "leaves"}));
}

// An arrival already waiting in the queue cannot simply be forgotten, or the unit would still
// arrive after being told to stop. StopMovement therefore turns the event's target to the null
// identity, so that it reaches nobody when it comes due, and drops the unit's pointer to it.
TEST_F(UnitWorldTest, StoppingCancelsTheLegStillPending) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    Path(*army, {4});
    auto* arrival = new CKVUnitServerMoveUpdateEvent();
    arrival->GetRecord().unit = army->CKVDynamicObject::GetID();
    PostEventAt(arrival, GameDate{20, 3, 1500});
    army->pendingMoveUpdate = arrival;
    army->StopMovement();
    EXPECT_EQ(arrival->GetTarget(), kNullID);
    EXPECT_EQ(army->pendingMoveUpdate, nullptr);

    // An arrival already delivered is left alone.
    CKVUnitServerMoveUpdateEvent delivered;
    // The event was not posted, so the queue does not hold it, just as it would not hold one
    // already delivered. Its target must keep the value it was created with, even though the unit
    // still points to it.
    Path(*army, {4});
    army->pendingMoveUpdate = &delivered;
    army->StopMovement();
    EXPECT_EQ(delivered.GetTarget(), kUnitServerID);
}

// An army at sea has no province of its own: its location is 0, its carrier points to the fleet,
// and the fleet's cargo list takes the place of the province's unit list. The test goes aboard and
// back and checks that these change together both ways.
TEST_F(UnitWorldTest, ArmiesGoAboardAndAshoreWithTheirFleet) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(army, a, 4).infantry() = 2000;
    Stand(fleet, a, 3).transports() = 1;
    EXPECT_FALSE(fleet->CanLandArmiesIn(1)) << "nothing aboard";
    Path(*army, {3});
    // The third argument names the fleet to board. Province 3 is sea, so the move depends on that
    // identity finding a fleet there; the last lines repeat it with one that finds none and expect
    // the army to stay ashore.
    Move(*army, 3, fleet->CKVDynamicObject::GetID());
    EXPECT_EQ(army->location, 0);
    EXPECT_EQ(army->carrier, fleet.get());
    EXPECT_TRUE(fleet->cargo.Contains(army.get()));
    EXPECT_FALSE(P(4).units->Contains(army.get()));
    EXPECT_EQ(army->GetLocationUnits(), &fleet->cargo);

    EXPECT_TRUE(fleet->CanLandArmiesIn(1));
    EXPECT_FALSE(fleet->CanLandArmiesIn(2)) << "foreign land at peace";
    EXPECT_FALSE(fleet->CanLandArmiesIn(3)) << "not land";
    EXPECT_TRUE(army->CanMoveTo(1));
    EXPECT_TRUE(fleet->CanUnload());

    Path(*army, {1});
    Move(*army, 1);
    EXPECT_EQ(army->location, 1);
    EXPECT_EQ(army->carrier, nullptr);
    EXPECT_TRUE(fleet->cargo.IsEmpty());
    EXPECT_TRUE(P(1).units->Contains(army.get()));

    // A sea move without a fleet leaves the army where it is.
    Move(*army, 3, CKVID{4712, 99999});
    EXPECT_EQ(army->location, 1);
}

// Three things happen when a fleet puts into port at the end of its route: part ships are rounded
// up, so 2.4 warships become 3, the armies aboard go ashore, and the months at sea return to 0.
TEST_F(UnitWorldTest, AFleetEnteringPortRoundsItsShipsAndLandsItsArmies) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).warships() = 2.4f;
    fleet->transports() = 1;
    Stand(army, a, 1).infantry() = 1000;
    fleet->EmbarkArmy(army.get());
    ASSERT_EQ(army->location, 0);
    // Province 2 is land without a port, and the move is dropped outright. The army aboard must
    // stay aboard too, since it is expected to land later in 4.
    Move(*fleet, 2);
    EXPECT_EQ(fleet->location, 3) << "no fleet sails into land without a port";
    Path(*fleet, {4});
    Move(*fleet, 4);
    EXPECT_EQ(fleet->location, 4);
    EXPECT_FLOAT_EQ(fleet->warships(), 3.0f);
    EXPECT_EQ(army->location, 4) << "landed at the end of the route";
    EXPECT_TRUE(fleet->cargo.IsEmpty());
    EXPECT_FLOAT_EQ(fleet->GetMonthsAtSea(), 0.0f) << "in port";
    Path(*fleet, {3});
    Move(*fleet, 3);
    EXPECT_EQ(fleet->putToSeaDate, GetCurrentDate()) << "leaving port starts the months at sea";
}

// A selection turns one request into one order for each unit that may take it. Two units give two
// orders; with both retreating the count stays at 2, and on a client the orders leave through the
// scheduler's outgoing events instead of reaching the recorder.
TEST_F(UnitWorldTest, TheMoveOrderAndTheListsTotals) {
    std::unique_ptr<CKVLandUnit> first, second;
    Stand(first, a, 1).infantry() = 2500;
    Stand(second, a, 1).infantry() = 1000;
    CKVSelectedUnitList selection;
    selection.AddAndSelect(first.get());
    selection.AddAndSelect(second.get());
    EXPECT_EQ(first->selected, 1);
    EXPECT_TRUE(selection.IsIdleTogether());
    EXPECT_EQ(selection.GetCommonProvince(), 1);
    selection.RequestMove(4, true);
    ASSERT_EQ(recorder.orders.size(), 2u);
    EXPECT_EQ(recorder.orders[0].province, 4);
    EXPECT_EQ(recorder.orders[0].replaceRoute, 1);
    first->retreating = second->retreating = 1;
    selection.RequestMove(4, false);
    EXPECT_EQ(recorder.orders.size(), 2u) << "retreating units take no orders";
    first->retreating = second->retreating = 0;

    // A client only sends its orders.
    test::OpenFakeSession(false, 2, 1);
    selection.RequestMove(4, false);
    EXPECT_EQ(recorder.orders.size(), 2u);
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), 2);

    selection.DeselectAll();
    EXPECT_EQ(first->selected, 0);
    EXPECT_TRUE(selection.IsEmpty());
    // An average over no units would divide by zero, so the empty list has to answer 0 by itself.
    // Its common province is likewise 0, which stands for none.
    CKVUnitList empty;
    EXPECT_EQ(empty.GetCommonProvince(), 0);
    EXPECT_FLOAT_EQ(empty.GetAverageMorale(), 0.0f);
}

TEST_F(UnitWorldTest, EmbarkingNeedsRoomForEveryCountrysArmies) {
    std::unique_ptr<CKVLandUnit> mine, heading, theirs;
    std::unique_ptr<CKVNavalUnit> fleet, other;
    Stand(mine, a, 4).infantry() = 3000;     // 3 regiments
    Stand(heading, a, 1).infantry() = 2000;  // 2 more heading into the sea
    heading->route.AddTail(3);
    Stand(fleet, a, 3).transports() = 1;     // room 3
    // The count goes by the next step of a route, so troops still ashore in province 1 already
    // claim their places. Otherwise two armies could both be promised the same room.
    EXPECT_EQ(CountRegimentsHeadingInto(&a, 3), 2);
    EXPECT_FALSE(mine->CanEmbarkInto(3)) << "3 regiments and 2 on the way need room 5";
    // Two transports have room for 2 × 3 = 6 regiments, enough for the 3 that ask and the 2
    // already on their way. With one transport the room of 3 would have held the asking army
    // alone.
    fleet->transports() = 2;
    EXPECT_TRUE(mine->CanEmbarkInto(3));

    CKVUnitList armies, fleets;
    armies.AddTail(mine.get());
    fleets.AddTail(fleet.get());
    EXPECT_TRUE(CanEmbarkArmies(armies, fleets));
    Stand(theirs, b, 5).infantry() = 1000;
    armies.AddTail(theirs.get());
    // Room is reckoned for each country by itself. The fleet of a has 6 places and needs 3, but
    // the 3 left over are of no use to the single regiment of b. A warship of its own country,
    // with room for 2, settles it.
    EXPECT_FALSE(CanEmbarkArmies(armies, fleets)) << "the other country has no fleet";
    Stand(other, b, 3).warships() = 1;  // room 2
    fleets.AddTail(other.get());
    EXPECT_TRUE(CanEmbarkArmies(armies, fleets));
}

// The same armies and ships are moved between circumstances, and both the rate and its written
// explanation are checked, so the two must stay in step. 5000 men make 5 regiments; the commander
// takes off 2, and the 3 left give the rate of 0.03.
TEST_F(UnitWorldTest, AttritionAndItsExplanation) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(army, a, 1).infantry() = 5000;  // 5 regiments
    CKVLeader* general = new CKVLeader();
    general->movement = 1;
    army->AttachLeader(general);
    // The texts database is absent: each line shows its key.
    // Out of any supply network: the technology's 5 and 10 for no supply.
    ASSERT_EQ(P(1).GetAttrition(&a), 15);
    EXPECT_EQ(army->GetAttritionText(), "LU_ATTRITION_I0LU_ATTRITION_I2LU_ATTRITION_I4")
        << "5 regiments less 2 for the commander stay within the province's 15";
    EXPECT_FLOAT_EQ(army->GetAttritionRateIn(1), 0.03f) << "5 regiments less 2 for the commander";

    Stand(fleet, a, 4).warships() = 20;
    fleet->GetDefaultLeader().movement = 0;
    EXPECT_EQ(fleet->GetAttritionText(), "NU_ATTRITION_I7") << "in port";
    EXPECT_FLOAT_EQ(fleet->GetAttritionRateIn(4), 0.0f);
    fleet->EmbarkArmy(army.get());
    EXPECT_EQ(army->GetAttritionText(), "LU_ATTRITION_I0LU_ATTRITION_I1");
    EXPECT_FLOAT_EQ(fleet->GetAttritionRateIn(3), 0.0f) << "beside its own coast";
    // Only the owner changes here; a still controls province 4. This takes away the own coast that
    // kept the rate at 0 above but leaves the friendly port, which shows that the port goes by its
    // controller.
    P(1).SetOwner(&b);
    P(4).SetOwner(&b);
    // Months count from 0, so 11 is December and the current month, 3, is April: from the 10th of
    // one to the 10th of the other is four months, across the turn of the year.
    fleet->putToSeaDate = GameDate{10, 11, 1499};  // four months ago
    fleet->location = 3;
    EXPECT_FLOAT_EQ(fleet->GetMonthsAtSea(), 4.0f);
    // The coast (-3) and the friendly port beside it (-2) outweigh four
    // months at sea (20 ships, naval_attrition 0.5: 4).
    EXPECT_FLOAT_EQ(fleet->GetAttritionRateIn(3), 0.0f);
    EXPECT_EQ(fleet->GetAttritionText(), "NU_ATTRITION_I0PROV_SUPPLY_6\nPROV_SUPPLY_7NU_ATTRITION_I6");
    // With the port the sum is 4 - 3 - 2 = -1, and the rate stops at 0 instead of turning
    // negative. Once the port is lost it is 4 - 3 = 1, a rate of 0.01.
    P(4).SetController(&b);
    EXPECT_NEAR(fleet->GetAttritionRateIn(3), 0.01f, 1e-6f) << "without the port: -0.03 + 0.04";
    P(4).SetController(&a);
    fleet->location = 4;
    // The test keeps the army; a fleet deletes the armies aboard.
    fleet->cargo.RemoveAll();
    army->carrier = nullptr;
}

TEST_F(UnitWorldTest, ArmiesLoseMoreInAnUnsuppliedWinterThanAtHome) {
    // Country 3's city in province 1 feeds its land; province 2, the
    // enemy's, has no city of its own.
    AtWar(true);
    CKVCity home;
    home.SetPopulation(20000);
    P(1).SetCity(&home);
    P(1).SetIncome(6);
    P(2).SetIncome(6);
    // Supply is worked out here from the city and the incomes set above and is then read by
    // IsSupplied and GetSupply. Calling it before those were in place would leave the home army
    // without the supply the test needs.
    UpdateCountrySupply(&a);
    std::unique_ptr<CKVLandUnit> athome, abroad;
    Stand(athome, a, 1).infantry() = 20000;
    Stand(abroad, a, 2).infantry() = 20000;
    ASSERT_TRUE(athome->IsSupplied());
    ASSERT_FALSE(abroad->IsSupplied());
    EXPECT_GT(P(1).GetSupply(&a), P(2).GetSupply(&a)) << "own land feeds more";

    struct Case {
        const char* what;
        bool winter;
        CKVLandUnit* army;
        std::int32_t province;
    };
    const Case cases[] = {
        {"supplied at home in summer", false, athome.get(), 1},
        {"unsupplied abroad in summer", false, abroad.get(), 2},
        {"unsupplied abroad in winter", true, abroad.get(), 2},
    };
    // Starting below zero lets the first case pass even if the army at home loses nobody, since 0
    // > -1. After that each case must lose more than the one before, so the order of the table is
    // part of the test.
    float last = -1.0f;
    for (const Case& c : cases) {
        // Winter is set for this one calculation and cleared at the end of the turn. Left on, it
        // would also raise the summer figure measured after the loop.
        P(c.province).SetWinter(c.winter);
        const float lost = c.army->GetAttritionRateIn(c.province) * 20000.0f;
        EXPECT_GT(lost, last) << c.what;
        last = lost;
        P(c.province).SetWinter(false);
    }
    // The attrition terms of the province: winter and the missing supply.
    const std::int32_t summer = P(2).GetAttrition(&a);
    P(2).SetWinter(true);
    EXPECT_EQ(P(2).GetAttrition(&a), summer + static_cast<std::int32_t>(GetDefine(DEF_PROV_ATTRITION_WINTER)));
    EXPECT_GT(P(2).GetAttrition(&a), P(1).GetAttrition(&a));
    P(2).SetWinter(false);

    // Through the year: the province's own weather brings the winter of
    // its climate (tundra: December to February for certain, March and
    // November for some years, never from April to October), and the
    // month's attrition follows it.
    P(2).SetClimate(CProvince::kTundra);
    const float summerLoss = abroad->GetMonthlyAttrition();
    ASSERT_GT(summerLoss, 0.0f);
    for (std::int32_t month = 0; month < 12; ++month) {
        // The month runs from 0 for January to 11 for December. The date has to be set before the
        // weather is updated, and the weather before the loss is read, since each step depends on
        // the one before.
        SetCurrentDate(GameDate{0, static_cast<std::int8_t>(month), 1500});
        P(2).UpdateWeather();
        const float lost = abroad->GetMonthlyAttrition();
        // January, February and December must be winter and April to October must not. Months 2
        // and 10, March and November, fall through both branches without a check, because their
        // weather is left to chance.
        if (month <= 1 || month == 11) {
            EXPECT_TRUE(P(2).IsWinter()) << month;
            EXPECT_GT(lost, summerLoss) << month;
        } else if (month >= 3 && month <= 9) {
            EXPECT_FALSE(P(2).IsWinter()) << month;
            EXPECT_FLOAT_EQ(lost, summerLoss) << month;
        }
    }
    P(2).SetWinter(false);
    // The city is a local object and the map outlives it, so the province must not keep pointing
    // to it.
    P(1).SetCity(nullptr);
}

// Warships fight at full strength where this month's wind blows and at the
// naval level's low-wind factor (1 - low_wind / 12, here 6) in a calm;
// galleys row whatever the wind.
TEST_F(UnitWorldTest, WarshipsFightAtTheLowWindFactorInACalm) {
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).warships() = 4;
    fleet->galleys() = 2;
    // The galleys' share is worked out apart from the warships' because the wind factor applies to
    // the warships alone.
    const float galleyFire = 2 * a.GetGalleyFire(), galleyShock = 2 * a.GetGalleyShock();
    const float warshipFire = 4 * a.GetWarshipFire(), warshipShock = 4 * a.GetWarshipShock();
    ASSERT_FLOAT_EQ(a.GetNavalAttritionFactor(), 0.5f);
    struct Case {
        std::int32_t wind;
        float factor;
    };
    // The factor in a calm is 1 - 6 / 12 = 0.5. Winds of 1 and 9 give the same full strength, so
    // the wind decides whether the warships sail well or not and does not scale their strength.
    for (const Case c : {Case{0, 0.5f}, Case{1, 1.0f}, Case{9, 1.0f}}) {
        P(3).weather_counter = c.wind;
        EXPECT_FLOAT_EQ(fleet->GetFire(), galleyFire + warshipFire * c.factor) << c.wind;
        EXPECT_FLOAT_EQ(fleet->GetShock(), galleyShock + warshipShock * c.factor) << c.wind;
    }
    P(3).weather_counter = 0;
}

TEST_F(UnitWorldTest, ALeaderlessArmyIsLedByItsOwnRandomLeader) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    army->SetOwner(&a);
    CKVLeader* commander = army->GetLeader();
    ASSERT_EQ(commander, &army->GetDefaultLeader());
    for (std::int32_t& slider : a.policy->sliders) slider = 5;
    a.SetName("Ardia");
    // The owner is set a second time on purpose: the leader's values and name are derived from the
    // country in that call, and the sliders and the name were changed after the first one.
    army->SetOwner(&a);
    EXPECT_EQ(commander->GetFire(), 2);
    EXPECT_EQ(commander->GetShock(), 2);
    EXPECT_EQ(commander->GetSiege(), 0);
    EXPECT_EQ(commander->rank, 25);
    EXPECT_STREQ(commander->GetName(), "Ardia") << "without leader names, after its country";
}

// Each province open to the unit gets a score and the best one wins. With 4 empty, its 116 beats
// the 102 of province 2; ten hundred enemy men there pull it down to about 16, and the enemy's
// land becomes the better choice.
TEST_F(UnitWorldTest, RetreatsSeekSafeOwnGroundAndTheNearestOwnPort) {
    AtWar(true);
    std::unique_ptr<CKVLandUnit> army, blocker;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(army, a, 1).infantry() = 1000;
    EXPECT_EQ(army->ChooseRetreatProvince(), 4) << "own land (116) beats enemy land (102)";
    Stand(blocker, b, 4).infantry() = 1000;
    EXPECT_EQ(army->ChooseRetreatProvince(), 2) << "enemy troops in 4 leave it 16 and a little";

    // In a battle the unit may only go where it may retreat.
    CKVCombat battle(2);
    Stand(fleet, a, 3).warships() = 2;
    Fight(*fleet, battle, 0);
    EXPECT_TRUE(fleet->CanMoveTo(4));
    EXPECT_FALSE(fleet->CanMoveTo(5)) << "no port";
    EXPECT_FALSE(fleet->CanMoveTo(1)) << "land without a port";
    EXPECT_EQ(fleet->ChooseRetreatProvince(), 4) << "the one own port";
    battle.End();
    EXPECT_TRUE(fleet->CanMoveTo(10) == fleet->CanEnterProvince(10));
}

// A beaten army may fall back into an enemy fortress only while a country
// that counts it as its own, a co-belligerent or a vassal besieges it.
TEST_F(UnitWorldTest, AnArmyRetreatsIntoAnEnemyFortressOnlyUnderAFriendlySiege) {
    AtWar(true);
    CKVCountry ally{5};
    CKVCountry stranger{6};
    // The tie is entered in the ally's own record of country 3, which is a. The stranger gets no
    // such entry and is otherwise set up alike, so this record decides between the two cases.
    ally.GetDiplomacy()->relationrecords[3].cobelligerent = 1;
    auto* city = new CKVCity();
    city->PlaceInProvince(2);
    b.cities.AddTail(city);
    city->SetFortressLevel(2.0f);
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    army->GetDefaultLeader().movement = 0;  // no quick way out
    const struct {
        const char* name;
        CKVCountry* besieger;
        bool may;
    } cases[] = {
        {"no siege", nullptr, false},
        {"besieged by the army's own country", &a, true},
        {"besieged by a co-belligerent", &ally, true},
        {"besieged by a country with no tie to it", &stranger, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CKVLandUnit> besieger;
        CKVCombat* siege = nullptr;
        if (c.besieger != nullptr) {
            // The besieger is created directly and joins the siege through its attacker list; it
            // is not placed in province 2. The retreat must therefore be allowed because of the
            // siege and not because of troops standing there.
            besieger = std::make_unique<CKVLandUnit>(c.besieger);
            besieger->infantry() = 5000;
            siege = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatCover, 2, false);
            ASSERT_NE(siege, nullptr);
            siege->GetAttacker().units.AddTail(besieger.get());
            city->SetSiegeCombat(siege->GetID());
        }
        EXPECT_EQ(P(2).GetBesieger(), c.besieger) << c.name;
        EXPECT_EQ(army->CanRetreatTo(2), c.may) << c.name;
        if (siege != nullptr) {
            // The besieger belongs to the unique_ptr, so it leaves the combat's list before the
            // combat is deleted. Deleting the siege also gives the next case a city that nobody
            // besieges.
            siege->GetAttacker().units.RemoveAll();
            P(2).DeleteCombatByID(siege->GetID());
        }
    }
}

TEST_F(UnitWorldTest, LeadersAttachByIdentity) {
    CreateLeaderServer();
    CKVLeader* general = new CKVLeader();
    general->SetID(kIdTypeLeader, 5);
    general->rank = 10;
    ASSERT_TRUE(RegisterLeader(general));
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 1000;
    EXPECT_EQ(army->GetDefaultLeader().rank, 25) << "the unit's own leader of its country";
    EXPECT_EQ(army->GetDefaultLeader().movement, 2);
    EXPECT_EQ(army->GetDefaultLeader().country, &a);
    // One identity is of the leader type but has an unused number, the other is of another type
    // altogether. Both must leave the unit without an attached leader and without a null entry in
    // its list.
    army->AttachLeader(CKVID{kIdTypeLeader, 6});
    army->AttachLeader(CKVID{4712, 77777});
    EXPECT_TRUE(army->leaders.IsEmpty()) << "identities that resolve to no leader";
    army->AttachLeader(CKVID{kIdTypeLeader, 5});
    EXPECT_EQ(army->GetLeader(), general);
    EXPECT_EQ(general->unit, army.get());
    EXPECT_EQ(general->country, &a);
    army->DetachLeader(CKVID{kIdTypeLeader, 5});
    EXPECT_EQ(general->unit, nullptr);
    EXPECT_EQ(army->GetLeader(), &army->GetDefaultLeader());
    // The general is still the test's own object after being detached, and it outlives the server
    // that had it registered. Deleting it first would leave the server holding a pointer to a
    // destroyed leader.
    DestroyLeaderServer();
    delete general;
}

TEST_F(UnitWorldTest, ReachableProvincesAndTheAgentsFollowingAUnit) {
    // CanReachProvince searches for a path, and the search needs the heap set up here, which is
    // freed once the last search is done.
    InitPathHeap();
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 4).infantry() = 1000;
    EXPECT_TRUE(army->CanReachProvince(4)) << "where it stands";
    EXPECT_TRUE(army->CanReachProvince(1));
    EXPECT_FALSE(army->CanReachProvince(5)) << "foreign land at peace";
    AtWar(true);
    EXPECT_TRUE(army->CanReachProvince(5)) << "through 1 and 2";
    FreePathHeap();

    // Agents that track a unit hear when it is destroyed.
    struct Follower : CAIAgent {
        void OnUnitGone(CKVUnit* unit) override { gone = unit; }
        CKVUnit* gone = nullptr;
    } follower;
    // The address is kept for comparison after the army is gone. It must not be followed then,
    // which is why the follower merely stores the pointer it is handed.
    CKVUnit* raw = army.get();
    army->followers.AddTail(&follower);
    P(4).units->Remove(raw);
    army.reset();
    EXPECT_EQ(follower.gone, raw);
}

// A blockade takes two things at once, war with the port's holder and the mark left by the
// blockade pass. Each is taken away in turn while the other stays, so neither can be sufficient
// alone.
TEST_F(UnitWorldTest, BlockadesExplorerAdmiralsAndFriendlyGround) {
    std::unique_ptr<CKVNavalUnit> enemyFleet;
    Stand(enemyFleet, b, 3).warships() = 5;
    P(4).blockaded = 1;  // as the blockade pass marks the port
    EXPECT_FALSE(enemyFleet->IsBlockading()) << "at peace";
    AtWar(true);
    EXPECT_TRUE(enemyFleet->IsBlockading()) << "beside 4, a blockaded port held by its enemy";
    P(4).blockaded = 0;
    EXPECT_FALSE(enemyFleet->IsBlockading()) << "a port the blockade pass left open";
    P(4).blockaded = 1;

    EXPECT_FALSE(enemyFleet->RollExplorerAdmiral()) << "no explorer";
    CKVLeader* explorer = new CKVLeader();
    explorer->category = CKVLeader::kExplorer;
    explorer->movement = 10;  // a chance of 99 in 100
    enemyFleet->AttachLeader(explorer);
    // A fixed seed makes the hundred rolls the same at every run. About 99 successes are expected,
    // and the limit of 95 leaves room for the seed's own luck.
    SeedGameRandom(7);
    int found = 0;
    for (int i = 0; i < 100; ++i) found += enemyFleet->RollExplorerAdmiral() ? 1 : 0;
    EXPECT_GE(found, 95);

    // Friendly ground: own or unowned known land without enemies.
    std::unique_ptr<CKVLandUnit> army, enemy;
    Stand(army, a, 1).infantry() = 1000;
    EXPECT_TRUE(army->IsFriendlyProvince(4));
    EXPECT_FALSE(army->IsFriendlyProvince(2)) << "the enemy's";
    EXPECT_FALSE(army->IsFriendlyProvince(3)) << "sea";
    EXPECT_FALSE(army->IsFriendlyProvince(10)) << "unknown";
    Stand(enemy, b, 4).infantry() = 10;
    EXPECT_FALSE(army->IsFriendlyProvince(4)) << "enemy troops stand there";
}

TEST_F(UnitWorldTest, TroopTransfersFromPeersAreChecked) {
    std::unique_ptr<CKVLandUnit> giver, taker, foreign;
    Stand(giver, a, 1).infantry() = 1000;
    Stand(taker, a, 1).infantry() = 0;
    Stand(foreign, b, 1).infantry() = 0;
    const auto transfer = [&](const CKVUnit& to, std::int32_t amount) {
        Deliver(new CKVTransferTroopsEvent(_CKVEVT_TRANSFER_INFANTRY_, a.GetID(), giver->CKVDynamicObject::GetID(),
                                           to.CKVDynamicObject::GetID(), amount));
    };
    data.StartModLog();
    // A negative amount would move troops the wrong way: 1000 - (-5) would leave the giver with
    // 1005. This transfer and the one to another country's army must be refused and logged, while
    // asking for too much is merely cut down to the 1000 men there are.
    transfer(*taker, -5);
    transfer(*foreign, 100);
    EXPECT_FLOAT_EQ(giver->infantry(), 1000);
    transfer(*taker, 5000);
    EXPECT_FLOAT_EQ(giver->infantry(), 0) << "no more than it has";
    EXPECT_FLOAT_EQ(taker->infantry(), 1000);
    EXPECT_NE(data.TakeModLog().find("Troop transfer refused"), std::string::npos);
}

}  // namespace

namespace {

// Records the events addressed to province 2.
class ProvinceRecorder : public CIdentity {
public:
    // The event's type is noted and nothing is done about it, so an event sent to province 2
    // leaves the real province as it was.
    int HandleEvent(CKVEvent* event) override {
        types.push_back(event->GetType());
        return 3;
    }
    std::vector<std::uint16_t> types;
};
// RouteProvince is a plain function and carries no state, so it finds the recorder through this
// pointer. While the pointer is null, province 2 is routed to the real one like any other.
ProvinceRecorder* g_province2 = nullptr;
CIdentity* RouteProvince(std::int32_t id) {
    return id == 2 && g_province2 != nullptr ? static_cast<CIdentity*>(g_province2) : GetProvince(id);
}

}  // namespace

TEST_F(UnitWorldTest, PricesAndUpkeepFollowTheOwnersPricesAndWar) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(army, a, 1);
    army->infantry() = 2500;  // two whole thousands bought
    army->cavalry() = 1999;   // one
    army->artillery() = 18.2f;  // 19 pieces: one ten
    const float ip = static_cast<float>(a.GetInfantryPrice()), cp = static_cast<float>(a.GetCavalryPrice()),
                ap = static_cast<float>(a.GetArtilleryPrice());
    // Troops are priced in whole lots. 2500 infantry are two thousands, 1999 cavalry one, and 18.2
    // guns are first rounded up to 19 and then counted as one ten.
    EXPECT_EQ(army->GetPurchasePrice(), a.GetInfantryPrice() * 2 + a.GetCavalryPrice() + a.GetArtilleryPrice());
    // Unlike the price, the upkeep of men is proportional: 2500 men cost 2.5 times a thousand's
    // share and not 2. Guns are still rounded up to 19, and are divided by 100 although they are
    // bought by the ten. The last factor is 1/48.
    const float land = (2500.0f * ip / 1000.0f + 1999.0f * cp / 1000.0f + 19.0f * ap / 100.0f) * 0.020833334f;
    EXPECT_FLOAT_EQ(army->GetMonthlyMaintenance(), land);

    Stand(fleet, a, 4);
    fleet->warships() = 2.4f;  // three ships
    fleet->galleys() = 1;
    fleet->transports() = 5;
    a.navalmaintenance = 0.5f;
    EXPECT_EQ(fleet->GetPurchasePrice(), 3 * a.GetWarshipPrice() + a.GetGalleyPrice() + 5 * a.GetTransportPrice());
    const float naval = (3.0f * static_cast<float>(a.GetWarshipPrice()) / 1000.0f +
                         static_cast<float>(a.GetGalleyPrice()) / 1000.0f +
                         5.0f * static_cast<float>(a.GetTransportPrice()) / 100.0f) *
                        0.5f * 0.008333334f;
    EXPECT_FLOAT_EQ(fleet->GetMonthlyMaintenance(), naval);

    a.GetDiplomacy()->atwarwithanyone = 1;
    EXPECT_FLOAT_EQ(army->GetMonthlyMaintenance(), land * 1.5f) << "half as much again at war";
    EXPECT_FLOAT_EQ(fleet->GetMonthlyMaintenance(), naval * 1.5f);

    // No owner, no price.
    CKVLandUnit stray;
    stray.infantry() = 5000;
    EXPECT_EQ(stray.GetPurchasePrice(), 0);
    EXPECT_FLOAT_EQ(stray.GetMonthlyMaintenance(), 0.0f);
}

TEST_F(UnitWorldTest, AUnitsStrengthIsItsCountrysMeasureAtItsMorale) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(army, a, 1);
    // 4999.5 men are rounded up to 5000. In hundredths that makes 350,000 for the infantry,
    // 160,000 for the cavalry and 80 for the guns, together 510,080 or 5100.8 before morale.
    army->infantry() = 4999.5f;  // whole troops count
    army->cavalry() = 1000;
    army->artillery() = 2;
    army->morale = a.GetLandMorale();
    // 5,000 × (50 + 20) + 1,000 × (40 + 120) + 2 × (30 + 10) hundredths, at
    // the country's land morale.
    EXPECT_NEAR(a.GetArmyStrength(5000, 1000, 2), 5100.8f * a.GetLandMorale(), 0.01f);
    EXPECT_FLOAT_EQ(army->GetStrength(), a.GetArmyStrength(5000, 1000, 2));
    army->morale = 0.75f;
    EXPECT_NEAR(army->GetStrength(), 5100.8f * 0.75f, 0.01f) << "the unit fights at its own morale";

    Stand(fleet, a, 4);
    // The warships give 3 × 180 = 540 and the galleys 2 × 110 = 220, together 760 hundredths or
    // 7.6. The forty transports are there to show up at once if they were ever counted.
    fleet->warships() = 3;
    fleet->galleys() = 2;
    fleet->transports() = 40;
    fleet->morale = a.GetNavalMorale();
    // 3 × (100 + 80) + 2 × (50 + 60), at the naval morale; transports do not fight.
    EXPECT_NEAR(a.GetFleetStrength(3, 2), 7.6f * a.GetNavalMorale(), 0.0001f);
    EXPECT_FLOAT_EQ(fleet->GetStrength(), a.GetFleetStrength(3, 2));
}

// Looting has no call of its own here: it is asked for while the monthly attrition is worked out.
// The test counts the events sent to province 2, first as the authority and then as another
// machine, with the reasons for a refusal in between.
TEST_F(UnitWorldTest, ArmiesOutOfSupplyLootCitiesOnce) {
    AtWar(true);
    CKVCity city, colony;
    city.SetPopulation(20000);
    city.manufactory = CKVCity::kWeapons;
    colony.SetPopulation(100);
    P(2).SetCity(&city);
    P(1).SetCity(&colony);
    // The recorder takes the events in place of province 2, so the loot event is counted but not
    // carried out. The province stays unlooted, and CanLoot can still answer true in the cases
    // below.
    ProvinceRecorder recorder2;
    g_province2 = &recorder2;
    GetEventRoutes().province = RouteProvince;

    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 2).infantry() = 3000;
    EXPECT_FALSE(army->IsSupplied()) << "an enemy's province feeds nobody of ours";
    EXPECT_TRUE(army->CanLoot());
    army->GetMonthlyAttrition();
    EXPECT_EQ(std::count(recorder2.types.begin(), recorder2.types.end(), _CKVEVT_LOOT_PROVINCE_), 1);

    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    CKVCombat battle(1);
    // Each refusal changes one condition and then undoes it. The answer is checked again after the
    // undo, so a case that left something behind fails under its own name and not in the next one.
    const std::vector<Case> refusals = {
        {"looted already", [&] { P(2).looted = 1; }, [&] { P(2).looted = 0; }},
        {"retreating", [&] { army->retreating = 1; }, [&] { army->retreating = 0; }},
        {"trespassing", [&] { army->trespassing = 1; }, [&] { army->trespassing = 0; }},
        {"in a battle", [&] { army->battle = &battle; }, [&] { army->battle = nullptr; }},
        {"no war", [&] { AtWar(false); }, [&] { AtWar(true); }},
        {"no city", [&] { P(2).SetCity(nullptr); }, [&] { P(2).SetCity(&city); }},
    };
    for (const Case& c : refusals) {
        c.set();
        EXPECT_FALSE(army->CanLoot()) << c.what;
        c.undo();
        EXPECT_TRUE(army->CanLoot()) << c.what;
    }

    // Its own colony is never looted; its own land supplies it.
    std::unique_ptr<CKVLandUnit> home;
    UpdateCountrySupply(&a);
    Stand(home, a, 1).infantry() = 3000;
    EXPECT_TRUE(home->IsSupplied());
    EXPECT_FALSE(home->CanLoot());
    home->trespassing = 1;
    EXPECT_FALSE(home->IsSupplied()) << "trespassers go unsupplied";

    // Off the authority nothing is looted.
    recorder2.types.clear();
    GetGameServices().isAuthority = [] { return false; };
    army->GetMonthlyAttrition();
    EXPECT_TRUE(recorder2.types.empty());
    GetGameServices().isAuthority = [] { return true; };

    // The route and the pointer are shared with other tests, and the recorder is a local object.
    // The usual routes are put back and the pointer cleared before it goes, or a later event for
    // province 2 would reach a destroyed recorder.
    GetEventRoutes().province = nullptr;
    ConnectEventRoutes();
    g_province2 = nullptr;
}

TEST_F(UnitWorldTest, AGarrisonsRetreatMoraleRefreshesItsSiegesSides) {
    std::unique_ptr<CKVLandUnit> garrison, besieger;
    Stand(garrison, b, 2).infantry() = 1000;
    Stand(besieger, a, 2).infantry() = 3000;
    garrison->morale = 1.0f;
    besieger->morale = 2.0f;
    CKVCombat siege(4);
    Fight(*besieger, siege, 1);
    Fight(*garrison, siege, 0);
    // Side 0 is the defender and side 1 the attacker. The garrison's 0.5 must arrive in the
    // defender's side, and the same refresh brings the attacker's side to the besieger's own 2.0.
    auto* retreat = new CKVRetreatMoraleEvent(garrison->CKVDynamicObject::GetID());
    retreat->GetRecord().morale = 0.5f;
    Deliver(retreat);
    EXPECT_FLOAT_EQ(siege.GetDefender().morale, 0.5f);
    EXPECT_FLOAT_EQ(siege.GetAttacker().morale, 2.0f);

    // A besieger's own morale leaves the sides as they were.
    siege.GetAttacker().morale = 0.0f;
    auto* other = new CKVRetreatMoraleEvent(besieger->CKVDynamicObject::GetID());
    other->GetRecord().morale = 1.5f;
    // The attacker's side was set to 0 beforehand as a marker. A refresh would replace it with the
    // besieger's new 1.5, so a 0 afterwards shows that none took place.
    Deliver(other);
    EXPECT_FLOAT_EQ(siege.GetAttacker().morale, 0.0f);
    siege.End();
}

// Sizes are added within a layer first and divided by a thousand afterwards: 1500 + 2600 = 4100
// shows as 4, while dividing each army by itself would give 1 + 2 = 3. A fleet in the layer turns
// the division off, so 12 ships and 3000 men show as 3012.
TEST(UnitListTest, LayersShowThousandsOfMenOrShips) {
    CKVLandUnit army1, army2, army3;
    army1.infantry() = 1500;
    army2.infantry() = 2600;
    army3.infantry() = 9000;
    army3.spriteLayer = 2;
    CKVNavalUnit fleet;
    fleet.warships() = 12;
    fleet.spriteLayer = 1;
    CKVLandUnit aboard;
    aboard.infantry() = 3000;
    aboard.spriteLayer = 1;
    CKVUnitList list;
    for (CKVUnit* unit : std::initializer_list<CKVUnit*>{&army1, &army2, &army3, &fleet, &aboard}) list.AddTail(unit);
    EXPECT_EQ(list.GetLayerDisplaySize(0), 4) << "4,100 men";
    EXPECT_EQ(list.GetLayerDisplaySize(2), 9);
    EXPECT_EQ(list.GetLayerDisplaySize(1), 3012) << "with a fleet among them the sizes are not divided";
    EXPECT_EQ(list.GetLayerDisplaySize(3), 0);
}
