#include "game/global.h"

#include "game/scenario_information.h"
#include "shell/unit_sprite.h"

CKVGlobal::CKVGlobal() = default;

CKVGlobal::~CKVGlobal() { Release(); }

void CKVGlobal::Init() {
    // The first unit sprite loads the definitions, before any game object
    // needs them.
    unitSprite_ = std::make_unique<CUnitSprite>();
    initialised_ = true;
}

void CKVGlobal::Release() {
    if (unitSprite_ != nullptr) {
        if (HasUnitSpriteDefinitions()) FreeUnitSpriteDefinitions();
        unitSprite_.reset();
    }
    initialised_ = false;
}

int CKVGlobal::HandleEvent(CKVEvent* /*event*/) { return 0; }

std::uint8_t CKVGlobal::GetFrameFlag() const {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->tutorial : 0;
}
