// Religions. Stand-in until the religion database is built: it knows no
// religion yet, and of the global religious flags file only which flag
// sections exist (tests name them).
#pragma once

#include <string>

// The number of religions of the religion database.
int GetReligionCount();

// Reads the section named "flag_<name>" of db\religions\global_flags.txt
// over the religion flags; true when the section was found and read. The
// stand-in finds the sections named by AddGlobalFlagSection and counts its
// reads.
bool ReadGlobalFlags(const char* name);

// Stand-in only.
void AddGlobalFlagSection(const std::string& name);
int CountGlobalFlagReads(const std::string& name);
void ResetGlobalFlagSections();
