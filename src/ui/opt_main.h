// The in-game options menu. Stand-in until the menus are built: it is open
// while the object exists, and takes no event.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class COptMain : public CurrentObject<COptMain> {
public:
    COptMain() = default;
    virtual ~COptMain() = default;

    // Asked first for every event to the global identity; an answer other
    // than 0 ends the delivery.
    virtual int HandleEvent(CKVEvent* event);
};

// The options menu while it is open, else null.
inline COptMain* GetOptionsMenu() { return COptMain::GetCurrent(); }
