// Faults nobody would hear of otherwise: a settings file the game cannot
// read whole, a folder or file it cannot write, a log it cannot open, a
// setting it had to change. Each is written to standard error, and to the
// mod debug log when that log is on, so that a player without the log
// still learns why the game did not do what the files say.
#pragma once

#include "core/text_helpers.h"

// Writes the message to standard error and the mod debug log. The caller
// reports each fault once.
void ReportFault(const char* format, ...) VASTMERE_PRINTF(1, 2);

// The mod debug log entry of a data file that gave nothing: "<name> was
// not found!\n" when it is missing, "<name> is empty!\n" when it is there
// but empty, "<name> holds nothing that could be read!\n" otherwise.
void LogMissingDataFile(const char* path, const char* name);
