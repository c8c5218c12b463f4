// The benchmarks' sample world: the databases and the provinces' map data
// read from the world the build writes (VASTMERE_SAMPLE_WORLD), and freed
// again.
#pragma once

#include <filesystem>

#include "core/defines.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

inline void LoadSampleWorld() {
    platform::SetDataRoot(std::filesystem::path(VASTMERE_SAMPLE_WORLD));
    InitDefines();
    LoadColourScales();
    CreateTechGroupTable();
    CreateCountryDB();
    AllocateControllerKinds();
    CreateCultureDB();
    CreateReligionDB();
    ReadReligionsSpecial();
    LoadTerrains();
    CreateGeographyDB();
    CreateProvinceArray();
    // The provinces' map data, with each country's national provinces.
    LoadProvinces();
}

inline void UnloadSampleWorld() {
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
