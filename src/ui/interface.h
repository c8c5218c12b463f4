// The interface root. Stand-in until the interface is built: a handler of
// global events that takes nothing.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class CInterface : public CurrentObject<CInterface> {
public:
    CInterface() = default;
    virtual ~CInterface() = default;

    // When it answers 0 the game object list is asked.
    virtual int HandleEvent(CKVEvent* event);
};

inline CInterface* GetInterface() { return CInterface::GetCurrent(); }
