// Diplomat plans: the resources a plan waits for and what cancels it, the
// spent diplomat and the money given back, the war target of a declaration,
// the peace offer a plan owns, the type ids and names, and the priorities.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/ai_decisions.h"
#include "ai/country_view.h"
#include "ai/diplomat_plans.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "game/peace_offer.h"
#include "support/agent_world.h"

namespace test {
namespace {

TEST(DiplomatPlanRules, TooRichIsHalfTheOwnProvinceIncomeByIntegerDivision) {
    struct Case {
        std::int32_t own;
        std::int32_t target;
        bool notTooRich;
    };
    const Case cases[] = {{101, 49, true}, {101, 50, false}, {100, 49, true}, {100, 50, false}, {1, 0, false},
                          {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(IsNotTooRich(c.own, c.target), c.notTooRich) << c.own << " " << c.target;
}

TEST(DiplomatPlanRules, ARoyalMarriageBelowMinusTwoTurnsItsGainNegative) {
    EXPECT_FLOAT_EQ(WeighRoyalMarriage(20.0f, -2.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(WeighRoyalMarriage(20.0f, -3.0f, 0.0f), -5.0f);
    EXPECT_FLOAT_EQ(WeighRoyalMarriage(20.0f, 0.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(WeighRoyalMarriage(2.0f, 250.0f, 0.0f), 101.0f) << "the relation is capped at 200";
}

// ---- On the sample game -------------------------------------------------------------

class DiplomatPlanTest : public AgentWorldTest {
protected:
    DiplomatPlanTest() {
        if (ai == nullptr) return;
        parent = new DiplomatParentProbe(king);
        parent->AttachTo(king);
        for (std::int32_t index : game.Countries())
            if (index != ai->GetIndex() && GetCountryByIndex(index) != nullptr) {
                target = index;
                break;
            }
        other = GetCountryByIndex(target);
        // No diplomat nor money waits at the king: requests stay open.
        ai->diplomats = 5.0f;
        king->TakeDiplomats(king->GetDiplomats());
        ai->treasury = 5000.0f;
        king->TakeMoney(king->GetMoney());
    }
    ~DiplomatPlanTest() override { GetScheduler().DropInputEvents(); }

    CKVDipRelation& Relation() { return ai->diplomacy->relationrecords[target]; }

    template <typename Plan>
    Plan* Started(Plan* plan) {
        parent->Adopt(plan, target);
        plan->Start();
        return plan;
    }

    DiplomatParentProbe* parent = nullptr;
    std::int32_t target = 0;
    CKVCountry* other = nullptr;
};

TEST_F(DiplomatPlanTest, OneDiplomatActsAndIsSpentWhileNinetyHundredthsWait) {
    ASSERT_NE(ai, nullptr);
    auto* plan = Started(new DiplomatPlanProbe(king));
    EXPECT_EQ(plan->GetStartDate(), GetCurrentDate());
    ASSERT_NE(plan->GetRequest(kRequestDiplomats), nullptr) << "one diplomat is asked of the king";
    EXPECT_FLOAT_EQ(plan->GetRequest(kRequestDiplomats)->GetAmount(), 1.0f);

    plan->AddDiplomats(0.9f);
    EXPECT_TRUE(plan->IsActive()) << "0.9 waits while the request is open";
    EXPECT_EQ(plan->acts, 0);
    plan->AddDiplomats(0.1f);
    EXPECT_EQ(plan->acts, 1);
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_FLOAT_EQ(plan->GetDiplomats(), 0.0f) << "the diplomat is used up";
    EXPECT_EQ(parent->sent, std::vector<std::int32_t>{target});
    EXPECT_EQ(parent->finished, std::vector<std::int32_t>{kPlanOfferAlliance});
    ASSERT_NE(king->GetCountryView(target), nullptr);
    EXPECT_EQ(king->GetCountryView(target)->lastAction, GetCurrentDate());
    RunReady();
    EXPECT_FLOAT_EQ(king->GetDiplomats(), 0.0f) << "nothing of the diplomat goes back";
}

TEST_F(DiplomatPlanTest, WhatCancelsAPlanBeforeItActs) {
    ASSERT_NE(ai, nullptr);
    struct Case {
        const char* what;
        void (*arrange)(DiplomatPlanProbe& plan, CAIKing& king);
        float diplomats;
    };
    const Case cases[] = {
        {"0.9 without its request", [](DiplomatPlanProbe& p, CAIKing& k) { k.WithdrawRequests(&p); }, 0.9f},
        {"the check fails", [](DiplomatPlanProbe& p, CAIKing&) { p.canExecute = false; }, 1.0f},
        {"the target is gone", [](DiplomatPlanProbe& p, CAIKing&) { p.SetTarget(p.GetParent(), 999); }, 1.0f},
        {"a diplomat taken back", [](DiplomatPlanProbe& p, CAIKing&) { p.AddDiplomats(0.5f); p.TakeDiplomats(0.2f); },
         -1.0f},
    };
    for (const Case& c : cases) {
        auto* plan = Started(new DiplomatPlanProbe(king));
        const std::size_t dropped = parent->dropped.size();
        c.arrange(*plan, *king);
        if (c.diplomats > 0.0f) plan->AddDiplomats(c.diplomats);
        EXPECT_TRUE(plan->IsCancelled()) << c.what;
        EXPECT_EQ(plan->acts, 0) << c.what;
        EXPECT_EQ(parent->dropped.size(), dropped + 1) << c.what;
        RunReady();
    }
    EXPECT_EQ(parent->cancelled.size(), 4u);
}

TEST_F(DiplomatPlanTest, ACashPlanWaitsForMoneyAndDiplomatAndGivesBackWhatItDidNotSpend) {
    ASSERT_NE(ai, nullptr);
    const float f = ai->GetDiplomaticCostFactor(target);
    // Money short by 0.06 waits; the diplomat then still acts only with it.
    auto* plan = Started(new CashPlanProbe(king, 10.0f));
    EXPECT_FLOAT_EQ(plan->GetCost(), 10.0f * f + 1.0f);
    ASSERT_NE(plan->GetRequest(kRequestMoney), nullptr);
    plan->AddDiplomats(1.0f);
    EXPECT_TRUE(plan->IsActive()) << "the diplomat is there, the money not";
    plan->AddMoney(plan->GetCost() - 0.06f);
    EXPECT_TRUE(plan->IsActive()) << "0.06 short waits for the money";
    EXPECT_EQ(plan->acts, 0);
    plan->AddMoney(0.06f + 30.0f);
    EXPECT_EQ(plan->acts, 1);
    EXPECT_TRUE(plan->IsFinished());
    // Released: its money goes back to the king, its diplomat does not.
    const float held = plan->GetMoney();
    RunReady();
    EXPECT_NEAR(king->GetMoney(), held, 0.01f);
    EXPECT_FLOAT_EQ(king->GetDiplomats(), 0.0f);

    // The money first, then the diplomat.
    auto* second = Started(new CashPlanProbe(king, 250.0f));
    EXPECT_FLOAT_EQ(second->GetCost(), 250.0f * f + 1.0f);
    second->AddMoney(second->GetCost());
    EXPECT_TRUE(second->IsActive()) << "the money is there, the diplomat not";
    second->AddDiplomats(1.0f);
    EXPECT_EQ(second->acts, 1);

    // Money short and its request gone: cancelled.
    auto* third = Started(new CashPlanProbe(king, 100.0f));
    king->WithdrawRequests(third);
    third->AddMoney(1.0f);
    EXPECT_TRUE(third->IsCancelled());
}

TEST_F(DiplomatPlanTest, TheCashPlansCosts) {
    ASSERT_NE(ai, nullptr);
    const float f = ai->GetDiplomaticCostFactor(target);
    struct Case {
        CAICashDiplomatPlan* plan;
        float base;
    };
    const Case cases[] = {{new CAIInsultPlan(king), 10.0f},
                          {new CAIClaimThronePlan(king), 250.0f},
                          {new CAIGuaranteePlan(king), 100.0f},
                          {new CAIWarningPlan(king), 100.0f}};
    for (const Case& c : cases) {
        c.plan->SetTarget(parent, target);
        EXPECT_FLOAT_EQ(c.plan->ComputeCost(), c.base * f + 1.0f) << c.plan->GetTypeName();
        delete c.plan;
    }
}

TEST_F(DiplomatPlanTest, ADeclarationIs250WhateverItIsGivenAndItsCancelLeavesNoWarTarget) {
    ASSERT_NE(ai, nullptr);
    auto* plan = new CAIDeclareWarPlan(king);
    plan->SetUp(-7.0f, kWarAimConquest);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 250.0f);
    plan->ComputePriority();
    EXPECT_FLOAT_EQ(plan->GetPriority(), 250.0f);
    EXPECT_EQ(plan->GetWarAim(), kWarAimConquest);
    Started(plan);
    EXPECT_EQ(king->GetWarTarget(), target) << "the king prepares the war";
    plan->Cancel();
    EXPECT_EQ(king->GetWarTarget(), 0);
    EXPECT_EQ(parent->dropped, std::vector<std::int32_t>{target});
}

TEST_F(DiplomatPlanTest, ADeclarationStoresItsAimAndLeavesAsTheNextFramesInput) {
    ASSERT_NE(ai, nullptr);
    // Its capital known, a diplomat may go there.
    if (CProvince* capital = other->GetCapitalProvince()) capital->Discover(ai->GetIndex());
    for (std::int32_t index : game.Countries())
        if (index != ai->GetIndex() && GetCountryByIndex(index) != nullptr && ai->CanDeclareWar(index)) {
            target = index;
            break;
        }
    if (!ai->CanDeclareWar(target)) GTEST_SKIP() << "the sample game forbids every war";
    auto* plan = new CAIDeclareWarPlan(king);
    plan->SetUp(0.0f, kWarAimPunish);
    Started(plan);
    const std::int32_t before = CountWaitingAIDecisions();
    plan->AddDiplomats(1.0f);
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_EQ(king->GetCountryView(target)->warAim, kWarAimPunish);
    EXPECT_EQ(king->GetWarTarget(), 0);
    EXPECT_EQ(CountWaitingAIDecisions(), before + 1);
}

// A peace offer that counts its deletions.
struct CountedOffer : CKVPeaceOffer {
    explicit CountedOffer(std::int32_t* deleted) : deleted(deleted) {}
    ~CountedOffer() override { ++*deleted; }
    std::int32_t* deleted;
};

TEST_F(DiplomatPlanTest, APeacePlanDeletesItsOfferWhenReplacedCancelledOrReleased) {
    ASSERT_NE(ai, nullptr);
    std::int32_t deleted = 0;
    auto* plan = new CAIOfferPeacePlan(king);
    plan->SetUp(parent, target, new CountedOffer(&deleted));
    parent->AddChild(plan);
    plan->ReplaceOffer(new CountedOffer(&deleted));
    EXPECT_EQ(deleted, 1);
    plan->Start();
    plan->Cancel();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(plan->GetOffer(), nullptr);
    plan->ComputePriority();
    EXPECT_FLOAT_EQ(plan->GetPriority(), 500.0f);

    // Never started, deleted with the tree.
    auto* kept = new CAIOfferPeacePlan(king);
    kept->SetUp(parent, target, new CountedOffer(&deleted));
    delete kept;
    EXPECT_EQ(deleted, 3);
}

TEST_F(DiplomatPlanTest, TypeIdsAndTheirNames) {
    ASSERT_NE(ai, nullptr);
    struct Case {
        CAIPlan* plan;
        std::int32_t type;
        const char* name;
    };
    const Case cases[] = {
        {new CAIDeclareWarPlan(king), 27, "_CAI_PLAN_DECLARE_WAR_"},
        {new CAIOfferRoyalMarriagePlan(king), 28, "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_"},
        {new CAIOfferVassalizationPlan(king), 29, "_CAI_PLAN_OFFER_VASSALIZATION_"},
        {new CAICancelVassalizationPlan(king), 31, "_CAI_PLAN_CANCEL_VASSALIZATION_"},
        {new CAIOfferAnnexationPlan(king), 32, "_CAI_PLAN_OFFER_ANNEXATION_"},
        {new CAIRefuseTradePlan(king), 34, "_CAI_PLAN_REFUSE_TRADE_"},
        {new CAIAllowTradePlan(king), 35, "_CAI_PLAN_ALLOW_TRADE_"},
        {new CAILeaveAlliancePlan(king), 41, "_CAI_PLAN_INVITE_ALLIANCE_"},
        {new CAIOfferPeacePlan(king), 46, "_CAI_PLAN_ASK_HOLD_AREA_"},
        {new CAIInviteToAlliancePlan(king), 47, "_CAI_PLAN_SEND_ECONOMIC_AID_"},
        {new CAIAskToJoinAlliancePlan(king), 48, "_CAI_PLAN_OFFER_PEACE_"},
        {new CAIOfferAlliancePlan(king), 49, "_CAI_PLAN_ALLY_AGAINST_"},
        {new CAIInsultPlan(king), 60, "_CAI_PLAN_INSULT_"},
        {new CAIClaimThronePlan(king), 61, "_CAI_PLAN_CLAIM_THRONE_"},
        {new CAIOfferTradeAgreementPlan(king), 62, "_CAI_PLAN_OFFER_AGREEMENT_"},
        {new CAIDemandMilitaryAccessPlan(king), 64, "_CAI_PLAN_MILITARY_ACCESS_"},
        {new CAICancelMilitaryAccessPlan(king), 66, "_CAI_PLAN_CANCEL_ACCESS_"},
        {new CAIGuaranteePlan(king), 67, "_CAI_PLAN_GUARANTEE_"},
        {new CAIWarningPlan(king), 68, "_CAI_PLAN_WARNING_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan->GetPlanType(), c.type);
        EXPECT_STREQ(c.plan->GetTypeName(), c.name) << c.type;
        EXPECT_FLOAT_EQ(c.plan->GetPriority(), 0.0f) << "built at 0";
        delete c.plan;
    }
}

TEST_F(DiplomatPlanTest, FixedAndConditionalPriorities) {
    ASSERT_NE(ai, nullptr);
    MakeArmy(ai->capital);
    ai->provinceincome = 101;
    other->provinceincome = 49;
    other->badboy = 7.0f;
    ai->income = 10.0f;
    Relation().SetValue(250.0f);
    Relation().military = 0;
    Relation().access = 0;
    Relation().permanentcb = 0;
    Relation().casusbellilist.DeleteAll();
    Relation().guaranteed = GameDate();
    // Scored only, as the answers score a marriage: never attached.
    const auto priority = [&](CAISendDiplomatPlan* plan) {
        plan->SetTarget(parent, target);
        plan->ComputePriority();
        const float p = plan->GetPriority();
        delete plan;
        return p;
    };
    EXPECT_FLOAT_EQ(priority(new CAIInsultPlan(king)), 40.0f) << "250 counts as 200";
    EXPECT_FLOAT_EQ(priority(new CAIDemandMilitaryAccessPlan(king)), 35.0f);
    EXPECT_FLOAT_EQ(priority(new CAIGuaranteePlan(king)), 25.0f);
    EXPECT_FLOAT_EQ(priority(new CAIClaimThronePlan(king)), 25.0f);
    EXPECT_FLOAT_EQ(priority(new CAIWarningPlan(king)), 24.0f);
    EXPECT_FLOAT_EQ(priority(new CAICancelMilitaryAccessPlan(king)), 295.0f);
    EXPECT_FLOAT_EQ(priority(new CAIOfferAlliancePlan(king)), 1.0f);
    EXPECT_FLOAT_EQ(priority(new CAIOfferPeacePlan(king)), 500.0f);
    if (other->ledger != nullptr) {
        other->ledger->lastMonthIncomeTotal = 40.0f;
        EXPECT_FLOAT_EQ(priority(new CAIOfferVassalizationPlan(king)), 10.0f);
    }

    // A target at half the own province income is too rich.
    other->provinceincome = 50;
    for (CAISendDiplomatPlan* plan : std::vector<CAISendDiplomatPlan*>{
             new CAIInsultPlan(king), new CAIDemandMilitaryAccessPlan(king), new CAIGuaranteePlan(king),
             new CAIClaimThronePlan(king), new CAIWarningPlan(king)})
        EXPECT_FLOAT_EQ(priority(plan), -1.0f);
    other->provinceincome = 49;
    // What rules an act out.
    Relation().SetValue(19.0f);
    EXPECT_FLOAT_EQ(priority(new CAIInsultPlan(king)), -1.0f) << "below 20";
    Relation().access = 1;
    EXPECT_FLOAT_EQ(priority(new CAIDemandMilitaryAccessPlan(king)), -1.0f);
    Relation().permanentcb = 1;
    EXPECT_FLOAT_EQ(priority(new CAIWarningPlan(king)), -1.0f);
    ai->income = 8.0f;
    EXPECT_FLOAT_EQ(priority(new CAIClaimThronePlan(king)), -1.0f) << "96 a year is below 100";
}

TEST_F(DiplomatPlanTest, TradePlansOppositeAndNoAgreementTowardRestrictions) {
    ASSERT_NE(ai, nullptr);
    Relation().SetValue(120.0f);
    auto* allow = new CAIAllowTradePlan(king);
    auto* refuse = new CAIRefuseTradePlan(king);
    allow->SetTarget(parent, target);
    refuse->SetTarget(parent, target);
    allow->ComputePriority();
    refuse->ComputePriority();
    EXPECT_FLOAT_EQ(allow->GetPriority(), -refuse->GetPriority());
    EXPECT_NE(allow->GetPriority(), 0.0f);
    delete allow;
    delete refuse;

    auto* agreement = new CAIOfferTradeAgreementPlan(king);
    agreement->SetTarget(parent, target);
    other->traderestrictions = 1;
    agreement->SetUp(target);
    EXPECT_FLOAT_EQ(agreement->GetPriority(), -1.0f);
    other->traderestrictions = 0;
    ai->diplomacy->relationrecords[target].trade = 1;
    agreement->SetUp(target);
    EXPECT_FLOAT_EQ(agreement->GetPriority(), -1.0f) << "an agreement already holds";
    delete agreement;
}

TEST_F(DiplomatPlanTest, TheAllianceActsNameTheirAlliance) {
    ASSERT_NE(ai, nullptr);
    auto* invite = new CAIInviteToAlliancePlan(king);
    invite->SetTarget(parent, target);
    invite->ComputePriority();
    EXPECT_FLOAT_EQ(invite->GetPriority(), 1.0f);
    EXPECT_EQ(invite->GetAlliance(), ai->diplomacy->FindMilitaryAlliance());
    auto* join = new CAIAskToJoinAlliancePlan(king);
    join->SetTarget(parent, target);
    join->ComputePriority();
    EXPECT_EQ(join->GetAlliance(), other->diplomacy->FindMilitaryAlliance());
    auto* leave = new CAILeaveAlliancePlan(king);
    leave->SetUp(parent, target, CKVID{4712, 99999});
    EXPECT_EQ(leave->GetAlliance(), (CKVID{4712, 99999}));
    EXPECT_FALSE(leave->CanStillExecute()) << "an alliance that does not resolve";
    delete invite;
    delete join;
    delete leave;
}

}  // namespace
}  // namespace test
