// Replacing a data file by a finished temporary one (saves, the options
// record, settings.txt).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Renames `from` over `to` (both data paths); false when refused or when
// the rename fails, `to` then untouched.
bool ReplaceDataFile(const char* from, const char* to);
// Removes a data file; false when it is not there or cannot go.
bool DeleteDataFile(const char* path);
// Creates the folder that holds a data path (and its parents); true when
// it exists afterwards or the path has no folder part.
bool CreateFolderOfDataFile(const char* path);

// Writes a data file whole or not at all: `write` fills "<file>.tmp" beside
// it, which then replaces the file, so a full disk or a failed write leaves
// the old file as it was. With `throughMod` the file goes where a
// mod-aware open would write it (into the active mod's folders when they
// exist). False, the temporary gone, when anything failed; `why` (when
// given) then says what: the temporary could not be made, written or put
// in place, with the system's reason.
bool WriteDataFileWhole(const char* path, bool throughMod, const std::function<bool(std::FILE*)>& write,
                        std::string* why = nullptr);
