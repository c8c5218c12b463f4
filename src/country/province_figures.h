// What the national economy reads of a province's own economy: its tax
// income, its effective manpower, its population growth and its supply.
//
// Stand-in until the province economy is built: the tax income is the base
// tax value, the effective manpower the province's manpower, the growth and
// the supply plain values per province that tests and the game set (0 and
// 1000 until set). The national rules call only these. The province's
// looting and the date of its last change of owner are plain values too
// (not looted; no date) until provinces change hands by their own rules.
#pragma once

#include <cstdint>

#include "core/game_date.h"

class CKVCountry;
class CProvince;

float ProvinceTaxIncome(const CProvince& province);
float ProvinceEffectiveManpower(const CProvince& province);
// Yearly growth of the city's population, per mille.
float ProvincePopulationGrowth(const CProvince& province);
// Thousands of men the province feeds for the country.
float ProvinceSupply(const CProvince& province, const CKVCountry& country);

bool ProvinceIsLooted(const CProvince& province);
GameDate ProvinceNationalismDate(const CProvince& province);

void SetProvincePopulationGrowth(std::int32_t province, float growth);
void SetProvinceSupply(std::int32_t province, float supply);
void SetProvinceLooted(std::int32_t province, bool looted);
void SetProvinceNationalismDate(std::int32_t province, const GameDate& date);
// Back to 0 growth and 1000 supply everywhere, nothing looted and no dates.
void ResetProvinceFigures();
