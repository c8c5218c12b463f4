/*
 * Keeps one program-wide list of named flags; reading and setting both search it through
 * FindEntry, so a name gets at most one entry.
 */
#include "frontend/option_flags.h"

#include <string>
#include <utility>
#include <vector>

#include "core/text_helpers.h"

namespace {

std::vector<std::pair<std::string, bool>>& Entries() {
    static std::vector<std::pair<std::string, bool>> entries;
    return entries;
}

// The pointer is good only until an entry is added or the list is cleared.
std::pair<std::string, bool>* FindEntry(const char* name) {
    for (auto& entry : Entries())
        if (CompareEntryNames(entry.first.c_str(), name) == 0) return &entry;
    return nullptr;
}

}  // namespace

bool GetOptionFlag(const char* name) {
    if (name == nullptr) return false;
    auto* entry = FindEntry(name);
    // A missing entry and one switched off look the same.
    return entry != nullptr && entry->second;
}

void SetOptionFlag(const char* name, bool on) {
    if (name == nullptr) return;
    if (auto* entry = FindEntry(name))
        entry->second = on;
    else
        Entries().emplace_back(name, on);
}

void ResetOptionFlags() { Entries().clear(); }
