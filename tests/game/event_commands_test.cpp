// Event commands: the targets their codes stand for, whether they can be
// carried out, and the game events they send.
#include "game/event_commands.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/preferences.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/game_services.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "game/diplomatic_lists.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "game/trigger.h"
#include "military/unit.h"
#include "support/fake_session.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

using test::MakeDate;

// One event sent or queued: its type, target and data block.
struct Sent {
    // Both sources of events, network packets and the scheduler's queue, are brought into this one
    // form. The data block starts with the common head, so type and target are also contained in
    // it.
    std::uint16_t type = 0;
    CKVID target;
    std::vector<std::uint8_t> data;
    bool networked = false;  // sent to the other machines

    // Decodes the block as the given record. A block shorter than the record is padded with zeros
    // first, so ReadFrom does not run past its end and missing fields read as zero.
    template <typename Record>
    Record As() const {
        std::vector<std::uint8_t> block(std::max(data.size(), Record::kSize), 0);
        std::copy(data.begin(), data.end(), block.begin());
        return Record::ReadFrom(block.data());
    }
};

class EventCommandTest : public test::SampleGameTest {
protected:
    // Puts shared state into a known condition before each test: fresh identities, the date 1450,
    // no remembered targets and no emperor (index 0). The tests count on these, for instance when
    // a trigger compares the year or when the emperor code has to find nobody.
    EventCommandTest() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        SetCurrentDate(MakeDate(1, 0, 1450));
        ResetEventTargets();
        SetEmperorIndex(0);
        us = GetCountryByIndex(CountryIndexFromTag("UCQ"));
        them = GetCountryByIndex(CountryIndexFromTag("ENM"));
    }
    ~EventCommandTest() override {
        // The sample game's own cities come back, the last taken first.
        for (auto it = settled.rbegin(); it != settled.rend(); ++it) it->first->SetCity(it->second);
        server.reset();
        ResetScheduler();
        ClearDiplomaticLists();
        SetEmperorIndex(0);
        ResetKeywordLookup();
    }

    // Created on first use and then kept, so the events read in one test live side by side. Their
    // ids must therefore differ within a test.
    CKVGameEventServer& Server() {
        if (!server) server = std::make_unique<CKVGameEventServer>();
        return *server;
    }
    int files = 0;
    // Reads one event of the given id and body for the country, from a file
    // of its own (the server reads each file once).
    CKVGameEvent& Read(std::int32_t id, const std::string& body, bool random = true) {
        const std::string name = "command_events" + std::to_string(++files) + ".txt";
        data.Write("db/" + name, "event = { id = " + std::to_string(id) +
                                     (random ? " random = yes " : " ") + body + " }\n");
        Server().ReadEventFile(("db\\" + name).c_str());
        CKVGameEvent* event = FindGameEvent(id);
        EXPECT_NE(event, nullptr);
        event->currentCountry = us;
        return *event;
    }
    // An event of one action with the given commands, resolved for the
    // country with the seed.
    CKVGameEvent& Resolved(std::int32_t id, const std::string& commands, std::uint32_t seed = 1,
                           bool random = true) {
        CKVGameEvent& event = Read(id, "action = { " + commands + " }", random);
        SeedEventTriggerRandom(seed);
        ResolveActionTargets(event, *event.GetAction(0));
        return event;
    }
    // Carries out every applicable command of the first action, then takes
    // what was sent and queued.
    std::vector<Sent> Run(std::int32_t id, const std::string& commands) {
        CKVGameEvent& event = Resolved(id, commands);
        for (auto it = event.GetAction(0)->Begin(); it.IsValid(); it.Advance())
            if (IsCommandApplicable(event, *it.Get())) ExecuteEventCommand(event, *it.Get());
        return Take();
    }
    // Collects the outgoing network events first and the queued ones after them, so the result is
    // not in sending order when a command produces both kinds. It also empties the scheduler.
    static std::vector<Sent> Take() {
        std::vector<Sent> out;
        for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance()) {
            const CKVNetEvent* net = it.Get();
            // The packet's own head comes before the event's data block and has to be skipped.
            const std::uint8_t* block = net->GetPacket() + kPacketHeadSize;
            const CKVEventData head = CKVEventData::ReadFrom(block);
            out.push_back({head.type, head.target, std::vector<std::uint8_t>(block, block + net->GetDataSize()), true});
        }
        // Queued events are objects rather than bytes; writing them out gives the same block
        // layout as a packet, so As works on both.
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            std::vector<std::uint8_t> block(event->GetDataSize());
            event->WriteData(block.data());
            out.push_back({event->GetType(), event->GetTarget(), block, event->GetSendFlag()});
        });
        // Without this the next Take would return the same events again and the exact counts in
        // the tests would fail.
        GetScheduler().Clear();
        return out;
    }
    static std::vector<Sent> OfType(const std::vector<Sent>& sent, std::uint16_t type) {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.type == type) out.push_back(s);
        return out;
    }
    // The country's provinces other than the capital.
    std::vector<std::int32_t> OtherProvinces(CKVCountry* country) const {
        std::vector<std::int32_t> out;
        for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance())
            if (it.Get() != country->capital) out.push_back(it.Get());
        return out;
    }
    // Gives the province a city of the population, kept until the test ends.
    CKVCity& Settle(std::int32_t province, float population) {
        cities.push_back(std::make_unique<CKVCity>());
        cities.back()->SetPopulation(population);
        cities.back()->SetLocation(province);
        CProvince* p = GetProvince(province);
        settled.emplace_back(p, p->GetCity());
        p->SetCity(cities.back().get());
        return *cities.back();
    }

    CKVCountry* us = nullptr;
    CKVCountry* them = nullptr;
    std::unique_ptr<CKVGameEventServer> server;
    std::vector<std::unique_ptr<CKVCity>> cities;
    // Each province with the city it held before Settle replaced it, in the order of the calls.
    std::vector<std::pair<CProvince*, CKVCity*>> settled;
};

// ---- What the commands send ------------------------------------------------------

TEST_F(EventCommandTest, MoneyStabilityAndRevoltRiskSendTheirCountryEvents) {
    const CKVID self = us->GetID();
    // A treasury change of zero still sends an event, and it goes out as a loss of 0. Stability
    // behaves differently: a value of 0 sends nothing, as checked further down.
    const std::vector<Sent> none = Run(1, "command = { type = treasury value = 0 }");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].type, _CKVEVT_LOSEMONEY_);
    EXPECT_EQ(none[0].target, self);
    EXPECT_EQ(none[0].As<CKVMoneyEventData>().amount, 0.0f);
    EXPECT_EQ(none[0].As<CKVMoneyEventData>().ledgerCategory, 15);
    EXPECT_TRUE(none[0].networked);

    const std::vector<Sent> gain = Run(2, "command = { type = cash value = 50 }");
    ASSERT_EQ(gain.size(), 1u);
    EXPECT_EQ(gain[0].type, _CKVEVT_GAINMONEY_);
    EXPECT_EQ(gain[0].As<CKVMoneyEventData>().amount, 50.0f);
    EXPECT_EQ(gain[0].As<CKVMoneyEventData>().ledgerCategory, 7);

    const std::vector<Sent> down = Run(3, "command = { type = stability value = -2 }");
    // The two checks together show that -2 becomes two single steps and that no other event is
    // sent with them.
    EXPECT_EQ(OfType(down, _CKVEVT_DECREASE_STABILITY_).size(), 2u);
    EXPECT_EQ(down.size(), 2u);
    EXPECT_TRUE(Run(4, "command = { type = stability value = 0 }").empty());
    // A point is an event, but never more events than the level's range
    // can take, however large the value (an event per point once queued
    // gigabytes).
    const struct {
        const char* value;
        std::uint16_t type;
        std::size_t events;
    } steps[] = {{"3", _CKVEVT_INCREASE_STABILITY_, 3},          {"7", _CKVEVT_INCREASE_STABILITY_, 7},
                 {"2000000000", _CKVEVT_INCREASE_STABILITY_, 7}, {"-8", _CKVEVT_DECREASE_STABILITY_, 7},
                 {"-2147483648", _CKVEVT_DECREASE_STABILITY_, 7}};
    // Starts well away from the ids 1 to 5 used by the other events of this test.
    std::int32_t stepId = 40;
    for (const auto& step : steps) {
        const std::vector<Sent> sent = Run(stepId++, std::string("command = { type = stability value = ") + step.value + " }");
        EXPECT_EQ(sent.size(), step.events) << step.value;
        EXPECT_EQ(OfType(sent, step.type).size(), step.events) << step.value;
    }

    const std::vector<Sent> risk = Run(5, "command = { type = revoltrisk which = 0 value = 3 }");
    ASSERT_EQ(risk.size(), 1u);
    ASSERT_EQ(risk[0].type, _CKVEVT_CHANGE_MODIFIER_);
    const auto modifier = risk[0].As<CKVChangeModifierEventData>();
    EXPECT_EQ(modifier.modifier, 3);
    // The record's expiryDate holds a span and not a calendar date. It is added to the current
    // date, so 12 months from the start of 1450 give the start of 1451.
    GameDate until = GetCurrentDate();
    AddDateSpan(modifier.expiryDate, until);
    EXPECT_EQ(until, MakeDate(1, 0, 1451)) << "a revolt risk without a number of months lasts 12";
}

TEST_F(EventCommandTest, WarInheritAndAnnexCarryTheirIdentitiesAndFlags) {
    const std::int32_t w = them->GetIndex();
    const std::string W = std::to_string(w);
    const std::vector<Sent> war = Run(1, "command = { type = war which = " + W + " }");
    ASSERT_TRUE(war.empty()) << "no country may declare war until the war rules exist";
    // Run sends nothing for a command that is not applicable, so the war command is executed
    // directly. ExecuteEventCommand does not repeat the check, which is why a caller has to make
    // it first.
    CKVGameEvent& event = Resolved(2, "command = { type = war which = " + W + " }");
    // Uses up one identity to learn where the counter stands. If it returns 10, the command takes
    // 11 for its own side, 12 for the other side and 13 for the war.
    const CKVID before = NewDynamicID();
    ExecuteEventCommand(event, *event.GetAction(0)->GetHeadItem());
    const std::vector<Sent> declared = OfType(Take(), _CKVEVT_EXEC_SETUP_WAR_);
    ASSERT_EQ(declared.size(), 1u);
    const auto record = declared[0].As<CKVWarEventData>();
    EXPECT_EQ(record.side.id, before.id + 1) << "the first new identity is carried second";
    EXPECT_EQ(record.otherSide.id, before.id + 2);
    EXPECT_EQ(record.war.id, before.id + 3) << "the third is carried first";
    EXPECT_EQ(record.country, us->GetIndex());
    EXPECT_EQ(record.otherCountry, w);
    EXPECT_EQ(declared[0].target, us->GetID());

    struct Case {
        std::string command;
        std::uint8_t flags[3];
    };
    // The second flag tells an annexation from an inheritance, and the third carries the yes or no
    // of the annex command.
    const Case cases[] = {
        {"type = inherit", {1, 0, 0}},
        {"type = annex value = yes", {1, 1, 1}},
        {"type = annex value = no", {1, 1, 0}},
    };
    SetControllerKind(w, 0);
    std::int32_t id = 10;
    for (const Case& c : cases) {
        CKVGameEvent& annex = Resolved(id++, "command = { " + c.command + " which = " + W + " }");
        CKVCommand& command = *annex.GetAction(0)->GetHeadItem();
        ASSERT_TRUE(IsCommandApplicable(annex, command)) << c.command;
        ExecuteEventCommand(annex, command);
        const std::vector<Sent> sent = OfType(Take(), _CKVEVT_EXEC_SET_ANNEXATION_);
        ASSERT_EQ(sent.size(), 1u) << c.command;
        const auto r = sent[0].As<CKVAnnexationEventData>();
        EXPECT_EQ(sent[0].target, us->GetID());
        EXPECT_EQ(r.country, us->GetIndex());
        EXPECT_EQ(r.otherCountry, w);
        EXPECT_EQ(r.sweepOption1, c.flags[0]) << c.command;
        EXPECT_EQ(r.sweepOption2, c.flags[1]) << c.command;
        EXPECT_EQ(r.sweepOption3, c.flags[2]) << c.command;
    }
}

TEST_F(EventCommandTest, ProvinceAndAllianceCommandsSendToTheirTargets) {
    const std::int32_t w = them->GetIndex();
    const std::string W = std::to_string(w);
    const std::int32_t capital = us->capital;
    const std::string P = std::to_string(capital);
    Settle(capital, 5000.0f);

    const std::vector<Sent> core = Run(1, "command = { type = addcore_claim which = " + P + " }");
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0].type, _CKVEVT_ADD_CLAIM_);
    // A claim is sent to the country and carries the province as its value, whereas the tax change
    // below is addressed to the province itself.
    EXPECT_EQ(core[0].target, us->GetID());
    EXPECT_EQ(core[0].As<CKVProvEventData>().value, capital);

    const std::vector<Sent> tax = Run(2, "command = { type = provincetax which = " + P + " value = 2 }");
    ASSERT_EQ(tax.size(), 1u);
    EXPECT_EQ(tax[0].type, _CKVEVT_CHANGE_INCOME_PROVINCE_);
    EXPECT_EQ(tax[0].target, (CKVID{kIdTypeProvince, capital}));
    EXPECT_EQ(tax[0].As<CKVProvinceIncomeData>().value, 2.0f);

    // A name too long for the record is cut to 127 characters.
    const std::string longName(200, 'x');
    const std::vector<Sent> named = Run(3, "command = { type = cityname which = " + P + " value = " + longName + " }");
    ASSERT_EQ(named.size(), 1u);
    const auto name = named[0].As<CKVCityNameEventData>();
    EXPECT_EQ(name.province, capital);
    // Measuring with strlen also shows that the shortened name still ends with a terminator.
    EXPECT_EQ(std::strlen(name.name), 127u);

    const std::vector<Sent> dynastic = Run(4, "command = { type = dynastic which = " + W + " }");
    // The creation has to come before the join, because the join refers to the new alliance by the
    // identity chosen for it.
    ASSERT_EQ(dynastic.size(), 2u);
    EXPECT_EQ(dynastic[0].type, _CKVEVT_CREATE_ALLIANCE_);
    EXPECT_EQ(dynastic[0].As<CKVCreateAllianceEventData>().allianceType, 1);
    EXPECT_EQ(dynastic[1].type, _CKVEVT_EXEC_JOIN_ALLIANCE_);
    EXPECT_EQ(dynastic[1].As<CKVAllianceEventData>().alliance, dynastic[0].As<CKVCreateAllianceEventData>().alliance);
    EXPECT_EQ(dynastic[1].As<CKVAllianceEventData>().country, w);
    // The country of the event receives the join, W joining: W becomes its
    // spouse (or vassal), never its own, and its message names both.
    EXPECT_EQ(dynastic[1].target, us->GetID());
    EXPECT_EQ(dynastic[1].As<CKVAllianceEventData>().otherCountry, us->GetIndex());

    // Breaking a dynastic link leaves the shared alliance as breaking a
    // vassalization does: a request to the diplomacy server, here only.
    auto* link = new CKVAlliance(kAllianceDynastic);
    link->CKVDynamicObject::SetID(NewDynamicID());
    link->members.AddTail(us->GetIndex());
    link->members.AddTail(w);
    GetAllianceList().AddTail(link);
    // The list was changed directly, so the flags derived from it are brought up to date before
    // the command runs.
    CKVDiplomacy::RecomputeAllFlags();
    const std::vector<Sent> broken = Run(5, "command = { type = breakdynastic which = " + W + " }");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].type, _CKVEVT_REQ_LEAVE_ALLIANCE_);
    EXPECT_EQ(broken[0].target, kDiplomacyServerID);
    EXPECT_FALSE(broken[0].networked);
    EXPECT_EQ(broken[0].As<CKVAllianceEventData>().alliance, link->CKVDynamicObject::GetID());
    EXPECT_EQ(broken[0].As<CKVAllianceEventData>().country, us->GetIndex());

    // Discovery and privateers go through the country's own senders: the
    // privateers cost the country's (inflated) price.
    const std::vector<Sent> found = Run(6, "command = { type = discover which = " + P + " }");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, _CKVEVT_DISCOVERPROVINCE_);
    EXPECT_EQ(found[0].target, us->GetID());
    EXPECT_EQ(found[0].As<CKVProvEventData>().value, capital);
    std::int32_t sea = 0;
    // Stops at the first sea zone; sea stays 0 when there is none, and the assertion below catches
    // that.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && sea == 0; ++id)
        if (GetProvince(id)->IsSea()) sea = id;
    ASSERT_NE(sea, 0);
    // Inflation is raised so that a price charged without it would differ from the one the country
    // reports.
    us->inflation = 50.0f;
    const std::vector<Sent> hired =
        OfType(Run(7, "command = { type = privateers which = " + std::to_string(sea) + " }"), _CKVEVT_LOSEMONEY_);
    ASSERT_EQ(hired.size(), 1u);
    EXPECT_EQ(hired[0].target, us->GetID());
    EXPECT_EQ(hired[0].As<CKVMoneyEventData>().amount, static_cast<float>(us->GetPrivateersPrice()));
    // The fixture's destructor does not touch the inflation, so the test puts it back.
    us->inflation = 0.0f;
}

TEST_F(EventCommandTest, PopulationKeepsItsFloorAndColoniesTakeInTheirNatives) {
    const std::vector<std::int32_t> others = OtherProvinces(us);
    ASSERT_GE(others.size(), 1u);
    CProvince* p = GetProvince(others[0]);
    struct Case {
        float population;
        std::int32_t natives;
        std::int32_t change;
        std::int32_t expected;
        bool absorbs;
    };
    // The first row would leave 500 of 3000 and is raised to 1000; the second would fall to -100
    // and is raised to 10. With 5 natives, a growth to 900 takes them in at 100 people each and
    // gives 1400, while a growth to 810 leaves them out.
    const Case cases[] = {
        {3000.0f, 0, -2500, 1000, false},  // a city keeps the colonial city population
        {800.0f, 0, -900, 10, false},      // a colony keeps the least colony population
        {800.0f, 0, 100, 900, false},
        {800.0f, 5, 100, 900 + 5 * 100, true},  // past the colony threshold the natives join
        {800.0f, 5, 10, 810, false},
    };
    for (const Case& c : cases) {
        // Gives the province a new city for each row, so no row starts from the population of the
        // one before.
        Settle(p->GetId(), c.population);
        p->SetMaxNatives(c.natives);
        p->SetNatives(c.natives);
        const EventPopulation result = ComputeEventPopulation(*p, c.change);
        EXPECT_EQ(result.population, c.expected) << c.population << " " << c.change;
        EXPECT_EQ(result.absorbsNatives, c.absorbs) << c.population << " " << c.change;
    }
    // Natives left here could join the colony in the next part and add to the 1300 people expected
    // there.
    p->SetNatives(0);

    // The command sends the new population to the province; a colony that
    // grows into a city takes the country's culture and religion.
    Settle(p->GetId(), 800.0f);
    // The culture must differ from the country's own, so that taking over the country's culture is
    // a real change.
    p->SetCulture(us->GetPrimaryCulture() + 1);
    const std::vector<Sent> grown =
        Run(1, "command = { type = population which = " + std::to_string(p->GetId()) + " value = 500 }");
    const std::vector<Sent> pop = OfType(grown, _CKVEVT_CITY_POPULATION_);
    ASSERT_EQ(pop.size(), 1u);
    EXPECT_EQ(pop[0].As<CKVCityPopEventData>().amount, 1300.0f);
    EXPECT_EQ(pop[0].target, (CKVID{kIdTypeProvince, p->GetId()}));
    ASSERT_EQ(OfType(grown, _CKVEVT_SET_PROVINCE_CULTURE_).size(), 1u);
    EXPECT_EQ(OfType(grown, _CKVEVT_SET_PROVINCE_CULTURE_)[0].As<CKVIntEventData>().value, us->GetPrimaryCulture());
}

TEST_F(EventCommandTest, DesertersLeaveTheArmiesInListOrder) {
    const std::int32_t capital = us->capital;
    CProvince* p = GetProvince(capital);
    if (p->units == nullptr) p->units = new CKVUnitList();
    CKVLandUnit first(us), second(us), foreign(them);
    // The foreign army stands first in the list, so a command that did not look at the owner would
    // take its men first. Each army has 2000 men: of 3000 deserters the first own army loses all
    // 2000 and the second the remaining 1000.
    for (CKVLandUnit* army : {&foreign, &first, &second}) {
        // The losses are addressed by identity, so each army needs one of its own for the test to
        // tell them apart.
        army->CKVDynamicObject::SetID(NewDynamicID());
        army->infantry() = 2000.0f;
        army->location = capital;
        p->units->AddTail(army);
    }
    const std::vector<Sent> sent =
        Run(1, "command = { type = desertion which = " + std::to_string(capital) + " value = 3000 }");
    const std::vector<Sent> losses = OfType(sent, _CKVEVT_UNITLOSSES_);
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].target, first.GetID());
    EXPECT_EQ(losses[0].As<CKVUnitLossesEventData>().amount, 2000.0f);
    EXPECT_EQ(losses[1].target, second.GetID());
    EXPECT_EQ(losses[1].As<CKVUnitLossesEventData>().amount, 1000.0f);
    // The armies are local objects while the list holds pointers to them, so they must leave it
    // before the test returns.
    for (CKVLandUnit* army : {&foreign, &first, &second}) p->units->Remove(army);
}

TEST_F(EventCommandTest, ACommandWhoseTriggerFailsIsSkippedWhileTheOthersRun) {
    // The year is 1450, so the trigger asking for 3000 fails. Neither command names a target,
    // which is why the event can be applied without resolving its action first.
    CKVGameEvent& event = Read(1,
                               "action = { command = { type = treasury value = 10 trigger = { year = 3000 } }"
                               " command = { type = treasury value = 20 } }",
                               false);
    CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event.GetID(), event.GetID(), us->GetID(), 0);
    // Goes through the event's own handler instead of Run, since this handler is what weighs the
    // triggers of the single commands here.
    event.HandleEvent(&apply);
    const std::vector<Sent> gained = OfType(Take(), _CKVEVT_GAINMONEY_);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained[0].As<CKVMoneyEventData>().amount, 20.0f);
}

TEST_F(EventCommandTest, DirectChangesApplyOnEveryMachineAndTheRestOnlyOnTheAuthority) {
    const std::int32_t capital = us->capital;
    CProvince* p = GetProvince(capital);
    // Cleared first, so that the flag seen after the event must come from the command.
    p->SetEmpireFlags(false, false);
    test::OpenFakeSession(false, 2, 1);
    // The rest of the test means nothing on the authority, so it stops here if the session did not
    // make this machine a client.
    ASSERT_FALSE(IsAuthority());
    CKVGameEvent& event = Read(1,
                               "action = { command = { type = hre which = " + std::to_string(capital) +
                                   " value = yes } command = { type = treasury value = 20 } }",
                               false);
    SeedEventTriggerRandom(1);
    ResolveActionTargets(event, *event.GetAction(0));
    CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event.GetID(), event.GetID(), us->GetID(), 0);
    event.HandleEvent(&apply);
    EXPECT_TRUE(p->IsInEmpire()) << "a client applies the change the authority applies";
    EXPECT_TRUE(OfType(Take(), _CKVEVT_GAINMONEY_).empty()) << "the money comes from the authority";
    // Empire membership is not among the things the fixture's destructor resets.
    p->SetEmpireFlags(false, false);
}

// ---- Targets and applicability --------------------------------------------------------

TEST_F(EventCommandTest, ARevoltWithoutAControlledProvinceFindsNoTarget) {
    // The provinces remain owned by the country but are all controlled by another, which leaves a
    // random revolt nowhere to break out.
    for (auto it = us->ownedprovinces.Begin(); it.IsValid(); it.Advance()) GetProvince(it.Get())->SetController(them);
    CKVGameEvent& random = Resolved(1, "command = { type = revolt which = -1 } command = { type = treasury value = 5 }");
    CKVCommand& revolt = *random.GetAction(0)->GetHeadItem();
    EXPECT_EQ(revolt.which, -1);
    EXPECT_FALSE(IsCommandApplicable(random, revolt));
    // One command without a target is enough to refuse the whole action, although the treasury
    // command beside it could run.
    EXPECT_FALSE(IsActionApplicable(random, *random.GetAction(0))) << "a random event's action is invalid";

    CKVGameEvent& historical =
        Resolved(2, "command = { type = revolt which = -1 } command = { type = treasury value = 5 }", 1, false);
    // The check changes the action: for a historical event it removes commands that cannot be
    // carried out. A pointer or reference to such a command must not be used after this call.
    EXPECT_TRUE(IsActionApplicable(historical, *historical.GetAction(0)));
    ASSERT_EQ(historical.GetAction(0)->GetCount(), 1) << "a historical event drops the command";
    // The treasury command is the one left, so 19 is its type number.
    EXPECT_EQ(historical.GetAction(0)->GetHeadItem()->type, 19);
    for (auto it = us->ownedprovinces.Begin(); it.IsValid(); it.Advance()) GetProvince(it.Get())->SetController(us);
}

TEST_F(EventCommandTest, CapitalLastTargetAndUnusedProvincesResolve) {
    // Commands are resolved in list order. The first takes the capital by code -2 and is
    // remembered as the last target, which code -3 in the second then picks up.
    CKVGameEvent& event = Resolved(1, "command = { type = revolt which = -2 } command = { type = revolt which = -3 }");
    EXPECT_EQ(event.GetAction(0)->GetHeadItem()->which, us->capital);
    EXPECT_EQ(event.GetAction(0)->GetTail()->item->which, us->capital);
    EXPECT_EQ(GetLastChosenTarget(), us->capital);

    // Code -4 draws provinces not yet used in the action, so two different draws need at least two
    // owned provinces.
    ASSERT_GE(us->ownedprovinces.GetCount(), 2);
    std::set<std::int32_t> seen;
    // Each seed gets an event id of its own, 101 to 140, which keeps clear of 1 above and of 200
    // and 201 below.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        CKVGameEvent& pair =
            Resolved(100 + static_cast<std::int32_t>(seed),
                     "command = { type = revolt which = -4 } command = { type = revolt which = -4 }", seed);
        const std::int32_t a = pair.GetAction(0)->GetHeadItem()->which;
        const std::int32_t b = pair.GetAction(0)->GetTail()->item->which;
        EXPECT_NE(a, b) << "seed " << seed;
        EXPECT_TRUE(us->ownedprovinces.Contains(a));
        EXPECT_TRUE(us->ownedprovinces.Contains(b));
        seen.insert(a);
    }
    EXPECT_GE(seen.size(), 2u) << "the draws vary with the seed";

    // The same seed resolves alike, as it must on every machine.
    const std::int32_t once = Resolved(200, "command = { type = revolt which = -1 }", 7).GetAction(0)->GetHeadItem()->which;
    const std::int32_t again = Resolved(201, "command = { type = revolt which = -1 }", 7).GetAction(0)->GetHeadItem()->which;
    EXPECT_EQ(once, again);
}

TEST_F(EventCommandTest, EmperorElectorAndCountryCodesResolve) {
    // A neighbour whose capital is known would fit a relation, yet a
    // missing emperor or elector is never replaced by it.
    GetProvince(them->capital)->Discover(us->GetIndex());
    us->neighbours[them->GetIndex()] = 1;
    // Index 0 is left out and gaps in the table are skipped. Afterwards no country is an elector,
    // so code -7 has nobody to find.
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) {
            country->elector = 0;
            country->electorknown = 1;
        }
    CKVGameEvent& noElector = Resolved(4, "command = { type = relation which = -7 value = 10 }");
    EXPECT_EQ(noElector.GetAction(0)->GetHeadItem()->which, -1);
    CKVGameEvent& none = Resolved(1, "command = { type = relation which = -6 value = 10 }");
    CKVCommand& relation = *none.GetAction(0)->GetHeadItem();
    // Index 0 means that there is no emperor, and the unresolved -1 must then make the command
    // inapplicable.
    EXPECT_EQ(relation.which, -1);
    EXPECT_FALSE(IsCommandApplicable(none, relation));

    SetEmperorIndex(them->GetIndex());
    CKVGameEvent& emperor = Resolved(2, "command = { type = relation which = -6 value = 10 }");
    EXPECT_EQ(emperor.GetAction(0)->GetHeadItem()->which, them->GetIndex());
    EXPECT_TRUE(IsCommandApplicable(emperor, *emperor.GetAction(0)->GetHeadItem()));

    // A relation with a country whose capital is known and which borders us.
    CKVGameEvent& near = Resolved(3, "command = { type = relation which = -1 value = 10 }");
    const std::int32_t chosen = near.GetAction(0)->GetHeadItem()->which;
    // The neighbour prepared above fits, but the sample game may hold others, so the test checks
    // the conditions and not one particular country.
    EXPECT_GT(chosen, 0);
    EXPECT_NE(chosen, us->GetIndex());
    EXPECT_TRUE(GetProvince(GetCountryByIndex(chosen)->capital)->IsKnownTo(us->GetIndex()));
}

TEST_F(EventCommandTest, ValuesAreBoundedAndTargetsOutsideTheTablesAreRefused) {
    const std::int32_t capital = us->capital;
    Settle(capital, 5000.0f);
    GetProvince(capital)->SetIncome(20);
    CKVGameEvent& fort = Resolved(1, "command = { type = fortresslevel which = " + std::to_string(capital) + " value = 9 }");
    CKVCommand& level = *fort.GetAction(0)->GetHeadItem();
    // This call also stores the bounded value in the command, so it has to come before the level
    // is read: 9 goes in and 6 comes out.
    EXPECT_TRUE(IsCommandApplicable(fort, level));
    EXPECT_EQ(level.value, 6) << "a fortress level is stored within 0..6";

    // Most rows carry a number outside the table it points into. For cedeprovince and control the
    // excessive number is the value and not "which", and the mission row names no target at all.
    const char* const refused[] = {
        "type = population which = 2020 value = 5",
        "type = population which = 0 value = 5",
        "type = addcore which = 99999",
        "type = natives which = 2500 value = 3",
        "type = relation which = 1001 value = 10",
        "type = vassal which = 5000",
        "type = leader which = 2000000",
        "type = sleepmonarch which = 1000999",
        "type = cedeprovince which = 1 value = 3000",
        "type = control which = 1 value = 1200",
        "type = country which = 1001",
        "type = domestic which = 8 value = 1",
        "type = technology which = 9999",
        "type = mission",
    };
    std::int32_t id = 10;
    for (const char* text : refused) {
        // Resolving runs before the check, so it too has to cope with these numbers.
        CKVGameEvent& event = Resolved(id++, std::string("command = { ") + text + " }");
        EXPECT_FALSE(IsCommandApplicable(event, *event.GetAction(0)->GetHeadItem())) << text;
    }
}

// The `ai` command reads a preference file into the country on the
// authority only: a client never reads one.
TEST_F(EventCommandTest, TheAICommandReadsAPreferenceFileOnTheAuthorityOnly) {
    data.Write("ai/fierce.txt", "war = 95 area = { }");
    // Starts from empty preferences, so the 95 and the filled mark can come only from the file.
    us->preferences->Reset();
    Run(1, "command = { type = ai which = \"fierce.txt\" }");
    EXPECT_EQ(us->preferences->war, 95);
    EXPECT_TRUE(us->preferences->filled);

    // Reset again before the client's turn; otherwise the values read by the authority would still
    // be there and hide the difference.
    us->preferences->Reset();
    test::OpenFakeSession(false, 2, 1);
    ASSERT_FALSE(IsAuthority());
    Run(2, "command = { type = ai which = \"fierce.txt\" }");
    // A war preference of 0 is what Reset left, so the client ran the command without changing
    // anything.
    EXPECT_EQ(us->preferences->war, 0);
    EXPECT_FALSE(us->preferences->filled);
}

}  // namespace
