#include "core/critical_error.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/dialog.h"
#include "platform/system.h"

bool CriticalError(const char* format, ...) {
    char message[kStringSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    char text[kStringSize];
    FormatString(text, "Assertion failed: %s\nDo you want to continue?", message);

    switch (platform::GetDialog().Show("Critical error!", text,
                                       platform::DialogButtons::AbortRetryIgnore)) {
        case platform::DialogAnswer::Abort:
            std::fflush(nullptr);
            if (platform::IsDebuggerAttached()) std::raise(SIGTRAP);
            std::_Exit(kCriticalErrorExitCode);
        case platform::DialogAnswer::Retry:
            std::fflush(nullptr);
            if (platform::IsDebuggerAttached()) {
                std::raise(SIGTRAP);
                break;
            }
            std::_Exit(kCriticalErrorExitCode);
        default:
            break;
    }
    return false;
}
