#include "support/engine_state.h"

#include "core/event_routes.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "frontend/lobby_pages.h"
#include "country/country_factory.h"
#include "game/game_setup.h"
#include "shell/network.h"
#include "ui/end_box.h"
#include "ui/question_box.h"
#include "world/religion.h"

namespace test {

GameDate MakeDate(int day, int month, int year) {
    GameDate date;
    date.Set(day, month, year);
    return date;
}

void ResetEngineState() {
    if (GetClock() != nullptr) StopClock();
    ResetScheduler();
    FreeIdentityRegistries();
    ResetEventRoutes();
    DestroyNetwork();
    CQuestionBox::CloseAll();
    CEndBox::CloseAll();
    FreeControllerKinds();
    DestroyReligionFlags();
    ResetLobbyPages();
    SetDataChecksum(0, 0);
    ResetTrafficCounters();
    SetClockTickWork(nullptr);
    SetCurrentDate(GameDate{});
}

EngineStateTest::EngineStateTest() {
    platform::SetDialog(&dialog);
    platform::SetTimerDevice(&timer);
    ResetEngineState();
}

EngineStateTest::~EngineStateTest() {
    ResetEngineState();
    platform::SetTimerDevice(nullptr);
    platform::SetDialog(nullptr);
}

}  // namespace test
