#include "military/natives.h"

#include "world/Province.h"
#include "world/areas.h"

namespace {
std::vector<std::int32_t>& Risings() {
    static std::vector<std::int32_t> risings;
    return risings;
}
}  // namespace

std::int32_t GetProvinceNatives(std::int32_t province) {
    const CProvince* p = GetProvince(province);
    const CKVGeographyDB* db = GetGeographyDB();
    if (p == nullptr || db == nullptr) return 0;
    const RegionRecord* region = db->GetRegion(p->GetRegion());
    return region != nullptr && db->IsValidNativesIndex(region->natives) ? region->natives : 0;
}

void SpawnNativeArmy(std::int32_t province) { Risings().push_back(province); }

const std::vector<std::int32_t>& GetNativeRisings() { return Risings(); }
void ResetNativeRisings() { Risings().clear(); }
