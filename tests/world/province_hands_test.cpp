// Provinces changing hands: owners and controllers with their lists and
// dates, a province handed over with its settlement and the works under
// way, a province emptied, control after a siege, and discovery along
// rivers. Countries AAA (1), BBB (2), CCC (3) and DDD (4).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../country/diplomacy_rules_fixture.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "game/scenario_information.h"
#include "support/scheduled_events.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/owner_area.h"
#include "world/terrain.h"
#include "world/trading_post.h"

namespace {

class ProvinceHandsTest : public test::DiplomacyRulesTest {
protected:
    // The order matters: the terrain file has to exist before LoadTerrains reads it, and both the
    // provinces and the terrains have to exist before a province can be given a terrain index.
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        data.Write("db/map/terrains.txt",
                   "plains = { type = land }\nocean = { type = naval }\nriver = { type = river }\n");
        CreateProvinceArray();
        LoadTerrains();
        for (std::int32_t id = 1; id < 30; ++id) GetProvince(id)->SetTerrain(FindTerrainIndex("plains"));
        for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    }
    // Works go first, then the provinces and the countries' lists let go of the cities, and only
    // then does the vector free them. Freed earlier, the cities would leave dangling pointers in
    // both places. The base fixture is torn down last.
    void TearDown() override {
        for (std::int32_t id = 1; id < 30; ++id) {
            CProvince* p = GetProvince(id);
            p->constructions->DeleteAll();
            p->SetCity(nullptr);
        }
        test::UnlistCities(cities);
        cities.clear();
        GetScheduler().Clear();
        DestroyOwnerAreas();
        DestroyTerrains();
        DiplomacyRulesTest::TearDown();
    }

    // A province of the owner and controller with a city of that owner.
    CProvince& Held(std::int32_t id, std::int32_t owner, std::int32_t controller = 0) {
        CProvince* p = GetProvince(id);
        auto city = std::make_unique<CKVCity>();
        city->SetLocation(id);
        city->SetPopulation(20000.0f);
        p->SetCity(city.get());
        p->SetOwner(&C(owner));
        p->SetController(&C(controller != 0 ? controller : owner));
        C(owner).cities.AddTail(city.get());
        cities.push_back(std::move(city));
        return *p;
    }
    // Ends six months from the current date, so the work is still under way when a test hands the
    // province over.
    CKVConstruction* Work(CProvince& p, std::int32_t kind, std::int32_t owner) {
        GameDate end = GetCurrentDate();
        AddMonthsToDate(end, 6);
        return CreateConstruction(*p.constructions, kind, 0, end, p.GetId(), owner, 0, true, Point{0, 0});
    }
    // Counts what is in the outgoing queue at this moment. Events stay there until the scheduler
    // is cleared, so tests that loop over cases clear it after each one.
    static std::int32_t Outgoing(std::int32_t type) {
        std::int32_t n = 0;
        GetScheduler().GetOutgoingEvents().ForEach([&](CKVNetEvent* e) { n += e->GetType() == type ? 1 : 0; });
        return n;
    }
    // Type, target, date and the sent mark all have to match in one and the same event; a right
    // date on an event for another country does not count.
    static bool Waiting(std::int32_t type, const CKVID& target, const GameDate& date) {
        for (const test::WaitingEvent& e : test::WaitingEvents())
            if (e.type == type && e.target == target && e.date == date && e.sent) return true;
        return false;
    }
};

TEST_F(ProvinceHandsTest, ADeathmatchCountsProvincesTakenWhileTheGameRuns) {
    struct Case {
        const char* name;
        std::int32_t gameType;
        bool running;
        std::int32_t loserDelta;
    };
    const Case cases[] = {
        {"deathmatch, running", 2, true, -10},
        {"deathmatch, not yet running", 2, false, 0},
        {"victory game", 1, true, 0},
        {"standard game", 0, true, 0},
    };
    // The services are global, so the test keeps a copy and puts it back at the end. Later tests
    // would otherwise see its game flags.
    GameServices saved = GetGameServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKVScenarioInformation header;
        header.gameType = c.gameType;
        GetGameServices().gameFlags = c.running ? [] { return GameFlags{true, true}; } : [] { return GameFlags{}; };
        for (std::int32_t id = 1; id <= 10; ++id) GetProvince(id)->SetOwner(&C(1));
        // Set after the first round of owner changes, because that round can move the counts
        // itself. Only the ten changes of the next loop are measured: 20 becomes 10 and 30 in a
        // running deathmatch and stays 20 in the other cases.
        C(1).ownedprovincecount = C(2).ownedprovincecount = 20;
        for (std::int32_t id = 1; id <= 10; ++id) GetProvince(id)->SetOwner(&C(2));
        EXPECT_EQ(C(1).ownedprovincecount, 20 + c.loserDelta);
        EXPECT_EQ(C(2).ownedprovincecount, 20 - c.loserDelta);
        // The lists follow the owner in every case; only the counts depend on the kind of game.
        EXPECT_EQ(C(2).ownedprovinces.GetCount(), 10);
        EXPECT_EQ(C(1).ownedprovinces.GetCount(), 0);
        EXPECT_TRUE(GetProvince(1)->saved.whiteman);
    }
    GetGameServices() = saved;
}

TEST_F(ProvinceHandsTest, HandingAProvinceToItsOwnOwnerKeepsRiskAndDatesAndPostsItsWorksAgain) {
    CProvince& p = Held(1, 1);
    // The second city makes the move visible: with a single city, head and tail of the list would
    // be the same.
    Held(2, 1);
    p.province_revoltrisk = 3;
    // A date in the past shows whether the transfer stamps the current one. Handing a province to
    // its own owner is no conquest, so neither date may move.
    p.ownerchange = p.nationalism = GameDate{0, 0, 1490};
    CKVCity& city = *p.GetCity();
    city.construction = CKVCity::kWeapons;
    city.construction_date = GameDate{0, 5, 1500};
    Work(p, kConstructionManufactory, 1);
    ASSERT_EQ(C(1).cities.GetHeadItem(), &city);

    p.TransferOwnership(&C(1), true);
    EXPECT_EQ(p.province_revoltrisk, 3);
    EXPECT_EQ(p.ownerchange, (GameDate{0, 0, 1490}));
    EXPECT_EQ(p.nationalism, (GameDate{0, 0, 1490}));
    EXPECT_EQ(C(1).cities.GetTail()->item, &city) << "the city moves to the end of the list";
    EXPECT_EQ(C(1).cities.GetCount(), 2);
    // The event carries the date already stored in the city, so the work goes on to its old end
    // and does not start again.
    EXPECT_TRUE(Waiting(_CKVEVT_BUILD_FACILITY_, C(1).GetID(), GameDate{0, 5, 1500}));
    EXPECT_EQ(Outgoing(_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_), 0);
}

TEST_F(ProvinceHandsTest, WorksUnderWaySurviveOnlyWhenKeptAndOfAKindThatStays) {
    struct Case {
        const char* name;
        std::int32_t kind;
        bool keep;
        bool survives;
        std::int32_t reposted;  // the completion event posted for the new owner, 0 none
    };
    // Keeping the works is needed but not enough: an army is given up even then, and so is a
    // missionary once the new owner has another state religion.
    const Case cases[] = {
        {"fortress, not kept", kConstructionFortress, false, false, 0},
        {"fortress, kept", kConstructionFortress, true, true, _CKVEVT_EXPAND_FORTRESS_},
        {"barrack, kept", kConstructionBarrack, true, true, _CKVEVT_FINISH_BUILD_IMPROVEMENT_},
        {"army, kept: never survives", kConstructionArmy, true, false, 0},
        {"missionary of another faith", kConstructionMissionary, true, false, 0},
    };
    UseReligions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Different state religions make the missionary one of another faith for the new owner.
        // With the same religion on both sides that row would not test what its name says.
        C(1).GetReligionState().SetStateReligion(0);
        C(2).GetReligionState().SetStateReligion(1);
        CProvince& p = Held(5, 1);
        // Fortress and improvement read their ends from different fields. The two dates differ, so
        // an event posted with the wrong one fails the check.
        p.GetCity()->GetFortress().date = GameDate{0, 7, 1500};
        p.GetCity()->dateCompleted = GameDate{0, 8, 1500};
        CKVConstruction* work = Work(p, c.kind, 1);
        p.TransferOwnership(&C(2), c.keep);
        // Work that is given up leads to exactly one cancel request, and work that stays to none.
        EXPECT_EQ(Outgoing(_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_), c.survives ? 0 : 1);
        if (c.survives) {
            EXPECT_EQ(work->owner, 2);
        }
        if (c.reposted == _CKVEVT_EXPAND_FORTRESS_) {
            EXPECT_TRUE(Waiting(c.reposted, C(2).GetID(), GameDate{0, 7, 1500}));
        }
        if (c.reposted == _CKVEVT_FINISH_BUILD_IMPROVEMENT_) {
            EXPECT_TRUE(Waiting(c.reposted, C(2).GetID(), GameDate{0, 8, 1500}));
        }
        // Every case uses province 5 again, so works, city, owner, controller and queued events
        // all have to go. A leftover cancel request would be counted in the next case.
        p.constructions->DeleteAll();
        p.SetCity(nullptr);
        p.SetOwner(nullptr);
        p.SetController(nullptr);
        GetScheduler().Clear();
    }
}

// A network client hands the province over too, but the work given up
// waits for the authority's cancel: the client asks for nothing.
TEST_F(ProvinceHandsTest, ANetworkClientGivesUpNoWorkOfItsOwn) {
    CProvince& p = Held(5, 1);
    Work(p, kConstructionFortress, 1);
    const GameServices saved = GetGameServices();
    // With this answer the machine acts as a client. The owner still changes here, but the cancel
    // request is left to the authority.
    GetGameServices().isAuthority = [] { return false; };
    p.TransferOwnership(&C(2), false);
    GetGameServices() = saved;
    EXPECT_EQ(p.GetOwner(), &C(2));
    EXPECT_EQ(Outgoing(_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_), 0);
    // The work is still in the list, since only the authority's cancel would remove it.
    EXPECT_EQ(p.constructions->GetCount(), 1);
    p.constructions->DeleteAll();
    GetScheduler().Clear();
}

TEST_F(ProvinceHandsTest, AnOccupierKeepsControlAndALostCapitalIsReplacedLast) {
    CProvince& p = Held(1, 1, 3);
    // Gives the old owner a city to fall back on once its capital is gone.
    CProvince& other = Held(2, 1);
    // Comes after Held, because the city needs its owner for the country's capital to be set along
    // with it.
    p.GetCity()->SetCapital();
    ASSERT_EQ(C(1).capital, 1);
    p.province_revoltrisk = 4;
    p.GetCity()->improvements[CKVCity::kBailiff] = 1;
    p.GetCity()->improvements[CKVCity::kShipyard] = 1;
    // Moved before the transfer, so that the dates stamped on the province can be told from the
    // starting date.
    SetCurrentDate(GameDate{3, 4, 1501});

    p.TransferOwnership(&C(2), false);
    EXPECT_EQ(p.GetOwner(), &C(2));
    EXPECT_EQ(p.GetController(), &C(3)) << "a third country's occupation survives";
    EXPECT_TRUE(C(3).controlledprovinces.Contains(1));
    EXPECT_TRUE(C(2).cities.Contains(p.GetCity()));
    EXPECT_FALSE(C(1).cities.Contains(p.GetCity()));
    EXPECT_FALSE(p.GetCity()->IsCapital());
    EXPECT_EQ(C(1).capital, other.GetId()) << "the old owner chose its other city";
    EXPECT_EQ(p.province_revoltrisk, 0);
    // A bailiff is lost with the change of owner while a shipyard stays, so the improvements are
    // neither all kept nor all cleared.
    EXPECT_FALSE(p.HasBailiff());
    EXPECT_TRUE(p.HasShipyard());
    EXPECT_EQ(p.ownerchange, GetCurrentDate());
    EXPECT_EQ(p.nationalism, GetCurrentDate());

    // Held by its owner, control follows the owner with the control date.
    other.TransferOwnership(&C(4), false);
    EXPECT_EQ(other.GetController(), &C(4));
    EXPECT_EQ(other.control, GetCurrentDate());
}

TEST_F(ProvinceHandsTest, HandingOverIsRefusedWithoutAnOwnerOrACountry) {
    CProvince& unowned = *GetProvince(3);
    // A province without owner cannot be handed over, not even to a valid country. Both refusals
    // have to leave owner and lists as they were.
    unowned.TransferOwnership(&C(1), false);
    EXPECT_EQ(unowned.GetOwner(), nullptr);
    EXPECT_FALSE(C(1).ownedprovinces.Contains(3));
    CProvince& held = Held(4, 1);
    held.TransferOwnership(nullptr, false);
    EXPECT_EQ(held.GetOwner(), &C(1));
    EXPECT_TRUE(C(1).cities.Contains(held.GetCity()));
}

TEST_F(ProvinceHandsTest, AnEmptiedProvinceLeavesEveryListAndKeepsItsUnits) {
    // Owner and controller differ, so the owned list of one country and the controlled list of
    // another both have to be cleaned.
    CProvince& p = Held(6, 1, 2);
    CKVCity* city = p.GetCity();
    // The country's list now owns the city: the province deletes it.
    cities.back().release();
    SetCurrentDate(GameDate{0, 2, 1502});
    p.RemoveOwner();
    EXPECT_EQ(p.GetOwner(), nullptr);
    EXPECT_EQ(p.GetController(), nullptr);
    EXPECT_EQ(p.GetCity(), nullptr);
    EXPECT_FALSE(C(1).ownedprovinces.Contains(6));
    EXPECT_FALSE(C(2).controlledprovinces.Contains(6));
    // The city has been deleted by now. The pointer serves only as a value to look for and must
    // not be followed.
    EXPECT_FALSE(C(1).cities.Contains(city));
    EXPECT_EQ(p.ownerchange, GetCurrentDate());
    EXPECT_EQ(p.control, GetCurrentDate());
    // The mark is down again once the call returns, so the province can take a new owner.
    EXPECT_EQ(p.being_emptied, 0);
}

TEST_F(ProvinceHandsTest, ASiegeBrokenByTheOwnersAllyFreesTheProvinceAndAnEnemyOfBothKeepsIt) {
    struct Case {
        const char* name;
        bool allied;         // the conqueror (2) allied with the owner (1)
        bool atWarWithOwner;
        bool atWarWithOccupier;
        std::int32_t controller;
    };
    // Country 2 takes the province of 1 from the occupier 3. An ally gives it back to the owner,
    // but a war with the owner outweighs the alliance, and without a war against the occupier
    // nothing changes.
    const Case cases[] = {
        {"the owner's ally", true, false, true, 1},
        {"an enemy of both", false, true, true, 2},
        {"an ally at war with the owner", true, true, true, 2},
        {"not at war with the occupier", false, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProvince& p = Held(7, 1, 3);
        // Each direction of a relation is stored by itself, so both are set. With only one of them
        // the countries would disagree about the war.
        Relation(1, 3).SetAtWar(true); Relation(3, 1).SetAtWar(true);
        Relation(2, 1).military = Relation(1, 2).military = c.allied ? 1 : 0;
        Relation(2, 1).SetAtWar(c.atWarWithOwner); Relation(1, 2).SetAtWar(c.atWarWithOwner);
        Relation(2, 3).SetAtWar(c.atWarWithOccupier); Relation(3, 2).SetAtWar(c.atWarWithOccupier);
        TransferProvinceControl(&C(2), &p);
        EXPECT_EQ(p.GetController(), &C(c.controller));
        // A change of control sends one event, and a refused one sends none.
        EXPECT_EQ(Outgoing(_CKVEVT_PROVCHANGECONTROL_), c.controller == 3 ? 0 : 1);
        p.SetCity(nullptr);
        // The last round leaves province 7 in its owner's hands, which the check after the loop
        // needs: there country 1 already is the controller.
        p.SetController(&C(1));
        GetScheduler().Clear();
    }
    // Nothing at sea, for the controller itself, or without an owner.
    CProvince& sea = *GetProvince(20);
    sea.SetTerrain(FindTerrainIndex("ocean"));
    TransferProvinceControl(&C(2), &sea);
    TransferProvinceControl(&C(1), GetProvince(7));
    TransferProvinceControl(&C(2), GetProvince(21));
    EXPECT_EQ(Outgoing(_CKVEVT_PROVCHANGECONTROL_), 0);
}

TEST_F(ProvinceHandsTest, DiscoveryRunsDownLinkedRiverProvincesOnly) {
    // 10 (land) links the river 11, which links the river 12 and the land
    // 14; 12 links the river 13.
    for (std::int32_t id : {11, 12, 13}) GetProvince(id)->SetTerrain(FindTerrainIndex("river"));
    GetProvince(10)->SetRiverLink(0, 11);
    GetProvince(11)->SetRiverLink(0, 12);
    GetProvince(11)->SetRiverLink(2, 14);
    // Slot 0 of this province is left unset, so province 13 is found only if the search goes on
    // past an empty slot.
    GetProvince(12)->SetRiverLink(1, 13);
    GetProvince(13)->SetRiverLink(0, 11);  // a loop ends where known
    SetCurrentDate(GameDate{5, 1, 1503});
    GetProvince(10)->Discover(2);
    for (std::int32_t id : {10, 11, 12, 13}) {
        EXPECT_TRUE(GetProvince(id)->IsKnownTo(2)) << id;
        EXPECT_TRUE(C(2).knownprovinces.Contains(id)) << id;
        EXPECT_EQ(GetProvince(id)->first_discovery_date, GetCurrentDate()) << id;
    }
    EXPECT_FALSE(GetProvince(14)->IsKnownTo(2)) << "land linked by a river is not discovered";
    // The four are the land province 10, where the discovery starts, and the rivers 11, 12 and 13.
    EXPECT_EQ(C(2).knownprovinces.GetCount(), 4);

    // A later discovery by another country keeps the first date.
    SetCurrentDate(GameDate{0, 0, 1510});
    GetProvince(10)->Discover(3);
    EXPECT_EQ(GetProvince(10)->first_discovery_date, (GameDate{5, 1, 1503}));
    GetProvince(10)->Discover(3);
    EXPECT_EQ(C(3).knownprovinces.GetCount(), 4) << "each id once";
}

// Every machine changes the owner in the same handler and makes the
// discovery itself, at once: the authority sends none, and a client makes
// it as the authority does.
TEST_F(ProvinceHandsTest, ANewOwnerShowsItsCapitalToEveryCountryThatKnowsTheProvince) {
    struct Case {
        bool authority;
        std::int32_t capital, province, newOwner;
    };
    const GameServices saved = GetGameServices();
    // The rounds use different provinces and new owners, so nothing discovered as the authority
    // can make the client's round pass.
    for (const Case c : {Case{true, 8, 9, 2}, Case{false, 11, 12, 4}}) {
        SCOPED_TRACE(c.authority ? "the authority" : "a client");
        if (c.authority)
            GetGameServices().isAuthority = [] { return true; };
        else
            GetGameServices().isAuthority = [] { return false; };
        Held(c.capital, c.newOwner).GetCity()->SetCapital();
        CProvince& p = Held(c.province, 1);
        // Country 3 knows the province but not the capital, so it can learn of the capital only
        // through the change of owner. Country 2 already knows both.
        p.Discover(3);
        p.Discover(2);
        GetProvince(c.capital)->Discover(2);
        p.SetOwner(&C(c.newOwner));
        EXPECT_TRUE(GetProvince(c.capital)->IsKnownTo(3)) << "executed here";
        EXPECT_EQ(Outgoing(_CKVEVT_DISCOVERPROVINCE_), 0) << "nothing is sent";
    }
    GetGameServices() = saved;
}

}  // namespace
