// Which natives live in a province: the natives definition that follows
// the province's religion, else that of its region (areas carry none).
// Its picture set (a country index) chooses the natives' picture and the
// picture of a city in an unowned province.
#pragma once

#include <cstdint>

// The index of the natives definition of the province, -1 when the
// province, its region or the geography database gives none.
std::int32_t GetProvinceNatives(std::int32_t province);
// The picture set of the province's natives: the definition's country
// (its tag, else the natives country); 0 without a definition.
std::int32_t GetProvinceNativesPictureSet(std::int32_t province);
