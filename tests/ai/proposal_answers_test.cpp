// Answers to proposals: the rules' edge cases (a loan's interest, a human
// overlord's annexation and its cause, the console switch, a second trade
// agreement, the figure that cancels a loan) and the country's handlers
// (no answer without a running king, a loan gone before its due date).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ai/ai_decisions.h"
#include "ai/country_view.h"
#include "ai/proposal_answers.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "game/alliance.h"
#include "support/agent_world.h"
#include "ui/console_switches.h"

namespace test {
namespace {

class ProposalAnswerTest : public AgentWorldTest {
protected:
    ProposalAnswerTest() {
        if (ai == nullptr) return;
        for (std::int32_t index : game.Countries())
            if (index != ai->GetIndex() && king->GetCountryView(index) != nullptr && GetCountryByIndex(index) != nullptr) {
                if (proposer == 0)
                    proposer = index;
                else if (third == 0)
                    third = index;
            }
        ClearConsoleSwitches();
    }
    ~ProposalAnswerTest() override {
        ClearConsoleSwitches();
        GetScheduler().DropInputEvents();
    }

    CAICountryView& View() { return *king->GetCountryView(proposer); }
    CKVDipRelation& Toward(std::int32_t index) { return ai->diplomacy->relationrecords[index]; }

    std::int32_t proposer = 0;
    std::int32_t third = 0;
};

TEST_F(ProposalAnswerTest, ALoanAtHalfAPercentIsTakenAndOneAt26IsNot) {
    ASSERT_NE(ai, nullptr);
    ai->income = 100.0f;
    ai->treasury = 50.0f;
    EXPECT_FLOAT_EQ(LoanOfferChance(View(), 10000.0f, 0.5f, 600), 100.0f);
    EXPECT_FLOAT_EQ(LoanOfferChance(View(), 500.0f, 26.0f, 12), 0.0f);
    // Between: an ordinary loan is weighed (here too small for the income).
    EXPECT_FLOAT_EQ(LoanOfferChance(View(), 100.0f, 10.0f, 12), 0.0f);
    EXPECT_FLOAT_EQ(LoanOfferChance(View(), 1000.0f, 5.0f, 12), 100.0f);
}

TEST_F(ProposalAnswerTest, AHumanOverlordOwningFewerProvincesGetsNothingWithCauseZero) {
    ASSERT_NE(ai, nullptr);
    ASSERT_FALSE(ai->ownedprovinces.IsEmpty());
    HumanInPlace human(proposer);
    ClearRejectCause();
    EXPECT_FLOAT_EQ(AnnexationChance(View()), 0.0f);
    EXPECT_STREQ(GetRejectCause(), "ANNEXREJECT_CAUSE_0");
}

TEST_F(ProposalAnswerTest, TheConsoleSwitchGrantsAHumanAccessEvenAtWar) {
    ASSERT_NE(ai, nullptr);
    HumanInPlace human(proposer);
    Toward(proposer).SetAtWar(true);
    EXPECT_FLOAT_EQ(MilitaryAccessChance(View()), 0.0f);
    SetConsoleSwitch(kSwitchAIAcceptsAll, true);
    EXPECT_FLOAT_EQ(MilitaryAccessChance(View()), 100.0f);
    EXPECT_FLOAT_EQ(TradeAgreementChance(View()), 100.0f);
    Toward(proposer).SetAtWar(false);
}

TEST_F(ProposalAnswerTest, AHolderOfOneTradeAgreementRefusesTheNext) {
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(third, 0);
    Toward(third).trade = 1;
    Toward(proposer).SetAtWar(false);
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(TradeAgreementChance(View()), 0.0f);
}

TEST_F(ProposalAnswerTest, TheFigureThatCancelsAComputersLoan) {
    ASSERT_NE(ai, nullptr);
    CKVCountry* lender = GetCountryByIndex(proposer);
    CKVDipRelation& mine = Toward(proposer);
    CKVDipRelation& theirs = lender->diplomacy->relationrecords[ai->GetIndex()];
    struct Case {
        std::uint8_t trade, myVassal, theirVassal, military, dynastic;
        float relation;
        std::int32_t interest;
        float figure;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0.0f, 5, 120.0f},     // 95 + 25
        {1, 0, 0, 0, 0, 0.0f, 5, 115.0f},     // a trade agreement: 90
        {0, 1, 0, 0, 0, 0.0f, 0, 15.0f},      // the lender is my vassal
        {0, 0, 1, 0, 0, 0.0f, 0, 15.0f},      // I am the lender's vassal
        {0, 0, 0, 0, 0, 171.0f, 0, 45.0f},    // above 170
        {0, 0, 0, 0, 0, 121.0f, 0, 65.0f},    // above 120
        {0, 0, 0, 0, 0, 71.0f, 0, 85.0f},     // above 70
        {0, 0, 0, 0, 0, 70.0f, 0, 95.0f},
        {0, 0, 0, 1, 1, 0.0f, 0, 60.0f},      // military alliance and marriage
        {0, 1, 1, 1, 0, 200.0f, 0, -140.0f},  // never cancelled
    };
    for (const Case& c : cases) {
        mine.trade = c.trade;
        mine.vassal = c.myVassal;
        theirs.vassal = c.theirVassal;
        mine.military = c.military;
        mine.dynastic = c.dynastic;
        theirs.SetValue(c.relation);
        EXPECT_FLOAT_EQ(LoanCancelFigure(*ai, proposer, c.interest), c.figure) << c.figure;
    }
}

TEST_F(ProposalAnswerTest, WithoutARunningKingNoAnswerGoesAndSharingIsDeclined) {
    ASSERT_NE(ai, nullptr);
    CKVTwoCountryEvent trade(_CKVEVT_EXEC_OFFER_TRADE_AGREEMENT_, ai->GetID(), ai->GetIndex(), proposer);
    const std::int32_t before = CountWaitingAIDecisions();
    ai->HandleEvent(&trade);
    EXPECT_EQ(CountWaitingAIDecisions(), before + 1) << "a running king answers";
    ai->CancelKing();
    king = nullptr;
    RunReady();
    GetScheduler().DropInputEvents();
    ai->HandleEvent(&trade);
    EXPECT_EQ(CountWaitingAIDecisions(), 0) << "no king, no answer";
    CKVCountryEvent share(_CKVEVT_ASK_SHARE_EXPLORATION_, ai->GetID(), proposer);
    ai->HandleEvent(&share);
    EXPECT_EQ(CountWaitingAIDecisions(), 1) << "sharing is declined";
    EXPECT_EQ(ai->GetAnswerCount(kAnswerExploration, false), 1);
    EXPECT_EQ(ai->GetAnswerCount(kAnswerExploration, true), 0);
}

TEST_F(ProposalAnswerTest, AnAnswerStillWaitingWhenTheCountryLeavesIsNeverSent) {
    ASSERT_NE(ai, nullptr);
    CKVTwoCountryEvent access(_CKVEVT_EXEC_ASK_ACCESS_, ai->GetID(), ai->GetIndex(), proposer);
    ai->HandleEvent(&access);
    ASSERT_EQ(CountWaitingAIDecisions(), 1);
    ai->ReleaseAI();
    king = nullptr;
    EXPECT_EQ(CountWaitingAIDecisions(), 0) << "the game's teardown drops it";
}

TEST_F(ProposalAnswerTest, ALoanGoneBeforeItsDueDateIsNotAnswered) {
    ASSERT_NE(ai, nullptr);
    CKVLoanEvent due(_CKVEVT_ASKEXTENDLOAN_, ai->GetID(), GetPiratesID(), 500.0f, 5, GetCurrentDate(), ai->GetIndex());
    due.GetRecord().loan = CKVID{4712, 987654};
    ai->HandleEvent(&due);
    EXPECT_EQ(CountWaitingAIDecisions(), 0);
    EXPECT_EQ(ai->GetAnswerCount(kAnswerLoanDue, true) + ai->GetAnswerCount(kAnswerLoanDue, false), 0);
}

// A proposal reaches the country as an event; only kind 7, to share what
// each has explored, is answered.
TEST_F(ProposalAnswerTest, AProposalEventIsAnsweredOnlyForSharingExploration) {
    ASSERT_NE(ai, nullptr);
    struct Case {
        std::int32_t kind;
        std::int32_t answers;
    };
    const Case cases[] = {{1, 0}, {6, 0}, {8, 0}, {7, 1}};
    for (const Case& c : cases) {
        GetScheduler().DropInputEvents();
        const std::int32_t counted =
            ai->GetAnswerCount(kAnswerExploration, false) + ai->GetAnswerCount(kAnswerExploration, true);
        CKVTwoCountryEvent proposal(_CKVEVT_PROPOSAL_, ai->GetID(), c.kind, proposer);
        EXPECT_EQ(ai->HandleEvent(&proposal), kEventTaken) << c.kind;
        EXPECT_EQ(CountWaitingAIDecisions(), c.answers) << c.kind;
        EXPECT_EQ(ai->GetAnswerCount(kAnswerExploration, false) + ai->GetAnswerCount(kAnswerExploration, true),
                  counted + c.answers)
            << c.kind;
    }
    GetScheduler().DropInputEvents();
}

// The answers of a running king leave as the next frame's input, one per
// proposal; an alliance of a type with no rule of its own is declined.
TEST_F(ProposalAnswerTest, InvitationsByTypeAndTheJoinRequestsPendingFlag) {
    ASSERT_NE(ai, nullptr);
    struct Case {
        std::int32_t type;
        bool mayAccept;
    };
    const Case cases[] = {{kAllianceDynastic, true}, {kAllianceVassalization, true}, {kAllianceMilitary, true},
                          {kAllianceWarSide, false}, {3, false}};
    std::int32_t serial = 0;
    for (const Case& c : cases) {
        CKVAlliance alliance(c.type, CKVID{4712, 990000 + ++serial});
        alliance.members.AddTail(proposer);
        CKVAllianceEvent invite(_CKVEVT_EXEC_INVITE_ALLIANCE_, ai->GetID(), alliance.GetIdentity(), proposer);
        const std::int32_t no = ai->GetAnswerCount(kAnswerAllianceInvitation, false);
        const std::int32_t yes = ai->GetAnswerCount(kAnswerAllianceInvitation, true);
        const std::int32_t waiting = CountWaitingAIDecisions();
        ai->HandleEvent(&invite);
        EXPECT_EQ(CountWaitingAIDecisions(), waiting + 1) << c.type;
        EXPECT_EQ(ai->GetAnswerCount(kAnswerAllianceInvitation, false) + ai->GetAnswerCount(kAnswerAllianceInvitation, true),
                  no + yes + 1);
        if (!c.mayAccept) {
            EXPECT_EQ(ai->GetAnswerCount(kAnswerAllianceInvitation, true), yes) << c.type;
        }
        GetScheduler().DropInputEvents();
    }
    // A join request whose alliance is gone still ends the asker's wait.
    CKVCountry* asker = GetCountryByIndex(proposer);
    asker->diplomacy->relationrecords[ai->GetIndex()].alliancerequestpending = 1;
    CKVAllianceEvent join(_CKVEVT_EXEC_ASKJOIN_ALLIANCE_, ai->GetID(), CKVID{4712, 989898}, proposer);
    ai->HandleEvent(&join);
    EXPECT_EQ(asker->diplomacy->relationrecords[ai->GetIndex()].alliancerequestpending, 0);
    EXPECT_EQ(ai->GetAnswerCount(kAnswerJoinRequest, true), 0) << "no alliance, no yes";
}

// A running king weighs a call to honour the alliance as the next frame's
// input begins, not as the call arrives (a game saved in between asks
// again at that point). Without a running king nothing is weighed: the
// invitation and the join request lapse, taking their offers off the
// alliances' counts, and the call is withdrawn; the country stays a member
// and has answered nothing.
TEST_F(ProposalAnswerTest, WithoutARunningKingOffersLapseAndCallsAreWithdrawn) {
    ASSERT_NE(ai, nullptr);
    GetScheduler().DropInputEvents();
    const std::int32_t me = ai->GetIndex();
    CKVAlliance theirs(kAllianceMilitary, CKVID{4712, 991001});
    theirs.members.AddTail(proposer);
    theirs.pendingoffers = 1;
    CKVAlliance mine(kAllianceMilitary, CKVID{4712, 991002});
    mine.members.AddTail(me);
    mine.pendingoffers = 1;
    CKVAlliance ours(kAllianceMilitary, CKVID{4712, 991003});
    ours.members.AddTail(proposer);
    ours.members.AddTail(me);
    CKVHonorAllianceEvent call(_CKVEVT_REQUEST_HONOR_ALLIANCE_, ai->GetID(), ours.GetIdentity(), CKVID{4712, 991004},
                               CKVID{4712, 991005}, third, proposer);
    const auto answered = [&] {
        std::int32_t n = 0;
        for (std::int32_t kind : {kAnswerAllianceInvitation, kAnswerJoinRequest, kAnswerHonour})
            n += ai->GetAnswerCount(kind, false) + ai->GetAnswerCount(kind, true);
        return n;
    };

    const std::int32_t before = answered();
    ai->HandleEvent(&call);
    EXPECT_TRUE(ours.IsCalled(me));
    EXPECT_EQ(answered(), before) << "weighed later";
    ASSERT_EQ(CountWaitingAIDecisions(), 1);
    GetScheduler().RunInputEvents();
    EXPECT_EQ(answered(), before + 1) << "weighed as the input begins";
    // A refusal carried out took the country out of the alliance.
    ours.EndCall(me);
    if (!ours.members.Contains(me)) ours.members.AddTail(me);
    GetScheduler().DropInputEvents();

    ai->CancelKing();
    king = nullptr;
    RunReady();
    GetScheduler().DropInputEvents();
    CKVAllianceEvent invite(_CKVEVT_EXEC_INVITE_ALLIANCE_, ai->GetID(), theirs.GetIdentity(), proposer);
    ai->HandleEvent(&invite);
    CKVAllianceEvent ask(_CKVEVT_EXEC_ASKJOIN_ALLIANCE_, ai->GetID(), mine.GetIdentity(), proposer);
    ai->HandleEvent(&ask);
    ai->HandleEvent(&call);
    EXPECT_EQ(CountWaitingAIDecisions(), 3);
    GetScheduler().RunInputEvents();
    RunReady();
    EXPECT_EQ(theirs.pendingoffers, 0);
    EXPECT_EQ(mine.pendingoffers, 0);
    EXPECT_FALSE(ours.IsCalled(me));
    EXPECT_EQ(ours.FindCall(me), nullptr);
    EXPECT_TRUE(ours.members.Contains(me));
    EXPECT_EQ(answered(), before + 1);
}

}  // namespace
}  // namespace test
