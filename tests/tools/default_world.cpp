/*
 * Function-local statics build the world and its countries on the first call; the country list
 * fetches the world itself, so either may be asked for first.
 */
#include "default_world.h"

namespace test {

worldgen::World& DefaultSeedWorld() {
    static worldgen::World* const world = [] {
        // Never deleted, so it outlives the statics destroyed at exit.
        auto* built = new worldgen::World(worldgen::kDefaultSeed);
        built->Model();
        return built;
    }();
    return *world;
}

const std::vector<worldgen::SampleCountry>& DefaultSeedCountries() {
    static const std::vector<worldgen::SampleCountry> countries =
        worldgen::BuildSampleCountries(DefaultSeedWorld());
    return countries;
}

}  // namespace test
