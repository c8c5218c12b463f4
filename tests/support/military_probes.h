// Military probes for the headless campaign: on the authority, a plan of a
// test type under the king of some computer-run countries takes two of the
// king's armies, marches one to the other by land and merges them, and
// sends a third across the sea with a transport plan. The counts tell what
// happened; a replaying client runs none of it.
#pragma once

#include <cstdint>

struct MilitaryProbeCounts {
    std::int32_t plans = 0;       // probes started
    std::int32_t marches = 0;     // armies sent by land
    std::int32_t merges = 0;      // merge requests sent
    std::int32_t transports = 0;  // transport plans begun
    std::int32_t landed = 0;      // transport plans finished (the army ashore)
};

// Starts probes under the running kings of up to `countries` computer-run
// countries with at least two armies; the number started.
std::int32_t StartMilitaryProbes(std::int32_t countries);
const MilitaryProbeCounts& GetMilitaryProbeCounts();
void ResetMilitaryProbeCounts();
