// The sample world's countries: one list, built once per seed, from which
// the country database files, the country names and each country's
// national provinces are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

class World;

struct SampleCountry {
    std::string tag;
    std::string name;
    // 0 for an ordinary country, else the reserved role ("rebels", ...).
    std::string reserved;
    std::int32_t continent = 0;
    std::int32_t region = 0;
    // Countries of one culture borrow names and pictures from its head.
    std::int32_t cultureGroup = 0;
    std::int32_t colour = 0;
    std::int32_t elector = 0;
    // Its national provinces; empty for a landless country.
    std::vector<std::int32_t> nationalProvinces;
};

// The countries in the order of db\countries.txt (index 1 first), placed on
// the world model: the land regions take turns, each giving its next country
// up to kProvincesPerCountry contiguous land provinces of the region (its
// culture), none shared; every fifth ordinary country is landless (a future
// revolt or colonial country). A region's countries share its culture; the
// technology group follows the continent.
inline constexpr std::int32_t kProvincesPerCountry = 6;
std::vector<SampleCountry> BuildSampleCountries(World& world);

// The flag names a country can carry: none, then the one its events give
// ("<TAG>_republic"). Its flags and shields exist for each.
inline std::vector<std::string> SampleFlagNames(const SampleCountry& country) {
    return {"", country.tag + "_republic"};
}

// The tot block (each landed country's national provinces) and the
// religious_cb block of db\map\provinces_special.txt.
std::string NationalProvinceBlocks(World& world);

// The technology groups the sample countries use, one per continent.
inline constexpr const char* kSampleTechGroups[] = {"coastal", "heartland", "steppe",
                                                    "desert",  "forest",    "island"};

// The head of the culture of the ordinary country at position i: the
// culture's last country, whose leader names, pictures and colony prefix
// the others borrow (the colonising countries).
std::size_t CultureHead(const std::vector<SampleCountry>& countries, std::size_t i);

}  // namespace worldgen
