// Replacing a data file by a finished temporary one (saves).
#pragma once

// Renames `from` over `to` (both data paths); false when refused or when
// the rename fails, `to` then untouched.
bool ReplaceDataFile(const char* from, const char* to);
// Removes a data file; false when it is not there or cannot go.
bool DeleteDataFile(const char* path);
// Creates the folder that holds a data path (and its parents); true when
// it exists afterwards or the path has no folder part.
bool CreateFolderOfDataFile(const char* path);
