// The map dots' ten-day reminder, for the game's rules: they name the dots
// without drawing them.
#pragma once

class CShowDots;

// Posts the reminder (a local event) to the dots' player ten game days
// ahead; the player then clears the dots. Nothing without dots.
void ScheduleGenericEventInTenDays(CShowDots* dots);
// The interface root's map dots; null without a root or dots.
CShowDots* GetMapDots();
