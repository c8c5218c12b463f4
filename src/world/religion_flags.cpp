#include "world/religion_flags.h"

#include <map>

namespace {

struct FlagSection {
    bool exists = false;
    int reads = 0;
};

std::map<std::string, FlagSection>& Sections() {
    static std::map<std::string, FlagSection> sections;
    return sections;
}

}  // namespace

bool ReadGlobalFlags(const char* name) {
    if (name == nullptr) return false;
    FlagSection& section = Sections()[name];
    ++section.reads;
    return section.exists;
}

void AddGlobalFlagSection(const std::string& name) { Sections()[name].exists = true; }

int CountGlobalFlagReads(const std::string& name) {
    auto it = Sections().find(name);
    return it != Sections().end() ? it->second.reads : 0;
}

void ResetGlobalFlagSections() { Sections().clear(); }
