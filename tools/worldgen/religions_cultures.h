// Religions and cultures of the sample world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

class World;
class WorldModel;

// The religion and culture of a settled land province: each region follows
// one religion of its continent's group and has one culture; provinces
// along a region's border may follow their neighbouring region's.
struct ProvinceFaith {
    const char* religion;
    const char* culture;
};
ProvinceFaith ProvinceFaithOf(const WorldModel& model, std::int32_t id);

// The natives types, named after the religions they follow.
// The country tags the cultures borrow their building pictures from, each
// once, in the cultures' order.
std::vector<std::string> CultureBuildingTags(World& world);

inline constexpr const char* kNativesTypes[] = {"ancestral", "skyhearth"};

}  // namespace worldgen
