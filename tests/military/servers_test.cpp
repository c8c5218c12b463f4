// The authority's servers on the small unit map: the router, troop
// requests, the move cycle, embarking, the month pass and who may ask.
// What a server decides is read from the events it executes and sends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/country_factory.h"
#include "country/event_kinds_economy.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/server.h"
#include "support/sent_events.h"
#include "military/unit.h"
#include "military/unit_server.h"
#include "support/unit_world.h"
#include "world/city.h"

namespace {

using unit_world::UnitWorldTest;

using test::SentEvent;

class ServerTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        RegisterEventKinds();
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(GetServer()); };
        GetScheduler().FlushOutgoingEvents();
    }
    void TearDown() override {
        GetGameServices().slotCountry = [](std::int32_t) { return std::int32_t{-1}; };
        GetGameServices().isAuthority = [] { return true; };
        UnitWorldTest::TearDown();
    }

    static std::vector<SentEvent> Sent() { return test::TakeSentEvents(); }
    static std::vector<std::uint16_t> Types(const std::vector<SentEvent>& sent) { return test::SentTypes(sent); }
    // The amount of each executed transfer, in order.
    static std::vector<std::pair<std::uint16_t, std::int32_t>> Transfers(const std::vector<SentEvent>& sent) {
        std::vector<std::pair<std::uint16_t, std::int32_t>> out;
        for (const SentEvent& s : sent)
            if (auto* t = dynamic_cast<CKVTransferTroopsEvent*>(s.event.get())) out.emplace_back(s.type, t->GetRecord().amount);
        return out;
    }
    static int Request(CKVEvent* event) {
        const int answer = InvokeDispatch(event);
        delete event;
        return answer;
    }
    static CKVID Id(const CKVUnit& unit) { return unit.CKVDynamicObject::GetID(); }
    static CKVEvent* Transfer(std::uint16_t type, const CKVUnit& from, const CKVUnit& to, std::int32_t amount) {
        return new CKVTransferTroopsEvent(type, kAllServersID, Id(from), Id(to), amount);
    }

    CKVServer router;
};

// ---- The router ----------------------------------------------------------------

TEST_F(ServerTest, RequestsToAllServersAreServedOnlyOnTheAuthority) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    Request(new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, kAllServersID, Id(*army)));
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_DISBAND_UNIT_}));

    // Ids the router does not know take nothing.
    EXPECT_EQ(Request(new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, CKVID{kIdTypeServer, 4}, Id(*army))), 0);
    EXPECT_TRUE(Sent().empty());

    // A networked machine that is not the host drops every request.
    GetGameServices().isAuthority = [] { return false; };
    Request(new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, kAllServersID, Id(*army)));
    Request(new CKVUnitMoveAddDestEvent(Id(*army), 4, 1));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ServerTest, ARequestFromAPlayerForAnotherCountrysUnitIsDropped) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    // Slot 1 plays country 4, slot 2 country 3 (the army's owner).
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 1 ? 4 : slot == 2 ? 3 : -1; };
    for (const auto& [slot, served] : std::vector<std::pair<std::int32_t, bool>>{{1, false}, {7, false}, {2, true}}) {
        auto* request = new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, kAllServersID, Id(*army));
        request->SetSenderSlot(slot);
        Request(request);
        EXPECT_EQ(Sent().size(), served ? 1u : 0u) << "slot " << slot;
    }
}

// ---- Troop requests ----------------------------------------------------------------

TEST_F(ServerTest, TransfersMoveWhatTheCountsAllow) {
    struct Case {
        const char* what;
        bool naval;
        std::uint16_t request;
        float have;
        std::int32_t asked;
        std::int32_t moved;  // -1: refused
    };
    const Case cases[] = {
        {"900 of 1500 infantry would leave fewer than 1000", false, _CKVEVT_REQUEST_TRANSFER_INFANTRY_, 1500, 900, 1500},
        {"500 of 3000 infantry", false, _CKVEVT_REQUEST_TRANSFER_INFANTRY_, 3000, 500, 500},
        {"more infantry than there is moves all", false, _CKVEVT_REQUEST_TRANSFER_INFANTRY_, 3000, 5000, 3000},
        {"artillery leaving fewer than 10 pieces", false, _CKVEVT_REQUEST_TRANSFER_ARTILLERY_, 15, 8, 15},
        {"more warships than the fleet has", true, _CKVEVT_REQUEST_TRANSFER_WARSHIPS_, 3, 5, -1},
        {"two of three warships", true, _CKVEVT_REQUEST_TRANSFER_WARSHIPS_, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CKVLandUnit> armyA, armyB;
        std::unique_ptr<CKVNavalUnit> fleetA, fleetB;
        CKVUnit* from = nullptr;
        CKVUnit* to = nullptr;
        if (c.naval) {
            from = &Stand(fleetA, a, 4);
            to = &Stand(fleetB, a, 4);
        } else {
            from = &Stand(armyA, a, 1);
            to = &Stand(armyB, a, 1);
        }
        const int slot = c.request == _CKVEVT_REQUEST_TRANSFER_ARTILLERY_ || c.request == _CKVEVT_REQUEST_TRANSFER_WARSHIPS_ ? 0 : 2;
        from->counts[slot] = c.have;
        Request(Transfer(c.request, *from, *to, c.asked));
        const auto moved = Transfers(Sent());
        if (c.moved < 0) {
            EXPECT_TRUE(moved.empty());
        } else {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(moved[0].first, c.request + 6);
            EXPECT_EQ(moved[0].second, c.moved);
        }
        P(1).units->RemoveAll();
        P(4).units->RemoveAll();
    }
}

TEST_F(ServerTest, ADetachmentTakesAQuarterOfTheInfantryAndATenthOfTheCavalryWithinTheirCaps) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 20000;
    army->cavalry() = 5000;
    Request(new CKVUnitEvent(_CKVEVT_REQUEST_CREATE_DETACHMENT_, kAllServersID, Id(*army)));
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].type, _CKVEVT_CREATE_ARMY_);
    EXPECT_EQ(Transfers(sent), (std::vector<std::pair<std::uint16_t, std::int32_t>>{
                                   {_CKVEVT_TRANSFER_INFANTRY_, 4000}, {_CKVEVT_TRANSFER_CAVALRY_, 500}}));
    // The new army's identity is the one the transfers name.
    const auto& created = dynamic_cast<CKVBuildArmyEvent&>(*sent[0].event).GetRecord();
    EXPECT_EQ(dynamic_cast<CKVTransferTroopsEvent&>(*sent[1].event).GetRecord().otherUnit, created.unit);
    EXPECT_EQ(created.province, 1);
}

TEST_F(ServerTest, MergingNeedsTwoIdleUnitsOfOneOwner) {
    std::unique_ptr<CKVLandUnit> mine, other, theirs;
    Stand(mine, a, 1).infantry() = 3000;
    Stand(other, a, 1).infantry() = 2000;
    other->cavalry() = 500;
    Stand(theirs, b, 1).infantry() = 2000;

    Request(new CKVUnitMergeEvent(CKVUnitMergeEventData{}));  // names nobody
    auto merge = [&](CKVUnit& x, CKVUnit& y) {
        CKVUnitMergeEvent event;
        event.GetRecord().unit = Id(x);
        event.GetRecord().otherUnit = Id(y);
        return HandleTroopRequest(&event);
    };
    merge(*mine, *theirs);
    EXPECT_TRUE(Sent().empty()) << "two owners";

    CKVCombat battle(1);
    Fight(*other, battle, 0);
    merge(*mine, *other);
    EXPECT_TRUE(Sent().empty()) << "one of them fights";
    battle.End();

    merge(*mine, *other);
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_TRANSFER_INFANTRY_, _CKVEVT_TRANSFER_CAVALRY_,
                                                         _CKVEVT_TRANSFER_ARTILLERY_, _CKVEVT_TRANSFER_ALL_LEADERS_,
                                                         _CKVEVT_DISBAND_UNIT_}));
    other->removed = 1;
    EXPECT_EQ(merge(*mine, *other), 3) << "a unit on its way out";
    EXPECT_TRUE(Sent().empty());
    other->removed = 0;
}

TEST_F(ServerTest, ASiegeForceDetachmentLargerThanTheArmyIsRefused) {
    CKVCity city;
    city.SetFortressLevel(2);  // 2 × 5000 × 1.2 = 12000 men
    P(2).SetCity(&city);
    for (const auto& [men, served] : std::vector<std::pair<float, bool>>{{10000, false}, {24000, true}}) {
        std::unique_ptr<CKVLandUnit> army;
        Stand(army, a, 2).infantry() = men;
        CKVCombat siege(4);
        Fight(*army, siege, 0);
        Request(new CKVUnitEvent(_CKVEVT_REQUEST_DETACH_SIEGE_FORCE_, kAllServersID, Id(*army)));
        const auto sent = Sent();
        if (served) {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent[0].type, _CKVEVT_CREATE_ARMY_);
            EXPECT_EQ(Transfers(sent)[0].second, 12000);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        siege.End();
        P(2).units->RemoveAll();
    }
    P(2).SetCity(nullptr);
}

TEST_F(ServerTest, AnOverloadedFleetHandsItsArmiesOnOrLosesThem) {
    // Fleet A carries 4 regiments and has room for none now; B is the
    // fleet that took its ships.
    struct Case {
        const char* what;
        float bWarships;    // B's room: 2 regiments a warship
        bool bCarries;      // B already carries an army
        std::vector<std::uint16_t> expected;
    };
    const Case cases[] = {
        {"B has room but no army: one is made aboard it first", 4, false, {_CKVEVT_CREATE_ARMY_ON_FLEET_}},
        {"B has room and an army: the excess moves to it", 4, true,
         {_CKVEVT_TRANSFER_INFANTRY_, _CKVEVT_TRANSFER_CAVALRY_, _CKVEVT_TRANSFER_ARTILLERY_}},
        {"B is full: the excess dies", 0, false, {_CKVEVT_UNITLOSSES_}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CKVNavalUnit> fleetA, fleetB;
        std::unique_ptr<CKVLandUnit> cargo, aboardB;
        Stand(fleetA, a, 3);
        Stand(fleetB, a, 3).warships() = c.bWarships;
        Stand(cargo, a, 0).infantry() = 4000;
        fleetA->EmbarkArmy(cargo.get());
        if (c.bCarries) {
            Stand(aboardB, a, 0).infantry() = 1000;
            fleetB->warships() = 4;
            fleetB->EmbarkArmy(aboardB.get());
        }
        FixTransportOverload(fleetA.get(), fleetB.get());
        const auto sent = Sent();
        // Only the first step is seen: the new army's handler belongs to
        // the country, which the test leaves out.
        std::vector<std::uint16_t> types = Types(sent);
        ASSERT_GE(types.size(), c.expected.size());
        types.resize(c.expected.size());
        EXPECT_EQ(types, c.expected);
        if (c.expected[0] == _CKVEVT_TRANSFER_INFANTRY_) {
            EXPECT_EQ(Transfers(sent)[0].second, 4000);
        }
        if (c.expected[0] == _CKVEVT_UNITLOSSES_) {
            EXPECT_FLOAT_EQ(dynamic_cast<CKVUnitLossesEvent&>(*sent[0].event).GetRecord().amount, 4000.0f);
        }
        fleetA->cargo.RemoveAll();
        fleetB->cargo.RemoveAll();
        cargo->carrier = nullptr;
        if (aboardB) aboardB->carrier = nullptr;
        // The country's handler made the new army aboard B: it outlives B.
        a.units.ForEach([](CKVUnit* unit) {
            if (CKVLandUnit* army = unit->AsLandUnit()) army->carrier = nullptr;
        });
        P(3).units->RemoveAll();
    }
}

// ---- The move cycle ------------------------------------------------------------------

class MoveServerTest : public ServerTest {
protected:
    // Country 3 holds the whole land of the map here.
    void SetUp() override {
        ServerTest::SetUp();
        for (std::int32_t id : {2, 5}) {
            P(id).SetOwner(&a);
            P(id).SetController(&a);
        }
    }
    void Order(CKVUnit& unit, std::int32_t province, bool replace) {
        Request(new CKVUnitMoveAddDestEvent(Id(unit), static_cast<std::uint16_t>(province), replace ? 1 : 0));
    }
    // The dated move updates waiting, by their target (null: cancelled).
    static std::vector<std::pair<CKVID, GameDate>> Pending() {
        std::vector<std::pair<CKVID, GameDate>> out;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            if (event->GetType() == _CKVEVT_MOVE_UPDATE_) out.emplace_back(event->GetTarget(), event->GetDate());
        });
        return out;
    }
};

TEST_F(MoveServerTest, AnOrderSendsThePathTimesTheFirstLegAndArrivesOnItsDate) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    Order(*army, 5, true);
    const auto sent = Sent();
    ASSERT_EQ(Types(sent), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEPATH_, _CKVEVT_UNITMOVEDATE_}));
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{2, 5}));
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].first, kUnitServerID);
    EXPECT_EQ(pending[0].second, army->GetLegEndDate());
    EXPECT_EQ(army->GetLegStartDate(), GetCurrentDate());
    ASSERT_NE(army->pendingMoveUpdate, nullptr);

    // The leg ends: the next one is timed before the unit moves.
    SetCurrentDate(army->GetLegEndDate());
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(army->location, 2);
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEDATE_, _CKVEVT_UNITMOVE_}));
    EXPECT_EQ(Pending().size(), 1u);
}

TEST_F(MoveServerTest, ANewOrderKeepsOrRestartsTheLegByItsFirstStep) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    Order(*army, 2, true);
    const GameDate arrival = army->GetLegEndDate();
    SetCurrentDate(GameDate{12, 3, 1500});
    Sent();

    // Same first step: the running leg and its date stay.
    Order(*army, 5, true);
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEPATH_}));
    EXPECT_EQ(army->GetLegEndDate(), arrival);
    EXPECT_EQ(Pending().size(), 1u);

    // An appended order schedules nothing.
    Order(*army, 1, false);
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEPATH_}));
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{2, 5, 2, 1}));

    // Another first step: the pending update reaches nobody, a new leg
    // starts today.
    Order(*army, 4, true);
    EXPECT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEPATH_, _CKVEVT_UNITMOVEDATE_}));
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    int cancelled = 0;
    for (const auto& [target, date] : pending) cancelled += target.IsSet() ? 0 : 1;
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(army->GetLegStartDate(), (GameDate{12, 3, 1500}));

    // The cancelled update falls due and is dropped: the army never
    // reaches the province of the old leg.
    SetCurrentDate(arrival);
    GetScheduler().RunReadyEvents();
    EXPECT_NE(army->location, 2);
}

TEST_F(MoveServerTest, HaltsLegsOfThirtyDaysAndUnitsInCombat) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    // A replace order to where the idle unit stands halts it: nothing moves.
    Order(*army, 1, true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Pending().empty());

    // A leg between provinces that are not neighbours takes 30 days.
    ScheduleMoveLeg(1, *army, 5);
    GameDate thirty = GetCurrentDate();
    AddDaysToDate(thirty, 30);
    EXPECT_EQ(army->GetLegEndDate(), thirty);
    CancelPendingMoveUpdate(*army);
    Sent();

    // An assault holds the unit; a battle makes its side retreat.
    CKVCombat assault(5);
    Fight(*army, assault, 0);
    Order(*army, 2, true);
    EXPECT_TRUE(Sent().empty());
    assault.End();
    CKVCombat battle(1);
    battle.CKVDynamicObject::AssignNewID();
    Fight(*army, battle, 0);
    Order(*army, 2, true);
    const auto sent = Sent();
    // The retreat comes first; the battle then sends the side away.
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(sent[0].event->GetType(), _CKVEVT_COMBAT_RETREAT_);
    EXPECT_EQ(dynamic_cast<CKVRetreatEvent&>(*sent[0].event).GetRecord().value, 2);
    battle.End();
}

TEST_F(MoveServerTest, ARetreatingUnitWithNowhereToGoIsDeleted) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    army->retreating = 1;
    Order(*army, 12, true);  // the coast beyond the sea: no land path
    const auto sent = Sent();
    ASSERT_EQ(Types(sent), (std::vector<std::uint16_t>{_CKVEVT_UNITDELETE_}));
    EXPECT_EQ(sent[0].target, a.GetID());
}

TEST_F(MoveServerTest, AnArmyTooBigForTheFleetBoardsWhatFitsAndTheRestIsSplitOff) {
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).warships() = 2;  // room for 4 regiments
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 4).infantry() = 5000;
    army->cavalry() = 2000;
    army->artillery() = 10;
    EmbarkArmyOnFleets(*P(3).units, *army);
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].type, _CKVEVT_CREATE_ARMY_);
    // The army keeps 4000 infantry: the rest goes to the split-off army.
    EXPECT_EQ(Transfers(sent), (std::vector<std::pair<std::uint16_t, std::int32_t>>{
                                   {_CKVEVT_TRANSFER_INFANTRY_, 1000},
                                   {_CKVEVT_TRANSFER_CAVALRY_, 2000},
                                   {_CKVEVT_TRANSFER_ARTILLERY_, 10}}));
    EXPECT_EQ(sent.back().type, _CKVEVT_UNITMOVE_);
    const auto& board = dynamic_cast<CKVUnitMoveEvent&>(*sent.back().event).GetRecord();
    EXPECT_EQ(board.province, 3);
    EXPECT_EQ(board.unit, Id(*fleet));
}

// An army's order into a sea zone with a coast boards the idle fleet
// there that has room for it; without room nothing is sent.
TEST_F(MoveServerTest, AnArmyOrderedIntoASeaZoneBoardsTheFleetWaitingThere) {
    ASSERT_TRUE(P(3).TouchesLand());
    ASSERT_FALSE(P(3).IsCoastal()) << "the coastal flag is a land province's";
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).transports() = 1;  // room for 3 regiments
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 4).infantry() = 5000;
    Order(*army, 3, true);
    EXPECT_TRUE(Sent().empty()) << "5 regiments find no room";
    army->infantry() = 3000;
    Order(*army, 3, true);
    ASSERT_EQ(Types(Sent()), (std::vector<std::uint16_t>{_CKVEVT_UNITMOVEPATH_, _CKVEVT_UNITMOVEDATE_}));
    EXPECT_EQ(Route(*army), (std::vector<std::int32_t>{3}));
}

TEST_F(MoveServerTest, TheMonthDeletesABeatenUnitThatStoppedThroughItsOwnersDeleteEvent) {
    // The month runs on the authority alone: the removal must travel as the
    // owner's delete event so that every machine loses the unit.
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    army->retreating = 1;
    a.units.AddTail(army.get());
    RunUnitMonth();
    const auto sent = Sent();
    std::int32_t deletes = 0;
    for (const SentEvent& s : sent) {
        if (s.type != _CKVEVT_UNITDELETE_) continue;
        ++deletes;
        EXPECT_EQ(s.target, a.GetID());
    }
    EXPECT_EQ(deletes, 1);
    a.units.RemoveAll();
    P(1).units->RemoveAll();
}

TEST_F(MoveServerTest, TheMonthSparesAComputerCountrysFleetsButNotAHumans) {
    AllocateControllerKinds();
    SetControllerKind(3, 1);  // human
    SetControllerKind(4, 0);  // computer
    // No home coast beside the sea zone: the fleets there suffer.
    for (std::int32_t id : {1, 2, 4, 5}) P(id).SetOwner(nullptr);
    struct Case {
        CKVCountry* owner;
        bool expectLosses;
    };
    for (const Case& c : {Case{&a, true}, Case{&b, false}}) {
        std::unique_ptr<CKVNavalUnit> fleet;
        Stand(fleet, *c.owner, 3).warships() = 10;  // long at sea
        fleet->putToSeaDate = GameDate{0, 0, 1490};
        c.owner->units.AddTail(fleet.get());
        ASSERT_GT(fleet->GetAttritionRate(), 0.0f);
        RunUnitMonth();
        int losses = 0;
        for (const SentEvent& s : Sent()) losses += s.type == _CKVEVT_UNITLOSSES_ ? 1 : 0;
        EXPECT_EQ(losses, c.expectLosses ? 1 : 0);
        c.owner->units.RemoveAll();
        P(3).units->RemoveAll();
    }
    FreeControllerKinds();
}

}  // namespace
