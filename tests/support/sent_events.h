// What this machine executed and sent since the last look: the outgoing
// packets rebuilt into events as the other machines would rebuild them
// (the kinds must be registered), and the outgoing list emptied.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/net_event.h"
#include "core/scheduler.h"

namespace test {

struct SentEvent {
    std::uint16_t type = 0;
    CKVID target;
    std::unique_ptr<CKVEvent> event;
};

inline std::vector<SentEvent> TakeSentEvents() {
    std::vector<SentEvent> sent;
    GetScheduler().GetOutgoingEvents().ForEach([&](CKVNetEvent* packet) {
        if (CKVEvent* event = EventFromPacket(*packet))
            sent.push_back({event->GetType(), event->GetTarget(), std::unique_ptr<CKVEvent>(event)});
    });
    GetScheduler().FlushOutgoingEvents();
    return sent;
}

inline std::vector<std::uint16_t> SentTypes(const std::vector<SentEvent>& sent) {
    std::vector<std::uint16_t> types;
    for (const SentEvent& s : sent) types.push_back(s.type);
    return types;
}

}  // namespace test
