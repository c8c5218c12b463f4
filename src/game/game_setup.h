// What the shell's start-up and shutdown use of the game subsystem beyond
// the game object. Stand-in until the game subsystem is built: the
// controller kinds exist or not, the data checksum is the fixed version
// without files, and there are no mission lists yet.
#pragma once

#include <cstdint>

// The per-country controller kinds (one per country of the database).
void AllocateControllerKinds();
void FreeControllerKinds();
bool HasControllerKinds();
// Every country computer-run, the special countries their fixed kinds.
void ResetCountryControllers();

// Sets the program-wide data version and the checksum of the game data.
void ComputeDataChecksum();
std::int32_t GetDataVersion();
std::int32_t GetDataChecksum();

// Frees the mission candidate lists (shutdown).
void FreeMissionCandidateLists();
