// Small text helpers of the shell: the date as the player reads it, token
// replacement in localised texts, and appending to a 256-character buffer.
#pragma once

#include <cstddef>

#include "core/game_date.h"
#include "core/text_helpers.h"

// Writes the date as the localised "DATE_FORMAT" lays it out: "<day>" (the
// calendar day plus one), "<month>" (the month's name from "JANUARY" to
// "DECEMBER") and "<year>" are replaced wherever they stand, in any case.
// Returns the destination.
char* FormatDate(char (&destination)[kShortStringSize], const GameDate& date);

// The text key of a month's name, "JANUARY" (0) to "DECEMBER" (11); a
// month outside the year is brought into it.
const char* GetMonthNameKey(int month);

// Writes into the destination (of the given size; a result that does not
// fit is cut) the source with every occurrence of the token replaced. With
// caseSensitive off the search ignores case (of Windows-1252 letters); the
// copied pieces keep their own case. Any null argument, or a destination
// of no size, leaves the destination untouched; an empty token replaces
// nothing.
void ReplaceToken(const char* source, char* destination, std::size_t destinationSize,
                  const char* token, const char* replacement, bool caseSensitive);

// Appends the text to the buffer; the buffer, or null (and the buffer
// unchanged) when the result would not fit in its 256 characters.
char* AppendShortString(const char* text, char (&buffer)[kShortStringSize]);
