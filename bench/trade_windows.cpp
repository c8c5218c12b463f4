// The centre-of-trade panel with the sample world's pictures, on a centre
// of its own with 20 merchant entries and 300 provinces trading there:
//
//   BM_ShowCentreOfTrade/20 the panel's picture rebuilt for the centre
//                           (aim: under 0.5 ms); /0 the same centre
//                           without merchants
//   BM_CentreProvinceList   the description's list of the provinces that
//                           trade there (aim: under 1 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "country/countrydb.h"
#include "fonts_setup.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/cot_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

// Builds a centre of trade the sample world does not have and hooks real provinces to it. The
// constructor must finish before a benchmark uses `window` or `centre`, and the destructor puts
// the provinces' earlier centres back.
struct CentreScene {
    explicit CentreScene(std::int32_t entries = 20) {
        // Static because SetDialog keeps being pointed at this object after the scene ends: the
        // destructor installs no other dialog, and a benchmark function can run several times.
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        CreateUnitSpriteDefinitions();
        const CKVCountryDB& db = *GetCountryDB();
        // The player takes country 1 unless that is the hidden country, in which case 2.
        player = std::make_unique<CKVPlayer>(db.hiddenCountry == 1 ? 2 : 1);
        if (GetCOTManager() == nullptr) CreateCOTManager();
        // The first land province is the seat; the next 299 trade there.
        for (std::int32_t id = 1; id <= kLastProvinceId && static_cast<std::int32_t>(trading.size()) < 300; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand()) continue;
            // The old centre is read before SetCOT overwrites it. `saved` and `trading` grow
            // together, so saved[i] belongs to trading[i].
            saved.push_back(p->GetCOT());
            if (centre == nullptr) {
                centre = std::make_unique<CKVCOT>();
                centre->SetLocation(id);
            }
            p->SetCOT(centre.get());
            trading.push_back(p);
        }
        // Four entries a level at levels 1 to 5.
        for (std::int32_t k = 0; k < entries; ++k) {
            auto* entry = new CKVCOTMerchant();
            entry->country = k + 1;
            // The integer division makes the groups: k from 0 to 3 gives level 1, and k = 19 gives
            // 1 + 4 = 5. With `entries` 0 the centre stays without merchants.
            entry->SetLevel(static_cast<float>(1 + k / 4));
            entry->value = 2.5f;
            centre->merchants.AddTail(entry);
        }
        // Called after the last entry is in, so that the count covers the whole list.
        centre->RecountLevels();
        window = dynamic_cast<CCoTWindow*>(player->GetSidebarPanels().Get(CCoTWindow::kPanel));
    }
    // The provinces must stop pointing at `centre` before it is destroyed, because the world they
    // belong to is unloaded only afterwards.
    ~CentreScene() {
        if (centre != nullptr) centre->ClearMerchants();
        for (std::size_t i = 0; i < trading.size(); ++i) trading[i]->SetCOT(saved[i]);
        centre.reset();
        player.reset();
        CGameMapBase::ResetView();
        UnloadSampleWorld();
        FreeUnitSpriteDefinitions();
        fonts.reset();
    }

    // Held by pointer so that the fonts are set up after the dialog is installed and released
    // last; a plain member would be built before the constructor's body runs.
    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CKVCOT> centre;
    std::vector<CProvince*> trading;
    std::vector<CKVCOT*> saved;
    // Taken from the player's panels and not deleted here; null when the panel is of another type.
    CCoTWindow* window = nullptr;
};

// The argument is the number of merchant entries. The scene is built outside the loop, so its
// loading is not timed.
void BM_ShowCentreOfTrade(benchmark::State& state) {
    CentreScene scene(static_cast<std::int32_t>(state.range(0)));
    if (scene.window == nullptr || scene.centre == nullptr) {
        state.SkipWithError("no centre of trade");
        return;
    }
    for (auto _ : state) {
        // The panel is given the province id of the centre's seat, not the centre itself.
        scene.window->ShowCentreOfTrade(scene.centre->GetLocation());
        benchmark::DoNotOptimize(scene.window->GetRollOvers().data());
    }
}
BENCHMARK(BM_ShowCentreOfTrade)->Arg(20)->Arg(0)->Unit(benchmark::kMicrosecond);

// Uses the default 20 entries. The list is formatted straight from the centre, so the panel may be
// missing.
void BM_CentreProvinceList(benchmark::State& state) {
    CentreScene scene;
    if (scene.centre == nullptr) {
        state.SkipWithError("no centre of trade");
        return;
    }
    // One buffer is reused by every iteration; as an array, its sizeof is the full capacity passed
    // to the formatter.
    static char list[CCoTWindow::kProvinceListSize];
    for (auto _ : state) benchmark::DoNotOptimize(FormatCentreProvinceList(*scene.centre, list, sizeof list));
}
BENCHMARK(BM_CentreProvinceList)->Unit(benchmark::kMicrosecond);

}  // namespace
