#include "country/relation_actions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai/subscriptions.h"
#include "core/event_ids.h"
#include "country/ledger.h"
#include "diplomacy_rules_fixture.h"
#include "ui/player.h"
#include "world/religion.h"

namespace {

class RelationActionsTest : public test::DiplomacyRulesTest {};

TEST_F(RelationActionsTest, ChangingARelationLeavesBothSidesWithTheSameClampedValue) {
    Make(1);
    Make(2);
    const struct {
        float mine, theirs, change, expected;
    } cases[] = {
        {190.0f, -30.0f, 25.0f, 200.0f},    // the other side is overwritten, not changed
        {-150.0f, 40.0f, -100.0f, -200.0f},
        {10.0f, 10.0f, 0.0f, 10.0f},
    };
    for (const auto& c : cases) {
        Relation(1, 2).value = c.mine;
        Relation(2, 1).value = c.theirs;
        C(1).ChangeRelation(2, c.change);
        EXPECT_FLOAT_EQ(Relation(1, 2).value, c.expected) << c.mine;
        EXPECT_FLOAT_EQ(Relation(2, 1).value, c.expected) << c.mine;
    }
    // A country that is not in play, or an index outside the table, changes
    // nothing.
    C(1).ChangeRelation(3, 50.0f);
    C(1).ChangeRelation(5000, 50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 3).value, 0.0f);
}

TEST_F(RelationActionsTest, RelationTextsFollowTheirBands) {
    const struct {
        float change;
        const char* key;
    } changes[] = {{-102.0f, "RELCH_DEC_5"}, {-101.0f, "RELCH_DEC_4"}, {-51.0f, "RELCH_DEC_3"},
                   {-26.0f, "RELCH_DEC_2"},  {-11.0f, "RELCH_DEC_1"},  {-0.5f, "RELCH_DEC_1"},
                   {0.0f, "RELCH_INC_1"},    {11.0f, "RELCH_INC_2"},   {25.0f, "RELCH_INC_3"},
                   {51.0f, "RELCH_INC_4"},   {101.0f, "RELCH_INC_5"}};
    for (const auto& c : changes) EXPECT_STREQ(GetRelationChangeKey(c.change), c.key) << c.change;
    const struct {
        float value;
        const char* key;
    } standings[] = {{176.0f, "RELCH_R_0"}, {175.0f, "RELCH_R_1"}, {124.0f, "RELCH_R_2"}, {76.0f, "RELCH_R_3"},
                     {-74.0f, "RELCH_R_4"}, {-124.0f, "RELCH_R_5"}, {-174.0f, "RELCH_R_6"}};
    for (const auto& s : standings) EXPECT_STREQ(GetRelationStandingKey(s.value), s.key) << s.value;
    EXPECT_STREQ(GetRelationActionKey(18), "RELCH_A_SGIFT");
    EXPECT_STREQ(GetRelationActionKey(20), "RELCH_A_INT");
    EXPECT_STREQ(GetRelationActionKey(7), "");
}

TEST_F(RelationActionsTest, AnExecutedGiftMovesItsPriceAndTellsTheGiver) {
    CKVCountry& giver = Make<CKVPlayer>(1);
    CKVCountry& taker = Make(2);
    giver.treasury = 100.0f;
    taker.treasury = 0.0f;
    CKVRelationEvent gift(_CKVEVT_EXEC_RELATION_, giver.GetID(), 30.0f, 50.0f, 18, 1, 2);
    EXPECT_EQ(giver.HandleEvent(&gift), kEventTaken);
    EXPECT_FLOAT_EQ(giver.treasury, 50.0f);
    EXPECT_FLOAT_EQ(taker.treasury, 50.0f);
    EXPECT_FLOAT_EQ(giver.ledger->thisMonthExpenses[kExpenseGift], 50.0f);
    EXPECT_FLOAT_EQ(giver.ledger->thisYearExpenses[kExpenseGift], 50.0f);
    EXPECT_FLOAT_EQ(taker.ledger->thisMonthIncome[kIncomeGift], 50.0f);
    EXPECT_FLOAT_EQ(taker.ledger->thisYearIncome[kIncomeGift], 50.0f);
    EXPECT_FLOAT_EQ(Relation(2, 1).value, 30.0f);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 92);
    EXPECT_EQ(GetPostedMessages()[0].texts,
              (std::vector<std::string>{"RELCH_A_SGIFT", "RELCH_INC_3", "BBB", "RELCH_R_3"}));

    // A price of -1: no money, no message; the relation still changes.
    ResetPostedMessages();
    CKVRelationEvent quiet(_CKVEVT_EXEC_RELATION_, giver.GetID(), -10.0f, -1.0f, 20, 1, 2);
    giver.HandleEvent(&quiet);
    EXPECT_FLOAT_EQ(giver.treasury, 50.0f);
    EXPECT_TRUE(GetPostedMessages().empty());
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 20.0f);

    // Peers send the payload: a country outside the table or an amount that
    // is no number is refused.
    CKVRelationEvent stranger(_CKVEVT_EXEC_RELATION_, giver.GetID(), 10.0f, 10.0f, 18, 1, 999);
    CKVRelationEvent garbage(_CKVEVT_EXEC_RELATION_, giver.GetID(), std::nanf(""), 10.0f, 18, 1, 2);
    giver.HandleEvent(&stranger);
    giver.HandleEvent(&garbage);
    EXPECT_FLOAT_EQ(giver.treasury, 50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 20.0f);
}

TEST_F(RelationActionsTest, MinorActionsSetTheirFlagsAndCasusBelli) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    C(1).treasury = 1000.0f;
    // A throne claim: the claimant pays, loses stability, the claimant's
    // royal marriages sour, and the claimant (not the target) gets the
    // casus belli.
    AddAlliance(kAllianceDynastic, {1, 3});
    C(1).technology->stability.SetLevel(2);
    Action(_CKVEVT_EXEC_CLAIM_, 1, 2);
    EXPECT_EQ(CasusBelliCount(1, 2), 1u);
    EXPECT_EQ(CasusBelliCount(2, 1), 0u);
    EXPECT_FLOAT_EQ(C(1).GetStability(), 1.0f);
    EXPECT_LT(C(1).treasury, 1000.0f);
    EXPECT_FLOAT_EQ(Relation(3, 1).value, -100.0f);

    // An insult: the insulted country gets a casus belli for 12 months.
    Action(_CKVEVT_EXEC_INSULT_, 1, 4);
    ASSERT_EQ(CasusBelliCount(4, 1), 1u);
    GameDate expiry = GetCurrentDate();
    AddMonthsToDate(expiry, 12);
    EXPECT_EQ(Relation(4, 1).casusbellilist.GetHeadItem()->expirydate, expiry);
    EXPECT_FLOAT_EQ(Relation(4, 1).value, -50.0f);

    // Access: granted in the asker's record only; revoking clears it.
    Action(_CKVEVT_EXEC_GRANT_ACCESS_, 2, 3);
    EXPECT_EQ(Relation(3, 2).access, 1);
    EXPECT_EQ(Relation(2, 3).access, 0);
    Action(_CKVEVT_EXEC_REVOKE_ACCESS_, 2, 3);
    EXPECT_EQ(Relation(3, 2).access, 0);
    EXPECT_EQ(CasusBelliCount(3, 2), 1u);

    // Trade agreements in both records, cancelled in both.
    Action(_CKVEVT_EXEC_ACCEPT_TRADE_AGREEMENT_, 2, 4);
    EXPECT_TRUE(Relation(2, 4).trade && Relation(4, 2).trade);
    Action(_CKVEVT_EXEC_CANCEL_TRADE_AGREEMENT_, 2, 4);
    EXPECT_FALSE(Relation(2, 4).trade || Relation(4, 2).trade);

    // Warning and guarantee dates land in the records the war rules read.
    Action(_CKVEVT_EXEC_WARNING_, 2, 3);
    Action(_CKVEVT_EXEC_GUARANTEE_, 2, 4);
    EXPECT_EQ(Relation(3, 2).warned, GetCurrentDate());
    EXPECT_EQ(Relation(2, 4).guaranteed, GetCurrentDate());

    // An actor that is not in play changes nothing.
    Action(_CKVEVT_EXEC_INSULT_, 9, 2);
    EXPECT_FLOAT_EQ(Relation(2, 9).value, 0.0f);
}

TEST_F(RelationActionsTest, ACasusBelliAgainstOneselfIsIgnored) {
    Make(1);
    Make(2);
    C(1).GiveCasusBelli(1, 12.0f);
    C(1).GiveCasusBelli(2, 12.0f);
    EXPECT_EQ(CasusBelliCount(1, 1), 0u);
    EXPECT_EQ(CasusBelliCount(1, 2), 1u);
    // A casus belli against something that is no country.
    CKVCasusBelliEvent odd(C(1).GetID(), GetCurrentDate(), CKVID{4712, 2});
    C(1).HandleEvent(&odd);
    EXPECT_EQ(CasusBelliCount(1, 2), 1u);
}

TEST_F(RelationActionsTest, ANewDefenderOfTheFaithWinsOrLosesItsCoreligionists) {
    UseReligions();
    for (std::int32_t i = 1; i <= 4; ++i) Make(i).GetReligionState().SetStateReligion(i == 4 ? 2 : 1);
    C(1).treasury = 2000.0f;
    Relation(1, 2).value = 10.0f;   // above 0: +50
    Relation(1, 3).value = 0.0f;    // 0: -50
    Relation(1, 4).value = 10.0f;   // another faith: unchanged
    Relation(1, 1).value = 200.0f;  // its own record counts too: +50, clamped
    CKVCountryEvent dof(_CKVEVT_EXEC_DOF_, C(1).GetID(), 0);
    C(1).HandleEvent(&dof);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 60.0f);
    EXPECT_FLOAT_EQ(Relation(3, 1).value, -50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 4).value, 10.0f);
    EXPECT_FLOAT_EQ(Relation(1, 1).value, 200.0f);
    EXPECT_EQ(GetReligionDefender(1), 1);
    EXPECT_TRUE(C(1).IsDefenderOfFaith());
    EXPECT_FLOAT_EQ(C(1).treasury, 1000.0f);
}

TEST_F(RelationActionsTest, WhitePeaceEndsEveryPairAndDeletesTheWar) {
    for (std::int32_t i = 1; i <= 5; ++i) Make(i);
    CKVWar* war = AddWar({1, 2}, {3, 4, 5});
    const CKVID id = war->GetIdentity();
    for (std::int32_t a : {1, 2})
        for (std::int32_t d : {3, 4, 5}) ASSERT_TRUE(Relation(a, d).atwar);
    struct PeaceCounter : CAISubscriber {
        void OnPeaceMade(CKVCountry*, CKVCountry*) override { ++count; }
        int count = 0;
    } counter;
    AddSubscriber(18, &counter, false);
    SetCurrentDate(GameDate{4, 3, 1502});
    CKVWhitePeaceEvent peace(C(3).GetID());
    peace.GetRecord().war = id;
    C(3).HandleEvent(&peace);
    RemoveSubscriber(18, &counter);
    ClearSubscriberLists();
    EXPECT_EQ(counter.count, 6);
    EXPECT_TRUE(GetWarList().IsEmpty());
    for (std::int32_t a : {1, 2})
        for (std::int32_t d : {3, 4, 5}) {
            EXPECT_FALSE(Relation(a, d).atwar || Relation(d, a).atwar);
            EXPECT_EQ(C(a).wardates[d], GetCurrentDate());
            EXPECT_EQ(C(d).wardates[a], GetCurrentDate());
        }
    for (std::int32_t d : {3, 4, 5}) EXPECT_EQ(GetWarStateRefreshCount(d), 2) << d;
    for (std::int32_t a : {1, 2}) EXPECT_EQ(GetWarStateRefreshCount(a), 1) << a;
    EXPECT_FALSE(C(1).diplomacy->atwarwithanyone);
    // A second white peace for the gone war does nothing.
    EXPECT_EQ(C(3).HandleEvent(&peace), kEventTaken);
}

TEST_F(RelationActionsTest, TrucesLastTheirMonths) {
    Make(1);
    Make(2);
    SetCurrentDate(GameDate{0, 0, 1510});
    const struct {
        GameDate peace;
        bool truce;
    } cases[] = {
        {GameDate{0, 0, 1510}, true},
        {GameDate{0, 0, 1505}, true},    // 60 months back
        {GameDate{29, 11, 1504}, true},  // 60 whole months and some days
        {GameDate{0, 11, 1504}, false},  // 61 months
        {GameDate{}, false},             // never at war
    };
    for (const auto& c : cases) {
        C(1).wardates[2] = c.peace;
        EXPECT_EQ(C(1).HasTruceWith(2), c.truce) << c.peace.year << "/" << int{c.peace.month};
    }
    C(1).wardates[1] = GetCurrentDate();
    EXPECT_FALSE(C(1).HasTruceWith(1));
    // The day the windows show as the truce's end: the war's end and its
    // months.
    C(1).wardates[2] = GameDate{12, 11, 1504};
    EXPECT_EQ(C(1).GetTruceEnd(2), (GameDate{12, 0, 1510}));  // 61 months
    EXPECT_EQ(C(1).GetTruceEnd(-1), GameDate{});
}

TEST_F(RelationActionsTest, ADeclarationChargesTheStabilityTheWarCostForesees) {
    // The diplomacy window shows the cost before the player declares; the
    // handler of the declaration must charge what it showed. (A royal
    // marriage and a truce are left out: the marriage is charged when the
    // request to leave it is decided, a truce breach may raise revolts.)
    const struct {
        const char* what;
        std::int32_t target;
        bool casusBelli;
        float relation;
        bool alliance;
    } cases[] = {
        {"no casus belli", 2, false, 0.0f, false},
        {"no casus belli, a good relation", 3, false, 120.0f, false},
        {"a casus belli, a very good relation and an alliance", 4, true, 160.0f, true},
        {"a casus belli and nothing else", 5, true, 0.0f, false},
    };
    Make(1);
    for (const auto& c : cases) {
        const std::int32_t t = c.target;
        Make(t);
        if (c.casusBelli) C(1).GiveCasusBelli(t, 12.0f);
        Relation(1, t).SetValue(c.relation);
        Relation(t, 1).SetValue(c.relation);
        if (c.alliance) AddAlliance(kAllianceMilitary, {1, t});
        C(1).GetTechnology().stability.SetLevel(3);
        const std::int32_t cost = C(1).GetWarStabilityCost(t);
        ASSERT_LE(cost, 6) << c.what << ": the stability would reach its floor";
        CKVWarEvent declared(_CKVEVT_WE_DECLARE_WAR_, C(1).GetID(), kNullID, kNullID, kNullID, 1, t);
        EXPECT_EQ(C(1).HandleEvent(&declared), kEventTaken) << c.what;
        EXPECT_EQ(C(1).GetTechnology().stability.GetLevel(), 3 - cost) << c.what;
    }
}

}  // namespace
