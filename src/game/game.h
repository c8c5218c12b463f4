// The running game. Built with a seed and the path of a scenario or save,
// it initialises in a fixed order (identity registries, the server router,
// a fresh local client, the leader server and the other rule objects, the
// provinces, the file, the game's end, each province's centre of trade,
// the map's display passes, the reserved countries and owner areas, the
// known world, the start event, the seeded generator with a fantasy
// scenario's random world, and the start box) and tears down in a fixed order, so that a
// load request can rebuild the same object in place. Saving and loading
// are requested by flags and carried out at the end of the in-game frame,
// the save first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/current_object.h"
#include "core/game_services.h"
#include "core/kv_object.h"

class CKVEvent;
class CKVGameEventServer;
class CKVServer;
class CKVCombatServer;
class CKVUnitServer;
class CStartupBox;

class CKVGame : public CurrentObject<CKVGame> {
public:
    // A bare game (tests and benchmarks build their world themselves).
    CKVGame();
    // A game from a scenario or save file with the random seed; its
    // construction initialises the whole game.
    CKVGame(std::int32_t seed, const char* path);
    virtual ~CKVGame();

    // The steps of initialisation; false when the file could not be
    // loaded (what was built stays for the teardown).
    bool Initialise();
    // Releases what Initialise built, in order.
    void Teardown();

    std::int32_t GetSeed() const { return seed_; }
    const std::string& GetPath() const { return path_; }

    // Requests carried out by ProcessSaveLoadRequests.
    void RequestSave(const char* path);
    void RequestLoad(const char* path);
    bool IsSaveRequested() const { return saveRequested_; }
    bool IsLoadRequested() const { return loadRequested_; }
    // Once per in-game frame: the ready events run, then a pending save is
    // written, then a pending load replaces the game in place.
    void ProcessSaveLoadRequests();

    // The game's handler of global events: the start and end flags, and
    // the centres of trade's monthly, yearly and start passes.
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
    // A load failed: the main loop returns to the front end.
    bool IsFailed() const { return failed_; }
    void SetFailed(bool failed) { failed_ = failed; }
    // The local player gave up (the yes to quitting).
    bool HasSurrendered() const { return surrendered_; }
    void SetSurrendered(bool surrendered) { surrendered_ = surrendered; }
    bool IsEndConfirmed() const { return endConfirmed_; }
    void SetEndConfirmed(bool confirmed) { endConfirmed_ = confirmed; }
    // 0 = none.
    std::int32_t GetWinner() const { return winner_; }
    void SetWinner(std::int32_t countryIndex) { winner_ = countryIndex; }
    // The load fingerprint that the machines of a session compare.
    std::int32_t GetConsistencyValue() const { return consistency_; }
    void SetConsistencyValue(std::int32_t value) { consistency_ = value; }

    // The countries and the game's other listed objects; the global chain
    // offers events to them last.
    CKVObjectList& GetObjectList() { return *objects_; }

    // The start box that holds the game until the player starts it (null
    // in a tutorial, whose clock starts with its first events) and the
    // text key it shows for the game type.
    CStartupBox* GetStartBox() const { return startBox_.get(); }
    const char* GetStartBoxText() const { return startBoxText_; }

    // Tests: each initialisation and teardown step's name as it is taken.
    static void SetTraceHook(std::function<void(const char*)> hook);

private:
    void Trace(const char* step);

    std::int32_t seed_ = 0;
    std::string path_;
    // The path before a requested load named another: the game's own again
    // when the file is refused.
    std::string loadedPath_;
    bool running_ = false;
    bool held_ = true;
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool endConfirmed_ = false;
    bool surrendered_ = false;
    bool saveRequested_ = false;
    bool loadRequested_ = false;
    std::int32_t winner_ = 0;
    std::int32_t consistency_ = 0;
    std::unique_ptr<CKVObjectList> objects_;
    // The authority's server router {2, 1}, made with every initialisation.
    std::unique_ptr<CKVServer> router_;
    // The unit server's identity {2, 3}.
    std::unique_ptr<CKVCombatServer> combatServer_;
    std::unique_ptr<CKVUnitServer> unitServer_;
    std::unique_ptr<CKVGameEventServer> eventServer_;
    std::unique_ptr<CStartupBox> startBox_;
    const char* startBoxText_ = "";
    // Made from a scenario or save: Teardown has something to release.
    bool initialised_ = false;
};

// The end year chosen for the games to come (the front end's victory
// settings, a headless run); 0 leaves each scenario's own. Every
// initialisation takes it over the header's end year.
void SetGameEndDate(std::int32_t year);
std::int32_t GetGameEndDate();

// The current game, or null outside a game.
inline CKVGame* GetCurrentGame() { return CKVGame::GetCurrent(); }

// IsAuthority and IsGameRunning (core/game_services.h) answer from the game
// once start-up has connected it.

// The current game's flags as the engine reads them (all false outside a
// game).
GameFlags GetCurrentGameFlags();

// Folds an id read with the game (a historical event's, a registered
// leader's or monarch's) into the current game's load fingerprint, which
// the machines of a network game compare: (2 x fingerprint OR id) + id, in
// 32 bits. Nothing outside a game.
void FoldIntoLoadFingerprint(std::int32_t id);

// True when the network object exists and the session has more than one
// player.
bool IsMultiplayerGame();
