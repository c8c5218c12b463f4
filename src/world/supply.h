// What a province gives the armies and fleets of a country standing in it:
// its supply, whether it supplies them at all, and its attrition. The units
// ask only these. Stand-in until supply is built: no supply anywhere, every
// province supplies, and the attrition limit of the province's terrain.
#pragma once

#include <cstdint>

class CKVCountry;
class CProvince;

std::int32_t GetProvinceSupply(const CProvince* province, const CKVCountry* country);
bool IsProvinceInSupply(const CProvince* province, const CKVCountry* country);
std::int32_t GetProvinceAttrition(const CProvince* province, const CKVCountry* country);
