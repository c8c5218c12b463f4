// The history log logs\history.txt: dated lines about the player's game.
#pragma once

#include "core/text_helpers.h"

// Appends one line; while a game runs it starts with the game date as
// stored ("1500-00-00 : " on 1 January 1500). A log that cannot be opened
// loses the line, and says so once on standard error.
void LogHistory(const char* format, ...) VASTMERE_PRINTF(1, 2);
// Empties logs\history.txt (start-up) and closes the stream.
void TruncateHistoryLog();
// Closes the stream (tests, shutdown); a failure to open is said again.
void CloseHistoryLog();
