// The sections of db\religions\global_flags.txt: "flag_start" at every
// game start, "flag_<n>" when event flag n is raised or restored.
#pragma once

class CKVReligionFlags;

// Reads the section named "flag_<name>" over the flags record; true when
// it was found and read. Lists and the tolerance table a section names
// start afresh; everything else keeps what earlier sections put there.
bool ReadGlobalFlags(const char* name, CKVReligionFlags* flags);
// Over the current flags record; false while there is none.
bool ReadGlobalFlags(const char* name);
