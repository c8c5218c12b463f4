#include "support/sample_game.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "country/country.h"
#include "country/countrydb.h"
#include "support/sample_world_setup.h"
#include "world/Province.h"
#include "world/owner_area.h"
#include "world/areas.h"
#include "core/timer.h"
#include "military/unit.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"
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
    OpenPortsAndPutFleetsAtSea();
    FoundCentresOfTrade();
}

void SampleGame::OpenPortsAndPutFleetsAtSea() {
    SetCurrentDate(GameDate{0, 0, 1500});
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        std::int32_t firstPort = 0;
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            const CProvince* sea = GetProvince(province->GetSeaAdjacency());
            if (!province->IsCoastal() || sea == nullptr || province->GetSeaAdjacency() == 0 || !sea->IsSea()) return;
            if (province->GetCity() == nullptr || !province->GetCity()->IsFullCity()) return;
            province->SetPort(true);
            province->SetPortSeaZone(province->GetSeaAdjacency());
            ports_.push_back(id);
            if (firstPort == 0) firstPort = id;
        });
        if (firstPort == 0 || index % 3 != 0) continue;
        auto* fleet = new CKVNavalUnit(country);
        fleet->location = GetProvince(firstPort)->GetSeaAdjacency();
        fleet->warships() = static_cast<float>(2 + index % 6);
        fleet->transports() = 2.0f;
        country->units.AddTail(fleet);
        GetProvince(fleet->location)->units->AddTail(fleet);
        fleetSeas_.push_back(fleet->location);
        fleets_.push_back(fleet);
    }
    // The pirates off every seventh port.
    CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
    for (std::size_t k = 0; pirates != nullptr && k < ports_.size(); k += 7) {
        auto* fleet = new CKVNavalUnit(pirates);
        fleet->location = GetProvince(ports_[k])->GetSeaAdjacency();
        fleet->warships() = static_cast<float>(3 + k % 5);
        pirates->units.AddTail(fleet);
        GetProvince(fleet->location)->units->AddTail(fleet);
        fleetSeas_.push_back(fleet->location);
        fleets_.push_back(fleet);
    }
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        if (!province->IsShore()) continue;
        province->UpdateNeighbourBlockades();
        province->UpdatePiracyAround();
    }
    for (const std::int32_t index : countries_) UpdateCountrySupply(GetCountryByIndex(index));
}

void SampleGame::FoundCentresOfTrade() {
    CKVCOTManager* centres = GetCOTManager();
    centres->SortCandidates();
    const std::int32_t wanted = centres->CountWantedCOTs();
    while (centres->GetCount() < wanted) {
        const CKVCOTManager::Candidate* next = centres->NextCandidate();
        if (next == nullptr) break;
        centres->CreateCentreOfTrade(next->province);
    }
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) centres->AssignProvince(id);
    centres->RecomputeValues();
    GetGoodsList().UpdatePrices();
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        country->UpdateCounters();
        country->UpdateBlockadedPortShare();
        country->UpdateCapitalDistances();
    }
}

void SampleGame::RunMonth() {
    GameDate today = GetCurrentDate();
    AddMonthsToDate(today, 1);
    SetCurrentDate(today);
    CKVCOTManager* centres = GetCOTManager();
    centres->UpdateMonthly();
    centres->RecomputeValues();
    GetGoodsList().UpdatePrices();
    GetGoodsList().AwardLeadingNations();
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        country->UpdateCounters();
        country->UpdateBlockadedPortShare();
    }
}

void SampleGame::RunYear() {
    GetCOTManager()->ReevaluateCentresOfTrade();
    for (const std::int32_t index : countries_) GetCountryByIndex(index)->UpdateCapitalDistances();
}

// ---- The state hash ----

void GameStateHash::Add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash_ ^= (value >> (8 * i)) & 0xFF;
        hash_ *= 1099511628211ull;
    }
}

void GameStateHash::Add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
}

namespace {
std::uint64_t IndexOf(const CKVCountry* country) {
    return country != nullptr ? static_cast<std::uint64_t>(country->GetIndex()) : 0;
}
std::uint64_t Whole(std::int64_t value) { return static_cast<std::uint64_t>(value); }
}  // namespace

void GameStateHash::AddCountries() {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        const CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr) continue;
        Add(Whole(index));
        for (const std::int64_t v :
             {std::int64_t{c->capital}, std::int64_t{c->knowncountries}, std::int64_t{c->tradeagreements},
              std::int64_t{c->traderefusals}, std::int64_t{c->monopolycount}, std::int64_t{c->citycount},
              std::int64_t{c->colonycount}, std::int64_t{c->manufactorycount}, std::int64_t{c->provinceincome},
              std::int64_t{c->tradingpostlevels}, std::int64_t{c->homeports}, std::int64_t{c->homeportincome},
              std::int64_t{c->cotcount}, std::int64_t{c->frontier}, std::int64_t{c->coastalcores}})
            Add(Whole(v));
        for (const float v : {c->blockadedshare, c->coastalshare, c->vp[0], c->treasury, c->merchants})
            Add(v);
        for (const float v : c->goodsproduced) Add(v);
        for (const float v : c->goodstraded) Add(v);
    }
}

void GameStateHash::AddProvinces() {
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        Add(IndexOf(p->GetOwner()));
        Add(IndexOf(p->GetController()));
        Add(Whole(p->GetIncome()));
        Add(Whole(p->GetCOT() != nullptr ? p->GetCOT()->GetLocation() : 0));
        Add(Whole(p->blockaded));
        Add(Whole(p->pirate_value));
        Add(Whole(p->supply_sources));
        Add(Whole(p->GetCOTModifier()));
        Add(Whole(p->IsKnownTo(0)));
        if (const CKVCity* city = p->GetCity()) {
            Add(city->GetPopulation());
            Add(city->GetFortress().GetLevel());
            Add(Whole(city->capital));
        }
        if (const CKVTradingPost* post = p->GetTradingPost()) Add(post->GetLevel());
    }
}

void GameStateHash::AddCentresOfTrade() {
    const CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr) return;
    Add(Whole(centres->GetCount()));
    for (std::int32_t i = 0; i < centres->GetCount(); ++i) {
        const CKVCOT* c = centres->GetAt(i);
        Add(Whole(c->GetLocation()));
        Add(c->failure);
        Add(c->value);
        Add(Whole(c->total_levels));
        Add(Whole(c->monopoly));
        c->merchants.ForEach([&](const CKVCOTMerchant* m) {
            Add(Whole(m->country));
            Add(m->GetLevel());
            Add(m->value);
        });
    }
}

void GameStateHash::AddGoods() {
    const CGoodsList& goods = GetGoodsList();
    for (std::int32_t g = 0; g < goods.GetCount(); ++g) {
        Add(goods.At(g)->price);
        Add(goods.At(g)->supply);
        Add(goods.At(g)->demand_level);
        Add(Whole(goods.At(g)->producers));
    }
}

std::uint64_t HashGameState() {
    GameStateHash hash;
    hash.AddCountries();
    hash.AddProvinces();
    hash.AddCentresOfTrade();
    hash.AddGoods();
    return hash.Value();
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
            // The post's country holds the province.
            province->SetOwner(country);
            province->SetController(country);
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

void SampleGame::RemoveFleets() {
    for (CKVUnit* fleet : fleets_) {
        if (CKVCountry* owner = GetCountryByIndex(fleet->owner != nullptr ? fleet->owner->GetIndex() : 0))
            owner->units.Remove(fleet);
        if (CProvince* sea = GetProvince(fleet->location)) sea->units->Remove(fleet);
        delete fleet;
    }
    fleets_.clear();
    fleetSeas_.clear();
}

SampleGame::~SampleGame() {
    // The fleets go first, whatever machine the test made this one (a
    // client's countries only take their units out of play).
    RemoveFleets();
    // Provinces that changed hands built owner areas; they go first.
    DestroyOwnerAreas();
    delete game_;
    SetCurrentDate(GameDate{});
    UnloadSampleDatabases();
}

}  // namespace test
