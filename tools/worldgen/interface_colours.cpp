// The interface colours of the default style:
//   db\interface\gfx\sorvel\interface_colors.txt: every one of the 62 keys
//     in its section ("text" or "draw"), with the game's built-in colours
//     (light text on the dark panels and window faces, black on the
//     report's paper) but where the style lightens a dark one.
#include <cstring>
#include <string>

#include "ui/interface_colours.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The style's own shades of the text colours drawn on its dark panels and
// fields: the built-in dark greens and reds of relations, chances, supply,
// budget and battle, the alert red and the grey of disabled texts would
// fade into them, so they are lightened, each keeping its hue.
struct StyleColour {
    const char* key;
    InterfaceColour colour;
};
constexpr StyleColour kStyleColours[] = {
    {"disabled", {184, 178, 168}},         {"alert", {255, 120, 100}},
    {"iw_rel_max", {110, 230, 110}},       {"iw_rel_very_good", {150, 235, 110}},
    {"iw_rel_bad", {250, 190, 80}},        {"iw_rel_very_bad", {255, 170, 110}},
    {"iw_rel_min", {255, 150, 150}},       {"iw_col_minchance", {255, 140, 120}},
    {"iw_supply_nosource", {255, 140, 120}}, {"iw_budget_negative", {255, 140, 120}},
    {"iw_battle_cav_bonus", {90, 210, 90}}, {"iw_battle_art_penalty", {255, 140, 120}},
};

InterfaceColour StyleColourOf(const InterfaceColourEntry& entry) {
    for (const StyleColour& own : kStyleColours)
        if (std::strcmp(own.key, entry.key) == 0) return own.colour;
    return entry.standard;
}

void WriteSection(std::string& text, const char* name, InterfaceColourSection section) {
    text += name;
    text += " = {\n";
    for (const InterfaceColourEntry& entry : kInterfaceColourEntries) {
        if (entry.section != section) continue;
        text += "\t";
        text += entry.key;
        const InterfaceColour colour = StyleColourOf(entry);
        text += " = { " + std::to_string(colour.red) + " " + std::to_string(colour.green) + " " +
                std::to_string(colour.blue) + " }\n";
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
