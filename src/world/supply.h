// What a province gives the armies and fleets of a country standing in it:
// its supply and its attrition. Stand-in until supply is built: no supply
// anywhere, and the attrition limit of the province's terrain.
#pragma once

#include <cstdint>

class CKVCountry;
class CProvince;

std::int32_t GetProvinceSupply(const CProvince* province, const CKVCountry* country);
std::int32_t GetProvinceAttrition(const CProvince* province, const CKVCountry* country);
