#include "rulers.h"

#include <map>

#include "countries.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kGivenNames[] = {"Aldric", "Berengar", "Casimir", "Dorian",  "Edmund", "Florian",
                                       "Gerold", "Hadrian",  "Ivo",     "Jorund",  "Konrad", "Leopold",
                                       "Matthias", "Nikolas", "Otto",   "Pelagius"};
constexpr const char* kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X",
                                     "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};
constexpr const char* kLeaderNames[] = {"Anselm", "Bertold", "Cyprian", "Dietmar", "Eckhart", "Fulko",
                                        "Guntram", "Hartwig", "Isenbard", "Lambert"};

std::string Date(std::int32_t year) {
    return "{ day = 1 month = january year = " + std::to_string(year) + " }";
}

std::string Id(std::int32_t id) { return "{ type = 6 id = " + std::to_string(id) + " }"; }

// A country's own stream of draws, the same whichever file asks.
XorShiftRandom RandomOf(const World& world, const SampleCountry& country) {
    return world.RandomFor("rulers " + country.tag);
}

std::int32_t Between(XorShiftRandom& random, std::int32_t low, std::int32_t high) {
    return low + random.Below(high - low + 1);
}

std::string LeaderFile(const World& world, const SampleCountry& country, std::int32_t index) {
    XorShiftRandom random = world.RandomFor("leaders " + country.tag);
    std::string text = "# The generals and admirals of " + country.name + ".\n";
    // Two generals and an admiral in each of the first three centuries.
    for (std::int32_t k = 0; k < 9; ++k) {
        const bool admiral = k % 3 == 2;
        const std::int32_t from = kRulersFromYear + (k / 3) * 100 + Between(random, 0, 60);
        const std::int32_t to = from + Between(random, 10, 30);
        text += "historicalleader = {\n\tid = " + Id(index * 1000 + 500 + k) + "\n\tname = \"" +
                kLeaderNames[static_cast<std::size_t>(random.Below(10))] + " " + country.name + "\"\n\tcategory = " +
                (admiral ? "admiral" : "general") + "\n\trank = " + std::to_string(Between(random, 1, 4)) +
                "\n\tfire = " + std::to_string(Between(random, 1, 5)) + "\n\tshock = " +
                std::to_string(Between(random, 1, 5)) + "\n";
        if (!admiral) text += "\tsiege = " + std::to_string(Between(random, 0, 2)) + "\n";
        text += "\tmovement = " + std::to_string(Between(random, 1, 3)) + "\n\tstartdate = " + Date(from) +
                "\n\tdeathdate = " + Date(to) + "\n}\n";
    }
    return text;
}

void WriteRulers(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& country = countries[i];
        if (!country.reserved.empty() || country.nationalProvinces.empty()) continue;
        const auto index = static_cast<std::int32_t>(i + 1);
        if (index >= 1000) {
            world.Fail("too many countries for the rulers' ids");
            return;
        }
        std::string monarchs = "# The monarchs of " + country.name + ".\n";
        for (const SampleMonarch& monarch : SampleMonarchs(world, country, index))
            monarchs += "historicalmonarch = " + MonarchBlock(monarch) + "\n";
        world.WriteFile("db\\monarchs\\monarchs_" + country.tag + ".txt", monarchs);
        world.WriteFile("db\\leaders\\leaders_" + country.tag + ".txt", LeaderFile(world, country, index));
    }
}

}  // namespace

std::vector<SampleMonarch> SampleMonarchs(const World& world, const SampleCountry& country, std::int32_t index) {
    XorShiftRandom random = RandomOf(world, country);
    std::vector<SampleMonarch> line;
    std::map<std::string, int> reigned;
    for (std::int32_t from = kRulersFromYear; from <= kRulersToYear;) {
        SampleMonarch monarch;
        monarch.id = index * 1000 + static_cast<std::int32_t>(line.size());
        const std::string given = kGivenNames[static_cast<std::size_t>(random.Below(16))];
        const int number = reigned[given]++;
        monarch.name = given + " " + kNumerals[number % 20];
        monarch.fromYear = from;
        monarch.toYear = from + Between(random, 8, 35);
        monarch.adm = Between(random, 3, 9);
        monarch.dip = Between(random, 3, 9);
        monarch.mil = Between(random, 3, 9);
        from = monarch.toYear;
        line.push_back(monarch);
    }
    return line;
}

std::string MonarchBlock(const SampleMonarch& monarch) {
    return "{\n\tid = " + Id(monarch.id) + "\n\tname = \"" + monarch.name + "\"\n\tcategory = monarch\n\tstartdate = " +
           Date(monarch.fromYear) + "\n\tdeathdate = " + Date(monarch.toYear) + "\n\tADM = " +
           std::to_string(monarch.adm) + "\n\tDIP = " + std::to_string(monarch.dip) + "\n\tMIL = " +
           std::to_string(monarch.mil) + "\n}";
}

WORLDGEN_STEP("rulers", kRankData, WriteRulers);

}  // namespace worldgen
