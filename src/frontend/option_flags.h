// The named yes/no flags of the game's options that conditional sections of
// script files test. Stand-in until the options record with its list of
// option entries is built: a table of named flags that tests can set.
#pragma once

// The flag of the option entry with that name (compared without regard to
// case); false when there is none.
bool GetOptionFlag(const char* name);
// Sets (adds) an option entry's flag.
void SetOptionFlag(const char* name, bool on);
// Removes every entry.
void ResetOptionFlags();
