// What a reader of outside files may take in. Data files, mods and saves
// come from anyone, so every reader works within a stated size and refuses
// a file over it with one entry in the mod debug log, rather than reading
// without end or growing without bound.
//
//   text files (key = value, tables, scripts, playlists)   64 MiB
//   saves, and what a compressed save may decompress to    512 MiB
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr std::uint64_t kTextFileBudget = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kSaveFileBudget = std::uint64_t{512} << 20;

// True when the open file is no larger than `budget`. Otherwise logs
// "Refused data file "<path>": <size> bytes, more than the <budget> a
// <what> may have." and returns false; the caller closes the file.
bool WithinReadBudget(std::FILE* file, const char* path, std::uint64_t budget, const char* what);

// open_modifiable_file for reading within a budget: a file over it is
// closed again and null is returned, as for a missing file.
std::FILE* OpenBudgetedFile(const char* path, const char* mode, std::uint64_t budget,
                            const char* what);
