#include "country/country.h"

#include "core/event_routes.h"

namespace {
CKVCountry* g_countryTable[kCountryTableSize] = {};

bool IsTableIndex(std::int32_t index) { return index >= 0 && index < kCountryTableSize; }
}  // namespace

CKVCountry::CKVCountry(std::int32_t index) {
    SetID(kIdTypeCountry, index);
    if (IsTableIndex(index)) g_countryTable[index] = this;
}

CKVCountry::~CKVCountry() {
    const std::int32_t index = GetIndex();
    if (IsTableIndex(index) && g_countryTable[index] == this) g_countryTable[index] = nullptr;
}

int CKVCountry::HandleEvent(CKVEvent* /*event*/) { return 0; }

CKVCountry* GetCountryByIndex(std::int32_t index) {
    return IsTableIndex(index) ? g_countryTable[index] : nullptr;
}
