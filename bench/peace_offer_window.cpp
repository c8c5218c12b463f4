// The peace-offer panel on the sample world, the player at war with an
// enemy of 400 provinces, half of them held by the player:
//
//   BM_PeaceProvinceLists  the province lists built (the demandable
//                          provinces, their receivers and prices, and the
//                          two list boxes), as at every pick, removal or
//                          toggle (aim: under 2 ms)
//   BM_PeaceTermsEvent     one per-frame tick through the terms page: the
//                          offer's cost, the three boxes, Send, plus and
//                          minus, and the lists' own handling, as on every
//                          event while the page is shown (aim: under 50 us)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "fonts_setup.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/peace_offer_window.h"
#include "world/Province.h"

namespace {

constexpr std::size_t kEnemyProvinces = 400;

struct PeaceScene {
    PeaceScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        InitIdentityRegistries(kNullID);
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        SetInterfaceStyle("sorvel");
        const CKVCountryDB& db = *GetCountryDB();
        const std::int32_t mine = db.hiddenCountry == 1 ? 2 : 1;
        const std::int32_t theirs = db.hiddenCountry == mine + 1 ? mine + 2 : mine + 1;
        player = std::make_unique<CKVPlayer>(mine);
        player->diplomats = 5.0f;
        enemy = std::make_unique<CKVCountry>(theirs);
        enemy->treasury = 10000.0f;
        // The enemy's land, every other province held by the player.
        for (std::int32_t id = 1; id <= kLastProvinceId && provinces.size() < kEnemyProvinces; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand()) continue;
            p->SetOwner(enemy.get());
            p->SetController(provinces.size() % 2 == 0 ? static_cast<CKVCountry*>(player.get()) : enemy.get());
            provinces.push_back(p);
        }
        enemy->SetCapital(provinces.back()->GetId());
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(mine);
        war->Defenders()->members.AddTail(theirs);
        GetWarList().AddTail(war);
        CKVDiplomacy::RecomputeAllFlags();
        player->SetDiplomaticTarget(theirs);
        player->GetSidebarPanels().Show(16, false);
        window = dynamic_cast<CPeaceOfferWindow*>(player->GetSidebarPanels().Get(16));
        window->ChooseDemand();
    }
    ~PeaceScene() {
        player->GetSidebarPanels().Show(0, false);
        ClearDiplomaticLists();
        for (CProvince* p : provinces) {
            p->SetOwner(nullptr);
            p->SetController(nullptr);
        }
        SetCountryAtIndex(enemy->GetIndex(), nullptr);
        enemy.reset();
        player.reset();
        FreeIdentityRegistries();
        UnloadSampleWorld();
        fonts.reset();
    }

    std::unique_ptr<FontsSetup> fonts;
    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CKVCountry> enemy;
    std::vector<CProvince*> provinces;
    CPeaceOfferWindow* window = nullptr;
};

void BM_PeaceProvinceLists(benchmark::State& state) {
    PeaceScene scene;
    for (auto _ : state) {
        scene.window->BuildProvinceLists();
        benchmark::ClobberMemory();
    }
    state.counters["listed"] = static_cast<double>(scene.window->GetProvinceList().size());
}
BENCHMARK(BM_PeaceProvinceLists)->Unit(benchmark::kMicrosecond);

void BM_PeaceTermsEvent(benchmark::State& state) {
    PeaceScene scene;
    CPeaceOfferWindow& window = *scene.window;
    // Three provinces and some cash asked.
    for (int i = 0; i < 3; ++i) window.PickProvince(0);
    window.GetOffer()->cash = 100.0f;
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.HandleEvent(&tick));
        benchmark::ClobberMemory();
    }
    state.counters["page"] = static_cast<double>(window.GetPage());
    state.counters["chosen"] = static_cast<double>(window.GetOffer()->provincecount);
    state.counters["cost"] = static_cast<double>(window.GetOffer()->cost);
}
BENCHMARK(BM_PeaceTermsEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
