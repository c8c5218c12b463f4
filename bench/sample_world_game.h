// The benchmarks' game on the sample world: its databases and provinces
// read from the world the build wrote, and every country of
// db\countries.txt made (all but the hidden one) with its first national
// province as its capital. Everything goes again with the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "../tests/support/sample_world_databases.h"
#include "country/country.h"
#include "game/game.h"
#include "platform/files.h"

class SampleWorldGame {
public:
    SampleWorldGame() {
        platform::SetDataRoot(std::filesystem::path(VASTMERE_SAMPLE_WORLD));
        test::LoadSampleWorldDatabases();
        game_ = new CKVGame();
        const CKVCountryDB& db = *GetCountryDB();
        for (std::int32_t index = 1; index < db.GetCount(); ++index) {
            if (index == db.hiddenCountry) continue;
            CreateCountry(index);
            countries.push_back(index);
            CKVCountry* country = GetCountryByIndex(index);
            db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
                if (country->capital == 0) country->SetCapital(id);
            });
        }
    }
    ~SampleWorldGame() {
        delete game_;
        test::DestroySampleWorldDatabases();
    }
    SampleWorldGame(const SampleWorldGame&) = delete;
    SampleWorldGame& operator=(const SampleWorldGame&) = delete;

    // The country indices made, in order.
    std::vector<std::int32_t> countries;

private:
    CKVGame* game_ = nullptr;
};
