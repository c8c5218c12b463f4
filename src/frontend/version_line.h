// The program's version line in the top-left corner of the screen, as the
// main menu shows it: the version text (with the active mod's name) in the
// small font with a one-pixel shadow.
#pragma once

class CImage;

// Draws the version line at (1, 1) of the target (the whole screen, not the
// centred front-end area).
void DrawVersionLine(CImage& target);
