// The diplomacy and domestic servers decide countries' requests; what they
// decide is read from the events they execute and send.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "diplomacy_rules_fixture.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "military/server.h"
#include "support/sent_events.h"

namespace {

using test::SentEvent;

// Each test builds a small world by country number, hands one request at a time to a server and
// judges it by the events that come out. The scheduler is emptied on both sides of a test so that
// an event still waiting from one test cannot run inside another.
class RuleServerTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        RegisterEventKinds();
        // The route asks GetServer() on each call instead of holding a pointer, so it follows
        // whatever server that function returns at that moment.
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(GetServer()); };
        GetScheduler().Clear();
    }
    void TearDown() override {
        // This goes before the base tear-down, so scheduled events are dropped while the world
        // they refer to still stands.
        GetScheduler().Clear();
        DiplomacyRulesTest::TearDown();
    }

    // Taking the events also empties the record, so each call yields only what was sent since the
    // last one. Loops over cases rely on this, and a bare call serves to throw events away.
    static std::vector<SentEvent> Sent() { return test::TakeSentEvents(); }
    static std::vector<std::uint16_t> Types(const std::vector<SentEvent>& sent) { return test::SentTypes(sent); }
    // Takes ownership: the event must come from new, its record and sender slot must be filled in
    // beforehand, and the caller must not touch it afterwards.
    static void Request(CKVEvent* event) {
        InvokeDispatch(event);
        delete event;
    }

    CKVServer router;
};

// ---- Diplomacy -----------------------------------------------------------------------

TEST_F(RuleServerTest, AnInvitationIntoAnAllianceOfOneIsWithdrawnAtOnce) {
    CreateProvinceArray();
    Make(1);
    Make(2);
    City(10, 1);
    C(1).SetCapital(10);
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {1});
    alliance->pendingoffers = 1;  // a fresh alliance waits for its first member
    // The constructor takes the inviting country, 1, as its last argument; the invited country
    // goes into the record separately.
    auto* invite = new CKVAllianceEvent(_CKVEVT_REQ_INVITE_ALLIANCE_, kDiplomacyServerID, alliance->GetIdentity(), 1);
    invite->GetRecord().otherCountry = 2;
    Request(invite);
    const std::vector<std::uint16_t> types = Types(Sent());
    // The invitee meets the inviter, the diplomat goes, then the offer is
    // added and at once taken back.
    const std::vector<std::uint16_t> tail(types.end() - 5, types.end());
    // Only the last five events are compared, in order, so whatever is sent ahead of them, such as
    // the meeting of the two countries, does not affect the result.
    EXPECT_EQ(tail, (std::vector<std::uint16_t>{_CKVEVT_USE_DIPLOMAT_, _CKVEVT_SET_SEND_DATE_,
                                                _CKVEVT_EXEC_INVITE_ALLIANCE_, _CKVEVT_ALLIANCE_ADD_OFFER_,
                                                _CKVEVT_ALLIANCE_SUB_OFFER_}));
}

// Of four wars only {2} against {4} qualifies for country 3. The war {2} against {6} is left out
// because 3 already fights 6, {4} against {7} because neither side holds a member of the alliance,
// and {3} against {6} is its own.
TEST_F(RuleServerTest, AJoinerEntersOnlyItsAllysWarsWhereItHasNoEnemy) {
    CreateProvinceArray();
    for (std::int32_t i = 1; i <= 7; ++i) Make(i);
    City(10, 1);
    C(1).SetCapital(10);
    // Country 3 has to know the capital of 1 to be able to join; the assertion on CanJoinAlliance
    // below confirms that the setup is enough.
    GetProvince(10)->Discover(3);
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {1, 2});
    CKVWar* fought = AddWar({2}, {4});        // the ally's war, no enemy of 3
    AddWar({2}, {6});                          // 3 already fights 6
    AddWar({4}, {7});                          // no ally in it
    // This war is what makes 6 an enemy of 3 before it joins, so it has to exist when the request
    // is dispatched.
    CKVWar* enemy = AddWar({3}, {6});
    (void)enemy;
    ASSERT_TRUE(C(3).CanJoinAlliance(alliance->GetIdentity()));
    auto* join = new CKVAllianceEvent(_CKVEVT_REQ_JOIN_ALLIANCE_, kDiplomacyServerID, alliance->GetIdentity(), 3);
    join->GetRecord().otherCountry = 2;  // the ally that asked it in
    Request(join);
    // The whole list of joined wars is compared, so a second join, or the same war joined twice,
    // fails the test as surely as a missing one.
    std::vector<CKVID> joined;
    for (const SentEvent& s : Sent())
        if (s.type == _CKVEVT_JOIN_WAR_) joined.push_back(dynamic_cast<CKVWarEvent&>(*s.event).GetRecord().war);
    EXPECT_EQ(joined, (std::vector<CKVID>{fought->GetIdentity()}));
}

// A called member's answer that the server cannot carry out (it already
// fights the enemy, the enemy is gone or the war is over) still ends the
// call, without a join or the price of a refusal; a forged answer ends
// nothing. Once its calls have ended, an alliance of one member dissolves
// on its tick.
TEST_F(RuleServerTest, AnAnswerThatCannotBeCarriedOutStillEndsItsCall) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    // Slot 3 plays country 4.
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 3 ? 4 : -1; };
    // In each case country 2 is called by 1 into a war against 3 and then answers; the fields vary
    // what has changed between call and answer, and what should come of it.
    struct Case {
        const char* what;
        std::uint16_t answer;
        bool atWar;
        // Country 9 is never made, so a case that names it has an enemy that is not in play.
        std::int32_t enemy;
        bool warEnded;
        // Slot 3 plays country 4, so its answer in the name of 2 is refused. Slot -1 maps to no
        // country, and answers from it are accepted for country 2.
        std::int32_t slot;
        // A case can end the call without a join, but the one that joins also ends it; the forged
        // answer does neither.
        bool ended;
        bool joined;
    };
    const Case cases[] = {
        {"honoured by a member already at war with the enemy", _CKVEVT_REQ_HONOR_ALLIANCE_, true, 3, false, -1, true,
         false},
        {"dishonoured by a member already at war with the enemy", _CKVEVT_REQ_DISHONOR_ALLIANCE_, true, 3, false, -1,
         true, false},
        {"answered after the enemy left play", _CKVEVT_REQ_DISHONOR_ALLIANCE_, false, 9, false, -1, true, false},
        {"dishonoured after the war ended", _CKVEVT_REQ_DISHONOR_ALLIANCE_, false, 3, true, -1, true, false},
        {"answered from another player's machine", _CKVEVT_REQ_HONOR_ALLIANCE_, false, 3, false, 3, false, false},
        {"honoured", _CKVEVT_REQ_HONOR_ALLIANCE_, false, 3, false, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stability is set anew in each round so that the check for 1.0 further down would show
        // any loss caused by the answer.
        C(2).technology->stability.SetLevel(1);
        CKVAlliance* military = AddAlliance(kAllianceMilitary, {1, 2});
        CKVWar* war = AddWar({1}, {3});
        // Both identities are copied out now because the war may be deleted before the answer is
        // built, and the answer must still name it.
        const CKVID side = war->Attackers()->GetIdentity();
        const CKVID warId = war->GetIdentity();
        // The call goes straight to country 2 and lives on the stack, so it must not pass through
        // Request, which deletes its event. It has to come before the answer, since it is what
        // marks 2 as called.
        CKVHonorAllianceEvent call(_CKVEVT_REQUEST_HONOR_ALLIANCE_, C(2).GetID(), military->GetIdentity(), side,
                                   war->GetIdentity(), c.enemy, 1);
        C(2).HandleEvent(&call);
        ASSERT_TRUE(military->IsCalled(2));
        // The flag is set only after the call has been received, so the member becomes an enemy of
        // 3 between being called and answering.
        Relation(2, 3).SetAtWar(c.atWar);
        // The war leaves the list before it is deleted, so the list never holds a dangling
        // pointer. Clearing the local pointer lets the later check for a joined attacker skip a
        // war that no longer exists.
        if (c.warEnded) {
            GetWarList().Remove(war);
            delete war;
            war = nullptr;
        }
        // Call and answer are both constructed with 1 as the last argument, so the answering
        // member, 2, is written into the record by hand.
        auto* answer = new CKVHonorAllianceEvent(c.answer, kDiplomacyServerID, military->GetIdentity(), side, warId,
                                                 c.enemy, 1);
        answer->GetRecord().country = 2;
        answer->SetSenderSlot(c.slot);
        Request(answer);
        // The set of called members and the stored call must agree: either both still know country
        // 2 or neither does.
        EXPECT_EQ(military->calledmembers.Contains(2), !c.ended);
        EXPECT_EQ(military->FindCall(2) != nullptr, !c.ended);
        EXPECT_EQ(war != nullptr && war->IsAttacker(2), c.joined);
        EXPECT_TRUE(military->members.Contains(2)) << "no refusal's price";
        // Together with the kept membership, no casus belli for 1 against 2 and an unchanged
        // stability show that even a dishonouring answer cost nothing here.
        EXPECT_EQ(CasusBelliCount(1, 2), 0u);
        EXPECT_FLOAT_EQ(C(2).GetStability(), 1.0f);
        // Left out where the call is still open, as after the forged answer, and where the member
        // joined the war. Elsewhere removing 1 turns {1, 2} into {2}, and with no call left the
        // tick returns 1.
        if (c.ended && !c.joined) {
            // Its caller leaves: the member alone with nothing pending goes.
            military->members.Remove(1);
            CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
            EXPECT_EQ(military->HandleEvent(&tick), 1) << "dissolved";
        }
        // The flag was set directly on the relation, so it is taken back directly. The lists are
        // then cleared before the flags are recomputed, so that the recomputation no longer finds
        // this round's war.
        Relation(2, 3).SetAtWar(false);
        Sent();
        ClearDiplomaticLists();
        CKVDiplomacy::RecomputeAllFlags();
    }
    // From here on no slot plays a country, so the mapping of slot 3 does not outlast the test.
    GetGameServices().slotCountry = [](std::int32_t) { return std::int32_t{-1}; };
}

// An answer to an invitation or a join request that the server cannot carry
// out still takes its offer off the alliance's count, and so does the
// founder's first invitation when it goes nowhere; the count never falls
// below none. An alliance of one member with nothing out dissolves.
TEST_F(RuleServerTest, AnAnswerThatCannotBeCarriedOutStillEndsItsOffer) {
    CreateProvinceArray();
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    // The requester is the country that sends the request and the addressee the one it names;
    // notCarriedOut is the event that would prove the server had acted on the request after all.
    struct Case {
        const char* what;
        std::uint16_t request;
        std::int32_t type;
        bool founderAlone;  // else an alliance whose founder has left
        std::int32_t requester;
        std::int32_t addressee;
        // One case starts from 0 to show that the count stops there: the event that takes an offer
        // off is still sent once, and the count stays 0 instead of becoming -1.
        std::int32_t offers;
        std::uint16_t notCarriedOut;
    };
    // Country 2 knows no capital of 1: it cannot join 1's alliance.
    const Case cases[] = {
        {"an invitation accepted by a country that cannot join", _CKVEVT_REQ_JOIN_ALLIANCE_, kAllianceMilitary, true, 2,
         1, 1, _CKVEVT_EXEC_JOIN_ALLIANCE_},
        {"an invitation declined by a country that cannot join", _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_,
         kAllianceMilitary, true, 2, 1, 1, _CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_},
        {"a join request declined for an alliance without members", _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_,
         kAllianceMilitary, false, 1, 2, 1, _CKVEVT_EXEC_DECLINE_ALLIANCE_JOIN_},
        {"an invitation accepted after the inviter left play", _CKVEVT_REQ_JOIN_ALLIANCE_, kAllianceMilitary, true, 2,
         9, 1, _CKVEVT_EXEC_JOIN_ALLIANCE_},
        {"the first invitation of a marriage to a spouse", _CKVEVT_REQ_INVITE_ALLIANCE_, kAllianceDynastic, true, 1, 2,
         1, _CKVEVT_EXEC_INVITE_ALLIANCE_},
        {"an answer to an offer the count no longer holds", _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_, kAllianceMilitary,
         true, 2, 1, 0, _CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKVAlliance* alliance = c.founderAlone ? AddAlliance(c.type, {1}) : AddAlliance(c.type, {});
        // The count is set by hand because no earlier invitation or join request was dispatched
        // that would have raised it.
        alliance->pendingoffers = c.offers;
        // Being married already is what makes the marriage invitation go nowhere. The flag is
        // written in every round, so it does not carry over into a case of another type.
        Relation(2, 1).dynastic = c.type == kAllianceDynastic ? 1 : 0;
        auto* request = new CKVAllianceEvent(c.request, kDiplomacyServerID, alliance->GetIdentity(), c.requester);
        request->GetRecord().otherCountry = c.addressee;
        Request(request);
        const std::vector<std::uint16_t> types = Types(Sent());
        // The request must have no effect of its own, yet exactly one offer is taken off: a start
        // of 1 gives 1 - 1 = 0.
        EXPECT_EQ(std::count(types.begin(), types.end(), c.notCarriedOut), 0);
        EXPECT_EQ(std::count(types.begin(), types.end(), _CKVEVT_ALLIANCE_SUB_OFFER_), 1);
        EXPECT_EQ(alliance->pendingoffers, 0);
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        // With the count at 0, an alliance of one member and one of none both dissolve; an offer
        // still counted would have kept the alliance waiting.
        EXPECT_EQ(alliance->HandleEvent(&tick), 1) << "dissolved";
        ClearDiplomaticLists();
    }
    Relation(2, 1).dynastic = 0;
}

// Country 1 demands 500 and the receiver's side pays. For {2, 4} the limit is the smaller treasury
// times the number of members, 50 x 2 = 100, not the sum 50 + 80 = 130. For {2} alone it is 50 x 1
// = 50.
TEST_F(RuleServerTest, PeaceCashIsCutToWhatThePayersSideCanPay) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    C(2).treasury = 50.0f;
    C(4).treasury = 80.0f;
    struct Case {
        const char* what;
        std::initializer_list<std::int32_t> attackers;
        std::initializer_list<std::int32_t> defenders;
        float expectedCash;
        // Both flags are requested as 1 in each case; they survive between sides of two members
        // and come back as 0 when each side has only one.
        std::uint8_t expectedWholeSides;
    };
    const Case cases[] = {
        {"the defenders' side pays its poorest member's treasury twice", {1, 3}, {2, 4}, 100.0f, 1},
        {"sides of one member lose their whole-side flags", {1}, {2}, 50.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKVWar* war = AddWar(c.attackers, c.defenders);
        // C++ allows no array of length zero, so one element is declared and never read: both
        // spans made from it have length 0.
        const std::int32_t none[] = {0};
        auto* offer = new CKVCreatePeaceOfferEvent(_CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID,
                                                   std::span<const std::int32_t>(none, 0),
                                                   std::span<const std::int32_t>(none, 0), NewDynamicID(),
                                                   war->GetIdentity(), 1, 2);
        offer->GetRecord().country = 1;
        offer->GetRecord().demanding = 1;  // the receiver pays
        // More than either case can pay, so the amount that comes back is always the limit and not
        // the demand.
        offer->GetRecord().cash = 500.0f;
        offer->GetRecord().separateFrom = 1;
        offer->GetRecord().separateTo = 1;
        Request(offer);
        const auto sent = Sent();
        ASSERT_FALSE(sent.empty());
        // The offer has to be the first event sent and the sending date the last; what lies
        // between them is left open.
        ASSERT_EQ(sent[0].type, _CKVEVT_EXEC_CREATE_PEACE_OFFER_);
        const auto& made = dynamic_cast<CKVCreatePeaceOfferEvent&>(*sent[0].event).GetRecord();
        EXPECT_FLOAT_EQ(made.cash, c.expectedCash);
        EXPECT_EQ(made.separateFrom, c.expectedWholeSides);
        EXPECT_EQ(made.separateTo, c.expectedWholeSides);
        EXPECT_EQ(sent.back().type, _CKVEVT_SET_SEND_DATE_);
        // Emptied between cases so that nothing scheduled for this offer runs against the next
        // case's war.
        GetScheduler().Clear();
        ClearDiplomaticLists();
    }
}

// Both kinds use up the diplomat, set the sending date, carry the price of 25 and are executed.
// For kind 7 the change must also be 0; for kind 18 the size of the change is not checked.
TEST_F(RuleServerTest, ARelationOfAnotherKindChangesNothingButUsesADiplomat) {
    Make(1);
    Make(2);
    for (const auto& [kind, moves] : std::vector<std::pair<std::uint8_t, bool>>{{18, true}, {7, false}}) {
        Request(new CKVRelationEvent(_CKVEVT_REQ_RELATION_, kDiplomacyServerID, 0.0f, 25.0f, kind, 1, 2));
        const auto sent = Sent();
        // This must hold before the last three events are picked out by index. Earlier ones are
        // ignored.
        ASSERT_GE(sent.size(), 3u);
        const std::vector<std::uint16_t> tail{sent[sent.size() - 3].type, sent[sent.size() - 2].type, sent.back().type};
        EXPECT_EQ(tail, (std::vector<std::uint16_t>{_CKVEVT_USE_DIPLOMAT_, _CKVEVT_SET_SEND_DATE_, _CKVEVT_EXEC_RELATION_}));
        const auto& relation = dynamic_cast<CKVRelationEvent&>(*sent.back().event).GetRecord();
        EXPECT_FLOAT_EQ(relation.price, 25.0f);
        if (!moves) {
            EXPECT_FLOAT_EQ(relation.relationChange, 0.0f) << "kind " << int{kind};
        }
    }
}

// The offer of an annexation spends the overlord's diplomat and puts its
// next one off a month; the vassal's acceptance that follows at once is
// still carried out.
TEST_F(RuleServerTest, AnAnnexationAcceptedWithinTheOffersMonthIsCarriedOut) {
    CreateProvinceArray();
    Make(1);
    Make(2);
    City(5, 2);
    C(2).SetCapital(5);
    GetProvince(5)->Discover(1);
    // With three diplomats the offer leaves two, so the refusal of a second offer below comes from
    // the waiting time and not from a lack of diplomats.
    C(1).diplomats = 3.0f;
    C(1).neighbours[2] = C(2).neighbours[1] = 1;
    AddAlliance(kAllianceMilitary, {1, 2});
    CKVAlliance* vassalage = AddAlliance(kAllianceVassalization, {1, 2});
    // Dates the vassalage twenty years back. The cast is needed because year - 20 is an int, which
    // brace initialisation will not narrow silently.
    vassalage->startdate = GameDate{0, 0, static_cast<std::int16_t>(GetCurrentDate().year - 20)};
    Relation(1, 2).SetValue(195.0f);
    Relation(2, 1).SetValue(195.0f);
    // Confirms that the setup as a whole permits an annexation; without it a refused offer could
    // be blamed on the server when the world was at fault.
    ASSERT_TRUE(C(1).CanAnnex(2));

    Request(new CKVAnnexationEvent(_CKVEVT_REQ_OFFER_ANNEXATION_, kDiplomacyServerID, 1, 2));
    const auto offered = Types(Sent());
    EXPECT_NE(std::find(offered.begin(), offered.end(), _CKVEVT_EXEC_OFFER_ANNEXATION_), offered.end());
    // The two checks part here: CanAnnex governs a new offer and now fails, while MayAnnexVassal
    // still holds, which leaves room for the answer to the offer already made.
    EXPECT_FALSE(C(1).CanAnnex(2)) << "no second offer within the month";
    EXPECT_TRUE(C(1).MayAnnexVassal(2));

    // The address is kept only for comparison and is never dereferenced after the annexation. If
    // index 2 no longer yields this country, the game has disposed of it, and the fixture's owning
    // pointer must be released without a delete, or the object would be destroyed twice.
    const CKVCountry* vassal = &C(2);
    Request(new CKVAnnexationEvent(_CKVEVT_REQ_SET_ANNEXATION_, kDiplomacyServerID, 1, 2));
    const auto accepted = Types(Sent());
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), _CKVEVT_EXEC_SET_ANNEXATION_), accepted.end());
    EXPECT_EQ(GetProvince(5)->GetOwner(), &C(1)) << "the vassal's land went to its overlord";
    // The annexed country is gone: the fixture no longer holds it.
    if (GetCountryByIndex(2) != vassal)
        for (auto& country : countries)
            if (country.get() == vassal) (void)country.release();
}

TEST_F(RuleServerTest, RequestsNamingMissingCountriesOrFromAnotherPlayerAreDropped) {
    Make(1);
    Make(2);
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 3 ? 2 : -1; };
    // A request is served if its two countries exist and its slot may speak for the actor. Slot 3
    // plays 2, so from there an insult by 1 is dropped and one by 2 is served; from slot -1 an
    // insult by 1 goes through, unless it is aimed at 9, which was never made.
    struct Case {
        std::int16_t actor;
        std::int16_t other;
        std::int32_t slot;
        bool served;
    };
    for (const Case& c : {Case{1, 9, -1, false}, Case{1, 2, 3, false}, Case{2, 1, 3, true}, Case{1, 2, -1, true}}) {
        // The constructor takes the other country first and the actor last, the reverse of the
        // order in Case.
        auto* request = new CKVTwoCountryEvent(_CKVEVT_REQ_INSULT_, kDiplomacyServerID, c.other, c.actor);
        request->SetSenderSlot(c.slot);
        Request(request);
        const auto types = Types(Sent());
        // A sending date as the last event marks a served insult. The test for an empty list comes
        // first because back() may not be called on an empty vector.
        EXPECT_EQ(!types.empty() && types.back() == _CKVEVT_SET_SEND_DATE_, c.served)
            << c.actor << " insults " << c.other << " from slot " << c.slot;
    }
    GetGameServices().slotCountry = [](std::int32_t) { return std::int32_t{-1}; };
}

// A player answers only for his own country, and accepts only the peace
// offered to it.
TEST_F(RuleServerTest, ForgedAnswersToProposalsAreDropped) {
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    AddWar({1}, {2, 3});
    // The two offers are put into the list directly, so no request has to be served before the
    // answers can be tried.
    auto* toTwo = new CKVPeaceOffer(NewDynamicID());
    toTwo->from = 1;
    toTwo->to = 2;
    GetPeaceOfferList().AddTail(toTwo);
    auto* toThree = new CKVPeaceOffer(NewDynamicID());
    toThree->from = 1;
    toThree->to = 3;
    GetPeaceOfferList().AddTail(toThree);
    // Slot 3 plays country 2.
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 3 ? 2 : -1; };
    // Builds an answer to an offer; otherCountry is 1 because both offers were made by that
    // country.
    auto peace = [](std::uint16_t type, const CKVID& offer, std::int32_t answering) {
        auto* answer = new CKVPeaceOfferEvent(type, kDiplomacyServerID, offer, answering);
        answer->GetRecord().otherCountry = 1;
        return answer;
    };
    struct Case {
        const char* what;
        // A function and not a finished event, so that each event is made only when its case runs
        // and is handed straight to Request, which deletes it.
        std::function<CKVEvent*()> make;
        bool served;
    };
    // All answers come from the player of country 2. A peace needs two matches: the answering
    // country must be the sender's own, and the offer must be addressed to it. Accepting the offer
    // to 3 as 2 fails the second, accepting it as 3 fails the first. The accepted peace comes
    // last, since the cases before it still read the other offer when they run.
    const Case cases[] = {
        {"a trade agreement accepted in the name of country 1",
         [] { return new CKVTwoCountryEvent(_CKVEVT_REQ_ACCEPT_TRADE_AGREEMENT_, kDiplomacyServerID, 3, 1); }, false},
        {"a trade agreement accepted by country 2",
         [] { return new CKVTwoCountryEvent(_CKVEVT_REQ_ACCEPT_TRADE_AGREEMENT_, kDiplomacyServerID, 3, 2); }, true},
        {"access granted in the name of country 3",
         [] { return new CKVTwoCountryEvent(_CKVEVT_REQ_GRANT_ACCESS_, kDiplomacyServerID, 1, 3); }, false},
        {"an annexation neither party of which it plays",
         [] { return new CKVAnnexationEvent(_CKVEVT_REQ_SET_ANNEXATION_, kDiplomacyServerID, 1, 3); }, false},
        {"the peace offered to country 3 accepted as country 2",
         [&] { return peace(_CKVEVT_REQ_ACCEPT_PEACE_, toThree->GetIdentity(), 2); }, false},
        {"the peace offered to country 3 accepted in its name",
         [&] { return peace(_CKVEVT_REQ_ACCEPT_PEACE_, toThree->GetIdentity(), 3); }, false},
        {"the peace offered to country 2 accepted by it",
         [&] { return peace(_CKVEVT_REQ_ACCEPT_PEACE_, toTwo->GetIdentity(), 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKVEvent* request = c.make();
        request->SetSenderSlot(3);
        Request(request);
        // Any event at all counts as served, so a dropped answer must leave no trace whatever.
        EXPECT_EQ(!Sent().empty(), c.served);
        GetScheduler().Clear();
    }
    GetGameServices().slotCountry = [](std::int32_t) { return std::int32_t{-1}; };
    ClearDiplomaticLists();
}

// An answer to a peace offer is carried out by the country that made the
// offer: accepted, a white peace ends the war for both; declined, the
// offering country counts the refusal.
TEST_F(RuleServerTest, APeaceAnswerIsCarriedOutByTheOfferingCountry) {
    CreateProvinceArray();
    Make(1);
    Make(2);
    for (const std::uint16_t answer : {_CKVEVT_REQ_ACCEPT_PEACE_, _CKVEVT_REQ_DECLINE_PEACE_}) {
        SCOPED_TRACE(answer);
        AddWar({1}, {2});
        // Without a war in force at the start, the check that an accepted peace ended it would
        // pass for nothing.
        ASSERT_NE(Relation(1, 2).atwar, 0);
        auto* offer = new CKVPeaceOffer(NewDynamicID());
        // The list is cleared after each round, so its head is the war just added.
        offer->war = GetWarList().GetHead()->item->GetIdentity();
        offer->from = 1;
        offer->to = 2;
        offer->offered = 1;
        GetPeaceOfferList().AddTail(offer);
        auto* request = new CKVPeaceOfferEvent(answer, kDiplomacyServerID, offer->GetIdentity(), 2);
        request->GetRecord().otherCountry = 1;
        Request(request);
        const auto sent = Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().type, answer == _CKVEVT_REQ_ACCEPT_PEACE_ ? _CKVEVT_EXEC_ACCEPT_PEACE_
                                                                        : _CKVEVT_EXEC_DECLINE_PEACE_);
        // The result is addressed to 1, which made the offer, while its record names 2, which
        // answered it.
        EXPECT_EQ(sent.back().target, C(1).GetID());
        EXPECT_EQ(dynamic_cast<CKVPeaceOfferEvent&>(*sent.back().event).GetRecord().country, 2);
        // Either way the answer is counted and the offer goes.
        EXPECT_TRUE(GetPeaceOfferList().IsEmpty());
        const bool ended = answer == _CKVEVT_REQ_ACCEPT_PEACE_;
        // Both directions of the relation are checked: acceptance clears the flag on each side,
        // refusal leaves it set on each.
        EXPECT_EQ(Relation(1, 2).atwar == 0, ended);
        EXPECT_EQ(Relation(2, 1).atwar == 0, ended);
        ClearDiplomaticLists();
        CKVDiplomacy::RecomputeAllFlags();
    }
}

// ---- Domestic ----------------------------------------------------------------------

TEST_F(RuleServerTest, ABankLoanNeedsAnAffordableDebtAnotherLendersDoesNot) {
    CKVCountry& borrower = Make(1);
    Make(2);
    borrower.treasury = 100.0f;
    borrower.loansize = 100;
    borrower.estimation = 0.0f;  // no income to pay interest from
    ASSERT_FALSE(borrower.CanAffordLoan());
    // The identity from GetPiratesID plays the bank here and is refused for want of income;
    // country 2 as lender is not held to that test. A refusal sends nothing at all.
    for (const auto& [lender, granted] : std::vector<std::pair<CKVID, bool>>{{GetPiratesID(), false}, {C(2).GetID(), true}}) {
        // The request names no loan, so the identity found in the executed event must have been
        // given by the server.
        auto* request = new CKVLoanEvent(_CKVEVT_REQ_GETLOAN_, kDomesticServerID, lender, 100.0f, 8, GameDate{0, 0, 1505}, 1);
        Request(request);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), granted ? 1u : 0u);
        if (granted) {
            const auto& loan = dynamic_cast<CKVLoanEvent&>(*sent[0].event).GetRecord();
            EXPECT_EQ(sent[0].type, _CKVEVT_EXEC_GETLOAN_);
            EXPECT_EQ(loan.lender, C(2).GetID());
            EXPECT_TRUE(loan.loan.IsSet()) << "a fresh identity";
        }
    }
}

TEST_F(RuleServerTest, AForcedPolicyChangeCostsStabilityFirst) {
    CKVCountry& country = Make(1);
    country.policy->SetBoostDate(GetCurrentDate());  // changed too lately to change again
    // Unforced, the recent change blocks the request and nothing is sent. Forced, the loss of
    // stability must come before the change itself, and comparing the whole list checks that
    // order.
    for (const auto& [forced, expected] : std::vector<std::pair<std::uint8_t, std::vector<std::uint16_t>>>{
             {0, {}}, {1, {_CKVEVT_DECREASE_STABILITY_, _CKVEVT_EXEC_CHANGE_POLICY_}}}) {
        // A value outside the sliders' range is no small step either.
        auto* request = new CKVPolicyEvent(_CKVEVT_REQ_CHANGE_POLICY_, kDomesticServerID, 2, 50, 1, forced);
        Request(request);
        // The cast makes the flag print as a number; a std::uint8_t would be written as a
        // character.
        EXPECT_EQ(Types(Sent()), expected) << "forced " << int{forced};
    }
}

TEST_F(RuleServerTest, ALoanAnswerCarriesTheStoredLoanOfItsBorrowerOnly) {
    CKVCountry& borrower = Make(1);
    Make(2);
    auto* loan = new CKVLoan(borrower.GetID());
    // The loan is built by hand, so it needs an identity of its own before a request can name it.
    loan->CKVDynamicObject::AssignNewID();
    loan->amount = 300;
    loan->interest = 6;
    loan->lender = C(2).GetID();
    loan->expirydate = GameDate{0, 0, 1510};
    borrower.loans.AddTail(loan);
    // Country 2, the lender, is tried first and gets nothing although it names the right loan;
    // only the borrower is served.
    for (const auto& [who, served] : std::vector<std::pair<std::int32_t, bool>>{{2, false}, {1, true}}) {
        Request(new CKVLoanEvent(_CKVEVT_REQ_PAYLOAN_, kDomesticServerID, kNullID, 5.0f, 1, GameDate{}, who));
        const auto none = Sent();
        EXPECT_TRUE(none.empty()) << "no loan named";
        // The request carries 5, 1 and an empty date on purpose. The executed event must show 300,
        // 6 and 1510, which can come only from the stored loan and not from the sender's figures.
        auto* named = new CKVLoanEvent(_CKVEVT_REQ_PAYLOAN_, kDomesticServerID, kNullID, 5.0f, 1, GameDate{}, who);
        named->GetRecord().loan = loan->CKVDynamicObject::GetID();
        Request(named);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), served ? 1u : 0u) << "borrower " << who;
        if (served) {
            const auto& paid = dynamic_cast<CKVLoanEvent&>(*sent[0].event).GetRecord();
            EXPECT_EQ(sent[0].type, _CKVEVT_EXEC_PAYLOAN_);
            EXPECT_FLOAT_EQ(paid.amount, 300.0f);
            EXPECT_EQ(paid.interestRate, 6);
            EXPECT_EQ(paid.dueDate, (GameDate{0, 0, 1510}));
        }
    }
}

}  // namespace
