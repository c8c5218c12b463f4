// The province map data: at every game start the provinces are reset and
// given their fixed map data in a fixed order: db\map\provinces.txt, the
// neighbour records of map\adjacent.tbl, the adjacency kinds and the
// special lists of db\map\provinces_special.txt.
#pragma once

#include <cstdint>
#include <functional>

class association;

// The base of the map's raster access (the codec derives from it).
class CGameMapProvince {
public:
    virtual ~CGameMapProvince() = default;
};

// The whole loading; called at every game initialisation. True.
bool LoadProvinces();
// The same loading again over a world whose data files have not changed
// since the last one, where `untouched(id)` tells that nothing wrote
// province `id` since that loading (it holds what the loading left in it):
// such a province is not reset again (a defined one is, before its
// definition is read), only its good is looked up anew. Every province
// ends as LoadProvinces leaves it.
bool LoadProvinces(const std::function<bool(std::int32_t)>& untouched);
// One top-level block of provinces.txt: each `id` child (0 to 2,019) reads
// the block into that province. False for a plain value.
bool ReadProvinceDefinition(association& block);
// Reads map\adjacent.tbl into the provinces' adjacency records. A table
// whose offsets or records do not hold together is refused with a log
// entry and changes nothing. True.
bool ReadAdjacencyTable();

// A simple association's value as an integer; a block logs and fails.
bool ReadRawProvinceId(association& item, std::int32_t& out);
// As ReadRawProvinceId, stored and true only for 1 to 2,019.
bool ReadProvinceIdValue(association& item, std::int32_t& out);
// provinces_special.txt's `tot` block and one entry of it.
bool ReadNationalProvinces(association& block);
bool ReadNationalProvinceEntry(association& entry);
// provinces_special.txt's `hre` block.
bool ReadEmpireProvinces(association& block);

// The map centre province (`map_center`), 0 while none.
std::int32_t GetMapCentreProvince();
void SetMapCentreProvince(std::int32_t id);
