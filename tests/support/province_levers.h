// Levers tests pull on a province's own rules: a revolt risk reached
// through the province's event term (for an owned province; the other
// terms stay as they are).
#pragma once

#include <cstdint>

#include "world/Province.h"

namespace test {

inline void SetRevoltRiskTo(CProvince& province, std::int32_t risk) {
    province.province_revoltrisk = 1000;
    province.province_revoltrisk = risk + 1000 - province.GetRevoltRisk();
    if (province.province_revoltrisk < 0) province.province_revoltrisk = 0;
}

}  // namespace test
