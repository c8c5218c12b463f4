// The natives of a province. Stand-in until "Leaders, sieges and natives":
// the natives definition of a province, and the natives' rising, which
// only records the provinces it was asked for.
#pragma once

#include <cstdint>
#include <vector>

// The index of the natives definition of the province: its region's, 0
// outside the geography tables.
std::int32_t GetProvinceNatives(std::int32_t province);
// On the authority the natives of the province rise as an army of the
// natives country. Stand-in: records the province.
void SpawnNativeArmy(std::int32_t province);
// Stand-in only: the provinces whose natives rose, in order, since the
// last reset.
const std::vector<std::int32_t>& GetNativeRisings();
void ResetNativeRisings();
