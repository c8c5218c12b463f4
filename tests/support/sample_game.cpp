#include "support/sample_game.h"

#include <cmath>
#include <filesystem>

#include "country/country.h"
#include "country/countrydb.h"
#include "support/sample_world_setup.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/trading_post.h"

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

SampleGame::SampleGame(const DataFolder& data, WorldOnly) {
    LoadWorld(data);
    game_ = new CKVGame();
}

void SampleGame::LoadWorld(const DataFolder& data) {
    const std::filesystem::path world(VASTMERE_SAMPLE_WORLD_DIR);
    for (const char* folder : {"db", "ai", "localisation"}) CopyFolder(world / folder, data.Root() / folder);
    // The provinces' adjacency; the rest of the map is not read.
    std::error_code ec;
    std::filesystem::create_directories(data.Root() / "map", ec);
    std::filesystem::copy_file(world / "map" / "adjacent.tbl", data.Root() / "map" / "adjacent.tbl",
                               std::filesystem::copy_options::overwrite_existing, ec);

    LoadSampleDatabases();
}

SampleGame::SampleGame(const DataFolder& data) {
    LoadWorld(data);
    game_ = new CKVGame();
    countries_ = CreateSampleCountries(true);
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
    PlaceSettlements();
}

float SampleGame::PopulationOfTax(std::int32_t tax) {
    return 125.0f * std::ldexp(1.0f, (tax < 1 ? 1 : tax) - 2);
}

void SampleGame::PlaceSettlements() {
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        country->nationalprovinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            if (province->GetOwner() != country || !province->IsLand() || province->HasCity()) return;
            auto* city = new CKVCity();
            city->SetName(province->GetCityName());
            city->SetPopulation(PopulationOfTax(province->GetIncome()));
            city->PlaceInProvince(id);
            if (id == country->capital) {
                city->SetCapital();
                city->SetFortressLevel(2.0f);
            } else if (id % 4 == 0) {
                city->SetFortressLevel(1.0f);
            }
            if (city->IsFullCity() && id % 3 == 0) {
                city->manufactory = city->construction = 1 + (id / 3) % 5;
            }
            country->cities.AddTail(city);
        });
    }
    // Trading posts: every other country, in an unowned land province of
    // another continent, searched from a place of its own.
    for (std::size_t k = 0; k < countries_.size(); k += 2) {
        CKVCountry* country = GetCountryByIndex(countries_[k]);
        const CProvince* capital = GetProvince(country->capital);
        if (capital == nullptr || country->capital == 0) continue;
        const std::int32_t start = static_cast<std::int32_t>((k * 97) % kLastProvinceId);
        for (std::int32_t step = 0; step < kLastProvinceId; ++step) {
            const std::int32_t id = (start + step) % kLastProvinceId + 1;
            CProvince* province = GetProvince(id);
            if (province->GetOwner() != nullptr || !province->IsLand() || province->HasCity() ||
                province->mapFacts.hasTradingPost || province->GetTerrain() == GetReservedTerrainIndex() ||
                province->GetContinent() < 0 || province->GetContinent() == capital->GetContinent())
                continue;
            auto* post = new CKVTradingPost();
            post->SetName(province->GetCityName());
            post->SetLevel(static_cast<float>(1 + k % 3));
            post->PlaceInProvince(id);
            country->tradingposts.AddTail(post);
            tradingPosts_.push_back(id);
            break;
        }
    }
}

SampleGame::~SampleGame() {
    delete game_;
    UnloadSampleDatabases();
}

}  // namespace test
