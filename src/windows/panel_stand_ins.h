// Side-bar panels whose own windows come later. Each stand-in is the base
// window on "iw_none.bmp" writing its title key's text into the player's
// status title when it is shown.
#pragma once

#include <cstdint>

#include "windows/information_window.h"

#define VASTMERE_STAND_IN_PANEL(Name, Key)                              \
    class Name : public CStandInPanel {                                 \
    public:                                                             \
        explicit Name(CKVPlayer* owner) : CStandInPanel(owner, Key) {} \
    }

// Stand-ins, each until its window is built.
VASTMERE_STAND_IN_PANEL(CCoTWindow, "HEAD_COT");
VASTMERE_STAND_IN_PANEL(CColonistWindow, "HEAD_COLP");
VASTMERE_STAND_IN_PANEL(CMerchantWindow, "HEAD_MER");
VASTMERE_STAND_IN_PANEL(CGoodsWindow, "HEAD_GOODS");
VASTMERE_STAND_IN_PANEL(CMissionWindow, "HEAD_MIS");
VASTMERE_STAND_IN_PANEL(CMissionaryWindow, "HEAD_MSW");

#undef VASTMERE_STAND_IN_PANEL
