// The leader server on the small unit map: the table and its refusals, the
// deaths and arrivals it schedules, where an arriving leader takes command,
// random leaders and monarchs with their names, and who may ask it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/net_event.h"
#include "core/script_reader.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_military.h"
#include "game/game.h"
#include "military/leader_server.h"
#include "military/server.h"
#include "support/scheduled_events.h"
#include "support/sent_events.h"
#include "support/unit_world.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

using unit_world::UnitWorldTest;

// Countries 3 (CCC, the unit map's a) and 4 (DDD, b) in the database; CCC
// borrows DDD's leader names.
constexpr const char* kCountries =
    "AAA = { } BBB = { } CCC = { leader_language = DDD } DDD = { }\n"
    "REB = { } NAT = { } PIR = { } MER = { } HID = { }\n";
// The five tags named here also have empty blocks in kCountries, so a change to a reserved tag has
// to be made in both strings.
constexpr const char* kSpecial = "reserved = { REB = rebels NAT = natives PIR = pirates MER = mercenaries HID = hidden }\n";

// Each test starts with two land provinces held by country 3, empty event queues and a fresh
// leader server. Tests that need leaders or units make them through Historical and Unit, which
// hand them to the country's own lists, and TearDown frees them from there.
class LeaderServerTest : public UnitWorldTest {
protected:
    // The order counts. The base class sets up the map and the data folder first, then the files
    // are written, and only then do the loaders read them. The country database has to exist
    // before the leader names, because the name file is keyed by country tag and an unknown tag is
    // rejected.
    void SetUp() override {
        UnitWorldTest::SetUp();
        data.Write("db/technologies/techgroups.txt", "alpha = { }\n");
        data.Write("db/countries.txt", kCountries);
        data.Write("db/countries_special.txt", kSpecial);
        data.Write("db/leadernames.txt", "DDD = { name = \"Dorn Vale\" }\n");
        CreateTechGroupTable();
        CreateCountryDB();
        LoadLeaderNames();
        RegisterEventKinds();
        // The route is a function, not a stored pointer, so the server is looked up each time an
        // event is addressed to it.
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(GetServer()); };
        CreateLeaderServer();
        // Country 3 holds 1 (its capital, a city) and 4 (a city with a
        // port); the sea zone 3 is no port.
        a.SetCapital(1);
        // City and province are tied together from both sides, and the province number doubles as
        // the index into cities. That is why the array has five entries though only 1 and 4 are
        // used: a higher province here would need a larger array.
        for (std::int32_t id : {1, 4}) {
            cities[id].SetLocation(id);
            P(id).SetCity(&cities[id]);
            P(id).SetIncome(id);
            a.ownedprovinces.AddTail(id);
            a.controlledprovinces.AddTail(id);
        }
        // Setting up may leave events behind. Both the waiting and the outgoing ones are dropped,
        // because many tests compare the exact number and kind of events they find.
        GetScheduler().Clear();
        GetScheduler().FlushOutgoingEvents();
    }
    // The authority is restored first, since several tests leave it switched off. Units go before
    // the leader and monarch records, and the registered leaders are cleared while the leader
    // server and the country database still exist. The rest comes down in the reverse of the order
    // in SetUp.
    void TearDown() override {
        GetGameServices().isAuthority = [] { return true; };
        for (CKVCountry* country : {&a, &b}) {
            country->DestroyAllUnits(true, false);
            country->leadertable->records.DeleteAll();
            country->monarchtable->records.DeleteAll();
            country->newleaders.DeleteAll();
            // The reigning monarch hangs on a plain pointer outside the record lists, so it is
            // deleted by hand and set to null to keep later teardown from following a freed
            // object.
            delete country->monarch;
            country->monarch = nullptr;
        }
        DeleteRegisteredLeaders();
        DestroyLeaderServer();
        ClearLeaderNames();
        DestroyCountryDB();
        DestroyTechGroupTable();
        UnitWorldTest::TearDown();
    }

    // A historical leader of country 3, kept in its leader table.
    CKVLeader& Historical(std::int32_t id, std::int32_t category, GameDate start, GameDate death) {
        // The leader lives on the heap and belongs to the country's leader table, so the caller
        // must not delete him. He is not registered here: a test that wants him in the global
        // table, with his arrival and death scheduled, calls RegisterLeader itself and needs an id
        // not yet used in that test.
        auto* leader = new CKVHistoricalLeader();
        leader->CIdentity::SetID(CKVID{kIdTypeLeader, id});
        leader->category = category;
        leader->startdate = start;
        leader->deathdate = death;
        leader->country = &a;
        leader->countryIndex = a.GetIndex();
        a.leadertable->records.AddTail(leader);
        return *leader;
    }
    // A finished army or fleet of the country standing in the province.
    CKVUnit& Unit(CKVCountry& owner, std::int32_t province, bool fleet, float size) {
        // The unit is entered both in its owner's list and in the province's list, as code may
        // look for it from either side. The caller gets a reference only; TearDown destroys the
        // unit through its owner.
        CKVUnit* unit = fleet ? static_cast<CKVUnit*>(new CKVNavalUnit(&owner)) : new CKVLandUnit(&owner);
        unit->CKVDynamicObject::AssignNewID();
        unit->location = province;
        // The whole size goes into one slot, 0 for a fleet and 2 for an army, and the other slots
        // stay as the constructor left them.
        unit->counts[fleet ? 0 : 2] = size;
        owner.units.AddTail(unit);
        P(province).units->AddTail(unit);
        return *unit;
    }
    static std::vector<test::WaitingEvent> Waiting() { return test::WaitingEvents(); }
    // Reading the sent events also empties the queue, so a second call reports only what was sent
    // in between. The random leader test relies on this when it expects exactly one event on every
    // pass of its loop.
    static std::vector<std::uint16_t> SentTypes() { return test::SentTypes(test::TakeSentEvents()); }
    // The units of the country standing in the province.
    std::vector<CKVUnit*> UnitsIn(CKVCountry& owner, std::int32_t province) {
        std::vector<CKVUnit*> found;
        owner.units.ForEach([&](CKVUnit* u) {
            if (u->location == province) found.push_back(u);
        });
        return found;
    }

    CKVCity cities[5];
    CKVServer router;
};

// Days and months count from zero: Date(0, 5, 1530) is the first of June 1530. The casts narrow to
// the field widths without a check, so the arguments must fit.
GameDate Date(int day, int month, int year) { return GameDate{static_cast<std::int8_t>(day), static_cast<std::int8_t>(month), static_cast<std::int16_t>(year)}; }

// ---- The table --------------------------------------------------------------------

TEST_F(LeaderServerTest, TheTableRefusesIdsOutsideItAndTakenOnesAndFoldsTheRestIntoTheFingerprint) {
    CKVGame game;
    // Off the authority, registering schedules no arrival or death. The leaders in this test are
    // local variables, so no event is left waiting for one that has gone out of scope.
    GetGameServices().isAuthority = [] { return false; };
    data.StartModLog();
    CKVHistoricalLeader outside[3];
    // One id just below the table, the first one past its end, and one far beyond.
    const std::int32_t ids[] = {-1, kLeaderTableSize, 2000000};
    for (int k = 0; k < 3; ++k) {
        outside[k].CIdentity::SetID(CKVID{kIdTypeLeader, ids[k]});
        EXPECT_FALSE(RegisterLeader(&outside[k])) << ids[k];
        EXPECT_FALSE(RegisterMonarch(&outside[k])) << ids[k];
    }
    EXPECT_EQ(game.GetConsistencyValue(), 0);
    EXPECT_NE(data.TakeModLog().find("leader-id -1 refused"), std::string::npos);

    // Locals are destroyed in reverse order, so again goes first, while five is still in the table
    // under the id they share. That is why again gives up its id on the last line of the test.
    CKVHistoricalLeader five, three, again;
    five.CIdentity::SetID(CKVID{kIdTypeLeader, 5});
    three.CIdentity::SetID(CKVID{kIdTypeLeader, 3});
    again.CIdentity::SetID(CKVID{kIdTypeLeader, 5});
    ASSERT_TRUE(RegisterLeader(&five));
    // Both expected values fit the rule (old value + id) * 2: (0 + 5) * 2 = 10, then (10 + 3) * 2
    // = 26. The order of registering therefore matters, as 3 before 5 would end at 22. Machines
    // that register the same people in another order would not agree.
    EXPECT_EQ(game.GetConsistencyValue(), 10);
    ASSERT_TRUE(RegisterMonarch(&three));
    EXPECT_EQ(game.GetConsistencyValue(), 26);
    // Monarchs and leaders share one table and one range of ids, so a monarch is found by the
    // leader lookup, and an id taken by either is refused to both.
    EXPECT_EQ(FindLeaderInTable(3), &three);

    // A taken id is refused: in silence while a game runs, with the box
    // otherwise.
    const int shown = dialog.ShownCount();
    EXPECT_FALSE(RegisterLeader(&again));
    EXPECT_EQ(dialog.ShownCount(), shown);
    // Default flags mean that no game is running, so each of the two refusals below now shows its
    // box, which makes the count rise by two.
    GetGameServices().gameFlags = [] { return GameFlags{}; };
    EXPECT_FALSE(RegisterLeader(&again));
    EXPECT_FALSE(RegisterMonarch(&again));
    EXPECT_EQ(dialog.ShownCount(), shown + 2);
    EXPECT_NE(dialog.LastText().find("a monarch with a leader-id (5) that is already used"), std::string::npos);
    EXPECT_EQ(FindLeaderInTable(5), &five);
    EXPECT_EQ(game.GetConsistencyValue(), 26);
    again.CIdentity::SetID(kNullID);
}

TEST_F(LeaderServerTest, LeadersNoCountryOrUnitHoldsAnyMoreGoWithTheTable) {
    // This leader is never put in a country's table or on a unit, so the global table holds the
    // only pointer to him, and DeleteRegisteredLeaders has to free him.
    auto* orphan = new CKVHistoricalLeader();
    orphan->CIdentity::SetID(CKVID{kIdTypeLeader, 40});
    ASSERT_TRUE(RegisterLeader(orphan));
    DeleteRegisteredLeaders();
    EXPECT_EQ(FindLeaderInTable(40), nullptr);
}

// ---- What registering schedules ---------------------------------------------------------

TEST_F(LeaderServerTest, RegisteringSchedulesTheArrivalAndTheDeathOnTheAuthority) {
    // The start date is the same in every row; only the listed fields vary. A leader who is dead
    // already gets no arrival but still gets his death event, dated in the past, so that it falls
    // due the next time the scheduler runs and his country removes him.
    struct Case {
        const char* what;
        GameDate death;
        std::uint8_t scheduled;
        std::uint8_t dormant;
        bool authority;
        bool arrives;
        bool dies;
    } cases[] = {
        {"a leader still to come", Date(5, 6, 1520), 0, 0, true, true, true},
        {"one placed already", Date(5, 6, 1520), 1, 0, true, false, true},
        {"one asleep", Date(5, 6, 1520), 0, 1, true, false, true},
        {"one dead already", Date(5, 6, 1499), 0, 0, true, false, true},
        {"off the authority", Date(5, 6, 1520), 0, 0, false, false, false},
    };
    std::int32_t id = 100;
    for (const Case& c : cases) {
        if (c.authority)
            GetGameServices().isAuthority = [] { return true; };
        else
            GetGameServices().isAuthority = [] { return false; };
        // The queue is emptied for each row, or the events of earlier leaders would be counted
        // again. Those leaders stay registered, which is why the id also goes up with each row.
        GetScheduler().Clear();
        CKVLeader& leader = Historical(id, CKVLeader::kGeneral, Date(0, 0, 1501), c.death);
        leader.scheduled = c.scheduled;
        leader.dormant = c.dormant;
        ASSERT_TRUE(RegisterLeader(&leader)) << c.what;
        std::vector<std::uint16_t> types;
        for (const test::WaitingEvent& e : Waiting()) {
            types.push_back(static_cast<std::uint16_t>(e.type));
            EXPECT_EQ(e.target, kLeaderServerID) << c.what;
            EXPECT_FALSE(e.sent) << c.what << ": the authority posts it to itself";
            EXPECT_EQ(e.date, e.type == _CKVEVT_ARRIVE_LEADER_ ? leader.startdate : c.death) << c.what;
        }
        std::vector<std::uint16_t> expected;
        if (c.arrives) expected.push_back(_CKVEVT_ARRIVE_LEADER_);
        if (c.dies) expected.push_back(_CKVEVT_REQUEST_REPLACEMENT_LEADER_);
        // The order in which the two events wait is not part of the rule, so both lists are sorted
        // before they are compared.
        std::sort(types.begin(), types.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(types, expected) << c.what;
        // The flag is set only when an arrival is scheduled or when it was set beforehand. A
        // sleeping leader, a dead one and one off the authority keep 0, even where a death event
        // was posted.
        EXPECT_EQ(leader.scheduled, c.arrives || c.scheduled != 0 ? 1 : 0) << c.what;
        ++id;
    }
}

TEST_F(LeaderServerTest, ADeathOnDayAndMonthZeroFallsOnARandomDayOfThatYear) {
    bool moved = false;
    // A draw may land on day 0 of month 0 again, so a single leader proves nothing. Eight are
    // tried, and it is enough that one of them moved.
    for (std::int32_t k = 0; k < 8; ++k) {
        CKVLeader& leader = Historical(200 + k, CKVLeader::kGeneral, Date(0, 0, 1501), Date(0, 0, 1530));
        ASSERT_TRUE(RegisterLeader(&leader));
        EXPECT_EQ(leader.deathdate.year, 1530);
        EXPECT_GE(leader.deathdate.day, 0);
        EXPECT_LT(leader.deathdate.day, 30);
        EXPECT_GE(leader.deathdate.month, 0);
        EXPECT_LT(leader.deathdate.month, 12);
        moved = moved || leader.deathdate.day != 0 || leader.deathdate.month != 0;
    }
    EXPECT_TRUE(moved);
    // The request comes on the new date.
    GetScheduler().Clear();
    CKVLeader& last = Historical(300, CKVLeader::kGeneral, Date(0, 0, 1501), Date(0, 0, 1531));
    ASSERT_TRUE(RegisterLeader(&last));
    bool found = false;
    for (const test::WaitingEvent& e : Waiting())
        if (e.type == _CKVEVT_REQUEST_REPLACEMENT_LEADER_) found = found || e.date == last.deathdate;
    EXPECT_TRUE(found);
}

// A historical leader read at the head of a unit is placed already: he is
// only to die.
TEST_F(LeaderServerTest, ALeaderReadWithHisUnitIsNotScheduledToArrive) {
    BuildKeywordLookup();
    auto* army = new CKVLandUnit(&a);
    a.units.AddTail(army);
    // The death date has day 0 but a named month, so it is not redrawn: only day and month both
    // zero stand for an open date. June is month 5 counted from zero, which gives the Date(0, 5,
    // 1530) expected below.
    data.Write("unit.txt", "{ location = 1 inf = 2000 historicalleader = { id = { type = 6 id = 33 } name = \"Placed\""
                           " startdate = { day = 0 month = january year = 1490 }"
                           " deathdate = { day = 0 month = june year = 1530 } } }");
    {
        // The inner block closes the parser before the keyword lookup is reset. The first token is
        // fetched by hand because Read expects the lexer to stand on the opening brace already.
        ParseContext in("unit.txt", "r");
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(army->Read(&in), 0);
    }
    ResetKeywordLookup();
    CKVLeader* placed = FindLeaderInTable(33);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(army->GetLeader(), placed);
    const auto waiting = Waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, _CKVEVT_REQUEST_REPLACEMENT_LEADER_);
    EXPECT_EQ(waiting[0].date, Date(0, 5, 1530));
}

TEST_F(LeaderServerTest, AFutureLeaderArrivesOnHisDateAndAPastDeathComesAtOnce) {
    CKVUnit& army = Unit(a, 1, false, 5000);
    CKVLeader& coming = Historical(10, CKVLeader::kGeneral, Date(0, 0, 1501), Date(0, 0, 1520));
    ASSERT_TRUE(RegisterLeader(&coming));
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(coming.unit, nullptr) << "not before his date";
    SetCurrentDate(Date(0, 0, 1501));
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(coming.unit, &army);
    EXPECT_EQ(army.GetLeader(), &coming);
    EXPECT_FALSE(a.leadertable->records.Contains(&coming)) << "his table lets him go once in command";

    // His death year is over, so no arrival is scheduled, and the death event is due at once
    // whatever day of 1480 is drawn for it. The table ends up empty because the first leader left
    // it when he took command.
    CKVLeader& gone = Historical(11, CKVLeader::kGeneral, Date(0, 0, 1450), Date(0, 0, 1480));
    ASSERT_TRUE(RegisterLeader(&gone));
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(FindLeaderInTable(11), nullptr) << "killed by his country at once";
    EXPECT_EQ(a.leadertable->records.GetCount(), 0);
}

// The accession is the authority's to schedule, and it goes out to every
// machine when it falls due: a client crowning on its own would do so at
// another point of the day than the authority's news of it.
TEST_F(LeaderServerTest, AMonarchStillToReignIsActivatedAtItsStartByTheAuthorityForEveryMachine) {
    struct Case {
        const char* what;
        GameDate end;
        std::uint8_t scheduled;
        std::uint8_t asleep;
        bool country;
        bool authority;
        // All reigns start in 1510. Only the first row has everything an accession needs: an end
        // still ahead, not yet scheduled, awake, with a country, and on the authority. Each other
        // row takes away one of these. Registering succeeds in all of them, since a monarch
        // without an accession still belongs in the table.
        bool activated;
    } cases[] = {
        {"a reign to come", Date(0, 0, 1540), 0, 0, true, true, true},
        {"a reign over", Date(0, 0, 1490), 0, 0, true, true, false},
        {"scheduled already", Date(0, 0, 1540), 1, 0, true, true, false},
        {"asleep", Date(0, 0, 1540), 0, 1, true, true, false},
        {"without a country", Date(0, 0, 1540), 0, 0, false, true, false},
        {"a reign to come, on a client", Date(0, 0, 1540), 0, 0, true, false, false},
    };
    std::int32_t id = 700;
    for (const Case& c : cases) {
        if (c.authority)
            GetGameServices().isAuthority = [] { return true; };
        else
            GetGameServices().isAuthority = [] { return false; };
        GetScheduler().Clear();
        auto* monarch = new CKVHistoricalMonarch();
        monarch->CIdentity::SetID(CKVID{kIdTypeLeader, id++});
        monarch->startdate = Date(0, 0, 1510);
        monarch->deathdate = c.end;
        monarch->scheduled = c.scheduled;
        monarch->monarchDormant = c.asleep;
        monarch->country = c.country ? &a : nullptr;
        a.monarchtable->records.AddTail(monarch);
        ASSERT_TRUE(RegisterMonarch(monarch)) << c.what;
        EXPECT_EQ(FindLeaderInTable(monarch->CIdentity::GetID().id), monarch) << c.what;
        const auto waiting = Waiting();
        ASSERT_EQ(waiting.size(), c.activated ? 1u : 0u) << c.what;
        EXPECT_EQ(monarch->scheduled, c.activated || c.scheduled != 0 ? 1 : 0) << c.what;
        if (!c.activated) continue;
        EXPECT_EQ(waiting[0].type, _CKVEVT_ACTIVATE_MONARCH_);
        // The accession is addressed to the country itself, unlike a leader's arrival and death,
        // which go to the leader server.
        EXPECT_EQ(waiting[0].target, a.GetID());
        EXPECT_EQ(waiting[0].date, monarch->startdate);
        EXPECT_TRUE(waiting[0].sent) << "every machine hears of it from the authority";
    }
}

// ---- Where an arriving leader takes command ------------------------------------------------

TEST_F(LeaderServerTest, AGeneralTakesTheBestArmyAndAConquistadorAlwaysANewOne) {
    CKVUnit& shared = Unit(a, 1, false, 9000);  // two leaders: 9000 / 5 = 1800
    CKVUnit& plain = Unit(a, 4, false, 5000);
    CKVUnit& small = Unit(a, 2, false, 1000);
    // Sharing the army with two leaders cuts its worth to 1800, so the general prefers the plain
    // army with 5000, and the army of 1000 comes last.
    for (std::int32_t id : {50, 51}) shared.AttachLeader(&Historical(id, CKVLeader::kGeneral, Date(0, 0, 1490), Date(0, 0, 1550)));

    CKVLeader& general = Historical(60, CKVLeader::kGeneral, Date(0, 0, 1490), Date(0, 0, 1550));
    EXPECT_EQ(PlaceArrivingLeader(general), plain.CKVDynamicObject::GetID());
    // Placed where a small army stands: a hundredfold there.
    general.location = 2;
    EXPECT_EQ(PlaceArrivingLeader(general), small.CKVDynamicObject::GetID());

    CKVLeader& conquistador = Historical(61, CKVLeader::kConquistador, Date(0, 0, 1490), Date(0, 0, 1550));
    // An army of 5000 already stands in province 4, yet the conquistador raises his own 1000 men
    // beside it. Two units are therefore expected there at the end.
    conquistador.location = 4;
    const CKVID raised = PlaceArrivingLeader(conquistador);
    CKVUnit* army = FindUnitByID(raised);
    ASSERT_NE(army, nullptr);
    EXPECT_FALSE(army->IsNavalUnit());
    EXPECT_EQ(army->location, 4);
    EXPECT_EQ(army->GetSize(), 1000);
    EXPECT_EQ(army->GetInfantryOrTransports(), 1000);
    EXPECT_EQ(army->owner, &a);
    EXPECT_EQ(UnitsIn(a, 4).size(), 2u);
}

TEST_F(LeaderServerTest, EachKindArrivesWhereItCanServe) {
    struct Case {
        const char* what;
        std::int32_t category;
        bool port;            // country 3's province 4 keeps its port
        bool ownFleet;        // country 3 has a fleet in the sea zone
        std::int32_t province;  // where the new or chosen unit stands; 0 for none
        bool naval;
        float size;
    } cases[] = {
        {"an admiral without ports or fleets", CKVLeader::kAdmiral, false, false, 0, true, 0},
        {"an admiral with a port", CKVLeader::kAdmiral, true, false, 4, true, 1},
        {"an admiral with a fleet", CKVLeader::kAdmiral, false, true, 3, true, 7},
        {"an explorer with a port", CKVLeader::kExplorer, true, false, 4, true, 3},
        {"an explorer without a port", CKVLeader::kExplorer, false, false, 0, false, 0},
        {"a privateer with a port", CKVLeader::kPrivateer, true, false, 4, true, 6},
        {"a general without armies", CKVLeader::kGeneral, true, false, 1, false, 1000},
    };
    std::int32_t id = 400;
    for (const Case& c : cases) {
        // Units from the row before would otherwise be picked as a command and hide whether a new
        // one is raised. The expected size tells the two apart: 7 is the existing fleet, while 1,
        // 3 and 6 are the new fleets of an admiral, an explorer and a privateer.
        a.DestroyAllUnits(true, false);
        P(4).SetPort(c.port);
        if (c.ownFleet) Unit(a, 3, true, 7);
        CKVLeader& leader = Historical(id, c.category, Date(0, 0, 1500), Date(0, 0, 1550));
        ASSERT_TRUE(RegisterLeader(&leader));
        // The arrival is called directly, so the scheduler and the date play no part here.
        ArriveLeader(leader.CIdentity::GetID());
        if (c.province == 0) {
            EXPECT_EQ(leader.unit, nullptr) << c.what;
            EXPECT_TRUE(a.leadertable->records.Contains(&leader)) << c.what << ": not activated";
            EXPECT_TRUE(a.units.IsEmpty()) << c.what;
        } else {
            ASSERT_NE(leader.unit, nullptr) << c.what;
            EXPECT_EQ(leader.unit->location, c.province) << c.what;
            EXPECT_EQ(leader.unit->IsNavalUnit(), c.naval) << c.what;
            EXPECT_FLOAT_EQ(leader.unit->GetSizeFloat(), c.size) << c.what;
            EXPECT_EQ(leader.unit->GetLeader(), &leader) << c.what;
        }
        ++id;
    }
    P(4).SetPort(true);
}

TEST_F(LeaderServerTest, AnArrivalIsIgnoredForADormantLeaderOrOneWithoutCountry) {
    // Conquistadors are used because they raise an army even where none stands. If either arrival
    // were carried out, the country would own a unit, so an empty unit list shows that it was
    // ignored.
    CKVLeader& sleeper = Historical(70, CKVLeader::kConquistador, Date(0, 0, 1500), Date(0, 0, 1550));
    sleeper.dormant = 1;
    CKVLeader& stateless = Historical(71, CKVLeader::kConquistador, Date(0, 0, 1500), Date(0, 0, 1550));
    // Only the index is spoiled; the country pointer still leads to country 3. The arrival must
    // therefore go by the index.
    stateless.countryIndex = 900;
    for (CKVLeader* leader : {&sleeper, &stateless}) {
        ASSERT_TRUE(RegisterLeader(leader));
        ArriveLeader(leader->CIdentity::GetID());
    }
    ArriveLeader(CKVID{kIdTypeLeader, 72});
    EXPECT_TRUE(a.units.IsEmpty());
}

TEST_F(LeaderServerTest, TheArrivalProvinceIsFoundNearTheLeadersLocation) {
    P(20).SetGeography(0, 0, 7);  // an area of its own
    P(1).SetCenterPosition(Point{100, 100});
    P(4).SetCenterPosition(Point{9000, 100});
    // Measured straight across, province 4 is nearer to province 20 (18900 - 9000 = 9900) than
    // province 1 is (18900 - 100 = 18800). The last row still expects 1, which holds only when the
    // distance is taken over the map's edge.
    P(20).SetCenterPosition(Point{18900, 100});
    std::unique_ptr<CKVLandUnit> visitor;
    Stand(visitor, a, 5);
    struct Case {
        const char* what;
        std::int32_t location;
        std::int32_t expected;
    } cases[] = {
        {"a sea zone", 3, 3},
        {"a city it holds", 4, 4},
        {"a province where its army stands", 5, 5},
        {"beside a city it holds", 2, 1},
        {"in the area of one", 11, 1},
        {"the nearest city, round the map", 20, 1},
    };
    CKVLeader& leader = Historical(80, CKVLeader::kGeneral, Date(0, 0, 1500), Date(0, 0, 1550));
    for (const Case& c : cases) EXPECT_EQ(FindLeaderProvince(leader, c.location), c.expected) << c.what;
    // The visitor belongs to the local pointer, so it is taken off the province's list before that
    // pointer frees it.
    P(5).units->RemoveAll();
    P(20).SetGeography(0, 0, 0);

    // A location outside the map is none: the capital.
    for (std::int32_t location : {-3, 2500}) {
        a.DestroyAllUnits(true, false);
        leader.location = static_cast<std::int16_t>(location);
        leader.category = CKVLeader::kConquistador;
        CKVUnit* raised = FindUnitByID(PlaceArrivingLeader(leader));
        ASSERT_NE(raised, nullptr) << location;
        EXPECT_EQ(raised->location, 1) << location;
    }
}

// ---- Random leaders and monarchs -------------------------------------------------------------

TEST_F(LeaderServerTest, ARandomLeaderIsNamedKeptByItsCountryAndToldToTheOthers) {
    CKVUnit& fleet = Unit(a, 3, true, 4);
    CKVUnit& army = Unit(a, 1, false, 4000);
    struct Case {
        std::int32_t category;
        const CKVUnit* unit;
        std::int32_t expected;
    } cases[] = {{-1, &fleet, CKVLeader::kAdmiral}, {-1, &army, CKVLeader::kGeneral}, {-1, nullptr, CKVLeader::kGeneral},
                 {CKVLeader::kExplorer, &army, CKVLeader::kExplorer}};
    // With category -1 the unit decides: a fleet gives an admiral, an army or no unit at all a
    // general. A category that is named outright is kept, as the explorer made for an army shows.
    for (const Case& c : cases) {
        CKVLeader* leader =
            CreateRandomLeader(c.category, c.unit != nullptr ? c.unit->CKVDynamicObject::GetID() : kNullID, a.GetIndex());
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->category, c.expected);
        EXPECT_STREQ(leader->GetName(), "Dorn Vale") << "the names of its leader_language country";
        EXPECT_EQ(leader->country, &a);
        EXPECT_EQ(leader->rank, 25);
        EXPECT_TRUE(a.newleaders.Contains(leader));
        EXPECT_EQ(ResolveLeader(leader->CIdentity::GetID()), leader);
        EXPECT_EQ(SentTypes(), (std::vector<std::uint16_t>{_CKVEVT_CREATE_LEADER_}));
    }
    EXPECT_EQ(CreateRandomLeader(0, kNullID, 900), nullptr);
    EXPECT_TRUE(SentTypes().empty());

    // Activated on the army, it commands it.
    CKVLeader* leader = CreateRandomLeader(-1, army.CKVDynamicObject::GetID(), a.GetIndex());
    leader->ActivateOnUnit(army.CKVDynamicObject::GetID());
    EXPECT_EQ(army.GetLeader(), leader);
    EXPECT_FALSE(a.newleaders.Contains(leader));
}

TEST_F(LeaderServerTest, LeaderNamesComeFromTheLanguageCountryOrTheCountryItself) {
    a.SetName("Celand");
    b.SetName("Dorland");
    // CCC has a name of its own here, but its leader_language points to DDD, which has none. The
    // fallback is the country's own name, not its own list and not the name of the language
    // country.
    data.Write("db/leadernames.txt", "CCC = { name = \"Never Used\" }\n");
    ClearLeaderNames();
    LoadLeaderNames();
    EXPECT_EQ(PickLeaderName(a.GetIndex()), "Celand") << "its language country has no names";
    EXPECT_EQ(PickLeaderName(b.GetIndex()), "Dorland");

    // Four names must survive for DDD: three from the first block and the long one from the
    // second, cut to 31 characters. The unknown tag, the plain value for CCC and the nested block
    // are each logged and skipped, and loading goes on after them.
    data.Write("db/leadernames.txt",
               "DDD = { name = \"One\" name = \"Two\" name = \"Three\" }\nQQQ = { name = \"X\" }\nCCC = \"simple\"\n"
               "DDD = { inner = { name = \"Deep\" } name = \"A name far longer than thirty-one letters\" }\n");
    ClearLeaderNames();
    data.StartModLog();
    LoadLeaderNames();
    const std::string log = data.TakeModLog();
    for (const char* line : {"Expected tag as header: QQQ", "Expected complex definition but got simple: CCC",
                             "Expected simple assignment - Got this: inner"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    ASSERT_EQ(GetLeaderNames(b.GetIndex()).size(), 4u) << "a second block adds to the first";
    EXPECT_EQ(GetLeaderNames(b.GetIndex())[3], "A name far longer than thirty-o");
    std::set<std::string> picked;
    // Forty draws from four names leave only a tiny chance that an even draw misses one of them.
    for (int k = 0; k < 40; ++k) picked.insert(PickLeaderName(a.GetIndex()));
    EXPECT_EQ(picked.size(), 4u);
    EXPECT_TRUE(GetLeaderNames(-1).empty());
    EXPECT_TRUE(GetLeaderNames(kCountryTableSize).empty());

    std::filesystem::remove(data.Root() / "db" / "leadernames.txt");
    ClearLeaderNames();
    data.StartModLog();
    LoadLeaderNames();
    EXPECT_NE(data.TakeModLog().find("leadernames.txt was not found!"), std::string::npos);
}

TEST_F(LeaderServerTest, ARandomMonarchReignsTwentyFiveYearsAndIsFollowedByAnother) {
    SetCurrentDate(Date(0, 0, 1500));
    CreateRandomMonarch(a);
    ASSERT_NE(a.monarch, nullptr);
    CKVLeader* person = a.monarch->GetPerson();
    EXPECT_STREQ(person->GetName(), "Dorn Vale");
    EXPECT_EQ(person->category, CKVLeader::kMonarch);
    EXPECT_EQ(person->startdate, Date(0, 0, 1500));
    EXPECT_EQ(person->deathdate.year, 1525);
    // The identity is kept as a copy because the monarch object is replaced when the reign ends,
    // and the old identity is needed both for the comparison and for the outdated request.
    const CKVID first = a.monarch->GetIdentity();

    // The others hear of it with the reign's end already drawn.
    auto sent = test::TakeSentEvents();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].type, _CKVEVT_CREATE_MONARCH_);
    EXPECT_EQ(static_cast<CKVCreateMonarchEvent*>(sent[0].event.get())->GetRecord().deathDate, person->deathdate);
    const auto waiting = Waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, _CKVEVT_REQUEST_REPLACEMENT_MONARCH_);
    EXPECT_EQ(waiting[0].date, person->deathdate);

    // At the reign's end the successor comes; a request for a monarch who
    // no longer rules does nothing.
    SetCurrentDate(person->deathdate);
    GetScheduler().RunReadyEvents();
    ASSERT_NE(a.monarch, nullptr);
    EXPECT_FALSE(a.monarch->GetIdentity() == first);
    const CKVID second = a.monarch->GetIdentity();
    // The successor's own death request is dropped, so that the outdated one is the only request
    // acting on the country.
    GetScheduler().Clear();
    auto* stale = new CKVMonarchEvent(_CKVEVT_REQUEST_REPLACEMENT_MONARCH_, kLeaderServerID, first, a.GetIndex());
    DeliverEventNow(stale);
    EXPECT_EQ(a.monarch->GetIdentity(), second);

    // Off the authority nothing is made: the authority's creation event
    // brings it.
    GetGameServices().isAuthority = [] { return false; };
    CreateRandomMonarch(b);
    EXPECT_EQ(b.monarch, nullptr);
}

// ---- Requests ----------------------------------------------------------------------------------

TEST_F(LeaderServerTest, RequestsServeOnlyTheAuthorityAndNeverAPlayer) {
    CKVUnit& army = Unit(a, 1, false, 3000);
    CKVLeader& general = Historical(90, CKVLeader::kGeneral, Date(0, 0, 1490), Date(0, 0, 1550));
    ASSERT_TRUE(RegisterLeader(&general));
    // This removes the general's arrival and death from the queue. He stays in his country's table
    // and the army stays without a leader, as the checks below require.
    GetScheduler().Clear();

    // Both helpers build a new event on every call, so no event is delivered twice.
    auto newLeader = [&] {
        auto* request = new CKVRequestLeaderEvent(_CKVEVT_REQUEST_NEW_LEADER_, kLeaderServerID);
        request->GetRecord().country = a.GetIndex();
        request->GetRecord().unit = army.CKVDynamicObject::GetID();
        return request;
    };
    // The id is copied because the general is freed by the first replacement, while replace is
    // called once more after that and must not read from him.
    const CKVID generalId = general.CIdentity::GetID();
    auto replace = [&] {
        auto* request = new CKVRequestReplacementLeaderEvent();
        request->GetRecord().country = a.GetIndex();
        request->GetRecord().leader = generalId;
        return request;
    };

    // From a player: refused and logged.
    data.StartModLog();
    for (CKVEvent* request : {static_cast<CKVEvent*>(newLeader()), static_cast<CKVEvent*>(replace())}) {
        // Sender slot 1 marks the request as coming from a player. The handler is called directly
        // here, so the loop deletes the request itself, unlike the requests given to
        // DeliverEventNow.
        request->SetSenderSlot(1);
        EXPECT_EQ(HandleLeaderServerEvent(request), 0);
        delete request;
    }
    EXPECT_NE(data.TakeModLog().find("only the authority posts it"), std::string::npos);
    EXPECT_TRUE(army.leaders.IsEmpty());
    EXPECT_EQ(FindLeaderInTable(90), &general);

    // Off the authority: nothing.
    GetGameServices().isAuthority = [] { return false; };
    DeliverEventNow(newLeader());
    EXPECT_TRUE(army.leaders.IsEmpty());
    GetGameServices().isAuthority = [] { return true; };

    // A unit without a leader gets one; one with a leader none more.
    DeliverEventNow(newLeader());
    ASSERT_EQ(army.leaders.GetCount(), 1);
    EXPECT_EQ(army.GetLeader()->category, CKVLeader::kGeneral);
    DeliverEventNow(newLeader());
    EXPECT_EQ(army.leaders.GetCount(), 1);

    // The replacement request kills the leader through his country.
    DeliverEventNow(replace());
    EXPECT_EQ(FindLeaderInTable(90), nullptr);
    EXPECT_EQ(a.leadertable->records.GetCount(), 0);
    DeliverEventNow(replace());  // nobody left to kill
}

}  // namespace
