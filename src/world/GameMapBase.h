// The game map. Stand-in until the map is built: a handler of global events
// that takes nothing.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class CGameMap : public CurrentObject<CGameMap> {
public:
    CGameMap() = default;
    virtual ~CGameMap() = default;

    // Offered every global event once the game runs; its answer is ignored.
    virtual int HandleEvent(CKVEvent* event);
};

inline CGameMap* GetGameMap() { return CGameMap::GetCurrent(); }
