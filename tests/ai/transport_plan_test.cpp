// The transport plan on the sample game's authority: the route and the
// capacity, the march to the coast, the fleet request, boarding, sailing,
// landing and the look-ahead of a fleet under way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/military_plan.h"
#include "ai/request.h"
#include "ai/unit_orders.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "frontend/config_record.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

using test::MilitaryProbe;

// Looks at the input queue without running it, so a test sees an order before any frame carries it
// out. The records are copied, so the result stays usable after the queue is dropped.
std::vector<CKVUnitMoveAddDestEventData> QueuedMovesOf(const CKVUnit* unit) {
    std::vector<CKVUnitMoveAddDestEventData> out;
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        if (auto* move = dynamic_cast<CKVUnitMoveAddDestEvent*>(e); move != nullptr && move->GetRecord().unit == unit->GetID())
            out.push_back(move->GetRecord());
    });
    return out;
}

// Counts the stop requests of all units together, so a test that wants an exact number starts from
// a queue emptied beforehand, as SetUp leaves it.
std::int32_t QueuedStops() {
    std::int32_t n = 0;
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) { n += e->GetType() == _CKVEVT_UNITMOVECANCEL_ ? 1 : 0; });
    return n;
}

// Fixture that finds its places on the sample map by their relations to each other instead of by
// fixed province ids. A test places an army on coast_ and sends it to across_, which needs a ship,
// or to inland_, which does not. SetUpTransport stops short of Begin, so a test can still change
// the army's state before the plan gives its first orders.
class TransportPlanTest : public test::AgentWorldTest {
protected:
    // Searches outward from each owned land province: coast, bordering sea zone, then land
    // bordering that zone. The first triple whose transport route passes exactly through the zone
    // is kept, and a failed search ends the test here instead of leaving null provinces to its
    // body.
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        GetScheduler().DropInputEvents();
        // A coast of the country, its sea zone and land across it that the
        // transport route reaches through that sea zone; a land neighbour of the
        // coast.
        CKVLandUnit probe(ai);
        // Both counters serve the failure message below. No coasts means no owned land borders a
        // sea zone; coasts without routes means that the path search refused each pair tried.
        std::int32_t coasts = 0, routes = 0;
        // The country's captains know the waters and coasts around.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id)) p->Discover(ai->GetIndex());
        // The break further down leaves only the innermost loop. This loop and the next one stop
        // because they test across_ themselves.
        for (auto* node = ai->ownedprovinces.GetHead(); node != nullptr && across_ == nullptr; node = node->next) {
            CProvince* p = GetProvince(node->item);
            if (p == nullptr || !p->IsLand()) continue;
            for (std::int32_t i = 0; i < p->GetNeighbourCount() && across_ == nullptr; ++i) {
                CProvince* s = GetProvince(p->GetNeighbour(i));
                if (s == nullptr || !s->HasNavalTerrain()) continue;
                ++coasts;
                for (std::int32_t j = 0; j < s->GetNeighbourCount(); ++j) {
                    CProvince* b = GetProvince(s->GetNeighbour(j));
                    // Land that also borders the coast is passed over, since an army could then
                    // simply walk there and no sea leg would be certain.
                    if (b == nullptr || b == p || !b->IsLand() || p->IsNeighbour(b->GetId())) continue;
                    // Military access to the land across.
                    if (CKVCountry* owner = b->GetOwner(); owner != nullptr && owner != ai)
                        ai->GetDiplomacy()->relationrecords[owner->GetIndex()].access = 1;
                    // The search comes after access has been granted, because a goal the army may
                    // not enter is refused. The access stays granted for candidates that are then
                    // rejected.
                    CKVTransportPath sea;
                    if (!sea.FindPath(&probe, *p, *b)) continue;
                    ++routes;
                    // A path leaves out its start and includes its goal, so coast to sea zone to
                    // far shore counts 2. The head is compared as well, because the two shores may
                    // share another sea zone and the route could run through that one.
                    if (sea.GetCount() != 2 || sea.GetHeadItem() != s) continue;
                    coast_ = p;
                    sea_ = s;
                    across_ = b;
                    break;
                }
            }
        }
        ASSERT_NE(across_, nullptr) << "the sample country has no coast facing land across the sea: " << coasts << " coasts, " << routes
                                   << " routes";
        // A transport path of one step from coast to neighbour has no sea zone in it. That makes
        // inland_ a goal for which the same plan class has to manage without ships.
        for (std::int32_t i = 0; i < coast_->GetNeighbourCount() && inland_ == nullptr; ++i) {
            CProvince* n = GetProvince(coast_->GetNeighbour(i));
            CKVTransportPath path;
            if (n != nullptr && n->IsLand() && n->GetOwner() == ai && path.FindPath(&probe, *coast_, *n) &&
                path.GetCount() == 1)
                inland_ = n;
        }
        ASSERT_NE(inland_, nullptr);
        // The configuration record is shared by the whole process and the look-ahead test changes
        // it, so the value is kept for TearDown.
        savedDifficulty_ = GetConfigRecord().difficulty;
        // The country's transports: room for 60 regiments.
        PlaceFleet(sea_->GetId(), 0.0f, 0.0f, 20.0f);
    }
    void TearDown() override {
        // Puts back the difficulty and empties the queue, so that neither an altered setting nor
        // an order that was not run reaches the next test.
        GetConfigRecord().difficulty = savedDifficulty_;
        GetScheduler().DropInputEvents();
    }

    // A transport plan under a probe, set up for the army and the goal.
    CAITransportPlan* SetUpTransport(CKVUnit* army, CProvince* goal) {
        // Each call makes a new parent and overwrites parent_, so the field refers to the parent
        // of the latest plan only.
        parent_ = MakeMilitaryProbe(1.0f);
        auto* plan = new CAITransportPlan(king);
        plan->SetParent(parent_);
        plan->Setup(army, goal);
        // Setup answers through the priority: 1 for a plan that can be carried out, -1 for a
        // refusal. The threshold lies between the two, which avoids comparing floats for equality.
        if (plan->GetPriority() < -0.1f) {
            // A refused plan is not yet anyone's child, so it has to be deleted here. Once
            // AddChild has run, the tests leave the plan to its parent.
            delete plan;
            return nullptr;
        }
        parent_->AddChild(plan);
        return plan;
    }

    // Owned land province bordering sea_, where the armies start.
    CProvince* coast_ = nullptr;
    // Sea zone between the two shores. It is the first step of the route and therefore the
    // waypoint at which an army boards.
    CProvince* sea_ = nullptr;
    // Land beyond sea_ that does not border coast_. It may have another owner, in which case SetUp
    // has given the country access to it.
    CProvince* across_ = nullptr;
    // Owned land neighbour of coast_, one step away without a ship.
    CProvince* inland_ = nullptr;
    // Parent of the plan made by SetUpTransport; it receives the army when that plan finishes.
    MilitaryProbe* parent_ = nullptr;
    // Difficulty found at SetUp and written back by TearDown.
    std::int32_t savedDifficulty_ = 0;
};

// Checks the limit from both sides. With a capacity of 72, for instance, 72000 men fill 72
// regiments and sail, while 72001 men need a 73rd and are refused. The capacity is that of the
// whole country, so the fleet from SetUp counts along with the one placed here.
TEST_F(TransportPlanTest, RegimentsEqualToTheCapacitySailAndOneMoreDoesNot) {
    PlaceFleet(sea_->GetId(), 0.0f, 0.0f, 4.0f);
    const std::int32_t capacity = GetTransportCapacityOf(ai);
    ASSERT_GT(capacity, 0);
    CAITransportPlan plan(king);
    CKVUnit* fits = PlaceArmy(coast_->GetId(), 1000.0f * static_cast<float>(capacity));
    plan.Setup(fits, across_);
    EXPECT_FLOAT_EQ(plan.GetPriority(), 1.0f);
    EXPECT_EQ(plan.GetPath().GetCount(), 2);
    EXPECT_EQ(plan.GetPath().GetHeadItem(), sea_);
    // Setup may alter the army's numbers while it works, but has to leave them as it found them,
    // whatever it answers about the route.
    EXPECT_NEAR(fits->counts[2], 1000.0f * static_cast<float>(capacity), 0.01f) << "the counts are put back";

    CKVUnit* tooMany = PlaceArmy(coast_->GetId(), 1000.0f * static_cast<float>(capacity) + 1.0f);
    // The same plan object is set up again, so the refusal has to overwrite the priority of 1 left
    // by the army that fitted.
    plan.Setup(tooMany, across_);
    EXPECT_FLOAT_EQ(plan.GetPriority(), -1.0f);

    // A goal at sea has no transport route.
    plan.Setup(fits, sea_);
    EXPECT_FLOAT_EQ(plan.GetPriority(), -1.0f);
}

// With no sea zone on the route, Begin orders the march at once: no waypoint, no boarding and no
// fleet request. The single queued move leads straight to the goal.
TEST_F(TransportPlanTest, AGoalReachedByLandAsksNoFleetAndFinishesOnArrival) {
    CKVUnit* army = PlaceArmy(coast_->GetId(), 2000.0f);
    CAITransportPlan* plan = SetUpTransport(army, inland_);
    ASSERT_NE(plan, nullptr);
    plan->Begin(army);
    EXPECT_FALSE(plan->IsBoarding());
    EXPECT_EQ(plan->GetWaypoint(), nullptr);
    EXPECT_EQ(plan->GetRequest(kRequestFleet), nullptr);
    EXPECT_EQ(army->owningAgent, plan);
    const auto moves = QueuedMovesOf(army);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].province, inland_->GetId());
    // A value of 1 makes the move replace whatever route the army had, instead of being added
    // behind it.
    EXPECT_EQ(moves[0].replaceRoute, 1);

    GetScheduler().DropInputEvents();
    army->SetLocation(inland_->GetId());
    // Setting the location may already have told the plan of the arrival. The notice is given by
    // hand only if the plan has not finished, so a finished plan is not told twice.
    if (!plan->IsFinished()) plan->OnArmyPlaced(army);
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_EQ(army->owningAgent, parent_) << "the army goes back to the plan that asked";
}

// The army already stands beside the zone where it will board, so it needs no march, only a halt.
// Begin therefore queues one stop and no move, then asks for ships.
TEST_F(TransportPlanTest, AnArmyMovingBesideItsEmbarkationZoneIsHaltedAndAsksForFleets) {
    CKVUnit* army = PlaceArmy(coast_->GetId(), 3000.0f);
    // Gives the army a route leading away from the sea, so that Begin has a movement to halt.
    army->route.AddTail(inland_->GetId());
    CAITransportPlan* plan = SetUpTransport(army, across_);
    ASSERT_NE(plan, nullptr);
    plan->Begin(army);
    EXPECT_EQ(QueuedStops(), 1);
    EXPECT_TRUE(QueuedMovesOf(army).empty());
    EXPECT_TRUE(plan->IsBoarding());
    EXPECT_EQ(plan->GetWaypoint(), sea_);
    EXPECT_EQ(army->owningAgent, plan) << "the halt keeps the plan's army";
    auto* request = dynamic_cast<CAIFleetRequest*>(plan->GetRequest(kRequestFleet));
    ASSERT_NE(request, nullptr);
    // The request asks for exactly the room this army needs, counted in regiments and not in men.
    EXPECT_EQ(request->transportRoom, GetArmyRegiments(army));
    EXPECT_EQ(request->role, 1);
    // The plan's own halt does not end it when its notice arrives.
    army->route.RemoveAll();
    // Both notices pass the same army in the same state. The first uses up the plan's allowance
    // for the halt it ordered, so the second counts as a stop from elsewhere and cancels the plan.
    plan->OnArmyStopped(army);
    EXPECT_TRUE(plan->IsActive());
    // Any other stop does.
    plan->OnArmyStopped(army);
    EXPECT_TRUE(plan->IsCancelled());
}

// Follows the two stages of a crossing. While boarding, the waypoint is the sea zone and the army
// is ordered into it; once aboard, the waypoint becomes the far shore and the army is ordered
// ashore. The fleet gets no order because it already lies next to the landing.
TEST_F(TransportPlanTest, AFleetAtTheWaypointEmbarksTheArmyAndALandingNextToItNeedsNoFleetMove) {
    CKVUnit* army = PlaceArmy(coast_->GetId(), 3000.0f);
    CAITransportPlan* plan = SetUpTransport(army, across_);
    ASSERT_NE(plan, nullptr);
    plan->Begin(army);
    ASSERT_TRUE(plan->IsBoarding());
    GetScheduler().DropInputEvents();

    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(plan->AddFleet(fleet));
    EXPECT_EQ(fleet->owningAgent, plan);
    const auto embark = QueuedMovesOf(army);
    ASSERT_EQ(embark.size(), 1u) << "the army boards in the sea zone";
    EXPECT_EQ(embark[0].province, sea_->GetId());
    // A met request may be removed or kept as satisfied; both are accepted, as long as no open
    // request remains.
    EXPECT_TRUE(plan->GetRequest(kRequestFleet) == nullptr || plan->GetRequest(kRequestFleet)->IsSatisfied());

    // Aboard: the landing province borders the sea zone.
    GetScheduler().DropInputEvents();
    // The boarding order was dropped with the queue, so the embarkation is done directly and the
    // plan is then told of it, as the event would have led to.
    static_cast<CKVNavalUnit*>(fleet)->EmbarkArmy(static_cast<CKVLandUnit*>(army));
    plan->OnArmyPlaced(army);
    EXPECT_FALSE(plan->IsBoarding());
    EXPECT_EQ(plan->GetWaypoint(), across_);
    EXPECT_TRUE(QueuedMovesOf(fleet).empty()) << "no fleet move";
    const auto landing = QueuedMovesOf(army);
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_EQ(landing[0].province, across_->GetId());
    EXPECT_EQ(landing[0].replaceRoute, 1);
}

// An army that starts aboard skips the boarding stage. The plan takes the carrying fleet from the
// king's list, asks for no other and orders the landing while it is being started.
TEST_F(TransportPlanTest, AnArmyAboardHasItsFleetTakenOverAndSailsAtOnce) {
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 0.0f, 0.0f, 10.0f);
    CKVUnit* army = PlaceArmy(coast_->GetId(), 3000.0f);
    static_cast<CKVNavalUnit*>(fleet)->EmbarkArmy(static_cast<CKVLandUnit*>(army));
    // Location 0 marks an army that is aboard and stands in no province of its own.
    ASSERT_EQ(army->location, 0);
    EXPECT_EQ(SendArmyByTransport(army, MakeMilitaryProbe(1.0f), across_), kOrderSent);
    auto* plan = dynamic_cast<CAITransportPlan*>(army->owningAgent);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(fleet->owningAgent, plan);
    EXPECT_FALSE(king->GetFleetList()->Contains(fleet));
    EXPECT_FALSE(plan->IsBoarding());
    EXPECT_EQ(plan->GetRequest(kRequestFleet), nullptr) << "no fleet asked for";
    EXPECT_EQ(QueuedMovesOf(army).size(), 1u) << "ashore at once";
}

// One army for each answer: already at the goal, unable to take orders because it retreats, and
// without a usable route.
TEST_F(TransportPlanTest, SendArmyByTransportAnswersByCase) {
    MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
    CKVUnit* there = PlaceArmy(across_->GetId(), 1000.0f);
    EXPECT_EQ(SendArmyByTransport(there, plan, across_), kOrderThere);
    CKVUnit* fleeing = PlaceArmy(coast_->GetId(), 1000.0f);
    fleeing->retreating = 1;
    EXPECT_EQ(SendArmyByTransport(fleeing, plan, across_), kOrderUnavailable);
    // Ten million men make 10000 regiments, far beyond the transports at hand, so the refusal
    // comes from capacity and not from the map.
    CKVUnit* huge = PlaceArmy(coast_->GetId(), 1.0e7f);
    EXPECT_EQ(SendArmyByTransport(huge, plan, across_), kOrderNoPath);
    // None of the three answers may leave a child behind, not even the refusal for lack of a
    // route, and the refused army stays with the king.
    EXPECT_TRUE(plan->GetChildList().IsEmpty());
    EXPECT_EQ(huge->owningAgent, king);
}

// The caller gets true both for an army merely taken over at the goal and for one that has to be
// shipped. The holder differs: the calling plan itself in the first case, a transport plan under
// it in the second.
TEST_F(TransportPlanTest, MoveOrTransportTakesAnArmyWhereItStandsOrShipsIt) {
    MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
    CKVUnit* there = PlaceArmy(across_->GetId(), 1000.0f);
    EXPECT_TRUE(MoveOrTransport(plan, there, across_));
    EXPECT_EQ(there->owningAgent, plan);
    EXPECT_TRUE(plan->GetChildList().IsEmpty());

    CKVUnit* army = PlaceArmy(coast_->GetId(), 2000.0f);
    EXPECT_TRUE(MoveOrTransport(plan, army, across_));
    auto* transport = dynamic_cast<CAITransportPlan*>(army->owningAgent);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetParent(), plan);
    EXPECT_TRUE(transport->IsActive());
    EXPECT_EQ(transport->GetWaypoint(), sea_);

    CKVUnit* huge = PlaceArmy(coast_->GetId(), 1.0e7f);
    // Starts as true so that the false expected below must have been written by the call. The
    // later successful call begins with false for the same reason.
    bool fitted = true;
    EXPECT_FALSE(MoveOrTransport(plan, huge, across_, &fitted));
    EXPECT_FALSE(fitted) << "a refusal before the plan fits the army leaves it whole";
    EXPECT_EQ(huge->owningAgent, king);
    // The one child is the transport of the earlier army; the refusal has added none.
    EXPECT_EQ(plan->GetChildList().GetCount(), 1);

    CKVUnit* shipped = PlaceArmy(coast_->GetId(), 2000.0f);
    EXPECT_TRUE(MoveOrTransport(plan, shipped, across_, &fitted));
    EXPECT_TRUE(fitted);
}

// Identities are handed out by a counter, so a refusal that builds no plan still has to advance
// it, or plans made later would get other numbers.
TEST_F(TransportPlanTest, ARefusedRouteMakesNoPlanButUsesUpTheIdentityOfOne) {
    MilitaryProbe* plan = MakeMilitaryProbe(1.0f);
    CKVUnit* huge = PlaceArmy(coast_->GetId(), 1.0e7f);
    const std::int32_t agents = GetLiveAgentCount();
    const std::uint64_t notMade = GetTransportsNotMadeCount();
    // Drawing an identity uses one up. If this one is 100, the two refusals use 101 and 102, and
    // the plan made next has 103, which is first + 3.
    const std::int32_t first = NewAgentID().id;
    EXPECT_FALSE(MoveOrTransport(plan, huge, across_));
    EXPECT_EQ(SendArmyByTransport(huge, plan, across_), kOrderNoPath);
    EXPECT_EQ(GetLiveAgentCount(), agents);
    EXPECT_EQ(GetTransportsNotMadeCount(), notMade + 2);
    EXPECT_TRUE(plan->GetChildList().IsEmpty());

    // The plan made for a route found has the identity it had when each
    // refused plan was made and deleted, and the route Setup finds.
    CKVUnit* army = PlaceArmy(coast_->GetId(), 2000.0f);
    ASSERT_TRUE(MoveOrTransport(plan, army, across_));
    auto* transport = dynamic_cast<CAITransportPlan*>(army->owningAgent);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetID().id, first + 3);
    EXPECT_EQ(transport->GetTargetProvince(), across_->GetId());
    // A plan set up directly, outside MoveOrTransport, gives the route to compare with. Its army
    // equals the shipped one in size and place, so both searches start from the same question.
    CAITransportPlan alone(king);
    CKVUnit* twin = PlaceArmy(coast_->GetId(), 2000.0f);
    alone.Setup(twin, across_);
    ASSERT_FLOAT_EQ(alone.GetPriority(), 1.0f);
    std::vector<CProvince*> made;
    std::vector<CProvince*> setUp;
    transport->GetPath().ForEach([&](CProvince* p) { made.push_back(p); });
    alone.GetPath().ForEach([&](CProvince* p) { setUp.push_back(p); });
    // Compares the provinces in order, so a route of equal length through another zone would fail.
    EXPECT_EQ(made, setUp);
}

// The goal is set up once with access and once without. The first Setup shows that the route
// exists, so the later refusal can come only from the missing access.
TEST_F(TransportPlanTest, AGoalTheArmyMayNotEnterIsRefusedWithoutSearchingARoute) {
    CKVCountry* owner = across_->GetOwner();
    if (owner == nullptr || owner == ai) GTEST_SKIP() << "the land across is the country's own";
    CKVUnit* army = PlaceArmy(coast_->GetId(), 2000.0f);
    CAITransportPlan plan(king);
    plan.Setup(army, across_);
    ASSERT_FLOAT_EQ(plan.GetPriority(), 1.0f);
    ASSERT_TRUE(SearchesLeaveNoScratch());

    // Without military access the army may not enter the land across: the
    // plan is refused as it was after a search, and none is run.
    ai->GetDiplomacy()->relationrecords[owner->GetIndex()].access = 0;
    ASSERT_FALSE(army->CanEnterProvince(across_->GetId()));
    const std::uint64_t searches = GetPathSearchCount();
    plan.Setup(army, across_);
    EXPECT_FLOAT_EQ(plan.GetPriority(), -1.0f);
    // An unchanged search counter tells a refusal made beforehand from one that follows a failed
    // search; the priority is -1 in both cases.
    EXPECT_EQ(GetPathSearchCount(), searches);
    EXPECT_TRUE(plan.GetPath().IsEmpty());
    ai->GetDiplomacy()->relationrecords[owner->GetIndex()].access = 1;
}

// Tests both sides of the limit: the plan lives on with exactly 391 days gone and is cancelled at
// 392. No fleet is ever offered, so the request made by Begin stays open throughout.
TEST_F(TransportPlanTest, NoFleetForAYearAMonthAndADayCancels) {
    CKVUnit* army = PlaceArmy(coast_->GetId(), 3000.0f);
    CAITransportPlan* plan = SetUpTransport(army, across_);
    ASSERT_NE(plan, nullptr);
    plan->Begin(army);
    const GameDate start = plan->GetStartDate();
    GameDate day = start;
    AddDaysToDate(day, CAITransportPlan::kDaysWithoutFleet);
    SetCurrentDate(day);
    plan->OnTick(0);
    EXPECT_TRUE(plan->IsActive()) << "391 days is not yet past";
    AddDaysToDate(day, 1);
    SetCurrentDate(day);
    plan->OnTick(0);
    EXPECT_TRUE(plan->IsCancelled());
    // On cancelling, the army goes to the king, whereas a finished plan hands it to its parent.
    EXPECT_EQ(army->owningAgent, king);
}

// The chance is 20 times the difficulty plus 10 in a hundred: 10 at difficulty 0 and 50 at
// difficulty 2. The expected count is worked out from the same random sequence that the plan will
// then use, so the comparison is exact and not statistical.
TEST_F(TransportPlanTest, AFleetUnderWayLooksAheadWithTwentyTimesDifficultyPlusTenPercent) {
    CKVUnit* army = PlaceArmy(coast_->GetId(), 3000.0f);
    CAITransportPlan* plan = SetUpTransport(army, across_);
    ASSERT_NE(plan, nullptr);
    plan->Begin(army);
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 0.0f, 0.0f, 10.0f);
    // Hands over the fleet without AddFleet, which at the waypoint would also order the army
    // aboard.
    TakeUnitForAgent(fleet, plan);
    fleet->route.AddTail(across_->GetId());
    fleet->route.AddTail(sea_->GetId());
    for (std::int32_t difficulty : {0, 2}) {
        SCOPED_TRACE(difficulty);
        GetConfigRecord().difficulty = difficulty;
        // Seeding twice with one value replays the sequence. The counts agree only if each
        // OnFleetPlaced call draws as the loop here does, one RandomBelow(100) a time.
        SeedGameRandom(77);
        std::int32_t expected = 0;
        for (int i = 0; i < 100; ++i) expected += RandomBelow(100) < 20 * difficulty + 10 ? 1 : 0;
        SeedGameRandom(77);
        // The counter runs on across both difficulties, so only the difference belongs to this
        // round.
        const std::int32_t before = plan->GetLookAheadCount();
        for (int i = 0; i < 100; ++i) plan->OnFleetPlaced(fleet);
        EXPECT_EQ(plan->GetLookAheadCount() - before, expected);
        if (difficulty == 0) {
            // About 10 hits are to be expected in 100 draws at difficulty 0. The bounds make sure
            // that the seed gives a telling number, since an expected count of zero would also
            // match a plan that does nothing.
            EXPECT_GE(expected, 3);
            EXPECT_LE(expected, 20);
        }
    }
    EXPECT_TRUE(plan->IsActive());
}

}  // namespace
