// The generator's world of the default seed, built once per test program
// and shared by the tests that only read it: building its model (the map
// drawn at full size and measured) is the costliest step of the tool tests,
// and every build of one seed gives the same model. A test that checks
// that two builds agree still builds its own World.
#pragma once

#include <vector>

#include "countries.h"
#include "worldgen.h"

namespace test {

// The default-seed world with its model built. Read it only: a text added
// or a file written through it would be seen by the later tests.
worldgen::World& DefaultSeedWorld();

// The sample countries of that world (worldgen::BuildSampleCountries).
const std::vector<worldgen::SampleCountry>& DefaultSeedCountries();

}  // namespace test
