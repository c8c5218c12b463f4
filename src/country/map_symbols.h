// A country's shield sprites and map-mode markers. Stand-in until the map
// symbols are built: it records that the shields were loaded for a tag.
#pragma once

#include <string>

class CountryMapSymbols {
public:
    void LoadShields(const char* tag) { shieldsTag = tag != nullptr ? tag : ""; }
    std::string shieldsTag;
};
