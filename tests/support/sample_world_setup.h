// What the sample game and the benchmarks that measure on the sample world
// share, without GoogleTest: reading the sample world's databases and map
// data from the data root as start-up reads them, making every country of
// the database, and taking it all down again.
#pragma once

#include <cstdint>
#include <vector>

#include "core/defines.h"
#include "core/keyword_text.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/country_creation_table.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/province_definitions.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

namespace test {

inline void LoadSampleDatabases() {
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
    // The countries that may rise later (the global state's records),
    // read in the script format as at start-up.
    BuildKeywordLookup();
    LoadRevoltFile();
}

// Every country of the database but the hidden one, in index order, the
// first of its national provinces its capital; with holdLand each owns and
// controls its national provinces. Answers the indices made.
inline std::vector<std::int32_t> CreateSampleCountries(bool holdLand) {
    std::vector<std::int32_t> countries;
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        CreateCountry(index);
        countries.push_back(index);
        CKVCountry* country = GetCountryByIndex(index);
        db.GetRecord(index)->nationalProvinces.ForEach([country, holdLand](std::int32_t id) {
            if (holdLand) {
                CProvince* province = GetProvince(id);
                province->SetOwner(country);
                province->SetController(country);
                country->nationalprovinces.AddTail(id);
            }
            if (country->capital == 0) country->SetCapital(id);
        });
    }
    return countries;
}

// After the game and its countries are deleted.
inline void UnloadSampleDatabases() {
    ResetCountryCreationInfo();
    ResetKeywordLookup();
    DestroyGeographyProvinceLists();
    DestroyProvinceArray();
    // The city-picture layouts the provinces read.
    ClearPiwCityDB();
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
