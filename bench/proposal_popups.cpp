// The proposal popups: 50 folded popups in the stack beside the screen,
// each offered the frame's animation tick and drawn onto a 1920 × 1080
// back buffer, as one frame does (aim: under 0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/event_kinds.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country_tags.h"
#include "fonts_setup.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "windows/answer_popups.h"

namespace {

constexpr std::int32_t kPopupCountries = 60;
constexpr std::int32_t kPopups = 50;

void BM_FiftyFoldedPopupsInOneFrame(benchmark::State& state) {
    FontsSetup fonts;
    CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
    SetInterfaceStyle("sorvel");
    MakeTags(kPopupCountries);
    AllocateControllerKinds();
    SetControllerKind(1, kControllerLocalHuman);
    auto* game = new CKVGame();
    for (std::int32_t index = 1; index <= kPopupCountries; ++index) CreateCountry(index);
    auto* player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(1));
    // The exchange of discoveries shown in the log: its popups stay folded.
    ResetMessageTypes();
    GetMessageType(84)->box = 0;
    for (std::int32_t i = 0; i < kPopups; ++i) new CKVAnswerExchangeDiscoveriesWindow(*player, 2 + i);
    CKVAnimTickEvent tick(1);
    for (auto _ : state) {
        player->GetPopups().HandleEvent(&tick);
        player->ResetFoldedPopupY();
        player->GetPopups().Draw(2);
    }
    state.counters["popups"] = static_cast<double>(player->GetPopups().GetCount());
    ResetMessageTypes();
    delete game;
    FreeControllerKinds();
    ResetCountryTags();
}

}  // namespace

BENCHMARK(BM_FiftyFoldedPopupsInOneFrame)->Unit(benchmark::kMicrosecond);
