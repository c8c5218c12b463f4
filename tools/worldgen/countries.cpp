// The country database of the sample world:
//   db\countries.txt          every key of a country block
//   db\countries_special.txt  the five reserved countries and the new-colony prefixes
//   db\religions\religions_special.txt  the empire, religious casus belli, no dynastic
//   db\map\colorscales\sorvel\countries_statusbars.txt  the 26 status-bar colours
//   db\map\provinces_special.txt  the national provinces (tot) and religious casus belli
//   ai\default_ai.txt         the computer player's default preferences
// and the country names in countries.csv.
#include "countries.h"

#include <algorithm>
#include <set>
#include <initializer_list>
#include <string>
#include <string_view>

#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kOrdinaryCountries = 150;
constexpr int kContinents = 6;
constexpr int kRegionsPerContinent = 3;
constexpr int kCultureGroupSize = 5;
// The political colour names the game knows (in their order).
constexpr const char* kColourNames[26] = {
    "red",    "green",  "blue",    "yellow", "purple", "orange", "brown",  "cyan",  "magenta",
    "pink",   "olive",  "navy",    "teal",   "maroon", "lime",   "grey",   "white", "black",
    "gold",   "silver", "crimson", "azure",  "violet", "ochre",  "ivory",  "indigo"};
constexpr const char* kSyllables[] = {"ar", "bel", "cor", "dan", "est", "fal", "gor", "hal",
                                      "ist", "kar", "lor", "mer", "nor", "ost", "pel", "ras",
                                      "sol", "tar", "ul",  "ver", "wen", "yr",  "zan", "mir"};
constexpr const char* kReserved[5][3] = {{"REB", "Rebels", "rebels"},
                                         {"NAT", "Natives", "natives"},
                                         {"PIR", "Pirates", "pirates"},
                                         {"MER", "Mercenaries", "mercenaries"},
                                         {"XHD", "Hidden", "hidden"}};

// Appends the parts (building texts this way keeps g++ 12's optimiser from
// false alarms inside std::string).
void Add(std::string& out, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out.append(part);
}

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::vector<SampleCountry> BuildSampleCountries(const World& world) {
    XorShiftRandom random = world.RandomFor("countries");
    std::set<std::string> used = {"AND", "NOT", "MAY", "YES", "---"};
    for (const auto& reserved : kReserved) used.insert(reserved[0]);

    std::vector<SampleCountry> countries;
    std::int32_t nextProvince = 1;
    for (int i = 0; i < kOrdinaryCountries; ++i) {
        SampleCountry country;
        do {
            country.tag.clear();
            for (int k = 0; k < 3; ++k) country.tag += static_cast<char>('A' + random.Next() % 26);
        } while (!used.insert(country.tag).second);
        const char* first = kSyllables[random.Next() % std::size(kSyllables)];
        const char* second = kSyllables[random.Next() % std::size(kSyllables)];
        std::string name;
        Add(name, {first, second, "ia"});
        country.name = Capitalised(name);
        country.continent = i * kContinents / kOrdinaryCountries;
        country.region = country.continent * kRegionsPerContinent +
                         (i * kContinents * kRegionsPerContinent / kOrdinaryCountries) % kRegionsPerContinent;
        country.cultureGroup = i / kCultureGroupSize;
        // Neighbours in the list get colours far apart.
        country.colour = (i * 7) % 26;
        // Seven electors in the empire: the first region's first countries.
        country.elector = i < 14 && i % 2 == 0 ? 1 : 0;
        if ((i + 1) % 5 != 0) {
            for (int k = 0; k < kProvincesPerCountry; ++k) country.nationalProvinces.push_back(nextProvince++);
        }
        countries.push_back(std::move(country));
    }
    for (const auto& reserved : kReserved) {
        SampleCountry country;
        country.tag = reserved[0];
        country.name = reserved[1];
        country.reserved = reserved[2];
        country.colour = 15;
        countries.push_back(std::move(country));
    }
    return countries;
}

namespace {

std::string CountriesFile(const std::vector<SampleCountry>& countries) {
    std::string text = "# The countries of the sample world, in index order.\n";
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& c = countries[i];
        Add(text, {c.tag, " = {\n"});
        text += "\tpicture = \"gfx\\scenarios\\picture.bmp\"\n";
        Add(text, {"\tcolor = ", kColourNames[c.colour], "\n"});
        Add(text, {"\ttechgroup = ", kSampleTechGroups[c.continent], "\n"});
        if (c.reserved.empty()) {
            // The culture's last country is its head: the others borrow its
            // names and pictures, most of them before it is defined.
            const std::size_t head =
                std::min<std::size_t>((c.cultureGroup + 1) * kCultureGroupSize, kOrdinaryCountries) - 1;
            if (head != i) {
                Add(text, {"\tleader_language = ", countries[head].tag, "\n"});
                Add(text, {"\tgfx = { army = ", countries[head].tag, " navy = ", countries[head].tag, " }\n"});
                Add(text, {"\tnew_colony = ", countries[head].tag, "\n"});
            }
            const int r = c.region;
            text += "\tpolicy = {\n";
            const int values[8] = {(r * 3) % 11, (r * 5 + 2) % 11, (r * 7 + 4) % 11, (r + 5) % 11,
                                   (r * 2 + 3) % 11, (r * 4 + 1) % 11, (r * 6 + 6) % 11, (r * 9 + 2) % 11};
            const char* names[8] = {"aristocracy", "centralization", "innovative", "mercantilism",
                                    "offensive",   "land",           "quality",    "serfdom"};
            for (int k = 0; k < 8; ++k) Add(text, {"\t\t", names[k], " = ", std::to_string(values[k]), "\n"});
            text += "\t}\n";
            if (c.elector != 0) text += "\telector = 1\n";
        }
        Add(text, {"\thistory = \"", c.name, "\"\n"});
        text += "}\n";
    }
    return text;
}

std::string SpecialFile(const std::vector<SampleCountry>& countries) {
    std::string text = "reserved = {\n";
    for (const SampleCountry& c : countries)
        if (!c.reserved.empty()) Add(text, {"\t", c.tag, " = ", c.reserved, "\n"});
    text += "}\nnew_colony = {\n";
    std::set<std::int32_t> heads;
    for (std::size_t i = 0; i < countries.size(); ++i) {
        if (!countries[i].reserved.empty()) continue;
        if ((i + 1) % kCultureGroupSize == 0)
            Add(text, {"\t", countries[i].tag, " = \"New ", countries[i].name, "\"\n"});
    }
    text += "}\n";
    return text;
}

std::string ReligionsSpecialFile(const std::vector<SampleCountry>& countries) {
    std::string emperor;
    std::string bonus;
    for (const SampleCountry& c : countries) {
        if (c.elector == 0) continue;
        if (emperor.empty()) emperor = c.tag;
        Add(bonus, {" ", c.tag});
    }
    std::string text;
    Add(text, {"hre = {\n\tdefault_emperor = ", emperor, "\n\telection_bonus = {", bonus, " }\n}\n"});
    Add(text, {"religious_cb = { ", countries[20].tag, " ", countries[40].tag, " }\n"});
    Add(text, {"no_dynastic = { ", countries[60].tag, " ", countries[61].tag, " }\n"});
    return text;
}

std::string StatusBarsFile() {
    std::string text = "rgb = {\n";
    for (int i = 0; i < 26; ++i) {
        const int red = (i * 97) % 256, green = (i * 57 + 80) % 256, blue = (i * 151 + 40) % 256;
        Add(text, {"\t", kColourNames[i], " = { ", std::to_string(red), " ", std::to_string(green), " ",
                   std::to_string(blue), " }\n"});
    }
    return text + "}\n";
}

std::string NationalProvincesBlocks(const std::vector<SampleCountry>& countries) {
    std::string text = "tot = {\n";
    for (const SampleCountry& c : countries) {
        if (c.nationalProvinces.empty()) continue;
        Add(text, {"\t", c.tag, " = {"});
        for (std::int32_t id : c.nationalProvinces) Add(text, {" ", std::to_string(id)});
        text += " }\n";
    }
    text += "}\n";
    // Religious casus belli by religion name come with the religions.
    text += "religious_cb = {\n}\n";
    return text;
}

void WriteCountries(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    world.WriteFile("db\\countries.txt", CountriesFile(countries));
    world.WriteFile("db\\countries_special.txt", SpecialFile(countries));
    world.WriteFile("db\\religions\\religions_special.txt", ReligionsSpecialFile(countries));
    world.WriteFile("db\\map\\colorscales\\sorvel\\countries_statusbars.txt", StatusBarsFile());
    world.WriteFile("db\\map\\provinces_special.txt", NationalProvincesBlocks(countries));
    world.WriteFile("ai\\default_ai.txt", "# The computer player's default preferences.\n");
    for (const SampleCountry& c : countries) world.AddText("countries.csv", c.tag, c.name);
}

}  // namespace

WORLDGEN_STEP("countries", kRankData, WriteCountries);

}  // namespace worldgen
