// mods\demo\localisation\english\interface.csv: the demonstration mod's
// interface table, the base table with a few texts of its own (a table in
// a mod's folder takes the base table's place whole). Written after the
// base tables.
#include <string>

#include "worldgen.h"

namespace worldgen {

namespace {

// The mod's texts: the interface table with a few texts of its own (a
// table in a mod's folder takes the base table's place whole).
void WriteDemoModTexts(World& world) {
    const auto demoText = [](const TextRow& row) -> std::string {
        if (row.key == "FESETTINGS_ORIGINAL") return "The unchanged game";
        if (row.key == "FEBTN_ACCEPT") return "Take these";
        if (row.key == "INIT_GLOBALS") return "Preparing the demonstration...";
        return row.text;
    };
    world.WriteFile("mods\\demo\\localisation\\english\\interface.csv",
                    TextTableFile(world, "interface.csv", demoText));
}

}  // namespace

WORLDGEN_STEP("demonstration mod texts", kRankTexts + 1, WriteDemoModTexts);

}  // namespace worldgen
