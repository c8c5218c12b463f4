// One front-end frame of the credits page on a 1920 x 1080 screen (aim
// under 2 ms of drawing before presenting): the scroll step of the frame's
// tick, then the page drawn (backdrop, border pictures, background, the
// visible rows of the sample world's credits and the two bars). Measured
// on a 16-bit back buffer in memory.
#include <benchmark/benchmark.h>

#include "fonts_setup.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "frontend/front_credits.h"
#include "shell/backdrop.h"
#include "shell/DirectDraw.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"

namespace {

void BM_CreditsFrame(benchmark::State& state) {
    FontsSetup setup;
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
    SetInterfaceStyle("sorvel");
    CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
    ShellSettings& settings = GetShellSettings();
    settings.ScreenOffsetX = (1920 - 800) / 2;
    settings.ScreenOffsetY = (1080 - 600) / 2;
    {
        CFrontCredits page;
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        // Past the input guard, and far enough that every slot shows a row.
        for (int i = 0; i < 2000; ++i) page.HandleEvent(&tick);
        for (auto _ : state) {
            page.HandleEvent(&tick);
            page.Draw(0);
            benchmark::ClobberMemory();
        }
    }
    ReleaseBackdrop();
    SetInterfaceStyle("");
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
