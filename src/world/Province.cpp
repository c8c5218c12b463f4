#include "world/Province.h"

#include "core/event_routes.h"
#include "military/unit.h"

namespace {
CProvince* g_provinces = nullptr;
}

CProvince::CProvince() : units(new CKVUnitList()) {}

CProvince::~CProvince() { delete units; }

void CreateProvinceArray() {
    DestroyProvinceArray();
    g_provinces = new CProvince[kProvinceRecordCount];
    for (std::int32_t id = 0; id < kProvinceRecordCount; ++id) g_provinces[id].SetID(kIdTypeProvince, id);
}

void DestroyProvinceArray() {
    delete[] g_provinces;
    g_provinces = nullptr;
}

CProvince* GetProvince(std::int32_t id) {
    if (g_provinces == nullptr || id < 0 || id >= kProvinceRecordCount) return nullptr;
    return &g_provinces[id];
}

void CProvince::UpdateNeighbourBlockades(CProvince* province) {
    if (province != nullptr) ++province->blockadeUpdates_;
}
