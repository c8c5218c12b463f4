// Start-up fills the event routes of the engine core with the objects of
// the later subsystems.
#pragma once

// Points every slot of the global chain and every route by identity type at
// its subsystem's object (an object that does not exist takes nothing), and
// gives the clock's ticks the sound patterns to step.
void ConnectEventRoutes();

// Fills the engine core's questions to the game (core/game_services.h) with
// the answers of the game's objects: the current game and scenario, the
// network session, the local player, the front end, the options record,
// the databases and the interface.
void ConnectGameServices();
