// The date block of saves and scenarios: { day = N month = <month name>
// year = N }.
#pragma once

#include "core/game_date.h"

class CLSList;
class ParseContext;

// Reads a date block whose "{" was just read, keys in any order, up to and
// including its "}". A day of 30 and above reads as 29, below 0 as 0; an
// unknown month word reports "Unknown month" and keeps the month. 0 after
// the "}"; -2 at any other key ("Date : Unexpected field"); -1 at the end
// of the file.
int ReadDate(ParseContext* context, GameDate& date);
// A date block as a key's value. A value that opens no block is reported
// as "No left curly" and the reading goes on (1); else 1 after the block's
// "}", or the block's failure (-1, -2).
int ReadDateBlockValue(ParseContext* context, GameDate& date);
// The block as day, month, year.
CLSList* WriteDate(const GameDate& date);
