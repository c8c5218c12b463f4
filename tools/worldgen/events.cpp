// The sample world's event files: db\events.txt with the historical and
// random events of the sample countries, spread over files that include
// each other two levels deep, their names, descriptions and action names
// in events.csv.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "countries.h"
#include "religions_cultures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};
constexpr const char* kStyles[] = {"generic", "war", "court", "trade", "faith", "disaster"};
constexpr std::int32_t kFirstYear = 1419;
constexpr std::int32_t kLastYear = 1819;

struct Writer {
    World& world;
    XorShiftRandom random;
    const WorldModel& model;
    std::vector<SampleCountry> landed;  // ordinary countries with provinces
    std::int32_t nextTrigger = 0;

    const SampleCountry& AnyCountry() { return landed[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(landed.size())))]; }
    std::int32_t AnyProvince(const SampleCountry& c) {
        return c.nationalProvinces[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(c.nationalProvinces.size())))];
    }
    std::string Date(std::int32_t year) {
        return "{ day = " + std::to_string(random.Below(28) + 1) + " month = " + kMonths[random.Below(12)] +
               " year = " + std::to_string(year) + " }";
    }

    // One trigger of every class in turn, with plausible values for the
    // country and a neighbour.
    std::string Trigger(const SampleCountry& c, const SampleCountry& other) {
        const std::string p = std::to_string(AnyProvince(c));
        const std::string op = std::to_string(AnyProvince(other));
        const ProvinceFaith faith = ProvinceFaithOf(model, AnyProvince(c));
        const auto& continent = model.continents[static_cast<std::size_t>(c.continent) % model.continents.size()];
        const auto& region = model.regions[static_cast<std::size_t>(c.region) % model.regions.size()];
        const auto& area = model.areas[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(model.areas.size())))];
        const std::string two = "{ country = " + c.tag + " country = " + other.tag + " }";
        const std::string prov = "{ province = " + p + " data = " + c.tag + " }";
        const std::vector<std::string> all = {
            "ai = yes", "flag = " + c.tag + "_reformed", std::string("religion = ") + faith.religion,
            "leader = " + std::to_string(1000 + random.Below(50)), "event = " + std::to_string(1000 + random.Below(20)),
            "year = " + std::to_string(kFirstYear + random.Below(200)), "atwar = no", "emperor = no", "elector = yes",
            "owned = " + prov, "control = " + prov, "continent = " + continent.tag, "region = " + region.tag,
            "area = " + area.tag, "exists = " + other.tag, "monarch = " + std::to_string(1 + random.Below(40)),
            "alliance = " + two, "war = " + two, "dynastic = " + two, "vassal = " + two, "truce = " + two,
            "stability = " + std::to_string(random.Below(3)), "land = 1", "naval = 1", "infra = 1", "trade = 1",
            "discovered = " + op, "cot = " + p, "core = " + prov, "core_national = " + prov,
            "core_claim = { province = " + op + " data = " + c.tag + " }",
            "core_casusbelli = { province = " + op + " data = " + c.tag + " }",
            "domestic = { type = centralization value = 4 }", "badboy = 5", "neighbour = " + other.tag,
            "countrysize = 3", std::string("provincereligion = { province = ") + p + " data = " + faith.religion + " }",
            std::string("provinceculture = { province = ") + p + " data = " + faith.culture + " }",
            std::string("cityculture = { province = ") + p + " data = " + faith.culture + " }",
            "relation = { country = " + other.tag + " data = 50 }", "random = " + std::to_string(10 + random.Below(60)),
            "access = " + other.tag, "tradingpost = " + op, "inflation = 5", "treasury = " + std::to_string(100 + random.Below(400)),
            "colony = " + op, "colonialcity = " + p, "city = " + p, "capital = " + p, "isvassal = no",
            "isoverlord = no", "provincepopulation = { province = " + p + " data = 5000 }",
            "fortresslevel = { province = " + p + " data = 1 }", std::string("technology = ") + kSampleTechGroups[c.continent % 6],
            "tag = " + c.tag, "controlchange = { province = " + p + " years = 1 }",
            "ownerchange = { province = " + p + " months = 6 days = 10 }",
            "not = { atwar = yes }", "or = { stability = 1 treasury = 300 }",
            "someof = { number = 2 stability = 0 land = 1 naval = 1 }", other.tag + " = { exists = " + other.tag + " }",
            "and = { year = 1450 }",
        };
        return all[static_cast<std::size_t>(nextTrigger++) % all.size()];
    }

    std::string Action(std::int32_t id, char letter, const SampleCountry& c, bool withChance) {
        const std::string key = "ACTIONNAME" + std::to_string(id) + "_" + static_cast<char>(letter - 'a' + 'A');
        world.AddText("events.csv", key, std::string("Choice ") + letter);
        std::string text = "\taction_" + std::string(1, letter) + " = {\n\t\tname = " + key + "\n";
        if (withChance) text += "\t\tai_chance = " + std::to_string(10 + random.Below(80)) + "\n";
        const std::string p = std::to_string(AnyProvince(c));
        const std::vector<std::string> commands = {
            "type = stability value = " + std::to_string(random.Below(3) - 1),
            "type = treasury value = " + std::to_string(50 + random.Below(200)),
            "type = provincetax which = " + p + " value = 2",
            "type = domestic which = centralization value = 1",
            "type = setflag which = " + c.tag + "_reformed",
            "type = revoltrisk which = 12 value = 2",
            "type = manpower value = 1",
            "type = land value = 100",
            "type = gainbuilding which = " + p + " value = courthouse",
        };
        text += "\t\tcommand = { " + commands[static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(commands.size())))] + " }\n";
        return text + "\t}\n";
    }

    std::string Event(std::int32_t id, bool randomEvent, std::int32_t year, int shape) {
        const SampleCountry& c = AnyCountry();
        const SampleCountry& other = AnyCountry();
        const std::string nameKey = "EVENTNAME" + std::to_string(id);
        const std::string descKey = "EVENTDESC" + std::to_string(id);
        world.AddText("events.csv", nameKey, (randomEvent ? "Fortune of " : "Days of ") + c.name);
        world.AddText("events.csv", descKey, "What happens in " + c.name + " now is remembered.");
        std::string text = "event = {\n\tid = " + std::to_string(id) + "\n";
        if (randomEvent) text += "\trandom = yes\n";
        // shape 0: a country; 1: a province; 2: neither; 3: both.
        if (shape == 0 || shape == 3) text += "\tcountry = " + c.tag + "\n";
        if (shape == 1 || shape == 3) text += "\tprovince = " + std::to_string(AnyProvince(c)) + "\n";
        if (!randomEvent) {
            text += "\tdate = " + Date(year) + "\n";
            if (random.Below(2) == 0) text += "\toffset = " + std::to_string(30 + random.Below(300)) + "\n";
            if (random.Below(3) == 0) text += "\tdeathdate = " + Date(std::min(kLastYear, year + 1 + random.Below(20))) + "\n";
        }
        text += "\ttrigger = { " + Trigger(c, other) + " }\n";
        text += "\tname = " + nameKey + "\n\tdesc = " + descKey + "\n\tstyle = " +
                kStyles[random.Below(6)] + "\n";
        const int actions = 1 + random.Below(4);
        const bool withChance = random.Below(2) == 0;
        for (int a = 0; a < actions; ++a) text += Action(id, static_cast<char>('a' + a), c, withChance);
        return text + "}\n";
    }
};

void WriteEvents(World& world) {
    Writer w{world, world.RandomFor("events"), world.Model(), {}};
    for (const SampleCountry& c : BuildSampleCountries(world))
        if (c.reserved.empty() && !c.nationalProvinces.empty()) w.landed.push_back(c);
    if (w.landed.size() < 2) {
        world.Fail("events: the sample world has too few countries");
        return;
    }
    // Early history, later history (included by the early file), random.
    std::string early = "# Historical events, 1419 to 1619.\ninclude = \"db\\events\\later.txt\"\n";
    std::string later = "# Historical events, 1620 to 1819.\n";
    std::string fortune = "# Random events.\n";
    std::int32_t id = 1000;
    for (std::int32_t n = 0; n < 120; ++n, ++id) {
        const std::int32_t year = kFirstYear + n * (kLastYear - kFirstYear) / 120;
        (year < 1620 ? early : later) += w.Event(id, false, year, n % 4);
    }
    for (std::int32_t n = 0; n < 60; ++n, ++id) fortune += w.Event(id, true, 0, n % 3 == 0 ? 2 : n % 3 - 1 + 0);
    world.WriteFile("db\\events.txt",
                    "# The sample world's events.\ninclude = \"db\\events\\early.txt\"\n"
                    "include = \"db\\events\\random.txt\"\n");
    world.WriteFile("db\\events\\early.txt", early);
    world.WriteFile("db\\events\\later.txt", later);
    world.WriteFile("db\\events\\random.txt", fortune);
    // The game log's line for the player's own events: the date, the
    // chosen action's name and the event's name; the date and the name.
    world.AddText("events.csv", "EVENT_SELECTION", "%s: we chose %s in %s.");
    world.AddText("events.csv", "EVENT_SIMPLE", "%s: %s came to pass.");
}

}  // namespace

WORLDGEN_STEP("events", kRankData, WriteEvents);

}  // namespace worldgen
