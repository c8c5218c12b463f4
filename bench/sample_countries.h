// The sample world's countries for the benchmarks: the databases and the
// provinces' map data read from the sample world the build wrote, a game
// object, and every country of db\countries.txt but the hidden one made,
// each handed its national provinces through a callback. Unload frees it
// all again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/defines.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/colour_scales.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

struct SampleCountries {
    CKVGame* game = nullptr;
    std::vector<std::int32_t> countries;
};

// national(country, province id) is called for each national province.
template <typename National>
SampleCountries LoadSampleCountries(National&& national) {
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
    SampleCountries world;
    world.game = new CKVGame();
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        CreateCountry(index);
        world.countries.push_back(index);
        CKVCountry* country = GetCountryByIndex(index);
        db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) { national(*country, id); });
    }
    return world;
}

inline void UnloadSampleCountries(SampleCountries& world) {
    delete world.game;
    world.game = nullptr;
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
