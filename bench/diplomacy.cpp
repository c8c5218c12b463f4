// Diplomacy: rebuilding every country's derived relation flags from the
// alliance and war lists (200 countries, 40 alliances, 8 wars), and a
// month's relation drift over the sample world's countries, all in contact.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/defines.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country_tags.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "sample_world.h"
#include "platform/files.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/world_databases.h"

namespace {

// Tags, controller kinds and the game are set up before the countries and torn down in the reverse
// order, after the diplomatic lists are emptied.
void BM_RecomputeAllFlags(benchmark::State& state) {
    MakeTags(200);
    AllocateControllerKinds();
    auto* game = new CKVGame();
    for (std::int32_t index = 1; index <= 200; ++index) CreateCountry(index);
    const std::int32_t types[] = {kAllianceDynastic, kAllianceVassalization, kAllianceMilitary};
    for (int a = 0; a < 40; ++a) {
        auto* alliance = new CKVAlliance(types[a % 3]);
        // The stride of 5 with offsets 0, 17, 34 and 51 never picks a country twice: alliance 0
        // gets 1, 18, 35 and 52, so 160 countries have one alliance each and 40 have none.
        for (int m = 0; m < 4; ++m) alliance->members.AddTail(1 + (a * 5 + m * 17) % 200);
        GetAllianceList().AddTail(alliance);
    }
    for (int w = 0; w < 8; ++w) {
        auto* war = new CKVWar();
        // The war takes ownership of both sides, so their members are added through its accessors
        // afterwards.
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        for (int m = 0; m < 3; ++m) {
            // War 0 sets 1, 2, 3 against 101, 102, 103; attackers stay within 1 to 80 and
            // defenders within 101 to 180, so no country fights twice.
            war->Attackers()->members.AddTail(1 + (w * 11 + m) % 200);
            war->Defenders()->members.AddTail(1 + (w * 11 + 100 + m) % 200);
        }
        GetWarList().AddTail(war);
    }
    for (auto _ : state) CKVDiplomacy::RecomputeAllFlags();
    ClearDiplomaticLists();
    delete game;
    FreeControllerKinds();
    ResetCountryTags();
}

void BM_DriftRelations(benchmark::State& state) {
    LoadSampleWorld();
    auto* game = new CKVGame();
    const std::vector<std::int32_t> countries = test::CreateSampleCountries(false);
    // Spreads badboy over 0 to 24, so index 30 gets 5.
    for (const std::int32_t index : countries) GetCountryByIndex(index)->badboy = static_cast<float>(index % 25);
    // Contact comes from every country discovering every capital; a country without a capital
    // province is passed over.
    for (const std::int32_t j : countries)
        if (CProvince* capital = GetCountryByIndex(j)->GetCapitalProvince())
            for (const std::int32_t i : countries) capital->Discover(i);
    // Relations are not put back between iterations, so each pass drifts on from the state the
    // last one left.
    for (auto _ : state) DriftRelations();
    state.counters["countries"] = static_cast<double>(countries.size());
    delete game;
    UnloadSampleWorld();
}

}  // namespace

BENCHMARK(BM_RecomputeAllFlags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriftRelations)->Unit(benchmark::kMicrosecond);
