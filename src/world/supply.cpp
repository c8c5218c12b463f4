/*
 * Gives answers that do not depend on the country; a null province yields attrition 0 without a
 * terrain lookup.
 */
#include "world/supply.h"

#include "world/Province.h"
#include "world/terrain.h"

std::int32_t GetProvinceSupply(const CProvince* /*province*/, const CKVCountry* /*country*/) { return 0; }

std::int32_t GetProvinceAttrition(const CProvince* province, const CKVCountry* /*country*/) {
    return province != nullptr ? GetTerrainRecord(province->GetTerrain()).attrition_limit : 0;
}
