// One front-end frame of the credits page on a 1920 x 1080 screen (aim
// under 2 ms of drawing before presenting): the scroll step of the frame's
// tick, then the page drawn (backdrop, border pictures, background, the
// visible rows of the sample world's credits and the two bars). Measured
// on a 16-bit back buffer in memory.
#include <benchmark/benchmark.h>

#include "front_end_setup.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "frontend/front_credits.h"

namespace {

void BM_CreditsFrame(benchmark::State& state) {
    FrontEndScreenSetup setup(1920, 1080);
    if (!setup.loaded) state.SkipWithError("the sample world's fonts are missing");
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
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
