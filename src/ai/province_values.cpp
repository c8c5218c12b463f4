/*
 * Keeps one table with a slot per province id, which range-checked getters and setters read and
 * write, a bulk load seeds with strategic values and a clear resets.
 */
#include "ai/province_values.h"

#include <array>

#include "ai/unit_orders.h"
#include "world/Province.h"

namespace {

struct ProvinceAIValues {
    std::int32_t strategic = 0;
    CAIProvinceOccupant* occupant = nullptr;
};

// Ids index the table directly, hence the extra slot; it is built on the first call, so callers
// don't depend on static initialisation order.
std::array<ProvinceAIValues, kLastProvinceId + 1>& Values() {
    static std::array<ProvinceAIValues, kLastProvinceId + 1> values{};
    return values;
}

// Must be tested before the cast to size_t: an id of -1 would turn into a huge index.
bool OnMap(std::int32_t id) { return id >= kFirstProvinceId && id <= kLastProvinceId; }

}  // namespace

std::int32_t GetProvinceStrategicValueOf(std::int32_t provinceId) {
    return OnMap(provinceId) ? Values()[static_cast<std::size_t>(provinceId)].strategic : 0;
}

void SetProvinceStrategicValue(std::int32_t provinceId, std::int32_t value) {
    if (OnMap(provinceId)) Values()[static_cast<std::size_t>(provinceId)].strategic = value;
}

// Overwrites values set earlier but leaves occupants in place; an id without a province gets 0.
void LoadProvinceStrategicValues() {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        Values()[static_cast<std::size_t>(id)].strategic = province != nullptr ? province->GetStrategicValue() : 0;
    }
}

float GetProvinceStrategicValue(const CProvince& province) {
    return static_cast<float>(GetProvinceStrategicValueOf(province.GetId()));
}

CAIProvinceOccupant* GetProvinceOccupant(std::int32_t provinceId) {
    return OnMap(provinceId) ? Values()[static_cast<std::size_t>(provinceId)].occupant : nullptr;
}

// A province holds one occupant, so a new one replaces the last without deleting it.
void SetProvinceOccupant(std::int32_t provinceId, CAIProvinceOccupant* occupant) {
    if (OnMap(provinceId)) Values()[static_cast<std::size_t>(provinceId)].occupant = occupant;
}

bool ProvinceAllowsMerging(const CProvince& province) {
    const CAIProvinceOccupant* occupant = GetProvinceOccupant(province.GetId());
    return occupant == nullptr || occupant->AllowsMerging(province);
}

// Drops the occupant pointers without destroying the objects.
void ClearProvinceAIValues() { Values().fill(ProvinceAIValues{}); }
