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

void CKVCombat::OnLeaderGone(CKVLeader* /*leader*/) {
    for (CKVCombatant& side : sides) side.units.ForEach([](CKVUnit* unit) { unit->GetLeader(); });
}

void CKVCombat::RefreshSideMorale() {
    for (CKVCombatant& side : sides) side.morale = side.units.GetAverageMorale();
}

CKVCombat* CreateCombat(const CKVID& id, const GameDate& start, std::int32_t kind, std::int32_t province) {
    CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (where == nullptr || !id.IsSet() || ResolveID(id) != nullptr) return nullptr;
    CKVCombat* combat = nullptr;
    if (kind == 1)
        combat = new CKVLandCombat();
    else if (kind == 2)
        combat = new CKVNavalCombat();
    else if (kind >= 3 && kind <= 5)
        combat = new CKVSiegeCombat(kind);
    else
        return nullptr;
    combat->SetID(id);
    combat->province = province;
    combat->startDate = start;
    where->AddCombat(combat);
    return combat;
}

bool ProvinceHasCombat(std::int32_t province) {
    const CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (where != nullptr && where->combats != nullptr && !where->combats->IsEmpty()) return true;
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->IsInCombat()) return true;
    return false;
}

bool IsCityBesieged(std::int32_t province) {
    const CProvince* where = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (where != nullptr && where->IsBesieged()) return true;
    const CKVUnitList* units = GetProvinceUnits(province);
    if (units == nullptr) return false;
    for (auto* node = units->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->siege != nullptr && node->item->siegeSideIndex == 1)
            return true;
    return false;
}
