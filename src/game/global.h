// The global game state. Stand-in until it is built: a handler of global
// events that takes nothing, its start-up Init and shutdown Release (which
// load and free nothing yet) and the tutorial flag of the scenario header.
#pragma once

#include <cstdint>

#include "core/current_object.h"

class CKVEvent;

class CKVGlobal : public CurrentObject<CKVGlobal> {
public:
    CKVGlobal() = default;
    virtual ~CKVGlobal() = default;

    // Offered every global event once the game runs; its answer is ignored.
    virtual int HandleEvent(CKVEvent* event);

    // Reads the technology tables and makes the records a game needs
    // (start-up, re-initialisation); Release frees them again.
    void Init() { initialised_ = true; }
    void Release() { initialised_ = false; }
    bool IsInitialised() const { return initialised_; }

    // The running scenario's tutorial flag (0 without a scenario).
    std::uint8_t GetFrameFlag() const;

private:
    bool initialised_ = false;
};

inline CKVGlobal* GetGlobalState() { return CKVGlobal::GetCurrent(); }

// The fantasy switch of the global game state: cleared when a save's
// global data are read, set when their `desc` is "fantasy". With it on
// every religion is in play and every conversion allowed.
bool IsFantasyGame();
void SetFantasyGame(bool fantasy);
