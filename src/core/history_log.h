// The history log logs\history.txt: dated lines about the player's game.
#pragma once

#include "core/text_helpers.h"

// Appends one line; while a game runs it starts with the game date as
// stored ("1500-00-00 : " on 1 January 1500). Lines are buffered and reach
// the file at the next FlushHistoryLog or CloseHistoryLog (and at exit). A
// log that cannot be opened loses the lines, says so once on standard
// error, and is not tried again before the next flush point.
void LogHistory(const char* format, ...) VASTMERE_PRINTF(1, 2);
// The frame's flush point (also after a save and when a game ends): the
// buffered lines go to the file, and a log that could not be opened may be
// tried again by the next line.
void FlushHistoryLog();
// Empties logs\history.txt (start-up) and closes the stream.
void TruncateHistoryLog();
// Closes the stream (tests, shutdown); a failure to open is said again.
void CloseHistoryLog();
