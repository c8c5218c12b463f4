// What the local player draws and reads each frame, measured with the
// sample world's style, fonts and buttons.txt on a 16-bit 1920 x 1080 back
// buffer in memory:
//
//   BM_PlayerDrawPasses   the player's five passes (selection markers, panel,
//                         status lines, notifiers, top bar) with a two-part
//                         tooltip shown (aim under 2 ms)
//   BM_RollOverRebuild    one tick loop handed to the player with the mouse
//                         over the side bar: the roll-over texts are rebuilt
//                         (aim under 50 us for that part), after the
//                         country's own tick-loop work, which dominates
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/kvid.h"
#include "fonts_setup.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/player.h"
#include "ui/widgets/window.h"

namespace {

Point g_reads_cursor{900, 500};
std::int32_t g_ticks = 0;

struct PlayerSetup : FontsSetup {
    PlayerSetup() {
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        ShellSettings& settings = GetShellSettings();
        settings.ScreenWidth = 1920;
        settings.ScreenHeight = 1080;
        CreateWindowRowBuffers();
        LoadTextButtonPictures();
        frames16 = LoadWindowFrames(16, false);
        frames8 = LoadWindowFrames(8, false);
        frames8Top = LoadWindowFrames(8, true);
        InputServices& services = GetInputServices();
        services.cursorScreenPosition = [] { return g_reads_cursor; };
        services.rawTickCount = [] { return g_ticks; };
        root = std::make_unique<CInterface>();
        player = std::make_unique<CKVPlayer>(3);
        player->GetNotifierFlags()[0] = 1;
        player->GetNotifierFlags()[8] = 1;
    }
    ~PlayerSetup() {
        player.reset();
        root.reset();
        FreeWindowFrames(frames8Top);
        FreeWindowFrames(frames8);
        FreeWindowFrames(frames16);
        FreeTextButtonPictures();
        FreeWindowRowBuffers();
        GetInputServices() = InputServices{};
        SetInterfaceStyle("");
    }
    CDisplayList displayList;
    WindowFrameSet* frames16 = nullptr;
    WindowFrameSet* frames8 = nullptr;
    WindowFrameSet* frames8Top = nullptr;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CKVPlayer> player;
};

void BM_PlayerDrawPasses(benchmark::State& state) {
    PlayerSetup setup;
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
    std::string title;
    for (int k = 0; k < 20; ++k) title += "A long roll-over title ";
    setup.player->SetRollOverTexts(title.c_str(), "The second text, shown once the mouse has rested.");
    g_ticks = 1000;
    setup.player->DrawPass(5);
    g_ticks = 2000;
    for (auto _ : state) {
        for (std::int32_t pass : {3, 0, 2, 4, 5}) setup.player->DrawPass(pass);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayerDrawPasses)->Unit(benchmark::kMicrosecond);

void BM_RollOverRebuild(benchmark::State& state) {
    PlayerSetup setup;
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    g_reads_cursor = Point{100, 300};
    for (auto _ : state) {
        setup.player->HandleEvent(&tick);
        benchmark::ClobberMemory();
    }
    g_reads_cursor = Point{900, 500};
}
BENCHMARK(BM_RollOverRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
