// The sample world's campaign, scenarios\campaign.kvs, 1419 to 1819: every
// landed country holds its national provinces (the first its capital),
// each owned land province with a city whose population follows the
// province's tax, the capital fortified; every other country keeps a
// trading post overseas, in a province it owns there. The placements are
// the sample-game fixture's, so both start one world (the fixture leaves
// the trading posts' provinces without an owner).
#include <cmath>
#include <string>
#include <vector>

#include "countries.h"
#include "province_keys.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kSelectableNations = 8;
constexpr const char* kManufactoryWords[] = {"luxury", "weapons", "navalequipment", "refinery", "goods"};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// 125 × 2^(tax − 2), as the fixture.
float PopulationOfTax(std::int32_t tax) { return 125.0f * std::ldexp(1.0f, (tax < 1 ? 1 : tax) - 2); }

// A city is full from the default _PROV_CITY_POP_ on.
constexpr float kFullCityPopulation = 5000.0f;

struct Post {
    std::int32_t province = 0;
    int level = 1;
};

void WriteScenario(World& world) {
    const WorldModel& model = world.Model();
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    std::vector<bool> taken(model.provinces.size(), false);
    for (const SampleCountry& c : countries)
        for (const std::int32_t id : c.nationalProvinces) taken[static_cast<std::size_t>(id)] = true;

    std::vector<const SampleCountry*> landed;
    for (const SampleCountry& c : countries)
        if (c.reserved.empty() && !c.nationalProvinces.empty()) landed.push_back(&c);

    std::string text = "header = {\n\tname = \"Campaign\"\n\tstartyear = 1419\n\tendyear = 1819\n"
                       "\tstartdate = { day = 0 month = january year = 1419 }\n\tset_missions = 1\n\tselectable = {";
    for (int i = 0; i < kSelectableNations && i < static_cast<int>(landed.size()); ++i) text += " " + landed[static_cast<std::size_t>(i)]->tag;
    text += " }\n";
    for (int i = 0; i < kSelectableNations && i < static_cast<int>(landed.size()); ++i)
        text += "\t" + landed[static_cast<std::size_t>(i)]->tag + " = { countrydifficulty = " + std::to_string(i % 5) + " }\n";
    text += "}\n\nglobaldata = {\n\tstartdate = { day = 0 month = january year = 1419 }\n"
            "\tenddate = { day = 0 month = january year = 1819 }\n}\n";

    // Trading posts: every other landed country, in an unowned land
    // province of another continent, searched from a place of its own.
    std::vector<Post> posts(landed.size());
    const std::int32_t last = static_cast<std::int32_t>(model.provinces.size()) - 1;
    for (std::size_t k = 0; k < landed.size(); k += 2) {
        const ModelProvince& capital = model.Province(landed[k]->nationalProvinces.front());
        const std::int32_t start = static_cast<std::int32_t>((k * 97) % static_cast<std::size_t>(last));
        for (std::int32_t step = 0; step < last; ++step) {
            const std::int32_t id = (start + step) % last + 1;
            const ModelProvince& p = model.Province(id);
            if (taken[static_cast<std::size_t>(id)] || p.kind != ProvinceKind::kLand || p.polar || p.continent < 0 ||
                p.continent == capital.continent)
                continue;
            taken[static_cast<std::size_t>(id)] = true;
            posts[k] = Post{id, static_cast<int>(1 + k % 3)};
            break;
        }
    }

    for (std::size_t k = 0; k < landed.size(); ++k) {
        const SampleCountry& c = *landed[k];
        std::string national;
        for (const std::int32_t id : c.nationalProvinces) national += " " + std::to_string(id);
        // The trading post's province is an overseas colony of the country.
        const std::string owned =
            posts[k].province != 0 ? national + " " + std::to_string(posts[k].province) : national;
        text += "\ncountry = {\n\ttag = " + c.tag + "\n\townedprovinces = {" + owned + " }\n\tcontrolledprovinces = {" +
                owned + " }\n\tnationalprovinces = {" + national + " }\n";
        for (const std::int32_t id : c.nationalProvinces) {
            const ModelProvince& p = model.Province(id);
            const float population = PopulationOfTax(ProvinceIncome(model, p));
            text += "\tcity = {\n\t\tname = \"" + p.name + "\"\n\t\tpopulation = " + Number(population) +
                    "\n\t\tlocation = " + std::to_string(id) + "\n";
            if (id == c.nationalProvinces.front())
                text += "\t\tfortress = { level = 2.000 }\n\t\tcapital = yes\n";
            else if (id % 4 == 0)
                text += "\t\tfortress = { level = 1.000 }\n";
            if (population >= kFullCityPopulation && id % 3 == 0) {
                const char* kind = kManufactoryWords[(id / 3) % 5];
                text += std::string("\t\tmanufactory = ") + kind + "\n\t\tconstruction = " + kind + "\n";
            }
            text += "\t}\n";
        }
        if (posts[k].province != 0)
            text += "\ttradingpost = { name = \"" + model.Province(posts[k].province).name + "\" level = " +
                    std::to_string(posts[k].level) + " location = " + std::to_string(posts[k].province) + " }\n";
        text += "}\n";
    }
    world.WriteFile("scenarios\\campaign.kvs", text);
}

}  // namespace

WORLDGEN_STEP("scenario", kRankData, WriteScenario);

}  // namespace worldgen
