// Mod-aware opening of data files and the mod debug log.
//
// A mod is a folder mods\<name>\ that mirrors the data tree; while one is
// active every data file is looked up there first and in the base tree
// second. The mod debug log (logs\moddebug.txt) collects what readers found
// wrong or missing in the data, for mod authors.
#pragma once

#include <cstdio>

#include "core/text_helpers.h"

// An absent or empty name clears the mod folder; any other name sets it to
// "mods\" + name.
void set_mod_dir(const char* name);
// The mod folder ("mods\<name>"), or null when no mod is active.
const char* get_mod_dir();

// Opens a data path, trying the active mod's copy first.
std::FILE* open_modifiable_file(const char* path, const char* mode);
// Opens one path and logs what happened under the given kind
// ("moddir" or "vanilla").
std::FILE* open_file_logged(const char* kind, const char* mode, const char* path);

// Writes to the mod debug log when the debug flag is on.
void mod_debug_log(const char* format, ...) VASTMERE_PRINTF(1, 2);
void set_mod_debug(bool on);
bool get_mod_debug();

// Routes the platform layer's messages into the mod debug log, with their
// file and line as MOD_LOG writes them (start-up; before it they go to
// standard error).
void ConnectPlatformLog();

// The part of a path after its last backslash (or slash).
const char* strip_directory(const char* path);

// Returns the module to its state at program start (tests, re-initialisation):
// no mod, debug off, log closed.
void ResetModFileState();

// One log entry: the "%s:%d " prefix with the reporting file and line, then
// the message itself.
#define MOD_LOG(...)                                                    \
    do {                                                                \
        mod_debug_log("%s:%d ", strip_directory(__FILE__), __LINE__);  \
        mod_debug_log(__VA_ARGS__);                                     \
    } while (0)
