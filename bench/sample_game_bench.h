// The sample game for the benchmarks that measure on it: the sample
// world's databases read and every country of db\countries.txt made (all
// but the hidden one), the first national province of each its capital;
// with `holdLand` each also owns and controls its national provinces. The
// object takes everything down again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/defines.h"
#include "core/keyword_text.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/country_creation_table.h"
#include "game/game.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

class BenchSampleGame {
public:
    explicit BenchSampleGame(bool holdLand) {
        platform::SetDataRoot(std::filesystem::path(VASTMERE_SAMPLE_WORLD));
        InitDefines();
        BuildKeywordLookup();
        LoadColourScales();
        CreateTechGroupTable();
        CreateCountryDB();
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
        LoadRevoltFile();
        game_ = new CKVGame();
        const CKVCountryDB& db = *GetCountryDB();
        for (std::int32_t index = 1; index < db.GetCount(); ++index) {
            if (index == db.hiddenCountry) continue;
            CreateCountry(index);
            countries_.push_back(index);
            CKVCountry* country = GetCountryByIndex(index);
            db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
                if (holdLand) {
                    GetProvince(id)->SetOwner(country);
                    GetProvince(id)->SetController(country);
                }
                if (country->capital == 0) country->SetCapital(id);
            });
        }
    }
    ~BenchSampleGame() {
        delete game_;
        ResetCountryCreationInfo();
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
        ResetKeywordLookup();
    }
    BenchSampleGame(const BenchSampleGame&) = delete;
    BenchSampleGame& operator=(const BenchSampleGame&) = delete;

    // The country indices made, in order.
    const std::vector<std::int32_t>& Countries() const { return countries_; }

private:
    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
};
