// The natives' rising. Stand-in until "Leaders, sieges and natives": it
// only records the provinces it was asked for.
#pragma once

#include <cstdint>
#include <vector>

// On the authority the natives of the province rise as an army of the
// natives country. Stand-in: records the province.
void SpawnNativeArmy(std::int32_t province);
// Stand-in only: the provinces whose natives rose, in order, since the
// last reset.
const std::vector<std::int32_t>& GetNativeRisings();
void ResetNativeRisings();
