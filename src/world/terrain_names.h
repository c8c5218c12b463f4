// The names of the terrain table, which name the provinces' landscape
// pictures. Stand-in until the terrain table is read from its file: the
// table holds the reserved terrain "terra_incognita" alone unless names
// are set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name of a terrain index; an index outside the table gives the first
// terrain's name.
const char* GetTerrainName(std::int32_t index);
// Stand-in only: the names in index order (the reserved terrain is added
// last) / back to the reserved terrain alone.
void SetTerrainNames(const std::vector<std::string>& names);
void ResetTerrainNames();
