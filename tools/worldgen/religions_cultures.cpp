// The religions and cultures of the sample world:
//   db\religions\religions.txt: ten religions in four groups, with
//     subgroups and their heads, every key used somewhere and the six pair
//     lists; the computer player may leave the younger faiths (solennist,
//     ishvar, taovan: ai_change), keeps to its own land under the insular
//     oshenai (ai_national) and sends its missionaries to the wild faiths
//     first (ai_mission);
//   db\religions\global_flags.txt: "flag_start" with every key (tolerance
//     rows with redirects included) and the numbered sections 1 and 2;
//   db\cultures.txt: thirty cultures, their colours named from the
//     cultures colour scale, their city and building pictures borrowed
//     from the sample countries of their regions;
//   db\map\colorscales\sorvel\colorscales_religions.txt and
//     colorscales_cultures.txt: the colours the two files name;
//   gfx\religions\<name>.bmp with gfx\palettes\palette_religions.bmp;
//   the RELIGION_ and CULTURE_ texts.
#include "religions_cultures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "countries.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

struct Colour {
    const char* name;
    Rgb rgb;
};

// The religions colour scale, in file order.
constexpr Colour kReligionColours[] = {
    {"gold", {224, 184, 60}},     {"ivory", {236, 226, 196}},  {"crimson", {184, 40, 52}},
    {"amber", {220, 132, 40}},    {"teal", {40, 150, 150}},    {"jade", {70, 170, 110}},
    {"indigo", {70, 70, 170}},    {"violet", {140, 80, 170}},  {"umber", {130, 90, 50}},
    {"moss", {110, 130, 60}},     {"slate", {100, 110, 130}},  {"rose", {210, 120, 140}},
};

// The cultures colour scale: 26 colours, in file order.
constexpr Colour kCultureColours[] = {
    {"c_red", {200, 50, 50}},        {"c_orange", {225, 130, 40}},  {"c_yellow", {230, 210, 60}},
    {"c_lime", {160, 210, 60}},      {"c_green", {60, 170, 70}},    {"c_teal", {40, 160, 150}},
    {"c_cyan", {60, 200, 220}},      {"c_sky", {110, 160, 230}},    {"c_blue", {50, 80, 200}},
    {"c_indigo", {90, 60, 170}},     {"c_violet", {150, 80, 200}},  {"c_magenta", {200, 60, 170}},
    {"c_pink", {235, 140, 180}},     {"c_brown", {130, 80, 40}},    {"c_tan", {200, 170, 120}},
    {"c_olive", {130, 130, 50}},     {"c_maroon", {120, 30, 50}},   {"c_navy", {30, 40, 110}},
    {"c_forest", {30, 100, 50}},     {"c_rust", {170, 80, 40}},     {"c_sand", {225, 205, 150}},
    {"c_slate", {100, 110, 130}},    {"c_plum", {110, 50, 90}},     {"c_mint", {150, 220, 180}},
    {"c_coral", {240, 120, 100}},    {"c_steel", {150, 160, 175}},
};

// name, group, subgroup, colour, the rest of the block.
struct Religion {
    const char* name;
    const char* group;
    const char* subgroup;
    const char* colour;
    const char* extra;
};

constexpr Religion kReligions[] = {
    {"aurelian", "luminist", "aurelian", "gold",
     "\tpapacy = yes\n\tdefender = yes\n\tstability_cost = 30\n\ttech_speed = 5\n"
     "\tmissionaries = 1\n\tmissionary_placement_chance = 0.15\n\tmissionary_sprite = 1\n"
     "\tallowed_conversion = { verdant solennist }\n\tincome_bonus = { verdant }\n"
     "\twar = { kharun }\n\taggressiveness = { ishvar kharun }\n\tconflict = { verdant }\n"
     "\theretic = { verdant }\n"},
    {"verdant", "luminist", "aurelian", "jade",
     "\tforce_conversion = no\n\ttrade_efficiency = 0.05\n\tproduction_efficiency = 0.05\n"
     "\tstability_bonus = 0.5\n\tprovince_religion = aurelian\n"
     "\tallowed_conversion = { aurelian }\n\tconflict = { aurelian }\n"},
    {"solennist", "luminist", "solennist", "ivory",
     "\tpredominance = yes\n\tannex_same_penalty = yes\n\tannex_other_penalty = yes\n"
     "\tdiplomats = 1\n\tglobal_tax_modifier = 0.05\n\tallowed_conversion = { aurelian }\n"
     "\tai_change = yes\n"},
    {"kharun", "tethric", "kharun", "crimson",
     "\tdefender = yes\n\tland_morale = 0.1\n\tcoastalprovince_bonus = yes\n"
     "\tallowed_conversion = { ishvar }\n\twar = { aurelian }\n\theretic = { ishvar }\n"},
    {"ishvar", "tethric", "kharun", "amber",
     "\tdefectprovinceto_penalty = yes\n\tnaval_morale = 0.1\n\tmissionary_placement_penalty = no\n"
     "\tallowed_conversion = { kharun }\n\tincome_bonus = { kharun }\n\tai_change = yes\n"},
    {"mevrani", "tethric", "mevrani", "teal",
     "\tprovince_nationalism = no\n\tcolonists = 1\n\taggressiveness = { oshenai }\n"},
    {"oshenai", "vashti", "oshenai", "indigo",
     "\treveal_map = no\n\tslaves_effect = 0.2\n\tallowed_conversion = { taovan }\n\tai_national = yes\n"},
    {"taovan", "vashti", "taovan", "violet",
     "\tpredominance = yes\n\tmissionary_sprite = 2\n\tallowed_conversion = { oshenai }\n\tai_change = yes\n"},
    {"ancestral", "wildfaith", "ancestral", "umber",
     "\tannexable = yes\n\twhiteman = no\n\tdefender = no\n\tforce_conversion = no\n\tai_mission = yes\n"},
    {"skyhearth", "wildfaith", "skyhearth", "moss",
     "\tannexable = yes\n\twhiteman = yes\n\tdefender = no\n\tai_mission = yes\n"},
};

// Cultures: name and the colour name of each (30 cultures over 26 colours).
constexpr const char* kCultures[] = {
    "arvish",   "brenic",   "calder",   "dornish",  "esmeric",  "falcan",   "gorran",  "halvic",
    "ivari",    "joran",    "kestrel",  "lumic",    "morrow",   "nestrian", "ostral",  "pellan",
    "quarish",  "rovan",    "saddic",   "tessic",   "ulmar",    "varish",   "wendic",  "xandric",
    "yorvic",   "zarran",   "aldric",   "bastic",   "corvan",   "delmar",
};

// A colour-scale header: a gradient from a pale tint through the colour to
// a dark shade.
std::string ColourHeader(const Colour& colour) {
    auto stop = [](Rgb c, int index) {
        char text[96];
        std::snprintf(text, sizeof text, "\t{ red = %d green = %d blue = %d index = %d }\n", c.r, c.g,
                      c.b, index);
        return std::string(text);
    };
    std::string text = std::string(colour.name) + " = {\n";
    text += stop(Mix(colour.rgb, Rgb{255, 255, 240}, 0.5), 0);
    text += stop(Mix(colour.rgb, Rgb{255, 255, 240}, 0.2), 17);
    text += stop(colour.rgb, 37);
    text += stop(Mix(colour.rgb, Rgb{20, 20, 10}, 0.8), 64);
    text += "}\n";
    return text;
}

template <std::size_t N>
std::string ColourScale(const Colour (&colours)[N]) {
    std::string text;
    for (const Colour& colour : colours) text += ColourHeader(colour);
    return text;
}

std::string Capitalised(const char* name) {
    std::string text(name);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    for (char& c : text)
        if (c == '_') c = ' ';
    return text;
}

std::string Upper(const char* name) {
    std::string text(name);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ReligionsFile() {
    std::string text;
    for (const Religion& religion : kReligions) {
        text += std::string(religion.name) + " = {\n";
        text += std::string("\tgroup = ") + religion.group + "\n";
        text += std::string("\tsubgroup = ") + religion.subgroup + "\n";
        text += std::string("\tcolor = ") + religion.colour + "\n";
        text += religion.extra;
        // Every religion names its missionaries' chance (0.05 to 0.2); a
        // block that sets it or the penalty itself keeps its own.
        const std::string extra = religion.extra;
        const auto i = static_cast<int>(&religion - kReligions);
        if (extra.find("missionary_placement_chance") == std::string::npos)
            text += "\tmissionary_placement_chance = 0." + std::string(i % 2 == 0 ? "1" : "05") + "\n";
        if (extra.find("missionary_placement_penalty") == std::string::npos)
            text += std::string("\tmissionary_placement_penalty = ") + (i % 3 == 0 ? "yes" : "no") + "\n";
        text += "}\n";
    }
    return text;
}

std::string GlobalFlagsFile() {
    return "flag_start = {\n"
           "\tenable_religion = { aurelian verdant solennist kharun ishvar mevrani oshenai taovan "
           "ancestral }\n"
           "\tdisable_religion_ai = { verdant }\n"
           "\tcasusbelli = {\n\t\taurelian = { kharun ishvar }\n\t\tkharun = { aurelian }\n\t}\n"
           "\treligious_restricts = {\n\t\taurelian = { verdant }\n\t}\n"
           "\treligious_enemies = {\n\t\tkharun = { aurelian }\n\t\toshenai = { mevrani }\n\t}\n"
           "\ttolerance = {\n"
           "\t\taurelian = {\n"
           "\t\t\taurelian = { display = yes name = aurelian default = 3 }\n"
           "\t\t\tverdant = { display = yes name = verdant default = -1 }\n"
           "\t\t\tsolennist = { display = no value = verdant }\n"
           "\t\t\tkharun = { display = yes name = kharun default = -2 }\n"
           "\t\t\tishvar = { display = no value = kharun }\n"
           "\t\t}\n"
           "\t\tkharun = {\n"
           "\t\t\tkharun = { display = yes name = kharun default = 3 }\n"
           "\t\t\tishvar = { display = yes name = ishvar default = 0 }\n"
           "\t\t\taurelian = { display = yes name = aurelian default = -2 }\n"
           "\t\t\tverdant = { display = no value = aurelian }\n"
           "\t\t}\n"
           "\t}\n"
           "\tdefender = yes\n"
           "\tpredominance_tolerance = yes\n"
           "\tenable_tot = no\n"
           "}\n"
           "flag_1 = {\n"
           "\tenable_religion = { aurelian verdant solennist kharun ishvar mevrani oshenai taovan "
           "ancestral skyhearth }\n"
           "}\n"
           "flag_2 = {\n"
           "\tdisable_religion_ai = { }\n"
           "\tenable_tot = yes\n"
           "}\n";
}

// A culture borrows its city and building pictures from the first two
// countries of its regions (the first twice when it has one); a culture no
// country holds borrows from the countries in turn.
struct CultureBorrowing {
    std::string city;
    std::string buildings;
};

std::vector<CultureBorrowing> CultureBorrowings(World& world) {
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> tagsByCulture(std::size(kCultures));
    for (const SampleCountry& country : BuildSampleCountries(world)) {
        if (!country.reserved.empty()) continue;
        tags.push_back(country.tag);
        tagsByCulture[static_cast<std::size_t>(country.region) % std::size(kCultures)].push_back(country.tag);
    }
    std::vector<CultureBorrowing> borrowings;
    for (std::size_t i = 0; i < std::size(kCultures); ++i) {
        const std::vector<std::string>& own = tagsByCulture[i];
        const std::string city = !own.empty() ? own.front() : tags[i % tags.size()];
        const std::string buildings = own.size() > 1 ? own[1] : !own.empty() ? own.front() : tags[(i + 3) % tags.size()];
        borrowings.push_back({city, buildings});
    }
    return borrowings;
}

std::string CulturesFile(World& world) {
    const std::vector<CultureBorrowing> borrowings = CultureBorrowings(world);
    std::string text;
    const std::size_t colours = std::size(kCultureColours);
    for (std::size_t i = 0; i < std::size(kCultures); ++i) {
        const std::string& city = borrowings[i].city;
        const std::string& buildings = borrowings[i].buildings;
        text += std::string(kCultures[i]) + " = {\n";
        text += std::string("\tcolor = ") + kCultureColours[i % colours].name + "\n";
        text += "\tcity = " + city + "\n";
        text += "\tbuildings = " + buildings + "\n";
        text += "}\n";
    }
    return text;
}

// A round emblem in the religion's colour on a transparent ground.
std::string ReligionPicture(const Palette& palette, int religion) {
    const int size = 24;
    return Bmp8(size, size, palette, [religion](int x, int y) {
        const int dx = 2 * x - 23;
        const int dy = 2 * y - 23;
        const int r2 = dx * dx + dy * dy;
        if (r2 > 23 * 23) return std::uint8_t{0};
        if (r2 > 19 * 19) return std::uint8_t{1};
        const int shade = r2 < 8 * 8 ? 0 : r2 < 14 * 14 ? 1 : 2;
        return static_cast<std::uint8_t>(2 + religion * 3 + shade);
    });
}

void WriteReligionsAndCultures(World& world) {
    world.WriteFile("db\\religions\\religions.txt", ReligionsFile());
    world.WriteFile("db\\religions\\global_flags.txt", GlobalFlagsFile());
    world.WriteFile("db\\cultures.txt", CulturesFile(world));
    world.WriteFile("db\\map\\colorscales\\sorvel\\colorscales_religions.txt", ColourScale(kReligionColours));
    world.WriteFile("db\\map\\colorscales\\sorvel\\colorscales_cultures.txt", ColourScale(kCultureColours));

    // The religions palette: three shades of each religion's colour from
    // index 2 (0 transparent, 1 the emblem's dark rim).
    Palette palette{};
    palette[1] = Rgb{30, 25, 20};
    for (std::size_t i = 0; i < std::size(kReligions); ++i) {
        Rgb base{};
        for (const Colour& colour : kReligionColours)
            if (std::string(colour.name) == kReligions[i].colour) base = colour.rgb;
        palette[2 + 3 * i] = Mix(base, Rgb{255, 255, 255}, 0.35);
        palette[3 + 3 * i] = base;
        palette[4 + 3 * i] = Mix(base, Rgb{0, 0, 0}, 0.35);
    }
    world.WriteFile("gfx\\palettes\\palette_religions.bmp",
                    Bmp8(16, 16, palette, [](int x, int y) { return static_cast<std::uint8_t>(16 * y + x); }));
    for (std::size_t i = 0; i < std::size(kReligions); ++i) {
        world.WriteFile(std::string("gfx\\religions\\") + kReligions[i].name + ".bmp",
                        ReligionPicture(palette, static_cast<int>(i)));
        world.AddText("religions.csv", "RELIGION_" + Upper(kReligions[i].name), Capitalised(kReligions[i].name));
    }
    for (const char* culture : kCultures)
        world.AddText("cultures.csv", "CULTURE_" + Upper(culture), Capitalised(culture));
}

// The religions of each group, by the continent's number.
const std::vector<std::vector<const char*>> kGroupReligions = {
    {"aurelian", "verdant", "solennist"},
    {"kharun", "ishvar", "mevrani"},
    {"oshenai", "taovan"},
    {"ancestral", "skyhearth"},
};

ProvinceFaith RegionFaith(const WorldModel& model, std::int32_t region) {
    const auto& group = kGroupReligions[static_cast<std::size_t>(
        model.regions[static_cast<std::size_t>(region)].continent) % kGroupReligions.size()];
    return ProvinceFaith{group[static_cast<std::size_t>(region) % group.size()],
                         kCultures[static_cast<std::size_t>(region) % std::size(kCultures)]};
}

// The dissenting town of a land region: the first land neighbour (not
// across a strait) of the region's first province, which the region's
// first country takes as its second town. 0 for none.
std::int32_t DissentingTown(const WorldModel& model, std::int32_t region) {
    for (const std::int32_t first : model.IdsOfKind(ProvinceKind::kLand)) {
        const ModelProvince& p = model.Province(first);
        if (p.polar || p.region != region) continue;
        for (const Neighbour& n : p.neighbours) {
            const ModelProvince& other = model.Province(n.id);
            if (n.kind != kCrossingStrait && other.kind == ProvinceKind::kLand && !other.polar && other.region == region)
                return n.id;
        }
        return 0;
    }
    return 0;
}

}  // namespace

ProvinceFaith ProvinceFaithOf(const WorldModel& model, std::int32_t id) {
    const ModelProvince& province = model.Province(id);
    ProvinceFaith faith = RegionFaith(model, province.region);
    // Minorities along borders: every third border province follows the
    // first neighbouring region's religion, every fourth its culture.
    for (const Neighbour& n : province.neighbours) {
        const ModelProvince& other = model.Province(n.id);
        if (other.kind != ProvinceKind::kLand || other.polar || other.region == province.region ||
            other.region < 0)
            continue;
        const ProvinceFaith theirs = RegionFaith(model, other.region);
        if (id % 3 == 0) faith.religion = theirs.religion;
        if (id % 4 == 0) faith.culture = theirs.culture;
        break;
    }
    // Each region's dissenting town keeps the first religion of the next
    // group, so the first country of a region has a town for its
    // missionaries.
    if (province.kind == ProvinceKind::kLand && province.region >= 0 && DissentingTown(model, province.region) == id) {
        const std::size_t continent =
            static_cast<std::size_t>(model.regions[static_cast<std::size_t>(province.region)].continent);
        faith.religion = kGroupReligions[(continent + 1) % kGroupReligions.size()].front();
    }
    return faith;
}

WORLDGEN_STEP("religions_cultures", kRankData, WriteReligionsAndCultures);

std::vector<std::string> CultureBuildingTags(World& world) {
    std::vector<std::string> tags;
    for (const CultureBorrowing& borrowing : CultureBorrowings(world))
        if (std::find(tags.begin(), tags.end(), borrowing.buildings) == tags.end()) tags.push_back(borrowing.buildings);
    return tags;
}

}  // namespace worldgen
