// The arithmetic of the plans that raise armies and build fleets: how a
// wanted number rounds to whole units, and how a province's capacity is
// shared out among the kinds still to build.
#pragma once

#include <array>
#include <cstdint>

// x rounded to the nearest multiple of the step ((x + step / 2) / step x
// step) when positive, else 0: 1499 men make 1000 cavalry, 1500 make 2000.
std::int32_t RoundToStep(std::int32_t x, std::int32_t step);

// The batches of a province, in units of the unit sizes: each kind wants
// its remaining count rounded to whole units; the capacity goes to
// infantry (warships), then cavalry (galleys), then artillery
// (transports); for an army what is left after artillery goes to infantry.
// A unit size of 0 builds nothing of that kind.
std::array<std::int32_t, 3> ShareCapacity(const std::array<std::int32_t, 3>& remaining,
                                          const std::array<std::int32_t, 3>& unitSizes, std::int32_t capacity,
                                          bool army);

// An army's batches (men, men, pieces) may be ordered only while the
// country's troops with them (artillery counted 100 each) stay within
// 3 x its maximum manpower.
bool ArmyBatchesFitManpower(const std::array<std::int32_t, 3>& batchMen, std::int64_t totalInfantry,
                            std::int64_t totalCavalry, std::int64_t totalArtillery, std::int64_t maxManpower);
