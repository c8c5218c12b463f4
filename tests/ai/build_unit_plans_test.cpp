// The plans that raise armies and build fleets: the set-up, the batch cut
// to money and capacity and the booking of an order as tables, and on the
// sample game the hand-over of a province, the money, the order sent as
// input, the unit held while it is built and handed on when finished, the
// king's build plans at war and peace and the build step of an army
// request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/build_unit_plans.h"
#include "core/defines.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "support/agent_world.h"
#include "world/city.h"
#include "world/technology.h"

namespace test {
namespace {

// ---- The arithmetic, apart from the world ---------------------------------------------

ArmySetupInputs PlainArmy(float wanted) {
    ArmySetupInputs in;
    in.wanted = wanted;
    in.quality = 1.0f;
    in.cavalryWeight = 1.0f;
    // Every strength 1 a man (a piece); the shocks below 1 together, so
    // the cavalry share is the price share alone.
    in.infantryShock = 0.3f, in.infantryFire = 0.7f;
    in.cavalryShock = 0.3f, in.cavalryFire = 0.7f;
    in.artilleryShock = 0.5f, in.artilleryFire = 0.5f;
    in.infantryPrice = 10;
    in.cavalryPrice = 10;
    in.coverForceSize = 1000.0f;
    return in;
}

TEST(BuildUnitArithmetic, AnArmySetUpRoundsEachArmAndTopsUpASmallArmy) {
    struct Case {
        const char* what;
        ArmySetupInputs in;
        UnitTriple amounts;
        float priority;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, ArmySetupInputs in, UnitTriple amounts, float priority = 1.0f) {
        cases.push_back({what, in, amounts, priority});
    };
    ArmySetupInputs in = PlainArmy(2998.0f);
    in.mayBuildCavalry = true;
    add("a cavalry share of 1,499 builds 1,000", in, {2000, 1000, 0});
    in.wanted = 3000.0f;
    add("a cavalry share of 1,500 builds 2,000", in, {1000, 2000, 0});
    in.cavalryHeld = 500;
    add("cavalry already served comes off", in, {2000, 1000, 0});
    in = PlainArmy(1000.0f);
    in.mayBuildCavalry = true;
    add("cavalry alone below 1,100 gets 1,000 more cavalry", in, {0, 2000, 0});
    add("infantry of 600 rounds to 1,000 and gets 1,000 more", PlainArmy(600.0f), {2000, 0, 0});
    add("nothing to build", PlainArmy(400.0f), {0, 0, 0}, -1.0f);
    in = PlainArmy(3000.0f);
    in.mayBuildArtillery = true;
    add("a tenth of the strength as guns", in, {3000, 0, 300});
    in.enemyFortressLevel = 2;
    add("ten guns more a level of an enemy's fortress", in, {3000, 0, 320});
    in.artilleryHeld = 24;
    add("guns already served come off, rounded to 10", in, {3000, 0, 300});
    in = PlainArmy(8000.0f);
    in.mayBuildCavalry = true;
    in.cavalryPrice = 30;
    in.pendingCavalry = 1000;
    add("dear cavalry already in production is cut to a quarter", in, {8000, 500, 0});
    in = PlainArmy(3000.0f);
    in.infantryShock = in.infantryFire = 0.0f;
    add("an infantry of no strength builds none", in, {0, 0, 0}, -1.0f);
    for (const Case& c : cases) {
        const ArmySetup setup = ComputeArmySetup(c.in);
        EXPECT_EQ(setup.amounts, c.amounts) << c.what;
        EXPECT_FLOAT_EQ(setup.priority, c.priority) << c.what;
    }
    // Strengths: infantry shock + fire x d, cavalry shock x e + fire x d,
    // artillery shock + fire x d x e.
    in = PlainArmy(1000.0f);
    in.quality = 2.0f;
    in.cavalryWeight = 0.5f;
    const ArmySetup setup = ComputeArmySetup(in);
    EXPECT_FLOAT_EQ(setup.strengths[0], 0.3f + 0.7f * 2.0f);
    EXPECT_FLOAT_EQ(setup.strengths[1], 0.3f * 0.5f + 0.7f * 2.0f);
    EXPECT_FLOAT_EQ(setup.strengths[2], 0.5f + 0.5f * 2.0f * 0.5f);
}

TEST(BuildUnitArithmetic, ABatchIsCutToCapacityAndMoneyAndSpareMoneyBuysInfantry) {
    // 10 for 1,000 infantry, 25 for 1,000 cavalry, 5 for 10 guns.
    const BatchCost cost = [](const UnitTriple& b) {
        return static_cast<float>(b[0] / 1000 * 10 + b[1] / 1000 * 25 + b[2] / 10 * 5);
    };
    const UnitTriple sizes{1000, 1000, 10};
    struct Case {
        const char* what;
        UnitTriple batch;
        std::int32_t capacity;
        float held, committed;
        UnitTriple fitted;
        float cost, askMore;
    };
    const Case cases[] = {
        {"beyond the capacity infantry goes first", {3000, 1000, 20}, 5, 100, 100, {2000, 1000, 20}, 55, 0},
        {"short money takes artillery, then cavalry", {2000, 1000, 20}, 5, 40, 55, {2000, 0, 0}, 20, 0},
        {"what is left buys infantry up to the spare capacity", {2000, 1000, 20}, 7, 40, 55, {4000, 0, 0}, 40, 0},
        {"money left over fills the spare capacity", {1000, 0, 0}, 3, 100, 10, {3000, 0, 0}, 30, 0},
        {"at most what the money buys", {1000, 0, 0}, 9, 35, 10, {3000, 0, 0}, 30, 0},
        {"a dearer batch asks for the difference", {2000, 0, 0}, 5, 15, 15, {2000, 0, 0}, 20, 5},
        {"money for no step orders nothing", {1000, 0, 0}, 5, 5, 10, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const BatchFit fit = FitBatch(c.batch, sizes, c.capacity, c.held, c.committed, cost);
        EXPECT_EQ(fit.batch, c.fitted) << c.what;
        EXPECT_FLOAT_EQ(fit.cost, c.cost) << c.what;
        EXPECT_FLOAT_EQ(fit.askMore, c.askMore) << c.what;
    }
    // A kind of unit size 0 is never counted nor cut.
    const BatchFit fit = FitBatch({2000, 0, 0}, {1000, 0, 10}, 1, 100, 100, cost);
    EXPECT_EQ(fit.batch, (UnitTriple{1000, 0, 0}));
}

TEST(BuildUnitArithmetic, ArtilleryAndCavalryBuiltBeyondTheirNeedCountAsTheNextArm) {
    struct Case {
        const char* what;
        UnitTriple remaining, batch;
        std::array<float, 3> strengths;
        UnitTriple left, booked;
    };
    const Case cases[] = {
        {"each batch comes off", {5000, 2000, 30}, {3000, 1000, 10}, {1, 2, 4}, {2000, 1000, 20}, {3000, 1000, 10}},
        {"20 guns too many are 40 cavalry", {1000, 1000, 10}, {0, 0, 30}, {1, 2, 4}, {1000, 960, 0}, {0, 40, 30}},
        {"2,000 cavalry too many are 4,000 infantry",
         {5000, 1000, 0},
         {0, 3000, 0},
         {1, 2, 1},
         {1000, 0, 0},
         {4000, 3000, 0}},
        {"infantry never goes below 0", {1000, 0, 0}, {3000, 0, 0}, {1, 1, 1}, {0, 0, 0}, {3000, 0, 0}},
        {"a strength of 0 converts nothing", {1000, 0, 0}, {0, 0, 30}, {1, 0, 4}, {1000, 0, 0}, {0, 0, 30}},
    };
    for (const Case& c : cases) {
        UnitTriple batch = c.batch;
        EXPECT_EQ(BookOrder(c.remaining, batch, c.strengths), c.left) << c.what;
        EXPECT_EQ(batch, c.booked) << c.what;
    }
}

// ---- On the sample game --------------------------------------------------------------

class BuildUnitPlanTest : public AgentWorldTest {
protected:
    BuildUnitPlanTest() {
        if (ai == nullptr) return;
        LoadTechnologyTables();
        CKVTechnologyBase& t = ai->GetTechnology();
        t.land.SetLevel(30);
        t.naval.SetLevel(30);
        ai->manpower = 100.0f;
        ai->inflation = 0.0f;
        ai->treasury = 5000.0f;
        SeedGameRandom(92);
    }
    ~BuildUnitPlanTest() override {
        GetScheduler().DropInputEvents();
        FreeTechnologyTables();
    }
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        GetScheduler().DropInputEvents();
    }

    // An owned city the country may recruit in.
    CProvince* RecruitingCity() const {
        CProvince* found = nullptr;
        ai->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (found == nullptr && p != nullptr && p->GetCity() != nullptr && p->GetController() == ai &&
                p->GetRecruitLimit() > 0)
                found = p;
        });
        return found;
    }

    // The king's hand-over of a recruiting (port) province, which
    // satisfies the plan's request.
    static void HandOver(CAIPlan* plan, CProvince* province, bool port = false) {
        const std::int32_t kind = port ? kRequestPort : kRequestBarrack;
        if (CAIRequest* request = plan->GetRequest(kind)) request->Clear();
        if (port)
            MovePortProvince(province, plan->GetKing(), plan);
        else
            MoveBarrackProvince(province, plan->GetKing(), plan);
    }

    // A started army plan under the parent, set up for the strength.
    CAIBuildArmyPlan* StartArmyPlan(CAIAgent* parent, float wanted, CProvince* target) {
        auto* plan = new CAIBuildArmyPlan(king);
        plan->SetParent(parent);
        plan->Setup(wanted, 0, 0, 1.0f, 0.75f, target);
        parent->AddChild(plan);
        plan->Start();
        return plan;
    }

    struct Order {
        std::uint16_t type;
        std::int32_t province;
        UnitTriple counts;
        CKVID unit, agent;
    };
    std::vector<Order> PostedOrders() const {
        std::vector<Order> out;
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (auto* army = dynamic_cast<CKVBuildArmyEvent*>(e)) {
                const auto& r = army->GetRecord();
                out.push_back({e->GetType(), r.province, {r.infantry, r.cavalry, r.artillery}, r.unit, r.agent});
            } else if (auto* fleet = dynamic_cast<CKVBuildFleetEvent*>(e)) {
                const auto& r = fleet->GetRecord();
                out.push_back({e->GetType(), r.province, {r.warships, r.galleys, r.transports}, r.unit, r.agent});
            }
        });
        return out;
    }

    // The land units the country has or raises.
    std::int64_t LandTroops() const {
        return std::int64_t{ai->GetTotalInfantry()} + ai->GetTotalCavalry() + ai->GetTotalArtillery();
    }

    void SetAtWar(bool atWar) { ai->diplomacy->atwarwithanyone = atWar ? 1 : 0; }
};

TEST_F(BuildUnitPlanTest, AnArmyPlanRefusesFleetsAndAFleetPlanArmies) {
    auto* army = new CAIBuildArmyPlan(king);
    auto* fleet = new CAIBuildFleetPlan(king);
    army->SetParent(king);
    fleet->SetParent(king);
    EXPECT_EQ(army->GetPlanType(), kPlanBuildArmy);
    EXPECT_EQ(fleet->GetPlanType(), kPlanBuildFleet);
    EXPECT_STREQ(army->GetTypeName(), "_CAI_PLAN_BUILDARMY_");
    EXPECT_STREQ(fleet->GetTypeName(), "_CAI_PLAN_BUILDFLEET_");
    EXPECT_EQ(army->GetUnitSizes(), (UnitTriple{1000, 1000, 10}));
    EXPECT_EQ(fleet->GetUnitSizes(), (UnitTriple{1, 1, 1}));
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    CKVUnit* anArmy = PlaceArmy(city->GetId(), 1000.0f);
    CKVUnit* aFleet = PlaceFleet(city->GetId(), 1.0f);
    EXPECT_FALSE(army->AddFleet(aFleet));
    EXPECT_FALSE(fleet->AddArmy(anArmy));
    EXPECT_EQ(aFleet->owningAgent, king) << "the king keeps what a plan refuses";
    EXPECT_EQ(anArmy->owningAgent, king);
    EXPECT_NE(army->GetBarrackProvinces(), nullptr);
    EXPECT_EQ(army->GetPortProvinces(), nullptr);
    EXPECT_EQ(fleet->GetBarrackProvinces(), nullptr);
    EXPECT_NE(fleet->GetPortProvinces(), nullptr);
    delete army;
    delete fleet;
}

TEST_F(BuildUnitPlanTest, ReleasingABarrackProvinceDropsTheMoneyStillAskedAndASecondReleaseNothing) {
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    // The king holds no money: the request stays open.
    king->TakeMoney(king->GetMoney());
    CAIBuildArmyPlan* plan = StartArmyPlan(king, 20000.0f, city);
    ASSERT_GT(plan->GetRemaining()[0], 0);
    ASSERT_NE(plan->GetRequest(kRequestBarrack), nullptr) << "the start asks for a recruiting province";
    HandOver(plan, city);
    EXPECT_EQ(city->aiHolder, plan);
    EXPECT_TRUE(plan->GetReadyQueue().Contains(city));
    EXPECT_GT(plan->GetCommitted(), 0.0f);
    CAIRequest* money = plan->GetRequest(kRequestMoney);
    ASSERT_NE(money, nullptr);
    EXPECT_FLOAT_EQ(money->GetAmount(), plan->GetCommitted());
    // The batch: as much infantry as the recruit limit takes.
    EXPECT_EQ(plan->GetBatch()[0], 1000 * std::min(city->GetRecruitLimit(), (plan->GetRemaining()[0] + 500) / 1000));

    EXPECT_TRUE(plan->ReleaseBarrackProvince(city));
    EXPECT_FLOAT_EQ(plan->GetCommitted(), 0.0f);
    EXPECT_FLOAT_EQ(money->GetAmount(), 0.0f);
    EXPECT_TRUE(plan->GetReadyQueue().IsEmpty());
    EXPECT_FALSE(plan->GetHeldProvinces().Contains(city));
    EXPECT_FALSE(plan->ReleaseBarrackProvince(city)) << "a second release removes nothing";
    EXPECT_FLOAT_EQ(plan->GetCommitted(), 0.0f);
}

TEST_F(BuildUnitPlanTest, TheMoneyOrdersTheArmyWhichThePlanHoldsWhileBuiltThenHandsToItsParent) {
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    MilitaryProbe* probe = MakeMilitaryProbe(50.0f);
    king->TakeMoney(king->GetMoney());
    CAIBuildArmyPlan* plan = StartArmyPlan(probe, 3000.0f, city);
    const UnitTriple wanted = plan->GetRemaining();
    ASSERT_GT(wanted[0] + wanted[1], 0);
    HandOver(plan, city);
    ASSERT_TRUE(plan->GetReadyQueue().Contains(city));
    const float price = plan->GetCommitted();
    // A delivered unit that is not pending is ignored and answered true.
    CKVUnit* stranger = PlaceArmy(city->GetId(), 1000.0f);
    EXPECT_TRUE(plan->AddArmy(stranger));
    EXPECT_EQ(stranger->owningAgent, king);
    EXPECT_TRUE(PostedOrders().empty());

    // The money arrives: the order goes out as input, the remaining
    // counts are booked, the price is spent.
    const float before = ai->treasury;
    king->AddMoney(price);
    RunDays(1);
    const std::vector<Order> orders = PostedOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].type, _CKVEVT_BUILD_ARMY_);
    EXPECT_EQ(orders[0].province, city->GetId());
    EXPECT_EQ(orders[0].agent, plan->GetID());
    EXPECT_EQ(plan->GetPendingUnits(), std::vector<CKVID>{orders[0].unit});
    EXPECT_FLOAT_EQ(plan->GetMoney(), 0.0f);
    EXPECT_FLOAT_EQ(ai->treasury, before) << "nothing is paid before the order is carried out";
    const UnitTriple ordered = orders[0].counts;
    EXPECT_GT(ordered[0] + ordered[1], 0);

    // The next frame carries it out: the army is raised, paid, and the plan
    // holds it while it is built.
    GetScheduler().RunInputEvents();
    CKVUnit* raised = ResolveUnit(orders[0].unit);
    ASSERT_NE(raised, nullptr);
    EXPECT_NE(raised->unfinished, 0);
    EXPECT_EQ(raised->owningAgent, plan);
    EXPECT_LT(ai->treasury, before);
    EXPECT_EQ(probe->armiesTaken, 0);

    // Finished: the parent takes it and the plan, with nothing left, ends.
    raised->OnUnitFinished(true);
    EXPECT_EQ(raised->owningAgent, probe);
    EXPECT_EQ(probe->armiesTaken, 1);
    EXPECT_TRUE(plan->GetPendingUnits().empty());
    if (plan->GetRemaining()[0] < 1000 && plan->GetRemaining()[1] < 1000 && plan->GetRemaining()[2] < 10) {
        EXPECT_TRUE(plan->IsFinished());
    }
    EXPECT_NE(city->aiHolder, plan) << "the province went back to the king";
}

TEST_F(BuildUnitPlanTest, AUnitLostWhileBuiltIsToBeBuiltAgainAndARefusedOrderIsForgotten) {
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    MilitaryProbe* probe = MakeMilitaryProbe(50.0f);
    king->TakeMoney(king->GetMoney());
    CAIBuildArmyPlan* plan = StartArmyPlan(probe, 3000.0f, city);
    HandOver(plan, city);
    king->AddMoney(plan->GetCommitted());
    RunDays(1);
    std::vector<Order> orders = PostedOrders();
    ASSERT_EQ(orders.size(), 1u);
    const UnitTriple afterOrder = plan->GetRemaining();
    GetScheduler().RunInputEvents();
    CKVUnit* raised = ResolveUnit(orders[0].unit);
    ASSERT_NE(raised, nullptr);
    // The city's production is cancelled: the unit goes, its troops are
    // wanted again and the province is handed back.
    ai->unitsinproduction.Remove(raised);
    delete raised;
    EXPECT_TRUE(plan->GetPendingUnits().empty());
    EXPECT_EQ(plan->GetRemaining()[0] + plan->GetRemaining()[1],
              afterOrder[0] + afterOrder[1] + orders[0].counts[0] + orders[0].counts[1]);
    EXPECT_NE(city->aiHolder, plan);
    EXPECT_TRUE(plan->IsActive()) << "it asks for a province again";

    // An order never carried out (refused): two days on the plan forgets
    // it and hands its province back.
    king->AddMoney(ai->treasury);
    orders.clear();
    for (int day = 0; day < 30 && orders.empty(); ++day) {
        RunDays(1);
        orders = PostedOrders();
    }
    ASSERT_EQ(orders.size(), 1u);
    const CKVID dropped = orders[0].unit;
    GetScheduler().DropInputEvents();
    ASSERT_EQ(plan->GetPendingUnits(), std::vector<CKVID>{dropped});
    CProvince* site = GetProvince(orders[0].province);
    ASSERT_EQ(site->aiHolder, plan);
    RunDays(2);
    for (const CKVID& id : plan->GetPendingUnits()) EXPECT_NE(id, dropped);
    EXPECT_NE(site->aiHolder, plan);
}

TEST_F(BuildUnitPlanTest, AFleetSetUpForShipsAlreadyUnderWayGivesMinusOne) {
    // Enough contacts for the country's continent to build ships.
    ai->whiteman = 5;
    CProvince* port = nullptr;
    ai->ownedprovinces.ForEach([&](std::int32_t id) {
        CProvince* p = GetProvince(id);
        if (port == nullptr && p != nullptr && p->HasPort() && p->GetController() == ai &&
            ai->CanBuildFleet(id, 1, 0, 0))
            port = p;
    });
    ASSERT_NE(port, nullptr) << "the country has a port to build in";
    king->TakeMoney(king->GetMoney());
    auto* plan = new CAIBuildFleetPlan(king);
    plan->SetParent(king);
    plan->Setup(1, 0, 0, port);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 1.0f);
    king->AddChild(plan);
    plan->Start();
    HandOver(plan, port, true);
    ASSERT_TRUE(plan->GetReadyQueue().Contains(port));
    king->AddMoney(plan->GetCommitted());
    RunDays(1);
    const std::vector<Order> orders = PostedOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].type, _CKVEVT_BUILD_FLEET_);
    EXPECT_EQ(orders[0].counts, (UnitTriple{1, 0, 0}));
    GetScheduler().RunInputEvents();
    ASSERT_NE(ResolveUnit(orders[0].unit), nullptr);
    // The same ship asked for again: it is under way.
    plan->Setup(1, 0, 0, port);
    EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f);
    EXPECT_EQ(plan->GetRemaining(), (UnitTriple{0, 0, 0}));
    EXPECT_TRUE(plan->IsFinished()) << "an active plan with nothing left finishes";
}

// ---- The king ----------------------------------------------------------------------------

TEST_F(BuildUnitPlanTest, TheKingRaisesAnArmyOnlyAtWarAndOnlyOneAtATime) {
    king->SetForceTargets();
    ASSERT_GT(king->GetInfantryTarget(), 0);
    SetAtWar(false);
    king->PlanArmyBuild();
    EXPECT_EQ(king->GetBuildArmyPlan(), nullptr) << "at peace none is started";

    SetAtWar(true);
    ASSERT_FALSE(king->IsArmyAtLimit());
    king->PlanArmyBuild();
    CAIPlan* plan = king->GetBuildArmyPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanType(), kPlanBuildArmy);
    EXPECT_EQ(plan->GetParent(), king);
    EXPECT_TRUE(plan->IsActive());
    EXPECT_FLOAT_EQ(plan->GetPriority(), LandTroops() == 0 ? 350.0f : 65.0f);
    EXPECT_NE(plan->GetRequest(kRequestBarrack), nullptr);

    // A plan of lower priority ends meanwhile: still the one plan.
    ProbePlan* other = MakePlan(5.0f);
    other->Finish();
    king->PlanArmyBuild();
    EXPECT_EQ(king->GetBuildArmyPlan(), plan);
    std::int32_t armyPlans = 0;
    king->GetChildList().ForEach([&](CAIAgent* child) {
        if (child->AsPlan() != nullptr && child->AsPlan()->GetPlanType() == kPlanBuildArmy) ++armyPlans;
    });
    EXPECT_EQ(armyPlans, 1);

    // Its end lets the king start another.
    plan->Cancel();
    EXPECT_EQ(king->GetBuildArmyPlan(), nullptr);
}

TEST_F(BuildUnitPlanTest, AtWarWithEverySixTargetsMetNoArmyPlanStarts) {
    SetAtWar(true);
    king->SetForceTargets();
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    // An army as large as the targets, with room under the manpower.
    PlaceArmy(city->GetId(), static_cast<float>(king->GetInfantryTarget()),
              static_cast<float>(king->GetCavalryTarget()), static_cast<float>(king->GetArtilleryTarget()));
    ai->manpower = 100000.0f;
    ai->manpowerpool = 1.0e7f;
    king->PlanArmyBuild();
    EXPECT_EQ(king->GetBuildArmyPlan(), nullptr);
}

TEST_F(BuildUnitPlanTest, TheKingBuildsMissingShipsAndGivesARunningPlanTheNewNeed) {
    king->SetForceTargets();
    const std::int32_t missing = king->GetWarshipTarget() - ai->GetTotalWarships();
    ASSERT_GT(missing, 0) << "the sample country wants warships";
    king->PlanFleetBuild();
    CAIPlan* plan = king->GetBuildFleetPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetPlanType(), kPlanBuildFleet);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 10.0f);
    auto* fleetPlan = static_cast<CAIBuildFleetPlan*>(plan);
    EXPECT_EQ(fleetPlan->GetRemaining()[0], std::min(missing, 10));
    for (std::int32_t left : fleetPlan->GetRemaining()) {
        EXPECT_GE(left, 0);
        EXPECT_LE(left, 10) << "at most 10 of a kind at a time";
    }
    // A second think re-sets the running plan instead of starting one.
    king->PlanFleetBuild();
    EXPECT_EQ(king->GetBuildFleetPlan(), plan);
}

// ---- An army request that the armies cannot fill -------------------------------------------

TEST_F(BuildUnitPlanTest, AnArmyRequestTheArmiesCannotFillStartsOneBuildPlanWhoseArmiesReachTheProbe) {
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(king->IsArmyAtLimit());
    MilitaryProbe* probe = MakeMilitaryProbe(80.0f);
    // Far more than the country's armies hold.
    probe->AskForArmies(1.0e6f, city);
    RunDays(1);
    CAIBuildArmyPlan* build = nullptr;
    std::int32_t builds = 0;
    probe->GetChildList().ForEach([&](CAIAgent* child) {
        if (auto* p = dynamic_cast<CAIBuildArmyPlan*>(child)) {
            build = p;
            ++builds;
        }
    });
    ASSERT_EQ(builds, 1);
    EXPECT_EQ(build->GetParent(), probe);
    EXPECT_FLOAT_EQ(build->GetRootPriority(), 80.0f);
    // A second serving starts no second plan.
    king->PostTickResource(kRequestArmy);
    RunDays(1);
    builds = 0;
    probe->GetChildList().ForEach([&](CAIAgent* child) { builds += dynamic_cast<CAIBuildArmyPlan*>(child) ? 1 : 0; });
    EXPECT_EQ(builds, 1);

    // The king hands over a province and the money; the order is carried
    // out and the finished army reaches the probe.
    king->AddMoney(ai->treasury);
    std::vector<Order> orders;
    for (int day = 0; day < 30 && orders.empty(); ++day) {
        RunDays(1);
        orders = PostedOrders();
    }
    ASSERT_FALSE(orders.empty()) << "the build plan orders an army";
    EXPECT_EQ(orders[0].agent, build->GetID());
    const std::int32_t taken = probe->armiesTaken;
    GetScheduler().RunInputEvents();
    CKVUnit* raised = ResolveUnit(orders[0].unit);
    ASSERT_NE(raised, nullptr);
    raised->OnUnitFinished(true);
    EXPECT_EQ(probe->armiesTaken, taken + 1);
    EXPECT_EQ(raised->owningAgent, probe);
}

// A plan that ends as the first army reaches it.
class QuittingProbe : public MilitaryProbe {
public:
    using MilitaryProbe::MilitaryProbe;
    bool AddArmy(CKVUnit* army) override {
        const bool taken = MilitaryProbe::AddArmy(army);
        if (IsActive()) Cancel();
        return taken;
    }
};

TEST_F(BuildUnitPlanTest, AnArmyRequestWhosePlanEndedWhileServedStartsNoBuildPlan) {
    CProvince* city = RecruitingCity();
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(king->IsArmyAtLimit());
    PlaceArmy(city->GetId(), 1000.0f);
    auto* probe = new QuittingProbe(king, 80.0f);
    probe->AttachTo(king);
    probe->AskForArmies(1.0e6f, city);
    const std::int32_t before = GetLiveAgentCount();
    // The king's army serving (the probe's kill waits in the queue).
    king->ServeRequests(kRequestArmy);
    EXPECT_EQ(probe->armiesTaken, 1);
    EXPECT_FALSE(probe->IsActive());
    std::int32_t builds = 0;
    king->GetChildList().ForEach([&](CAIAgent* child) { builds += dynamic_cast<CAIBuildArmyPlan*>(child) ? 1 : 0; });
    probe->GetChildList().ForEach([&](CAIAgent* child) { builds += dynamic_cast<CAIBuildArmyPlan*>(child) ? 1 : 0; });
    EXPECT_EQ(builds, 0);
    EXPECT_LE(GetLiveAgentCount(), before) << "no plan was made";
}

}  // namespace
}  // namespace test
