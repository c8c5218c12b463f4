// The country database of the sample world:
//   db\countries.txt          every key of a country block
//   db\countries_special.txt  the five reserved countries and the new-colony prefixes
//   db\religions\religions_special.txt  the empire, religious casus belli, no dynastic
//   db\map\colorscales\sorvel\countries_statusbars.txt  the 26 status-bar colours
//   the national provinces (tot) and religious casus belli of db\map\provinces_special.txt
// and the country names in countries.csv.
#include "countries.h"

#include <algorithm>
#include <map>
#include <set>
#include <initializer_list>
#include <string>
#include <string_view>

#include "colour_scales.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kOrdinaryCountries = 150;
// A country's colour: the name of record i of the political colour scale.
const char* ColourName(std::size_t i) { return ModelColours()[i % ModelColours().size()].name; }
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

// The three-letter text keys of the other tables (a loan's due month). A
// country's tag is the key of its name, so no tag may be one of them; the
// generator fails on a key added twice.
constexpr const char* kShortTextKeys[] = {"JAN", "FEB", "MAR", "APR", "JUN", "JUL",
                                          "AUG", "SEP", "OCT", "NOV", "DEC"};

bool IsShortTextKey(const std::string& tag) {
    return std::any_of(std::begin(kShortTextKeys), std::end(kShortTextKeys),
                       [&](const char* key) { return tag == key; });
}

// The next tag in letter order after a tag that is a text key, skipping
// other text keys and the tags in use; no random draw, so that every other
// country stays as the seed makes it.
std::string StepOffTextKey(std::string tag, const std::set<std::string>& used) {
    while (IsShortTextKey(tag) || used.count(tag) != 0) {
        for (int k = 2; k >= 0; --k) {
            if (tag[static_cast<std::size_t>(k)] != 'Z') {
                ++tag[static_cast<std::size_t>(k)];
                break;
            }
            tag[static_cast<std::size_t>(k)] = 'A';
        }
    }
    return tag;
}

std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::vector<SampleCountry> BuildSampleCountries(World& world) {
    const WorldModel& model = world.Model();
    XorShiftRandom random = world.RandomFor("countries");
    std::set<std::string> used = {"AND", "NOT", "MAY", "YES", "---"};
    for (const auto& reserved : kReserved) used.insert(reserved[0]);

    // The land regions, each with its unclaimed land provinces in id order.
    std::vector<std::int32_t> continentGroup(model.continents.size(), 0);
    std::int32_t landContinents = 0;
    for (std::size_t c = 0; c < model.continents.size(); ++c)
        if (!model.continents[c].sea && !model.continents[c].polar) continentGroup[c] = landContinents++;
    std::vector<std::int32_t> owner(model.provinces.size(), -1);
    auto claimable = [&](std::int32_t id, std::int32_t region) {
        const ModelProvince& p = model.Province(id);
        return p.kind == ProvinceKind::kLand && !p.polar && p.region == region && owner[static_cast<std::size_t>(id)] < 0;
    };
    std::vector<std::int32_t> regions;
    for (std::size_t r = 0; r < model.regions.size(); ++r) {
        const ModelContinent& continent = model.continents[static_cast<std::size_t>(model.regions[r].continent)];
        if (!model.regions[r].sea && !continent.sea && !continent.polar) regions.push_back(static_cast<std::int32_t>(r));
    }

    std::vector<SampleCountry> countries;
    std::vector<bool> exhausted(regions.size(), false);
    for (std::size_t turn = 0; static_cast<int>(countries.size()) < kOrdinaryCountries; ++turn) {
        const std::size_t slot = turn % regions.size();
        if (exhausted[slot]) {
            if (std::all_of(exhausted.begin(), exhausted.end(), [](bool e) { return e; })) break;
            continue;
        }
        const std::int32_t region = regions[slot];
        SampleCountry country;
        do {
            country.tag.clear();
            for (int k = 0; k < 3; ++k) country.tag += static_cast<char>('A' + random.Next() % 26);
            if (IsShortTextKey(country.tag)) country.tag = StepOffTextKey(country.tag, used);
        } while (!used.insert(country.tag).second);
        const char* first = kSyllables[random.Next() % std::size(kSyllables)];
        const char* second = kSyllables[random.Next() % std::size(kSyllables)];
        std::string name;
        Add(name, {first, second, "ia"});
        country.name = Capitalised(name);
        country.region = region;
        country.continent = continentGroup[static_cast<std::size_t>(model.regions[static_cast<std::size_t>(region)].continent)];
        // Countries of one region share its culture.
        country.cultureGroup = region;
        const std::int32_t index = static_cast<std::int32_t>(countries.size());
        if ((index + 1) % 5 != 0) {
            // Contiguous land of its region from the first free province.
            std::int32_t seed = 0;
            for (std::int32_t id : model.IdsOfKind(ProvinceKind::kLand))
                if (claimable(id, region)) {
                    seed = id;
                    break;
                }
            if (seed == 0) {
                exhausted[slot] = true;
                used.erase(country.tag);
                continue;
            }
            std::vector<std::int32_t> frontier = {seed};
            owner[static_cast<std::size_t>(seed)] = index;
            for (std::size_t k = 0; k < frontier.size() &&
                                    static_cast<std::int32_t>(country.nationalProvinces.size()) < kProvincesPerCountry;
                 ++k) {
                const std::int32_t id = frontier[k];
                country.nationalProvinces.push_back(id);
                for (const Neighbour& n : model.Province(id).neighbours) {
                    if (n.kind == kCrossingStrait || !claimable(n.id, region)) continue;
                    owner[static_cast<std::size_t>(n.id)] = index;
                    frontier.push_back(n.id);
                }
            }
            // Provinces reached but not taken stay free.
            for (std::size_t k = country.nationalProvinces.size(); k < frontier.size(); ++k)
                owner[static_cast<std::size_t>(frontier[k])] = -1;
            std::sort(country.nationalProvinces.begin(), country.nationalProvinces.end());
        }
        countries.push_back(std::move(country));
    }

    // The tutorial leads the country of tag ENG: the third country with
    // land takes that tag unless a country drew it (the first two keep the
    // tags the tests of the sample world's events name).
    if (std::none_of(countries.begin(), countries.end(), [](const SampleCountry& c) { return c.tag == "ENG"; })) {
        int landed = 0;
        for (SampleCountry& c : countries)
            if (!c.nationalProvinces.empty() && ++landed == 3) {
                c.tag = "ENG";
                break;
            }
    }

    // Colours apart from every neighbouring country's.
    for (std::size_t i = 0; i < countries.size(); ++i) {
        std::set<std::int32_t> taken;
        for (std::int32_t id : countries[i].nationalProvinces)
            for (const Neighbour& n : model.Province(id).neighbours) {
                const std::int32_t other = owner[static_cast<std::size_t>(n.id)];
                if (other >= 0 && static_cast<std::size_t>(other) < i) taken.insert(countries[static_cast<std::size_t>(other)].colour);
            }
        std::int32_t colour = static_cast<std::int32_t>((i * 7) % 26);
        while (taken.count(colour) != 0) colour = (colour + 1) % 26;
        countries[i].colour = colour;
    }

    // Seven electors: countries with land in the Empire first.
    const std::set<std::int32_t> empire(model.empire.begin(), model.empire.end());
    int electors = 0;
    for (int pass = 0; pass < 2 && electors < 7; ++pass)
        for (SampleCountry& c : countries) {
            if (electors == 7 || c.elector != 0 || c.nationalProvinces.empty()) continue;
            const bool inEmpire = std::any_of(c.nationalProvinces.begin(), c.nationalProvinces.end(),
                                              [&](std::int32_t id) { return empire.count(id) != 0; });
            if (pass == 0 && !inEmpire) continue;
            c.elector = 1;
            ++electors;
        }

    for (const auto& reserved : kReserved) {
        SampleCountry country;
        country.tag = reserved[0];
        country.name = reserved[1];
        country.reserved = reserved[2];
        country.colour = 15;
        country.cultureGroup = -1;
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
        Add(text, {"\tcolor = ", ColourName(static_cast<std::size_t>(c.colour)), "\n"});
        Add(text, {"\ttechgroup = ", kSampleTechGroups[static_cast<std::size_t>(c.continent) % std::size(kSampleTechGroups)], "\n"});
        if (c.reserved.empty()) {
            // The culture's last country is its head: the others borrow its
            // names and pictures, most of them before it is defined.
            const std::size_t head = CultureHead(countries, i);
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
    std::map<std::int32_t, std::size_t> heads;  // culture -> its last country
    for (std::size_t i = 0; i < countries.size(); ++i)
        if (countries[i].reserved.empty()) heads[countries[i].cultureGroup] = i;
    for (const auto& [culture, i] : heads)
        Add(text, {"\t", countries[i].tag, " = \"New ", countries[i].name, "\"\n"});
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
    Add(text, {"religious_leader = {\n\t", countries[2].tag, " = aurelian\n\t", countries[3].tag, " = kharun\n}\n"});
    return text;
}

std::string StatusBarsFile() {
    std::string text = "rgb = {\n";
    // Each political colour's own shade, as the map paints it.
    for (std::size_t i = 0; i < 26; ++i) {
        const Rgb rgb = ModelColours()[i].rgb;
        Add(text, {"\t", ColourName(i), " = { ", std::to_string(rgb.r), " ", std::to_string(rgb.g), " ",
                   std::to_string(rgb.b), " }\n"});
    }
    return text + "}\n";
}

}  // namespace

std::size_t CultureHead(const std::vector<SampleCountry>& countries, std::size_t i) {
    std::size_t head = i;
    for (std::size_t k = 0; k < countries.size(); ++k)
        if (countries[k].reserved.empty() && countries[k].cultureGroup == countries[i].cultureGroup) head = k;
    return head;
}

std::string NationalProvinceBlocks(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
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

namespace {

void WriteCountries(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    world.WriteFile("db\\countries.txt", CountriesFile(countries));
    world.WriteFile("db\\countries_special.txt", SpecialFile(countries));
    world.WriteFile("db\\religions\\religions_special.txt", ReligionsSpecialFile(countries));
    world.WriteFile("db\\map\\colorscales\\sorvel\\countries_statusbars.txt", StatusBarsFile());
    for (const SampleCountry& c : countries) world.AddText("countries.csv", c.tag, c.name);
}

}  // namespace

WORLDGEN_STEP("countries", kRankData, WriteCountries);

}  // namespace worldgen
