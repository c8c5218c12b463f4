// The pictures every in-game window shares, which the shell loads at
// start-up and frees at shutdown: the window frames and the text buttons,
// each with its palette (the interface colours are ui/interface_colours.h,
// the console ui/console.h, the lag window ui/lag_window.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CImage;

// One set of the nine window-frame pictures: b, bl, br, c, cl, cr, t, tl,
// tr, each with the interface palette "palette_window.act".
struct WindowFrameSet {
    std::array<std::unique_ptr<CImage>, 9> pictures;
    std::int32_t tile = 16;
    bool top = false;
};
// The set of 16-pixel tiles ("ibb\win_*.bmp"), or of 8-pixel tiles
// ("ibb\win8_*.bmp", "ibb\wintop_*.bmp" for the top set).
// The set becomes the one windows of its tile and top flag use, until it is
// freed.
WindowFrameSet* LoadWindowFrames(std::int32_t tile, bool top);
void FreeWindowFrames(WindowFrameSet* set);
// The set in use for tile 16, or for tile 8 with or without the top flag;
// null when none is loaded.
WindowFrameSet* GetWindowFrames(std::int32_t tile, bool top);

// The text-button pieces "tb" and "tbsmall": plain, over, down and
// disabled states of the left, centre and right piece, with the interface
// palette "palette_ibb.bmp".
void LoadTextButtonPictures();
void FreeTextButtonPictures();
std::int32_t GetTextButtonPictureCount();
// One piece (null before LoadTextButtonPictures or for an index outside
// the sets): set 0 "tb", 1 "tbsmall"; state 0 plain, 1 over, 2 down,
// 3 disabled; piece 0 centre, 1 left, 2 right.
CImage* GetTextButtonPiece(std::int32_t set, std::int32_t state, std::int32_t piece);


// Opens the winner or loser front-end page for the ended game
// (ui/end_of_game_page.cpp).
void ShowEndOfGamePage();
