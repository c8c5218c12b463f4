// The city-picture layouts of the sample world and the wealth of its
// provinces.
#include "province_keys.h"

#include <algorithm>
#include <string>

#include "countries.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Rivers are provinces of their own kind, so a river is found by looking up each neighbour. One is
// enough, and a province without neighbours has none.
bool HasRiver(const WorldModel& model, const ModelProvince& p) {
    for (const Neighbour& n : p.neighbours)
        if (model.Province(n.id).kind == ProvinceKind::kRiver) return true;
    return false;
}

// 0 (barren) to 4 (farmland).
std::int32_t Fertility(const std::string& terrain) {
    if (terrain == "farmlands") return 4;
    if (terrain == "plains") return 3;
    if (terrain == "woods" || terrain == "steppe" || terrain == "hills") return 2;
    if (terrain == "forest" || terrain == "jungle" || terrain == "marsh") return 1;
    // Mountains and any name not listed above end here, so a new or misspelt terrain counts as
    // barren without an error.
    return 0;
}

// Piece("fort", 14, 60) gives "fort = { x = 14 y = 60 }" and a line break.
std::string Piece(const char* name, int x, int y) {
    return std::string(name) + " = { x = " + std::to_string(x) + " y = " + std::to_string(y) + " }\n";
}

void WriteLayouts(World& world) {
    // Pieces every layout has, within the own-province window's 216 x 264
    // landscape below its header; the coastal one adds a port on the
    // shore, the highland one more trees.
    const std::string common = Piece("fort_bg", 6, 56) + Piece("fort", 14, 60) + Piece("church", 88, 80) +
                               Piece("barracks", 172, 64) + Piece("house1", 60, 100) + Piece("house2", 132, 104) +
                               Piece("resource", 96, 124) + Piece("house3", 52, 140) + Piece("house4", 146, 140) +
                               Piece("bank", 26, 184) + Piece("embassy", 88, 184) + Piece("merchant", 150, 184) +
                               Piece("trading", 88, 80) + Piece("native", 6, 150);
    std::string trees;
    // The trees step 13 pixels to the right, from x = 2 for tree1 to x = 184 for tree15, even ones
    // at y = 40 and odd ones at y = 212.
    for (int t = 1; t <= 15; ++t) trees += Piece(("tree" + std::to_string(t)).c_str(), 13 * t - 11, t % 2 == 0 ? 40 : 212);
    world.WriteFile("db\\interface\\piw\\inland.txt", "# Inland town.\n" + common + trees + "}\n");
    world.WriteFile("db\\interface\\piw\\coastal.txt", "# Harbour town.\n" + common + Piece("port", 166, 226) + trees + "}\n");
    // tree3 and tree9 appear twice here: tree3 at (28, 212) from the loop and again at (60, 48).
    world.WriteFile("db\\interface\\piw\\highland.txt",
                    "# Highland town.\n" + common + trees + Piece("tree3", 60, 48) + Piece("tree9", 186, 100) + "}\n");
}

}  // namespace

// The names returned must match the files WriteLayouts writes. Terrain is tested first, so a hilly
// province on the coast gets the layout without a port.
const char* ProvinceLayout(const ModelProvince& p) {
    if (p.terrain == "hills" || p.terrain == "mountains") return "highland";
    return p.seaAdjacency != 0 ? "coastal" : "inland";
}

// Settled are the first half, rounded up, of the continents that are neither sea nor polar, in
// model order: 3 of 5, or 2 of 4. For a sea, polar or unknown continent `own` stays -1 and the
// answer is false.
bool IsSettledContinent(const WorldModel& model, std::int32_t continent) {
    std::int32_t landIndex = 0, landCount = 0, own = -1;
    for (std::size_t c = 0; c < model.continents.size(); ++c) {
        if (model.continents[c].sea || model.continents[c].polar) continue;
        if (static_cast<std::int32_t>(c) == continent) own = landIndex;
        ++landIndex;
        ++landCount;
    }
    return own >= 0 && own < (landCount + 1) / 2;
}

std::int32_t ProvinceIncome(const WorldModel& model, const ModelProvince& p) {
    const bool settled = IsSettledContinent(model, p.continent);
    std::int32_t income = 1 + Fertility(p.terrain) + p.id % 3;
    if (settled) income += 3;
    if (HasRiver(model, p)) income += 2;
    if (p.seaAdjacency != 0) income += 1;
    // Settled farmland on a river and a coast, with id 8, adds up to 1 + 4 + 2 + 3 + 2 + 1 = 13
    // and is cut to 12.
    return std::clamp(income, 1, 12);
}

std::int32_t ProvinceManpower(const WorldModel& model, const ModelProvince& p) {
    const bool settled = IsSettledContinent(model, p.continent);
    // The integer division turns fertility 0 to 4 into 0, 0, 1, 1, 2.
    std::int32_t manpower = 1 + Fertility(p.terrain) / 2 + p.id % 2;
    if (settled) manpower += 3;
    return std::clamp(manpower, 1, 8);
}

// The result is indexed by province id, so ids must be smaller than the number of provinces.
// Bonuses add up: a province at the end of two straits gets 16 from them.
std::vector<std::int32_t> ProvinceStrategicValues(World& world, const WorldModel& model) {
    std::vector<std::int32_t> values(model.provinces.size(), 0);
    auto add = [&](std::int32_t id, std::int32_t v) { values[static_cast<std::size_t>(id)] += v; };
    for (const SampleCountry& c : BuildSampleCountries(world))
        if (!c.nationalProvinces.empty()) add(c.nationalProvinces.front(), 10);
    for (const Strait& s : model.straits) {
        add(s.from, 8);
        add(s.to, 8);
    }
    for (const ModelProvince& p : model.provinces) {
        if (p.kind != ProvinceKind::kLand || p.polar) continue;
        bool otherContinent = false, otherRegion = false;
        for (const Neighbour& n : p.neighbours) {
            const ModelProvince& q = model.Province(n.id);
            // Only land that is not polar counts, so a sea or river neighbour never marks a
            // border.
            if (q.kind != ProvinceKind::kLand || q.polar) continue;
            otherContinent = otherContinent || q.continent != p.continent;
            otherRegion = otherRegion || q.region != p.region;
        }
        // A continent border outranks a region border, and each counts once however many
        // neighbours lie across it.
        if (otherContinent) add(p.id, 8);
        else if (otherRegion) add(p.id, 4);
        if (p.seaAdjacency != 0 && std::find(model.controlledSeaZones.begin(), model.controlledSeaZones.end(),
                                             p.seaAdjacency) != model.controlledSeaZones.end())
            add(p.id, 4);
        if (p.terrain == "hills" || p.terrain == "mountains") add(p.id, 2);
    }
    // Must come last: the country and strait bonuses above are added without a look at the
    // province's kind.
    for (const ModelProvince& p : model.provinces)
        if (p.kind != ProvinceKind::kLand || p.polar) values[static_cast<std::size_t>(p.id)] = 0;
    return values;
}

WORLDGEN_STEP("province layouts", kRankData, WriteLayouts);

}  // namespace worldgen
