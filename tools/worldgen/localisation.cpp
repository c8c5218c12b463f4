// localisation\english\*.csv: the 13 tables of texts, with every row that
// the other steps added. Written last.
#include <functional>
#include <string>

#include "worldgen.h"

namespace worldgen {

std::string TextTableFile(const World& world, const char* table,
                          const std::function<std::string(const TextRow&)>& textOf) {
    // Every row ends with ";" so that the text cell never runs into the
    // line's end, as in tables with more language columns.
    std::string text = "#Vastmere sample world: ";
    text += table;
    text += ";English;\n";
    for (const TextRow& row : world.GetTexts(table)) {
        text += row.key;
        text += ';';
        text += textOf ? textOf(row) : row.text;
        text += ";\n";
    }
    text += "#EOF;\n";
    return text;
}

namespace {

void WriteTables(World& world) {
    for (const char* table : kTextTables)
        world.WriteFile(std::string("localisation\\english\\") + table, TextTableFile(world, table, nullptr));
}

}  // namespace

WORLDGEN_STEP("localisation", kRankTexts, WriteTables);

}  // namespace worldgen
