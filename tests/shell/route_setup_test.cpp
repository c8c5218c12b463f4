#include "shell/route_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/server.h"
#include "shell/client.h"
#include "support/engine_state.h"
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
    RouteSetupTest() {
        g_log.clear();
        ConnectEventRoutes();
    }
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
    EXPECT_EQ(routes.country(5), nullptr);

    CKVGame game;
    game.SetRunning(true);
    LoggingCountry country(5);
    LoggingPlayer player(9);
    game.GetObjectList().AddTail(new LoggingObject);

    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, CKVID{3, 5}));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, CKVID{3, 1000}));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_GAME_WINNER_, kGlobalID));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_TIMER_YEAR_, kGlobalID));
    {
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
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    GetClock()->SetTicksFromDate(scenario.startDate);

    // The held game starts when its timer event is run.
    QueueEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    GetScheduler().RunReadyEvents();
    EXPECT_FALSE(game.IsHeld());
    ASSERT_TRUE(GetClock()->IsRunning());

    // Five days at speed 2, one frame a day.
    for (int day = 0; day < 5; ++day) {
        timer.Fire(100);
        UpdateClock();
        GetScheduler().RunReadyEvents();
    }
    EXPECT_EQ(GetCurrentDate(), MakeDate(0, 0, 1601));
    EXPECT_EQ(g_log, (std::vector<std::string>{"object got 370", "object got 22", "object got 23",
                                               "object got 191"}));
    // Everything was also sent for the other machines: the start, the five
    // date events, the month, the year and the yearly sample.
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), 1 + 5 + 3);
}

}  // namespace
