/*
 * Checks a country's diplomacy: its relation records, the flags derived from the global alliance,
 * war and peace-offer lists, the rules for casus belli, and the text form of the block. A test
 * makes countries by index, fills records or lists by hand, runs one operation and reads the
 * records back. Lists edited by hand reach the flags through RecomputeAllFlags, which also wipes
 * stale flags that no list supports. Requests to leave an alliance take another path: they wait in
 * the scheduler and reach the diplomacy server when the ready events run. Routes, services,
 * configuration and religious definitions are global state, so code that changes them between
 * cases has to put them back.
 */
#include "country/diplomacy.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/scheduler.h"
#include "country/event_kinds_diplomacy.h"
#include "country/country_factory.h"
#include "country/diplomacy_checks.h"
#include "country/war_exits.h"
#include "country_records_fixture.h"
#include "game/scenario_information.h"

namespace {

class DiplomacyTest : public test::CountryRecordsTest {
protected:
    // The country at from must have been made, because its pointer is dereferenced unchecked. The
    // country at to need not be in play: the table has a record for its index anyway.
    CKVDipRelation& Relation(std::int32_t from, std::int32_t to) {
        return GetCountryByIndex(from)->diplomacy->relationrecords[to];
    }

    // Hands the month event straight to the diplomacy block, so the result is the block's own
    // answer and no other part of the country takes part in the month.
    int Month(CKVCountry& country) {
        CKVGenericEvent event(_CKVEVT_TIMER_MONTH_, CKVID{kIdTypeCountry, country.GetIndex()});
        return country.diplomacy->HandleEvent(&event);
    }

};

TEST_F(DiplomacyTest, ARelationWithOnlyATagTakesTwentyTimesTheNaturalRelation) {
    CKVCountry& owner = Make(1);
    Make(2);
    // One religion and culture: a natural relation of 150 less 250 times
    // the share of the border.
    const struct {
        // The natural relation is multiplied by twenty and then held within -200 to 200. A share
        // of 0.59375 gives 150 - 148.4375 = 1.5625, so 31.25; a share of 0.5 gives 25, whose 500
        // is cut to 200; a share of 0.75 gives -37.5, whose -750 is cut to -200.
        float borderShare;
        float expected;
    } cases[] = {{0.59375f, 31.25f},  {0.625f, -125.0f}, {0.6f, 0.0f},
                 {0.5f, 200.0f},      {0.0f, 200.0f},    {0.75f, -200.0f}};
    for (const auto& c : cases) {
        owner.SetBorderShare(2, c.borderShare);
        CKVDipRelation record;
        // The record stands outside any table, so its owner is set by hand; the natural relation
        // is worked out from the owner's side, with the owner's border share.
        record.owner = &owner;
        EXPECT_EQ(Read("{ tag = BBB }", [&](ParseContext* in) { return record.Read(in); }), 0);
        EXPECT_EQ(record.tag, 2);
        EXPECT_FLOAT_EQ(record.value, c.expected) << c.borderShare;
    }
    // A word where the value stands leaves what the tag gave.
    owner.SetBorderShare(2, 0.59375f);
    // A fresh record, so that the 31.25 expected below can come only from this reading and not
    // from the loop above.
    CKVDipRelation record;
    record.owner = &owner;
    Read("{ tag = BBB value = high }", [&](ParseContext* in) { return record.Read(in); });
    EXPECT_FLOAT_EQ(record.value, 31.25f);
}

TEST_F(DiplomacyTest, SymmetrisingScenarioRelations) {
    // Natural relations of 25 (1 toward 2) and -6.25 (2 toward 1).
    Make(1).SetBorderShare(2, 0.5f);
    // The two shares differ on purpose, making the natural relations unequal: 150 - 125 = 25 one
    // way and 150 - 156.25 = -6.25 the other. Their mean, (25 - 6.25) / 2 = 9.375, matches neither
    // side, so using one side alone would be noticed.
    Make(2).SetBorderShare(1, 0.625f);
    const struct {
        float mine, theirs, expectMine, expectTheirs;
    } cases[] = {
        {0.0f, 0.0f, 9.375f, 0.0f},    // both 0: the mean of the natural relations
        {0.0f, 40.0f, 40.0f, 40.0f},   // one 0: the other's value
        {0.5f, 40.0f, 40.0f, 40.0f},   // a fraction counts as 0
        {60.0f, -20.0f, 20.0f, 20.0f}, // both set: their mean
        {15.0f, 15.4f, 15.0f, 15.4f},  // less than a whole apart: kept
    };
    for (const auto& c : cases) {
        Relation(1, 2).value = c.mine;
        Relation(2, 1).value = c.theirs;
        // Called on one record, it may write both directions. The exception is the first case,
        // where both values are 0: the record it is called on takes 9.375 and the opposite record
        // stays at 0, so the outcome depends on which side makes the call.
        Relation(1, 2).Symmetrize();
        EXPECT_FLOAT_EQ(Relation(1, 2).value, c.expectMine) << c.mine << "/" << c.theirs;
        EXPECT_FLOAT_EQ(Relation(2, 1).value, c.expectTheirs) << c.mine << "/" << c.theirs;
    }
}

TEST_F(DiplomacyTest, TheMonthDropsExpiredCasusBelliAndRestoresTheValueTowardItself) {
    CKVCountry& owner = Make(1);
    Make(2);
    Relation(1, 1).value = -30.0f;
    // It is neither marked temporary nor given a date, and the month removes it at once, although
    // GetCasusBelliExpiry reports the far date for such an entry.
    auto* permanent = new CKVCasusBelli();  // read without an expiry date
    auto* later = new CKVCasusBelli();
    later->temporary = 1;
    later->expirydate = GameDate{0, 5, 1500};
    Relation(1, 2).casusbellilist.AddTail(permanent);
    Relation(1, 2).casusbellilist.AddTail(later);
    EXPECT_EQ(Month(owner), 0);
    ASSERT_EQ(Relation(1, 2).casusbellilist.GetCount(), 1);
    EXPECT_EQ(Relation(1, 2).casusbellilist.GetHeadItem(), later);
    // A country's record toward itself is put back to the top of the range by the month, here from
    // -30 to 200.
    EXPECT_FLOAT_EQ(Relation(1, 1).value, 200.0f);
    // The expiry day itself counts as expired. A comparison that dropped the entry only after its
    // date would leave it in the list here.
    SetCurrentDate(GameDate{0, 5, 1500});
    Month(owner);
    EXPECT_TRUE(Relation(1, 2).casusbellilist.IsEmpty()) << "gone on its expiry day";
}

TEST_F(DiplomacyTest, TheExpiryOfOnlyPermanentCasusBelliIsTheFarDate) {
    CKVCountry& owner = Make(1);
    Make(2);
    // With no temporary entry in the list there is no real date to report, so the query answers 1,
    // 1, 9999. Once a temporary entry joins, its date wins, even though the permanent one stands
    // first.
    Relation(1, 2).casusbellilist.AddTail(new CKVCasusBelli());
    EXPECT_EQ(owner.diplomacy->GetCasusBelliExpiry(2), (GameDate{1, 1, 9999}));
    auto* temporary = new CKVCasusBelli();
    temporary->temporary = 1;
    temporary->expirydate = GameDate{3, 2, 1501};
    Relation(1, 2).casusbellilist.AddTail(temporary);
    EXPECT_EQ(owner.diplomacy->GetCasusBelliExpiry(2), (GameDate{3, 2, 1501}));
    EXPECT_TRUE(owner.diplomacy->HasCasusBelli(2));
    // Country 3 was not made; asking about it is still allowed and answers false.
    EXPECT_FALSE(owner.diplomacy->HasCasusBelli(3));
}

TEST_F(DiplomacyTest, FlagsFollowTheAllianceWarAndPeaceOfferLists) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    auto* dynastic = new CKVAlliance(kAllianceDynastic);
    dynastic->members.AddTail(1);
    dynastic->members.AddTail(2);
    auto* vassalization = new CKVAlliance(kAllianceVassalization);
    // Member order carries meaning in this type: the first member is the overlord and the second
    // the vassal. With 1 before 3, country 1's record toward 3 gets vassal and country 3's record
    // toward 1 gets overlord.
    vassalization->members.AddTail(1);
    vassalization->members.AddTail(3);
    auto* military = new CKVAlliance(kAllianceMilitary);
    military->members.AddTail(2);
    military->members.AddTail(4);
    for (CKVAlliance* a : {dynastic, vassalization, military}) GetAllianceList().AddTail(a);
    AddWar({1, 3}, {4});
    auto* offer = new CKVPeaceOffer();
    // The offer has a direction, but the pending flag does not: an offer from 4 to 1 marks the
    // records of both countries.
    offer->from = 4;
    offer->to = 1;
    GetPeaceOfferList().AddTail(offer);
    Relation(2, 3).dynastic = 1;  // stale: cleared

    // The lists were filled directly, so the records know nothing of them until this rebuild. It
    // writes both directions of each pair and clears flags without a list entry behind them.
    CKVDiplomacy::RecomputeAllFlags();
    EXPECT_TRUE(Relation(1, 2).dynastic && Relation(2, 1).dynastic);
    EXPECT_FALSE(Relation(2, 3).dynastic);
    EXPECT_TRUE(Relation(1, 3).vassal && Relation(3, 1).overlord);
    EXPECT_FALSE(Relation(3, 1).vassal);
    EXPECT_TRUE(GetCountryByIndex(1)->diplomacy->hasvassals && GetCountryByIndex(3)->diplomacy->isvassal);
    EXPECT_TRUE(Relation(2, 4).military && GetCountryByIndex(2)->diplomacy->inmilitaryalliance);
    EXPECT_TRUE(Relation(1, 4).atwar && Relation(4, 3).atwar);
    EXPECT_TRUE(Relation(1, 3).cobelligerent && Relation(3, 1).cobelligerent);
    EXPECT_TRUE(Relation(4, 1).peacepending && Relation(1, 4).peacepending);
    // The rebuild sets the flag of each pair at war but leaves this summary alone, so it stays
    // false although country 1 is in a war.
    EXPECT_FALSE(GetCountryByIndex(1)->diplomacy->atwarwithanyone) << "set at game start and by the handlers";
    EXPECT_EQ(GetCountryByIndex(3)->diplomacy->GetOverlord(), GetCountryByIndex(1));
    EXPECT_EQ(GetCountryByIndex(4)->diplomacy->FindWarWith(3), GetWarList().GetHeadItem());
    // Country 2 is allied with 4 but on neither side of the war, and an alliance alone makes no
    // war to find.
    EXPECT_EQ(GetCountryByIndex(2)->diplomacy->FindWarWith(4), nullptr);

    // Removes the shared dynastic alliance from the list and clears the flag without another
    // rebuild; the vassalization and the military alliance remain, hence the count of 2.
    GetCountryByIndex(1)->diplomacy->DissolveDynasticAlliancesWith(2);
    EXPECT_EQ(GetAllianceList().GetCount(), 2);
    EXPECT_FALSE(Relation(1, 2).dynastic);
}

// The war test reads the country's war bits: every way the flag is written
// (the setter, a record's own setter, the rebuild from the war list, a
// war's end) leaves the bits saying what the records say.
TEST_F(DiplomacyTest, TheWarBitsFollowEveryWriteOfTheWarFlag) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    // Compares two views of the same fact for countries 1 to 4: the bits that IsAtWarWith reads
    // and the flags in the records. The pair of a country with itself is expected to be at peace
    // whatever its record holds.
    auto matches = [&](const char* when) {
        for (std::int32_t c = 1; c <= 4; ++c) {
            const CKVCountry& country = *GetCountryByIndex(c);
            EXPECT_TRUE(country.diplomacy->WarBitsMatchRecords()) << when << ", country " << c;
            for (std::int32_t j = 1; j <= 4; ++j)
                EXPECT_EQ(country.IsAtWarWith(j), j != c && Relation(c, j).atwar != 0) << when << ", " << c << "-" << j;
        }
    };
    // No war in the list backs this flag, which makes it the stale one that the rebuild below must
    // clear from both the record and the bits.
    GetCountryByIndex(2)->diplomacy->SetAtWar(3, true);
    EXPECT_TRUE(GetCountryByIndex(2)->IsAtWarWith(3));
    matches("set by hand");

    AddWar({1, 3}, {4});
    CKVDiplomacy::RecomputeAllFlags();
    EXPECT_TRUE(GetCountryByIndex(1)->IsAtWarWith(4) && GetCountryByIndex(4)->IsAtWarWith(3));
    EXPECT_FALSE(GetCountryByIndex(2)->IsAtWarWith(3)) << "the stale flag is cleared by the rebuild";
    matches("after the rebuild");

    // Goes through the record rather than the block. The record has to reach the bits of the
    // country it belongs to, or the war test would miss this war.
    Relation(1, 2).SetAtWar(true);
    EXPECT_TRUE(GetCountryByIndex(1)->IsAtWarWith(2)) << "through the record";
    // Ends the war for country 1 alone. Country 4 keeps its flag toward 1, so ending a war fully
    // takes a call for the other side as well.
    EndWarWith(4, *GetCountryByIndex(1));
    EXPECT_FALSE(GetCountryByIndex(1)->IsAtWarWith(4));
    EXPECT_TRUE(GetCountryByIndex(4)->IsAtWarWith(1)) << "one side at a time";
    matches("after a war's end");

    // The rebuild clears below the count only, across a word of bits.
    CKVDiplomacy& d = *GetCountryByIndex(1)->diplomacy;
    // The indices sit on both sides of multiples of 64, where an error in splitting an index into
    // word and bit would show. Clearing below 65 must take 63 from one word and 64 from the next,
    // yet spare 65, the neighbour of 64 in that same word.
    for (const std::int32_t i : {63, 64, 65, 127, 128, 1000}) d.SetAtWar(i, true);
    d.ClearAtWarBelow(65);
    EXPECT_FALSE(d.IsAtWarWith(63) || d.IsAtWarWith(64));
    EXPECT_TRUE(d.IsAtWarWith(65) && d.IsAtWarWith(127) && d.IsAtWarWith(128) && d.IsAtWarWith(1000));
    EXPECT_TRUE(d.WarBitsMatchRecords());
    // Indices just outside the table, -1 and the record count, are ignored by the setter; writing
    // them would touch memory that belongs to no record.
    d.SetAtWar(-1, true);
    d.SetAtWar(kRelationRecordCount, true);
    EXPECT_FALSE(GetCountryByIndex(1)->IsAtWarWith(kRelationRecordCount));
    EXPECT_TRUE(d.WarBitsMatchRecords());

    CKVDipRelation loose;
    loose.SetAtWar(true);
    EXPECT_EQ(loose.atwar, 1) << "a record of no table keeps its flag alone";
}

// The diplomacy server, noting the alliances it is asked to let a country
// leave.
struct LeaveRecorder : CKVStaticObject {
    // Copies the fields out while the event is being handled and answers that it was taken. The
    // alliance itself is left as it was, so a test can ask for the same leave again.
    int HandleEvent(CKVEvent* event) override {
        CKVAllianceEventData data;
        ReadEventAs(*event, data);
        asked.push_back({event->GetType(), data.alliance.id, data.country, data.forced});
        return kEventTaken;
    }
    // Memberwise equality lets a test compare the whole list at once, which checks the order and
    // number of requests along with their contents.
    struct Ask {
        std::uint16_t type;
        std::int32_t alliance, country;
        std::uint8_t forced;
        bool operator==(const Ask&) const = default;
    };
    std::vector<Ask> asked;
};

TEST_F(DiplomacyTest, LeavingTheAlliancesTwoCountriesShare) {
    // Static so that the route's lambda, which captures nothing, can name it. It therefore
    // outlives the test, and its list has to be emptied at the start.
    static LeaveRecorder server;
    server.asked.clear();
    GetEventRoutes().server = []() -> CKVStaticObject* { return &server; };
    CKVCountry& a = Make(1);
    Make(2);
    Make(3);
    const std::pair<std::int32_t, std::vector<std::int32_t>> alliances[] = {
        {kAllianceMilitary, {1, 2, 3}}, {kAllianceDynastic, {1, 3}}, {kAllianceDynastic, {2, 1}}};
    std::int32_t id = 50;
    // The alliances get the ids 50, 51 and 52 in turn. Countries 1 and 2 share 50 and 52, the
    // latter with its members listed the other way round, while 51 joins 1 with 3 and must not be
    // asked about.
    for (const auto& [type, members] : alliances) {
        auto* alliance = new CKVAlliance(type);
        alliance->SetID(CKVID{4712, id++});
        for (const std::int32_t m : members) alliance->members.AddTail(m);
        GetAllianceList().AddTail(alliance);
    }
    a.diplomacy->LeaveSharedAlliances(2);
    EXPECT_TRUE(server.asked.empty()) << "asked once the handler under way is over";
    // The requests were queued, not handled, by the call above; this is the step that delivers
    // them to the server. Both name country 1, the one whose block was asked, and neither is
    // forced.
    GetScheduler().RunReadyEvents();
    const std::vector<LeaveRecorder::Ask> expected = {{_CKVEVT_REQ_LEAVE_ALLIANCE_, 50, 1, 0},
                                                      {_CKVEVT_REQ_LEAVE_ALLIANCE_, 52, 1, 0}};
    EXPECT_EQ(server.asked, expected);
}

// Leaving follows from handlers that every machine runs (a declaration of
// war, a vassalisation, a change of religion): the authority alone asks,
// and a network client meets the leave as the authority's executed event.
// A client that asked too would send a packet of its own for each.
TEST_F(DiplomacyTest, ANetworkClientAsksToLeaveNoAllianceOfItsOwn) {
    static LeaveRecorder server;
    server.asked.clear();
    GetEventRoutes().server = []() -> CKVStaticObject* { return &server; };
    CKVCountry& a = Make(1);
    Make(2);
    auto* marriage = new CKVAlliance(kAllianceDynastic);
    marriage->SetID(CKVID{4712, 60});
    marriage->members.AddTail(1);
    marriage->members.AddTail(2);
    GetAllianceList().AddTail(marriage);
    // Empties the outgoing queue first, so that the count taken later covers this test's packets
    // alone.
    GetScheduler().FlushOutgoingEvents();
    // A full copy of the services, since two of them are replaced below and must be restored
    // before the second half plays the authority.
    const GameServices saved = GetGameServices();
    GetGameServices().isAuthority = [] { return false; };
    GetGameServices().isNetworkGame = [] { return true; };
    a.diplomacy->LeaveSharedAlliances(2);
    // Running the events matters even though nothing is expected: a request still waiting in the
    // scheduler would otherwise escape both checks below.
    GetScheduler().RunReadyEvents();
    std::int32_t sent = GetScheduler().GetOutgoingEvents().GetCount();
    GetScheduler().FlushOutgoingEvents();
    GetGameServices() = saved;
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(server.asked.empty());
    // The authority asks its own diplomacy server, and sends nothing.
    a.diplomacy->LeaveSharedAlliances(2);
    GetScheduler().RunReadyEvents();
    sent = GetScheduler().GetOutgoingEvents().GetCount();
    GetScheduler().FlushOutgoingEvents();
    EXPECT_EQ(sent, 0);
    // The recorder removed nobody and the client's call asked for nothing, so the marriage is
    // still shared and gives exactly one request.
    EXPECT_EQ(server.asked, (std::vector<LeaveRecorder::Ask>{{_CKVEVT_REQ_LEAVE_ALLIANCE_, 60, 1, 0}}));
}

TEST_F(DiplomacyTest, AWarWhoseLastDefenderVanishedIsDeleted) {
    Make(1);
    Make(2);
    // The pointer is not kept, because the rebuild deletes this war: once the absent country 3 is
    // dropped, its defending side is empty.
    AddWar({1}, {3});  // country 3 is not in play
    CKVWar* kept = AddWar({1}, {2, 3});
    CKVDiplomacy::RecomputeAllFlags();
    ASSERT_EQ(GetWarList().GetCount(), 1);
    EXPECT_EQ(GetWarList().GetHeadItem(), kept);
    // The second war loses country 3 as well but survives, as country 2 still defends; an absent
    // member is removed without ending the war for the rest.
    EXPECT_EQ(kept->Defenders()->members.GetCount(), 1);
    EXPECT_TRUE(Relation(1, 2).atwar);
}

// Each step of the decision, in order: the case sets up what decides it
// and what a later step would decide otherwise.
TEST_F(DiplomacyTest, PermanentCasusBelliIsDecidedStepByStep) {
    CreateProvinceArray();
    const struct {
        const char* name;
        std::int32_t other;
        // Cases 1 and 4 pass a null p, because p is made only when other is 2; their setups must
        // not use it.
        void (*setup)(CKVCountry& o, CKVCountry* p);
        bool expected;
        std::uint8_t CKVDipRelation::*flag;
    } cases[] = {
        {"1 the other is not in play", 3, [](CKVCountry&, CKVCountry*) {}, false, nullptr},
        {"2 a vassal", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.diplomacy->relationrecords[2].vassal = 1;
             // Refused trade would grant the casus belli at step 5, so the expected false shows
             // that the vassal test comes first.
             p->diplomacy->relationrecords[1].refusetrade = 1;
         },
         false, nullptr},
        {"3 a human over its badboy limit at difficulty 3", 2,
         [](CKVCountry&, CKVCountry* p) {
             GetConfigRecord().difficulty = 3;
             SetControllerKind(2, 1);
             // 34 lies just over the limit of 33. The difficulty and the human controller set
             // above are needed for this rule too.
             p->badboy = 34.0f;  // the limit: DIP 3 + 30
         },
         true, nullptr},
        {"4 itself", 1, [](CKVCountry& o, CKVCountry*) { o.diplomacy->relationrecords[1].refusetrade = 1; }, false,
         nullptr},
        {"5 refused trade", 2, [](CKVCountry&, CKVCountry* p) { p->diplomacy->relationrecords[1].refusetrade = 1; },
         true, nullptr},
        {"5 not while the refuser restricts all trade", 2,
         [](CKVCountry&, CKVCountry* p) {
             p->diplomacy->relationrecords[1].refusetrade = 1;
             // The same refusal as in the case before, but a country that restricts trade with
             // everyone has not singled this one out, so it gives no cause.
             p->traderestrictions = 1;
         },
         false, nullptr},
        {"6 religious casus belli", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.religion.SetStateReligion(1);
             p->religion.SetStateReligion(2);
         },
         true, nullptr},
        {"6 not the other way round", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.religion.SetStateReligion(2);
             p->religion.SetStateReligion(1);
         },
         false, nullptr},
        {"7 a core", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.nationalprovinces.AddTail(10);
             // The province is also a claim, which step 8 would accept; corecb being set shows
             // that the core was recognised.
             o.claimedprovinces.AddTail(10);
             GetProvince(10)->SetOwner(p);
         },
         true, &CKVDipRelation::corecb},
        {"8 a claim", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.claimedprovinces.AddTail(11);
             o.casusbelliprovinces.AddTail(11);
             GetProvince(11)->SetOwner(p);
         },
         true, &CKVDipRelation::claimcb},
        {"9 a casus-belli province", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.casusbelliprovinces.AddTail(12);
             GetProvince(12)->SetOwner(p);
         },
         true, &CKVDipRelation::cbprovincecb},
        {"10 a listed country gone while the other holds the province", 2,
         [](CKVCountry& o, CKVCountry* p) {
             GetProvince(13)->SetOwner(p);
             AddReligiousCBDefinition({13, o.GetReligion(), {4}});
         },
         true, nullptr},
        {"10 the other listed after the missing one", 2,
         [](CKVCountry& o, CKVCountry* p) {
             GetProvince(13)->SetOwner(p);
             // The definition differs from the case before only by naming country 2 as well. A
             // holder that is itself listed gives no cause, even with country 4 gone.
             AddReligiousCBDefinition({13, o.GetReligion(), {4, 2}});
         },
         false, nullptr},
        {"11 at war with a religious leader", 2,
         [](CKVCountry& o, CKVCountry* p) {
             GetCountryDB()->religiousLeaders.push_back({3, o.GetReligion()});
             p->diplomacy->SetAtWar(3, true);
         },
         true, nullptr},
        {"12 a religious aggressor", 2,
         [](CKVCountry& o, CKVCountry* p) {
             GetCountryDB()->religiousCB.Add(1);
             o.religion.SetStateReligion(3);
             p->religion.SetStateReligion(2);
         },
         true, nullptr},
        {"12 only for a country of the list", 2,
         [](CKVCountry& o, CKVCountry* p) {
             o.religion.SetStateReligion(3);
             p->religion.SetStateReligion(2);
         },
         false, nullptr},
        {"13 nothing", 2, [](CKVCountry&, CKVCountry*) {}, false, nullptr},
    };
    UseReligions();
    AllocateControllerKinds();
    for (const auto& c : cases) {
        CKVCountry& o = Make(1);
        CKVCountry* p = c.other == 2 ? &Make(2) : nullptr;
        // Case 11 needs a religious leader that is in play. Country 3 cannot be made for every
        // case, since case 1 relies on its absence.
        if (c.name[0] == '1' && c.name[1] == '1') Make(3);
        c.setup(o, p);
        CKVDipRelation& record = o.diplomacy->relationrecords[c.other];
        EXPECT_EQ(record.ComputePermanentCasusBelli(), c.expected) << c.name;
        if (c.flag != nullptr) {
            EXPECT_EQ(record.*c.flag, 1) << c.name;
        }
        // The block decides all its records at once the same way.
        record.permanentcb = c.expected ? 0 : 1;
        // The flag was just set to the opposite of the expected answer, so a refresh that skipped
        // the record would fail the check below.
        o.diplomacy->RefreshPermanentCasusBelli(false);
        EXPECT_EQ(record.permanentcb, c.expected ? 1 : 0) << c.name << " (the whole block)";
        if (c.flag != nullptr) {
            EXPECT_EQ(record.*c.flag, 1) << c.name << " (the whole block)";
        }
        // The flags' rebuild decides a row at a time what its records
        // decide one by one (rule 11 never holds there: the war flags are
        // cleared first, and a vassal set by hand is cleared too).
        const auto rebuilt = [&](bool rows) {
            // Chooses how the rebuild decides: true takes a row at a time, false record by record.
            // The same countries go through both, and the results must agree.
            SetGatheredCasusBelliRows(rows);
            for (CKVCountry* country : {&o, p}) {
                if (country == nullptr) continue;
                // The value 2 is neither answer a decision gives, so a flag that one way writes
                // and the other leaves alone shows up as a difference.
                for (CKVDipRelation& r : country->diplomacy->relationrecords)
                    r.permanentcb = r.corecb = r.claimcb = r.cbprovincecb = 2;
            }
            CKVDiplomacy::RecomputeAllFlags();
            std::vector<int> flags;
            for (CKVCountry* country : {&o, p}) {
                if (country == nullptr) continue;
                // Packs four flags into one number per record: permanentcb and corecb set, the
                // others clear, gives 1100, while an untouched record gives 2222.
                for (const CKVDipRelation& r : country->diplomacy->relationrecords)
                    flags.push_back(r.permanentcb * 1000 + r.corecb * 100 + r.claimcb * 10 + r.cbprovincecb);
            }
            // Leaves the row-wise way switched on, so that the record-by-record run does not carry
            // over into later code.
            SetGatheredCasusBelliRows(true);
            return flags;
        };
        const std::vector<int> byRecord = rebuilt(false);
        EXPECT_EQ(rebuilt(true), byRecord) << c.name << " (the rebuild)";
        // Back to a clean slate.
        for (std::int32_t id : {10, 11, 12, 13}) GetProvince(id)->SetOwner(nullptr);
        // The provinces had to give up their owners first, because those are pointers to the
        // countries cleared here.
        countries.clear();
        ClearReligiousCasusBelli();
        GetCountryDB()->religiousLeaders.clear();
        GetCountryDB()->religiousCB.Clear();
        // Undoes the difficulty of case 3; with the controller kind reset below, country 2 is no
        // longer a human to the later cases.
        GetConfigRecord() = ConfigRecord{};
        SetControllerKind(2, 0);
    }
    FreeControllerKinds();
}

TEST_F(DiplomacyTest, TheDiplomacyBlockReadsBack) {
    CKVCountry& saved = Make(1);
    Make(2);
    Make(3);
    CKVDipRelation& r = Relation(1, 2);
    r.value = -42.5f;
    r.refusetrade = 1;
    r.access = 1;
    r.guaranteed = GameDate{4, 3, 1490};
    auto* cb = new CKVCasusBelli();
    cb->temporary = 1;
    cb->expirydate = GameDate{9, 10, 1502};
    r.casusbellilist.AddTail(cb);
    // A second entry without a date follows the temporary one, so the reading must bring back both
    // the number of entries and their order.
    r.casusbellilist.AddTail(new CKVCasusBelli());
    Relation(1, 3).value = 17.0f;
    Relation(1, 3).trade = 1;
    Relation(1, 3).warned = GameDate{0, 0, 1499};
    const std::string text = Write(*saved.diplomacy);
    EXPECT_EQ(text.find("relation = { tag = DDD"), std::string::npos) << "only countries in play";

    // Built apart from the countries in play, so the text is read into a block that shares no
    // records with the saved one. The owner check below confirms that the records point to the
    // reader.
    CKVCountry loaded(4);
    loaded.diplomacy->ResetRelations();
    EXPECT_EQ(Read(text, [&](ParseContext* in) { return loaded.diplomacy->Read(in); }), 0);
    for (std::int32_t i : {2, 3}) {
        const CKVDipRelation& a = saved.diplomacy->relationrecords[i];
        const CKVDipRelation& b = loaded.diplomacy->relationrecords[i];
        EXPECT_EQ(b.tag, i);
        EXPECT_FLOAT_EQ(b.value, a.value) << i;
        EXPECT_EQ(b.refusetrade, a.refusetrade) << i;
        EXPECT_EQ(b.trade, a.trade) << i;
        EXPECT_EQ(b.access, a.access) << i;
        EXPECT_EQ(b.warned, a.warned) << i;
        EXPECT_EQ(b.guaranteed, a.guaranteed) << i;
        EXPECT_EQ(b.owner, &loaded);
        ASSERT_EQ(b.casusbellilist.GetCount(), a.casusbellilist.GetCount()) << i;
    }
    EXPECT_EQ(loaded.diplomacy->relationrecords[2].casusbellilist.GetHeadItem()->expirydate,
              (GameDate{9, 10, 1502}));
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(DiplomacyTest, BadRelationBlocksAreReportedAndReadingGoesOn) {
    CKVCountry& owner = Make(1);
    Make(2);
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"{ relation = { tag = BBB refusetrade = maybe value = 5 } }", "Illegal argument"},
        {"{ relation = { tag = BBB colour = red value = 5 } }", "Relation : Unexpected field"},
        {"{ relation = { tag = BBB casusbelli = 3 value = 5 } }", "No left curly"},
        {"{ relation = { tag = BBB casusbelli = { type = forever } value = 5 } }", "casusbelli type: illegal argument"},
        {"{ relation = 4 }", "No left curly"},
    };
    for (const auto& c : cases) {
        // Starts each text from reset records, so that values read in an earlier case cannot carry
        // over.
        owner.diplomacy->ResetRelations();
        const int before = dialog.ShownCount();
        // A bad field is reported through the dialog but does not fail the block: the reading
        // still returns 0. The growing count proves that this very text caused a report.
        EXPECT_EQ(Read(c.text, [&](ParseContext* in) { return owner.diplomacy->Read(in); }), 0) << c.text;
        EXPECT_GT(dialog.ShownCount(), before) << c.text;
        EXPECT_TRUE(Reported(c.report)) << c.text << ": " << dialog.LastText();
    }
    // Speaks for the last case alone: the records were reset just before it, and a relation
    // without a block gives no value to store.
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 0.0f);
    // Text that ends inside a relation is different from a bad field: there is nothing left to go
    // on with, so the reading fails with -1.
    EXPECT_EQ(Read("{ relation = { tag = BBB", [&](ParseContext* in) { return owner.diplomacy->Read(in); }), -1);
}

}  // namespace
