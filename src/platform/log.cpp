/*
 * Formats each platform message into a fixed buffer and hands it, with the bare file name, to the
 * installed sink or standard error; the sink pointer is atomic, so it can be swapped while other
 * threads log.
 */
#include "platform/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

void ToStandardError(const char* file, int line, const char* text) {
    std::fprintf(stderr, "%s:%d %s", file, line, text);
}

std::atomic<LogSink> g_sink{nullptr};

// The part of a path after its last slash or backslash.
const char* BaseName(const char* path) {
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') last = p + 1;
    return last;
}

}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink); }

void LogMessage(const char* file, int line, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Loaded once, so the null test and the call see the same pointer.
    LogSink sink = g_sink.load();
    (sink != nullptr ? sink : ToStandardError)(BaseName(file != nullptr ? file : ""), line, text);
}

}  // namespace platform
