// A country's AI preferences. Stand-in until the preference file is built:
// the file the preferences came from and the named yes/no flags.
#pragma once

#include <string>

#include "ai/ai_flags.h"

class CKVPreferences {
public:
    // The file read into the preferences (ai\<name>), empty when none.
    std::string file;
    CAIFlags flags;
};

// On the authority reads ai\<name> into the preferences when it exists; a
// name that is not a plain file name (a folder part, "..") is refused with
// a log entry. True when the file was read.
bool LoadAIPreferencesFile(const char* name, CKVPreferences& preferences);
