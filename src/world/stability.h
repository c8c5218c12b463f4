// The stability table of db\technologies\stability.txt: for each stability
// level from -3 to +3 the factor the province tax applies (the factor minus
// 1 is the change of tax), which the windows show too.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kMinStability = -3;
inline constexpr std::int32_t kMaxStability = 3;

// Sets every factor to 1 and reads stability.txt (start-up). Problems go
// to the mod debug log.
void LoadStability();
// The factor of a stability level (a level outside -3..+3 takes the
// nearest one).
float GetStabilityTaxFactor(std::int32_t stability);
