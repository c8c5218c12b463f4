/*
 * Whole-number arithmetic on its arguments alone, with no world state read. Sums and products run
 * in 64 bits so that large counts do not overflow halfway.
 */
#include "ai/build_unit_rules.h"

#include <algorithm>

std::int32_t RoundToStep(std::int32_t x, std::int32_t step) {
    if (x <= 0 || step <= 0) return 0;
    const std::int64_t rounded = (std::int64_t{x} + step / 2) / step * step;
    // The cap is the largest multiple of the step that fits in 32 bits, so a huge count still
    // comes out in whole steps.
    return static_cast<std::int32_t>(std::min<std::int64_t>(rounded, 0x7FFFFFFF / step * step));
}

std::array<std::int32_t, 3> ShareCapacity(const std::array<std::int32_t, 3>& remaining,
                                          const std::array<std::int32_t, 3>& unitSizes, std::int32_t capacity,
                                          bool army) {
    std::array<std::int32_t, 3> batch{};
    std::int64_t k = std::max(0, capacity);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t size = unitSizes[i];
        const std::int64_t wanted = size > 0 ? (std::int64_t{size / 2} + remaining[i]) / size : 0;
        const std::int64_t given = std::max<std::int64_t>(0, std::min(k, wanted));
        batch[i] = static_cast<std::int32_t>(given);
        k -= given;
    }
    // Left-over capacity goes past what infantry still needs: capacity 5 with 2, 1 and 0 units
    // wanted gives 4, 1 and 0.
    if (army && k > 0 && unitSizes[0] > 0) batch[0] += static_cast<std::int32_t>(k);
    return batch;
}

bool ArmyBatchesFitManpower(const std::array<std::int32_t, 3>& batchMen, std::int64_t totalInfantry,
                            std::int64_t totalCavalry, std::int64_t totalArtillery, std::int64_t maxManpower) {
    const std::int64_t troops = 100 * std::int64_t{batchMen[2]} + batchMen[0] + batchMen[1] + 100 * totalArtillery +
                                totalInfantry + totalCavalry;
    // Equality passes: a maximum of 10 allows 30 troops and refuses 31.
    return !(3 * maxManpower < troops);
}
