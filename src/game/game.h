// The running game. Stand-in until the game object is built: it carries the
// seed and the file it was made with, rebuilds the religious flags, loads
// the provinces' map data and builds the owner areas when made from a file,
// puts the map into the display list with the player's known world and the
// political mode, and takes it out and frees the owner areas, the flags and
// the geography's per-game lists when deleted; the flags that the engine
// reads (running, held, started, ended, failed, end confirmed), the winner,
// the consistency value, a handler that takes nothing, the save and load
// step of each frame (nothing to do yet) and the game object list.
#pragma once

#include <cstdint>
#include <string>

#include "core/current_object.h"
#include "core/game_services.h"
#include "core/kv_object.h"

class CKVEvent;

class CKVGame : public CurrentObject<CKVGame> {
public:
    // Becomes the current game; held until _CKVEVT_START_GAME_TIMER_.
    CKVGame();
    // A game from a scenario or save file ("%s.kvs" of the front end's
    // chosen name) with the random seed; its construction builds and loads
    // the whole game. The stand-in rebuilds the religious flags and the
    // owner areas; its destruction destroys both.
    CKVGame(std::int32_t seed, const char* path);
    virtual ~CKVGame();

    std::int32_t GetSeed() const { return seed_; }
    const std::string& GetPath() const { return path_; }
    // Carries out a pending save or load (once per in-game frame).
    void ProcessSaveLoadRequests() {}

    // The game's handler of global events: runs the centres of trade's
    // monthly, yearly and start passes; takes nothing.
    virtual int HandleEvent(CKVEvent* event);

    // True once the game map and the game's objects are live.
    bool IsRunning() const { return running_; }
    void SetRunning(bool running) { running_ = running; }
    // Held until its timer is started.
    bool IsHeld() const { return held_; }
    void SetHeld(bool held) { held_ = held; }
    // Set by _CKVEVT_GAME_STARTED_.
    bool HasStarted() const { return started_; }
    void SetStarted(bool started) { started_ = started; }
    bool HasEnded() const { return ended_; }
    void SetEnded(bool ended) { ended_ = ended; }
    // Something went wrong while the game was built.
    bool IsFailed() const { return failed_; }
    void SetFailed(bool failed) { failed_ = failed; }
    bool IsEndConfirmed() const { return endConfirmed_; }
    void SetEndConfirmed(bool confirmed) { endConfirmed_ = confirmed; }
    // 0 = none.
    std::int32_t GetWinner() const { return winner_; }
    void SetWinner(std::int32_t countryIndex) { winner_ = countryIndex; }
    std::int32_t GetConsistencyValue() const { return consistency_; }
    void SetConsistencyValue(std::int32_t value) { consistency_ = value; }

    // The countries and the game's other listed objects; the global chain
    // offers events to them last.
    CKVObjectList& GetObjectList() { return objects_; }

private:
    std::int32_t seed_ = 0;
    std::string path_;
    bool running_ = false;
    bool held_ = true;
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool endConfirmed_ = false;
    std::int32_t winner_ = 0;
    std::int32_t consistency_ = 0;
    CKVObjectList objects_;
    // Made from a scenario or save: it loaded the provinces and owns the
    // game's religious flags and owner areas.
    bool initialised_ = false;
};

// The current game, or null outside a game.
inline CKVGame* GetCurrentGame() { return CKVGame::GetCurrent(); }

// IsAuthority and IsGameRunning (core/game_services.h) answer from the game
// once start-up has connected it.

// The current game's flags as the engine reads them (all false outside a
// game).
GameFlags GetCurrentGameFlags();

// True when the network object exists and the session has more than one
// player.
bool IsMultiplayerGame();
