// db\leaders\leaders_<TAG>.txt and db\monarchs\monarchs_<TAG>.txt for the
// first few landed countries: the body of a leader table (two generals, an
// admiral and an explorer, one of them asleep) and of a monarch table (two
// heirs, the second waiting for its skills). Leader ids are unique over
// the world: 900000 + 10 × the country's place in the list + the entry.
#include <cstdint>
#include <string>
#include <vector>

#include "countries.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// How many landed countries get their files.
constexpr std::size_t kCountriesWithRulers = 4;

std::string Date(std::int32_t year) {
    return "{ day = 1 month = january year = " + std::to_string(year) + " }";
}

std::string Id(std::size_t place, std::int32_t entry) {
    return "{ type = 6 id = " + std::to_string(900000 + 10 * static_cast<std::int32_t>(place) + entry) + " }";
}

std::string Leader(std::size_t place, std::int32_t entry, const std::string& name, const char* category,
                   std::int32_t fire, std::int32_t shock, std::int32_t from, bool dormant) {
    std::string text = "historicalleader = {\n\tid = " + Id(place, entry) + "\n\tname = \"" + name +
                       "\"\n\tcategory = " + category + "\n\trank = " + std::to_string(10 + entry) +
                       "\n\tfire = " + std::to_string(fire) + "\n\tshock = " + std::to_string(shock) +
                       "\n\tsiege = 1\n\tmovement = " + std::to_string(1 + entry % 3) + "\n";
    if (dormant) text += "\tdormant = yes\n";
    text += "\tstartdate = " + Date(from) + "\n\tdeathdate = " + Date(from + 25) + "\n}\n";
    return text;
}

std::string Monarch(std::size_t place, std::int32_t entry, const std::string& name, std::int32_t from,
                    std::int32_t mil, std::int32_t dip, std::int32_t adm, bool pending) {
    std::string text = "historicalmonarch = {\n\tid = " + Id(place, entry) + "\n\tname = \"" + name +
                       "\"\n\tstartdate = " + Date(from) + "\n\tdeathdate = " + Date(from + 30) +
                       "\n\tMIL = " + std::to_string(mil) + "\n\tDIP = " + std::to_string(dip) +
                       "\n\tADM = " + std::to_string(adm) + "\n";
    if (pending) text += "\tdateCompleted = " + Date(from + 5) + "\n\toADM = " + std::to_string(adm + 2) + "\n";
    return text + "}\n";
}

void WriteRulers(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    std::size_t written = 0;
    for (std::size_t place = 0; place < countries.size() && written < kCountriesWithRulers; ++place) {
        const SampleCountry& c = countries[place];
        if (!c.reserved.empty() || c.nationalProvinces.empty()) continue;
        ++written;
        const std::string leaders = "# The leaders of " + c.name + ".\n" +
                                    Leader(place, 0, c.name + " the Bold", "general", 3, 4, 1420, false) +
                                    Leader(place, 1, c.name + " the Steady", "general", 2, 2, 1450, true) +
                                    Leader(place, 2, c.name + " the Sailor", "admiral", 3, 2, 1430, false) +
                                    Leader(place, 3, c.name + " the Wanderer", "explorer", 1, 1, 1440, false);
        world.WriteFile("db\\leaders\\leaders_" + c.tag + ".txt", leaders);
        const std::string monarchs = "# The heirs of " + c.name + ".\n" +
                                     Monarch(place, 5, "Aldo of " + c.name, 1440, 5, 4, 6, false) +
                                     Monarch(place, 6, "Berin of " + c.name, 1470, 3, 7, 4, true);
        world.WriteFile("db\\monarchs\\monarchs_" + c.tag + ".txt", monarchs);
    }
}

}  // namespace

WORLDGEN_STEP("rulers", kRankData, WriteRulers);

}  // namespace worldgen
