// The sample world's countries stand on the world model.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "countries.h"
#include "default_world.h"
#include "world_model.h"
#include "worldgen.h"

namespace {

TEST(SampleCountries, OwnContiguousLandOfTheirRegionAlone) {
    const std::vector<worldgen::SampleCountry>& countries = test::DefaultSeedCountries();
    const worldgen::WorldModel& model = test::DefaultSeedWorld().Model();

    std::map<std::int32_t, std::size_t> ownerOf;
    std::set<std::string> tags;
    int ordinary = 0, landless = 0, electors = 0;
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const worldgen::SampleCountry& c = countries[i];
        EXPECT_TRUE(tags.insert(c.tag).second) << c.tag;
        if (!c.reserved.empty()) continue;
        ++ordinary;
        electors += c.elector;
        if (c.nationalProvinces.empty()) ++landless;
        for (std::int32_t id : c.nationalProvinces) {
            const worldgen::ModelProvince& p = model.Province(id);
            EXPECT_EQ(p.kind, worldgen::ProvinceKind::kLand) << c.tag << " " << id;
            EXPECT_FALSE(p.polar) << id;
            EXPECT_EQ(p.region, c.region) << id;
            EXPECT_TRUE(ownerOf.emplace(id, i).second) << "province " << id << " has two countries";
        }
        // Contiguous: every province is reached from the first through the
        // country's own provinces.
        if (c.nationalProvinces.empty()) continue;
        const std::set<std::int32_t> own(c.nationalProvinces.begin(), c.nationalProvinces.end());
        std::set<std::int32_t> reached = {c.nationalProvinces.front()};
        std::vector<std::int32_t> todo = {c.nationalProvinces.front()};
        while (!todo.empty()) {
            const std::int32_t id = todo.back();
            todo.pop_back();
            for (const worldgen::Neighbour& n : model.Province(id).neighbours)
                if (own.count(n.id) != 0 && reached.insert(n.id).second) todo.push_back(n.id);
        }
        EXPECT_EQ(reached.size(), own.size()) << c.tag;
    }
    EXPECT_GE(ordinary, 100);
    EXPECT_GT(landless, 0);
    EXPECT_EQ(electors, 7);

    // Countries that border each other differ in colour.
    for (const auto& [id, country] : ownerOf)
        for (const worldgen::Neighbour& n : model.Province(id).neighbours) {
            auto other = ownerOf.find(n.id);
            if (other == ownerOf.end() || other->second == country) continue;
            EXPECT_NE(countries[country].colour, countries[other->second].colour)
                << countries[country].tag << " " << countries[other->second].tag;
        }
}

// A tag is the key of the country's name, so no tag may be a month's key.
// Seed 1 draws JUL: that country steps on to the next free tag in letter
// order, without a draw, so that every other country keeps its tag.
TEST(SampleCountries, NoTagIsAMonthsTextKey) {
    const std::set<std::string> months = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::set<std::string> tags;
    for (const worldgen::SampleCountry& c : test::DefaultSeedCountries()) {
        EXPECT_EQ(months.count(c.tag), 0u) << c.tag;
        EXPECT_TRUE(tags.insert(c.tag).second) << c.tag;
    }
    EXPECT_EQ(tags.count("JUM"), 1u) << "the country that drew JUL";
}

}  // namespace
