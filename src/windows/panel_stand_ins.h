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
VASTMERE_STAND_IN_PANEL(CPeaceOfferWindow, "HEAD_PEA");
VASTMERE_STAND_IN_PANEL(CLoansWindow, "HEAD_LOA");
VASTMERE_STAND_IN_PANEL(CFinancialWindow, "HEAD_FIN");
VASTMERE_STAND_IN_PANEL(CLandMilitaryWindow, "HEAD_LAN");
VASTMERE_STAND_IN_PANEL(CNavalMilitaryWindow, "HEAD_NAV");
VASTMERE_STAND_IN_PANEL(CReligionWindow, "HEAD_REL");
VASTMERE_STAND_IN_PANEL(CDomesticWindow, "HEAD_DOMESTIC");
VASTMERE_STAND_IN_PANEL(CVassalWindow, "HEAD_VASSAL");

#undef VASTMERE_STAND_IN_PANEL

// Stand-in: the country panel remembers the country it is to show.
class CCountryWindow : public CStandInPanel {
public:
    explicit CCountryWindow(CKVPlayer* owner) : CStandInPanel(owner, "HEAD_CIW") {}
    void SetCountry(std::int32_t index) { country_ = index; }
    std::int32_t GetCountry() const { return country_; }

private:
    std::int32_t country_ = -1;
};

