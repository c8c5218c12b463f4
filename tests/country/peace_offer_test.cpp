/*
 * Checks peace offers from the figures they are judged by to their effect on the world. The first
 * tests work on offers directly: their cost in war score, the cash and provinces that can be
 * asked, the search for pending offers, and the saved text. The later ones send events: one
 * creates an offer, each delivery adds an answer that is due, and refusals and acceptances are
 * counted until none is left. The settled offer then leaves the list. Offers, wars and alliances
 * live in shared lists, which the tests read to see the outcome.
 */
#include "game/peace_offer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event_routes.h"
#include "core/event_ids.h"
#include "diplomacy_rules_fixture.h"
#include "frontend/config_record.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "country/country_factory.h"
#include "ui/message_types.h"
#include "ui/player.h"

namespace {

class PeaceOfferTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        CreateProvinceArray();
        for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    }
    void TearDown() override {
        // The base TearDown destroys the areas, so the provinces must let go of them first. The
        // loop goes to 19, past the highest province given an area, which is 3.
        for (std::int32_t id = 1; id < 20; ++id)
            if (CProvince* p = GetProvince(id)) p->SetLandArea(nullptr);
        DiplomacyRulesTest::TearDown();
    }

    // Puts an offer on the shared list directly, past the handler that otherwise creates it, so
    // nothing is checked and no counter is set. The list holds it from then on.
    CKVPeaceOffer& AddOffer(std::int32_t from, std::int32_t to, std::initializer_list<std::int32_t> provinces = {}) {
        auto* offer = new CKVPeaceOffer(NewDynamicID());
        offer->from = from;
        offer->to = to;
        for (const std::int32_t p : provinces) offer->provinces[static_cast<std::size_t>(offer->provincecount++)] = p;
        GetPeaceOfferList().AddTail(offer);
        return *offer;
    }

    // Areas live on the heap: the fixture's end destroys every area.
    CKVOwnerArea& capitalLand = *new CKVOwnerArea(CKVOwnerArea::kLand);
    CKVOwnerArea& otherLand = *new CKVOwnerArea(CKVOwnerArea::kLand);
};

TEST_F(PeaceOfferTest, TheCostCountsCashProvincesAndTerms) {
    // Country 2's capital is province 1; province 2 lies in the capital's
    // land, province 3 outside it.
    City(1, 2).GetCity()->SetCapital();
    C(2).SetCapital(1);
    City(2, 2);
    City(3, 2);
    GetProvince(1)->SetLandArea(&capitalLand);
    GetProvince(2)->SetLandArea(&capitalLand);
    GetProvince(3)->SetLandArea(&otherLand);
    ASSERT_EQ(GetProvince(3)->GetPeaceValue(), 7);
    // Cash is weighed in shares of 25: 36 / 25 = 1.44 gives 1 and 37.5 / 25 = 1.5 gives 2. The 10
    // still costs 1, though 10 / 25 would round to 0, and 0.6 costs nothing. Province 3, worth 7,
    // costs 28 while its owner holds it. Occupied, it costs less the longer it has been held: 14
    // since 1500, 12 since 1497 and 7 since 1480. Province 2, in the capital's land, costs 14 for
    // the same 1480.
    const struct {
        float cash;
        std::int32_t province;
        std::int32_t occupiedSince;  // 0: its owner holds it
        std::int32_t cost;
    } cases[] = {
        {10.0f, 0, 0, 1},   {36.0f, 0, 0, 1},      {37.5f, 0, 0, 2},     {0.6f, 0, 0, 0},
        {0.0f, 3, 0, 28},   {0.0f, 3, 1497, 12},   {0.0f, 3, 1480, 7},   {0.0f, 2, 1480, 14},
        {0.0f, 3, 1500, 14},
    };
    for (const auto& c : cases) {
        CKVPeaceOffer offer;
        offer.cash = c.cash;
        if (c.province != 0) {
            offer.provinces[0] = c.province;
            offer.provincecount = 1;
            CProvince* p = GetProvince(c.province);
            p->SetController(c.occupiedSince != 0 ? &C(1) : &C(2));
            p->control = GameDate{0, 0, static_cast<std::int16_t>(c.occupiedSince)};
        }
        offer.ComputeWarScoreCost();
        EXPECT_EQ(offer.cost, c.cost) << c.cash << " " << c.province << " " << c.occupiedSince;
        EXPECT_EQ(offer.IsWhitePeace(), c.cost == 0) << c.cash;
    }
    CKVPeaceOffer terms;
    terms.religion = terms.access = terms.vassal = terms.annexation = 1;
    terms.ComputeWarScoreCost();
    EXPECT_EQ(terms.cost, 50 + 20 + 70);
}

TEST_F(PeaceOfferTest, DecisiveOffersLeaveFiftyPointsOfScore) {
    // A demand is decisive when the value less the cost is at least 50: 70 - 20 = 50 passes, 70 -
    // 21 = 49 does not. An offer that gives adds instead: 30 + 20 = 50 passes, 30 + 19 = 49 does
    // not. With annexation or religion among the terms even 100 points and no cost are not enough.
    const struct {
        std::uint8_t demanding, annexation, religion;
        std::int32_t value, cost;
        bool decisive;
    } cases[] = {
        {1, 0, 0, 70, 20, true}, {1, 0, 0, 70, 21, false}, {0, 0, 0, 30, 20, true},
        {0, 0, 0, 30, 19, false}, {1, 1, 0, 100, 0, false}, {0, 0, 1, 100, 0, false},
    };
    for (const auto& c : cases) {
        CKVPeaceOffer offer;
        offer.demanding = c.demanding;
        offer.annexation = c.annexation;
        offer.religion = c.religion;
        offer.value = c.value;
        offer.cost = c.cost;
        EXPECT_EQ(offer.IsDecisive(), c.decisive) << c.value << " " << c.cost;
    }
}

TEST_F(PeaceOfferTest, MaxCashIsThePoorestMembersTimesTheSide) {
    CKVAlliance side(kAllianceWarSide, NewDynamicID());
    for (const std::int32_t m : {1, 2, 3}) side.members.AddTail(m);
    C(1).treasury = 100.7f;
    C(2).treasury = 400.0f;
    C(3).treasury = 9000.0f;
    // The third field is 0 for the whole side and 1 for the country in the fourth field alone.
    PeaceParty whole{&side, nullptr, 0, 1};
    // The fraction goes before the multiplication: 100.7 becomes 100, times 3 members is 300 and
    // not 302.
    EXPECT_EQ(GetPeaceMaxCash(whole), 300);
    PeaceParty alone{&side, nullptr, 1, 1};
    EXPECT_EQ(GetPeaceMaxCash(alone), 100);
    // The ceiling of a side is 200 treasury shares a member.
    C(1).treasury = C(2).treasury = 1e7f;
    // The poorest is now country 3 with 9000, still above the ceiling of 25 * 200 = 5000 a member,
    // so the side can pay 15000.
    EXPECT_EQ(GetPeaceMaxCash(whole), 3 * 25 * 200);
    C(2).treasury = -5.0f;
    EXPECT_EQ(GetPeaceMaxCash(whole), 0);
    PeaceParty inDebt{&side, nullptr, 1, 2};
    EXPECT_EQ(GetPeaceMaxCash(inDebt), 0);
}

TEST_F(PeaceOfferTest, DemandableProvincesAreHeldOrClaimedAndNotYetDemanded) {
    City(1, 2).GetCity()->SetCapital();
    for (std::int32_t id = 2; id <= 7; ++id) City(id, 2);
    GetProvince(1)->SetController(&C(1));  // the capital, occupied
    GetProvince(2)->SetController(&C(1));  // held by P
    C(1).claimedprovinces.AddTail(3);      // claimed, held by Q
    GetProvince(4)->SetController(&C(3));  // held by P's ally
    GetProvince(5)->SetController(&C(1));  // already in another offer
    C(1).nationalprovinces.AddTail(6);     // a core held by P's ally: not claimable
    GetProvince(6)->SetController(&C(3));
    GetProvince(7)->SetController(&C(1));  // named by this offer
    CKVWar* war = AddWar({1, 3}, {2});
    AddOffer(4, 2, {5});
    CKVPeaceOffer& offer = AddOffer(1, 2, {7});
    const PeaceParty q{war->Defenders(), &war->defenderscore, 1, 2};
    // For country 1 alone the list has what it occupies itself, 2, and what it claims, 3. Left out
    // are the capital 1, province 5 from the other offer and 7 from this one. Provinces 4 and 6
    // are in an ally's hands and count only for the whole side below; the core in 6 does not help
    // country 1 by itself.
    EXPECT_EQ(offer.BuildDemandableProvinceList({war->Attackers(), &war->attackerscore, 1, 1}, q),
              (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(offer.BuildDemandableProvinceList({war->Attackers(), &war->attackerscore, 0, 1}, q),
              (std::vector<std::int32_t>{2, 3, 4, 6}));
}

TEST_F(PeaceOfferTest, PendingTestsTellSidesFromSeparatePeaces) {
    CKVWar* war = AddWar({1, 3}, {2, 4});
    const CKVID id = war->GetIdentity();
    const std::vector<std::int32_t> attackers{1, 3};
    const std::vector<std::int32_t> defenders{2, 4};
    // Neither flag is set, so the offer is between whole sides. It runs from defender to attacker,
    // while the search names the attackers first: the direction does not matter.
    CKVPeaceOffer& side = AddOffer(2, 1);
    side.war = id;
    EXPECT_TRUE(HasPendingSidePeace(war->Attackers(), war->Defenders(), id));
    EXPECT_FALSE(HasPendingSidePeace(war->Attackers(), war->Defenders(), NewDynamicID()));
    EXPECT_FALSE(HasPendingSeparatePeace({3}, war->Defenders(), id));
    CKVPeaceOffer& separate = AddOffer(3, 2);
    separate.war = id;
    separate.seperatefrom = 1;
    EXPECT_TRUE(HasPendingSeparatePeace({3}, war->Defenders(), id));
    EXPECT_FALSE(HasPendingSeparatePairPeace(attackers, defenders, id));
    // With both flags set the offer is between two single countries and no longer counts as a
    // separate peace with a side.
    separate.seperateto = 1;
    EXPECT_FALSE(HasPendingSeparatePeace({3}, war->Defenders(), id));
    EXPECT_TRUE(HasPendingSeparatePairPeace(defenders, attackers, id));
}

TEST_F(PeaceOfferTest, TheBlockRoundTrips) {
    CKVPeaceOffer offer;
    offer.war = NewDynamicID();
    offer.from = 1;
    offer.to = 2;
    offer.cash = 12.5f;
    offer.value = -30;
    offer.provincecount = 2;
    offer.provinces[0] = 5;
    offer.provinces[1] = 2019;
    offer.newowners[0] = 1;
    offer.newowners[1] = 3;
    offer.demanding = offer.seperateto = offer.religion = 1;
    const std::string text = Write(offer);
    EXPECT_NE(text.find("seperatefrom"), std::string::npos) << text;
    CKVPeaceOffer read;
    ASSERT_EQ(Read(text, [&](ParseContext* in) { return read.Read(in); }), 0) << text;
    // Writing the copy again compares all written fields at once, including those without a check
    // of their own.
    EXPECT_EQ(Write(read), text);
    EXPECT_EQ(read.provincecount, 2);
    EXPECT_EQ(read.newowners[1], 3);
    EXPECT_EQ(read.war, offer.war);
}

TEST_F(PeaceOfferTest, BadBlocksAreReportedAndStop) {
    std::string many = "{ provinces = {";
    for (int i = 0; i <= kMaxPeaceProvinces; ++i) many += " 1";
    many += " } }";
    const struct {
        std::string text;
        int result;
        const char* report;
    } cases[] = {
        {"{ provinces = { 3, 0 } }", -2, "Illegal province id"},
        {"{ provinces = { 2020 } }", -2, "Illegal province id"},
        {"{ provinces = { 3 } newowners = { ZZZ } }", -2, "Illegal tag"},
        {"{ provinces = { 3 4 } newowners = { AAA } }", -2, "Fewer new owners"},
        {"{ colour = red }", -2, "Peace : Unexpected field"},
        {"{ war = 5 }", 0, "No left curly"},
        {"{ demanding = maybe }", 0, "Illegal argument"},
        {"{ provinces = { 3 4", -2, nullptr},
        {"{ from = AAA", -2, nullptr},
        {many, -2, "Too many provinces"},
    };
    for (const auto& c : cases) {
        CKVPeaceOffer offer;
        // -2 stops the reading. A wrong kind of value in war or demanding is reported, but the
        // result stays 0. For a text that ends too early no report is looked for.
        EXPECT_EQ(Read(c.text, [&](ParseContext* in) { return offer.Read(in); }), c.result) << c.text.substr(0, 60);
        if (c.report != nullptr) {
            EXPECT_TRUE(Reported(c.report)) << c.text.substr(0, 60);
        }
        // Even after a failed read the count may not pass the size of the array, or later loops
        // over the provinces would run beyond it.
        EXPECT_LE(offer.provincecount, kMaxPeaceProvinces);
    }
    // An unknown "from" or "to" reads as 0.
    CKVPeaceOffer unknown;
    EXPECT_EQ(Read("{ from = ZZZ to = BBB }", [&](ParseContext* in) { return unknown.Read(in); }), 0);
    // An unknown tag ends the read among the new owners, but here it only gives 0.
    EXPECT_EQ(unknown.from, 0);
    EXPECT_EQ(unknown.to, 2);
}

// ---- The handlers ------------------------------------------------------------

class PeaceHandlersTest : public PeaceOfferTest {
protected:
    // 272 on the offering country with the entries given.
    CKVPeaceOffer* Create(std::int32_t from, std::int32_t to, std::vector<std::int32_t> provinces = {},
                          std::vector<std::int32_t> owners = {}, const CKVID& id = NewDynamicID()) {
        CKVCreatePeaceOfferEvent event(_CKVEVT_EXEC_CREATE_PEACE_OFFER_, C(from).GetID(), owners, provinces, id,
                                       war->GetIdentity(), from, to);
        event.GetRecord().cash = 20.0f;
        event.GetRecord().isBetter = 1;
        EXPECT_EQ(C(from).HandleEvent(&event), kEventTaken);
        // Looked up by id, because the handler answers kEventTaken to a refused offer as well;
        // null then means it was not created. For an id already in use this finds the older offer.
        return ResolvePeaceOffer(id);
    }
    int Answer(std::uint16_t type, const CKVPeaceOffer& offer) {
        // Answers go to the country that made the offer, with the answering country as the last
        // argument; delivery below goes to the receiver.
        CKVPeaceOfferEvent event(type, C(offer.from).GetID(), offer.GetIdentity(), offer.to);
        return C(offer.from).HandleEvent(&event);
    }
    void Deliver(const CKVPeaceOffer& offer) {
        CKVPeaceOfferEvent event(_CKVEVT_OFFER_PEACE_, C(offer.to).GetID(), offer.GetIdentity(), offer.to);
        EXPECT_EQ(C(offer.to).HandleEvent(&event), kEventTaken);
    }
    void SetUp() override {
        PeaceOfferTest::SetUp();
        war = AddWar({1}, {2});
    }
    CKVWar* war = nullptr;
};

TEST_F(PeaceHandlersTest, AnOfferIsCreatedAndMarksPeacePending) {
    CKVPeaceOffer* offer = Create(1, 2, {5, 6}, {0, 1});
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->provincecount, 2);
    // A new owner of 0 is accepted for the first province, so in the bad offers below a 0 among
    // the owners is not what causes the refusal.
    EXPECT_EQ(offer->newowners[1], 1);
    EXPECT_EQ(offer->cash, 20.0f);
    EXPECT_EQ(offer->war, war->GetIdentity());
    EXPECT_EQ(offer->offered + offer->accepted + offer->declined, 0);
    EXPECT_NE(Relation(2, 1).peacepending, 0);
}

TEST_F(PeaceHandlersTest, BadOffersAreRefused) {
    const CKVID taken = Create(1, 2)->GetIdentity();
    // In order: province 0, a province past the last id, an owner that does not exist as only 1 to
    // 4 do, a negative owner, an id already in use, and the null id.
    const struct {
        std::vector<std::int32_t> provinces, owners;
        CKVID id;
    } cases[] = {
        {{0}, {0}, NewDynamicID()},      {{2020}, {0}, NewDynamicID()}, {{5}, {9}, NewDynamicID()},
        {{5}, {-1}, NewDynamicID()},     {{}, {}, taken},               {{}, {}, kNullID},
    };
    for (const auto& c : cases) {
        const std::int32_t before = GetPeaceOfferList().GetCount();
        Create(1, 2, c.provinces, c.owners, c.id);
        EXPECT_EQ(GetPeaceOfferList().GetCount(), before);
    }
}

TEST_F(PeaceHandlersTest, RefusalsCountAndABetterOfferCostsTheRefuser) {
    GetConfigRecord().baseVP = 1;
    CKVPeaceOffer* offer = Create(1, 2);
    Deliver(*offer);
    Deliver(*offer);
    // Two deliveries mean two answers are due, so the first refusal must leave the offer in place
    // and the second must remove it.
    EXPECT_EQ(offer->offered, 2);
    const float stability = C(2).GetStability();
    EXPECT_EQ(Answer(_CKVEVT_EXEC_DECLINE_PEACE_, *offer), kEventTaken);
    // Kept while another answer is due, and the refusal cost all the same.
    ASSERT_EQ(ResolvePeaceOffer(offer->GetIdentity()), offer);
    EXPECT_EQ(offer->declined, 1);
    EXPECT_EQ(C(2).GetStability(), stability - 1.0f);
    EXPECT_EQ(C(2).basevp.values[1], -25.0f);
    const CKVID id = offer->GetIdentity();
    Answer(_CKVEVT_EXEC_DECLINE_PEACE_, *offer);
    EXPECT_EQ(ResolvePeaceOffer(id), nullptr);
    EXPECT_TRUE(GetPeaceOfferList().IsEmpty());
    // Answers to an offer that is gone do nothing.
    CKVPeaceOfferEvent late(_CKVEVT_EXEC_DECLINE_PEACE_, C(1).GetID(), id, 2);
    EXPECT_EQ(C(1).HandleEvent(&late), kEventTaken);
}

}  // namespace

// ---- Acceptance ---------------------------------------------------------------

namespace {

class PeaceAcceptanceTest : public PeaceOfferTest {
protected:
    void SetUp() override {
        PeaceOfferTest::SetUp();
        GetConfigRecord().baseVP = 1;
    }
    // An offer delivered once, then accepted: 270 on the offering country.
    CKVPeaceOffer& Offer(CKVWar* war, std::int32_t from, std::int32_t to, std::uint8_t demanding) {
        CKVPeaceOffer& offer = AddOffer(from, to);
        offer.war = war->GetIdentity();
        offer.demanding = demanding;
        offer.offered = 1;
        return offer;
    }
    void Accept(const CKVPeaceOffer& offer) {
        CKVPeaceOfferEvent event(_CKVEVT_EXEC_ACCEPT_PEACE_, C(offer.from).GetID(), offer.GetIdentity(), offer.to);
        EXPECT_EQ(C(offer.from).HandleEvent(&event), kEventTaken);
    }
    float Vp(std::int32_t c) { return C(c).basevp.values[1]; }
};

TEST_F(PeaceAcceptanceTest, AnOfferWaitsForEveryAnswer) {
    CKVWar* war = AddWar({1}, {2});
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    // One acceptance and one refusal together make the two answers. The offer then goes, but the
    // war stays.
    offer.offered = 2;
    const CKVID id = offer.GetIdentity();
    Accept(offer);
    ASSERT_EQ(ResolvePeaceOffer(id), &offer);
    EXPECT_EQ(GetWarList().GetCount(), 1);
    CKVPeaceOfferEvent refusal(_CKVEVT_EXEC_DECLINE_PEACE_, C(1).GetID(), id, 2);
    C(1).HandleEvent(&refusal);
    EXPECT_EQ(ResolvePeaceOffer(id), nullptr);
    EXPECT_EQ(GetWarList().GetCount(), 1) << "nothing was carried out";
}

TEST_F(PeaceAcceptanceTest, AWholePeaceEndsTheWarWithPointsForBothSides) {
    CKVWar* war = AddWar({1, 3}, {2, 4});
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.value = -60;
    Accept(offer);
    EXPECT_TRUE(GetWarList().IsEmpty());
    EXPECT_TRUE(GetPeaceOfferList().IsEmpty());
    // A tenth of the value, 60 / 10 = 6, goes to each member in full and is not divided among the
    // side.
    for (const std::int32_t loser : {2, 4}) EXPECT_FLOAT_EQ(Vp(loser), -6.0f) << loser;
    for (const std::int32_t winner : {1, 3}) EXPECT_FLOAT_EQ(Vp(winner), 6.0f) << winner;
    EXPECT_EQ(Relation(1, 2).atwar, 0);
    EXPECT_EQ(Relation(4, 3).atwar, 0);
    EXPECT_EQ(C(4).wardates[3], GetCurrentDate());
}

TEST_F(PeaceAcceptanceTest, BetweenTwoCountriesAloneTheAttackerGetsTheLosingPoints) {
    CKVWar* war = AddWar({1, 3}, {2, 4});
    // The defender gives to the attacker, each on its own.
    CKVPeaceOffer& offer = Offer(war, 2, 1, 0);
    offer.seperatefrom = offer.seperateto = 1;
    offer.value = 40;
    Accept(offer);
    EXPECT_FLOAT_EQ(Vp(1), -4.0f);
    EXPECT_FLOAT_EQ(Vp(2), 4.0f);
    // The two made their peace; the diplomacy server splits the war.
    EXPECT_EQ(C(1).wardates[2], GetCurrentDate());
    EXPECT_EQ(C(2).wardates[1], GetCurrentDate());
}

TEST_F(PeaceAcceptanceTest, CashFromASideIsSharedAndCostsRelationsTowardThePayer) {
    CKVWar* war = AddWar({1}, {2, 3, 4});
    for (const std::int32_t m : {2, 3, 4}) C(m).treasury = 100.0f;
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.cash = 75.0f;
    Accept(offer);
    // The 75 is split over three payers, 25 each, so each keeps 100 - 25 = 75. The receiver's 75
    // is the whole sum and only happens to look the same.
    for (const std::int32_t m : {2, 3, 4}) EXPECT_FLOAT_EQ(C(m).treasury, 75.0f) << m;
    // 2 is the country the offer was made to; the others on its side hold the shared payment
    // against it.
    for (const std::int32_t m : {3, 4}) EXPECT_FLOAT_EQ(Relation(m, 2).value, -10.0f) << m;
    EXPECT_FLOAT_EQ(C(1).treasury, 75.0f);
}

TEST_F(PeaceAcceptanceTest, CededProvincesCostTheNewOwnerBadboy) {
    // A province costs 1 point, twice that for the attacker of the war, and a third when the old
    // owner is human: 2 / 3 for a human losing to the attacker. A core of the taker or a colony
    // costs nothing.
    const struct {
        std::int32_t oldOwnerKind;
        bool attackerTakes;
        bool core;
        bool colony;
        float badboy;
    } cases[] = {
        {kControllerRemoteHuman, false, false, false, 1.0f / 3.0f},
        {kControllerRemoteHuman, true, false, false, 2.0f / 3.0f},
        {kControllerComputer, false, false, false, 1.0f},
        {kControllerComputer, true, false, false, 2.0f},
        {kControllerComputer, true, true, false, 0.0f},
        {kControllerComputer, true, false, true, 0.0f},
    };
    for (const auto& c : cases) {
        ClearDiplomaticLists();
        for (const std::int32_t i : {1, 2}) {
            // The 3 points at the start leave room for the loser's fall of 1, which could not be
            // seen from 0.
            C(i).badboy = 3.0f;
            C(i).nationalprovinces.RemoveAll();
        }
        CKVWar* war = AddWar({1}, {2});
        const std::int32_t taker = c.attackerTakes ? 1 : 2;
        const std::int32_t loser = 3 - taker;
        SetControllerKind(loser, c.oldOwnerKind);
        CProvince& p = City(5, loser);
        if (c.colony) p.GetCity()->SetPopulation(100.0f);
        if (c.core) C(taker).nationalprovinces.AddTail(5);
        CKVPeaceOffer& offer = Offer(war, taker, loser, 1);
        offer.provinces[0] = 5;
        offer.provincecount = 1;
        Accept(offer);
        EXPECT_EQ(p.GetOwner(), &C(taker));
        EXPECT_NEAR(C(taker).badboy, 3.0f + c.badboy, 1e-5f) << c.oldOwnerKind << c.attackerTakes << c.core;
        EXPECT_FLOAT_EQ(C(loser).badboy, 2.0f) << "not the loser's core";
        SetControllerKind(loser, kControllerComputer);
    }
}

TEST_F(PeaceAcceptanceTest, ATreasuryShareOrPlayerDividerOfZeroOrLessCountsAsOne) {
    data.Write("db/defines.txt",
               "warscore = { _PEACE_TREASURY_ = 0 }\ncountry = { _COUNTRY_BB_PLAYERDIVIDER_ = 0.5 }\n");
    InitDefines();
    CKVPeaceOffer cash;
    cash.cash = 10.0f;
    cash.ComputeWarScoreCost();
    // With the share counted as 1 the cost is 10 / 1; this also avoids a division by zero.
    EXPECT_EQ(cash.cost, 10);
    CKVWar* war = AddWar({1}, {2, 3});
    C(2).treasury = C(3).treasury = 1000.0f;
    EXPECT_EQ(GetPeaceMaxCash({war->Defenders(), nullptr, 0, 2}), 2 * 200);
    // A human loser: the whole badboy, the divider counting as 1.
    SetControllerKind(2, kControllerRemoteHuman);
    City(5, 2);
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.provinces[0] = 5;
    offer.provincecount = 1;
    offer.seperateto = 1;
    Accept(offer);
    // 1 point doubled for the attacker is 2. Divided by the 0.5 from the file it would be 4.
    EXPECT_FLOAT_EQ(C(1).badboy, 2.0f) << "1.0, twice as the attacker";
    SetControllerKind(2, kControllerComputer);
    DestroyDefines();
}

TEST_F(PeaceAcceptanceTest, OthersReadTheTermsAndAccessAloneIsTheStatusQuo) {
    auto player = std::make_unique<CKVPlayer>(8);
    player->diplomacy->ResetRelations();
    City(9, 2);
    C(2).SetCapital(9);
    GetProvince(9)->Discover(8);
    CKVWar* war = AddWar({1}, {2});
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.access = 1;
    Accept(offer);
    ASSERT_FALSE(GetPostedMessages().empty());
    const PostedMessage& posted = GetPostedMessages().back();
    EXPECT_EQ(posted.type, 82);
    ASSERT_EQ(posted.texts.size(), 3u);
    EXPECT_EQ(posted.texts[0], GetText("PEACETERM_QUO"));
    // The text speaks of the status quo, but the access is granted all the same.
    EXPECT_EQ(Relation(1, 2).access, 1);
}

TEST_F(PeaceAcceptanceTest, AVassalizationTermMakesThePayerAVassal) {
    CKVWar* war = AddWar({1}, {2});
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.vassal = 1;
    Accept(offer);
    ASSERT_EQ(GetAllianceList().GetCount(), 1);
    const CKVAlliance* alliance = GetAllianceList().GetHeadItem();
    EXPECT_EQ(alliance->type, kAllianceVassalization);
    EXPECT_EQ(alliance->GetLeader(), 1);
    EXPECT_TRUE(alliance->members.Contains(2));
    EXPECT_EQ(C(2).diplomacy->GetOverlord(), &C(1));
}

// What the authority executes because of a peace (the vassals' alliance,
// the split of a war) follows the peace whole, as on a client that hears
// of it after the peace's own event: the fighting has ended and the offer
// is gone before the alliance is made, so no machine ends a war or works
// out supply with a link the others do not yet hold.
std::vector<std::string> g_followUps;
// Hooked in as the delivery observer. An empty offer list shows that the peace has been carried
// out, so each event of interest is noted as "after" or "within" by that alone.
void NoteFollowUp(const CKVEvent* event) {
    const std::uint16_t type = event->GetType();
    if (type != _CKVEVT_CREATE_ALLIANCE_ && type != _CKVEVT_EXEC_JOIN_ALLIANCE_) return;
    const bool over = GetPeaceOfferList().IsEmpty();
    g_followUps.push_back(std::to_string(event->GetType()) + (over ? " after" : " within"));
}

TEST_F(PeaceAcceptanceTest, TheAuthoritysFollowUpsRunAfterThePeaceIsCarriedOut) {
    auto& observe = GetEventRoutes().observeDelivery;
    const auto before = observe;
    observe = NoteFollowUp;
    g_followUps.clear();
    CKVWar* war = AddWar({1}, {2});
    CKVPeaceOffer& vassal = Offer(war, 1, 2, 1);
    vassal.vassal = 1;
    Accept(vassal);
    // The old observer goes back before the checks, so nothing later is noted and other tests are
    // not affected.
    observe = before;
    const std::vector<std::string> expected = {
        std::to_string(_CKVEVT_CREATE_ALLIANCE_) + " after",
        std::to_string(_CKVEVT_EXEC_JOIN_ALLIANCE_) + " after",
    };
    EXPECT_EQ(g_followUps, expected);
    EXPECT_EQ(C(2).diplomacy->GetOverlord(), &C(1));
}

TEST_F(PeaceAcceptanceTest, AVassalizationTermOnAClientCreatesNothingItself) {
    GameServices& services = GetGameServices();
    const auto authority = services.isAuthority;
    // Makes this machine a client for the one acceptance; the former function is put back before
    // the checks.
    services.isAuthority = [] { return false; };
    CKVWar* war = AddWar({1}, {2});
    CKVPeaceOffer& offer = Offer(war, 1, 2, 1);
    offer.vassal = 1;
    Accept(offer);
    services.isAuthority = authority;
    // The client ends the war itself but waits for the authority's event to make the alliance.
    EXPECT_TRUE(GetAllianceList().IsEmpty());
    EXPECT_TRUE(GetWarList().IsEmpty());
}

}  // namespace
