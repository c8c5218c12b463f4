// The version record the sessions compare and the saves carry, and what
// the shell's shutdown asks of the game subsystem.
#pragma once

#include <cstdint>

// The program's version number.
inline constexpr std::int32_t kDataVersion = 50906;

// Fills the version record: the version number, the checksum over the
// database files that decide the rules (a mod's copy in place of the base
// file) and the version text. Run after the databases are loaded and again
// when they are rebuilt.
void ComputeDataChecksum();
std::int32_t GetDataVersion();
std::int32_t GetDataChecksum();
// Sets the record as if those values had been computed (tests of the
// session lists).
void SetDataChecksum(std::int32_t checksum, std::int32_t version);

// One file's checksum: the sum of its little-endian 32-bit words modulo
// 2^32, a last short group replacing only the low bytes of the previous
// word; 0 for a file that cannot be opened.
std::uint32_t FileChecksum(const char* path);

// The checksum as four capital letters.
void ChecksumLetters(std::int32_t checksum, char letters[5]);

// Missions keep no candidate lists: an empty shutdown step.
void FreeMissionCandidateLists();

// "ZRK 1.2 - (ABCD)", or "ZRK 1.2 - <mod> (ABCD)" while a mod is active.
const char* GetVersionText();
