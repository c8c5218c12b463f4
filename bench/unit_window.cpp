// The army panel of the side bar, with the sample world's pictures:
//
//   BM_GroupViewOf30Units  30 selected armies of one country in one
//                          province: the panel is refreshed (the group
//                          slot and the strip built) and drawn onto a
//                          1920 × 1080 back buffer (aim: under 1 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "military/unit.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/army_window.h"
#include "windows/information_window.h"
#include "world/Province.h"

namespace {

constexpr int kWindowUnits = 30;

// Puts all the armies in one province and in the player's selection. Province list and selection
// hold raw pointers; `units` owns the armies.
struct PanelScene {
    PanelScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        CreateUnitSpriteDefinitions();
        const CKVCountryDB& db = *GetCountryDB();
        // `country` and `player` are separate objects made with the same index: the first owns the
        // armies, the second holds the selection and the panels.
        const std::int32_t index = db.hiddenCountry == 1 ? 2 : 1;
        country = std::make_unique<CKVCountry>(index);
        player = std::make_unique<CKVPlayer>(index);
        // Stops at the first land province; the loop below relies on one being found.
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id); p != nullptr && p->IsLand()) {
                province = p;
                break;
            }
        for (int i = 0; i < kWindowUnits; ++i) {
            auto army = std::make_unique<CKVLandUnit>(country.get());
            // The qualified name calls the CKVDynamicObject version directly, even if a derived
            // class has its own.
            army->CKVDynamicObject::AssignNewID();
            // The different cycles vary the make-up: i = 13 gives 2,000 infantry, 500 cavalry and
            // 5 artillery, while i = 0 has infantry only.
            army->infantry() = static_cast<float>(1000 * (1 + i % 12));
            army->cavalry() = static_cast<float>(500 * (i % 4));
            army->artillery() = static_cast<float>(5 * (i % 3));
            army->morale = 0.8f;
            army->location = province->GetId();
            province->units->AddTail(army.get());
            player->AddToSelection(army.get());
            units.push_back(std::move(army));
        }
    }
    // Selection and province list let go of the armies before `units` deletes them. The player
    // goes before the armies, and their country after them.
    ~PanelScene() {
        player->GetSelection().DeselectAll();
        province->units->RemoveAll();
        player.reset();
        units.clear();
        country.reset();
        UnloadSampleWorld();
        FreeUnitSpriteDefinitions();
        fonts.reset();
    }

    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVCountry> country;
    std::unique_ptr<CKVPlayer> player;
    CProvince* province = nullptr;
    std::vector<std::unique_ptr<CKVUnit>> units;
};

void BM_GroupViewOf30Units(benchmark::State& state) {
    PanelScene scene;
    // The cast gives null if panel 3 is missing or of another type, and the benchmark then stops
    // with an error.
    auto* window = dynamic_cast<CArmyWindow*>(scene.player->GetSidebarPanels().Get(3));
    if (window == nullptr) {
        state.SkipWithError("no army panel");
        return;
    }
    // Set once outside the loop, so that only refreshing and drawing are timed.
    window->SetPosition(0, 103);
    for (auto _ : state) {
        // Refresh comes first so that each Draw shows the newly built content.
        window->Refresh();
        window->Draw(0);
        benchmark::ClobberMemory();
    }
    // Reports which view the panel ended in, so a run that did not reach the group view can be
    // told apart.
    state.counters["view"] = static_cast<double>(window->GetView());
    state.counters["units"] = kWindowUnits;
}
BENCHMARK(BM_GroupViewOf30Units)->Unit(benchmark::kMicrosecond);

}  // namespace
