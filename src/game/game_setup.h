// What the shell's start-up and shutdown use of the game subsystem beyond
// the game object. Stand-in until the game subsystem is built: the data
// checksum is the fixed version without files, and there are no mission
// lists yet.
#pragma once

#include <cstdint>

// Sets the program-wide data version and the checksum of the game data.
void ComputeDataChecksum();
std::int32_t GetDataVersion();
std::int32_t GetDataChecksum();
// Stand-in only: what ComputeDataChecksum would have found.
void SetDataChecksum(std::int32_t checksum, std::int32_t version);

// Frees the mission candidate lists (shutdown).
void FreeMissionCandidateLists();

// "ZRK 1.2 - (ABCD)": the version text with the checksum's four letters.
const char* GetVersionText();
