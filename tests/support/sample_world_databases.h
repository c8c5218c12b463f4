// The databases a game on the sample world reads, from the current data
// folder, in the order the game reads them, and their release in the
// reverse order. The tests' sample game and the benchmarks share them.
#pragma once

#include "core/defines.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

namespace test {

inline void LoadSampleWorldDatabases() {
    InitDefines();
    LoadColourScales();
    CreateTechGroupTable();
    CreateCountryDB();
    // The pirates' identity: the bank that lends to the countries.
    StorePiratesID();
    AllocateControllerKinds();
    ResetCountryControllers();
    CreateCultureDB();
    CreateReligionDB();
    ReadReligionsSpecial();
    LoadTerrains();
    CreateGeographyDB();
    CreateProvinceArray();
    // The provinces' map data, with each country's national provinces.
    LoadProvinces();
}

inline void DestroySampleWorldDatabases() {
    DestroyGeographyProvinceLists();
    DestroyProvinceArray();
    DestroyGeographyDB();
    DestroyTerrains();
    DestroyReligionDB();
    DestroyCultureDB();
    FreeControllerKinds();
    DestroyCountryDB();
    DestroyTechGroupTable();
    FreeColourScales();
    DestroyDefines();
}

}  // namespace test
