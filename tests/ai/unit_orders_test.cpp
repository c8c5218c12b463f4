// The agents' unit orders on the sample game's authority: routes sent as
// add-destination requests, halts, claims and merges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_trace.h"
#include "ai/king.h"
#include "ai/province_values.h"
#include "ai/unit_orders.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

using test::ProbePlan;

// What one look at the input queue found: the full records of moves, but only the number of stops
// and merges, whichever units they concern.
struct Queued {
    std::vector<CKVUnitMoveAddDestEventData> moves;
    std::int32_t stops = 0;
    std::int32_t merges = 0;
};

// Leaves the queue as it is, so repeated calls see the same requests until the queue is dropped or
// run. Tests that count per step therefore drop it in between.
Queued QueuedRequests() {
    Queued q;
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        if (auto* move = dynamic_cast<CKVUnitMoveAddDestEvent*>(e)) q.moves.push_back(move->GetRecord());
        if (e->GetType() == _CKVEVT_UNITMOVECANCEL_) ++q.stops;
        if (e->GetType() == _CKVEVT_REQUEST_MERGE_) ++q.merges;
    });
    return q;
}

// Fixture with an owned home province, an owned neighbour one step away and a province at least
// two steps away. The tests claim armies for a probe plan and read the orders from the input
// queue; only those that check an order's effect run the queue.
class UnitOrdersTest : public test::AgentWorldTest {
protected:
    // Tries each owned land province as home until a neighbour and a farther province fit. All
    // three are set together, so far_ alone tells whether the search succeeded.
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        GetScheduler().DropInputEvents();
        // A province of the country with a land neighbour of its own, and
        // a province two land steps away by the land route.
        for (auto* node = ai->ownedprovinces.GetHead(); node != nullptr && far_ == nullptr; node = node->next) {
            CProvince* p = GetProvince(node->item);
            if (p == nullptr || !p->IsLand()) continue;
            for (std::int32_t i = 0; i < p->GetNeighbourCount() && far_ == nullptr; ++i) {
                CProvince* n = GetProvince(p->GetNeighbour(i));
                if (n == nullptr || !n->IsLand() || n->GetOwner() != ai) continue;
                CKVLandPath path;
                CKVLandUnit probe(ai);
                // Neighbours on the map need not be one step apart for an army, so the land route
                // itself has to confirm it.
                if (!path.FindPath(&probe, *p, *n) || path.GetCount() != 1) continue;
                for (std::int32_t j = 0; j < n->GetNeighbourCount(); ++j) {
                    CProvince* m = GetProvince(n->GetNeighbour(j));
                    // Provinces touching home are left out; any that remain take at least two
                    // steps.
                    if (m == nullptr || m == p || !m->IsLand() || p->IsNeighbour(m->GetId())) continue;
                    CKVLandPath two;
                    // The shortest way found may be longer than two steps and need not pass
                    // through near_. The tests therefore compare with the length of a path they
                    // search themselves instead of with the number 2.
                    if (two.FindPath(&probe, *p, *m) && two.GetCount() >= 2) {
                        home_ = p;
                        near_ = n;
                        far_ = m;
                        break;
                    }
                }
            }
        }
        ASSERT_NE(far_, nullptr) << "the sample country has no land province two steps from home";
        // Takes the first province with naval terrain, wherever it lies. It need not border home,
        // and it stays null if the map has none.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && sea_ == nullptr; ++id)
            if (CProvince* p = GetProvince(id); p != nullptr && p->HasNavalTerrain()) sea_ = p;
    }
    // Many tests end with orders still queued; these must not run in the next test.
    void TearDown() override { GetScheduler().DropInputEvents(); }

    CProvince* home_ = nullptr;
    CProvince* near_ = nullptr;
    // Goal of the route tests; unlike near_ it may belong to another country.
    CProvince* far_ = nullptr;
    CProvince* sea_ = nullptr;
};

// A table of cases in which each fresh army gets one order. The answer, the number of stops and
// the presence of moves are checked together, since an order that answers correctly could still
// queue something it should not.
TEST_F(UnitOrdersTest, MoveUnitToAnswersByCaseAndSendsOneRequestPerProvince) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVCountry* other = nullptr;
    // Takes the first country found that is not the agent's own, as owner for the foreign unit.
    for (std::int32_t index : game.Countries())
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != ai && other == nullptr) other = c;
    ASSERT_NE(other, nullptr);

    struct Case {
        const char* what;
        CProvince* target;
        // Number of steps before the target at which the unit should stop. With 1 and a route of
        // one step nothing is left to walk, so the unit counts as there already.
        std::int32_t stopShort;
        bool moving;
        bool retreating;
        bool foreign;
        // The answers exclude one another: there, unavailable, no path or sent. Only the last goes
        // with queued moves.
        std::int32_t answer;
        // A stop is expected only where the unit is on the move and already close enough. The
        // retreating army also has a route, but gets no stop because it takes no orders.
        std::int32_t stops;
        bool sendsMoves;
    };
    const Case cases[] = {
        {"own province", home_, 0, false, false, false, kOrderThere, 0, false},
        {"stop short 1 toward a neighbour, moving", near_, 1, true, false, false, kOrderThere, 1, false},
        {"stop short 1 toward a neighbour, standing", near_, 1, false, false, false, kOrderThere, 0, false},
        {"retreating", far_, 0, true, true, false, kOrderUnavailable, 0, false},
        {"another country's unit", far_, 0, false, false, true, kOrderUnavailable, 0, false},
        {"an army to the sea", sea_, 0, false, false, false, kOrderNoPath, 0, false},
        {"two steps", far_, 0, false, false, false, kOrderSent, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetScheduler().DropInputEvents();
        CKVUnit* army = PlaceArmy(home_->GetId(), 3000.0f);
        // The claim comes before the case makes the army retreating or foreign, so the plan holds
        // it in every case and the answer tests only the order.
        ClaimUnitForAgent(army, plan);
        if (c.moving) army->route.AddTail(near_->GetId());
        army->retreating = c.retreating ? 1 : 0;
        if (c.foreign) army->owner = other;
        EXPECT_EQ(plan->MoveUnitTo(army, c.target, c.stopShort), c.answer);
        const Queued q = QueuedRequests();
        EXPECT_EQ(q.stops, c.stops);
        EXPECT_EQ(!q.moves.empty(), c.sendsMoves);
        // Halted or refused, the unit stays with its holder.
        EXPECT_EQ(army->owningAgent, plan);
        if (c.sendsMoves) {
            CKVLandPath path;
            // The reference route is searched with the army itself from where it still stands; the
            // queued moves have not been run.
            ASSERT_TRUE(path.FindPath(army, *home_, *far_));
            ASSERT_EQ(static_cast<std::int32_t>(q.moves.size()), path.GetCount());
            std::int32_t i = 0;
            path.ForEach([&](CProvince* p) {
                EXPECT_EQ(q.moves[static_cast<std::size_t>(i)].province, p->GetId());
                // Only the first request replaces the old route and the rest are added behind it.
                // A path of near_ then far_ gives the flags 1 and 0; with 1 on both, only far_
                // would be left as the route.
                EXPECT_EQ(q.moves[static_cast<std::size_t>(i)].replaceRoute, i == 0 ? 1 : 0);
                EXPECT_EQ(q.moves[static_cast<std::size_t>(i)].unit, army->GetID());
                ++i;
            });
        }
        // The army stays on the map while the later cases run, so the changes made for this case
        // are undone.
        army->route.RemoveAll();
        army->retreating = 0;
        army->owner = ai;
    }
}

// Separates sending from carrying out. MoveUnitTo only queues requests, so code that reads the
// route in the same frame still finds the old one.
TEST_F(UnitOrdersTest, TheQueuedRequestsGiveTheUnitItsRouteAtTheNextFrame) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* army = PlaceArmy(home_->GetId(), 3000.0f);
    ClaimUnitForAgent(army, plan);
    ASSERT_EQ(plan->MoveUnitTo(army, far_, 0), kOrderSent);
    EXPECT_TRUE(army->route.IsEmpty()) << "nothing happens before the next frame";
    GetScheduler().RunInputEvents();
    ASSERT_FALSE(army->route.IsEmpty());
    // The destination is the end of the route, so it matches only if the requests were carried out
    // in their order.
    EXPECT_EQ(army->GetDestination(), far_->GetId());
}

// Covers a halt given on behalf of a plan that has already ended. The unit must not stay with a
// finished holder, so the halt also passes it to the king and enters it in his list.
TEST_F(UnitOrdersTest, AHaltedUnitWhoseHolderEndedGoesToTheKing) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* army = PlaceArmy(home_->GetId(), 3000.0f);
    ClaimUnitForAgent(army, plan);
    army->route.AddTail(near_->GetId());
    plan->Cancel();
    // The cancelled plan let go of its armies; the unit is the plan's again
    // for the test.
    army->owningAgent = plan;
    HaltUnit(plan, army);
    EXPECT_EQ(army->owningAgent, king);
    EXPECT_TRUE(king->GetArmyList()->Contains(army));
    EXPECT_EQ(QueuedRequests().stops, 1);
    // The stop is the agents' own, once.
    EXPECT_TRUE(TakeOwnStopMark(*army));
    EXPECT_FALSE(TakeOwnStopMark(*army));
}

// Four armies stand in one province, but only two may join: the same holder is required and the
// explorer's army is left out. The call names the army that survives, and the others are absorbed
// into it.
TEST_F(UnitOrdersTest, ArmiesOfOneHolderWithOneDestinationMergeAndAnExplorersNever) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* first = PlaceArmy(home_->GetId(), 3000.0f);
    CKVUnit* second = PlaceArmy(home_->GetId(), 2000.0f);
    CKVUnit* explorer = PlaceArmy(home_->GetId(), 1000.0f);
    CKVUnit* kings = PlaceArmy(home_->GetId(), 1500.0f);
    explorer->GetDefaultLeader().category = CKVLeader::kExplorer;
    // The king's army is left out of the claims, so it differs from the rest by its holder alone.
    for (CKVUnit* army : {second, explorer, first}) ClaimUnitForAgent(army, plan);

    EXPECT_FALSE(MergeUnitsForAgent(explorer, plan)) << "an explorer's army never merges";
    EXPECT_TRUE(MergeUnitsForAgent(first, plan));
    EXPECT_EQ(QueuedRequests().merges, 1) << "the explorer's and the king's armies stay apart";
    // The absorbed army loses its holder as soon as the merge is requested, before any frame runs,
    // so the plan cannot give it further orders.
    EXPECT_EQ(second->owningAgent, nullptr);
    EXPECT_FALSE(plan->armies.Contains(second));
    EXPECT_EQ(explorer->owningAgent, plan);
    EXPECT_EQ(kings->owningAgent, king);

    // The frame runs the merge, then what it left ready: the merged-away
    // army's removal ends with its deletion.
    const CKVID secondId = second->GetID();
    GetScheduler().RunInputEvents();
    // 3000 and 2000 men give 5000; the tolerance covers rounding in the float counts.
    EXPECT_NEAR(first->counts[2], 5000.0f, 0.5f);
    EXPECT_FALSE(ai->units.Contains(second));
    // The removal takes two steps: the merge takes the army out of the country's units, and the
    // deletion follows only with the work left ready.
    RunReady();
    EXPECT_EQ(ResolveID(secondId), nullptr) << "the merged-away army is deleted";
    EXPECT_EQ(ResolveID(first->GetID()), first);
}

// Something in the province that has its say on merging.
class Occupant : public CAIProvinceOccupant {
public:
    // Gives the same answer for any province and reads the flag at each call, so a test can change
    // its mind between two merges.
    bool AllowsMerging(const CProvince& /*province*/) const override { return allows; }
    bool allows = false;
};

// The same two armies are refused and then merged, with nothing changed but the occupant's answer,
// so the refusal can come only from the occupant.
TEST_F(UnitOrdersTest, AnOccupantOfTheProvinceDecidesWhetherItsArmiesMerge) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* first = PlaceArmy(home_->GetId(), 3000.0f);
    CKVUnit* second = PlaceArmy(home_->GetId(), 2000.0f);
    ClaimUnitForAgent(second, plan);
    ClaimUnitForAgent(first, plan);
    Occupant occupant;
    // The province keeps a pointer to this local object, which is why changing the flag later
    // takes effect.
    SetProvinceOccupant(home_->GetId(), &occupant);
    EXPECT_FALSE(MergeUnitsForAgent(first, plan));
    EXPECT_EQ(QueuedRequests().merges, 0);
    EXPECT_EQ(second->owningAgent, plan) << "an army kept apart stays with its holder";
    occupant.allows = true;
    EXPECT_TRUE(MergeUnitsForAgent(first, plan));
    EXPECT_EQ(QueuedRequests().merges, 1);
    // The occupant lives on this function's stack, so it is withdrawn before the function ends and
    // the pointer goes stale.
    SetProvinceOccupant(home_->GetId(), nullptr);
    EXPECT_EQ(GetProvinceOccupant(home_->GetId()), nullptr);
}

// Two claims are traced, one from the king and one of an army without a holder, and a third is
// made with the hook off.
TEST_F(UnitOrdersTest, AClaimIsTracedWithTheCountsRoundedUpThePlaceAndTheOldHolder) {
    std::vector<std::string> lines;
    SetAITraceHook([&](const char* line) { lines.emplace_back(line); });
    ProbePlan* plan = MakePlan(1.0f);
    // Fractions are rounded up, not to the nearest: 2999.2 is shown as 3000 and 0.5 as 1, giving
    // (0/1/3000).
    CKVUnit* army = PlaceArmy(home_->GetId(), 2999.2f, 0.5f);
    CKVUnit* loose = PlaceArmy(home_->GetId(), 1000.0f);
    loose->owningAgent = nullptr;
    // An army has no holder only when both sides agree: its own pointer is empty and the king's
    // list no longer contains it.
    king->GetArmyList()->Remove(loose);
    // Making the plan and placing the armies may have been traced too; only the claims below are
    // to be counted.
    lines.clear();
    ClaimUnitForAgent(army, plan);
    ClaimUnitForAgent(loose, plan);
    // An empty hook turns tracing off. The hook refers to the local vector, so it must also be
    // gone before this function returns.
    SetAITraceHook({});
    ClaimUnitForAgent(army, king);
    ASSERT_EQ(lines.size(), 2u) << "no trace once the hook is off";
    // The spaces on both sides make the whole number match, so that province 12 is not found in
    // 112.
    const std::string place = " in " + std::to_string(home_->GetId()) + " ";
    EXPECT_NE(lines[0].find("(0/1/3000)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(place), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("from King"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("from NONE"), std::string::npos) << lines[1];
    // A backward search limited to position 0 finds the name only at the very start, so this
    // checks that the line begins with it.
    EXPECT_EQ(lines[0].rfind(plan->GetTypeName(), 0), 0u) << lines[0];
}

// The armies share place and holder but not destination: the first stays and the second has a
// route. Joining them would lose one of the two orders.
TEST_F(UnitOrdersTest, ArmiesHeadingToDifferentPlacesDoNotMerge) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* first = PlaceArmy(home_->GetId(), 3000.0f);
    CKVUnit* second = PlaceArmy(home_->GetId(), 2000.0f);
    ClaimUnitForAgent(first, plan);
    ClaimUnitForAgent(second, plan);
    second->route.AddTail(near_->GetId());
    EXPECT_FALSE(MergeUnitsForAgent(first, plan));
    EXPECT_EQ(QueuedRequests().merges, 0);
}

// The claim and the order come in one call. The route is searched with the safe land path, so the
// expected length comes from that class and not from the plain land path.
TEST_F(UnitOrdersTest, ClaimAndMoveTakesTheUnitSendsItsRouteLessTheStepsShort) {
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* army = PlaceArmy(home_->GetId(), 3000.0f);
    EXPECT_TRUE(ClaimAndMoveUnitSafeLand(plan, army, far_, 1));
    EXPECT_EQ(army->owningAgent, plan);
    EXPECT_FALSE(king->GetArmyList()->Contains(army));
    CKVSafeLandPath path;
    ASSERT_TRUE(path.FindPath(army, *home_, *far_));
    const Queued q = QueuedRequests();
    // Stopping one step short leaves off the last province: a path of three provinces gives two
    // requests, and one of two gives a single request that also replaces the old route.
    ASSERT_EQ(static_cast<std::int32_t>(q.moves.size()), path.GetCount() - 1);
    EXPECT_EQ(q.moves.front().replaceRoute, 1);

    // A retreating unit is neither claimed nor moved.
    GetScheduler().DropInputEvents();
    CKVUnit* fleeing = PlaceArmy(home_->GetId(), 3000.0f);
    fleeing->retreating = 1;
    EXPECT_FALSE(ClaimAndMoveUnitSafeLand(plan, fleeing, far_, 0));
    EXPECT_EQ(fleeing->owningAgent, king);
    EXPECT_TRUE(QueuedRequests().moves.empty());
}

// In a tutorial the call answers true although it neither claims nor moves the unit, so a caller
// cannot read true as proof that an order was sent.
TEST_F(UnitOrdersTest, InATutorialClaimAndMoveLeavesTheUnitAlone) {
    if (GetScenarioInformation() != nullptr) GTEST_SKIP() << "the sample game has a header of its own";
    ProbePlan* plan = MakePlan(1.0f);
    CKVUnit* army = PlaceArmy(home_->GetId(), 3000.0f);
    {
        // Nothing is done to pass this object on: while it exists it serves as the scenario's
        // header. The inner braces end its life before the final checks.
        CKVScenarioInformation tutorial;
        tutorial.tutorial = 1;
        ASSERT_TRUE(IsTutorialScenario());
        EXPECT_TRUE(ClaimAndMoveUnitSafeLand(plan, army, far_, 0));
    }
    EXPECT_EQ(army->owningAgent, king);
    EXPECT_TRUE(QueuedRequests().moves.empty());
}

// Runs one check over the six ways in which a unit can reach the king. In each, a second unit of
// his already waits in the same province, and the unit just handed over is the one that survives
// the merge.
TEST_F(UnitOrdersTest, TheKingJoinsItsIdleUnitsStandingTogetherBeforeHandingThemOut) {
    ASSERT_NE(sea_, nullptr);
    using Hand = void (*)(CAIKing&, CKVUnit*);
    // The third field is a plain function pointer, which the lambdas in the table convert to
    // because they capture nothing.
    struct Case {
        const char* what;
        bool fleet;
        Hand hand;
    };
    const Case cases[] = {
        {"a fleet handed to the king", true, [](CAIKing& k, CKVUnit* u) { k.AddFleet(u); }},
        {"an army handed to the king", false, [](CAIKing& k, CKVUnit* u) { k.AddArmy(u); }},
        {"an army out of a fight", false, [](CAIKing& k, CKVUnit* u) { k.OnArmyLeavesCombat(u); }},
        {"a fleet out of a fight", true, [](CAIKing& k, CKVUnit* u) { k.OnFleetLeavesCombat(u); }},
        {"an army placed", false, [](CAIKing& k, CKVUnit* u) { k.OnArmyPlaced(u); }},
        {"a fleet placed", true, [](CAIKing& k, CKVUnit* u) { k.OnFleetPlaced(u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetScheduler().DropInputEvents();
        const std::int32_t at = c.fleet ? sea_->GetId() : home_->GetId();
        CKVUnit* waiting = c.fleet ? PlaceFleet(at, 3.0f) : PlaceArmy(at, 3000.0f);
        CKVUnit* unit = c.fleet ? PlaceFleet(at, 2.0f) : PlaceArmy(at, 2000.0f);
        c.hand(*king, unit);
        EXPECT_EQ(QueuedRequests().merges, 1);
        // The direction matters to the caller: the unit it has just passed keeps its holder, and
        // the one that was waiting is given up.
        EXPECT_EQ(waiting->owningAgent, nullptr) << "merged away into the unit";
        EXPECT_EQ(unit->owningAgent, king);
        // Out of the way of the next case.
        for (CKVUnit* u : {waiting, unit}) {
            if (c.fleet)
                king->RemoveFleet(u);
            else
                king->RemoveArmy(u);
            u->owningAgent = nullptr;
        }
    }
    GetScheduler().DropInputEvents();
}

}  // namespace
