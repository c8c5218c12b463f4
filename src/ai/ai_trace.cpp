/*
 * Formats debug lines and hands them to one shared hook.
 */
#include "ai/ai_trace.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

// Built at its first use, so it can be set from any start-up code.
std::function<void(const char*)>& Hook() {
    static std::function<void(const char*)> hook;
    return hook;
}

}  // namespace

void SetAITraceHook(std::function<void(const char*)> hook) { Hook() = std::move(hook); }

bool IsAITracing() { return static_cast<bool>(Hook()); }

void AITrace(const char* format, ...) {
    if (!IsAITracing() || format == nullptr) return;
    // Longer text is cut to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Hook()(line);
}
