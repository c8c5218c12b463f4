/*
 * Posts dated ticks to agents and draws the random waits between them.
 */
#include "ai/ai_tick.h"

#include <algorithm>

#include "ai/agent.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_date.h"
#include "core/random.h"
#include "frontend/config_record.h"

void ScheduleAITick(CAIAgent* agent, std::int32_t days, std::int32_t value) {
    if (agent == nullptr) return;
    auto* tick = new CKVIntEvent(_CKVEVT_AI_TICK_, agent->GetID(), value);
    GameDate date = GetCurrentDate();
    AddDaysToDate(date, days);
    PostEventAt(tick, date);
}

std::int32_t GetAIDelay(std::int32_t base, std::int32_t spread) {
    const std::int32_t k = std::clamp(GetAIAggressiveness(), 0, 4);
    // With k = 2, a base of 10 and a spread of 5 become 8 and 4, so the answer is 8 to 11 days.
    const std::int32_t b = std::max(base - base * k / 10, 1);
    const std::int32_t s = std::max(spread - spread * k / 10, 1);
    return b + RandomBelow(s);
}
