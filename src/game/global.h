// The global game state. Stand-in until it is built: a handler of global
// events that takes nothing.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class CKVGlobal : public CurrentObject<CKVGlobal> {
public:
    CKVGlobal() = default;
    virtual ~CKVGlobal() = default;

    // Offered every global event once the game runs; its answer is ignored.
    virtual int HandleEvent(CKVEvent* event);
};

inline CKVGlobal* GetGlobalState() { return CKVGlobal::GetCurrent(); }
