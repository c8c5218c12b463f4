// The colonist panel (side-bar panel 14) previewing the province under the
// mouse, as it does every frame: a free province at the far end of the
// capital's continent, with both envoys' travel times, chances and costs
// worked out and the settlement and natives pictures drawn, with the sample
// world's pictures and fonts:
//
//   BM_ColonistPreviewFrame  the panel drawn onto a 1920 x 1080 back buffer
//                            (aim: under 1 ms; the counters give the
//                            colonist's travel months and the distance)
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "core/input.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/colonist_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/country_technology.h"
#include "world/map_codec.h"
#include "world/path.h"
#include "world/technology.h"

namespace {

Point g_colonist_cursor{0, 0};

struct ColonistScene {
    ColonistScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        CreateUnitSpriteDefinitions();
        CreateInputDevice();
        GetInputServices().cursorScreenPosition = [] { return g_colonist_cursor; };
        GetInputServices().backBufferSize = [] { return Point{1920, 1080}; };
        ReadBoundingBoxes();
        ReadIdGrid();
        ReadLightmaps();
        CGameMapBase::ResetView();
        CGameMapBase::SetUpMapView();
        const CKVCountryDB& db = *GetCountryDB();
        player = std::make_unique<CKVPlayer>(db.hiddenCountry == 1 ? 2 : 1);
        SetCountryAtIndex(player->GetIndex(), player.get());
        CKVTechnologyBase& tech = player->GetTechnology();
        tech.GetBranch(TechBranch::Infra).SetLevel(GetTechnologyLevelCount(TechBranch::Infra) - 1);
        tech.GetBranch(TechBranch::Trade).SetLevel(GetTechnologyLevelCount(TechBranch::Trade) - 1);
        player->colonists = 5.0f;
        player->treasury = 1.0e6f;
        // The continent with the most land; the capital at one end, the
        // previewed province the free one farthest from it.
        std::map<std::int32_t, std::int32_t> land;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr) continue;
            p->Discover(player->GetIndex());
            if (p->IsLand()) ++land[p->GetContinent()];
        }
        std::int32_t continent = 0;
        for (const auto& [c, count] : land)
            if (count > land[continent]) continent = c;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && player->capital == 0; ++id)
            if (const CProvince* p = GetProvince(id); p != nullptr && p->IsLand() && p->GetContinent() == continent)
                player->capital = id;
        const CProvince& capital = *GetProvince(player->capital);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->GetContinent() != continent || p->GetOwner() != nullptr ||
                !player->CanColoniseProvince(id))
                continue;
            const float d = GetProvinceDistance(capital, *p);
            if (d > distance) distance = d, target = id;
        }
        player->GetSidebarPanels().Show(CColonistWindow::kPanel, true);
        window = dynamic_cast<CColonistWindow*>(player->GetSidebarPanels().Get(CColonistWindow::kPanel));
        if (target == 0 || window == nullptr) return;
        // The mouse over the province, right of the panel.
        const Point centre = CGameMapBase::GetProvinceCentre(target);
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        for (int y = 120; y < 1000 && !found; y += 2)
            for (int x = window->GetPosition().x + window->GetWidth() + 2; x < 1900 && !found; x += 2) {
                const Point at = CGameMapBase::ScreenToMapPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(at.x, at.y) == target) g_colonist_cursor = Point{x, y}, found = true;
            }
    }
    ~ColonistScene() {
        player->GetSidebarPanels().Show(0, true);
        SetCountryAtIndex(player->GetIndex(), nullptr);
        player.reset();
        CGameMapBase::ResetView();
        ResetInputState();
        UnloadSampleWorld();
        FreeUnitSpriteDefinitions();
        fonts.reset();
    }

    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    CColonistWindow* window = nullptr;
    std::int32_t target = 0;
    float distance = 0.0f;
    bool found = false;
};

void BM_ColonistPreviewFrame(benchmark::State& state) {
    ColonistScene scene;
    if (!scene.found || scene.window->GetShownProvince() != scene.target) {
        state.SkipWithError("no free province to preview");
        return;
    }
    for (auto _ : state) {
        scene.window->Draw(0);
        benchmark::ClobberMemory();
    }
    if (scene.window->DrewOverlayOnly()) state.SkipWithError("the preview drew only the overlay");
    state.counters["months"] = static_cast<double>(EnvoyDurationMonths(scene.player->GetColonistTravelTime(scene.target)));
    state.counters["distance"] = static_cast<double>(scene.distance);
}
BENCHMARK(BM_ColonistPreviewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
