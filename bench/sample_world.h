// The benchmarks' sample world: the databases and the provinces' map data
// read from the world the build writes (VASTMERE_SAMPLE_WORLD), and freed
// again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/defines.h"
#include "country/country.h"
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

// Every country of db\countries.txt but the hidden one, made in index
// order, each handed its national provinces one by one through
// national(country, province id); the indices made.
template <typename National>
std::vector<std::int32_t> CreateSampleCountries(National&& national) {
    std::vector<std::int32_t> countries;
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        CreateCountry(index);
        countries.push_back(index);
        CKVCountry* country = GetCountryByIndex(index);
        db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) { national(*country, id); });
    }
    return countries;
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
