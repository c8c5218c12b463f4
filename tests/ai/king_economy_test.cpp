// The king's economy on the sample game: the manufactory plan's money and
// wars, one manufactory plan at a time, the investment request and its
// threshold, the help against inflation, the tolerance and the razing of
// enemy trading posts, and the financial minister with its merchant plans
// and trade-agreement offers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/economy.h"
#include "ai/financial_minister.h"
#include "ai/manufactory_plan.h"
#include "ai/preferences.h"
#include "core/random.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "support/agent_world.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/religion.h"
#include "game/scenario_information.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace test {
namespace {

// Runs each test on the sample world that AgentWorldTest provides, with ai as the country and king
// as its top agent. Plans and the minister are found among the king's children, and what they
// decide shows up as input events in the scheduler or as counters on the agents. The tests call
// one planning method directly and then read those traces, so no event is carried out in between:
// a posted request leaves the country's figures as they were.
class KingEconomyTest : public AgentWorldTest {
protected:
    // Money is plentiful on both sides, the country's treasury and the king's own, inflation is 0
    // and the random seed is fixed, so a test starts from known figures. Without a country the
    // set-up stops early. A constructor cannot end a test, which is why the tests open by
    // asserting that ai is not null.
    KingEconomyTest() {
        if (ai == nullptr) return;
        LoadTechnologyTables();
        ai->treasury = 100000.0f;
        king->AddMoney(100000.0f);
        ai->inflation = 0.0f;
        SeedGameRandom(5);
    }
    ~KingEconomyTest() override {
        // Requests posted by a test are still queued here, since nothing has run them. They are
        // dropped before the tables go, so that none is left over when the world is taken down.
        GetScheduler().DropInputEvents();
        FreeTechnologyTables();
    }

    // Puts the four technology fields on the same level. 0 stands for a country that can build no
    // manufactory, and the tests use 60 where kinds must be open.
    void Learn(std::int32_t level) {
        CKVTechnologyBase& t = ai->GetTechnology();
        t.land.SetLevel(level);
        t.naval.SetLevel(level);
        t.infra.SetLevel(level);
        t.trade.SetLevel(level);
    }

    // Looks at the king's direct children and keeps manufactory plans that are still active, so a
    // cancelled or finished plan that hangs in the list is not counted. The result is a separate
    // vector, which lets a caller cancel plans while walking through it.
    std::vector<CAIBuildManufactoryPlan*> ManufactoryPlans() const {
        std::vector<CAIBuildManufactoryPlan*> out;
        for (CAIAgent* child : king->GetChildren())
            if (auto* plan = dynamic_cast<CAIBuildManufactoryPlan*>(child); plan != nullptr && plan->IsActive())
                out.push_back(plan);
        return out;
    }

    // No manufactory plan runs, and the king cannot plan one (nothing
    // learnt) until the test lets it.
    void NoManufactoryPlans() {
        // The levels go first and the running plans after them, so the king has no open kind to
        // start again with once the old plans are cancelled.
        Learn(0);
        for (CAIBuildManufactoryPlan* plan : ManufactoryPlans()) plan->Cancel();
        // A fatal assertion needs a function that returns void, and it leaves this helper rather
        // than the test that called it.
        ASSERT_TRUE(ManufactoryPlans().empty());
        ASSERT_FALSE(king->IsManufactoryPlanRunning());
    }

    // A province of the country where a manufactory of some kind may be
    // built now, with that kind; 0 for none.
    std::pair<std::int32_t, std::int32_t> BuildableSite() const {
        // Kinds are tried from 1 to 5 and the first one with a site wins, so the same world and
        // levels give the same pair.
        for (std::int32_t kind = 1; kind <= 5; ++kind) {
            std::int32_t found = 0;
            ai->ownedprovinces.ForEach([&](std::int32_t id) {
                // The walk over the provinces is not cut short by a hit. The test on found keeps
                // the first match and skips the costlier check for the rest.
                if (found == 0 && ai->CanBuildManufactory(id, kind)) found = id;
            });
            if (found != 0) return {found, kind};
        }
        // Province 0 means no site, so callers must check the first half of the pair before they
        // start a plan with it.
        return {0, 0};
    }

    // A manufactory plan made as the king makes one.
    CAIBuildManufactoryPlan* StartPlan(std::int32_t province, std::int32_t kind) {
        auto* plan = new CAIBuildManufactoryPlan(king);
        // The province and kind are set before the king takes the plan as a child, and Start comes
        // last, when target and priority are in place. The returned pointer is still read after
        // the plan has ended, for IsFinished and IsCancelled.
        plan->Init(king, province, kind);
        king->AddChild(plan);
        plan->SetPriority(5.0f);
        plan->Start();
        return plan;
    }

    // Counts what waits in the input queue without taking it out. The numbers therefore add up
    // over a test until DropInputEvents is called, and a test that wants the events of one step
    // must drop the earlier ones first.
    std::int32_t PostedOfType(std::uint16_t type) {
        std::int32_t n = 0;
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (e->GetType() == type) ++n;
        });
        return n;
    }

    // The country knows every seat of a centre of trade.
    void DiscoverCentres() {
        const CKVCOTManager* centres = GetCOTManager();
        // A world without a centre manager ends the loop before its first round, and empty slots
        // are passed over.
        for (std::int32_t slot = 0; centres != nullptr && slot < kMaxCentresOfTrade; ++slot)
            if (const CKVCOT* c = centres->GetAt(slot))
                if (CProvince* p = GetProvince(c->GetLocation())) p->Discover(ai->GetIndex());
    }

    // Returns the first financial minister among the king's direct children, or null, so a test
    // must assert the result before using it.
    CAIFinancialMinister* Minister() const {
        for (CAIAgent* child : king->GetChildren())
            if (auto* minister = dynamic_cast<CAIFinancialMinister*>(child)) return minister;
        return nullptr;
    }

    // Another country in play.
    CKVCountry* Other() const {
        for (std::int32_t index : game.Countries())
            if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != ai) return c;
        return nullptr;
    }
};

// ---- Manufactory plan ------------------------------------------------------------

TEST_F(KingEconomyTest, MoneyInPartsOrdersTheManufactoryOnThePartThatReachesTheCost) {
    ASSERT_NE(ai, nullptr);
    NoManufactoryPlans();
    Learn(60);
    const auto [site, kind] = BuildableSite();
    ASSERT_NE(site, 0);
    CAIBuildManufactoryPlan* plan = StartPlan(site, kind);
    const float cost = plan->GetCost();
    ASSERT_GT(cost, 0.0f);
    EXPECT_FLOAT_EQ(cost, ai->GetManufactoryCost(kind));
    EXPECT_NE(plan->GetRequest(kRequestMoney), nullptr) << "the price is asked of the king";
    // A quarter and then a half bring the plan to 75 % of the cost. It must go on waiting and post
    // nothing, which shows that parts are added up and not judged one by one.
    plan->AddMoney(cost * 0.25f);
    plan->AddMoney(cost * 0.5f);
    EXPECT_TRUE(plan->IsActive());
    EXPECT_EQ(PostedOfType(_CKVEVT_REQ_BUILD_FACILITY_), 0);
    // The last part makes it equal: equal counts as reached.
    plan->AddMoney(cost - plan->GetMoney());
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_EQ(PostedOfType(_CKVEVT_REQ_BUILD_FACILITY_), 1) << "ordered at the next frame";
    // A structured binding cannot be captured by a lambda in C++17, so the kind is copied into a
    // plain variable for the check below.
    const std::int32_t wanted = kind;
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        if (e->GetType() != _CKVEVT_REQ_BUILD_FACILITY_) return;
        // The payload may be read as this struct only after the type check above, because other
        // kinds of event wait in the same queue.
        CKVBuildFacilityEventData d;
        ReadEventAs(*e, d);
        EXPECT_EQ(d.facilityKind, wanted);
        EXPECT_FLOAT_EQ(d.price, cost);
    });
    EXPECT_EQ(plan->GetMoney(), 0.0f) << "the price is spent";
}

TEST_F(KingEconomyTest, AManufactoryThatCanNoLongerBeBuiltCancelsWhenTheMoneyIsComplete) {
    ASSERT_NE(ai, nullptr);
    NoManufactoryPlans();
    Learn(60);
    const auto [site, kind] = BuildableSite();
    ASSERT_NE(site, 0);
    CAIBuildManufactoryPlan* plan = StartPlan(site, kind);
    // The site was buildable when the plan started, so a check made at the start alone would let
    // this order through. The test pins that the plan checks again at the moment the money is
    // complete.
    Learn(0);  // the kind's level is lost meanwhile
    plan->AddMoney(plan->GetCost());
    EXPECT_TRUE(plan->IsCancelled());
    EXPECT_EQ(PostedOfType(_CKVEVT_REQ_BUILD_FACILITY_), 0);
    // The king's own view must follow the cancelled plan, otherwise it would hold back the next
    // manufactory.
    EXPECT_FALSE(king->IsManufactoryPlanRunning());
}

TEST_F(KingEconomyTest, OnlyAWarOfItsOwnCountryCancelsAManufactoryPlan) {
    ASSERT_NE(ai, nullptr);
    NoManufactoryPlans();
    Learn(60);
    const auto [site, kind] = BuildableSite();
    ASSERT_NE(site, 0);
    CAIBuildManufactoryPlan* plan = StartPlan(site, kind);
    // Two countries made for this test stand for strangers to the plan. Neither is the plan's
    // country, so the first notice must pass it by.
    CKVCountry a(998), b(999);
    NotifySubscribers(19, &CAISubscriber::OnWarEntered, &a, &b);
    EXPECT_TRUE(plan->IsActive()) << "a war between two other countries leaves it alone";
    // The plan's country comes second in the pair here, as the one attacked. Being drawn in by
    // someone else is enough to end the plan.
    NotifySubscribers(19, &CAISubscriber::OnWarEntered, &a, static_cast<CKVCountry*>(ai));
    EXPECT_TRUE(plan->IsCancelled()) << "defending cancels it";
}

TEST_F(KingEconomyTest, AWarStandingAtGameStartCancelsAManufactoryPlan) {
    ASSERT_NE(ai, nullptr);
    NoManufactoryPlans();
    Learn(60);
    const auto [site, kind] = BuildableSite();
    ASSERT_NE(site, 0);
    CAIBuildManufactoryPlan* plan = StartPlan(site, kind);
    CKVCountry* other = Other();
    ASSERT_NE(other, nullptr);
    // The war is put into the global list by hand, with no notice of its entry. The plan learns of
    // it from NotifyAllWarPairs, which tells subscribers about wars that already stand.
    auto* war = new CKVWar();
    war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
    war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
    // The country attacks here, while the test before had it defending, so the two tests cover
    // both sides of a war.
    war->Attackers()->members.AddTail(ai->GetIndex());
    war->Defenders()->members.AddTail(other->GetIndex());
    GetWarList().AddTail(war);
    NotifyAllWarPairs();
    // This check is not fatal on purpose of order: the list must still be cleared below when it
    // fails, or the war would stay in the global list for whatever runs next.
    EXPECT_TRUE(plan->IsCancelled());
    ClearDiplomaticLists();
}

TEST_F(KingEconomyTest, OneManufactoryPlanAtATimeAndNoneAtWar) {
    ASSERT_NE(ai, nullptr);
    NoManufactoryPlans();
    Learn(60);
    // Only the flag is set and no war is made, so the result shows that PlanManufactory itself
    // looks at the flag, apart from any cancelling by a war notice.
    ai->diplomacy->atwarwithanyone = 1;
    // PlanManufactory draws at random and may start nothing for reasons of luck. Eight seeds make
    // an empty result mean more than one unlucky draw would.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SeedGameRandom(seed);
        king->PlanManufactory();
    }
    EXPECT_TRUE(ManufactoryPlans().empty()) << "none at war";
    ai->diplomacy->atwarwithanyone = 0;
    // Great cities of its cores: each site is worth building on.
    ai->ownedprovinces.ForEach([&](std::int32_t id) {
        if (!ai->IsManufactorySite(id)) return;
        // A province that is already national is not added a second time, which keeps the list
        // free of duplicates.
        if (!ai->IsNationalProvince(id)) ai->nationalprovinces.AddTail(id);
        GetProvince(id)->GetCity()->SetPopulation(1.0e6f);
    });
    std::int32_t started = 0;
    // Stops at the first seed that starts a plan, so the count of 1 below speaks of a single
    // successful call and not of several calls together.
    for (std::uint32_t seed = 1; seed <= 20 && started == 0; ++seed) {
        SeedGameRandom(seed);
        king->PlanManufactory();
        started = static_cast<std::int32_t>(ManufactoryPlans().size());
    }
    ASSERT_EQ(started, 1) << "a site and a kind are found within 20 draws";
    EXPECT_TRUE(king->IsManufactoryPlanRunning());
    // Fresh seeds, with the war flag clear and good sites still there, leave the running plan as
    // the reason why no second one appears.
    for (std::uint32_t seed = 21; seed <= 28; ++seed) {
        SeedGameRandom(seed);
        king->PlanManufactory();
    }
    EXPECT_EQ(ManufactoryPlans().size(), 1u) << "not beside another";
    CAIBuildManufactoryPlan* plan = ManufactoryPlans().front();
    EXPECT_EQ(plan->GetPlanType(), kPlanBuildManufactory);
    EXPECT_GE(plan->GetKind(), 1);
    EXPECT_LE(plan->GetKind(), 5);
    // The draw must have respected the same limits that a hand-picked plan would: a real site, a
    // kind from 1 to 5, and a technology level that opens that kind.
    EXPECT_TRUE(ai->IsManufactorySite(plan->GetTargetProvince()));
    EXPECT_TRUE(TechnologyOpensManufactory(*ai, plan->GetKind()));
}

// ---- Investment, inflation, tolerance, trading posts ------------------------------

TEST_F(KingEconomyTest, AnInvestmentChangeIsRequestedOnlyAboveTwoHundredths) {
    ASSERT_NE(ai, nullptr);
    // The expected shares come from the same functions on the same king, so the test does not
    // depend on the figures of the sample country. It tests the threshold and not the formula.
    const InvestmentShares shares = RoundToThousandths(ComputeInvestmentShares(GatherInvestmentTerms(*king)));
    ASSERT_TRUE(shares.valid);
    // Every share but land is put exactly on its target, so the gap passed in for land is the
    // whole difference the king can see.
    auto set = [&](float land) {
        ai->landpercentage = land;
        ai->navalpercentage = shares.naval;
        ai->tepercentage = shares.trade;
        ai->pepercentage = shares.infra;
        ai->stabilitypercentage = shares.stability;
    };
    // The king may have asked for something while the world was set up, so the counter is compared
    // with its value here and not with 0.
    const std::int32_t before = king->GetInvestmentRequests();
    set(shares.land + 0.015f);
    king->PlanInvestment();
    EXPECT_EQ(king->GetInvestmentRequests(), before) << "0.015 apart";
    set(shares.land + 0.03f);
    king->PlanInvestment();
    EXPECT_EQ(king->GetInvestmentRequests(), before + 1) << "0.03 apart";
}

TEST_F(KingEconomyTest, ANegativeInflationIsLiftedByAnEventAndTheHelpNeverGoesBelowZero) {
    ASSERT_NE(ai, nullptr);
    ai->inflation = -0.2f;
    king->PlanInvestment();
    // The value is compared exactly, because PlanInvestment must leave it alone and send an event
    // instead. A direct write would bypass the event that carries the change.
    EXPECT_EQ(ai->inflation, -0.2f) << "nothing written on the authority alone";
    std::vector<float> changes;
    auto collect = [&] {
        changes.clear();
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            // Inflation events for other countries may wait in the same queue, so the target is
            // checked as well as the type.
            if (e->GetType() != _CKVEVT_INFLATION_ || e->GetTarget() != ai->GetID()) return;
            CKVInflationEventData d;
            ReadEventAs(*e, d);
            changes.push_back(d.value);
        });
    };
    collect();
    ASSERT_EQ(changes.size(), 1u);
    // The event carries a change and not a new value: -0.2 + 0.2 brings the country to 0.
    EXPECT_FLOAT_EQ(changes[0], 0.2f);
    GetScheduler().DropInputEvents();
    // Above what the computer may keep (nothing, in the absolute start
    // year without a local player): one draw in ten helps by 0.005, or by
    // what is left above 0.
    const GameDate today = GetCurrentDate();
    // The date is global. It is kept in today and put back at the end of the test.
    GameDate first = today;
    first.year = kDefaultAbsoluteStartYear;
    SetCurrentDate(first);
    // The two values take the two sides of the minimum: at 0.9 a help is the full 0.005, and at
    // 0.003 it is 0.003, which would land on 0 and not at -0.002.
    for (const float inflation : {0.9f, 0.003f}) {
        ai->inflation = inflation;
        const std::int32_t helps = king->GetInflationHelps();
        // At one draw in ten, 60 seeds give about 6 helps. The checks accept 1 to 19, wide enough
        // for chance and still far from a help on each call. The events are not carried out, so
        // inflation stays the same for all 60.
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SeedGameRandom(seed);
            king->PlanInvestment();
        }
        collect();
        // The values have been copied out, and the queue is emptied so that the next round
        // collects its own events alone.
        GetScheduler().DropInputEvents();
        EXPECT_GT(king->GetInflationHelps(), helps) << inflation;
        EXPECT_LT(king->GetInflationHelps() - helps, 20) << inflation;
        EXPECT_EQ(static_cast<std::int32_t>(changes.size()), king->GetInflationHelps() - helps) << inflation;
        for (float change : changes) EXPECT_FLOAT_EQ(change, -std::min(0.005f, inflation)) << inflation;
    }
    SetCurrentDate(today);
}

TEST_F(KingEconomyTest, EveryProvinceOfTheStateReligionGivesItTenAndTheOthersMinusTen) {
    ASSERT_NE(ai, nullptr);
    const bool madeFlags = !HasReligionFlags();
    if (madeFlags) CreateReligionFlags();
    // Destroys the flags when the test leaves by any way, a failed assertion included, and only if
    // this test made them. Flags that were there before are left alone.
    struct Drop {
        bool made;
        ~Drop() {
            if (made) DestroyReligionFlags();
        }
    } drop{madeFlags};
    const std::int32_t state = ai->GetReligion();
    ASSERT_GE(state, 0);
    ai->controlledprovinces.ForEach([&](std::int32_t id) {
        if (CProvince* p = GetProvince(id)) p->SetReligion(state);
    });
    ToleranceTerms terms = GatherToleranceTerms(*ai);
    // Pointing each religion at itself switches the sharing off, so the targets below are the
    // plain result for each religion.
    for (std::size_t r = 0; r < terms.sharesWith.size(); ++r) terms.sharesWith[r] = static_cast<std::int32_t>(r);
    const std::vector<float> targets = ToleranceTargetsBeforeSharing(terms);
    std::int32_t enabled = 0;
    for (std::size_t r = 0; r < targets.size(); ++r) {
        if (!terms.enabled[r]) continue;
        ++enabled;
        EXPECT_EQ(targets[r], static_cast<std::int32_t>(r) == state ? 10.0f : -10.0f) << r;
    }
    // With the state religion alone the -10 side would go unchecked, so at least one other enabled
    // religion is needed.
    EXPECT_GE(enabled, 2);
    // A request only while a target differs from the tolerance held.
    const std::vector<float> wanted = ToleranceTargets(GatherToleranceTerms(*ai));
    for (std::size_t r = 0; r < wanted.size(); ++r)
        ai->GetReligionState().SetTolerance(static_cast<std::int32_t>(r), wanted[r]);
    const std::int32_t before = king->GetToleranceRequests();
    king->PlanReligiousTolerance();
    EXPECT_EQ(king->GetToleranceRequests(), before);
    // One tolerance off its target is enough for a request, and a single one is made for it.
    ai->GetReligionState().SetTolerance(state, 3.0f);
    king->PlanReligiousTolerance();
    EXPECT_EQ(king->GetToleranceRequests(), before + 1);
}

// ---- Financial minister --------------------------------------------------------------

TEST_F(KingEconomyTest, TheFinancialMinisterIsTheKingsFirstChildAndEndsWithIt) {
    ASSERT_NE(ai, nullptr);
    CAIFinancialMinister* minister = Minister();
    ASSERT_NE(minister, nullptr);
    EXPECT_EQ(king->GetChildList().GetHeadItem(), minister);
    EXPECT_TRUE(minister->IsActive());
    // Stopping the king must reach its children: the minister ends cancelled without being stopped
    // itself.
    king->Stop();
    EXPECT_TRUE(minister->IsCancelled());
}

TEST_F(KingEconomyTest, TradersOfOneHundredAlwaysChooseAndOfZeroNever) {
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(ai->preferences, nullptr);
    CAIFinancialMinister* minister = Minister();
    ASSERT_NE(minister, nullptr);
    // Levels, merchants and known centres are supplied first, so that the count of 0 below comes
    // from the preference and not from a lack of means. The second half shows it by choosing under
    // the same conditions.
    Learn(60);
    ai->merchants = 5.0f;
    DiscoverCentres();
    auto plans = [&] {
        std::int32_t n = 0;
        for (CAIAgent* child : minister->GetChildren())
            if (dynamic_cast<CAISendMerchantPlan*>(child) != nullptr) ++n;
        return n;
    };
    auto clear = [&] {
        for (CAIAgent* child : minister->GetChildren()) minister->EraseChild(child);
    };
    clear();
    ai->preferences->traders = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SeedGameRandom(seed);
        minister->ChooseMerchants();
    }
    EXPECT_EQ(plans(), 0);
    ai->preferences->traders = 100;
    std::int32_t chosen = 0;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SeedGameRandom(seed);
        // The plan of the seed before is removed, so a count of 1 belongs to this call.
        clear();
        minister->ChooseMerchants();
        if (minister->GetTotalWeight() >= 1) {
            EXPECT_EQ(plans(), 1) << seed;
            ++chosen;
        }
    }
    // The check inside the loop is skipped when no candidate has weight. Counting the rounds keeps
    // the test from passing without having checked anything.
    EXPECT_EQ(chosen, 10) << "the sample world has centres to trade in";
    EXPECT_GT(minister->GetCandidates().size(), 1u);
}

TEST_F(KingEconomyTest, AFullCentreNeedsTwoMerchantsUnlessHeldInMonopoly) {
    ASSERT_NE(ai, nullptr);
    CAIFinancialMinister* minister = Minister();
    ASSERT_NE(minister, nullptr);
    const CKVCOTManager* centres = GetCOTManager();
    ASSERT_NE(centres, nullptr);
    CKVCOT* centre = nullptr;
    for (std::int32_t slot = 0; slot < kMaxCentresOfTrade && centre == nullptr; ++slot) centre = centres->GetAt(slot);
    ASSERT_NE(centre, nullptr);
    struct Case {
        std::int32_t merchants;
        bool monopoly;
        float needed;
    };
    // 19 merchants leave room and one is enough. At 20 the centre is full and two are needed, but
    // a monopoly of the country itself brings it back to one.
    for (const Case& c : {Case{19, false, 1.0f}, Case{20, false, 2.0f}, Case{20, true, 1.0f}}) {
        centre->total_levels = c.merchants;
        // The field holds the index of the monopoly's country, and 0 is used for none.
        centre->monopoly = c.monopoly ? ai->GetIndex() : 0;
        auto* plan = new CAISendMerchantPlan(king);
        plan->SetTarget(minister, centre->GetLocation());
        minister->AddChild(plan);
        plan->Start();
        EXPECT_EQ(plan->GetMerchantsNeeded(), c.needed) << c.merchants << " " << c.monopoly;
        // One is added before the fraction is cut off, so a cost of 12.3 becomes 13 and a whole 12
        // becomes 13 too. The rounded price is then multiplied: two merchants cost 26.
        EXPECT_FLOAT_EQ(plan->GetMoneyNeeded(),
                        std::trunc(ai->GetMerchantCost(centre->GetLocation()) + 1.0f) * c.needed);
        minister->EraseChild(plan);
        plan->Release();
    }
}

TEST_F(KingEconomyTest, AMerchantPlanSendsItsMerchantsOnceMoneyAndMerchantsAreHeld) {
    ASSERT_NE(ai, nullptr);
    CAIFinancialMinister* minister = Minister();
    ASSERT_NE(minister, nullptr);
    Learn(60);
    ai->merchants = 5.0f;
    ai->preferences->traders = 100;
    DiscoverCentres();
    for (CAIAgent* child : minister->GetChildren()) minister->EraseChild(child);
    std::int32_t target = 0;
    // Looks for a candidate to which a merchant can be sent right now, over up to 20 seeds. The
    // plans the minister makes on the way are removed again, so that the plan made by hand below
    // is the one being tested.
    for (std::uint32_t seed = 1; seed <= 20 && target == 0; ++seed) {
        SeedGameRandom(seed);
        minister->ChooseMerchants();
        for (const CAISendMerchant& c : minister->GetCandidates())
            if (target == 0 && ai->CanSendMerchant(c.province)) target = c.province;
        for (CAIAgent* child : minister->GetChildren()) minister->EraseChild(child);
    }
    ASSERT_NE(target, 0);
    auto* plan = new CAISendMerchantPlan(king);
    plan->SetTarget(minister, target);
    minister->AddChild(plan);
    plan->Start();
    // Anything posted so far is dropped, so the counts below belong to this plan.
    GetScheduler().DropInputEvents();
    // The merchants arrive first and the money second. One without the other must not finish the
    // plan, and the part that completes the pair does.
    plan->AddMerchants(plan->GetMerchantsNeeded());
    EXPECT_TRUE(plan->IsActive()) << "the money is still asked";
    plan->AddMoney(plan->GetMoneyNeeded());
    EXPECT_TRUE(plan->IsFinished());
    // Two events go out for each merchant, one that uses it up and one that sends it, so both
    // counts equal the number needed.
    EXPECT_EQ(PostedOfType(_CKVEVT_USE_MERCHANT_), static_cast<std::int32_t>(plan->GetMerchantsNeeded()));
    EXPECT_EQ(PostedOfType(_CKVEVT_SEND_MERCHANT_), static_cast<std::int32_t>(plan->GetMerchantsNeeded()));
    EXPECT_EQ(plan->GetMerchants(), 0.0f);
}

TEST_F(KingEconomyTest, ACountryOfferedATradeAgreementIsNotChosenAgainWithinFiveYears) {
    ASSERT_NE(ai, nullptr);
    CAIFinancialMinister* minister = Minister();
    ASSERT_NE(minister, nullptr);
    for (CAIAgent* child : minister->GetChildren()) minister->EraseChild(child);
    Learn(60);
    ai->cotcount = 20;
    // A precondition of the offers below: enough merchants a year. The count of centres set above
    // is there to reach it.
    ASSERT_GE(ai->GetYearlyMerchants(), 5.0f);
    // A centre whose seat another country owns, worth something.
    const CKVCOTManager* centres = GetCOTManager();
    ASSERT_NE(centres, nullptr);
    CKVCOT* centre = nullptr;
    for (std::int32_t slot = 0; slot < kMaxCentresOfTrade; ++slot) {
        CKVCOT* c = centres->GetAt(slot);
        const CProvince* seat = c != nullptr ? GetProvince(c->GetLocation()) : nullptr;
        // Empty slots, seats without an owner and the country's own seats are passed over, since
        // an offer needs another country to go to.
        if (seat != nullptr && seat->GetOwner() != nullptr && seat->GetOwner() != ai) {
            centre = c;
            break;
        }
    }
    ASSERT_NE(centre, nullptr);
    centre->value = 40.0f;
    const std::int32_t owner = GetProvince(centre->GetLocation())->GetOwner()->GetIndex();
    // One candidate is set by hand, so the offer does not hang on a random choice of centres.
    minister->SetCandidates({{centre->GetLocation(), 10}});
    minister->ConsiderTradeAgreement();
    EXPECT_EQ(minister->GetAgreementOffers(), 1);
    EXPECT_EQ(minister->GetLastAgreementOffer(owner), GetCurrentDate());
    // Five whole years and 359 days later: not yet; six years: again.
    const GameDate offered = GetCurrentDate();
    GameDate later = offered;
    // Whole years are counted: 5 years and 359 days still count as 5, and one day more makes 6.
    // The count must pass five and not just reach it.
    AddDaysToDate(later, 5 * GameDate::kDaysPerYear + 359);
    SetCurrentDate(later);
    minister->ConsiderTradeAgreement();
    EXPECT_EQ(minister->GetAgreementOffers(), 1);
    AddDaysToDate(later, 1);
    SetCurrentDate(later);
    minister->ConsiderTradeAgreement();
    EXPECT_EQ(minister->GetAgreementOffers(), 2);
    // Not at war, nor with an agreement held.
    ai->diplomacy->relationrecords[owner].trade = 1;
    // Seven more years take the waiting time out of play, which leaves the agreement on record as
    // the reason for no third offer.
    AddDaysToDate(later, 7 * GameDate::kDaysPerYear);
    SetCurrentDate(later);
    minister->ConsiderTradeAgreement();
    EXPECT_EQ(minister->GetAgreementOffers(), 2);
    ai->diplomacy->relationrecords[owner].trade = 0;
}

}  // namespace
}  // namespace test
