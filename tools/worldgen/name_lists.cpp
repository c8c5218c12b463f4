// db\armynames.txt and db\navynames.txt (names for each country's new
// armies and fleets, in the manner of its culture), db\leadernames.txt
// (names for random leaders and monarchs: each culture's head carries them,
// in its culture's manner, and the others borrow its names through
// leader_language) and db\colonynames.txt
// (names for the cities of the colonising countries: a few by province id
// on other continents, one for a region, and generic ones), with the texts
// of the names made up when a list runs out.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "countries.h"
#include "person_names.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The sounds of each culture group's names, and how it names its forces.
struct NameStyle {
    std::vector<const char*> syllables;
    const char* armyPattern;  // "%" takes a made-up word
    const char* navyPattern;
};

const NameStyle kNameStyles[] = {
    {{"val", "ter", "mor", "din", "sa", "ric", "lo", "ben"}, "Legion of %", "% Squadron"},
    {{"ost", "var", "grim", "hal", "dor", "ulf", "ken", "bra"}, "% Host", "Fleet of %"},
    {{"ka", "zim", "tar", "oru", "bek", "san", "il", "dra"}, "Guard of %", "% Flotilla"},
    {{"al", "sha", "rim", "qa", "mir", "tas", "hun", "ez"}, "% Riders", "Sails of %"},
    {{"fen", "wyl", "aed", "bry", "cor", "nan", "lis", "tor"}, "% Fencibles", "% Navy"},
    {{"ena", "mau", "pol", "ria", "tek", "oa", "lan", "vu"}, "Warband of %", "% Canoes"},
};

// A small deterministic generator: the lists only depend on the tag.
struct Stream {
    std::uint32_t state;
    explicit Stream(const std::string& seed) : state(2166136261u) {
        for (unsigned char c : seed) state = (state ^ c) * 16777619u;
        if (state == 0) state = 1;
    }
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

std::string Word(Stream& stream, const NameStyle& style) {
    std::string word;
    const std::uint32_t parts = 2 + stream.Below(2);
    for (std::uint32_t i = 0; i < parts; ++i) word += style.syllables[stream.Below(static_cast<std::uint32_t>(style.syllables.size()))];
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

std::string Fill(const char* pattern, const std::string& word) {
    std::string out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p == '%') out += word;
        else out += *p;
    }
    return out;
}

// 10 to 40 different names of the style for the tag.
std::vector<std::string> NamesFor(const std::string& tag, const NameStyle& style, const char* pattern) {
    Stream stream(tag + pattern);
    const std::uint32_t count = 10 + stream.Below(31);
    std::vector<std::string> names;
    for (std::uint32_t tries = 0; names.size() < count && tries < count * 8; ++tries) {
        const std::string name = Fill(pattern, Word(stream, style));
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == name;
        if (!seen) names.push_back(name);
    }
    return names;
}

std::string UnitNameFile(const std::vector<SampleCountry>& countries, bool navy) {
    std::string text = navy ? "# Names of new fleets, by country.\n" : "# Names of new armies, by country.\n";
    for (const SampleCountry& c : countries) {
        if (!c.reserved.empty()) continue;
        const NameStyle& style = kNameStyles[static_cast<std::size_t>(c.cultureGroup) % std::size(kNameStyles)];
        Add(text, {c.tag, " = {\n"});
        for (const std::string& name : NamesFor(c.tag, style, navy ? style.navyPattern : style.armyPattern))
            Add(text, {"\tname = \"", name, "\"\n"});
        text += "}\n";
    }
    return text;
}

std::string LeaderNameFile(const std::vector<SampleCountry>& countries) {
    std::string text = "# Names of random leaders and monarchs, by country.\n";
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& c = countries[i];
        if (!c.reserved.empty() || CultureHead(countries, i) != i) continue;
        Stream stream(c.tag + "leaders");
        const std::uint32_t count = 12 + stream.Below(19);
        Add(text, {c.tag, " = {\n"});
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t given = stream.Below(kGivenNamesPerCulture);
            Add(text, {"\tname = \"", PersonName(c.cultureGroup, given, [&](std::uint32_t n) { return stream.Below(n); }),
                       "\"\n"});
        }
        text += "}\n";
    }
    return text;
}

// The colonising countries: the head of each culture (the country whose
// name the new-colony prefix carries).
std::string ColonyNameFile(const WorldModel& model, const std::vector<SampleCountry>& countries) {
    std::string text = "# Names of new cities of the colonising countries.\n";
    std::vector<std::size_t> heads;
    for (std::size_t i = 0; i < countries.size(); ++i)
        if (countries[i].reserved.empty() && CultureHead(countries, i) == i) heads.push_back(i);
    const std::vector<std::int32_t> land = model.IdsOfKind(ProvinceKind::kLand);
    for (std::size_t h : heads) {
        const SampleCountry& c = countries[h];
        const NameStyle& style = kNameStyles[static_cast<std::size_t>(c.cultureGroup) % std::size(kNameStyles)];
        Stream stream(c.tag + "colonies");
        const std::int32_t home = c.region >= 0 && static_cast<std::size_t>(c.region) < model.regions.size()
                                      ? model.regions[static_cast<std::size_t>(c.region)].continent
                                      : -1;
        Add(text, {c.tag, " = {\n"});
        // Two provinces far from home, by id.
        int named = 0;
        for (std::size_t k = (h * 37) % (land.empty() ? 1 : land.size()); named < 2 && !land.empty() && k < land.size(); k += 11) {
            const ModelProvince& p = model.provinces[static_cast<std::size_t>(land[k])];
            if (p.continent == home || p.continent < 0) continue;
            Add(text, {"\tcityname = { location = ", std::to_string(p.id), " value = \"Fort ", Word(stream, style), "\" }\n"});
            ++named;
        }
        // A region of another continent.
        for (const ModelRegion& r : model.regions) {
            if (r.continent == home || model.continents[static_cast<std::size_t>(r.continent)].sea) continue;
            Add(text, {"\tcityname = { location = ", r.tag, " value = \"", Word(stream, style), " Landing\" }\n"});
            break;
        }
        for (int i = 0; i < 4; ++i)
            Add(text, {"\tcityname = { location = any value = \"", Word(stream, style), "\" }\n"});
        text += "}\n";
    }
    return text;
}

void WriteNameLists(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    world.WriteFile("db\\armynames.txt", UnitNameFile(countries, false));
    world.WriteFile("db\\navynames.txt", UnitNameFile(countries, true));
    world.WriteFile("db\\colonynames.txt", ColonyNameFile(world.Model(), countries));
    world.WriteFile("db\\leadernames.txt", LeaderNameFile(countries));
    const std::pair<const char*, const char*> texts[] = {
        {"UNITNAMEEXP", "%s's Expedition"},
        {"UNITNAMESQUADRON", "Squadron"},
        {"UNITNAMEFLEET", "Fleet"},
        {"UNITNAMEREGIMENT", "Regiment"},
        {"UNITNAMEARMY", "Army"},
    };
    for (const auto& [key, value] : texts) world.AddText("interface.csv", key, value);
}

}  // namespace

WORLDGEN_STEP("name lists", kRankData, WriteNameLists);

}  // namespace worldgen
