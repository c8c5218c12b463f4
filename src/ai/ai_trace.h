// The computer player's debug traces: lines no screen shows, handed to a
// hook while one is set (tests, a developer looking into the agents).
// Without a hook nothing is formatted.
#pragma once

#include <functional>

#include "core/text_helpers.h"

// An empty hook turns the traces off.
void SetAITraceHook(std::function<void(const char*)> hook);
bool IsAITracing();
void AITrace(const char* format, ...) VASTMERE_PRINTF(1, 2);
