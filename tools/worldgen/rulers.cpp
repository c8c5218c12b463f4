/*
 * Turns each playable landed country into two text files, one of monarchs and one of leaders, when
 * the registered step runs WriteRulers. Dates, names and skills come from random streams keyed by
 * a fixed label and the country's tag, so one country's draws do not shift another's.
 * SampleMonarchs builds its line afresh on each call and depends on no earlier step, which lets
 * the scenario step ask for the same first monarch. Within a stream the order of draws is part of
 * the result: adding, dropping or swapping one changes what follows it.
 */
#include "rulers.h"

#include <map>

#include "countries.h"
#include "person_names.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr const char* kGivenNames[] = {"Aldric", "Berengar", "Casimir", "Dorian",  "Edmund", "Florian",
                                       "Gerold", "Hadrian",  "Ivo",     "Jorund",  "Konrad", "Leopold",
                                       "Matthias", "Nikolas", "Otto",   "Pelagius"};
constexpr const char* kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X",
                                     "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};

std::string Date(std::int32_t year) {
    return "{ day = 1 month = january year = " + std::to_string(year) + " }";
}

// Monarchs and leaders share type 6, so only the number keeps them apart; hence the leaders'
// offset of 500.
std::string Id(std::int32_t id) { return "{ type = 6 id = " + std::to_string(id) + " }"; }

// A country's own stream of draws, the same whichever file asks.
XorShiftRandom RandomOf(const World& world, const SampleCountry& country) {
    return world.RandomFor("rulers " + country.tag);
}

struct SampleLeader {
    std::int32_t id = 0;
    std::string name;
    const char* category = "general";
    // A siege of -1 means none: LeaderBlock then leaves the line out, while a drawn 0 is still
    // written.
    std::int32_t rank = 0, fire = 0, shock = 0, siege = -1, movement = 0;
    std::int32_t from = 0, to = 0;
    std::int32_t location = 0;  // 0: none
};

std::string LeaderBlock(const SampleLeader& l) {
    std::string text = "historicalleader = {\n\tid = " + Id(l.id) + "\n\tname = \"" + l.name + "\"\n\tcategory = " +
                       l.category + "\n";
    if (l.location != 0) text += "\tlocation = " + std::to_string(l.location) + "\n";
    text += "\trank = " + std::to_string(l.rank) + "\n\tfire = " + std::to_string(l.fire) + "\n\tshock = " +
            std::to_string(l.shock) + "\n";
    if (l.siege >= 0) text += "\tsiege = " + std::to_string(l.siege) + "\n";
    return text + "\tmovement = " + std::to_string(l.movement) + "\n\tstartdate = " + Date(l.from) +
           "\n\tdeathdate = " + Date(l.to) + "\n}\n";
}

// Skills, movement and a life of 10 to 30 years from the year.
SampleLeader RandomLeader(XorShiftRandom& random, std::int32_t id, const std::string& name, const char* category,
                          std::int32_t from, bool siege) {
    SampleLeader l;
    l.id = id;
    l.name = name;
    l.category = category;
    l.from = from;
    l.to = from + Between(random, 10, 30);
    l.rank = Between(random, 1, 4);
    l.fire = Between(random, 1, 5);
    l.shock = Between(random, 1, 5);
    if (siege) l.siege = Between(random, 0, 2);
    l.movement = Between(random, 1, 3);
    return l;
}

// Two generals and an admiral in each of the first three centuries (a
// country without ports keeps its admirals: they find neither a fleet nor
// a port and take no command). A colonising country gains an explorer and
// a conquistador (who comes to its last national province), every fourth
// country with a coast a privateer; these draw a stream of their own.
std::string LeaderFile(const World& world, const SampleCountry& country, std::int32_t index, bool colonising,
                       bool coastal) {
    XorShiftRandom random = world.RandomFor("leaders " + country.tag);
    // The family names draw a stream of their own, so that the leaders'
    // years and skills stay as they were drawn.
    XorShiftRandom families = world.RandomFor("leader families " + country.tag);
    // Adapts the signed Below to the unsigned numbers PersonName works with. The capture by
    // reference makes successive names advance one stream.
    const auto below = [&families](std::uint32_t n) {
        return static_cast<std::uint32_t>(families.Below(static_cast<std::int32_t>(n)));
    };
    std::string text = "# The leaders of " + country.name + ".\n";
    // k / 3 picks the century and k % 3 the role: k = 5 is an admiral whose start is drawn from
    // 1519 on.
    for (std::int32_t k = 0; k < 9; ++k) {
        const bool admiral = k % 3 == 2;
        const std::int32_t from = kRulersFromYear + (k / 3) * 100 + Between(random, 0, 60);
        // Drawn before the name, whereas RandomLeader draws the span after it; calling that helper
        // here would change the existing leaders.
        const std::int32_t span = Between(random, 10, 30);
        const std::string name =
            PersonName(country.cultureGroup, static_cast<std::uint32_t>(random.Below(static_cast<std::int32_t>(kGivenNamesPerCulture))), below);
        SampleLeader l;
        l.id = index * 1000 + 500 + k;
        l.name = name;
        l.category = admiral ? "admiral" : "general";
        l.from = from;
        l.to = from + span;
        l.rank = Between(random, 1, 4);
        l.fire = Between(random, 1, 5);
        l.shock = Between(random, 1, 5);
        if (!admiral) l.siege = Between(random, 0, 2);
        l.movement = Between(random, 1, 3);
        text += LeaderBlock(l);
    }
    // A separate stream, so the nine leaders above are the same whether or not a country gets
    // these extras.
    XorShiftRandom later = world.RandomFor("later leaders " + country.tag);
    // Continues after the loop's last id, 500 + 8.
    std::int32_t next = index * 1000 + 509;
    auto add = [&](const char* category, std::int32_t from, bool siege) -> SampleLeader {
        const std::string name = PersonName(country.cultureGroup, below(kGivenNamesPerCulture), below);
        return RandomLeader(later, next++, name, category, from, siege);
    };
    if (colonising) {
        text += LeaderBlock(add("explorer", 1440 + Between(later, 0, 40), false));
        // Kept as a value instead of being written at once, because its location must be set
        // before LeaderBlock runs. back() relies on WriteRulers having skipped countries without
        // provinces.
        SampleLeader conquistador = add("conquistador", 1470 + Between(later, 0, 40), true);
        conquistador.location = country.nationalProvinces.back();
        text += LeaderBlock(conquistador);
    }
    // The test is on the country's index (1, 5, 9 and so on), not on a count of coastal countries.
    if (coastal && index % 4 == 1) text += LeaderBlock(add("privateer", 1500 + Between(later, 0, 60), false));
    return text;
}

void WriteRulers(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& country = countries[i];
        if (!country.reserved.empty() || country.nationalProvinces.empty()) continue;
        // Counts skipped countries too, so it matches the index the scenario step computes for the
        // same country.
        const auto index = static_cast<std::int32_t>(i + 1);
        // Index 999 ends at id 999,511 at most; 1000 would reach 1,000,000. Files of earlier
        // countries are already written by then.
        if (index >= 1000) {
            world.Fail("too many countries for the rulers' ids");
            return;
        }
        std::string monarchs = "# The monarchs of " + country.name + ".\n";
        for (const SampleMonarch& monarch : SampleMonarchs(world, country, index))
            monarchs += "historicalmonarch = " + MonarchBlock(monarch) + "\n";
        world.WriteFile("db\\monarchs\\monarchs_" + country.tag + ".txt", monarchs);
        bool coastal = false;
        for (const std::int32_t id : country.nationalProvinces) coastal = coastal || world.Model().Province(id).seaAdjacency != 0;
        // A country is colonising when CultureHead gives back its own position, which is the
        // zero-based i, not index.
        world.WriteFile("db\\leaders\\leaders_" + country.tag + ".txt",
                        LeaderFile(world, country, index, CultureHead(countries, i) == i, coastal));
    }
}

}  // namespace

std::vector<SampleMonarch> SampleMonarchs(const World& world, const SampleCountry& country, std::int32_t index) {
    XorShiftRandom random = RandomOf(world, country);
    std::vector<SampleMonarch> line;
    std::map<std::string, int> reigned;
    // A reign ending in 1819 still gets a successor, and the last may run past that year. With
    // reigns of at least 8 years there are at most 51, well below the leaders' ids.
    for (std::int32_t from = kRulersFromYear; from <= kRulersToYear;) {
        SampleMonarch monarch;
        monarch.id = index * 1000 + static_cast<std::int32_t>(line.size());
        // 16 is the size of kGivenNames and must change with it.
        const std::string given = kGivenNames[static_cast<std::size_t>(random.Below(16))];
        const int number = reigned[given]++;
        // The 21st holder of a name would start again at I.
        monarch.name = given + " " + kNumerals[number % 20];
        monarch.fromYear = from;
        monarch.toYear = from + Between(random, 8, 35);
        monarch.adm = Between(random, 3, 9);
        monarch.dip = Between(random, 3, 9);
        monarch.mil = Between(random, 3, 9);
        // The successor starts in the year of the death, leaving no gap: 1419 plus 20 years gives
        // 1439 for both.
        from = monarch.toYear;
        line.push_back(monarch);
    }
    return line;
}

// Returns the braces without key or final newline; callers add those, and the scenario indents the
// inner lines further.
std::string MonarchBlock(const SampleMonarch& monarch) {
    return "{\n\tid = " + Id(monarch.id) + "\n\tname = \"" + monarch.name + "\"\n\tcategory = monarch\n\tstartdate = " +
           Date(monarch.fromYear) + "\n\tdeathdate = " + Date(monarch.toYear) + "\n\tADM = " +
           std::to_string(monarch.adm) + "\n\tDIP = " + std::to_string(monarch.dip) + "\n\tMIL = " +
           std::to_string(monarch.mil) + "\n}";
}

WORLDGEN_STEP("rulers", kRankData, WriteRulers);

}  // namespace worldgen
