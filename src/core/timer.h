// The game clock. Until the clock's ticks and speeds are built, only its
// current date exists here.
#pragma once

#include "core/game_date.h"

// Sets the clock's current date (start-up, loading and the date event).
void SetCurrentDate(const GameDate& date);
