#include "core/timer.h"

namespace {
GameDate g_currentDate;
}

GameDate GetCurrentDate() { return g_currentDate; }

void SetCurrentDate(const GameDate& date) { g_currentDate = date; }
