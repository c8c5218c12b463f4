// Where the platform layer's messages go. The layer knows no log file of the
// game: the engine installs a sink at start-up (its mod debug log); until
// then, and after the sink is taken away, messages go to standard error.
#pragma once

namespace platform {

// Receives one message: the reporting source file's name (no folders), its
// line and the formatted text.
using LogSink = void (*)(const char* file, int line, const char* text);

// Installs the sink; null goes back to standard error.
void SetLogSink(LogSink sink);

// Formats a message (printf conventions, program-constant formats only) and
// hands it to the sink. Long messages are cut at 1,023 bytes.
void LogMessage(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace platform

// One message of the platform layer, with the reporting file and line.
#define PLATFORM_LOG(...) ::platform::LogMessage(__FILE__, __LINE__, __VA_ARGS__)
