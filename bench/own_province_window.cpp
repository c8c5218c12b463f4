// The own-province panel of the side bar, with the sample world's pictures
// and main-interface buttons, on a city of the player's with its whole
// city-picture layout:
//
//   BM_DrawOwnCity          the panel drawn onto a 1920 × 1080 back buffer
//                           (aim: under 0.5 ms)
//   BM_UpdateBuildButtons   the build buttons worked out, as before every
//                           input (aim: under 20 µs)
#include <benchmark/benchmark.h>

#include <memory>

#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/own_province_window.h"
#include "windows/piw_city.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Builds the world, the player and the chosen city in its constructor and takes them down in its
// destructor, so each benchmark run starts from its own scene. When no province qualifies,
// province stays null, which Window() and the destructor both check.
struct OwnCityScene {
    OwnCityScene() {
        // Static because the platform keeps being pointed at it after the scene is gone: the
        // destructor does not unset the dialog.
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        CreateUnitSpriteDefinitions();
        const CKVCountryDB& db = *GetCountryDB();
        // The player takes country 1, or 2 when 1 is the hidden country.
        const std::int32_t index = db.hiddenCountry == 1 ? 2 : 1;
        player = std::make_unique<CKVPlayer>(index);
        root = std::make_unique<CInterface>();
        LoadInterfaceButtonsFrom(buttons, "db\\interface\\buttons.txt");
        root->SetPlayerButtons(&buttons);
        // A large city of the player's in the land province with the
        // longest layout.
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand() || p->IsRiver() || p->GetPiwLayout() == nullptr) continue;
            // Only a strictly longer layout replaces the choice, so the lowest id wins a tie: with
            // counts 5, 9, 9 the second province is kept.
            if (province == nullptr || p->GetPiwLayout()->GetCount() > province->GetPiwLayout()->GetCount()) province = p;
        }
        if (province == nullptr) return;
        province->SetOwner(player.get());
        province->SetController(player.get());
        // A city is made only where the province has none; otherwise the member stays null and the
        // province's own city is used.
        if (province->GetCity() == nullptr) {
            city = std::make_unique<CKVCity>();
            city->PlaceInProvince(province->GetId());
        }
        // The population has to be set before ClassifyPopulation, which works from it.
        province->GetCity()->SetPopulation(60000.0f);
        province->GetCity()->ClassifyPopulation();
        player->treasury = 5000.0f;
        CGameMapBase::SelectMapProvince(province->GetId());
    }
    ~OwnCityScene() {
        // The province was given a pointer to the player, so it lets go of it before the player is
        // deleted.
        if (province != nullptr) {
            province->SetOwner(nullptr);
            province->SetController(nullptr);
        }
        city.reset();
        player.reset();
        // The interface is detached from the button set before the buttons are deleted.
        root->SetPlayerButtons(nullptr);
        DeleteInterfaceButtons(buttons);
        root.reset();
        CGameMapBase::ResetView();
        UnloadSampleWorld();
        FreeUnitSpriteDefinitions();
        fonts.reset();
    }

    CProvinceWindow* Window() {
        if (province == nullptr) return nullptr;
        // The panel is shown before it is fetched. The cast gives null for a panel of another
        // type, which the benchmarks treat like a missing province.
        player->GetSidebarPanels().Show(CProvinceWindow::kPanel, false);
        return dynamic_cast<CProvinceWindow*>(player->GetSidebarPanels().Get(CProvinceWindow::kPanel));
    }

    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CInterface> root;
    CInterfaceButtonSet buttons;
    // Borrowed from the world, so it must not be used after UnloadSampleWorld.
    CProvince* province = nullptr;
    std::unique_ptr<CKVCity> city;
};

void BM_DrawOwnCity(benchmark::State& state) {
    OwnCityScene scene;
    CProvinceWindow* window = scene.Window();
    if (window == nullptr) {
        state.SkipWithError("no city with a layout");
        return;
    }
    // Worked out once here, so that the loop times the drawing alone.
    window->UpdateBuildButtons();
    for (auto _ : state) {
        window->Draw(0);
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = static_cast<double>(scene.province->GetPiwLayout()->GetCount());
    // Read after the loop, once the panel has been drawn.
    state.counters["houses"] = static_cast<double>(window->GetDrawnHouses());
    state.counters["trees"] = static_cast<double>(window->GetDrawnTrees());
}
BENCHMARK(BM_DrawOwnCity)->Unit(benchmark::kMicrosecond);

void BM_UpdateBuildButtons(benchmark::State& state) {
    OwnCityScene scene;
    CProvinceWindow* window = scene.Window();
    if (window == nullptr) {
        state.SkipWithError("no city with a layout");
        return;
    }
    for (auto _ : state) {
        window->UpdateBuildButtons();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateBuildButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
