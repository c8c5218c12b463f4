// The critical-error box: the report of last resort for fatal start-up
// errors, data consistency errors and script parse errors.
#pragma once

#include "core/text_helpers.h"

// Shows "Assertion failed: <message>\nDo you want to continue?" titled
// "Critical error!" with Abort, Retry and Ignore. Abort ends the program;
// Retry stops in a debugger (ends the program without one); Ignore returns.
// Always returns false.
bool CriticalError(const char* format, ...) VASTMERE_PRINTF(1, 2);

// The exit code of a program ended from the box.
inline constexpr int kCriticalErrorExitCode = 3;
