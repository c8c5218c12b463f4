// The benchmarks' sample countries: the sample world with every country in
// play, owning and controlling its national provinces, each with a full
// city.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "sample_world.h"
#include "world/Province.h"
#include "world/city.h"

class SampleCountries {
public:
    SampleCountries() {
        LoadSampleWorld();
        game_ = new CKVGame();
        const CKVCountryDB& db = *GetCountryDB();
        for (std::int32_t index = 1; index < db.GetCount(); ++index) {
            if (index == db.hiddenCountry) continue;
            CreateCountry(index);
            CKVCountry* country = GetCountryByIndex(index);
            db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
                CProvince* p = GetProvince(id);
                p->SetOwner(country);
                p->SetController(country);
                auto city = std::make_unique<CKVCity>();
                city->SetPopulation(50000.0f);
                p->SetCity(city.get());
                cities_.push_back(std::move(city));
                if (country->capital == 0) country->SetCapital(id);
            });
            if (!country->ownedprovinces.IsEmpty()) landed.push_back(index);
        }
    }
    ~SampleCountries() {
        ClearDiplomaticLists();
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id)) p->SetCity(nullptr);
        cities_.clear();
        delete game_;
        UnloadSampleWorld();
    }

    std::vector<std::int32_t> landed;

private:
    CKVGame* game_ = nullptr;
    std::vector<std::unique_ptr<CKVCity>> cities_;
};
