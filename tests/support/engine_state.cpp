#include "support/engine_state.h"

#include "frontend/front_connection.h"
#include "country/country_factory.h"
#include "game/game_setup.h"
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
