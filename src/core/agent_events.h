// The computer player's agents exist on the authority alone; their dated
// events (AI ticks, resource ticks) wait apart from the shared heap, so that
// they never change the order in which every machine's heap gives out its
// same-date events. The scheduler routes every dated event addressed to an
// agent identity here and runs them after the shared events that are due.
#pragma once

#include <cstdint>
#include <functional>

class CKVEvent;

// Every agent event waiting, in no particular order.
void ForEachAgentEvent(const std::function<void(CKVEvent*)>& fn);
std::int32_t AgentEventCount();
