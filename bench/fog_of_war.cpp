// The fog of war: the local player working out which of the 2,020 provinces
// it sees on the sample world, every country in play owning its national
// provinces, an army in every third owned province, the local country at
// war beside eight others (whose armies it sees through) and allied with
// four more.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/game.h"
#include "military/unit.h"
#include "sample_world.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/incognita.h"
#include "world/map_modes.h"

namespace {

// Builds a static world by hand and times repeated calls of the player's UpdateFogOfWar on it. The
// first landed country becomes the local one; armies, wars and alliances are then laid around it
// before timing starts. Nothing moves between iterations, so each one after the first starts from
// the visibility the one before left. Teardown runs roughly backwards: units leave their countries
// before they are freed, and provinces drop their owners before the game is deleted.
void BM_UpdateFogOfWar(benchmark::State& state) {
    LoadSampleWorld();
    auto* game = new CKVGame();
    AllocateControllerKinds();
    const CKVCountryDB& db = *GetCountryDB();
    std::vector<std::int32_t> landed;
    std::int32_t local = 0;
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry || db.GetRecord(index)->nationalProvinces.IsEmpty()) continue;
        // Zero can mean "none chosen yet" because the indices start at 1.
        if (local == 0) {
            local = index;
            SetControllerKind(index, kControllerLocalHuman);
        }
        CreateCountry(index);
        landed.push_back(index);
    }
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    std::int32_t placed = 0;
    for (const std::int32_t index : landed) {
        CKVCountry* country = GetCountryByIndex(index);
        db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            p->SetOwner(country);
            p->SetController(country);
            // The count runs on across countries: after a first country with 7 provinces (armies
            // on its 1st, 4th and 7th), the next gets its first army on its third.
            if (placed++ % 3 != 0) return;
            armies.push_back(std::make_unique<CKVLandUnit>(country));
            armies.back()->location = id;
            // The country's list gets a bare pointer; the armies vector owns the unit.
            country->units.AddTail(armies.back().get());
        });
    }
    auto* player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(local));
    if (player == nullptr) {
        state.SkipWithError("the local country is not a player");
        return;
    }
    // Starts at 1 because landed[0] is the local country; with only 10 landed countries there are
    // eight co-belligerents and one ally.
    for (std::size_t k = 1; k < landed.size() && k <= 12; ++k) {
        CKVDipRelation& toward = player->diplomacy->relationrecords[landed[k]];
        if (k <= 8)
            toward.cobelligerent = 1;
        else
            toward.military = 1;
    }
    SetNoFogOfWar(false);
    SetMapMode(local, kMapModeTerrain);

    for (auto _ : state) player->UpdateFogOfWar();

    std::int32_t visible = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) visible += GetProvince(id)->IsVisible() ? 1 : 0;
    state.counters["visible"] = visible;
    state.counters["armies"] = static_cast<double>(armies.size());
    for (const std::int32_t index : landed) GetCountryByIndex(index)->units.RemoveAll();
    armies.clear();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        GetProvince(id)->SetOwner(nullptr);
        GetProvince(id)->SetController(nullptr);
    }
    delete game;
    FreeControllerKinds();
    UnloadSampleWorld();
}

}  // namespace

BENCHMARK(BM_UpdateFogOfWar)->Unit(benchmark::kMicrosecond);
