#include "military/combat.h"

CKVCombat::~CKVCombat() { End(); }

void CKVCombat::End() {
    if (ended_ != 0) return;
    ended_ = 1;
    for (CKVCombatant& side : sides) {
        side.units.ForEach([this](CKVUnit* unit) { unit->LeaveCombat(this); });
        side.units.RemoveAll();
    }
}
