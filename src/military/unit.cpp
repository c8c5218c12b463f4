#include "military/unit.h"

#include "military/combat.h"

int CKVUnit::HandleEvent(CKVEvent* /*event*/) { return 0; }

void CKVUnit::LeaveCombat(const CKVCombat* combat) {
    if (combat == nullptr) return;
    if (battle == combat) {
        battle = nullptr;
        battleSide = nullptr;
    }
    if (siege == combat) {
        siege = nullptr;
        siegeSide = nullptr;
    }
}

CKVCombat::~CKVCombat() { End(); }

void CKVCombat::End() {
    if (ended_ != 0) return;
    ended_ = 1;
    for (CKVCombatant& side : sides) {
        side.units.ForEach([this](CKVUnit* unit) { unit->LeaveCombat(this); });
        side.units.RemoveAll();
    }
}
