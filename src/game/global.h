// The global game state. Stand-in until it is built: a handler of global
// events that takes nothing, its start-up Init and shutdown Release (which
// make and free only the state's own unit sprite, whose making loads the
// unit sprite definitions) and the tutorial flag of the scenario header.
#pragma once

#include <cstdint>
#include <memory>

#include "core/current_object.h"

class CKVEvent;
class CUnitSprite;

class CKVGlobal : public CurrentObject<CKVGlobal> {
public:
    CKVGlobal();
    virtual ~CKVGlobal();

    // Offered every global event once the game runs; its answer is ignored.
    virtual int HandleEvent(CKVEvent* event);

    // Reads the technology tables and makes the records a game needs
    // (start-up, re-initialisation); Release frees them again.
    void Init();
    void Release();
    bool IsInitialised() const { return initialised_; }

    // The running scenario's tutorial flag (0 without a scenario).
    std::uint8_t GetFrameFlag() const;

private:
    bool initialised_ = false;
    std::unique_ptr<CUnitSprite> unitSprite_;
};

inline CKVGlobal* GetGlobalState() { return CKVGlobal::GetCurrent(); }
