/*
 * Keeps the terrain names in one list that is never empty, so an index outside it can fall back to
 * entry 0.
 */
#include "world/terrain_names.h"

namespace {

constexpr const char* kReservedTerrain = "terra_incognita";

std::vector<std::string>& Names() {
    static std::vector<std::string> names{kReservedTerrain};
    return names;
}

}  // namespace

const char* GetTerrainName(std::int32_t index) {
    const std::vector<std::string>& names = Names();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) index = 0;
    return names[static_cast<std::size_t>(index)].c_str();
}

void SetTerrainNames(const std::vector<std::string>& names) {
    Names() = names;
    // Added after the copy, so an empty input still leaves one name.
    Names().emplace_back(kReservedTerrain);
}

void ResetTerrainNames() { Names().assign(1, kReservedTerrain); }
