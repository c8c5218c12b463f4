/*
 * Builds a playable world in a test's folder and takes it down again. The data files are linked in
 * and the databases loaded, then Build creates the countries and gives them rulers, settlements,
 * ports, fleets and centres of trade. Most of this lives in the engine's global tables; the object
 * keeps the game, the indices it needs for later passes and the fleets it must delete. Choices are
 * worked out from indices and province ids rather than drawn at random, so tests can rely on them.
 * RunMonth and RunYear then repeat the periodic passes on the same countries.
 */
#include "support/sample_game_setup.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "country/country.h"
#include "country/countrydb.h"
#include "country/country_factory.h"
#include "support/sample_world_link.h"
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

// The file at the target path becomes a link to the one given (a copy
// where no link can be made); what stood there goes first. A fresh folder
// holds nothing yet: the link is tried before anything is removed.
void LinkFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (!ec) return;
    // The outcome of the removal is overwritten by the second attempt at a link, and that one
    // decides whether a copy is made.
    std::filesystem::remove(to, ec);
    std::filesystem::create_hard_link(from, to, ec);
    if (ec) std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

namespace {
// One placer serves the whole process: a replacement holds for every later game until it is set
// again, and null brings the linking one back.
SampleWorldPlacer g_sampleWorldPlacer = &LinkSampleWorldFolder;
}  // namespace

void SetSampleWorldPlacer(SampleWorldPlacer placer) { g_sampleWorldPlacer = placer ? placer : &LinkSampleWorldFolder; }

void LinkSampleWorldFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    // The walk has an error code of its own, so trouble with one entry doesn't end it. A source
    // that isn't a directory leaves the target untouched.
    std::error_code walk;
    if (!fs::is_directory(from, walk)) return;
    fs::create_directories(to, walk);
    for (auto it = fs::recursive_directory_iterator(from, walk); !walk && it != fs::recursive_directory_iterator();
         it.increment(walk)) {
        std::error_code ec;
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(ec))
            fs::create_directories(target, ec);
        else
            LinkFile(it->path(), target);
    }
}

SampleGame::SampleGame(const std::filesystem::path& root, WorldOnly) {
    LoadWorld(root);
    game_ = new CKVGame();
}

void SampleGame::LoadWorld(const std::filesystem::path& root) {
    const std::filesystem::path world(VASTMERE_SAMPLE_WORLD_DIR);
    // The databases are only read: links to the build's files (a test that
    // writes one makes a new file, TempFolder::Write).
    for (const char* folder : {"db", "ai", "localisation"}) g_sampleWorldPlacer(world / folder, root / folder);
    // The provinces' adjacency; the rest of the map is not read.
    std::error_code ec;
    std::filesystem::create_directories(root / "map", ec);
    // This file is linked directly, so a placer set by SetSampleWorldPlacer doesn't see it.
    LinkFile(world / "map" / "adjacent.tbl", root / "map" / "adjacent.tbl");

    // Comes last because the files must stand in the folder before they are read.
    LoadSampleDatabases();
}

SampleGame::SampleGame(const std::filesystem::path& root, WithLocalPlayer) {
    LoadWorld(root);
    const CKVCountryDB& db = *GetCountryDB();
    // The search needs the loaded databases and must end before Build creates the countries. Index
    // 0 is skipped since 0 in local_ means that no player was found, which is also what stops the
    // loop at the first match.
    for (std::int32_t index = 1; index < db.GetCount() && local_ == 0; ++index) {
        if (index == db.hiddenCountry || GetControllerKind(index) != kControllerComputer) continue;
        SetControllerKind(index, kControllerLocalHuman);
        local_ = index;
    }
    Build();
}

SampleGame::SampleGame(const std::filesystem::path& root) {
    LoadWorld(root);
    Build();
}

void SampleGame::Build() {
    game_ = new CKVGame();
    countries_ = CreateSampleCountries(true);
    // Every country is ruled: skills from its index, its own identity.
    for (const std::int32_t index : countries_) {
        auto* ruler = new CKVRandomMonarch();
        ruler->CIdentity::SetID(CKVID{kIdTypeLeader, index});
        ruler->SetName(CountryTagFromIndex(index));
        // Country 123 gets ADM 3, DIP 2 and MIL 1 (123 × 7 = 861), so each skill lies between 0
        // and 9.
        ruler->ADM = index % 10;
        ruler->DIP = (index / 10) % 10;
        ruler->MIL = (index * 7) % 10;
        GetCountryByIndex(index)->monarch = ruler;
    }
    // Cities come before ports, because a port is opened only where a full city stands.
    PlaceSettlements();
    OpenPortsAndPutFleetsAtSea();
    FoundCentresOfTrade();
    // The empire's default emperor reigns from the start.
    const std::int32_t emperor = GetCountryDB()->defaultEmperor;
    if (GetCountryByIndex(emperor) != nullptr) SetEmperorIndex(emperor);
}

void SampleGame::OpenPortsAndPutFleetsAtSea() {
    SetCurrentDate(GameDate{0, 0, 1500});
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        std::int32_t firstPort = 0;
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            const CProvince* sea = GetProvince(province->GetSeaAdjacency());
            // A sea adjacency of 0 counts as no sea, whatever GetProvince returns for 0.
            if (!province->IsCoastal() || sea == nullptr || province->GetSeaAdjacency() == 0 || !sea->IsSea()) return;
            if (province->GetCity() == nullptr || !province->GetCity()->IsFullCity()) return;
            province->SetPort(true);
            province->SetPortSeaZone(province->GetSeaAdjacency());
            ports_.push_back(id);
            if (firstPort == 0) firstPort = id;
        });
        // Country 9 gets 2 + 9 % 6 = 5 warships at its first port, while country 10 gets no fleet.
        if (firstPort == 0 || index % 3 != 0) continue;
        auto* fleet = new CKVNavalUnit(country);
        fleet->location = GetProvince(firstPort)->GetSeaAdjacency();
        fleet->warships() = static_cast<float>(2 + index % 6);
        fleet->transports() = 2.0f;
        country->units.AddTail(fleet);
        // A fleet stands in two lists, its country's and its sea zone's, and RemoveFleets has to
        // take it out of both before deleting it.
        GetProvince(fleet->location)->units->AddTail(fleet);
        fleetSeas_.push_back(fleet->location);
        fleets_.push_back(fleet);
    }
    // The pirates off every seventh port.
    CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
    // Ports 0, 7 and 14 of the list get pirate fleets of 3, 5 and 7 warships. Without a pirate
    // country the loop doesn't run.
    for (std::size_t k = 0; pirates != nullptr && k < ports_.size(); k += 7) {
        auto* fleet = new CKVNavalUnit(pirates);
        fleet->location = GetProvince(ports_[k])->GetSeaAdjacency();
        fleet->warships() = static_cast<float>(3 + k % 5);
        pirates->units.AddTail(fleet);
        GetProvince(fleet->location)->units->AddTail(fleet);
        fleetSeas_.push_back(fleet->location);
        fleets_.push_back(fleet);
    }
    // Blockades and piracy are worked out only now that every fleet is in place, so the order in
    // which the countries were handled doesn't matter.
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
    // The loop ends at the wanted number or when the candidates run out, so there may be fewer
    // centres than wanted.
    while (centres->GetCount() < wanted) {
        const CKVCOTManager::Candidate* next = centres->NextCandidate();
        if (next == nullptr) break;
        centres->CreateCentreOfTrade(next->province);
    }
    // Provinces are assigned once all centres exist; the values, then the prices, then the
    // countries' counters are brought up to date after that.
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

// The date moves first, so the passes run under the new month. Distances between capitals are left
// to RunYear.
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

// The date stays as it is; only RunMonth advances it.
void SampleGame::RunYear() {
    GetCOTManager()->ReevaluateCentresOfTrade();
    for (const std::int32_t index : countries_) GetCountryByIndex(index)->UpdateCapitalDistances();
}

float SampleGame::PopulationOfTax(std::int32_t tax) {
    // The population doubles with each step of tax: 1 gives 62.5, 2 gives 125 and 5 gives 1000.
    // Zero and negative values count as 1.
    return 125.0f * std::ldexp(1.0f, (tax < 1 ? 1 : tax) - 2);
}

void SampleGame::PlaceSettlements() {
    for (const std::int32_t index : countries_) {
        CKVCountry* country = GetCountryByIndex(index);
        country->nationalprovinces.ForEach([&](std::int32_t id) {
            CProvince* province = GetProvince(id);
            // A national province is skipped if another country owns it or a city already stands
            // there, so no province gets two.
            if (province->GetOwner() != country || !province->IsLand() || province->HasCity()) return;
            auto* city = new CKVCity();
            city->SetName(province->GetCityName());
            city->SetPopulation(PopulationOfTax(province->GetIncome()));
            city->PlaceInProvince(id);
            // The capital is tested first, so a capital whose id divides by 4 keeps level 2
            // instead of 1.
            if (id == country->capital) {
                city->SetCapital();
                city->SetFortressLevel(2.0f);
            } else if (id % 4 == 0) {
                city->SetFortressLevel(1.0f);
            }
            if (city->IsFullCity() && id % 3 == 0) {
                // Both fields get the same number from 1 to 5: province 12 gets 5 and province 15
                // gets 1.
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
        // Here k is the place in countries_, not the country's index. The factor spreads the
        // starting points, so that the countries don't all search from the same province.
        const std::int32_t start = static_cast<std::int32_t>((k * 97) % kLastProvinceId);
        for (std::int32_t step = 0; step < kLastProvinceId; ++step) {
            // Adding 1 after the remainder keeps the id between 1 and kLastProvinceId, and the
            // search wraps round to try each province once. For k = 0 it begins at province 1.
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
            // Levels run from 1 to 3: k = 0 gives 1, k = 2 gives 3 and k = 4 gives 2.
            post->SetLevel(static_cast<float>(1 + k % 3));
            post->PlaceInProvince(id);
            country->tradingposts.AddTail(post);
            tradingPosts_.push_back(id);
            break;
        }
    }
}

// Clearing the lists at the end makes a second call harmless, which matters because the destructor
// calls this again after a test has done so. PortProvinces keeps its entries.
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
    // The emperor and the date are global, so they are reset here for the next game in the
    // process.
    SetEmperorIndex(0);
    SetCurrentDate(GameDate{});
    UnloadSampleDatabases();
}

}  // namespace test
