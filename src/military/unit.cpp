#include "military/unit.h"

#include "military/combat.h"
#include "country/country.h"
#include "world/Province.h"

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

bool CKVUnit::CanEnterProvince(std::int32_t province) const {
    const CProvince* record = GetProvince(province);
    if (record == nullptr) return false;
    if (owner != nullptr && !record->IsKnownTo(owner->GetIndex())) return CanExplore();
    return true;
}
