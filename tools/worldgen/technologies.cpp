// db\technologies\: the four level tables (land, naval, infra, trade), the
// stability table and the technology groups, with their names, the texts
// of each level's improvements and the lines of the research tooltips.
//
// Levels follow a schedule from the absolute start year: each branch's
// average_years rise steadily, every feature opens at a level that suits
// it, eras run from 0 to 6, and the unit picture levels (sprite_level) run
// from 1 to 4, the levels the unit sprite definitions draw.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kTexts = "technologies.csv";

// Where each feature opens, and the sentence that announces it.
struct FeatureOpening {
    // Written in the opening level's block as "key = yes"; the other levels' blocks don't mention
    // it.
    const char* key;
    // Counted from 0 and must stay below the branch's levels: the loop in WriteBranch never
    // reaches a higher one, so the feature would silently be left out.
    int level;
    // A full sentence with its own full stop, because sentences of features that share a level are
    // joined with just a space.
    const char* announcement;
};

// Filled by position in WriteTechnologies, so a field added or moved here has to be added or moved
// in all four initialisers.
struct BranchPlan {
    const char* file;      // "db\\technologies\\land.txt"
    // Start of two text keys per level: LTLEVEL_12 for the name and LTLEVEL_IMPSTRING_12 for the
    // improvements.
    const char* prefix;    // "LTLEVEL"
    const char* title;     // "Land"
    // A count, not the last level: 40 gives levels 0 to 39.
    int levels;
    int yearsPerLevel;
    std::vector<FeatureOpening> features;
    // The improvement text for a level at which no feature opens, so that no level is left with an
    // empty one.
    const char* plainImprovement;
};

// Two decimals, rounded: steps finer than 0.01, such as the 0.015 of naval_attrition, lose their
// third digit in the file.
std::string Decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// Appends one tab-indented "key = value" line. The value goes in as it is, without quotes or
// escaping.
void Key(std::string& text, const char* key, const std::string& value) {
    text += "\t";
    text += key;
    text += " = ";
    text += value;
    text += "\n";
}

// A bare double would also land in this overload and lose its fraction (1.95 becomes 1), so
// fractional values have to pass through Decimal first.
void Key(std::string& text, const char* key, int value) { Key(text, key, std::to_string(value)); }

// Era 0 to 6 and picture level 1 to 4, spread over the branch's levels.
int EraOf(int level, int levels) { return level * 7 / levels; }
// Multiplying before the integer division spreads the pictures evenly: with 40 levels, 0 to 9 give
// 1 and 30 to 39 give 4; with 35 levels, picture 2 starts at level 9 (36 / 35 = 1). A level equal
// to levels would give 5, past the last picture.
int SpriteLevelOf(int level, int levels) { return 1 + level * 4 / levels; }

// The per-level numbers of each branch.
void LandValues(std::string& text, int i, int levels) {
    // All values grow in a straight line from level 0. Infantry fire starts below infantry shock,
    // equals it at level 5 (55 each) and leads from then on, reaching 225 against 157 at level 39.
    Key(text, "infantry_fire", 30 + 5 * i);
    Key(text, "cavalry_fire", 20 + 3 * i);
    Key(text, "artillery_fire", 40 + 8 * i);
    Key(text, "infantry_shock", 40 + 3 * i);
    Key(text, "cavalry_shock", 80 + 4 * i);
    Key(text, "artillery_shock", 10 + 2 * i);
    // Falls from 1.00 to 0.61 at level 39; it would reach zero only at level 100.
    Key(text, "land_attrition", Decimal(1.0 - 0.01 * i));
    Key(text, "land_morale", Decimal(1.0 + 0.05 * i));
    Key(text, "sprite_level", SpriteLevelOf(i, levels));
    Key(text, "era", EraOf(i, levels));
}

void NavalValues(std::string& text, int i, int levels) {
    // Warship fire passes galley fire at level 3 (38 against 36), the level at which the plan
    // opens warships.
    Key(text, "warship_fire", 20 + 6 * i);
    Key(text, "galley_fire", 30 + 2 * i);
    Key(text, "warship_shock", 30 + 4 * i);
    Key(text, "galley_shock", 50 + 2 * i);
    Key(text, "naval_attrition", Decimal(1.0 - 0.015 * i));
    Key(text, "naval_morale", Decimal(1.0 + 0.04 * i));
    Key(text, "wind", Decimal(1.0 + 0.05 * i));
    // Drops by one every five levels: 6 for levels 0 to 4, 1 for 25 to 29, then 0. The condition
    // keeps the value from turning negative if the branch grows beyond 35 levels.
    Key(text, "low_wind", i < 30 ? 6 - i / 5 : 0);
    Key(text, "sprite_level", SpriteLevelOf(i, levels));
    Key(text, "era", EraOf(i, levels));
}

// The level count is unused but stays in the signature, since WriteBranch calls all four writers
// through ValueWriter. Efficiency runs from 0.50 to 1.28 at level 39, passing 1.00 at level 25.
void InfraValues(std::string& text, int i, int /*levels*/) {
    Key(text, "infra_efficiency", Decimal(0.5 + 0.02 * i));
}

// From 0.30 to 1.17 at level 29, the last of the trade branch.
void TradeValues(std::string& text, int i, int /*levels*/) {
    Key(text, "trade_efficiency", Decimal(0.3 + 0.03 * i));
}

using ValueWriter = void (*)(std::string&, int, int);

// Builds the whole level file in memory and adds two texts per level on the way. Each block holds
// id and average_years, then the branch's own numbers from the writer, then the features that open
// there.
void WriteBranch(World& world, const BranchPlan& plan, ValueWriter values) {
    std::string text = "# ";
    text += plan.title;
    text += " technology: one block per level, from level 0.\n";
    std::multimap<int, const FeatureOpening*> openings;
    // A multimap because several features may share a level; equal keys keep the order of the
    // plan. It stores pointers into plan.features, which outlives this call.
    for (const FeatureOpening& feature : plan.features) openings.emplace(feature.level, &feature);

    for (int i = 0; i < plan.levels; ++i) {
        text += "\ntechnology = {\n";
        Key(text, "id", i);
        // Years since the start, not a calendar year: land level 39 gives 39 * 9 = 351.
        Key(text, "average_years", i * plan.yearsPerLevel);
        values(text, i, plan.levels);
        std::string improvement;
        // An empty range for a level without features, which leaves improvement empty and selects
        // the plain text below.
        auto [first, last] = openings.equal_range(i);
        for (auto it = first; it != last; ++it) {
            Key(text, it->second->key, "yes");
            // Land level 12 opens assault and fort3, giving "Fortresses can be assaulted. Forts of
            // size 3 can be built."
            if (!improvement.empty()) improvement += " ";
            improvement += it->second->announcement;
        }
        text += "}\n";

        const std::string level = std::to_string(i);
        world.AddText(kTexts, std::string(plan.prefix) + "_" + level,
                      std::string(plan.title) + " technology " + level);
        world.AddText(kTexts, std::string(plan.prefix) + "_IMPSTRING_" + level,
                      improvement.empty() ? plan.plainImprovement : improvement);
    }
    world.WriteFile(plan.file, text);
}

void WriteTechnologies(World& world) {
    // The value writer is passed apart from the plan, so nothing but this call ties LandValues to
    // land.txt.
    WriteBranch(world,
                {"db\\technologies\\land.txt", "LTLEVEL", "Land", 40, 9,
                 {{"infantry", 0, "Infantry can be raised."},
                  {"fort1", 1, "Small forts can be built."},
                  {"cavalry", 2, "Cavalry can be raised."},
                  {"generals_exploration", 5, "Generals may explore."},
                  {"fort2", 6, "Forts of size 2 can be built."},
                  {"artillery", 8, "Artillery can be raised."},
                  {"weapons", 10, "Weapons manufactories can be built."},
                  {"assault", 12, "Fortresses can be assaulted."},
                  {"fort3", 12, "Forts of size 3 can be built."},
                  {"fort4", 18, "Forts of size 4 can be built."},
                  {"conscription_centers", 20, "Conscription centres can be built."},
                  {"fort5", 24, "Forts of size 5 can be built."},
                  {"fastsieges", 26, "Sieges go faster."},
                  {"fort6", 30, "Forts of size 6 can be built."}},
                 "Better drill and arms."},
                LandValues);
    WriteBranch(world,
                {"db\\technologies\\naval.txt", "NTLEVEL", "Naval", 35, 10,
                 {{"galleys", 0, "Galleys can be built."},
                  {"transports", 1, "Transports can be built."},
                  {"warships", 3, "Warships can be built."},
                  {"admirals_exploration", 4, "Admirals may explore."},
                  {"sightrange", 6, "Fleets see farther."},
                  {"shipyards", 7, "Shipyards can be built."},
                  {"navalequipment", 9, "Naval equipment manufactories can be built."},
                  {"blockade", 11, "Fleets can blockade ports."},
                  {"ignore_storms", 20, "Fleets ride out storms."},
                  {"ignore_ice", 28, "Fleets sail through ice."}},
                 "Better ships and seamanship."},
                NavalValues);
    WriteBranch(world,
                {"db\\technologies\\infra.txt", "INFLEVEL", "Infrastructure", 40, 9,
                 {{"colonists", 2, "Colonists can be sent."},
                  {"bailiff", 3, "Bailiffs can be appointed."},
                  {"luxury", 6, "Luxury manufactories can be built."},
                  {"goods", 8, "Goods manufactories can be built."},
                  {"courthouse", 10, "Courthouses can be built."},
                  {"cityrights", 14, "Cities can be granted rights."},
                  {"refinery", 18, "Refineries can be built."}},
                 "Better roads and administration."},
                InfraValues);
    WriteBranch(world,
                {"db\\technologies\\trade.txt", "TRADELEVEL", "Trade", 30, 12,
                 {{"merchants", 1, "Merchants can be sent."},
                  {"tradingposts", 3, "Trading posts can be founded."},
                  {"embargo", 5, "Embargoes can be declared."},
                  {"monopoly", 9, "Monopolies can be held."}},
                 "Better trade practices."},
                TradeValues);

    // The stability isn't written beside its value, so position alone carries it: the first entry
    // is -3, the fourth is 0 and the seventh is +3.
    world.WriteFile("db\\technologies\\stability.txt",
                    "# Change of tax in percent for stability -3 to +3.\n"
                    "tax_stab = { -30 -20 -10 0 10 20 30 }\n");

    struct Group {
        const char* name;
        const char* speed;
        const char* display;
    };
    // Speeds are kept as text and reach the file exactly as typed, with no rounding. The rows must
    // stay sorted by speed for the header line below to hold.
    const Group groups[] = {{"coastal", "1.1", "Coastal"},     {"heartland", "1.0", "Heartland"},
                            {"steppe", "0.85", "Steppe"},      {"desert", "0.75", "Desert"},
                            {"forest", "0.6", "Deep forest"},  {"island", "0.5", "Far islands"}};
    std::string text = "# Technology groups, from fast to slow research.\n";
    for (const Group& group : groups) {
        text += group.name;
        text += " = { tech_speed = ";
        text += group.speed;
        text += " }\n";
        std::string key = std::string("TECHGROUP_") + group.name;
        // Only a to z are changed, so the underscore survives: "coastal" gives TECHGROUP_COASTAL,
        // while the file keeps the lower-case name.
        for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        world.AddText(kTexts, key, group.display);
    }
    world.WriteFile("db\\technologies\\techgroups.txt", text);

    // The research tooltips: each line a template of one number.
    const std::pair<const char*, const char*> tooltips[] = {
        {"TWSTAB_ADM", "Ruler's administration: +%d"},
        {"TWSTAB_MAN", "Luxury manufactories: +%d"},
        {"TWSTAB_EXH", "War exhaustion: %d"},
        {"TWLAND_MIL", "Ruler's military skill: +%d"},
        {"TWLAND_MAN", "Weapons manufactories: +%d"},
        {"TWLAND_DELAY", "Catching up with the group: +%d"},
        {"TWNAVAL_MIL", "Ruler's military skill: +%d"},
        {"TWNAVAL_MAN", "Naval equipment manufactories: +%d"},
        {"TWNAVAL_DELAY", "Catching up with the group: +%d"},
        {"TWINFRA_ADM", "Ruler's administration: +%d"},
        {"TWINFRA_MAN", "Goods manufactories: +%d"},
        {"TWTRADE_ADM", "Ruler's administration: +%d"},
        {"TWTRADE_MAN", "Refineries: +%d"},
        {"TWTRADE_REFUSE", "Trade refused and mercantilism: %d"},
    };
    // The %d places are stored unfilled; no number is put in here.
    for (const auto& [key, line] : tooltips) world.AddText(kTexts, key, line);
}

}  // namespace

WORLDGEN_STEP("technologies", kRankData, WriteTechnologies);

}  // namespace worldgen
