// The diplomacy panel: the treaty summary (alliance view) of one country
// built for 1,000 countries with 100 alliances and 20 wars; the relation
// list's scan of 1,000 countries without income (no rows) and with incomes
// and known capitals (999 rows); the action menu built.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country_tags.h"
#include "fonts_setup.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "ui/player.h"
#include "windows/diplomacy_entries.h"
#include "windows/diplomacy_window.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Times three pieces of the diplomacy panel: filling the treaty summary, rebuilding the relation
// list and building the action menu. The summary benchmark makes its own world and fills a bare
// menu box, while the others share a fixture and work through the window of country 1's player.
// Tags, controller kinds, countries, alliances and wars live in process-wide tables, so each
// benchmark undoes its setup before the next one starts. Worlds are built outside the timed loops.
constexpr std::int32_t kDiplomacyCountries = 1000;

void BM_AllianceViewOf1000Countries(benchmark::State& state) {
    FontsSetup fonts;
    MakeTags(kDiplomacyCountries);
    AllocateControllerKinds();
    auto* game = new CKVGame();
    for (std::int32_t index = 1; index <= kDiplomacyCountries; ++index) CreateCountry(index);
    const std::int32_t types[] = {kAllianceDynastic, kAllianceVassalization, kAllianceMilitary};
    for (int a = 0; a < 100; ++a) {
        auto* alliance = new CKVAlliance(types[a % 3]);
        // Country 1 joins each alliance, so the summary shown for it has to deal with all 100.
        alliance->members.AddTail(1);
        // The remainder keeps members within 2 to 1000, so country 1 is not added twice. For a =
        // 99 and m = 3 the sum is 693 + 393 = 1086, which leaves 87 and gives country 89.
        for (int m = 1; m < 4; ++m) alliance->members.AddTail(2 + (a * 7 + m * 131) % (kDiplomacyCountries - 1));
        GetAllianceList().AddTail(alliance);
    }
    for (int w = 0; w < 20; ++w) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->Attackers()->members.AddTail(1);
        for (int m = 0; m < 3; ++m) {
            // The sides draw from separate ranges, so no country fights itself. The last war, w =
            // 19, reaches 2 + 249 = 251 here and 500 + 249 = 749 among the defenders.
            war->Attackers()->members.AddTail(2 + (w * 13 + m) % 400);
            war->Defenders()->members.AddTail(500 + (w * 13 + m) % 400);
        }
        GetWarList().AddTail(war);
    }
    // Alliances and wars were appended straight to the lists, so the flags are recomputed once,
    // after the last of them is in place.
    CKVDiplomacy::RecomputeAllFlags();
    // Trade, access and guarantees with every tenth country.
    CKVCountry& shown = *GetCountryByIndex(1);
    for (std::int32_t index = 2; index <= kDiplomacyCountries; index += 10) {
        CKVDipRelation& record = shown.GetDiplomacy()->relationrecords[index];
        record.trade = 1;
        record.access = 1;
        // Of the 100 records touched, 2, 22, 42 and so on refuse trade, while 12, 32 and so on do
        // not.
        record.refusetrade = index % 20 == 2 ? 1 : 0;
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        // A new box for each pass keeps rows from piling up; its construction and destruction are
        // part of the time.
        CAllianceMenu box(nullptr);
        AddTreatyEntries(&box, shown);
        AddGuaranteeAndCasusBelliEntries(&box, shown);
        AddTradeEntries(&box, shown);
        rows = box.GetCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    ClearDiplomaticLists();
    delete game;
    FreeControllerKinds();
    ResetCountryTags();
}

// The 1,000 countries with country 1 the local player (no map: no country
// has income, so the relation list is the scan alone).
struct DiplomacyCountries {
    DiplomacyCountries() {
        MakeTags(kDiplomacyCountries);
        AllocateControllerKinds();
        // Set before the countries are created, because the cast below relies on country 1 having
        // been made as a CKVPlayer.
        SetControllerKind(1, kControllerLocalHuman);
        game = new CKVGame();
        for (std::int32_t index = 1; index <= kDiplomacyCountries; ++index) CreateCountry(index);
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(1));
        player->diplomats = 5.0f;
        window = dynamic_cast<CDiplomacyWindow*>(player->GetSidebarPanels().Get(2));
    }
    ~DiplomacyCountries() {
        ClearDiplomaticLists();
        delete game;
        FreeControllerKinds();
        ResetCountryTags();
    }
    // Declared first, so the fonts exist before the constructor body runs and outlive the teardown
    // in the destructor body.
    FontsSetup fonts;
    CKVGame* game = nullptr;
    CKVPlayer* player = nullptr;
    CDiplomacyWindow* window = nullptr;
};

void BM_RelationListScanOf1000Countries(benchmark::State& state) {
    DiplomacyCountries world;
    // The view is chosen ahead of the loop, which leaves the rebuild alone to be timed.
    world.window->SetView(CDiplomacyWindow::kRelationView);
    for (auto _ : state) world.window->RebuildList();
}

// The relation list as a game fills it: every other country holds a city
// of its own with a yearly income, and country 1 knows each capital, so
// every one of the 999 becomes a row.
void BM_RelationListOf1000CountriesWithIncomes(benchmark::State& state) {
    DiplomacyCountries world;
    CreateProvinceArray();
    // Owns the cities; the provinces only get raw pointers, which are cleared below before this
    // vector goes.
    std::vector<std::unique_ptr<CKVCity>> cities;
    for (std::int32_t index = 2; index <= kDiplomacyCountries; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        CProvince* province = GetProvince(index);
        auto city = std::make_unique<CKVCity>();
        city->SetPopulation(50000.0f);
        city->ClassifyPopulation();
        province->SetCity(city.get());
        // Incomes run from 5 to 11, so none is zero: country 2 gets 7.
        province->SetIncome(5 + index % 7);
        province->SetOwner(country);
        province->SetController(country);
        province->Discover(1);
        country->ownedprovinces.AddTail(index);
        country->capital = index;
        // Spreads the relations over -200 to 200: country 2 gets -198, country 400 gets 200 and
        // country 401 starts again at -200.
        world.player->GetDiplomacy()->relationrecords[index].SetValue(static_cast<float>(index % 401 - 200));
        cities.push_back(std::move(city));
    }
    world.window->SetView(CDiplomacyWindow::kRelationView);
    for (auto _ : state) world.window->RebuildList();
    state.counters["rows"] =
        world.window->GetCountryList() != nullptr ? static_cast<double>(world.window->GetCountryList()->GetCount()) : 0.0;
    // Detaches cities and countries from the provinces while the province array still exists, and
    // clears the capitals that refer to it.
    for (std::int32_t index = 2; index <= kDiplomacyCountries; ++index) {
        CProvince* province = GetProvince(index);
        province->SetCity(nullptr);
        province->SetOwner(nullptr);
        province->SetController(nullptr);
        GetCountryByIndex(index)->capital = 0;
    }
    DestroyProvinceArray();
}

void BM_ActionMenu(benchmark::State& state) {
    DiplomacyCountries world;
    world.window->SetView(CDiplomacyWindow::kAllianceView);
    CKVCountry* target = GetCountryByIndex(2);
    for (auto _ : state) world.window->BuildActionMenu(target);
    // Reads the menu left by the last pass, so it needs at least one build before it.
    state.counters["lines"] = static_cast<double>(world.window->GetActionMenu()->GetCount());
}

}  // namespace

BENCHMARK(BM_AllianceViewOf1000Countries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelationListScanOf1000Countries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelationListOf1000CountriesWithIncomes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionMenu)->Unit(benchmark::kMicrosecond);
