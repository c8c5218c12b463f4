// Religions and cultures of the sample world.
#pragma once

#include <vector>

namespace worldgen {

// The country tags that db\cultures.txt names for its cities' and
// buildings' pictures. The country database of the sample world must hold
// every one of them.
const std::vector<const char*>& CultureCountryTags();

}  // namespace worldgen
