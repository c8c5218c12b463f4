// The display list. Stand-in until drawing is built: it takes no event.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class CDisplayList : public CurrentObject<CDisplayList> {
public:
    CDisplayList() = default;
    virtual ~CDisplayList() = default;

    // Offers an event (the animation tick) to the drawable objects.
    virtual int OfferEvent(CKVEvent* event);
};

inline CDisplayList* GetDisplayList() { return CDisplayList::GetCurrent(); }
