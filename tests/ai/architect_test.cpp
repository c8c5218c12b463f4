// The architect and its building plans: the rules of choice as tables, and
// on the sample game the architect made by the king, its order of tries,
// the plan's wait for the whole price, the request it sends, a province
// lost before the money came, and war and peace.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/architect.h"
#include "ai/build_plans.h"
#include "core/random.h"
#include "country/diplomacy.h"
#include "support/agent_world.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"
#include "world/owner_area.h"

namespace test {
namespace {

// ---- The rules, apart from the world ----------------------------------------------

TEST(BuildingRules, BailiffPriorityDoublesAtPeaceAndOnASmallTaxIncome) {
    // The rows switch the two doublings separately. With a province tax of 2 the base is 300: both
    // doublings give 1200, either one alone 600. The 10 + s is added after doubling, hence 1211
    // and twice 611.
    struct Case {
        float provinceTax;
        bool atPeace;
        float yearlyTax;
        std::int32_t s;
        float priority;
    };
    const Case cases[] = {
        {2.0f, true, 20.0f, 1, 1211.0f},    // ((50 x 2 + 200) x 2 x 2) + 10 + s
        {2.0f, true, 20.0f, 25, 1235.0f},   // the consolidation bonus
        {2.0f, false, 20.0f, 1, 611.0f},    // at war: no peace doubling
        {2.0f, true, 25.0f, 1, 611.0f},     // 25 a year is not below 25
        {0.0f, false, 100.0f, 1, 211.0f},   // nothing doubled
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BailiffPriority(c.provinceTax, c.atPeace, c.yearlyTax, c.s), c.priority)
            << c.provinceTax << " " << c.atPeace << " " << c.yearlyTax << " " << c.s;
    // This bonus is the s of the table above: 25 under consolidation, 1 under war or expansion.
    EXPECT_EQ(StrategyBonus(kFocusConsolidation), 25);
    EXPECT_EQ(StrategyBonus(kFocusWar), 1);
    EXPECT_EQ(StrategyBonus(kFocusExpansion), 1);
}

TEST(BuildingRules, AShipyardIsWantedWithNoneOrFewerThanOnePer15Cities) {
    struct Case {
        std::int32_t shipyards;
        std::int32_t cities;
        bool wanted;
    };
    // The cities count in whole fifteens: 31 / 15 is 2, so 2 shipyards are enough, while 45 / 15
    // is 3 and calls for a third. With no shipyard the answer is yes even for 0 cities, where 0 <
    // 0 alone would say no.
    const Case cases[] = {{2, 31, false}, {2, 45, true}, {0, 0, true}, {0, 500, true},
                          {1, 14, false}, {1, 30, true}, {3, 45, false}};
    for (const Case& c : cases)
        EXPECT_EQ(WantsShipyard(c.shipyards, c.cities), c.wanted) << c.shipyards << " of " << c.cities;
}

TEST(BuildingRules, TheWholePriceLessAThousandthIsEnough) {
    // The margin absorbs float rounding when a price arrives in parts: 0.9995 is within 0.001 of
    // 1, 0.998 is not. More than the price is enough too, as 250 for 200 shows.
    EXPECT_TRUE(HoldsWholePrice(0.9995f, 1.0f));
    EXPECT_FALSE(HoldsWholePrice(0.998f, 1.0f));
    EXPECT_TRUE(HoldsWholePrice(1.0f, 1.0f));
    EXPECT_TRUE(HoldsWholePrice(250.0f, 200.0f));
    EXPECT_FALSE(HoldsWholePrice(0.0f, 200.0f));
}

TEST(BuildingRules, AForeignBorderCallsForAFortressAndAgainstABailiff) {
    ProvinceTerms inland;
    inland.yearlyIncome = 12.0f;
    inland.taxIncome = 4.0f;
    inland.fortressLevel = 1;
    // The copy differs in one flag, so the other terms cancel in each subtraction and just the
    // weight of the border is left: 8 for a fortress, -5 for the other three.
    ProvinceTerms border = inland;
    border.bordersForeignLand = true;
    EXPECT_FLOAT_EQ(FortressScore(border) - FortressScore(inland), 8.0f);
    EXPECT_FLOAT_EQ(BailiffScore(border) - BailiffScore(inland), -5.0f);
    EXPECT_FLOAT_EQ(CourthouseScore(border) - CourthouseScore(inland), -5.0f);
    EXPECT_FLOAT_EQ(CityRightsScore(border) - CityRightsScore(inland), -5.0f);
}

TEST(BuildingRules, ProvinceScoresWeighTheirTerms) {
    ProvinceTerms p;
    p.yearlyIncome = 10.0f;
    p.centreOfTrade = true;
    p.barrackOrShipyard = true;
    p.revoltRisk = 2;
    p.fortressLevel = 0;
    p.taxIncome = 3.0f;
    p.capital = true;
    // Divided by 5 in whole numbers, 14 adds 2 and not 2.8 to the fortress score, which makes the
    // sum exactly 59.
    p.strategicValue = 14;
    // 10 + 5 + 10 - 8 + 12 - 0 + 6
    EXPECT_FLOAT_EQ(BailiffScore(p), 35.0f);
    // 10 + 5 + 10 + 6 + 12 - 0 + 3
    EXPECT_FLOAT_EQ(CourthouseScore(p), 46.0f);
    // 10 + 5 + 10 - 6 + 12 - 0
    EXPECT_FLOAT_EQ(CityRightsScore(p), 31.0f);
    // 10 + 8 + 5 + 8 + 18 - 0 + 8 (no fortress) + 14 / 5
    EXPECT_FLOAT_EQ(FortressScore(p), 59.0f);
    // Two levels cost 3 each, and the 8 for having no fortress falls away: 59 - 6 - 8 = 45.
    p.fortressLevel = 2;
    EXPECT_FLOAT_EQ(FortressScore(p), 59.0f - 6.0f - 8.0f);
}

TEST(BuildingRules, CityRightsAndFortressPriorities) {
    // Both rows fit 10 + 100 x inflation + s: 10 + 30 + 1 = 41, and with the inflation held at 0,
    // 10 + 0 + 25 = 35.
    EXPECT_FLOAT_EQ(CityRightsPriority(0.3f, 1), 41.0f);
    EXPECT_FLOAT_EQ(CityRightsPriority(-0.3f, 25), 35.0f) << "a negative inflation counts 0";
    // k = min(capitals, 10); without a fortress the income and 20 more.
    EXPECT_FLOAT_EQ(FortressPriority(12, true, 7.0f, 1), 11.0f);
    // Below the cap k is the 3 capitals: 3 + 25 = 28. Without a fortress the next row adds the
    // income and 20: 3 + 7 + 20 + 1 = 31.
    EXPECT_FLOAT_EQ(FortressPriority(3, true, 7.0f, 25), 28.0f);
    EXPECT_FLOAT_EQ(FortressPriority(3, false, 7.0f, 1), 31.0f);
}

// ---- On the sample game -------------------------------------------------------------

class ArchitectTest : public AgentWorldTest {
protected:
    ArchitectTest() {
        // A world without the AI country leaves architect null, which is why the tests assert on
        // it before anything else.
        if (ai == nullptr) return;
        architect = dynamic_cast<CAIArchitect*>(king->GetArchitect());
        // The levels that open each building, as a running game reads them.
        LoadTechnologyTables();
        // The land and sea areas a game builds at its start.
        if (ai->GetLandAreas().IsEmpty()) {
            BuildOwnerAreas();
            // Remembers that the areas were built here, so the destructor destroys them only in
            // that case.
            ownAreas_ = true;
        }
        // Treasury and king's pool are set to match, because the king's money is bounded by what
        // the country holds.
        ai->treasury = 5000.0f;
        king->AddMoney(5000.0f);
        ai->inflation = 0.0f;
        // A fixed seed makes the architect's draws the same on every run; tests that need other
        // draws seed again.
        SeedGameRandom(77);
    }
    ~ArchitectTest() override {
        GetScheduler().DropInputEvents();
        FreeTechnologyTables();
        if (ownAreas_) DestroyOwnerAreas();
    }

    // Every technology reached.
    void LearnEverything() {
        CKVTechnologyBase& t = ai->GetTechnology();
        t.land.SetLevel(60);
        t.naval.SetLevel(60);
        t.infra.SetLevel(60);
        t.trade.SetLevel(60);
    }
    // At level 0 in all four fields every try of the architect fails. ClearPlans and the tests of
    // its sleep depend on this.
    void LearnNothing() {
        CKVTechnologyBase& t = ai->GetTechnology();
        t.land.SetLevel(0);
        t.naval.SetLevel(0);
        t.infra.SetLevel(0);
        t.trade.SetLevel(0);
    }

    // Leaves out provinces without a city, colonies and provinces another country controls. The
    // order is that of ownedprovinces, so front() and back() name the same cities while the list
    // is unchanged.
    std::vector<CProvince*> OwnedCities() const {
        std::vector<CProvince*> out;
        ai->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (p != nullptr && p->GetCity() != nullptr && !p->GetCity()->IsColony() && p->GetController() == ai)
                out.push_back(p);
        });
        return out;
    }

    // Gives or takes a building in every owned city.
    void SetEverywhere(std::int32_t building, std::uint8_t value) {
        for (CProvince* p : OwnedCities()) p->GetCity()->improvements[building] = value;
    }

    // The building requests waiting for the next frame.
    struct Request {
        std::uint16_t type;
        std::int32_t province;
        std::int32_t kind;
    };
    // Reads the queue without emptying it, so a test that counts twice must drop the events in
    // between or it counts the old requests again.
    std::vector<Request> PostedRequests() {
        std::vector<Request> out;
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_REQ_START_BUILD_IMPROVEMENT_) {
                CKVImprovementEventData d;
                ReadEventAs(*e, d);
                out.push_back({e->GetType(), d.province, d.improvementKind});
            } else if (e->GetType() == _CKVEVT_REQ_START_EXPANDING_FORTRESS_) {
                CKVExpandFortressEventData d;
                ReadEventAs(*e, d);
                // The fortress event is a type of its own and no kind is read from it; 5 is filled
                // in here so both sorts fit one Request.
                out.push_back({e->GetType(), d.province, 5});
            }
        });
        return out;
    }

    // Days until the architect's next think; -1 when none is waiting.
    std::int64_t DaysToNextThink() const {
        std::int64_t days = -1;
        ForEachAgentEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_AI_TICK_ && e->GetTarget() == architect->GetID()) {
                const std::int64_t d = e->GetDate().DayNumber() - GetCurrentDate().DayNumber();
                if (days < 0 || d > days) days = d;
            }
        });
        return days;
    }
    // The architect's thinks waiting are dropped (they reach no one).
    void DropThinks() {
        const CKVID id = architect->GetID();
        ForEachAgentEvent([&](CKVEvent* e) {
            // The events are aimed at no one instead of being removed, so the queue is not changed
            // while it is walked.
            if (e->GetType() == _CKVEVT_AI_TICK_ && e->GetTarget() == id) e->SetTarget(kNullID);
        });
        // The architect also keeps a mark that a think is pending. It has to be cleared with the
        // events, or the architect would count on a think that no longer reaches it.
        architect->ForgetThink();
    }

    // Cancels the plan under way with every try made impossible (each
    // cancel makes the architect choose again), then forgets its thinks.
    void ClearPlans() {
        CKVTechnologyBase& t = ai->GetTechnology();
        // Saved in the order land, naval, infra, trade; the four restoring lines below index by
        // that order.
        const std::int32_t saved[] = {t.land.GetLevel(), t.naval.GetLevel(), t.infra.GetLevel(), t.trade.GetLevel()};
        LearnNothing();
        // The levels must be 0 before the first Cancel, because each cancel makes the architect
        // choose at once and could start a new plan. The count of 4 keeps the loop from running on
        // if one still starts.
        for (int i = 0; i < 4 && architect->GetPlan() != nullptr; ++i) architect->GetPlan()->Cancel();
        ASSERT_EQ(architect->GetPlan(), nullptr) << "every try fails without technology";
        // The failed choice above left a sleep of its own in the queue, which would spoil a later
        // look at the waiting thinks.
        DropThinks();
        t.land.SetLevel(saved[0]);
        t.naval.SetLevel(saved[1]);
        t.infra.SetLevel(saved[2]);
        t.trade.SetLevel(saved[3]);
    }

    // Writes the country's war flag and tells no agent. The architect learns of a declaration or a
    // peace through the king's OnWarEntered and OnPeaceMade, which the tests call themselves.
    void SetAtWar(bool atWar) { ai->diplomacy->atwarwithanyone = atWar ? 1 : 0; }

    CKVCountry* AnotherCountry() const {
        for (std::int32_t index : game.Countries())
            if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != ai) return c;
        return nullptr;
    }

    CAIArchitect* architect = nullptr;

private:
    bool ownAreas_ = false;
};

TEST_F(ArchitectTest, TheKingMakesItsArchitectAsAChildAndItFirstThinksIn10To19Days) {
    ASSERT_NE(architect, nullptr);
    EXPECT_TRUE(architect->IsActive());
    EXPECT_STREQ(architect->GetTypeName(), "Architect");
    EXPECT_EQ(architect->GetParent(), king);
    EXPECT_TRUE(king->GetChildList().Contains(architect));
    // Nothing in this test calls the architect, so the think found here was scheduled when it was
    // made.
    const std::int64_t days = DaysToNextThink();
    EXPECT_GE(days, 10);
    EXPECT_LE(days, 19);
}

TEST_F(ArchitectTest, ABailiffIsAlwaysTriedFirst) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    SetEverywhere(CKVCity::kBailiff, 0);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedGameRandom(seed);
        // Inflation raises the priority of city rights, to 10 + 50 + s at 0.5. Switching it by
        // seed shows that the bailiff comes first with and without that pull.
        ai->inflation = seed % 2 == 0 ? 0.5f : 0.0f;
        architect->Choose();
        const CAIBuildPlan* plan = architect->GetPlan();
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GetPlanType(), kPlanBuildBailiff) << "seed " << seed;
        // The bailiff's formula starts from 200 before any doubling and adds 10 + s, so even a
        // province without tax gives more than 200.
        EXPECT_GT(plan->GetPriority(), 200.0f);
        EXPECT_TRUE(plan->IsActive());
        // One plan at a time: a second choice changes nothing.
        architect->Choose();
        EXPECT_EQ(architect->GetPlan(), plan);
        EXPECT_EQ(architect->GetChildList().GetCount(), 1);
        // A plan under way blocks the next choice, so each seed has to start from an architect
        // without one.
        ClearPlans();
    }
}

TEST_F(ArchitectTest, ACourthouseGoesOnlyWhereABailiffStands) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    const std::vector<CProvince*> cities = OwnedCities();
    ASSERT_GE(cities.size(), 2u);
    SetEverywhere(CKVCity::kBailiff, 0);
    SetEverywhere(CKVCity::kCourthouse, 0);
    // This plan is evaluated but never added to the architect's children or started, so the test
    // keeps it and deletes it at the end.
    auto* plan = static_cast<CAIBuildPlan*>(MakeBuildPlan(king, BuildingKind::kCourthouse));
    plan->SetParent(architect);
    // A negative priority is how Evaluate says that no province qualifies; the target is then -1.
    EXPECT_LT(plan->Evaluate(), 0.0f) << "no bailiff anywhere";
    EXPECT_EQ(plan->GetTargetProvince(), -1);
    // The last city is taken so that a plan settling on the first one in the list would fail the
    // check.
    CProvince* chosen = cities.back();
    chosen->GetCity()->improvements[CKVCity::kBailiff] = 1;
    EXPECT_FLOAT_EQ(plan->Evaluate(), 10.0f + static_cast<float>(StrategyBonus(king->GetFocus())));
    EXPECT_EQ(plan->GetTargetProvince(), chosen->GetId());
    delete plan;
}

TEST_F(ArchitectTest, APlanWaitsForTheWholePriceThenSendsItsRequestAndTheArchitectChoosesAgain) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    SetEverywhere(CKVCity::kBailiff, 0);
    // The king holds nothing to hand over yet.
    king->TakeMoney(king->GetMoney());
    // With the king's pool empty the request cannot be served at once, so it stays open and the
    // test can hand over the money in parts.
    ASSERT_TRUE(architect->TryBuild(BuildingKind::kBailiff));
    CAIBuildPlan* plan = architect->GetPlan();
    ASSERT_NE(plan, nullptr);
    const float price = plan->GetCommitted();
    ASSERT_GT(price, 1.0f);
    EXPECT_EQ(price, static_cast<float>(ai->GetBailiffPrice()));
    ASSERT_NE(plan->GetRequest(kRequestMoney), nullptr) << "the price is asked of the king";
    // Half a ducat short, far outside the margin of a thousandth.
    plan->AddMoney(price - 0.5f);
    EXPECT_TRUE(PostedRequests().empty()) << "part of the price sends nothing";
    EXPECT_TRUE(plan->IsActive());
    // Read before the last payment, since that payment finishes the plan and the sent request is
    // compared with this province.
    const std::int32_t target = plan->GetTargetProvince();
    // The plan now holds the price less 0.0005, inside the margin, and sends its request within
    // this call.
    plan->AddMoney(0.4995f);
    const std::vector<Request> sent = PostedRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, _CKVEVT_REQ_START_BUILD_IMPROVEMENT_);
    EXPECT_EQ(sent[0].province, target);
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_TRUE(plan->IsFinished());
    // The pointer can still be read after the plan has finished. The architect has chosen again by
    // now and may hold another plan.
    EXPECT_NE(architect->GetPlan(), plan) << "the finished plan left the architect";
    EXPECT_EQ(plan->GetMoney(), 0.0f) << "the price is spent, not handed back";
}

TEST_F(ArchitectTest, EachKindSendsItsOwnRequest) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    // A courthouse needs a bailiff in its city. With one everywhere, the choice that follows a
    // finished plan cannot start a bailiff either.
    SetEverywhere(CKVCity::kBailiff, 1);
    ai->treasury = 1.0e6f;
    struct Case {
        BuildingKind kind;
        std::uint16_t type;
        std::int32_t requestKind;
    };
    const Case cases[] = {{BuildingKind::kCourthouse, _CKVEVT_REQ_START_BUILD_IMPROVEMENT_, 4},
                          {BuildingKind::kCityRights, _CKVEVT_REQ_START_BUILD_IMPROVEMENT_, 3},
                          {BuildingKind::kFortress, _CKVEVT_REQ_START_EXPANDING_FORTRESS_, 5},
                          {BuildingKind::kBarrack, _CKVEVT_REQ_START_BUILD_IMPROVEMENT_, 1}};
    for (const Case& c : cases) {
        // The previous case's request is still queued and would make the count below 2.
        GetScheduler().DropInputEvents();
        auto* plan = MakeBuildPlan(king, c.kind);
        plan->SetParent(architect);
        if (plan->Evaluate() < 0.0f) {
            ADD_FAILURE() << "no province for kind " << static_cast<int>(c.kind);
            // The plan has no parent's child list to belong to yet, so it is deleted here; the
            // loop goes on to the other kinds.
            delete plan;
            continue;
        }
        architect->AddChild(plan);
        plan->Start();
        // Paid in one sum, the plan checks its target and sends its request inside this call, with
        // no frame run in between.
        plan->AddMoney(plan->GetCommitted());
        const std::vector<Request> sent = PostedRequests();
        ASSERT_EQ(sent.size(), 1u) << static_cast<int>(c.kind);
        EXPECT_EQ(sent[0].type, c.type);
        EXPECT_EQ(sent[0].kind, c.requestKind);
        EXPECT_TRUE(plan->IsFinished());
        ClearPlans();
    }
}

TEST_F(ArchitectTest, AProvinceLostBeforeTheMoneyCameIsReplacedAndWithNoneLeftTheMoneyGoesBack) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    SetEverywhere(CKVCity::kBailiff, 0);
    const std::vector<CProvince*> cities = OwnedCities();
    // One city is lost to the plan and a second has to be left for it to turn to.
    ASSERT_GE(cities.size(), 2u);
    CKVCountry* other = AnotherCountry();
    ASSERT_NE(other, nullptr);

    // Lost: another province is chosen.
    ASSERT_TRUE(architect->TryBuild(BuildingKind::kBailiff));
    CAIBuildPlan* plan = architect->GetPlan();
    const std::int32_t first = plan->GetTargetProvince();
    CProvince* lost = GetProvince(first);
    lost->GetCity()->improvements[CKVCity::kBailiff] = 1;  // built meanwhile
    // The payment is what makes the plan look at its target again; the bailiff placed a line
    // earlier goes unnoticed until then.
    plan->AddMoney(plan->GetCommitted());
    std::vector<Request> sent = PostedRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].province, first);
    EXPECT_TRUE(plan->IsFinished());
    GetScheduler().DropInputEvents();
    ClearPlans();

    // None left: the plan cancels and its money returns to the king.
    SetEverywhere(CKVCity::kBailiff, 0);
    ASSERT_TRUE(architect->TryBuild(BuildingKind::kBailiff));
    plan = architect->GetPlan();
    // Filled after the plan chose its target, so it starts validly and finds no province at all
    // when the money comes.
    SetEverywhere(CKVCity::kBailiff, 1);
    const float before = king->GetMoney();
    const float price = plan->GetCommitted();
    // The sum is moved by hand as if the king had served the request. The pool is now before -
    // price, and it gets back to before only if the cancelled plan returns all of it.
    king->TakeMoney(price);
    plan->AddMoney(price);
    EXPECT_TRUE(PostedRequests().empty());
    EXPECT_TRUE(plan->IsCancelled());
    EXPECT_FLOAT_EQ(king->GetMoney(), before) << "the price went back to the king";
}

TEST_F(ArchitectTest, AtWarThePlanUnderWayStaysADeclarationCancelsItAndOnlyABailiffMayStart) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    // A bailiff is the one building allowed at war; with none left to build, any plan that starts
    // at war would show as an error.
    SetEverywhere(CKVCity::kBailiff, 1);  // no bailiff to build
    CKVCountry* other = AnotherCountry();
    ASSERT_NE(other, nullptr);
    DropThinks();
    // Started while still at peace, since at war city rights could not begin.
    ASSERT_TRUE(architect->TryBuild(BuildingKind::kCityRights));
    CAIBuildPlan* plan = architect->GetPlan();
    SetAtWar(true);
    DropThinks();
    architect->Choose();
    EXPECT_EQ(architect->GetPlan(), plan) << "the unfinished plan is kept";
    EXPECT_TRUE(plan->IsActive());

    // A declaration not involving the country changes nothing.
    CKVCountry* third = nullptr;
    for (std::int32_t index : game.Countries())
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != ai && c != other) third = c;
    ASSERT_NE(third, nullptr);
    // The king passes on each declaration, so the country's own part in it must be checked before
    // a plan is cancelled. Here both sides are foreign.
    king->OnWarEntered(other, third);
    EXPECT_TRUE(plan->IsActive());

    // One involving it cancels the plan; at war no other starts and the
    // architect waits for peace (no think is scheduled).
    king->OnWarEntered(other, ai);
    EXPECT_TRUE(plan->IsCancelled());
    EXPECT_EQ(architect->GetPlan(), nullptr);
    EXPECT_EQ(DaysToNextThink(), -1);

    // A bailiff may still start at war.
    CProvince* open = OwnedCities().front();
    open->GetCity()->improvements[CKVCity::kBailiff] = 0;
    architect->Choose();
    ASSERT_NE(architect->GetPlan(), nullptr);
    EXPECT_EQ(architect->GetPlan()->GetPlanType(), kPlanBuildBailiff);
    // Put back before the cancel, or the choice made by the cancel would start the same bailiff
    // again.
    open->GetCity()->improvements[CKVCity::kBailiff] = 1;
    architect->GetPlan()->Cancel();  // chooses again: nothing at war
    EXPECT_EQ(architect->GetPlan(), nullptr);
    EXPECT_EQ(DaysToNextThink(), -1);

    // Peace resumes it.
    SetAtWar(false);
    king->OnPeaceMade(ai, other);
    // Which of the two happens depends on the draws and on what can be built: a plan starts, or
    // every try fails and it sleeps at least 100 days.
    EXPECT_TRUE(architect->GetPlan() != nullptr || DaysToNextThink() >= 100);
}

TEST_F(ArchitectTest, WithEveryTryFailingItSleeps100To199Days) {
    ASSERT_NE(architect, nullptr);
    LearnNothing();
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SeedGameRandom(seed);
        // High inflation favours city rights, yet without technology that try fails like the
        // others.
        ai->inflation = 0.6f;
        // Without this the think of the previous seed would still be pending, and the days read
        // below would be from that round.
        DropThinks();
        architect->Choose();
        EXPECT_EQ(architect->GetPlan(), nullptr);
        const std::int64_t days = DaysToNextThink();
        EXPECT_GE(days, 100) << "seed " << seed;
        EXPECT_LE(days, 199) << "seed " << seed;
    }
}

TEST_F(ArchitectTest, FailedChoicesLeaveOneThinkWaiting) {
    ASSERT_NE(architect, nullptr);
    LearnNothing();
    DropThinks();
    // Each of the five fails and wants to sleep. The pending mark lets the first schedule a think
    // and keeps the other four from adding theirs.
    for (int i = 0; i < 5; ++i) architect->Choose();  // as the king's thinks call it
    std::int32_t waiting = 0;
    ForEachAgentEvent([&](CKVEvent* e) {
        if (e->GetType() == _CKVEVT_AI_TICK_ && e->GetTarget() == architect->GetID()) ++waiting;
    });
    EXPECT_EQ(waiting, 1);
    EXPECT_TRUE(architect->IsThinkPending());
}

TEST_F(ArchitectTest, ANegativeInflationIsReadAsZeroAndLeftAsItWas) {
    ASSERT_NE(architect, nullptr);
    LearnEverything();
    SetEverywhere(CKVCity::kBailiff, 0);
    ai->inflation = -0.25f;
    // The getter gives 0 for a negative value while the field keeps -0.25. Prices and priorities
    // are to read the getter and leave the field alone.
    EXPECT_EQ(ai->GetInflation(), 0.0f);
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SeedGameRandom(seed);
        architect->Choose();
        // Full payment takes the plan through its whole course, so the prices are read at the
        // choice and again when the request goes out.
        if (CAIBuildPlan* plan = architect->GetPlan()) plan->AddMoney(plan->GetCommitted());
        ClearPlans();
    }
    // With bailiffs open everywhere the loop above never gets to a fortress, so its evaluation is
    // run here directly.
    auto* plan = MakeBuildPlan(king, BuildingKind::kFortress);
    plan->SetParent(architect);
    plan->Evaluate();
    delete plan;
    EXPECT_FLOAT_EQ(ai->inflation, -0.25f) << "reading prices did not write the country";
}

}  // namespace
}  // namespace test
