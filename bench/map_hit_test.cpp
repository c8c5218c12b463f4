// The map's hit test under the cursor (the cursor choice runs it on every
// tick loop): the sample world with every country in play owning its
// national provinces, an army standing in each owned province with its
// picture placed there, a 1024 x 768 view and units selectable. The point
// tested lies on the map where no picture stands, so the walk goes over
// every unit and every port before the province test answers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "military/unit.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/unit_sprite.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_modes.h"

namespace {

void BM_HitTestMap(benchmark::State& state) {
    LoadSampleWorld();
    SetPixelFormat(kPixelFormat565);
    if (!CVideo::GetBackBuffer()->Resize(16, 1024, 768)) {
        state.SkipWithError("no back buffer");
        return;
    }
    CGameMapBase::SetUpMapView();
    auto* game = new CKVGame();
    AllocateControllerKinds();
    const CKVCountryDB& db = *GetCountryDB();
    std::vector<std::int32_t> landed;
    std::int32_t local = 0;
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry || db.GetRecord(index)->nationalProvinces.IsEmpty()) continue;
        if (local == 0) {
            local = index;
            SetControllerKind(index, kControllerLocalHuman);
        }
        CreateCountry(index);
        landed.push_back(index);
    }
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    for (const std::int32_t index : landed) {
        CKVCountry* country = GetCountryByIndex(index);
        db.GetRecord(index)->nationalProvinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            p->SetOwner(country);
            p->SetController(country);
            armies.push_back(std::make_unique<CKVLandUnit>(country));
            CKVLandUnit& army = *armies.back();
            army.location = id;
            army.infantry() = 1000;
            army.GetSprite().PlaceAtProvince(id);
            country->units.AddTail(&army);
        });
    }
    auto* player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(local));
    if (player == nullptr) {
        state.SkipWithError("the local country is not a player");
        return;
    }
    SetMapMode(local, kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u | 16u);

    std::int64_t kinds = 0;
    for (auto _ : state) {
        kinds += player->HitTestMap(600, 400);
        benchmark::DoNotOptimize(kinds);
    }
    state.counters["armies"] = static_cast<double>(armies.size());
    for (const std::int32_t index : landed) GetCountryByIndex(index)->units.RemoveAll();
    armies.clear();
    ResetUnitSpriteDefinitions();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        GetProvince(id)->SetOwner(nullptr);
        GetProvince(id)->SetController(nullptr);
    }
    delete game;
    FreeControllerKinds();
    CGameMapBase::ResetView();
    UnloadSampleWorld();
}

}  // namespace

BENCHMARK(BM_HitTestMap)->Unit(benchmark::kMicrosecond);
