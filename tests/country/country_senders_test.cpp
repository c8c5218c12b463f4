// The country's senders: which event each builds, what it carries, where
// it goes, and when it sends nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_country.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/diplomatic_actions.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country_records_fixture.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "country/ledger.h"
#include "game/peace_offer.h"
#include "world/Province.h"

namespace {

// Every event delivered to a server or a country, in order.
struct Delivered {
    // The type, target and data are copied out while the event is being handled, so a test can
    // read them after the event itself is gone.
    std::uint16_t type;
    CKVID target;
    std::vector<std::uint8_t> data;

    template <typename Data>
    Data As() const {
        // A payload shorter than the record is padded with zeros, so ReadBlock gets a full block
        // and absent fields read as zero instead of running past the end.
        std::vector<std::uint8_t> block(std::max(data.size(), Data::kSize), 0);
        std::copy(data.begin(), data.end(), block.begin());
        Data out;
        out.ReadBlock(block.data(), block.size());
        return out;
    }
};

struct Recorder : CKVStaticObject {
    // Asks the event for its size, lets it write itself into a block of that length, and keeps the
    // raw bytes. The test picks the record type later, through As.
    int HandleEvent(CKVEvent* event) override {
        std::vector<std::uint8_t> block(event->GetDataSize());
        event->WriteData(block.data());
        got.push_back({event->GetType(), event->GetTarget(), block});
        return kEventTaken;
    }
    std::vector<Delivered> got;
};

// One recorder serves every test because the route functions capture nothing and need something
// they can reach on their own. It outlives each test, so SetUp empties it.
Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

class CountrySendersTest : public test::CountryRecordsTest {
protected:
    void SetUp() override {
        // The base has to run first: it installs a country route that finds the real countries,
        // and the one set below must replace it.
        CountryRecordsTest::SetUp();
        InitIdentityRegistries(kNullID);
        TheRecorder().got.clear();
        GetEventRoutes().server = []() -> CKVStaticObject* { return &TheRecorder(); };
        // The index is ignored, so events for any country end up in the same list; the recorded
        // target is what tells them apart.
        GetEventRoutes().country = [](std::int32_t) -> CKVStaticObject* { return &TheRecorder(); };
        CreateProvinceArray();
        us = &Make(1);
        Make(2);
        Make(3);
    }
    void TearDown() override {
        // The provinces let go of their owners and controllers while both still exist. Clearing
        // the countries first would leave provinces pointing at deleted ones. Tests that give
        // provinces away must stay within ids 1 to 10 for this to cover them.
        for (std::int32_t id = 1; id <= 10; ++id) {
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetController(nullptr);
        }
        countries.clear();
        DestroyProvinceArray();
        CountryRecordsTest::TearDown();
    }
    // Everything delivered since the last call.
    static std::vector<Delivered> Take() {
        // Collects in two steps: what was delivered directly, then what the scheduler held back.
        // Directly delivered events therefore come first in the result, even if they were sent
        // after a queued one. The explicit clear matters because a moved-from vector need not be
        // empty.
        std::vector<Delivered> out = std::move(TheRecorder().got);
        TheRecorder().got.clear();
        // Queued events are delivered by the scheduler's next run.
        GetScheduler().RunReadyEvents();
        for (Delivered& d : TheRecorder().got) out.push_back(std::move(d));
        TheRecorder().got.clear();
        return out;
    }
    // Reduces the deliveries to their types, so a test can compare a whole sequence, its length
    // and its order in one expectation.
    static std::vector<std::uint16_t> Types(const std::vector<Delivered>& got) {
        std::vector<std::uint16_t> types;
        for (const Delivered& d : got) types.push_back(d.type);
        return types;
    }

    CKVCountry* us = nullptr;
};

TEST_F(CountrySendersTest, EnvoyPoolsChangeByAtMostTenEvents) {
    const struct {
        // The sign picks the event type and the size gives the number of events, capped at 10: 25
        // sends ten gains, -3 sends three uses, -40 sends ten uses, and 0 sends nothing.
        std::int32_t n;
        std::vector<std::uint16_t> types;
    } cases[] = {
        {0, {}},
        {25, std::vector<std::uint16_t>(10, _CKVEVT_GET_COLONIST_)},
        {-3, std::vector<std::uint16_t>(3, _CKVEVT_USE_COLONIST_)},
        {-40, std::vector<std::uint16_t>(10, _CKVEVT_USE_COLONIST_)},
    };
    for (const auto& c : cases) {
        us->ChangeColonists(c.n);
        const std::vector<Delivered> got = Take();
        EXPECT_EQ(Types(got), c.types) << c.n;
        // These go to the country itself, not to a server.
        for (const Delivered& d : got) EXPECT_EQ(d.target, us->GetID());
    }
}

TEST_F(CountrySendersTest, TwoCountryRequestsGoToTheDiplomacyServer) {
    const struct {
        // A pointer to a member function, so that one loop can call each sender with the other
        // country's index.
        void (CKVCountry::*send)(std::int32_t);
        std::uint16_t type;
    } cases[] = {
        {&CKVCountry::SendInsult, 302},
        {&CKVCountry::SendClaim, 303},
        {&CKVCountry::SendOfferTradeAgreement, 304},
        {&CKVCountry::SendCancelTradeAgreement, 305},
        {&CKVCountry::SendAcceptTradeAgreement, 306},
        {&CKVCountry::SendDeclineTradeAgreement, 307},
        {&CKVCountry::SendAskMilitaryAccess, 308},
        {&CKVCountry::SendAcceptMilitaryAccess, 309},
        {&CKVCountry::SendDeclineMilitaryAccess, 310},
        {&CKVCountry::SendCancelMilitaryAccess, 311},
        {&CKVCountry::SendRevokeMilitaryAccess, 312},
        {&CKVCountry::SendWarning, 313},
        {&CKVCountry::SendGuarantee, 314},
        {&CKVCountry::SendReqIndependence, 329},
    };
    CKVCountry& country = *us;
    for (const auto& c : cases) {
        (country.*c.send)(2);
        const std::vector<Delivered> got = Take();
        // Exactly one event also means that these senders do not spend a diplomat or set a waiting
        // date by themselves.
        ASSERT_EQ(got.size(), 1u) << c.type;
        EXPECT_EQ(got[0].type, c.type);
        EXPECT_EQ(got[0].target, kDiplomacyServerID);
        const auto r = got[0].As<CKVTwoCountryEventData>();
        EXPECT_EQ(r.country, 1);
        EXPECT_EQ(r.otherCountry, 2);
    }
    // Kept out of the table because its data is read as a trade record, not as the two-country
    // record used above.
    us->SendReqRefusetrade(3);
    const std::vector<Delivered> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, _CKVEVT_REQ_REFUSETRADE_);
    EXPECT_EQ(got[0].As<CKVTradeEventData>().otherCountry, 3);
}

TEST_F(CountrySendersTest, AllianceAndAnnexationRequests) {
    // No alliance with this identity is created. The senders put it in the event as given, without
    // needing to find the alliance.
    const CKVID a{kIdTypeFirstPlayer, 77};
    const struct {
        const char* name;
        std::function<void()> send;
        std::uint16_t type;
        // The expected pair is not always us and then the argument. Accepting a join request names
        // the joining country 3 first and us second, and asking to join names us in both places.
        std::int32_t country, other;
    } alliance[] = {
        {"invite", [&] { us->SendReqInviteAlliance(a, 2); }, _CKVEVT_REQ_INVITE_ALLIANCE_, 1, 2},
        {"ask to join", [&] { us->SendReqAskjoinAlliance(a); }, _CKVEVT_REQ_ASKJOIN_ALLIANCE_, 1, 1},
        {"ban", [&] { us->SendReqBannedFromAlliance(a, 3); }, _CKVEVT_REQ_BANNED_FROM_ALLIANCE_, 1, 3},
        {"accept an invitation", [&] { us->AcceptAllianceInvitation(a, 2); }, _CKVEVT_REQ_JOIN_ALLIANCE_, 1, 2},
        {"accept a join request", [&] { us->AcceptAllianceJoinRequest(a, 3); }, _CKVEVT_REQ_JOIN_ALLIANCE_, 3, 1},
        {"decline an invitation", [&] { us->SendReqDeclineAllianceOffer(a, 2); },
         _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_, 1, 2},
        {"decline a join request", [&] { us->SendReqDeclineAllianceJoin(a, 3); },
         _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_, 1, 3},
    };
    for (const auto& c : alliance) {
        c.send();
        const std::vector<Delivered> got = Take();
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].type, c.type) << c.name;
        EXPECT_EQ(got[0].target, kDiplomacyServerID) << c.name;
        const auto r = got[0].As<CKVAllianceEventData>();
        EXPECT_EQ(r.alliance, a) << c.name;
        EXPECT_EQ(r.country, c.country) << c.name;
        EXPECT_EQ(r.otherCountry, c.other) << c.name;
        EXPECT_EQ(r.forced, 0) << c.name;
    }
    const struct {
        std::function<void()> send;
        std::uint16_t type;
        // Who annexes depends on the sender. Offering to 2 makes us (1) the annexing side, while
        // setting or declining the annexation answers the other country's offer, so 2 or 3 is the
        // annexing side and we are the annexed.
        std::int32_t annexing, annexed;
    } annexation[] = {
        {[&] { us->SendReqOfferAnnexation(2); }, _CKVEVT_REQ_OFFER_ANNEXATION_, 1, 2},
        {[&] { us->SendReqSetAnnexation(2); }, _CKVEVT_REQ_SET_ANNEXATION_, 2, 1},
        {[&] { us->SendReqDeclineAnnexation(3); }, _CKVEVT_REQ_DECLINE_ANNEXATION_, 3, 1},
    };
    for (const auto& c : annexation) {
        c.send();
        const std::vector<Delivered> got = Take();
        ASSERT_EQ(got.size(), 1u) << c.type;
        const auto r = got[0].As<CKVAnnexationEventData>();
        EXPECT_EQ(got[0].type, c.type);
        EXPECT_EQ(r.country, c.annexing);
        EXPECT_EQ(r.otherCountry, c.annexed);
        EXPECT_EQ(r.sweepOption2, 1);
    }

    // A proposal founds the alliance under a fresh identity, then invites.
    const CKVID before = NewDynamicID();
    us->ProposeAlliance(kAllianceDynastic, 2);
    std::vector<Delivered> got = Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, _CKVEVT_CREATE_ALLIANCE_);
    const auto founded = got[0].As<CKVCreateAllianceEventData>();
    // An identity was drawn just before the proposal, so the new alliance must get the very next
    // number. Drawing another one in between, here or inside the proposal, would break this.
    EXPECT_EQ(founded.alliance.id, before.id + 1);
    EXPECT_EQ(founded.allianceType, kAllianceDynastic);
    EXPECT_EQ(got[1].type, _CKVEVT_REQ_INVITE_ALLIANCE_);
    // The invitation has to name the alliance founded one event earlier, or the invited country
    // would be asked into something else.
    EXPECT_EQ(got[1].As<CKVAllianceEventData>().alliance, founded.alliance);

    // Asking to share exploration spends a diplomat and blocks the other
    // country for a month before the question goes.
    us->SendAskShareExploration(3);
    got = Take();
    EXPECT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_USE_DIPLOMAT_, _CKVEVT_SET_SEND_DATE_,
                                                      _CKVEVT_ASK_SHARE_EXPLORATION_}));
    // The list comparison above does not stop the test when it fails, so the size is asserted
    // before the second and third events are indexed.
    ASSERT_EQ(got.size(), 3u);
    // The game date is month 0 of 1500, so one month's wait ends in month 1 of the same year.
    EXPECT_EQ(got[1].As<CKVSetAllowedToSendDateEventData>().allowedDate, (GameDate{0, 1, 1500}));
    EXPECT_EQ(got[2].target, (CKVID{kIdTypeCountry, 3}));
}

TEST_F(CountrySendersTest, RelationGiftsCarryTheirPrice) {
    us->inflation = 0.5f;
    // Read after the inflation is set and taken from the country itself, so the test fixes only
    // the base prices of 250, 100 and 25, whatever the factor is.
    const float factor = us->GetDiplomaticCostFactor(2);
    const std::pair<std::int32_t, float> cases[] = {
        {kDipStateGift, factor * 250.0f}, {kDipPersonalGift, factor * 100.0f}, {kDipIntroduction, factor * 25.0f}, {kDipWarning, 0.0f}};
    for (const auto& [action, price] : cases) {
        us->SendReqRelation(action, 2);
        const std::vector<Delivered> got = Take();
        ASSERT_EQ(got.size(), 1u);
        const auto r = got[0].As<CKVRelationEventData>();
        EXPECT_EQ(got[0].target, kDiplomacyServerID);
        EXPECT_FLOAT_EQ(r.price, price) << action;
        EXPECT_EQ(r.action, action);
        EXPECT_EQ(r.country, 1);
        EXPECT_EQ(r.otherCountry, 2);
    }
}

TEST_F(CountrySendersTest, MerchantSuccess) {
    const struct {
        // The chance is held between 1 and 99 and succeeds when the roll is below it. A chance of
        // 0 therefore wins with roll 0, -5 loses with roll 1, and 150 wins with 98 but loses with
        // 99. The last four rows use roll 90 against chance 10, which fails on its own, so a
        // success there comes from the monopoly or the tutorial.
        std::int32_t chance, roll;
        bool compete, monopoly, tutorial, expected;
    } cases[] = {
        {0, 0, true, false, false, true},     // a chance of 0 still counts as 1
        {-5, 1, true, false, false, false},
        {150, 98, true, false, false, true},  // 150 counts as 99
        {150, 99, true, false, false, false},
        {10, 90, false, true, false, true},   // a monopoly holder and no need to compete
        {10, 90, true, true, false, false},
        {10, 90, false, false, false, false},
        {10, 90, true, false, true, true},    // a tutorial
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideMerchantSuccess(c.chance, c.roll, c.compete, c.monopoly, c.tutorial), c.expected)
            << c.chance << " " << c.roll;
    // The state of the game's generator is saved so that the fifty local rolls can be shown not to
    // advance it.
    const std::uint64_t before = GameRandom().GetState();
    for (int i = 0; i < 50; ++i) {
        const std::int32_t roll = RollLocalPercent();
        EXPECT_GE(roll, 0);
        EXPECT_LT(roll, 100);
    }
    EXPECT_EQ(GameRandom().GetState(), before) << "the game's generator is left alone";
    const std::int32_t chance = us->GetMerchantChance();
    // The country's own figure already lies within the limits that the decision above enforces.
    EXPECT_GE(chance, 1);
    EXPECT_LE(chance, 99);
}

TEST_F(CountrySendersTest, PeaceOffers) {
    // Index 4 is a computer country, because the sender filters provinces for it that it leaves in
    // for a plain country.
    CKVAI& computer = Make<CKVAI>(4);
    // Province 1 held by its owner 2, province 2 held by the new owner 1,
    // province 3 owned by 2 and held by 3.
    CKVCountry* two = GetCountryByIndex(2);
    CKVCountry* three = GetCountryByIndex(3);
    GetProvince(1)->SetOwner(two);
    GetProvince(1)->SetController(two);
    GetProvince(2)->SetOwner(two);
    GetProvince(2)->SetController(us);
    GetProvince(3)->SetOwner(two);
    GetProvince(3)->SetController(three);
    // Our side has two members, 1 and 4, and the other has only 2. The separate peace flags
    // checked below depend on these sizes.
    CKVWar* war = AddWar({1, 4}, {2});
    const CKVID warID = war->GetIdentity();
    // Fills in the same offer each time. The cost of -1 is a marker: if it is still there after
    // sending, the cost was never computed.
    auto draft = [&](CKVPeaceOffer& offer) {
        offer.war = warID;
        offer.to = 2;
        offer.provincecount = 3;
        offer.provinces[0] = 1;
        offer.provinces[1] = 2;
        offer.provinces[2] = 3;
        offer.newowners[0] = offer.newowners[1] = offer.newowners[2] = 1;
        offer.value = 50;
        offer.cost = -1;
        offer.annexation = 1;
        offer.seperatefrom = 1;
    };
    const struct {
        CKVCountry* from;
        // The plain country keeps all three provinces. The computer country drops province 3,
        // which is held by 3, neither its owner 2 nor its new owner 1.
        std::vector<std::int32_t> kept;
    } cases[] = {{us, {1, 2, 3}}, {&computer, {1, 2}}};
    for (const auto& c : cases) {
        CKVPeaceOffer offer;
        draft(offer);
        c.from->SendReqCreatePeaceOffer(offer);
        const std::vector<Delivered> got = Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, _CKVEVT_REQ_CREATE_PEACE_OFFER_);
        const auto r = got[0].As<CKVCreatePeaceOfferEventData>();
        std::vector<std::int32_t> kept;
        for (const PeaceOfferProvince& e : r.entries) kept.push_back(e.province);
        EXPECT_EQ(kept, c.kept) << c.from->GetIndex();
        EXPECT_EQ(r.fromCountry, c.from->GetIndex());
        EXPECT_EQ(r.war, warID);
        // The sender writes the computed cost back into the offer it was given, so the caller's
        // copy and the event must agree.
        EXPECT_EQ(r.cost, offer.cost);
        // The draft asks for a separate peace from our side only. Here the other side's flag stays
        // 0 even with annexation; it becomes 1 further down, once country 3 joins the defenders
        // and there is someone to separate from.
        EXPECT_EQ(r.separateTo, 0) << "annexation against a side of one";
        EXPECT_EQ(r.separateFrom, 1) << "our side has two members";
        EXPECT_EQ(r.isBetter, 1);
    }
    war->Defenders()->members.AddTail(3);
    CKVPeaceOffer offer;
    draft(offer);
    us->SendReqCreatePeaceOffer(offer);
    const std::vector<Delivered> two_sided = Take();
    ASSERT_EQ(two_sided.size(), 1u);
    EXPECT_EQ(two_sided[0].As<CKVCreatePeaceOfferEventData>().separateTo, 1) << "annexation against two";

    // Taken off the global list before it is deleted, so that a search by identity finds nothing
    // instead of reaching a freed war.
    GetWarList().Remove(war);
    delete war;
    CKVPeaceOffer gone;
    draft(gone);
    CKVPeaceOffer expected;
    draft(expected);
    expected.ComputeWarScoreCost();
    // Without this check the last comparison could pass with an untouched offer, since a computed
    // cost of -1 would look the same as the marker.
    ASSERT_NE(expected.cost, -1);
    us->SendReqCreatePeaceOffer(gone);
    EXPECT_TRUE(Take().empty()) << "the war is gone";
    EXPECT_EQ(gone.cost, expected.cost) << "the cost is recomputed all the same";
}

TEST_F(CountrySendersTest, DiplomatsRoyalMarriagesAndCallsToArms) {
    // A request that costs a diplomat: the diplomat, a month's wait toward
    // the other country, then the request itself.
    us->SendDiplomaticRequest(new CKVCountryEvent(_CKVEVT_EXEC_INSULT_, CKVID{kIdTypeCountry, 2}, 1), 2);
    // The sequence shows the request itself arriving last, after the diplomat is used and the
    // waiting date is set.
    std::vector<Delivered> got = Take();
    EXPECT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_USE_DIPLOMAT_, _CKVEVT_SET_SEND_DATE_,
                                                      _CKVEVT_EXEC_INSULT_}));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].As<CKVSetAllowedToSendDateEventData>().otherCountry, 2);
    EXPECT_EQ(got[1].As<CKVSetAllowedToSendDateEventData>().allowedDate, (GameDate{0, 1, 1500}));
    EXPECT_EQ(got[2].target, (CKVID{kIdTypeCountry, 2}));

    // Breaking a royal marriage leaves it (forced) when there is one; the
    // wait comes in every case.
    us->BreakRoyalMarriage(2);
    // With no marriage between the two there is nothing to leave, so only the waiting date is
    // sent.
    EXPECT_EQ(Types(Take()), (std::vector<std::uint16_t>{_CKVEVT_SET_SEND_DATE_}));
    auto* marriage = new CKVAlliance(kAllianceDynastic, NewDynamicID());
    // The marriage is an alliance of the dynastic type with both countries as members, and the
    // sender finds it through the global list. The base fixture clears that list afterwards.
    marriage->members.AddTail(1);
    marriage->members.AddTail(2);
    GetAllianceList().AddTail(marriage);
    us->BreakRoyalMarriage(2);
    got = Take();
    EXPECT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_REQ_LEAVE_ALLIANCE_, _CKVEVT_SET_SEND_DATE_}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].As<CKVAllianceEventData>().alliance, marriage->GetIdentity());
    // A marriage is left by force here, unlike the ordinary alliance requests tested above, which
    // carry 0.
    EXPECT_EQ(got[0].As<CKVAllianceEventData>().forced, 1);

    // A call to arms against 3 skips a member already at war with it and
    // one already called.
    Make(8);
    Make(9);
    auto* alliance = new CKVAlliance(kAllianceMilitary, NewDynamicID());
    // Of these four members only 8 remains to be called: 1 is the caller, 2 is marked as at war
    // with 3 below, and 9 is listed as already called.
    for (const std::int32_t m : {1, 2, 8, 9}) alliance->members.AddTail(m);
    alliance->calledmembers.AddTail(9);
    GetAllianceList().AddTail(alliance);
    // The alliance was put straight into the global list, so the country's own mark of belonging
    // to one has to be set by hand as well.
    us->diplomacy->inmilitaryalliance = 1;
    GetCountryByIndex(2)->diplomacy->SetAtWar(3, true);
    CKVWar* war = AddWar({1}, {3});
    // Copied by value, because it is used again after the war and its sides have been deleted.
    const CKVID side = war->Attackers()->GetIdentity();
    us->CallAllies(3, side, war->GetIdentity());
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, _CKVEVT_REQUEST_HONOR_ALLIANCE_);
    EXPECT_EQ(got[0].target, (CKVID{kIdTypeCountry, 8}));
    const auto call = got[0].As<CKVHonorAllianceEventData>();
    EXPECT_EQ(call.alliance, alliance->GetIdentity());
    EXPECT_EQ(call.side, side);
    EXPECT_EQ(call.war, war->GetIdentity());
    EXPECT_EQ(call.enemy, 3);
    EXPECT_EQ(call.caller, 1);
    // The identity must be read before the delete; the second call then looks for a war that can
    // no longer be found.
    const CKVID gone = war->GetIdentity();
    GetWarList().Remove(war);
    delete war;
    us->CallAllies(3, side, gone);
    EXPECT_TRUE(Take().empty()) << "the war is gone";
}

TEST_F(CountrySendersTest, Loans) {
    // The requested amount is not an argument of SendReqGetLoan; it comes from this field.
    us->loansize = 300;
    us->SendReqGetLoan();
    std::vector<Delivered> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, _CKVEVT_REQ_GETLOAN_);
    EXPECT_EQ(got[0].target, kDomesticServerID);
    auto loan = got[0].As<CKVLoanEventData>();
    EXPECT_EQ(loan.lender, GetPiratesID()) << "the bank";
    EXPECT_FLOAT_EQ(loan.amount, 300.0f);
    EXPECT_EQ(loan.interestRate, us->GetLoanInterestRate());
    EXPECT_EQ(loan.dueDate, (GameDate{0, 0, 1505})) << "five years";
    EXPECT_EQ(loan.borrower, 1);
    // The loan does not exist yet when it is requested, so it has no identity to carry.
    EXPECT_EQ(loan.loan, kNullID);

    // Offering: the offer, the lender pays at once, a diplomat goes.
    us->SendOfferLoan(2, 150.0f, 8, GameDate{0, 0, 2});
    got = Take();
    // The order is that of delivery as Take collects it, with directly delivered events ahead of
    // queued ones, so it need not match the order in which the events were sent.
    ASSERT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_USE_DIPLOMAT_, _CKVEVT_OFFERLOAN_, _CKVEVT_LOSEMONEY_}));
    EXPECT_EQ(got[1].target, (CKVID{kIdTypeCountry, 2}));
    loan = got[1].As<CKVLoanEventData>();
    EXPECT_EQ(loan.lender, us->GetID());
    EXPECT_EQ(loan.dueDate, (GameDate{0, 0, 1502}));
    EXPECT_EQ(loan.interestRate, 8);
    EXPECT_FLOAT_EQ(got[2].As<CKVMoneyEventData>().amount, 150.0f);
    EXPECT_EQ(got[2].As<CKVMoneyEventData>().ledgerCategory, kExpenseLoan);

    // The borrower's answers.
    CKVCountry& borrower = *GetCountryByIndex(2);
    borrower.SendAcceptLoanMsg(us->GetID(), 2, 150.0f, 8, GameDate{0, 0, 1502});
    got = Take();
    // No money event appears here, because the lender already paid when the offer was made.
    ASSERT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_REQ_GETLOAN_, _CKVEVT_ACCEPTLOANMSG_}));
    EXPECT_EQ(got[0].As<CKVLoanEventData>().lender, us->GetID());
    EXPECT_EQ(got[0].As<CKVLoanEventData>().borrower, 2);
    EXPECT_EQ(got[1].target, us->GetID());
    EXPECT_EQ(got[1].As<CKVCountryEventData>().country, 2);
    borrower.SendDeclineLoanMsg(us->GetID(), 2, 150.0f);
    got = Take();
    // The lender paid at the time of the offer, so refusing has to return the sum as well as send
    // the message. It is booked as loan income, matching the loan expense of the offer.
    ASSERT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_GAINMONEY_, _CKVEVT_DECLINELOANMSG_}));
    EXPECT_EQ(got[0].target, us->GetID()) << "the money goes back";
    EXPECT_EQ(got[0].As<CKVMoneyEventData>().ledgerCategory, kIncomeLoan);

    // Requests about a loan carry its own terms; a loan that is gone sends
    // nothing.
    auto* owed = new CKVLoan(borrower.GetID());
    // The base is named explicitly because this is the identity the requests look a loan up by;
    // the same base is named again when it is read back.
    owed->CKVDynamicObject::SetID(NewDynamicID());
    owed->lender = us->GetID();
    owed->amount = 400;
    owed->interest = 6;
    owed->expirydate = GameDate{0, 5, 1503};
    // The requests receive nothing but the identity, so the loan must be in a country's list to be
    // found.
    borrower.loans.AddTail(owed);
    const CKVID id = owed->CKVDynamicObject::GetID();
    // These three are free functions with the same signature, so one loop can cover them. No
    // country is passed; the borrower in the event comes from the loan.
    const std::pair<void (*)(const CKVID&), std::uint16_t> requests[] = {
        {SendReqPayLoan, _CKVEVT_REQ_PAYLOAN_},
        {SendReqExtendLoan, _CKVEVT_REQ_EXTENDLOAN_},
        {SendReqCancelLoan, _CKVEVT_REQ_CANCELLOAN_},
    };
    for (const auto& [send, type] : requests) {
        send(id);
        got = Take();
        ASSERT_EQ(got.size(), 1u) << type;
        EXPECT_EQ(got[0].type, type);
        EXPECT_EQ(got[0].target, kDomesticServerID);
        loan = got[0].As<CKVLoanEventData>();
        EXPECT_EQ(loan.loan, id);
        EXPECT_EQ(loan.lender, us->GetID());
        EXPECT_FLOAT_EQ(loan.amount, 400.0f);
        EXPECT_EQ(loan.interestRate, 6);
        EXPECT_EQ(loan.dueDate, (GameDate{0, 5, 1503}));
        EXPECT_EQ(loan.borrower, 2);
    }
    // Unlisted before it is deleted, so the borrower does not keep a pointer to a freed loan. The
    // same identity then matches nothing, and each request must stay silent.
    borrower.loans.Remove(owed);
    delete owed;
    for (const auto& [send, type] : requests) {
        send(id);
        EXPECT_TRUE(Take().empty()) << type;
    }
    // The null identity is treated like a loan that cannot be found.
    SendReqPayLoan(kNullID);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CountrySendersTest, TradingPostsAndWindows) {
    SendReqDestroyTpost(7);
    SendRequestNativeAttack(8);
    std::vector<Delivered> got = Take();
    ASSERT_EQ(Types(got), (std::vector<std::uint16_t>{_CKVEVT_REQ_DESTROY_TPOST_, _CKVEVT_REQUEST_NATIVE_ATTACK_}));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].target, kNativesServerID);
        // Both records carry a bare province number, 7 for the first and 8 for the second, so the
        // index also checks that the sending order was kept.
        EXPECT_EQ(got[i].As<CKVProvEventData>().value, static_cast<std::int32_t>(7 + i));
    }

    // Static so that the route function can count without capturing anything. It is reset
    // separately because the initializer runs only once, even if the test is repeated in the same
    // process.
    static int refreshed = 0;
    refreshed = 0;
    // Outside a game the global identity reaches the front end.
    GetEventRoutes().frontEnd = [](CKVEvent* event) -> int {
        if (event->GetType() == _CKVEVT_REFRESHWINDOWS_) ++refreshed;
        return kEventTaken;
    };
    SendRefreshWindows();
    // Nothing may arrive before the scheduler runs; a direct delivery would already have raised
    // the count.
    EXPECT_EQ(refreshed, 0) << "queued";
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(refreshed, 1);
}

TEST_F(CountrySendersTest, BuildOrdersAndTolerance) {
    // Province 2 belongs to another country, so the order is dropped without an event. The same
    // call for our own province 1 goes through.
    GetProvince(2)->SetOwner(GetCountryByIndex(2));
    us->SendBuildArmy(2, 1000, 0, 0, CKVID{5, 1}, kNullID);
    EXPECT_TRUE(Take().empty()) << "not our province";
    GetProvince(1)->SetOwner(us);
    us->SendBuildArmy(1, 1000, 2000, 10, CKVID{5, 1}, kNullID);
    std::vector<Delivered> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, _CKVEVT_BUILD_ARMY_);
    // The order is addressed to the country itself, while the technology boost at the end of this
    // test goes to the domestic server.
    EXPECT_EQ(got[0].target, us->GetID());

    // 2000 values are more than the record holds, and 3.7 tells truncation from rounding: the
    // stored value must be 3, not 4. Index 1023 is the last that fits, and the rest are left out.
    std::vector<float> values(2000, 3.7f);
    us->SendReqChangeTolerance(values.data(), static_cast<std::int32_t>(values.size()));
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    const auto r = got[0].As<CKVToleranceEventData>();
    EXPECT_EQ(r.tolerance[0], 3);
    EXPECT_EQ(r.tolerance[1023], 3) << "at most 1024 religions";

    us->SendBoostLandTech();
    got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, kDomesticServerID);
    EXPECT_FLOAT_EQ(got[0].As<CKVBoostEventData>().amount, 200.0f);
    EXPECT_EQ(got[0].As<CKVBoostEventData>().branch, 3);
}

}  // namespace
