#include "game/global.h"

#include "game/scenario_information.h"

namespace {
bool g_fantasy = false;
}  // namespace

bool IsFantasyGame() { return g_fantasy; }
void SetFantasyGame(bool fantasy) { g_fantasy = fantasy; }

int CKVGlobal::HandleEvent(CKVEvent* /*event*/) { return 0; }

std::uint8_t CKVGlobal::GetFrameFlag() const {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->tutorial : 0;
}
