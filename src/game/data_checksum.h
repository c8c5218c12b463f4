// The data version and checksum that tell whether two machines play on the
// same data. Stand-in until the version record is loaded: a fixed version,
// a checksum of 0, and values tests can set.
#pragma once

#include <cstdint>

// The version every build of the game data starts from.
inline constexpr std::uint32_t kDataVersionBase = 0x00010000;

// Sets the program-wide data version and checksum (the stand-in: the base
// version and 0, unless set).
void ComputeDataChecksum();
std::uint32_t GetDataChecksum();
std::uint32_t GetDataVersion();
// Stand-in only: what ComputeDataChecksum would have found.
void SetDataChecksum(std::uint32_t checksum, std::uint32_t version);
