// The text databases of the world model: db\map\terrains.txt,
// provinces.txt, provinces_special.txt, adj_defs.txt, adj_sprites.txt,
// geography.txt and db\natives.txt, with the names of provinces, areas,
// regions, continents and terrains.
#include <string>

#include "countries.h"
#include "goods.h"
#include "map_sprites.h"
#include "province_keys.h"
#include "religions_cultures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {


// Turns the finished world model into the game's text databases and registers the display names
// that go with them. WriteWorldDatabases fetches the model once and passes it read-only to the
// province, special-list and geography writers, while the terrain writer works from a fixed table.
// Each writer gathers its text in strings and hands every file over whole, adding name texts as it
// goes. Provinces refer to continents, regions and areas by tag, so both writers must take those
// tags from the same model. Variety between provinces or regions comes from remainders of their
// ids or indexes, not from random draws, so the same model gives the same text.
struct TerrainValues {
    const char* name;
    const char* moveCost;
    int attritionLimit;
    bool attacker;
    bool cavalry;
    bool artillery;
    int siege;
    const char* aiAttack;
    bool conquer;
};

// Every terrain with every key of terrains.txt.
const TerrainValues kTerrainValues[] = {
    {"plains", "1.0", 6, false, true, false, 0, "1.0", false},
    {"farmlands", "1.0", 8, false, true, false, 0, "1.0", false},
    {"forest", "1.5", 4, true, false, true, 1, "0.8", false},
    {"woods", "1.25", 5, false, false, false, 0, "0.9", false},
    {"hills", "1.5", 4, true, false, false, 1, "0.8", true},
    {"mountains", "2.0", 3, true, false, true, 2, "0.6", true},
    {"marsh", "1.75", 3, true, false, true, 1, "0.7", false},
    {"desert", "1.5", 2, false, true, false, 0, "0.8", false},
    {"steppe", "1.0", 4, false, true, false, 0, "1.0", false},
    {"jungle", "2.0", 2, true, false, true, 1, "0.6", true},
    {"tundra", "1.5", 2, false, false, false, 0, "0.7", false},
    {"ocean", "1.0", 0, false, false, false, 0, "1.0", false},
    {"sea", "1.0", 0, false, false, false, 0, "1.0", false},
    {"lake", "1.0", 0, false, false, false, 0, "1.0", false},
    {"river", "1.0", 0, false, false, false, 0, "1.0", false},
};

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// Shifts the first letter by plain ASCII arithmetic, so the name must be non-empty and start with
// a lower-case letter: "plains" becomes "Plains".
std::string DisplayName(const char* name) {
    std::string text = name;
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Changes only a to z and copies every other character, without consulting the locale, so a text
// key comes out the same on every machine.
std::string UpperName(const char* name) {
    std::string key;
    for (const char* c = name; *c != '\0'; ++c)
        key += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    return key;
}

void WriteTerrains(World& world) {
    std::string text = "# The terrains of the sample world.\n";
    const auto& kinds = ModelTerrains();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Rows are paired with ModelTerrains() by position alone, and nothing checks the names
        // against each other. Both lists hold 15 entries in the same order; a terrain added to one
        // must be added at the same place in the other, or the types shift and the index can run
        // past the table.
        const TerrainValues& v = kTerrainValues[i];
        text += std::string(v.name) + " = {\n";
        text += std::string("\ttype = ") + kinds[i].type + "\n";
        // Water shows the common water colour in every map mode.
        const bool water = std::string(kinds[i].type) != "land";
        // The test is for anything that is not "land", so the river terrain, whose type is "river"
        // rather than "naval", shares the water colour too.
        text += std::string("\tcolor = ") + (water ? "water" : v.name) + "\n";
        text += std::string("\tmove_cost = ") + v.moveCost + "\n";
        text += "\tattrition_limit = " + std::to_string(v.attritionLimit) + "\n";
        text += std::string("\tattacker_penalty = ") + YesNo(v.attacker) + "\n";
        text += std::string("\tcavalry_bonus = ") + YesNo(v.cavalry) + "\n";
        text += std::string("\tartillery_penalty = ") + YesNo(v.artillery) + "\n";
        text += "\tsiege = " + std::to_string(v.siege) + "\n";
        text += std::string("\tai_attack_power = ") + v.aiAttack + "\n";
        text += std::string("\tai_conquer_check = ") + YesNo(v.conquer) + "\n";
        text += "}\n";
        world.AddText("terrains.csv", "TERRAIN_" + UpperName(v.name), DisplayName(v.name));
    }
    // This name has no block in terrains.txt; only its text is added.
    world.AddText("terrains.csv", "TERRAIN_TERRA_INCOGNITA", "Terra Incognita");
    world.WriteFile("db\\map\\terrains.txt", text);
}

std::string Point(const char* key, MapPoint p) {
    return std::string("\t\t") + key + " = { x = " + std::to_string(p.x) + " y = " + std::to_string(p.y) + " }\n";
}

void WriteProvinces(World& world, const WorldModel& model) {
    std::string text = "# The provinces of the sample world.\n";
    // The list is read by province id further down, so it must have an entry for each id in the
    // model, not just for land.
    const std::vector<std::int32_t> strategic = ProvinceStrategicValues(world, model);
    for (const ModelProvince& p : model.provinces) {
        // Build numbers provinces from 1 and leaves entry 0 unfilled, so that entry must not reach
        // the file.
        if (p.id == 0) continue;
        world.AddText("provinces.csv", p.nameKey, p.name);
        text += "province = {\n";
        text += "\tid = " + std::to_string(p.id) + "\n";
        text += "\tname = " + p.nameKey + "\n";
        // Build sets area, region and continent together for land, sea and lake provinces and
        // gives rivers none. Testing the continent therefore guards all three lookups against a
        // negative index.
        if (p.continent >= 0) {
            text += "\tcontinent = " + model.continents[static_cast<std::size_t>(p.continent)].tag + "\n";
            text += "\tregion = " + model.regions[static_cast<std::size_t>(p.region)].tag + "\n";
            text += "\tarea = " + model.areas[static_cast<std::size_t>(p.area)].tag + "\n";
        }
        text += "\tsea_adjacency = " + std::to_string(p.seaAdjacency) + "\n";
        text += "\tterrain = " + p.terrain + "\n";
        // The limit itself does not count as large: 40,000 pixels still give "0.0" and 40,001 give
        // "1.0".
        text += "\tsize_modifier = " + std::string(p.pixels > 40000 ? "1.0" : "0.0") + "\n";
        text += std::string("\tclimate = ") + ClimateName(p.climate) + "\n";
        const bool cold = p.climate == Climate::kTundra || p.climate == Climate::kArctic;
        // Sea zones, lakes and rivers in the two coldest climates can freeze; cold land is written
        // as "no".
        text += std::string("\tice = ") + YesNo(cold && p.kind != ProvinceKind::kLand) + "\n";
        // Build names a sea zone "ocean" only when it touches no land, so coastal zones have no
        // storms.
        text += std::string("\tstorm = ") + YesNo(p.kind == ProvinceKind::kSea && p.terrain == "ocean") + "\n";
        // From here on, land means land outside the polar continent. Polar provinces thus get zero
        // manpower and income, no goods, layout, religion or culture, and the "#N/A" city name,
        // just as water does.
        const bool land = p.kind == ProvinceKind::kLand && !p.polar;
        // Natives and colonisation difficulty on the continents still
        // waiting for colonists.
        const bool wild = land && !IsSettledContinent(model, p.continent);
        text += "\tmanpower = " + std::to_string(land ? ProvinceManpower(model, p) : 0) + "\n";
        text += "\tincome = " + std::to_string(land ? ProvinceIncome(model, p) : 0) + "\n";
        // No goods line is written when the province is not usable land or when no goods were
        // chosen. Precious goods also get a value from 1 to 4 by id: province 7 gives 1 + 7 % 4 =
        // 4.
        if (const ModelGoods* goods = land ? ChooseProvinceGoods(p) : nullptr) {
            text += std::string("\tgoods = ") + goods->name + "\n";
            if (goods->precious) text += "\tvalue = " + std::to_string(1 + p.id % 4) + "\n";
        }
        if (land) text += std::string("\ttype = ") + ProvinceLayout(p) + "\n";
        text += "\tcity_name = " + std::string(land ? p.nameKey : "\"#N/A\"") + "\n";
        if (land) {
            const ProvinceFaith faith = ProvinceFaithOf(model, p.id);
            text += std::string("\treligion = ") + faith.religion + "\n";
            text += std::string("\tculture = ") + faith.culture + "\n";
        }
        text += "\tcot_modifier = 0\n";
        // Runs from 1 to 3 on the unsettled continents, so province 5 gives 1 + 5 % 3 = 3;
        // elsewhere it is 0.
        text += "\tcolonization_difficulty = " + std::to_string(wild ? 1 + p.id % 3 : 0) + "\n";
        if (const std::int32_t value = strategic[static_cast<std::size_t>(p.id)]; value > 0)
            text += "\tstrategic_value = " + std::to_string(value) + "\n";
        if (wild) {
            // Tolerance 0 to 10 and ferocity 0.0 to 3.0 spread over the
            // provinces, so that peaceful and warlike natives both occur.
            const int ferocityTenths = p.id % 31;
            // Ferocity is kept in whole tenths and split into digits, which avoids floating-point
            // formatting. Province 47 gives 47 % 31 = 16, written "1.6", with combat 4, maxnatives
            // 6 and tolerance 3. Since 4, 11 and 31 share no factor, a combination of the three
            // values returns only after 1,364 ids.
            text += "\tnatives = {\n\t\tcombat = " + std::to_string(1 + p.id % 4) +
                    "\n\t\tmaxnatives = " + std::to_string(p.id % 4 + 3) + "\n\t\tferocity = " +
                    std::to_string(ferocityTenths / 10) + "." + std::to_string(ferocityTenths % 10) +
                    "\n\t\tefficiency = 1.0\n\t\ttp_negotiation = 5\n\t\ttolerance = " +
                    std::to_string(p.id % 11) + "\n\t}\n";
        }
        text += "\tgfx = {\n";
        // All six positions use the centre, which Build moves onto a pixel of the province itself,
        // so a marker does not land in a neighbour when the province is crescent-shaped.
        text += Point("center", p.centre);
        text += Point("city", p.centre);
        text += Point("army", p.centre);
        text += Point("port", p.centre);
        text += Point("manufactory", p.centre);
        text += Point("background", p.centre);
        // One landscape picture of its terrain where the terrain has them.
        for (const char* terrain : kLandscapeTerrains)
            if (land && p.terrain == terrain)
                text += "\t\tterrain1 = { x = " + std::to_string(p.centre.x) + " y = " + std::to_string(p.centre.y) +
                        " variant = " + std::to_string(1 + p.id % kLandscapeVariants) + " }\n";
        // Each id brings its own leading space, so rivers 1400 and 1402 would read "{ 1400 1402
        // }". With no river beside the province the line is left out rather than written empty.
        std::string riverList;
        for (const Neighbour& n : p.neighbours)
            if (model.Province(n.id).kind == ProvinceKind::kRiver) riverList += " " + std::to_string(n.id);
        if (!riverList.empty()) text += "\t\triver = {" + riverList + " }\n";
        text += "\t}\n";
        text += "\thistory = { }\n";
        text += "}\n";
    }
    world.WriteFile("db\\map\\provinces.txt", text);
}

// Starts a new indented line before every sixteenth id, counting from the first. An empty list
// still gives a valid pair of braces.
std::string DatabaseIdList(const std::vector<std::int32_t>& ids) {
    std::string text = "{";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        text += (i % 16 == 0) ? "\n\t" : " ";
        text += std::to_string(ids[i]);
    }
    return text + "\n}\n";
}

void WriteSpecialLists(World& world, const WorldModel& model) {
    std::string text = "# The special provinces of the sample world.\n";
    text += "map_center = " + std::to_string(model.mapCentre) + "\n";
    text += "control_seazone = " + DatabaseIdList(model.controlledSeaZones);
    text += "hre = " + DatabaseIdList(model.empire);
    // The national blocks come from another part of the generator and take the world rather than
    // the model; they are appended to the same text as they stand.
    text += NationalProvinceBlocks(world);
    world.WriteFile("db\\map\\provinces_special.txt", text);

    // Straits through their sea zone (winter crossings where that sea
    // freezes), and the river crossings between land provinces.
    std::string defs = "# The straits and river crossings of the sample world.\n";
    // Both texts are filled in the same pass over the straits, so a crossing and its picture
    // always carry the same type and the same two provinces.
    std::string sprites = "# The pictures of the straits.\n";
    for (const Strait& s : model.straits) {
        const Climate climate = model.Province(s.through).climate;
        // The climate of the sea zone decides, not that of the two shores. Build makes sea zones
        // tundra above 55 degrees and arctic above 66.
        const bool winter = climate == Climate::kTundra || climate == Climate::kArctic;
        const char* type = winter ? "winter" : "sea";
        defs += "adjacency = { from = " + std::to_string(s.from) + " to = " + std::to_string(s.to) +
                " through = " + std::to_string(s.through) + " type = " + type + " }\n";
        sprites += std::string("adj_sprite = { type = ") + type + " x = " + std::to_string(s.site.x) + " y = " +
                   std::to_string(s.site.y) + " provinces = { " + std::to_string(s.from) + " " +
                   std::to_string(s.to) + " } }\n";
    }
    for (const ModelProvince& p : model.provinces) {
        if (p.kind != ProvinceKind::kLand) continue;
        // Each river crossing is recorded with both banks, so only the lower id writes it:
        // provinces 12 and 40 give one line, from 12 to 40.
        for (const Neighbour& n : p.neighbours)
            if (n.kind == kCrossingRiver && n.id > p.id && model.Province(n.id).kind == ProvinceKind::kLand)
                defs += "adjacency = { from = " + std::to_string(p.id) + " to = " + std::to_string(n.id) +
                        " through = 0 type = river }\n";
    }
    world.WriteFile("db\\map\\adj_defs.txt", defs);
    world.WriteFile("db\\map\\adj_sprites.txt", sprites);
}

void WriteGeography(World& world, const WorldModel& model) {
    std::string text = "# Continents, regions and areas of the sample world.\n";
    // Counts ordinary land continents as the loop meets them; polar and ocean entries do not
    // advance it.
    int landContinents = 0;
    // The old world: the first continent of land; the prizes lie beyond it.
    int oldWorld = -1;
    for (std::size_t i = 0; i < model.continents.size() && oldWorld < 0; ++i)
        if (!model.continents[i].sea && !model.continents[i].polar) oldWorld = static_cast<int>(i);
    // Bad indexes and polar lands are refused, but the oceans pass, because the sea flag is not
    // tested. That is how sea regions and sea areas come to have discovery prizes; the settlement
    // prize below checks for land separately.
    auto away = [&](std::int32_t continent) {
        return continent >= 0 && continent < static_cast<std::int32_t>(model.continents.size()) &&
               continent != oldWorld && !model.continents[static_cast<std::size_t>(continent)].polar;
    };
    for (std::size_t i = 0; i < model.continents.size(); ++i) {
        const ModelContinent& c = model.continents[i];
        world.AddText("geography.csv", c.nameKey, c.name);
        text += "continent = {\n\tid = " + std::to_string(i + 1) + "\n\ttag = " + c.tag + "\n\tname = " + c.nameKey + "\n";
        // The lands away from the old world pay for their first discovery
        // and their first colony or trading post, about as much as a
        // mission of conquest.
        if (!c.sea && !c.polar && static_cast<int>(i) != oldWorld) {
            world.AddText("geography.csv", "DISCOVER_" + c.nameKey, "The discovery of " + c.name);
            text += "\tvp_discover_first = { desc = DISCOVER_" + c.nameKey + " province = any value = 30 }\n";
            text += "\tvp_first_establishment = 20\n";
        }
        text += std::string("\tculture_change = ") + YesNo(!c.polar) + "\n";
        // The first land continent carries the whiteman penalty and the
        // second has no badboy penalty; the others neither.
        const bool land = !c.sea && !c.polar;
        if (land) ++landContinents;
        // The counter was raised just above, so it is already 1 for the first land continent. The
        // badboy line is "no" for the second land continent only, which means polar and ocean
        // entries get "yes".
        text += std::string("\twhiteman_penalty = ") + YesNo(land && landContinents == 1) +
                "\n\tbadboy_penalty = " + YesNo(!(land && landContinents == 2)) +
                "\n\tavailable_mercenaries = " + YesNo(!c.sea) + "\n";
        // Battles on the continents still waiting for colonists can end in
        // an overrun of a side ten times weaker.
        text += std::string("\tcombat_overrun = ") +
                YesNo(land && !IsSettledContinent(model, static_cast<std::int32_t>(i))) + "\n";
        text += "}\n";
    }
    for (std::size_t i = 0; i < model.regions.size(); ++i) {
        const ModelRegion& r = model.regions[i];
        world.AddText("geography.csv", r.nameKey, r.name);
        text += "region = {\n\tid = " + std::to_string(i + 1) + "\n\ttag = " + r.tag + "\n\tname = " + r.nameKey + "\n";
        if (r.sea) {
            text += std::string("\tpiracy = ") + (i % 3 == 0 ? "high" : i % 3 == 1 ? "medium" : "low") + "\n";
            // Uses the same remainder as the piracy level, so the two move together: high piracy
            // has penalty 0, medium 1 and low 2. The index counts land regions too, so the first
            // sea region need not start the cycle.
            text += "\twind_penalty = " + std::to_string(static_cast<int>(i % 3)) + "\n";
        }
        // Away from the old world: every other region is won by the first
        // to find a province of it, the rest by the first to know all of
        // it; a colonial region pays for its first settlement too.
        if (away(r.continent)) {
            // Odd indexes need the whole region known and pay 15; even ones need any province of
            // it and pay 10.
            const bool all = i % 2 == 1;
            world.AddText("geography.csv", "DISCOVER_" + r.nameKey,
                          std::string(all ? "The charting of " : "The discovery of ") + r.name);
            text += "\tvp_discover_first = { desc = DISCOVER_" + r.nameKey + " province = " + (all ? "all" : "any") +
                    " value = " + (all ? "15" : "10") + " }\n";
            if (!r.sea) text += "\tvp_first_establishment = 10\n";
        }
        if (!r.sea) {
            // Types are dealt out in turn by region index. The natives file at the end writes
            // blocks for entries 0 and 1 by hand, so a type added to the list needs a block there
            // as well.
            text += std::string("\tnatives = ") + kNativesTypes[i % std::size(kNativesTypes)] + "\n";
            // How many natives outlive the first contact: (21 to 40 + this)
            // in a hundred, so some regions lose most and others few.
            text += "\tnatives_death = " + std::to_string(20 * static_cast<int>(i % 3)) + "\n";
            text += "\trevolt_strength = 1.0\n";
            // Colonies spread from colony to colony in every third land region.
            if (i % 3 == 2) text += "\tcolonization_spread = yes\n";
        }
        text += "}\n";
    }
    for (std::size_t i = 0; i < model.areas.size(); ++i) {
        const ModelArea& a = model.areas[i];
        world.AddText("geography.csv", a.nameKey, a.name);
        const char* type = a.type == AreaType::kSea ? "sea" : a.type == AreaType::kLake ? "lake" : "land";
        text += "area = {\n\tid = " + std::to_string(i + 1) + "\n\ttag = " + a.tag + "\n\tname = " + a.nameKey +
                "\n\ttype = " + type + "\n";
        // Areas away from the old world pay a little for their first
        // discovery.
        if (a.type != AreaType::kLake && a.region >= 0 && a.region < static_cast<std::int32_t>(model.regions.size()) &&
            away(model.regions[static_cast<std::size_t>(a.region)].continent)) {
            // The region index was checked against the list before its continent was read, and
            // lakes were left out, so a lake pays nothing by itself.
            world.AddText("geography.csv", "DISCOVER_" + a.nameKey, "The discovery of " + a.name);
            text += "\tvp_discover_first = { desc = DISCOVER_" + a.nameKey + " province = any value = 5 }\n";
        }
        text += "}\n";
    }
    world.WriteFile("db\\map\\geography.txt", text);

    world.WriteFile("db\\natives.txt",
                    "# The natives of the sample world.\n"
                    + std::string(kNativesTypes[0]) + " = {\n\tregenerate = 2\n\tinfantry = 100\n}\n" +
                        kNativesTypes[1] + " = {\n\tregenerate = 3\n\tinfantry = 40\n}\n");
}

void WriteWorldDatabases(World& world) {
    const WorldModel& model = GetWorldModel(world);
    WriteTerrains(world);
    WriteProvinces(world, model);
    WriteSpecialLists(world, model);
    WriteGeography(world, model);
}

}  // namespace

// Registers the writer as a generation step; nothing in this code calls it directly.
WORLDGEN_STEP("world databases", kRankData, WriteWorldDatabases);

}  // namespace worldgen
