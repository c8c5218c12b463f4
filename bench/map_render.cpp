// Drawing the world map on the sample world: a full redraw of a
// 1920 x 1080 view in every map mode at each zoom (aim: under 8 ms), one scroll step of
// one block column (aim: under 1 ms) and applying a map mode (aim: under
// 100 us). A full redraw colours the blocks kept from the redraw before
// (the one after a change of mode, colours or fog); the first redraw of a
// view, which walks every block, is BM_FirstRedraw.
//
// Run from a release build:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DVASTMERE_BENCH=ON -DVASTMERE_TESTS=OFF
//   cmake --build build/bench && build/bench/bench/bench_map_render
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/incognita.h"
#include "world/map_modes.h"
#include "world/map_render.h"

namespace {

// The sample world on a 1920 x 1080 screen, every province known and seen.
void Prepare() {
    static const bool ready = [] {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        SetPixelFormat(kPixelFormat565);
        if (!CVideo::GetBackBuffer()->Resize(16, 1920, 1080)) return false;
        LoadColourScales();
        if (!LoadMap()) return false;
        LoadProvinces();
        CGameMapBase::SetUpMapView();
        for (int id = 1; id <= kLastProvinceId; ++id) {
            CGameMapBase::DiscoverAndRevealProvince(id, 1);
            GetProvince(id)->SetVisible(true);
        }
        SetMapMode(0, kMapModeTerrain);
        return true;
    }();
    if (!ready) std::abort();
}

// The view a redraw benchmark draws: its zoom and map mode from the
// arguments, centred where the first figures were taken.
void ShowBenchView(const benchmark::State& state) {
    Prepare();
    SetMapMode(0, static_cast<int>(state.range(1)));
    CGameMapBase::SetZoomShift(static_cast<int>(state.range(0)));
    CGameMapBase::SetMapViewCentre(9472, 3648);
}

// Arguments: the zoom, and the map mode (0 to kMapModeCount - 1; 1 is the
// terrain, the one with the texture). The names of the first figures ever
// taken, BM_FullRedraw/<zoom>/1 and /<zoom>/0, stand as they were.
void BM_FullRedraw(benchmark::State& state) {
    ShowBenchView(state);
    for (auto _ : state) {
        CGameMapBase::MarkAllBlocksDirty();
        const Point origin = CGameMapBase::GetViewOrigin();
        RenderMapRect(origin.x, origin.y);
    }
    state.counters["kept_MB"] = static_cast<double>(GetDecodedMapBlocksBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{0, 1, 2}, benchmark::CreateDenseRange(0, kMapModeCount - 1, 1)})
    ->Unit(benchmark::kMillisecond);

// The redraw of a view none of whose blocks is kept: every block is
// walked. Arguments as BM_FullRedraw's.
void BM_FirstRedraw(benchmark::State& state) {
    ShowBenchView(state);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetDecodedMapBlocks();
        state.ResumeTiming();
        CGameMapBase::MarkAllBlocksDirty();
        const Point origin = CGameMapBase::GetViewOrigin();
        RenderMapRect(origin.x, origin.y);
    }
}
BENCHMARK(BM_FirstRedraw)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The full redraw right after a first redraw of the view: it numbers the
// pairs of each block the first redraw kept, then colours them.
// Arguments as BM_FullRedraw's.
void BM_RedrawAfterFirst(benchmark::State& state) {
    ShowBenchView(state);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetDecodedMapBlocks();
        CGameMapBase::MarkAllBlocksDirty();
        const Point origin = CGameMapBase::GetViewOrigin();
        RenderMapRect(origin.x, origin.y);
        state.ResumeTiming();
        CGameMapBase::MarkAllBlocksDirty();
        RenderMapRect(origin.x, origin.y);
    }
}
BENCHMARK(BM_RedrawAfterFirst)->ArgsProduct({{0, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
    Prepare();
    CGameMapBase::SetZoomShift(0);
    int x = 9472;
    CGameMapBase::SetMapViewCentre(x, 3648);
    SetLastDrawnOrigin(CGameMapBase::GetViewOrigin());
    for (auto _ : state) {
        x = (x + 32) % kMapWidth;
        CGameMapBase::SetMapViewCentre(x, 3648);
        ScrollMapAndRender(32, 0);
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_SetMapMode(benchmark::State& state) {
    Prepare();
    int mode = 0;
    for (auto _ : state) {
        SetMapMode(0, mode);
        mode = (mode + 1) % kMapModeCount;
    }
}
BENCHMARK(BM_SetMapMode)->Unit(benchmark::kMicrosecond);

}  // namespace
