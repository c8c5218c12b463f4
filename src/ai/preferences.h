// A country's AI preferences. Stand-in until the computer player is built:
// the file the preferences came from and the named yes/no flags, read with
// GetFlag (an unknown name is added as no).
#pragma once

#include <map>
#include <string>

class CAIFlags {
public:
    bool GetFlag(const std::string& name) { return flags_[name]; }
    void SetFlag(const std::string& name, bool value) { flags_[name] = value; }

private:
    std::map<std::string, bool> flags_;
};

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
