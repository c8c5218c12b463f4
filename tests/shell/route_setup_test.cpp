/*
 * Checks that ConnectEventRoutes ties the event engine to the game's objects, both for delivering
 * events and for answering the engine's questions. Objects become reachable by being constructed,
 * so the tests build servers, countries, players and games on the stack and then run events or
 * call the services. The logging types append each event they receive to one global list, whose
 * order shows who was reached and when. The fixture clears that list and connects the routes
 * before each test body.
 */
#include "shell/route_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/server.h"
#include "shell/client.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "ui/opt_main.h"
#include "ui/player.h"
#include "world/Province.h"

namespace {

using test::MakeDate;

std::vector<std::string> g_log;

struct LoggingCountry : CKVCountry {
    using CKVCountry::CKVCountry;
    int HandleEvent(CKVEvent* event) override {
        g_log.push_back("country " + std::to_string(GetIndex()) + " got " + std::to_string(event->GetType()));
        return 3;
    }
};

struct LoggingPlayer : CKVPlayer {
    using CKVPlayer::CKVPlayer;
    int HandleEvent(CKVEvent* event) override {
        g_log.push_back("player got " + std::to_string(event->GetType()));
        return 3;
    }
};

// Stands in front of the other receivers: while it exists, the global year event ends here and the
// game's object does not see it.
struct TakingOptionsMenu : COptMain {
    int HandleEvent(CKVEvent* event) override {
        g_log.push_back("options menu took " + std::to_string(event->GetType()));
        return 1;
    }
};

struct LoggingObject : CKVObj {
    int HandleEvent(CKVEvent* event) override {
        g_log.push_back("object got " + std::to_string(event->GetType()));
        return 0;
    }
};

class RouteSetupTest : public test::EngineStateTest {
protected:
    // The log is global and would otherwise carry entries over from the test before.
    RouteSetupTest() {
        g_log.clear();
        ConnectEventRoutes();
    }
    // Runs after each test of the fixture, including those that never created the province array.
    ~RouteSetupTest() override { DestroyProvinceArray(); }
};

TEST_F(RouteSetupTest, TheRoutesReachTheSubsystemsObjects) {
    CreateProvinceArray();
    CKVServer server;
    CKVClient client;
    const EventRoutes& routes = GetEventRoutes();
    EXPECT_EQ(routes.server(), static_cast<CKVStaticObject*>(&server));
    EXPECT_EQ(routes.localClient(), static_cast<CIdentity*>(&client));
    EXPECT_EQ(routes.province(12), static_cast<CIdentity*>(GetProvince(12)));
    EXPECT_EQ(GetProvince(12)->GetID(), (CKVID{kIdTypeProvince, 12}));
    // No country 5 exists yet; constructing one further down is enough for the month event to find
    // it.
    EXPECT_EQ(routes.country(5), nullptr);

    CKVGame game;
    game.SetRunning(true);
    LoggingCountry country(5);
    LoggingPlayer player(9);
    game.GetObjectList().AddTail(new LoggingObject);

    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, CKVID{3, 5}));
    // There is no country 1000, so this event leaves no line in the log.
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, CKVID{3, 1000}));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_GAME_WINNER_, kGlobalID));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_YEAR_, kGlobalID));
    {
        // The inner scope limits the menu's life to this one event. The year event before it
        // reached the object, the same event now stops at the menu.
        TakingOptionsMenu menu;
        ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_YEAR_, kGlobalID));
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"country 5 got 22", "player got 82", "object got 23",
                                               "options menu took 23"}));
}

TEST_F(RouteSetupTest, AGameDayGoesRoundFromTheClockToTheLocalClient) {
    CKVScenarioInformation scenario;
    scenario.startDate = MakeDate(25, 11, 1600);
    scenario.startYear = 1600;
    scenario.endYear = 1700;
    CKVGame game;
    game.SetRunning(true);
    CKVClient client;
    game.GetObjectList().AddTail(new LoggingObject);
    // Asserted because GetClock is dereferenced on the next line.
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    GetClock()->SetTicksFromDate(scenario.startDate);

    // The held game starts when its timer event is run.
    QueueEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    // Queueing alone changes nothing; this run delivers the start event, which lifts the hold and
    // sets the clock going.
    GetScheduler().RunReadyEvents();
    EXPECT_FALSE(game.IsHeld());
    ASSERT_TRUE(GetClock()->IsRunning());

    // Five days at speed 2, one frame a day.
    for (int day = 0; day < 5; ++day) {
        // One pass moves the date by one day: the timer fires, UpdateClock takes up the elapsed
        // time, and the scheduler run handles the resulting events before the next day.
        timer.Fire(100);
        UpdateClock();
        GetScheduler().RunReadyEvents();
    }
    // Days and months count from 0 and a month has 30 days, so day 25 of month 11 plus five is day
    // 0 of month 0 in the next year.
    EXPECT_EQ(GetCurrentDate(), MakeDate(0, 0, 1601));
    // The five date events are absent here: the object logs four events, while nine go out to the
    // other machines.
    EXPECT_EQ(g_log, (std::vector<std::string>{"object got 370", "object got 22", "object got 23",
                                               "object got 191"}));
    // Everything was also sent for the other machines: the start, the five
    // date events, the month, the year and the yearly sample.
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), 1 + 5 + 3);
}

TEST_F(RouteSetupTest, TheEnginesQuestionsAreAnsweredByTheGamesObjects) {
    const GameServices& services = GetGameServices();
    EXPECT_FALSE(services.gameFlags().exists);
    EXPECT_FALSE(services.scenario().present);
    EXPECT_FALSE(IsGameRunning());
    // With no session open this machine has authority; the fake client session further down turns
    // the answer round.
    EXPECT_TRUE(IsAuthority());
    {
        CKVGame game;
        game.SetFailed(true);
        const GameFlags flags = services.gameFlags();
        EXPECT_TRUE(flags.exists && flags.held && flags.failed && !flags.live);
        EXPECT_FALSE(IsGameRunning());
        game.SetFailed(false);
        // Clearing the failure is enough for the game to count as running, even before the hold is
        // released.
        EXPECT_TRUE(IsGameRunning());
        services.releaseHeldGame();
        EXPECT_FALSE(game.IsHeld());
        CNewFrontEnd frontEnd;
        frontEnd.SetActivePage(true);
        EXPECT_TRUE(services.frontEndPageActive());
        EXPECT_FALSE(IsGameRunning()) << "a front-end page stops the game";
    }

    CKVPlayer player(4);
    player.GetPauseHandler().SetPaused(true);
    player.SetPausingWindowOpen(true);
    EXPECT_TRUE(services.localPlayerPaused());
    EXPECT_TRUE(services.pausingWindowOpen());
    player.SetPausingWindowOpen(false);

    SetCountryTag(5, "SWE");
    EXPECT_STREQ(services.countryTag(5), "SWE");
    // A country without a tag answers with dashes, not with null.
    EXPECT_STREQ(services.countryTag(6), "---");
    ResetCountryTags();
    GetConfigRecord().gameSpeed = 5;
    EXPECT_EQ(services.gameSpeed(), 5);
    // The record is shared state, so speed 2, which the five-day test above counts on, is put
    // back.
    GetConfigRecord().gameSpeed = 2;
    CParseOption fog;
    CopyShortString(fog.tag, "fog");
    fog.flag = 1;
    SetOptionEntry(fog);
    // The option was stored in lower case; the lookup ignores case.
    EXPECT_TRUE(services.optionFlag("FOG"));
    DeleteAllOptions();

    // A client of three players in slot 2; what the engine sends goes out
    // through the session.
    test::FakeSession& session = test::OpenFakeSession(false, 3, 2);
    EXPECT_FALSE(IsAuthority());
    EXPECT_TRUE(services.isNetworkGame());
    EXPECT_EQ(services.playerCount(), 3);
    EXPECT_EQ(services.localPlayerIndex(), 2);
    const std::uint8_t packet[4] = {1, 2, 3, 4};
    EXPECT_TRUE(services.sendToAll(sizeof packet, packet));
    EXPECT_TRUE(services.sendToPlayer(1, sizeof packet, packet));
    // One entry in each list shows that a packet for one player is not also sent to all.
    EXPECT_EQ(session.sentToAll.size(), 1u);
    EXPECT_EQ(session.sentToPlayer.size(), 1u);
}

}  // namespace
