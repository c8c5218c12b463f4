#include "support/engine_state.h"

#include "frontend/front_connection.h"
#include "ai/ai_country.h"
#include "country/country_factory.h"
#include "game/event_targets.h"
#include "game/game_setup.h"
#include "game/trigger.h"
#include "military/unit_movement.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "ui/end_box.h"
#include "ui/message_log.h"
#include "ui/question_box.h"
#include "world/religion.h"

namespace test {

void ResetEngineState() {
    ResetCoreState();
    DestroyNetwork();
    CQuestionBox::CloseAll();
    CQuestionBox::ForgetLastAsked();
    DestroyMessageHistoryList();
    CEndBox::CloseAll();
    FreeControllerKinds();
    DestroyReligionFlags();
    SetSessionPreparation(nullptr);
    SetJoinClock(nullptr);
    SetDataChecksum(0, 0);
    // What a game's load starts afresh, for the games a test makes without
    // a load (the sample game): the events' targets and generator, the
    // explorers' failed rolls, the computer player's counts.
    ResetEventTargets();
    SeedEventTriggerRandom(0);
    ResetExplorationRolls();
    ResetComputerPlayerState();
    ConnectGameServices();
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
