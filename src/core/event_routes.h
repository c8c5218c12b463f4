// Where event delivery hands what belongs to later subsystems.
//
// The engine core does not know the objects of the later subsystems. The
// global chain and the routes by identity type are a fixed list of slots
// that those subsystems fill at start-up; an empty slot passes the event on
// (it answers 0, or finds no object).
#pragma once

#include <cstdint>

class CKVEvent;
class CIdentity;
class CKVStaticObject;

using EventHandlerSlot = int (*)(CKVEvent* event);

// Sizes of the tables that the routes index; an id outside them reaches
// nobody.
inline constexpr std::int32_t kCountryTableSize = 1001;     // country index 0 to 1,000
inline constexpr std::int32_t kProvinceRecordCount = 2024;  // province id 0 to 2,023
inline constexpr std::int32_t kLeaderTableSize = 1001000;   // leader id 0 to 1,000,999

struct EventRoutes {
    // The global chain, in the order an event to the global identity meets
    // it (the clock, which is part of the core, comes after localPlayer).
    EventHandlerSlot optionsMenu = nullptr;    // the in-game options menu, while it is open
    EventHandlerSlot localPlayer = nullptr;    // the local player's country: _CKVEVT_GAME_WINNER_ only
    EventHandlerSlot game = nullptr;           // CKVGame::HandleEvent
    EventHandlerSlot serverRouter = nullptr;   // RouteServerEvent
    EventHandlerSlot bootUp = nullptr;         // MarkBootUpReady
    EventHandlerSlot gameMap = nullptr;        // the game map
    EventHandlerSlot globalState = nullptr;    // CKVGlobal::HandleEvent
    EventHandlerSlot interfaceRoot = nullptr;  // CInterface::HandleEvent
    EventHandlerSlot gameObjects = nullptr;    // the game object list's OfferEvent
    EventHandlerSlot frontEnd = nullptr;       // CNewFrontEnd::HandleEvent, outside a game

    // Animation ticks go to the display list.
    EventHandlerSlot displayList = nullptr;

    // Routes by identity type.
    CKVStaticObject* (*server)() = nullptr;                    // type 2: the server router object
    CKVStaticObject* (*country)(std::int32_t index) = nullptr; // type 3: the country table
    CIdentity* (*province)(std::int32_t id) = nullptr;         // type 4: the province array
    CIdentity* (*leader)(std::int32_t id) = nullptr;           // type 6: the leader table
    void (*clearLeader)(std::int32_t id) = nullptr;            // a leader's entry goes null
    CIdentity* (*localClient)() = nullptr;                     // type 8 and {2, 7}

    // After _CKVEVT_GAME_STARTED_ on the authority: tell the computer
    // player about every war's attacker and defender pairs.
    void (*notifyAllWarPairs)() = nullptr;

    // Sees every event before it is delivered on this machine (the headless
    // harness counts battles and fired events); it changes nothing.
    void (*observeDelivery)(const CKVEvent* event) = nullptr;

    // Called before (begin) and after a delivery to a run-time identity,
    // a kill's deletion included (a bench times the computer player's
    // agents); it changes nothing and must not read the identity after.
    void (*identityDelivery)(CIdentity* identity, const CKVEvent* event, bool begin) = nullptr;
};

EventRoutes& GetEventRoutes();
// Empties every slot (start-up before filling, and tests).
void ResetEventRoutes();
