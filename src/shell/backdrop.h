// The frame around the centred 800 x 600 area on screens larger than 800 x
// 600: a black backdrop over the whole screen and four border pictures
// around the area. On an 800 x 600 screen none of it is made or drawn.
#pragma once

#include <array>
#include <cstdint>

#include "core/records.h"

// The four border pictures, by where they stand.
inline constexpr const char* kBorderPictureFiles[4] = {
    "gfx\\frontend\\bg_highl.bmp", "gfx\\frontend\\bg_hight.bmp", "gfx\\frontend\\bg_highr.bmp",
    "gfx\\frontend\\bg_highb.bmp"};

// Where the four border pictures stand around the centred area: left at
// (ox - 240, oy - 212), top at (ox, oy - 212), right at (ox + 800, oy) and
// bottom at (ox - 240, oy + 600).
std::array<Point, 4> BorderPlaces();

// True when the back buffer is wider than 800 or higher than 600 pixels.
bool IsLargeScreen();
// Makes the black backdrop of the screen's size when it does not exist yet
// and copies it onto the back buffer at (0, 0).
void ShowBackdrop();
// Makes the four border pictures when they do not exist yet and draws them
// at their places.
void ShowBorderSprites();
// Deletes the backdrop and the border pictures.
void ReleaseBackdrop();
bool HasBackdrop();
