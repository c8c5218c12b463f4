#include "ai/preferences.h"

#include <cstdio>
#include <cstring>

#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "game/game.h"

bool LoadAIPreferencesFile(const char* name, CKVPreferences& preferences) {
    if (name == nullptr || name[0] == '\0' || !IsAuthority()) return false;
    // The name comes from data and save files: it names a file of ai\ and
    // nothing else.
    if (std::strpbrk(name, "\\/:") != nullptr || std::strstr(name, "..") != nullptr) {
        MOD_LOG("AI file name refused: %s\n", name);
        return false;
    }
    char path[kPathStringSize];
    FormatPathString(path, "ai\\%s", name);
    std::FILE* file = open_modifiable_file(path, "r");
    if (file == nullptr) return false;
    std::fclose(file);
    preferences.file = path;
    return true;
}
