#include "military/combat.h"

#include "world/Province.h"

std::int32_t CKVCombatant::GetTotalStrength() const {
    std::int32_t total = 0;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted) total += node->item->GetSize();
    return total;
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

void CKVCombat::RefreshSideMorale() {
    for (CKVCombatant& side : sides) side.morale = side.units.GetAverageMorale();
}

void JoinOrStartCombat(CKVUnit* /*unit*/, std::int32_t /*province*/) {}

bool ProvinceHasCombat(std::int32_t province) {
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->IsInCombat()) return true;
    return false;
}

bool IsCityBesieged(std::int32_t province) {
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->siege != nullptr && node->item->siegeSideIndex == 1)
            return true;
    return false;
}
