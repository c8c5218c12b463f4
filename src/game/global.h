// The global game state. Stand-in until it is built: a handler of global
// events whose monthly pass recounts the technology groups' members and
// sends the white peace of due wars, which offers every tick to the
// alliances, its
// start-up Init (which reads the technology tables and makes the state's
// own unit sprite, whose making loads the unit sprite definitions) and
// shutdown Release, the fantasy switch and the tutorial flag of the
// scenario header.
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
    // Its monthly pass (every new month and the game's start) recounts the
    // members of the technology groups.
    virtual int HandleEvent(CKVEvent* event);

    // Reads the technology tables and makes the records a game needs
    // (start-up, re-initialisation), the creation records of db\revolt.txt
    // among them; Release frees them again.
    void Init();
    void Release();
    bool IsInitialised() const { return initialised_; }

    // The running scenario's tutorial flag (0 without a scenario).
    std::uint8_t GetFrameFlag() const;

    // Set when the global data of a save name the "fantasy" description:
    // research costs then ignore isolation and the western-contact rule.
    bool IsFantasy() const { return fantasy_; }
    void SetFantasy(bool on) { fantasy_ = on; }

private:
    // Frees the unit sprite definitions and the state's own unit sprite.
    void ReleaseUnitSprite();

    bool initialised_ = false;
    bool fantasy_ = false;
    std::unique_ptr<CUnitSprite> unitSprite_;
};

inline CKVGlobal* GetGlobalState() { return CKVGlobal::GetCurrent(); }

// The fantasy switch of the global game state: cleared when a save's
// global data are read, set when their `desc` is "fantasy". With it on
// every religion is in play and every conversion allowed.
bool IsFantasyGame();
void SetFantasyGame(bool fantasy);
