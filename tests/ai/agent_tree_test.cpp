// The agent tree, plans and the king's requests on the sample game's
// authority with one king started.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/request.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "support/scheduled_events.h"
#include "world/Province.h"

namespace {

using test::ProbePlan;

class Minister : public CAIMinister {
public:
    Minister(CAIKing* king) : CAIMinister(king->GetOwner(), king) {}
};

// A kill for the agent waits in the queue, for this machine only.
bool KillQueuedFor(const CKVID& id) {
    for (const test::WaitingEvent& e : test::WaitingEvents())
        if (e.type == _CKVEVT_KILL_ && e.target == id && !e.sent) return true;
    return false;
}

class AgentTreeTest : public test::AgentWorldTest {
protected:
    // A plan of low priority that asked for barracks near the capital until
    // the king had none left to give; its last request still waits (null
    // when the king never ran out).
    ProbePlan* PlanHoldingEveryBarrack(CProvince* capital) {
        ProbePlan* low = MakePlan(1.0f);
        for (std::int32_t i = 0; i < 200 && low->GetRequest(kRequestBarrack) == nullptr; ++i) {
            king->RequestBarrack(low, capital);
            king->ServeRequests(kRequestBarrack);
        }
        return low->GetRequest(kRequestBarrack) != nullptr ? low : nullptr;
    }
};

TEST_F(AgentTreeTest, TheStartedKingHoldsTheCountrysUnitsProvincesAndPools) {
    ASSERT_NE(king, nullptr);
    EXPECT_TRUE(king->IsActive());
    EXPECT_TRUE(king->IsKing());
    EXPECT_STREQ(king->GetTypeName(), "King");
    EXPECT_EQ(king->GetID().type, kIdTypeAgent);
    EXPECT_EQ(ResolveIdentity(king->GetID()), king);
    EXPECT_EQ(king->GetProvinceList().GetCount(), ai->ownedprovinces.GetCount());
    king->GetProvinceList().ForEach([&](CProvince* p) { EXPECT_EQ(p->aiHolder, king); });
    ai->units.ForEach([&](CKVUnit* unit) { EXPECT_EQ(unit->owningAgent, king); });
    EXPECT_NEAR(king->GetMoney(), ai->treasury, 0.001f);
    EXPECT_NEAR(king->GetColonists(), ai->colonists, 0.001f);
    EXPECT_NEAR(king->GetDiplomats(), ai->diplomats, 0.001f);
    EXPECT_GE(king->GetFocus(), 0);
    EXPECT_LE(king->GetFocus(), 2);
    // Its first think is dated 20 to 39 days ahead (halved for a selectable
    // nation).
    bool tick = false;
    for (const test::WaitingEvent& e : test::WaitingEvents())
        if (e.type == _CKVEVT_AI_TICK_ && e.target == king->GetID()) tick = true;
    EXPECT_TRUE(tick);
}

TEST_F(AgentTreeTest, TheKingCancelledReleasesNothingAndQueuesItsKill) {
    ProbePlan* plan = MakePlan(5.0f);
    plan->pools[kRequestMoney] = 40.0f;
    const CKVID id = king->GetID();
    const std::int32_t alive = GetLiveAgentCount();
    const std::int32_t tree = 1 + CountDescendants(*king);
    ASSERT_GE(tree, 3);
    ai->CancelKing();
    EXPECT_FALSE(ai->HasKing());
    EXPECT_EQ(ai->king, nullptr);
    EXPECT_TRUE(KillQueuedFor(id));
    EXPECT_TRUE(plan->IsCancelled()) << "its active child is cancelled";
    EXPECT_EQ(king->GetMoney(), 0.0f) << "the plan's money went nowhere";
    ai->units.ForEach([](CKVUnit* unit) { EXPECT_EQ(unit->owningAgent, nullptr); });
    RunReady();
    EXPECT_EQ(ResolveIdentity(id), nullptr);
    EXPECT_EQ(GetLiveAgentCount(), alive - tree)
        << "the king and its whole tree (its ministers, the architect and their plans) are deleted";
}

TEST_F(AgentTreeTest, HasKingIsFalseAfterCancelAndAfterRelease) {
    EXPECT_TRUE(ai->HasKing());
    ai->ReleaseAI();
    EXPECT_FALSE(ai->HasKing());
    EXPECT_TRUE(ai->IsKingReleased());
    ai->CancelKing();  // nothing left to cancel
    EXPECT_FALSE(ai->HasKing());
}

TEST_F(AgentTreeTest, APlanFinishedUnderAnActiveMinisterDiesAtTheNextUndatedDelivery) {
    auto* minister = new Minister(king);
    minister->SetParent(king);
    king->AddChild(minister);
    minister->Start();
    ProbePlan* plan = MakePlan(2.0f, minister);
    plan->pools[kRequestMoney] = 25.0f;
    plan->pools[kRequestColonists] = 0.5f;
    const float money = king->GetMoney();
    const CKVID id = plan->GetID();
    ai->treasury += 25.0f;  // the plan's money is the country's
    plan->Finish();
    EXPECT_TRUE(minister->GetChildren().empty());
    EXPECT_NEAR(king->GetMoney(), money + 25.0f, 0.01f);
    EXPECT_NE(ResolveIdentity(id), nullptr) << "alive until its kill is delivered";
    EXPECT_TRUE(KillQueuedFor(id));
    RunReady();
    EXPECT_EQ(ResolveIdentity(id), nullptr);
}

TEST_F(AgentTreeTest, AStoppedAgentCancelsItsActiveChildAndRemovesTheOther) {
    ProbePlan* parent = MakePlan(3.0f);
    ProbePlan* active = MakePlan(3.0f, parent);
    auto* idle = new ProbePlan(king, 3.0f);
    idle->SetParent(parent);
    parent->AddChild(idle);
    parent->Stop();
    EXPECT_FALSE(parent->IsActive());
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(active->IsCancelled());
    EXPECT_FALSE(idle->IsCancelled());
    EXPECT_TRUE(KillQueuedFor(active->GetID()));
    EXPECT_TRUE(KillQueuedFor(idle->GetID()));
}

TEST_F(AgentTreeTest, ASubPlansSubPlanHasTheTopPlanAsRootAndUsesUnitsThere) {
    ProbePlan* top = MakePlan(7.0f);
    ProbePlan* sub = MakePlan(1.0f, top);
    ProbePlan* subsub = MakePlan(9.0f, sub);
    EXPECT_EQ(sub->GetRootPlan(), top);
    EXPECT_EQ(subsub->GetRootPlan(), top);
    EXPECT_FLOAT_EQ(subsub->GetRootPriority(), 7.0f);
    EXPECT_FALSE(sub->ComparePriority(*subsub));
    EXPECT_FALSE(subsub->ComparePriority(*sub));
    ProbePlan* other = MakePlan(6.0f);
    EXPECT_TRUE(subsub->ComparePriority(*other));

    CKVUnit* unit = MakeArmy(ai->capital);
    subsub->AssignUnit(unit);
    EXPECT_TRUE(top->UsesUnit(unit)) << "listed at the root";
    EXPECT_TRUE(sub->UsesUnit(unit));
    EXPECT_TRUE(unit->followers.Contains(top));
}

TEST_F(AgentTreeTest, ARetreatingUnitIsNotAssignedAndOneAssignedTwiceIsListedOnce) {
    ProbePlan* plan = MakePlan(2.0f);
    CKVUnit* unit = MakeArmy(ai->capital);
    struct Case {
        bool retreating;
        int times;
        int expected;
    } cases[] = {{true, 1, 0}, {false, 1, 1}, {false, 2, 1}};
    for (const Case& c : cases) {
        plan->ReleaseAllUnits();
        unit->retreating = c.retreating ? 1 : 0;
        for (int i = 0; i < c.times; ++i) plan->AssignUnit(unit);
        EXPECT_EQ(plan->UsesUnit(unit) ? 1 : 0, c.expected) << c.retreating << c.times;
        std::int32_t entries = 0;
        unit->followers.ForEach([&](CAIAgent* a) { entries += a == plan ? 1 : 0; });
        EXPECT_EQ(entries, c.expected);
    }
    unit->retreating = 0;
}

TEST(PlanNames, TheTypeNamesAndTheUndefinedOnes) {
    struct Case {
        std::int32_t type;
        const char* name;
    } cases[] = {{0, "_CAI_PLAN_GATHERARMIES_"},  {7, "_CAI_PLAN_BUILDARMY_"},
                 {46, "_CAI_PLAN_ASK_HOLD_AREA_"}, {59, "_CAI_PLAN_MISSIONARY_"},
                 {68, "_CAI_PLAN_WARNING_"},       {69, "_CAI_PLAN_UNDEFINED_"},
                 {1000, "_CAI_PLAN_UNDEFINED_"},    {-1, "_CAI_PLAN_UNDEFINED_"}};
    for (const Case& c : cases) EXPECT_STREQ(GetPlanTypeName(c.type), c.name) << c.type;
}

TEST(KingFocus, TheDrawPicksTheFocusByTheWeights) {
    // W2 = 50, W3 = 100: 0..100 consolidation, 101..150 expansion, above war.
    struct Case {
        std::int64_t r;
        std::int32_t focus;
    } cases[] = {{0, kFocusConsolidation}, {100, kFocusConsolidation}, {101, kFocusExpansion},
                 {150, kFocusExpansion},   {151, kFocusWar},             {999, kFocusWar}};
    for (const Case& c : cases) EXPECT_EQ(ChooseFocus(c.r, 50, 100), c.focus) << c.r;
    EXPECT_EQ(ChooseFocus(0, 0, 0), kFocusConsolidation) << "all weights 0";
}

// ---- Requests ---------------------------------------------------------------

TEST_F(AgentTreeTest, RequestsGoInByRootPriorityAndTiesKeepTheirOrder) {
    ProbePlan* low = MakePlan(1.0f);
    ProbePlan* high = MakePlan(9.0f);
    ProbePlan* mid = MakePlan(5.0f);
    ProbePlan* midToo = MakePlan(5.0f);
    ProbePlan* sub = MakePlan(0.5f, high);  // counts as its root's 9
    for (ProbePlan* p : {low, high, mid, midToo, sub}) king->RequestDiplomats(p, 1.0f);
    std::vector<CAIPlan*> order;
    king->GetRequestList(kRequestDiplomats).ForEach([&](CAIRequest* r) { order.push_back(r->GetPlan()); });
    EXPECT_EQ(order, (std::vector<CAIPlan*>{high, sub, mid, midToo, low}));
    // A second placement raises the amount and keeps the place.
    king->RequestDiplomats(low, 2.0f);
    EXPECT_FLOAT_EQ(low->GetRequest(kRequestDiplomats)->GetAmount(), 3.0f);
    EXPECT_EQ(king->GetRequestList(kRequestDiplomats).GetCount(), 5);
}

TEST_F(AgentTreeTest, AHolderLosesMoneyOnlyWhenItsPriorityPlusATenthIsBelowTheRequesters) {
    struct Case {
        float holder, requester;
        bool loses;
    } cases[] = {{1.0f, 1.05f, false}, {1.0f, 1.1f, false}, {1.0f, 1.2f, true}, {3.0f, 2.0f, false}};
    for (const Case& c : cases) {
        ai->treasury = 100.0f;
        king->TakeMoney(king->GetMoney());
        ProbePlan* holder = MakePlan(c.holder);
        king->AddMoney(100.0f);
        king->RequestMoney(holder, 100.0f);
        king->ServeRequests(kRequestMoney);
        ASSERT_FLOAT_EQ(holder->GetMoney(), 100.0f);
        EXPECT_TRUE(king->GetHolderList(kRequestMoney).Contains(holder));
        ProbePlan* requester = MakePlan(c.requester);
        king->RequestMoney(requester, 60.0f);
        king->ServeRequests(kRequestMoney);
        EXPECT_FLOAT_EQ(requester->GetMoney(), c.loses ? 60.0f : 0.0f) << c.holder << " " << c.requester;
        EXPECT_FLOAT_EQ(holder->GetMoney(), c.loses ? 40.0f : 100.0f);
        // What it lost is asked for again at once, at its own priority.
        const CAIRequest* again = holder->GetRequest(kRequestMoney);
        EXPECT_EQ(again != nullptr, c.loses);
        if (again != nullptr) {
            EXPECT_FLOAT_EQ(again->GetAmount(), 60.0f);
        }
        requester->Cancel();
        holder->Cancel();
        RunReady();
    }
}

// A requester that, handed money, makes another plan give up at once.
class CancellingRequester : public ProbePlan {
public:
    using ProbePlan::ProbePlan;
    void AddMoney(float x) override {
        ProbePlan::AddMoney(x);
        if (victim != nullptr) {
            CAIPlan* plan = victim;
            victim = nullptr;
            plan->Cancel();
        }
    }
    CAIPlan* victim = nullptr;
};

TEST_F(AgentTreeTest, AHolderThatGivesUpWhileTheKingTakesFromHoldersLeavesNoPlaceInAnyHolderList) {
    ai->treasury = 1000.0f;
    WithdrawEconomyRequests();
    king->TakeMoney(king->GetMoney());
    king->AddMoney(300.0f);
    ProbePlan* first = MakePlan(1.0f);
    ProbePlan* second = MakePlan(1.0f);
    ProbePlan* third = MakePlan(1.5f);
    for (ProbePlan* p : {first, second, third}) king->RequestMoney(p, 100.0f);
    king->ServeRequests(kRequestMoney);
    ASSERT_FLOAT_EQ(second->GetMoney(), 100.0f);
    // The second also holds diplomats (a list the money's taking does not sweep).
    king->AddResourceHolder(kRequestDiplomats, second);
    king->AddResourceHolder(kRequestDiplomats, third);
    auto* requester = new CancellingRequester(king, 5.0f);
    requester->AttachTo(king);
    requester->victim = second;
    king->RequestMoney(requester, 150.0f);
    king->ServeRequests(kRequestMoney);
    // Taken from the first (all of it), then the second gave up and the
    // third, next in line, gave the rest.
    EXPECT_FLOAT_EQ(requester->GetMoney(), 150.0f);
    EXPECT_FLOAT_EQ(first->GetMoney(), 0.0f);
    EXPECT_FLOAT_EQ(third->GetMoney(), 50.0f);
    auto holders = [&](std::int32_t kind) {
        std::vector<CAIPlan*> out;
        king->GetHolderList(kind).ForEach([&](CAIPlan* p) { out.push_back(p); });
        return out;
    };
    EXPECT_EQ(holders(kRequestMoney), (std::vector<CAIPlan*>{first, third, requester}));
    // The diplomats' list loses the plan's place at its own next taking.
    ai->diplomats = 10.0f;
    third->AddDiplomats(2.0f);
    ProbePlan* envoy = MakePlan(6.0f);
    king->TakeDiplomats(king->GetDiplomats());
    king->RequestDiplomats(envoy, 1.0f);
    king->ServeRequests(kRequestDiplomats);
    EXPECT_FLOAT_EQ(envoy->GetDiplomats(), 1.0f);
    EXPECT_EQ(holders(kRequestDiplomats), (std::vector<CAIPlan*>{third}));
    // Later takings find the lists as they are.
    ProbePlan* late = MakePlan(7.0f);
    king->RequestMoney(late, 10.0f);
    king->ServeRequests(kRequestMoney);
    EXPECT_FLOAT_EQ(late->GetMoney(), 10.0f);
    for (CAIPlan* p : {static_cast<CAIPlan*>(late), static_cast<CAIPlan*>(envoy), static_cast<CAIPlan*>(requester),
                       static_cast<CAIPlan*>(first), static_cast<CAIPlan*>(third)})
        p->Cancel();
    RunReady();
}

// A requester that, handed diplomats, makes another plan ask for one.
class PromptingRequester : public ProbePlan {
public:
    using ProbePlan::ProbePlan;
    void AddDiplomats(float x) override {
        ProbePlan::AddDiplomats(x);
        if (prompted != nullptr) {
            CAIPlan* plan = prompted;
            prompted = nullptr;
            GetKing()->RequestDiplomats(plan, 1.0f);
        }
    }
    CAIPlan* prompted = nullptr;
};

TEST_F(AgentTreeTest, ARequestEnteredDuringAServeIsServedThenOnlyWhenItLandsPastTheNextRequest) {
    // The walk serves the requester (6), then 4, then 2; the prompted
    // request goes in by its priority while the requester is served.
    struct Case {
        float priority;
        bool served;
    } cases[] = {{9.0f, false}, {5.0f, false}, {3.0f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        ai->diplomats = 10.0f;
        WithdrawEconomyRequests();
        king->TakeDiplomats(king->GetDiplomats());
        king->AddDiplomats(10.0f);
        auto* requester = new PromptingRequester(king, 6.0f);
        requester->AttachTo(king);
        ProbePlan* middle = MakePlan(4.0f);
        ProbePlan* last = MakePlan(2.0f);
        ProbePlan* prompted = MakePlan(c.priority);
        requester->prompted = prompted;
        for (ProbePlan* p : {static_cast<ProbePlan*>(requester), middle, last}) king->RequestDiplomats(p, 1.0f);
        king->ServeRequests(kRequestDiplomats);
        EXPECT_FLOAT_EQ(requester->GetDiplomats(), 1.0f) << c.priority;
        EXPECT_FLOAT_EQ(middle->GetDiplomats(), 1.0f) << c.priority;
        EXPECT_FLOAT_EQ(last->GetDiplomats(), 1.0f) << c.priority;
        EXPECT_FLOAT_EQ(prompted->GetDiplomats(), c.served ? 1.0f : 0.0f) << c.priority;
        // An unserved one waits for the next tick, in its place.
        EXPECT_EQ(king->GetRequestList(kRequestDiplomats).GetCount(), c.served ? 0 : 1) << c.priority;
        king->ServeRequests(kRequestDiplomats);
        EXPECT_FLOAT_EQ(prompted->GetDiplomats(), 1.0f) << c.priority;
        for (ProbePlan* p : {static_cast<ProbePlan*>(requester), middle, last, prompted}) p->Cancel();
        RunReady();
    }
}

TEST_F(AgentTreeTest, ThePoolsNeverExceedTheCountrysStock) {
    ai->colonists = 2.0f;
    ai->diplomats = 3.0f;
    king->AddColonists(100.0f);
    king->AddDiplomats(100.0f);
    EXPECT_FLOAT_EQ(king->GetColonists(), 2.0f);
    EXPECT_FLOAT_EQ(king->GetDiplomats(), 3.0f);
    // Money: the pool and what the plans hold together stay within the
    // treasury.
    ai->treasury = 50.0f;
    WithdrawEconomyRequests();
    ProbePlan* plan = MakePlan(2.0f);
    king->AddMoney(1000.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 50.0f);
    king->RequestMoney(plan, 20.0f);
    king->ServeRequests(kRequestMoney);
    EXPECT_FLOAT_EQ(plan->GetMoney(), 20.0f);
    king->AddMoney(1000.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 30.0f);
    // A country in debt: the total is raised to the treasury.
    ai->treasury = -10.0f;
    king->ClampMoneyPool();
    EXPECT_FLOAT_EQ(king->GetMoney() + plan->GetMoney(), -10.0f);
}

TEST_F(AgentTreeTest, OneResourceTickPerKindIsPostedForTomorrow) {
    ai->diplomats = 5.0f;
    king->AddDiplomats(5.0f);
    ProbePlan* a = MakePlan(2.0f);
    ProbePlan* b = MakePlan(3.0f);
    king->RequestDiplomats(a, 1.0f);
    king->RequestDiplomats(b, 1.0f);
    king->RequestColonists(a, 100.0f);  // the pool is short: no tick
    EXPECT_EQ(WaitingTicks(kRequestDiplomats), 1);
    EXPECT_EQ(WaitingTicks(kRequestColonists), 0);
    EXPECT_TRUE(king->IsTickPending(kRequestDiplomats));
    GameDate tomorrow = GetCurrentDate();
    AddDaysToDate(tomorrow, 1);
    for (const test::WaitingEvent& e : test::WaitingEvents())
        if (e.type == _CKVEVT_TICK_RESOURCE_) {
            EXPECT_EQ(e.date, tomorrow);
            EXPECT_FALSE(e.sent) << "the tick stays on the authority";
        }
    RunDays(1);
    EXPECT_FALSE(king->IsTickPending(kRequestDiplomats));
    EXPECT_FLOAT_EQ(a->GetDiplomats(), 1.0f);
    EXPECT_FLOAT_EQ(b->GetDiplomats(), 1.0f);
    EXPECT_EQ(king->GetRequestList(kRequestDiplomats).GetCount(), 0) << "satisfied requests are deleted";
    EXPECT_EQ(a->GetRequest(kRequestDiplomats), nullptr);
}

TEST_F(AgentTreeTest, AFirstBarrackRequestLeavesAmountTwoAndOneProvinceSatisfiesIt) {
    ProbePlan* plan = MakePlan(4.0f);
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    king->RequestBarrack(plan, capital);
    const CAIRequest* request = plan->GetRequest(kRequestBarrack);
    ASSERT_NE(request, nullptr);
    EXPECT_FLOAT_EQ(request->GetAmount(), 2.0f);
    king->ServeRequests(kRequestBarrack);
    if (plan->barracks.IsEmpty()) GTEST_SKIP() << "no province of the country may recruit";
    EXPECT_EQ(plan->barracks.GetCount(), 1);
    EXPECT_EQ(plan->barracks.GetHeadItem()->aiHolder, plan);
    EXPECT_EQ(plan->GetRequest(kRequestBarrack), nullptr) << "satisfied and deleted";
    EXPECT_TRUE(king->GetHolderList(kRequestBarrack).Contains(plan));
    // Released, the plan hands the province back to the king.
    CProvince* held = plan->barracks.GetHeadItem();
    plan->Cancel();
    EXPECT_EQ(held->aiHolder, king);
    EXPECT_FALSE(king->GetHolderList(kRequestBarrack).Contains(plan));
}

TEST_F(AgentTreeTest, OneBarrackServeTakesAProvinceFromALowHolderForEachHigherRequestInTurn) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    // A plan of low priority takes every province the king can give.
    ProbePlan* low = PlanHoldingEveryBarrack(capital);
    ASSERT_NE(low, nullptr) << "the king never ran out of provinces to give";
    const std::int32_t held = low->barracks.GetCount();
    if (held < 3) GTEST_SKIP() << "fewer than three provinces of the country may recruit";
    // The king has none left: each higher request takes one of the low
    // plan's, one after another in a single serve, and the third request
    // (the low plan's own) is left waiting.
    ProbePlan* first = MakePlan(5.0f);
    ProbePlan* second = MakePlan(4.0f);
    king->RequestBarrack(first, capital);
    king->RequestBarrack(second, capital);
    king->ServeRequests(kRequestBarrack);
    EXPECT_EQ(first->barracks.GetCount(), 1);
    EXPECT_EQ(second->barracks.GetCount(), 1);
    EXPECT_EQ(low->barracks.GetCount(), held - 2);
    EXPECT_EQ(first->GetRequest(kRequestBarrack), nullptr);
    EXPECT_EQ(second->GetRequest(kRequestBarrack), nullptr);
    EXPECT_NE(low->GetRequest(kRequestBarrack), nullptr);
    // Served again with nothing new to give, nothing moves.
    king->RequestBarrack(second, capital);
    king->ServeRequests(kRequestBarrack);
    EXPECT_EQ(second->barracks.GetCount(), 2) << "taken from the low plan, still below it";
    EXPECT_EQ(low->barracks.GetCount(), held - 3);
}

// A plan that gives up as soon as it is handed a barrack: the province goes
// back to the king in the middle of the serve.
class GivingUpOnABarrack : public ProbePlan {
public:
    using ProbePlan::ProbePlan;
    void AddBarrackProvince(CProvince* p) override {
        ProbePlan::AddBarrackProvince(p);
        if (!givenUp) {
            givenUp = true;
            Cancel();
        }
    }
    bool givenUp = false;
};

TEST_F(AgentTreeTest, AProvinceHandedBackToTheKingDuringAServeServesTheNextRequest) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    ProbePlan* low = PlanHoldingEveryBarrack(capital);
    ASSERT_NE(low, nullptr) << "the king never ran out of provinces to give";
    const std::int32_t held = low->barracks.GetCount();
    if (held < 2) GTEST_SKIP() << "fewer than two provinces of the country may recruit";
    // The king has nothing for the first request, which takes one of the
    // low plan's and gives it straight back to the king: the king serves
    // the second request with it.
    auto* quitter = new GivingUpOnABarrack(king, 5.0f);
    quitter->AttachTo(king);
    ProbePlan* second = MakePlan(4.0f);
    king->RequestBarrack(quitter, capital);
    king->RequestBarrack(second, capital);
    king->ServeRequests(kRequestBarrack);
    ASSERT_TRUE(quitter->givenUp);
    EXPECT_EQ(second->barracks.GetCount(), 1);
    EXPECT_EQ(low->barracks.GetCount(), held - 1) << "the second request was served by the king";
}

TEST_F(AgentTreeTest, AnArmyWithoutHolderGoesToTheKingAndOutAtALaterTick) {
    CKVUnit* army = MakeArmy(ai->capital);
    king->RemoveArmy(army);
    army->owningAgent = nullptr;
    ProbePlan* plan = MakePlan(20.0f);
    king->RequestArmy(plan, 1.0e9f, 1.0f, 1.0f, GetProvince(army->GetLocation()), 0);
    king->ServeRequests(kRequestArmy);
    EXPECT_EQ(army->owningAgent, king) << "met without a holder: the king's";
    EXPECT_TRUE(plan->armies.IsEmpty());
    king->ServeRequests(kRequestArmy);
    EXPECT_EQ(army->owningAgent, plan);
    EXPECT_TRUE(plan->armies.Contains(army));
}

TEST_F(AgentTreeTest, OnlyTheFirstHundredOf150ArmiesAreMet) {
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    for (int i = 0; i < 150; ++i) MakeArmy(capital->GetID().id);
    ProbePlan* plan = MakePlan(20.0f);
    king->RequestArmy(plan, 1.0e9f, 1.0f, 1.0f, capital, 0);
    king->ServeRequests(kRequestArmy);
    EXPECT_EQ(plan->armies.GetCount(), 100);
}

TEST_F(AgentTreeTest, AnInactiveKingConsumesTicksWithoutActing) {
    CKVAI* other = nullptr;
    for (std::int32_t index : game.Countries())
        if (auto* c = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); c != nullptr && c != ai && c->king != nullptr) {
            other = c;
            break;
        }
    ASSERT_NE(other, nullptr);
    CAIKing* idle = other->king;
    ASSERT_FALSE(idle->IsActive());
    CKVTickResourceEvent tick(idle->GetID());
    tick.GetRecord().value = kRequestMoney;
    EXPECT_EQ(idle->OnEvent(&tick), kEventTaken);
    tick.GetRecord().value = 99;
    EXPECT_EQ(king->OnEvent(&tick), kEventTaken) << "a kind above 8 is taken and ignored";
    CKVGenericEvent area(_CKVEVT_ADD_OWNERAREA_, idle->GetID());
    EXPECT_EQ(idle->OnEvent(&area), kEventTaken);
    EXPECT_EQ(idle->GetResourceTicksServed(), 0);
}

TEST_F(AgentTreeTest, ASelectableNationAtWarThinksEveryTwoToFourDays) {
    std::unique_ptr<CKVScenarioInformation> made;
    CKVScenarioInformation* header = GetScenarioInformation();
    if (header == nullptr) {
        made = std::make_unique<CKVScenarioInformation>();
        header = GetScenarioInformation();
    }
    ASSERT_NE(header, nullptr);
    const bool listed = header->selectable.Contains(ai->GetIndex());
    if (!listed) header->selectable.AddTail(ai->GetIndex());
    ai->diplomacy->atwarwithanyone = 1;
    std::vector<int> seen(40, 0);
    for (int i = 0; i < 400; ++i) ++seen[static_cast<std::size_t>(king->GetTickDelay())];
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    EXPECT_EQ(seen[2] + seen[3] + seen[4], 400);
    ai->diplomacy->atwarwithanyone = 0;
    if (!listed) header->selectable.Remove(ai->GetIndex());
    for (int i = 0; i < 100; ++i) {
        const std::int32_t d = king->GetTickDelay();
        EXPECT_GE(d, 20);
        EXPECT_LE(d, 39);
    }
}

TEST_F(AgentTreeTest, ThinkingPostsTicksForWaitingRequestsAndReArmsItself) {
    ProbePlan* plan = MakePlan(2.0f);
    king->RequestColonists(plan, 50.0f);  // short: no tick yet
    ASSERT_EQ(WaitingTicks(kRequestColonists), 0);
    king->OnTick(0);
    EXPECT_EQ(WaitingTicks(kRequestColonists), 1);
    std::int32_t thinks = 0;
    for (const test::WaitingEvent& e : test::WaitingEvents())
        if (e.type == _CKVEVT_AI_TICK_ && e.target == king->GetID()) ++thinks;
    EXPECT_EQ(thinks, 2) << "the start's think and the next one";
}

TEST_F(AgentTreeTest, TeardownLeavesNoAgent) {
    MakePlan(1.0f);
    MakePlan(2.0f, MakePlan(3.0f));
    for (std::int32_t index : game.Countries())
        if (CKVCountry* country = GetCountryByIndex(index)) country->ReleaseAI();
    DeleteAllAgents();
    EXPECT_EQ(GetLiveAgentCount(), 0);
}

TEST_F(AgentTreeTest, AChildForgetsOnlyTheParentItHasWhenThatParentGoes) {
    // Parents set and changed without the child lists, as a plan handed on
    // (a transport's army, a garrison's request) can be.
    auto* first = new CAIAgent(ai);
    auto* second = new CAIAgent(ai);
    auto* child = new CAIAgent(ai);
    auto* other = new CAIAgent(ai);
    child->SetParent(first);
    other->SetParent(first);
    child->SetParent(second);
    delete first;
    EXPECT_EQ(child->GetParent(), second) << "the first parent no longer has the child";
    EXPECT_EQ(other->GetParent(), nullptr);
    delete second;
    EXPECT_EQ(child->GetParent(), nullptr);
    // A child that goes first leaves nothing behind in its parent.
    auto* parent = new CAIAgent(ai);
    child->SetParent(parent);
    other->SetParent(parent);
    delete child;
    delete parent;
    EXPECT_EQ(other->GetParent(), nullptr);
    delete other;
}

// A unit that changes sides leaves its old holder behind: the plan that
// held it no longer lists it and the unit names no agent of the country it
// left, whoever takes it over (the rebels in a civil war, or a
// computer-run country whose king does not run). The old country's agents
// then go, as at a game's end, and the units after them.
TEST_F(AgentTreeTest, AUnitThatChangesSidesLetsGoOfItsOldOwnersAgent) {
    CKVCountry* rebels = GetCountryByIndex(GetRebelsCountryIndex());
    CKVAI* other = nullptr;
    for (std::int32_t index : game.Countries())
        if (auto* c = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); c != nullptr && c != ai && other == nullptr)
            other = c;
    ASSERT_NE(rebels, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->king == nullptr || !other->king->IsActive());
    CProvince* capital = ai->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    const std::int32_t sea = game.FleetSeaZones().empty() ? capital->GetId() : game.FleetSeaZones().front();

    struct Case {
        CKVCountry* taker;
        bool fleet;
    };
    std::vector<CKVUnit*> moved;
    for (const Case& c : {Case{rebels, false}, Case{rebels, true}, Case{other, false}, Case{other, true}}) {
        SCOPED_TRACE(testing::Message() << "taken by country " << c.taker->GetIndex() << (c.fleet ? ", a fleet" : ", an army"));
        CKVUnit* unit = c.fleet ? PlaceFleet(sea, 5.0f) : PlaceArmy(capital->GetId(), 1000.0f);
        auto* plan = MakeMilitaryProbe(5.0f);
        ClaimUnitForAgent(unit, plan);
        CKVUnitList& held = c.fleet ? *plan->GetFleetList() : *plan->GetArmyList();
        ASSERT_EQ(unit->owningAgent, plan);
        ASSERT_TRUE(held.Contains(unit));
        CKVUnitEvent defect(_CKVEVT_SWITCH_ALLEGIANCE_, c.taker->GetID(), unit->CKVDynamicObject::GetID());
        c.taker->HandleEvent(&defect);
        ASSERT_EQ(unit->owner, c.taker);
        EXPECT_EQ(unit->owningAgent, nullptr);
        EXPECT_FALSE(held.Contains(unit));
        moved.push_back(unit);
    }
    // The plans and every other agent of the country it left go first;
    // each unit then goes without calling on them.
    ai->ReleaseAI();
    for (CKVUnit* unit : moved) {
        unit->RemoveFromOwnerCounters();
        unit->owner->units.Remove(unit);
        if (CProvince* where = GetProvince(unit->location); where != nullptr && where->units != nullptr)
            where->units->Remove(unit);
        delete unit;
    }
}

// A game that goes without a finished start (the sample game is one, so is
// a game whose start failed) still takes every agent along: a plan
// cancelled with its kill waiting, a minister and the king.
class AgentTeardownTest : public test::EngineStateTest {
protected:
    // The sample game's first computer-run country.
    static CKVAI* FirstComputerCountry(test::SampleGame& game) {
        for (std::int32_t index : game.Countries())
            if (auto* candidate = dynamic_cast<CKVAI*>(GetCountryByIndex(index))) return candidate;
        return nullptr;
    }

    test::DataFolder data;
};

TEST_F(AgentTeardownTest, AGameWithoutAFinishedStartTakesItsAgentsAlong) {
    const bool ownRegistries = !IdentityRegistriesExist();
    if (ownRegistries) InitIdentityRegistries(kNullID);
    {
        test::SampleGame game(data);
        CKVAI* ai = FirstComputerCountry(game);
        ASSERT_NE(ai, nullptr);
        ai->Start();
        ASSERT_NE(ai->king, nullptr);
        auto* waiting = new ProbePlan(ai->king, 1.0f);
        waiting->AttachTo(ai->king);
        waiting->Cancel();
        auto* minister = new Minister(ai->king);
        minister->SetParent(ai->king);
        ai->king->AddChild(minister);
        EXPECT_GE(GetLiveAgentCount(), 3);
    }
    EXPECT_EQ(GetLiveAgentCount(), 0);
    GetScheduler().Clear();
    if (ownRegistries) FreeIdentityRegistries();
}

// A unit whose holder is an agent of another country (as a unit that
// changed sides could be left) goes after every agent at the game's end
// without calling on the one that held it.
TEST_F(AgentTeardownTest, AUnitHeldByAnotherCountrysAgentGoesSafelyAfterTheAgents) {
    const bool ownRegistries = !IdentityRegistriesExist();
    if (ownRegistries) InitIdentityRegistries(kNullID);
    {
        test::SampleGame game(data);
        CKVAI* ai = FirstComputerCountry(game);
        CKVCountry* rebels = GetCountryByIndex(GetRebelsCountryIndex());
        ASSERT_NE(ai, nullptr);
        ASSERT_NE(rebels, nullptr);
        ai->Start();
        ASSERT_NE(ai->king, nullptr);
        auto* plan = new test::MilitaryProbe(ai->king, 5.0f);
        plan->AttachTo(ai->king);
        auto* army = new CKVLandUnit(rebels);
        army->counts[2] = 1000.0f;
        rebels->units.AddTail(army);
        ClaimUnitForAgent(army, plan);
        ASSERT_EQ(army->owningAgent, plan);
    }
    EXPECT_EQ(GetLiveAgentCount(), 0);
    GetScheduler().Clear();
    if (ownRegistries) FreeIdentityRegistries();
}

}  // namespace
