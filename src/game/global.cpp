#include "game/global.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "game/scenario_information.h"
#include "world/technology.h"

int CKVGlobal::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return 0;
    const auto type = event->GetType();
    if (type == _CKVEVT_TIMER_MONTH_ || type == _CKVEVT_GAME_STARTED_) CountTechGroupMembers();
    return 0;
}

void CKVGlobal::Init() {
    LoadTechnologyTables();
    initialised_ = true;
}

void CKVGlobal::Release() {
    FreeTechnologyTables();
    initialised_ = false;
}

std::uint8_t CKVGlobal::GetFrameFlag() const {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->tutorial : 0;
}
