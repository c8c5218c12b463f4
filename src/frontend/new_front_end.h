// The front end. Stand-in until the front end is built: what the video
// device calls, whether a page is shown, and a handler of global events
// that takes nothing.
#pragma once

#include "core/current_object.h"

class CKVEvent;

// Deletes the front end's shared background pictures (none yet).
void FreeFrontEndImages();

class CNewFrontEnd : public CurrentObject<CNewFrontEnd> {
public:
    CNewFrontEnd() = default;
    virtual ~CNewFrontEnd() = default;

    // The active flag: a page is shown.
    bool HasActivePage() const { return active_; }
    void SetActivePage(bool active) { active_ = active; }

    // Asked for global events while no game runs, after the options menu.
    virtual int HandleEvent(CKVEvent* event);

private:
    bool active_ = false;
};

inline CNewFrontEnd* GetFrontEnd() { return CNewFrontEnd::GetCurrent(); }
