// The computer player's clock: agents post themselves dated AI ticks, many
// of them a number of days drawn by GetAIDelay, which the aggressiveness
// option shortens.
#pragma once

#include <cstdint>

class CAIAgent;

// Posts the agent, on this machine only, an AI tick carrying the value and
// dated today plus the days (0: due at once).
void ScheduleAITick(CAIAgent* agent, std::int32_t days, std::int32_t value);

// An interval in days: with k the options record's AI aggressiveness
// (0 to 4), base and spread
// each lose k tenths (truncated) and are raised to at least 1; the answer
// is the base plus RandomBelow(spread).
std::int32_t GetAIDelay(std::int32_t base, std::int32_t spread);
