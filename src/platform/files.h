// Data files and folders. The game names its files the Windows way
// ("db\map\geography.txt", "Logs"); this layer resolves such paths under
// the data root with '\' (or '/') as the separator and matches each name
// without regard to case, so "logs\history.txt" finds a folder made as
// "Logs". A path that would leave the data root is refused, and so is one
// that a symbolic link in the tree leads out of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that data paths are relative to. Until set, the working folder.
void SetDataRoot(const std::filesystem::path& root);
const std::filesystem::path& GetDataRoot();

// The host path of a data path, or nothing when the path is refused
// (empty, absolute, with a drive, climbing out with "..", or led out of
// the data tree by a symbolic link).
// Existing names are matched without regard to case; missing ones are kept
// as written, so the result can name a file about to be created.
std::optional<std::filesystem::path> ResolveDataPath(std::string_view path);

// fopen of a data path; null when refused or when it cannot be opened.
// Only regular files open: a path that names a pipe, a device, a socket or
// a folder is refused with a log entry, and opening never waits.
std::FILE* OpenDataFile(std::string_view path, const char* mode);
// The size of an open regular file; nothing when it cannot be told.
std::optional<std::uint64_t> OpenFileSize(std::FILE* file);
bool DataFileExists(std::string_view path);
bool DataFolderExists(std::string_view path);
// Creates the folder (and its parents); true when it exists afterwards.
bool CreateDataFolder(std::string_view path);
bool RemoveDataFile(std::string_view path);
// Renames a data file, replacing a file of the new name; false when either
// path is refused or the rename fails.
bool RenameDataFile(std::string_view from, std::string_view to);
// Renames a data file to a name no file holds yet: false, and both files
// as they were, when one does (or when either path is refused or the
// rename fails).
bool RenameDataFileToNewName(std::string_view from, std::string_view to);
// The last-modification time of a data file; nothing when there is no such
// file.
std::optional<std::filesystem::file_time_type> GetDataFileTime(std::string_view path);
// The names in a folder, sorted by name; empty when it does not exist.
std::vector<std::string> ListDataFolder(std::string_view path);

}  // namespace platform
