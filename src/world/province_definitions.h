// The readers of the province definition files that the province loader
// calls: one provinces.txt block (CProvince::ReadDefinition), the two
// adjacency files, the "control_seazone" and "religious_cb" blocks of
// provinces_special.txt, and the database of city-picture layouts that
// the definitions name.
//
// Every message goes to the mod debug log after the prefix "Province:<line> ";
// a reader that logs goes on with the next entry.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"

class association;
class CPiwCity;
class CProvince;

// One provinces.txt block into the province (CProvince::ReadDefinition),
// and a province id value (ReadProvinceIdValue), the tree only read.
bool ReadProvinceDefinitionOf(CProvince& province, const association& block, std::int32_t id);
bool ReadProvinceIdOf(const association& item, std::int32_t& out);

// db\map\adj_defs.txt, then db\map\adj_sprites.txt. An adjacency
// definition joins two provinces (or changes the crossing of two that are
// already neighbours); an adjacency sprite is a strait, land or winter
// crossing picture on the map.
// The pictures (CAdjSprite) are made while a display list exists.
void ReadAdjacencyDefinitions();
void ReadAdjacencyDefinitionEntry(association& entry);
void ReadAdjacencySpriteEntry(association& entry);

// One adj_sprites.txt entry: sprite type (15 strait, 16 land, 17 winter),
// where it stands, the province under that point (0 for none) and the
// provinces listed with it.
struct AdjSpriteDefinition {
    std::int32_t type = 15;
    Point pos{0, 0};
    std::int32_t province = 0;
    std::vector<std::int32_t> provinces;
};
// The entries read for the current game.
const std::vector<AdjSpriteDefinition>& GetAdjSpriteDefinitions();

// provinces_special.txt's `control_seazone` block: the sea zones whose
// control counts. The list is emptied first.
void ReadControlSeazones(association& block);
// Whether a province id is in the `control_seazone` list.
bool IsSpecialListed(std::int32_t id);
void ClearControlSeazones();

// provinces_special.txt's `religious_cb` block: entries headed "religion".
struct ReligiousCBDefinition {
    std::int32_t province = 0;
    std::int32_t religion = 0;
    std::vector<std::int32_t> countries;  // country indices, each once
};
void ReadReligiousCasusBelli(association& block);
// Appends a definition to the table (the reader, and tests).
void AddReligiousCBDefinition(ReligiousCBDefinition definition);
std::int32_t GetReligiousCBCount();
// The definition of an index, null outside the table.
const ReligiousCBDefinition* GetReligiousCBEntry(std::int32_t index);
// Frees every definition (game teardown).
void ClearReligiousCasusBelli();

// The city-picture layouts by name (without regard to case). The first
// lookup of a name reads db\interface\piw\<name>.txt; later ones share the
// layout. A file that cannot be opened gives an empty layout.
const CPiwCity* GetPiwCityLayout(const char* name);
std::int32_t GetPiwCityLayoutCount();
// Deletes every layout (program end, and tests).
void ClearPiwCityDB();
