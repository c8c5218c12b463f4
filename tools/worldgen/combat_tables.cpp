// db\combat.txt: the combat result table (16 rows by 5 columns of a loss
// percent and a morale factor, both rising with the row and from column A
// to E) and the seven tables that choose a column from the two sides'
// eras (0 to 6, those of the land and naval technology levels): the better
// era gets the better column, and sides without fire weapons get "NA".
#include <cstdio>
#include <string>
#include <utility>

#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kEras = 7;

std::string ResultTable() {
    std::string text = "CRT = {\n";
    for (int row = 0; row < 16; ++row) {
        text += "\t";
        for (int column = 0; column < 5; ++column) {
            const int loss = (row + 1) * (column + 2) / 2;
            char pair[32];
            std::snprintf(pair, sizeof pair, "%d %.2f", loss, 0.05 + 0.02 * row + 0.05 * column);
            text += pair;
            text += column < 4 ? "  " : "\n";
        }
    }
    return text + "}\n";
}

// One index table: column C (2) between equal eras, one better per era
// ahead, one worse per era behind; a side below noAttackBelow has none.
std::string IndexTable(const char* name, int noAttackBelow) {
    static const char* const kLetters[] = {"A", "B", "C", "D", "E"};
    std::string text = std::string(name) + " = {\n";
    for (int own = 0; own < kEras; ++own) {
        text += "\t";
        for (int other = 0; other < kEras; ++other) {
            int column = 2 + own - other;
            column = column < 0 ? 0 : column > 4 ? 4 : column;
            text += own < noAttackBelow ? "NA" : kLetters[column];
            text += other < kEras - 1 ? " " : "\n";
        }
    }
    return text + "}\n";
}

void WriteCombatTables(World& world) {
    std::string text = "# How battles, sieges and assaults go.\n";
    text += ResultTable();
    text += IndexTable("land_fire", 1);
    text += IndexTable("land_shock", 0);
    text += IndexTable("naval_fire", 1);
    text += IndexTable("naval_shock", 0);
    text += IndexTable("assault_fire", 2);
    text += IndexTable("assault_shock", 0);
    text += IndexTable("assault_defender", 0);
    world.WriteFile("db\\combat.txt", text);

    // The notices of a battle or a siege beginning: against us (the
    // attacker's country, the province) or by us (the province).
    const std::pair<const char*, const char*> messages[] = {
        {"THEYSLCOM", "%s attacks our troops in %s."},
        {"THEYSNCOM", "%s attacks our fleet in %s."},
        {"WESLCOM", "Our troops attack in %s."},
        {"WESNCOM", "Our fleet attacks in %s."},
        {"THEYSSIEGE", "%s lays siege to %s."},
        {"WESSIEGE", "Our troops lay siege to %s."},
    };
    for (const auto& [key, message] : messages) world.AddText("interface.csv", key, message);
}

}  // namespace

WORLDGEN_STEP("combat tables", kRankData, WriteCombatTables);

}  // namespace worldgen
