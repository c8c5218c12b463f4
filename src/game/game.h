// The running game. Stand-in until the game object is built: it carries
// only the running flag that the engine reads, and whether a game is
// being played.
#pragma once

class CKVGame {
public:
    CKVGame();
    virtual ~CKVGame();
    CKVGame(const CKVGame&) = delete;
    CKVGame& operator=(const CKVGame&) = delete;

    // True once the game map and the game's objects are live.
    bool IsRunning() const { return running_; }
    void SetRunning(bool running) { running_ = running; }

private:
    bool running_ = false;
};

// The current game, or null outside a game.
CKVGame* GetCurrentGame();
// True when a game has been initialised and is being played (the front
// end shows no page).
bool IsGameRunning();
