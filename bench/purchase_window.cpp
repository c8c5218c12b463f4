// The purchase panels of the side bar, with the sample world's pictures:
//
//   BM_PurchaseArmyEvent   one per-frame tick through the army panel: the
//                          three up arrows', OK's and the barrack button's
//                          tests and the buttons' handling, as on every
//                          event while the panel is shown (aim: under 20 us)
//   BM_PurchaseNavyEvent   the same on the navy panel in a port
//   BM_DrawPurchaseArmy    the army panel with an order drawn onto a
//                          1920 × 1080 back buffer (aim: under 0.2 ms)
#include <benchmark/benchmark.h>

#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/information_window.h"
#include "windows/purchase_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace {

// A player owning one coastal city with a port, every kind allowed and a
// full treasury.
struct PurchaseScene {
    PurchaseScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        LoadTechnologyTables();
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        const CKVCountryDB& db = *GetCountryDB();
        const std::int32_t index = db.hiddenCountry == 1 ? 2 : 1;
        player = std::make_unique<CKVPlayer>(index);
        for (std::int32_t id = 1; id <= kLastProvinceId && province == nullptr; ++id)
            if (CProvince* p = GetProvince(id); p != nullptr && p->IsLand() && p->GetSeaAdjacency() != 0)
                province = p;
        province->SetOwner(player.get());
        province->SetController(player.get());
        city = std::make_unique<CKVCity>();
        city->SetPopulation(50000.0f);
        province->SetCity(city.get());
        province->SetPort(true);
        player->SetCapital(province->GetId());
        player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(GetTechnologyLevelCount(TechBranch::Land) - 1);
        player->GetTechnology().GetBranch(TechBranch::Naval).SetLevel(GetTechnologyLevelCount(TechBranch::Naval) - 1);
        player->treasury = 1.0e6f;
        player->manpower = 1000.0f;
        // Men to recruit and a yard's worth of capacity there: a province
        // of tax 20 (half of it, as no national province), and the contacts
        // that let a country of the first land continent build ships.
        province->SetIncome(20);
        player->whiteman = 5;
        CGameMapBase::SelectMapProvince(province->GetId());
    }
    ~PurchaseScene() {
        player->GetSidebarPanels().Show(0, false);
        province->SetCity(nullptr);
        province->SetOwner(nullptr);
        province->SetController(nullptr);
        player.reset();
        city.reset();
        CGameMapBase::ResetView();
        FreeTechnologyTables();
        UnloadSampleWorld();
        fonts.reset();
    }

    CPurchaseWindow& Show(std::int32_t panel) {
        player->GetSidebarPanels().Show(panel, true);
        return *dynamic_cast<CPurchaseWindow*>(player->GetSidebarPanels().Get(panel));
    }

    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CKVCity> city;
    CProvince* province = nullptr;
};

void RunTicks(benchmark::State& state, std::int32_t panel) {
    PurchaseScene scene;
    CPurchaseWindow& window = scene.Show(panel);
    window.AddOne(1, 0);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.HandleEvent(&tick));
        benchmark::ClobberMemory();
    }
    // The order holds one step of the first kind, and OK may send it.
    const CKVUnit* order = window.GetOrder();
    state.counters["ordered"] =
        order != nullptr ? static_cast<double>(panel == 11 ? order->GetInfantryOrTransports() : order->GetArtilleryOrWarships())
                         : 0.0;
    state.counters["ok_enabled"] = window.GetOK().disabled == 0 ? 1.0 : 0.0;
}

void BM_PurchaseArmyEvent(benchmark::State& state) { RunTicks(state, 11); }
BENCHMARK(BM_PurchaseArmyEvent)->Unit(benchmark::kMicrosecond);

void BM_PurchaseNavyEvent(benchmark::State& state) { RunTicks(state, 12); }
BENCHMARK(BM_PurchaseNavyEvent)->Unit(benchmark::kMicrosecond);

void BM_DrawPurchaseArmy(benchmark::State& state) {
    PurchaseScene scene;
    CPurchaseWindow& window = scene.Show(11);
    for (std::int32_t kind = 0; kind < CPurchaseWindow::kKindCount; ++kind) window.AddOne(1, kind);
    for (auto _ : state) {
        window.Draw(0);
        benchmark::ClobberMemory();
    }
    state.counters["ordered_men"] =
        window.GetOrder() != nullptr ? static_cast<double>(window.GetOrder()->GetInfantryOrTransports()) : 0.0;
}
BENCHMARK(BM_DrawPurchaseArmy)->Unit(benchmark::kMicrosecond);

}  // namespace
