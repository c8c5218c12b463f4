// What the engine core asks of the game.
//
// The core knows no object of the later subsystems. The few answers it
// needs of them (is a game being played, is this machine the authority,
// the local player, the session, the front end, the options, a country's
// tag) are entries of one table that the core declares and start-up fills,
// beside the event routes (ConnectGameServices in shell/route_setup.cpp).
// Every entry starts with a default that needs no game: single player, this
// machine the authority, no game, local player 0 and not pausing, no
// front-end page, no session, the options' defaults. Engine tests set the
// entries they need instead of building the game's objects.
//
// How a later subsystem fills an entry: in ConnectGameServices, point the
// entry at a function of its own (a lambda without captures will do) that
// answers from its current object and falls back to the default's answer
// when that object does not exist. A new question of the core becomes one
// more entry here, one line with its default, filled there the same way.
// Entries are read on the main thread, except pausingWindowOpen (the
// clock's thread); fill them before the clock starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game_date.h"

class CKVInputEvent;

// The current game's flags; all false outside a game.
struct GameFlags {
    bool exists = false;  // a game object exists
    bool live = false;    // its map and objects are live (the game runs)
    bool held = false;    // held until its timer starts
    bool ended = false;
    bool failed = false;  // something went wrong while it was built
};

// The running scenario's dates; present false while none has been read.
struct ScenarioSpan {
    bool present = false;
    GameDate startDate;           // game ticks count from it
    std::int32_t startYear = 0;   // the date stays from 1 January of it ...
    std::int32_t endYear = 0;     // ... to 1 January of the year after this
};

struct GameServices {
    // ---- The game
    GameFlags (*gameFlags)() = [] { return GameFlags{}; };                 // CKVGame's flags
    void (*releaseHeldGame)() = [] {};                                      // the game's timer started
    ScenarioSpan (*scenario)() = [] { return ScenarioSpan{}; };            // the scenario header's dates
    bool (*isAuthority)() = [] { return true; };                            // no session, or its host

    // ---- The local player
    std::int32_t (*localPlayerIndex)() = [] { return std::int32_t{0}; };   // the session slot of this machine
    bool (*localPlayerPaused)() = [] { return false; };                     // its pause handler holds the game
    bool (*pausingWindowOpen)() = [] { return false; };                     // a pausing window stops game ticks

    // ---- The network session
    bool (*isNetworkGame)() = [] { return false; };                         // a session is open
    std::int32_t (*playerCount)() = [] { return std::int32_t{1}; };        // players of the session
    std::int32_t (*slotCountry)(std::int32_t slot) = [](std::int32_t) { return std::int32_t{-1}; };  // a session slot's country, -1: none
    // Sends a packet to every player / to one session player id; false
    // when it was not sent.
    bool (*sendToAll)(std::size_t size, const std::uint8_t* data) =
        [](std::size_t, const std::uint8_t*) { return false; };
    bool (*sendToPlayer)(std::uint32_t player, std::size_t size, const std::uint8_t* data) =
        [](std::uint32_t, std::size_t, const std::uint8_t*) { return false; };
    // Sends a packet to the members of a player group {1, group}.
    bool (*sendToGroup)(std::int32_t group, std::size_t size, const std::uint8_t* data) =
        [](std::int32_t, std::size_t, const std::uint8_t*) { return false; };

    // ---- The front end and the options record
    bool (*frontEndPageActive)() = [] { return false; };                    // a front-end page is shown
    std::int32_t (*gameSpeed)() = [] { return std::int32_t{2}; };          // the options record's speed, 0 to 7
    bool (*optionFlag)(const char* name) = [](const char*) { return false; };  // a named option's flag

    // ---- The databases
    const char* (*countryTag)(std::int32_t index) = [](std::int32_t) { return "---"; };  // "---": unknown
    std::int32_t (*religionCount)() = [] { return std::int32_t{0}; };      // religions of the database

    // ---- The interface
    // Hands an input event to the interface root; 0 when nothing took it.
    int (*handleInput)(CKVInputEvent* event) = [](CKVInputEvent*) { return 0; };
};

GameServices& GetGameServices();
// Puts every entry back to its default (start-up before filling, shutdown,
// tests).
void ResetGameServices();

// True when this machine decides for the game: no network session is open,
// or it hosts the session.
bool IsAuthority();
// True when no front-end page is active and a game exists that did not fail.
bool IsGameRunning();
