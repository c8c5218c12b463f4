// Start-up fills the event routes of the engine core with the objects of
// the later subsystems.
#pragma once

// Points every slot of the global chain and every route by identity type at
// its subsystem's object (an object that does not exist takes nothing), and
// gives the clock's ticks the sound patterns to step.
void ConnectEventRoutes();
