// The readers of the province definition files that the province loader
// calls. Stand-ins until provinces are read from their definition files:
// they read nothing.
#pragma once

#include <cstdint>
#include <vector>

class association;

// db\map\adj_defs.txt and db\map\adj_sprites.txt.
void ReadAdjacencyDefinitions();
// provinces_special.txt's `control_seazone` block.
void ReadSeaZoneControl(association& block);
// provinces_special.txt's `religious_cb` block.
void ReadReligiousCasusBelli(association& block);

// One entry of the religious casus-belli table: a province, a religion and
// the countries listed with them. Empty until the block above is read.
struct ReligiousCBEntry {
    std::int32_t province = 0;
    std::int32_t religion = 0;
    std::vector<std::int32_t> countries;
};
std::vector<ReligiousCBEntry>& GetReligiousCBTable();
