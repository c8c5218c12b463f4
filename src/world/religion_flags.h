// The global religious flags read section by section while a game runs.
// Stand-in until the religion flags are built: of
// db\religions\global_flags.txt it knows only which flag sections exist
// (tests name them), and it counts its reads.
#pragma once

#include <string>

// Reads the section named "flag_<name>" of the global religious flags file
// over the religion flags; true when the section was found and read.
bool ReadGlobalFlags(const char* name);

// Stand-in only.
void AddGlobalFlagSection(const std::string& name);
int CountGlobalFlagReads(const std::string& name);
void ResetGlobalFlagSections();
