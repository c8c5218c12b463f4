/*
 * Draws the version text through a font looked up by name; without it nothing is drawn.
 */
#include "frontend/version_line.h"

#include "game/game_setup.h"
#include "shell/font.h"
#include "ui/interface_colours.h"

void DrawVersionLine(CImage& target) {
    if (CFont* font = GetFont("10.bmp"))
        font->DrawLeftShadowed(GetVersionText(), 1, 1, target, GetInterfaceColour(kColourInfo));
}
