/*
 * Checks how a country routes an event: to the one operation its type names, or, when there is
 * none, on to its units, diplomacy and settlements. Recording versions of the country and its
 * parts append their names to one shared trace, and each test compares that trace and the answer
 * after a single delivery. The operation table is included twice, once to generate the recording
 * overrides and once to list the ids and names to expect, so both follow the same table. The trace
 * must be emptied before each delivery, which Deliver does.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "country/special_countries.h"
#include "military/unit.h"
#include "support/engine_state.h"

namespace {

using Trace = std::vector<std::string>;

// The operations that work on the whole game (the clock, a broken
// country, the emperor, a change of tag or flag name): a bare country has
// no world for them, so the recording country answers as they do.
constexpr std::pair<int, int> kWholeGameOperations[] = {{22, kEventNotTaken}, {23, kEventNotTaken},
                                                        {24, kEventNotTaken}, {80, kEventNotTaken},
                                                        {200, kEventTaken},   {299, kEventTaken},
                                                        {330, kEventTaken},   {339, kEventTaken}};

// Every operation of the table, recording its name and answering what the
// country's own does.
struct RecordingCountry : CKVCountry {
    explicit RecordingCountry(Trace& trace) : trace(trace) {}
    // Writes the answer only when the id is in the list above; otherwise the caller's value stays
    // as it was and the country's own operation runs.
    static bool WholeGame(int id, int& answer) {
        for (const auto& [whole, given] : kWholeGameOperations)
            if (whole == id) {
                answer = given;
                return true;
            }
        return false;
    }
// Each row of the table becomes an override that records its name first and then answers, so the
// name is in the trace before anything the real operation might pass on.
#define COUNTRY_HANDLER(id, name)                \
    int name(CKVEvent* event) override {         \
        trace.push_back(#name);                  \
        int answer = 0;                          \
        if (WholeGame(id, answer)) return answer; \
        return CKVCountry::name(event);          \
    }
#include "country/country_dispatch_table.inc"
#undef COUNTRY_HANDLER
    // Written by hand because it takes a second argument and serves two event types; the trace
    // text keeps the two apart.
    int OnGodMode(CKVEvent* event, bool enable) override {
        trace.push_back(enable ? "OnGodMode(true)" : "OnGodMode(false)");
        return CKVCountry::OnGodMode(event, enable);
    }
    Trace& trace;
};

struct RecordingUnit : CKVLandUnit {
    RecordingUnit(Trace& trace, std::string name, int answer) : trace(trace), name(std::move(name)), answer(answer) {}
    int HandleEvent(CKVEvent*) override {
        trace.push_back(name);
        return answer;
    }
    Trace& trace;
    std::string name;
    int answer;
};

struct RecordingDiplomacy : CKVDiplomacy {
    RecordingDiplomacy(CKVCountry* owner, Trace& trace) : CKVDiplomacy(owner), trace(trace) {}
    // Answers that the event is taken, so a test can see that the settlements after it are still
    // asked.
    int HandleEvent(CKVEvent*) override {
        trace.push_back("diplomacy");
        return kEventTaken;
    }
    Trace& trace;
};

struct RecordingSettlement : CKVObj {
    RecordingSettlement(Trace& trace, std::string name) : trace(trace), name(std::move(name)) {}
    int HandleEvent(CKVEvent*) override {
        trace.push_back(name);
        return kEventNotTaken;
    }
    Trace& trace;
    std::string name;
};

class DispatchTest : public test::EngineStateTest {
protected:
    DispatchTest() : country(trace) {
        // The country's own table stays in it; the recording one stands in
        // for it while the test runs.
        country.diplomacy = &recording;
        // The second unit answers 3 and the others 0. Seeing the later parts in the trace shows
        // that a nonzero answer does not end the round.
        country.units.AddTail(new RecordingUnit(trace, "unit 1", 0));
        country.units.AddTail(new RecordingUnit(trace, "unit 2", 3));
        country.units.AddTail(new RecordingUnit(trace, "unit 3", 0));
        country.unitsinproduction.AddTail(new RecordingUnit(trace, "unit in production", 0));
        country.tradingposts.AddTail(new RecordingSettlement(trace, "trading post"));
        country.cities.AddTail(new RecordingSettlement(trace, "city"));
    }

    // Hands the event straight to the country, past the routes and the scheduler, so the trace is
    // complete when this returns.
    int Deliver(std::uint16_t type) {
        trace.clear();
        CKVGenericEvent event(type, CKVID{kIdTypeCountry, 1});
        return country.HandleEvent(&event);
    }

    // The recording table is declared after the country and therefore destroyed before it. Putting
    // the own table back here keeps the country's destructor from meeting a pointer to a dead
    // object.
    ~DispatchTest() override { country.diplomacy = &country.ownDiplomacy; }

    // Declared first because the country and the recording table both hold a reference to it; it
    // has to be built before them and outlive them.
    Trace trace;
    RecordingCountry country;
    RecordingDiplomacy recording{&country, trace};
};

TEST_F(DispatchTest, EachTypeIdReachesItsOperation) {
    const std::pair<int, const char*> table[] = {
#define COUNTRY_HANDLER(id, name) {id, #name},
#include "country/country_dispatch_table.inc"
#undef COUNTRY_HANDLER
    };
    // 187 by the table, six by hand (god mode twice, the minister twice,
    // victory points, missions).
    EXPECT_EQ(std::size(table) + 6, 193u);
    // Four of these (22, 23, 24 and 80) are the fixed answers of the whole-game list; the other
    // five come from the country's own operations.
    const std::set<int> notTaken = {22, 23, 24, 53, 54, 80, 180, 196, 386};
    for (const auto& [id, name] : table) {
        const int answer = Deliver(static_cast<std::uint16_t>(id));
        ASSERT_FALSE(trace.empty()) << id;
        // Only the first entry is compared, since an operation may add more by passing the event
        // on. The assertion before it keeps front() from being called on an empty trace.
        EXPECT_EQ(trace.front(), name) << id;
        EXPECT_EQ(answer, notTaken.count(id) != 0 ? kEventNotTaken : kEventTaken) << id << " " << name;
    }
}

TEST_F(DispatchTest, TheTickLoopReachesOnlyItsOperation) {
    EXPECT_EQ(Deliver(_CKVEVT_TIMER_TICK_LOOP_), 0);
    EXPECT_EQ(trace, (Trace{"OnTimerTickLoop"}));
}

TEST_F(DispatchTest, AnEventWithoutOperationIsOfferedToTheCountrysParts) {
    for (std::uint16_t id : {25, 52, 387, 1000, 0}) {
        // The unit's 3 and the diplomacy's answer are not handed up: the country itself still
        // answers 0.
        EXPECT_EQ(Deliver(id), 0) << id;
        EXPECT_EQ(trace, (Trace{"unit 1", "unit 2", "unit in production", "diplomacy", "trading post", "city"}))
            << id;
    }
    // 78 goes to the settlements only.
    Deliver(78);
    EXPECT_EQ(trace, (Trace{"trading post", "city"}));
}

TEST_F(DispatchTest, MonthYearAndGameStartPassToDiplomacyAndSettlementsOnly) {
    for (std::uint16_t id : {_CKVEVT_TIMER_MONTH_, _CKVEVT_TIMER_YEAR_, _CKVEVT_GAME_STARTED_}) {
        trace.clear();
        CKVGenericEvent event(id, CKVID{kIdTypeCountry, 1});
        // Called directly instead of through HandleEvent, so no operation runs first and the trace
        // holds just the parts that were offered the event. Units, built or in production, are
        // left out for these types.
        country.OfferEventToParts(&event);
        EXPECT_EQ(trace, (Trace{"diplomacy", "trading post", "city"})) << id;
    }
}

TEST_F(DispatchTest, GodModeOnEveryKindOfCountry) {
    EXPECT_EQ(Deliver(_CKVEVT_ENABLE_GODMODE_), 0);
    EXPECT_EQ(trace, (Trace{"OnGodMode(true)"}));
    EXPECT_EQ(country.godmode, 1);
    Deliver(_CKVEVT_DISABLE_GODMODE_);
    EXPECT_EQ(country.godmode, 0);

    CKVRebels rebels;
    CKVGenericEvent on(_CKVEVT_ENABLE_GODMODE_, CKVID{kIdTypeCountry, 2});
    CKVGenericEvent off(_CKVEVT_DISABLE_GODMODE_, CKVID{kIdTypeCountry, 2});
    // The rebels answer that the event was not taken, yet the flag checked next has changed, so
    // the answer says nothing about the effect.
    EXPECT_EQ(rebels.HandleEvent(&on), kEventNotTaken);
    EXPECT_EQ(rebels.godmode, 1);
    EXPECT_EQ(rebels.HandleEvent(&off), kEventNotTaken);
    EXPECT_EQ(rebels.godmode, 0);
}

TEST_F(DispatchTest, VictoryPointsGoToTheirCategoryOfAnOrdinaryCountry) {
    // Tags are global, so the one set here is cleared again at the end of the test.
    SetCountryTag(1, "AAA");
    country.SetID(CKVID{kIdTypeCountry, 1});
    CKVVpEvent points(CKVID{kIdTypeCountry, 1});
    points.GetRecord().points = 2.5f;
    points.GetRecord().category = 3;
    EXPECT_EQ(country.HandleEvent(&points), kEventTaken);
    EXPECT_EQ(country.basevp.values[3], 2.5f);
    // The 2.5 points appear twice: in category 3 of the base points and in entry 0 of the
    // country's own. The unknown category further down leaves entry 0 at 2.5 but is still answered
    // as taken.
    EXPECT_EQ(country.vp[0], 2.5f);
    points.GetRecord().category = 7;  // no such category
    EXPECT_EQ(country.HandleEvent(&points), kEventTaken);
    EXPECT_EQ(country.vp[0], 2.5f);
    ResetCountryTags();
}

TEST_F(DispatchTest, TheMinisterAndMissionsAnswerThemselves) {
    // The minister's own answer: 0 once it has taken the change.
    for (const auto& [id, answer] : {std::pair<std::uint16_t, int>{368, kEventNotTaken}, {369, kEventNotTaken},
                                    {203, kEventTaken}}) {
        EXPECT_EQ(Deliver(id), answer) << id;
        // An empty trace means that neither an operation of the table nor any of the recording
        // parts saw the event.
        EXPECT_TRUE(trace.empty()) << id;
    }
}

}  // namespace
