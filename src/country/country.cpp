#include "country/country.h"

#include "core/event_routes.h"
#include "world/stability.h"

namespace {
CKVCountry* g_countryTable[kCountryTableSize] = {};
std::int32_t g_emperor = 0;
std::int32_t g_supportingElectors = 0;

bool IsTableIndex(std::int32_t index) { return index >= 0 && index < kCountryTableSize; }
}  // namespace

CKVCountry::CKVCountry(std::int32_t index) : technology_(std::make_unique<CKVTechnologyBase>()) {
    SetID(kIdTypeCountry, index);
    if (IsTableIndex(index)) g_countryTable[index] = this;
    technology_->SetOwner(this);
    technology_->stability.SetLevel(kMaxStability);
}

CKVCountry::~CKVCountry() {
    const std::int32_t index = GetIndex();
    if (IsTableIndex(index) && g_countryTable[index] == this) g_countryTable[index] = nullptr;
}

int CKVCountry::HandleEvent(CKVEvent* /*event*/) { return 0; }

CKVCountry* GetCountryByIndex(std::int32_t index) {
    return IsTableIndex(index) ? g_countryTable[index] : nullptr;
}

std::int32_t GetEmperorIndex() { return g_emperor; }
void SetEmperorIndex(std::int32_t index) { g_emperor = index; }

std::int32_t CountSupportingElectors(const CKVCountry* country) {
    if (g_emperor == 0 || country == nullptr) return 0;
    return g_supportingElectors;
}
void SetSupportingElectors(std::int32_t count) { g_supportingElectors = count; }
