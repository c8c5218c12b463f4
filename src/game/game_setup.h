// What the shell's start-up and shutdown use of the game subsystem beyond
// the game object. Stand-in until the game subsystem is built: the
// controller kinds, one per country index, hold what the session sets
// (there are no special countries yet), the data checksum is the fixed
// version without files, and there are no mission lists yet.
#pragma once

#include <cstdint>

// The per-country controller kinds (one per country of the database).
void AllocateControllerKinds();
void FreeControllerKinds();
bool HasControllerKinds();
// Every country computer-run, the special countries their fixed kinds.
void ResetCountryControllers();

// Who controls a country: the computer, the human at this machine, or a
// human at another machine of the session.
inline constexpr std::int32_t kControllerComputer = 0;
inline constexpr std::int32_t kControllerLocalHuman = 1;
inline constexpr std::int32_t kControllerRemoteHuman = 2;
// The kind of a country index; the computer outside the country table or
// while the kinds do not exist.
std::int32_t GetControllerKind(std::int32_t country);
// Ignored outside the country table; makes the kinds when they do not exist.
void SetControllerKind(std::int32_t country, std::int32_t kind);

// Sets the program-wide data version and the checksum of the game data.
void ComputeDataChecksum();
std::int32_t GetDataVersion();
std::int32_t GetDataChecksum();
// Stand-in only: what ComputeDataChecksum would have found.
void SetDataChecksum(std::int32_t checksum, std::int32_t version);

// Frees the mission candidate lists (shutdown).
void FreeMissionCandidateLists();
