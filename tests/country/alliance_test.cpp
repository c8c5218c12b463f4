/*
 * Takes alliances through their life by events: a founder creates one, countries join, decline,
 * leave or are banned, and the tick dissolves it once it has expired or its founder is alone with
 * no offer pending. After each step the tests read the alliance list and the relation records of
 * both sides, which have to agree. A pointer is dead once a tick or an event has removed its
 * alliance, but its id can still be looked up. The last test covers the text block.
 */
#include "game/alliance.h"

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "diplomacy_rules_fixture.h"
#include "ui/player.h"
#include "world/religion.h"

namespace {

// Adds two shortcuts to the diplomacy fixture: one tick over the list, and an alliance founded
// through its founder's own event handler, so that offer count and expiry date are set by the
// handler and not by the test.
class AllianceTest : public test::DiplomacyRulesTest {
protected:
    // One tick of the alliance list: newest to oldest, the first answer
    // that is not 0 removes and deletes that alliance.
    void Tick() {
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kNullID);
        OfferEventFromTail(GetAllianceList(), &tick);
    }

    // The id is drawn before the event because the event carries it: the new alliance takes that
    // id and the caller finds it with ResolveAlliance.
    CKVID Create(std::int32_t founder, std::int32_t type) {
        const CKVID id = NewDynamicID();
        CKVCreateAllianceEvent create(C(founder).GetID(), id, founder, GetCurrentDate(), type);
        EXPECT_EQ(C(founder).HandleEvent(&create), kEventTaken);
        return id;
    }
};

TEST_F(AllianceTest, ADeclinedInvitationLetsTheAllianceDissolveAtTheNextTick) {
    Make(1);
    Make(2);
    const CKVID id = Create(1, kAllianceMilitary);
    CKVAlliance* alliance = ResolveAlliance(id);
    ASSERT_NE(alliance, nullptr);
    EXPECT_EQ(alliance->pendingoffers, 1);
    GameDate expiry = GetCurrentDate();
    AddMonthsToDate(expiry, 120);
    EXPECT_EQ(alliance->expirydate, expiry);
    Tick();
    ASSERT_EQ(GetAllianceList().GetCount(), 1) << "an offer is pending";
    // Country 2's offer leaves the count, 1 - 1 = 0, and a founder alone with nothing pending goes
    // at the next tick.
    AllianceEvent(_CKVEVT_ALLIANCE_SUB_OFFER_, 2, id, 2);
    EXPECT_EQ(alliance->pendingoffers, 0);
    Tick();
    EXPECT_TRUE(GetAllianceList().IsEmpty());
    // The tick deleted the alliance, so from here on the test uses the id and not the pointer.
    EXPECT_EQ(ResolveAlliance(id), nullptr);
    // Events for the gone alliance do nothing.
    EXPECT_EQ(AllianceEvent(_CKVEVT_ALLIANCE_SUB_OFFER_, 2, id, 2), kEventTaken);
    EXPECT_EQ(AllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, 1, id, 2), kEventTaken);
}

TEST_F(AllianceTest, TwoAlliancesExpiringTogetherDissolveOnTwoTicks) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    CKVAlliance* a = AddAlliance(kAllianceMilitary, {1, 2});
    CKVAlliance* b = AddAlliance(kAllianceDynastic, {3, 4});
    // With both expired the tail, b, answers first and ends the walk, so a survives with its flags
    // until the second tick.
    a->expirydate = b->expirydate = GameDate{0, 0, 1499};
    Tick();
    ASSERT_EQ(GetAllianceList().GetCount(), 1);
    EXPECT_EQ(GetAllianceList().GetHeadItem(), a) << "the newest goes first";
    EXPECT_FALSE(Relation(3, 4).dynastic);
    EXPECT_TRUE(Relation(1, 2).military);
    Tick();
    EXPECT_TRUE(GetAllianceList().IsEmpty());
    EXPECT_FALSE(Relation(1, 2).military);
}

TEST_F(AllianceTest, AHumanMemberOutranksEveryComputerMemberAsLeader) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    // Country 2 gets the rank and the 90000 men so that country 4 can only win by being human.
    C(2).major = 1;
    C(2).unitcounts[CKVCountry::kInfantryCount] = 90000;
    SetControllerKind(4, kControllerRemoteHuman);
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {1, 2, 3, 4});
    AllianceEvent(_CKVEVT_EXEC_LEAVE_ALLIANCE_, 1, alliance->GetIdentity(), 1);
    EXPECT_EQ(alliance->GetLeader(), 4);
    EXPECT_EQ(alliance->members.GetCount(), 3);
    // Without the human the major power with the troops leads.
    SetControllerKind(4, kControllerComputer);
    // Nobody leaves this time, so the choice has to be asked for directly.
    alliance->ChooseLeader();
    EXPECT_EQ(alliance->GetLeader(), 2);
    // Every remaining member holds a casus belli against the leaver.
    for (std::int32_t m : {2, 3, 4}) EXPECT_EQ(CasusBelliCount(m, 1), 1u) << m;
}

TEST_F(AllianceTest, AVassalLeavingGivesItsOverlordACasusBelli) {
    UseReligions();
    for (std::int32_t i = 1; i <= 3; ++i) Make(i).GetReligionState().SetStateReligion(1);
    CKVPlayer& local = Make<CKVPlayer>(4);
    local.GetReligionState().SetStateReligion(1);
    CKVAlliance* vassalization = AddAlliance(kAllianceVassalization, {1, 2});
    // The local player has not discovered the vassal's capital: no message.
    AllianceEvent(_CKVEVT_EXEC_LEAVE_ALLIANCE_, 2, vassalization->GetIdentity(), 2);
    EXPECT_EQ(CasusBelliCount(1, 2), 1u);
    EXPECT_FLOAT_EQ(Relation(3, 2).value, -50.0f) << "the overlord's coreligionists";
    // The overlord is repaid with the casus belli; its own relation to the vassal stays at 0.
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 0.0f);
    for (const PostedMessage& m : GetPostedMessages()) EXPECT_NE(m.type, 89);
    EXPECT_FALSE(Relation(1, 2).vassal);
}

TEST_F(AllianceTest, JoiningAVassalizationEndsTheRoyalMarriageOfTheTwo) {
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    CKVAlliance* marriage = AddAlliance(kAllianceDynastic, {1, 2});
    const CKVID id = Create(1, kAllianceVassalization);
    EXPECT_EQ(AllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, 1, id, 2), kEventTaken);
    EXPECT_FALSE(GetAllianceList().Contains(marriage));
    // Relation(1, 2) is 1's record of 2: the founder sees a vassal there, and the mirror record of
    // 2 sees an overlord.
    EXPECT_TRUE(Relation(1, 2).vassal && Relation(2, 1).overlord);
    EXPECT_FALSE(Relation(1, 2).dynastic);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 50.0f);
}

// The diplomacy server, counting the requests to leave an alliance.
struct LeaveCounter : CKVStaticObject {
    int HandleEvent(CKVEvent* event) override {
        if (event->GetType() == _CKVEVT_REQ_LEAVE_ALLIANCE_) ++asked;
        return kEventTaken;
    }
    int asked = 0;
};

// A new vassal leaves its military alliance without its overlord: the
// authority asks its own diplomacy server, and a network client, which
// runs the same handler, asks nothing and sends nothing of its own.
TEST_F(AllianceTest, ANewVassalsLeaveIsAskedByTheAuthorityAlone) {
    // Static, so the captureless lambda below can name it.
    static LeaveCounter server;
    GetEventRoutes().server = []() -> CKVStaticObject* { return &server; };
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    for (const bool authority : {true, false}) {
        server.asked = 0;
        AddAlliance(kAllianceMilitary, {2, 3});
        const CKVID id = Create(1, kAllianceVassalization);
        // Drops what founding the alliance queued, so the count below covers the join alone.
        GetScheduler().FlushOutgoingEvents();
        // A copy of the services, put back after each pass; otherwise the client's false answer
        // would reach later tests.
        const GameServices saved = GetGameServices();
        if (!authority) GetGameServices().isAuthority = [] { return false; };
        GetGameServices().isNetworkGame = [] { return true; };
        EXPECT_EQ(AllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, 1, id, 2), kEventTaken);
        // The handler only queues the request; it reaches the server when the ready events run.
        EXPECT_EQ(server.asked, 0) << "asked once the handler under way is over";
        GetScheduler().RunReadyEvents();
        std::int32_t sent = 0;
        for (auto* node = GetScheduler().GetOutgoingEvents().GetHead(); node != nullptr; node = node->next)
            if (node->item->GetType() == _CKVEVT_REQ_LEAVE_ALLIANCE_) ++sent;
        GetScheduler().FlushOutgoingEvents();
        GetGameServices() = saved;
        const char* machine = authority ? "authority" : "client";
        EXPECT_EQ(server.asked, authority ? 1 : 0) << machine;
        EXPECT_EQ(sent, 0) << machine;
        ClearDiplomaticLists();
    }
    GetEventRoutes().server = nullptr;
}

TEST_F(AllianceTest, DeclinesBansAndDestroyingChangeRelationsAndTheList) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    const struct {
        std::int32_t type;
        float change;
    } declines[] = {{kAllianceDynastic, -5.0f}, {kAllianceVassalization, -30.0f}, {kAllianceMilitary, -10.0f}};
    for (const auto& d : declines) {
        // Zeroed in each pass, so the change is measured from 0 and not added to the last one.
        Relation(1, 2).value = Relation(2, 1).value = 0.0f;
        CKVAlliance* alliance = AddAlliance(d.type, {1});
        AllianceEvent(_CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_, 1, alliance->GetIdentity(), 2);
        EXPECT_FLOAT_EQ(Relation(2, 1).value, d.change) << d.type;
    }
    CKVAlliance* military = AddAlliance(kAllianceMilitary, {1, 2, 3});
    Relation(1, 2).value = Relation(2, 1).value = 0.0f;
    AllianceEvent(_CKVEVT_EXEC_BANNED_FROM_ALLIANCE_, 3, military->GetIdentity(), 1);
    EXPECT_EQ(military->members.GetCount(), 2);
    EXPECT_FALSE(military->members.Contains(3));
    // The ban costs 50 between the banning country and the banned one, and 10 between it and the
    // member that stays.
    EXPECT_FLOAT_EQ(Relation(1, 3).value, -50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, -10.0f);
    // Taken just before the event, since alliances left from the declines may still be listed.
    const std::int32_t before = GetAllianceList().GetCount();
    AllianceEvent(_CKVEVT_EXEC_DESTROY_ALLIANCE_, 1, military->GetIdentity(), 1);
    EXPECT_EQ(GetAllianceList().GetCount(), before - 1);
}

TEST_F(AllianceTest, TheAllianceBlockRoundTripsAndRefusesBadInput) {
    Make(1);
    Make(2);
    // 2 is added first and so leads, which shows that member order survives the text.
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {2, 1});
    alliance->SetName("Northern League");
    alliance->expirydate = GameDate{4, 5, 1510};
    const std::string text = Write(*alliance);
    // The copy takes the same identity: the original goes first.
    GetAllianceList().Remove(alliance);
    delete alliance;
    CKVAlliance copy(0, kNullID);
    EXPECT_EQ(Read(text, [&](ParseContext* in) { return copy.Read(in); }), 0);
    // Writing the copy again compares all the written fields at once.
    EXPECT_EQ(Write(copy), text);
    EXPECT_EQ(copy.type, kAllianceMilitary);
    EXPECT_EQ(copy.GetLeader(), 2);

    // A result of -2 gives up on the block, while 0 reports the problem and still accepts the
    // block. The last text simply ends, so it has a result but no report to look for.
    const struct {
        const char* text;
        int result;
        const char* report;
    } bad[] = {
        {"{ participant = { AAA ZZZ BBB } }", -2, "Illegal Tag"},
        {"{ type = friendship }", 0, "Illegal AllianceType"},
        {"{ colour = red }", -2, "Illegal thingie"},
        {"{ startdate = 1500 }", 0, "No Left Curly"},
        {"{ participant = { AAA", -2, nullptr},
    };
    for (const auto& b : bad) {
        CKVAlliance read(0, kNullID);
        EXPECT_EQ(Read(b.text, [&](ParseContext* in) { return read.Read(in); }), b.result) << b.text;
        if (b.report != nullptr) {
            EXPECT_TRUE(Reported(b.report)) << b.text;
        }
        EXPECT_FALSE(read.members.Contains(0)) << "an unknown tag never names index 0";
        EXPECT_FALSE(read.GetIdentity() == kNullID) << "a block without identity gets one";
    }
}

}  // namespace
