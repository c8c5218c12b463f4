// What waits in the scheduler, for tests of what a rule posts or sends.
#pragma once

#include <cstdint>
#include <vector>

#include "core/agent_events.h"
#include "core/event.h"
#include "core/game_date.h"
#include "core/kvid.h"
#include "core/scheduler.h"

namespace test {

struct WaitingEvent {
    std::int32_t type;
    GameDate date;
    bool sent;  // goes to the other machines too
    CKVID target;
};

// Every event waiting in the scheduler, dated or not.
inline std::vector<WaitingEvent> WaitingEvents() {
    std::vector<WaitingEvent> events;
    GetScheduler().ForEachEvent(
        [&](CKVEvent* e) { events.push_back({e->GetType(), e->GetDate(), e->GetSendFlag(), e->GetTarget()}); });
    ForEachAgentEvent(
        [&](CKVEvent* e) { events.push_back({e->GetType(), e->GetDate(), e->GetSendFlag(), e->GetTarget()}); });
    return events;
}

}  // namespace test
