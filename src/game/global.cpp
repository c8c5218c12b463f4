#include "game/global.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "game/white_peace_rule.h"
#include "shell/unit_sprite.h"
#include "world/technology.h"

namespace {
bool g_fantasy = false;
}  // namespace

bool IsFantasyGame() { return g_fantasy; }
void SetFantasyGame(bool fantasy) { g_fantasy = fantasy; }


CKVGlobal::CKVGlobal() = default;

CKVGlobal::~CKVGlobal() { ReleaseUnitSprite(); }

int CKVGlobal::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const auto type = event->GetType();
    if (type == _CKVEVT_TIMER_MONTH_ || type == _CKVEVT_GAME_STARTED_) RunMonthlyPass();
    // The alliances see every tick, newest first; one may dissolve.
    if (type == _CKVEVT_TIMER_TICK_LOOP_) OfferEventFromTail(GetAllianceList(), event);
    return kEventNotTaken;
}

void CKVGlobal::Init() {
    LoadTechnologyTables();
    // The first unit sprite loads the definitions, before any game object
    // needs them.
    unitSprite_ = std::make_unique<CUnitSprite>();
    // The countries that may rise later, and where.
    LoadRevoltFile();
    initialised_ = true;
}

void CKVGlobal::Release() {
    FreeTechnologyTables();
    ReleaseUnitSprite();
    initialised_ = false;
}

void CKVGlobal::ReleaseUnitSprite() {
    if (unitSprite_ == nullptr) return;
    if (HasUnitSpriteDefinitions()) FreeUnitSpriteDefinitions();
    unitSprite_.reset();
}

std::uint8_t CKVGlobal::GetFrameFlag() const {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->tutorial : 0;
}
