// The small arithmetic the country's economy shares: truncation toward
// zero that saturates instead of overflowing, and defines taken whole.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/defines.h"

namespace economy {

// trunc(x) as an int; beyond the int range it saturates, and a value that
// is not a number gives 0.
inline std::int32_t Whole(double x) {
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(x));
}

// trunc(define).
inline std::int32_t WholeDefine(int entry) { return Whole(GetDefine(entry)); }

}  // namespace economy
