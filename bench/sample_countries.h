// The sample world with its countries in play (see SampleWorld), for the
// benchmarks of wars, peace and elimination.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/countrydb.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "sample_world.h"
#include "world/Province.h"
#include "world/city.h"

// The sample world with every country in play, owning and controlling its
// national provinces, each with a full city.
class SampleWorld {
public:
    SampleWorld() {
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
    ~SampleWorld() {
        ClearDiplomaticLists();
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id)) p->SetCity(nullptr);
        cities_.clear();
        delete game_;
        UnloadSampleWorld();
    }

    // Four landed countries against four, with battles won both ways and
    // one province of each side held by the other.
    CKVWar* FourAgainstFour() {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        for (std::size_t i = 0; i < 4; ++i) {
            war->Attackers()->members.AddTail(landed[i]);
            war->Defenders()->members.AddTail(landed[i + 4]);
        }
        for (std::size_t a = 0; a < 4; ++a)
            for (std::size_t d = 4; d < 8; ++d) {
                war->AddPoints(landed[a], landed[d], static_cast<std::int32_t>(3 + a + d));
                war->AddPoints(landed[d], landed[a], static_cast<std::int32_t>(1 + d - a));
            }
        Occupy(landed[4], landed[0]);
        Occupy(landed[1], landed[5]);
        GetWarList().AddTail(war);
        return war;
    }

    std::vector<std::int32_t> landed;

private:
    static void Occupy(std::int32_t owner, std::int32_t by) {
        const std::int32_t id = GetCountryByIndex(owner)->ownedprovinces.GetHeadItem();
        GetProvince(id)->SetController(GetCountryByIndex(by));
    }

    CKVGame* game_ = nullptr;
    std::vector<std::unique_ptr<CKVCity>> cities_;
};

