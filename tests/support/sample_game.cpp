#include "support/sample_game.h"

#include <filesystem>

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
#include "world/religion.h"
#include "world/terrain.h"
#include "world/world_databases.h"

#ifndef VASTMERE_SAMPLE_WORLD_DIR
#error "the sample world's folder is given by the build"
#endif

namespace test {

namespace {

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) return;
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
}

}  // namespace

SampleGame::SampleGame(const DataFolder& data) {
    const std::filesystem::path world(VASTMERE_SAMPLE_WORLD_DIR);
    for (const char* folder : {"db", "ai", "localisation"}) CopyFolder(world / folder, data.Root() / folder);
    // The provinces' adjacency; the rest of the map is not read.
    std::error_code ec;
    std::filesystem::create_directories(data.Root() / "map", ec);
    std::filesystem::copy_file(world / "map" / "adjacent.tbl", data.Root() / "map" / "adjacent.tbl",
                               std::filesystem::copy_options::overwrite_existing, ec);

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

    game_ = new CKVGame();
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        CreateCountry(index);
        countries_.push_back(index);
        CKVCountry* country = GetCountryByIndex(index);
        CountryRecord& record = *db.GetRecord(index);
        record.nationalProvinces.ForEach([country](std::int32_t id) {
            CProvince* province = GetProvince(id);
            province->SetOwner(country);
            province->SetController(country);
            country->nationalprovinces.AddTail(id);
            if (country->capital == 0) country->SetCapital(id);
        });
    }
    // Every country is ruled: skills from its index, its own identity.
    for (const std::int32_t index : countries_) {
        auto* ruler = new CKVRandomMonarch();
        ruler->CIdentity::SetID(CKVID{kIdTypeLeader, index});
        ruler->SetName(CountryTagFromIndex(index));
        ruler->ADM = index % 10;
        ruler->DIP = (index / 10) % 10;
        ruler->MIL = (index * 7) % 10;
        GetCountryByIndex(index)->monarch = ruler;
    }
}

SampleGame::~SampleGame() {
    delete game_;
    ResetCountryCreationInfo();
    ResetKeywordLookup();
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
