// db\defines.txt: every tuning constant at its built-in default, in its
// section.
#include <charconv>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The shortest decimal form that reads back as the same float.
std::string PrintDefault(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

void WriteDefines(World& world) {
    std::string text =
        "# Tuning constants of the sample world, each at its built-in default.\n"
        "# A key stores the magnitude of its value with the key's own sign:\n"
        "# \"-\" keys (such as _PROV_SUPPLY_WINTER_) always hold 0 or less.\n";
    for (const char* section : GetDefineSections()) {
        text += "\n";
        text += section;
        text += " = {\n";
        for (const DefineKey& key : GetDefineKeys()) {
            if (std::strcmp(key.section, section) != 0) continue;
            if (key.entry == DEF_NU_ATTRITION_BLOCKADE) {
                // Its default is +3 but any value read for it is stored
                // negative, so the default can only stand when the key is
                // left out.
                text += "\t# ";
                text += key.key;
                text += " = 3 would give -3; left out so that the built-in +3 stands.\n";
                continue;
            }
            text += "\t";
            text += key.key;
            text += " = ";
            text += PrintDefault(key.defaultValue);
            text += "\n";
        }
        text += "}\n";
    }
    world.WriteFile("db\\defines.txt", text);
}

}  // namespace

WORLDGEN_STEP("defines", kRankData, WriteDefines);

}  // namespace worldgen
