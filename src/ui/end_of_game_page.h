// The step from an ended game to the front end's winner or loser page.
// ShowEndOfGamePage (declared in ui/interface_resources.h) works out the
// page and its text while the game still stands; the page shows the text.
#pragma once

#include <cstdint>
#include <string>

// The front-end page ids of the two pages.
inline constexpr std::int32_t kWinnerPageId = 8;
inline constexpr std::int32_t kLoserPageId = 9;

// The text the end-of-game page shows: GAME_NORMAL filled with the local
// player's victory points and GAME_WON or GAME_LOST; GAME_SURRENDER after
// a surrender. Empty before the first game ended.
const std::string& GetEndOfGameText();
// The page id the last ended game asked for (8 or 9; -1 before).
std::int32_t GetEndOfGamePageId();
void ResetEndOfGamePage();
