// One front-end frame of the main menu on a 1920 x 1080 screen (aim under
// 2 ms of drawing before presenting): the frame's tick offered to the page,
// then the page drawn (backdrop, border pictures, background, the six
// buttons with their shadows, the version line, the mod box and its
// drop-down). Measured on a 16-bit back buffer in memory.
#include <benchmark/benchmark.h>

#include "front_end_setup.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "frontend/front_main.h"
#include "frontend/frontsettings.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
    FrontEndScreenSetup setup(1920, 1080);
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
    {
        CFrontEndMain page;
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        // Past the input guard.
        for (int i = 0; i < 100; ++i) page.HandleEvent(&tick);
        for (auto _ : state) {
            page.HandleEvent(&tick);
            page.Draw(0);
            benchmark::ClobberMemory();
        }
    }
    ResetModsAndStyles();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
