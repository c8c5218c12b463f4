// The interface colours of the default style:
//   db\interface\gfx\sorvel\interface_colors.txt: every one of the 62 keys
//     in its section ("text" or "draw"), with the game's built-in colours,
//     which read well on the generated frames and pages (light text on the
//     dark window faces, black only on the light end-of-year pages).
#include <string>

#include "ui/interface_colours.h"
#include "worldgen.h"

namespace worldgen {

namespace {

void WriteSection(std::string& text, const char* name, InterfaceColourSection section) {
    text += name;
    text += " = {\n";
    for (const InterfaceColourEntry& entry : kInterfaceColourEntries) {
        if (entry.section != section) continue;
        text += "\t";
        text += entry.key;
        text += " = { " + std::to_string(entry.standard.red) + " " + std::to_string(entry.standard.green) + " " +
                std::to_string(entry.standard.blue) + " }\n";
    }
    text += "}\n";
}

void WriteInterfaceColours(World& world) {
    std::string text;
    WriteSection(text, "text", kColourSectionText);
    WriteSection(text, "draw", kColourSectionDraw);
    world.WriteFile("db\\interface\\gfx\\sorvel\\interface_colors.txt", text);
}

}  // namespace

WORLDGEN_STEP("interface_colours", kRankData, WriteInterfaceColours);

}  // namespace worldgen
