// db\map\colorscales\sorvel\: ten of the twelve colour-scale files (the
// religions and cultures write theirs). Each record is a gradient through
// four stops, light at index 0 to dark at 64; the map reads the shade of the
// relief to pick a row of it.
#include "colour_scales.h"

#include <algorithm>
#include <string>

#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order matters: the centres of trade take the first eight entries, so inserting or
// moving a colour among those changes that file as well as the political one.
const std::vector<NamedColour>& ModelColours() {
    static const std::vector<NamedColour> kColours = {
        {"crimson", {200, 70, 70}},    {"azure", {80, 130, 210}},    {"emerald", {70, 170, 100}},
        {"amber", {225, 170, 60}},     {"violet", {150, 100, 200}},  {"teal", {60, 165, 165}},
        {"rose", {225, 120, 160}},     {"olive", {150, 160, 70}},    {"ochre", {200, 140, 70}},
        {"slate", {120, 135, 160}},    {"lime", {150, 205, 80}},     {"plum", {170, 80, 140}},
        {"sky", {120, 190, 230}},      {"rust", {185, 95, 55}},      {"sand", {215, 195, 130}},
        {"moss", {100, 140, 80}},      {"coral", {235, 130, 110}},   {"indigo", {95, 95, 175}},
        {"gold", {230, 200, 70}},      {"mint", {140, 210, 170}},    {"mauve", {180, 140, 190}},
        {"copper", {190, 120, 80}},    {"steel", {140, 155, 175}},   {"saffron", {240, 180, 40}},
        {"pine", {60, 120, 90}},       {"lilac", {190, 160, 220}},
    };
    return kColours;
}

namespace {

// One gradient stop as a line of text. The channels are bytes, but std::to_string promotes them to
// int, so they come out as decimal digits and not as characters.
std::string Stop(Rgb c, int index) {
    return "\t{ red = " + std::to_string(c.r) + " green = " + std::to_string(c.g) + " blue = " + std::to_string(c.b) +
           " index = " + std::to_string(index) + " }\n";
}

// A record from a colour: paler at the light end, darker at the far end.
std::string Record(const std::string& name, Rgb c) {
    // The light end leans to a slightly warm white and the dark end stops short of full black. The
    // given colour itself sits at index 37. For the water colour, red 110 becomes 175 at index 0,
    // 132 at 17, stays 110 at 37 and falls to 56 at 64.
    const Rgb white{255, 255, 240}, black{20, 20, 20};
    return name + " = {\n" + Stop(Mix(c, white, 0.45), 0) + Stop(Mix(c, white, 0.15), 17) + Stop(c, 37) +
           Stop(Mix(c, black, 0.6), 64) + "}\n";
}

// One record per model colour, in list order; `what` only goes into the heading comment of the
// file.
std::string Listed(const char* what) {
    std::string text = std::string("# The ") + what + " colours of the sample world.\n";
    for (const NamedColour& c : ModelColours()) text += Record(c.name, c.rgb);
    return text;
}

void WriteColourScales(World& world) {
    const std::string folder = "db\\map\\colorscales\\sorvel\\";
    // Takes just the middle of the file name, so "cots" ends up as colorscales_cots.txt in the
    // folder above.
    auto write = [&](const char* file, const std::string& text) { world.WriteFile(folder + "colorscales_" + file + ".txt", text); };

    write("common", "# The colours every map mode shares.\n" + Record("default", {240, 225, 190}) +
                        Record("water", kWaterRgb) + Record("border", {215, 30, 30}) +
                        Record("border_outline", {90, 20, 20}));
    write("political", Listed("country"));
    // The religions and cultures scales come with the religions and
    // cultures, which name their colours in them.

    // Water terrains take the common "water" record in every mode.
    std::string terrains = "# The terrain colours: one per land terrain of terrains.txt, and winter.\n";
    // Wrapping the type in std::string compares the characters; a bare == on two C strings would
    // compare pointers. Terrains of any other type get no record here.
    for (const TerrainKind& t : ModelTerrains())
        if (std::string(t.type) == "land") terrains += Record(t.name, TerrainRgb(t.name));
    // Winter is no entry of TerrainRgb, which would answer with its fallback grey, so its colour
    // comes from the shared constant.
    terrains += Record("winter", kWinterRgb);
    write("terrains", terrains);

    std::string cots = "# The centres of trade.\n";
    // Takes crimson to olive. The index is unchecked, so the model list must keep at least eight
    // colours.
    for (std::size_t i = 0; i < 8; ++i) cots += Record(ModelColours()[i].name, ModelColours()[i].rgb);
    write("cots", cots);

    write("alliances", "# Friends and foes.\n" + Record("plus", {90, 180, 110}) + Record("minus", {205, 80, 70}));
    write("colonial", "# Lands open to colonists and merchants.\n" + Record("possible", {120, 185, 120}));
    write("goods", "# Provinces yielding the chosen goods.\n" + Record("goods", {215, 175, 70}));
    write("value", "# The worth of provinces.\n" + Record("value", {200, 165, 80}));
    write("relations", "# Relations, best to worst.\n" + Record("max", {60, 170, 80}) + Record("very_good", {110, 190, 100}) +
                           Record("good", {170, 205, 120}) + Record("neutral", {215, 210, 170}) +
                           Record("bad", {225, 165, 110}) + Record("very_bad", {215, 110, 80}) + Record("min", {190, 60, 60}));
    write("revoltrisk", "# Unrest.\n" + Record("high", {220, 90, 60}) + Record("rebels_control", {120, 40, 40}));
}

}  // namespace

// Looks the name up in a short table by exact, case-sensitive match. A name without an entry gets
// a neutral grey instead of an error, so a land terrain newly added to the model still yields a
// valid record, but shares that grey with any other unlisted one until it gets a row here.
Rgb TerrainRgb(const std::string& name) {
    static const std::pair<const char*, Rgb> kColours[] = {
        {"plains", {175, 190, 110}}, {"farmlands", {195, 205, 120}}, {"forest", {90, 140, 75}},
        {"woods", {120, 160, 90}},   {"hills", {175, 160, 110}},     {"mountains", {160, 145, 135}},
        {"marsh", {125, 150, 115}},  {"desert", {235, 215, 150}},    {"steppe", {205, 195, 130}},
        {"jungle", {70, 130, 65}},   {"tundra", {195, 200, 185}}};
    for (const auto& [terrain, rgb] : kColours)
        if (name == terrain) return rgb;
    return Rgb{180, 180, 160};
}

WORLDGEN_STEP("colour scales", kRankData, WriteColourScales);

}  // namespace worldgen
