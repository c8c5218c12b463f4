// The pictures on the map, with the sample world's unit sprite definitions:
//
//   BM_UnitSpritesOverTheView  1,000 unit sprites (armies and fleets of
//                              every level, walking in every direction)
//                              drawn over a 1920 × 1080 map view, at map
//                              zoom 0 and 1 (aim: under 2 ms a frame)
//   BM_ArrowRebuild            a 30-point route turned into its ribbon
//                              outline (aim: under 20 µs)
//   BM_ArrowDrawAfterAChange   that arrow drawn after it grew (the pieces of
//                              its picture that changed worked out again;
//                              aim: under 100 µs)
//   BM_ArrowFirstDraw          a new arrow of that route built and drawn
//                              whole for the first time (every piece of its
//                              picture worked out; less BM_ArrowRebuild, the
//                              first draw)
//   BM_ArrowDraw               that arrow drawn whole with its shadow and
//                              direction pictures (aim: under 100 µs)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/keyword_text.h"
#include "core/random.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/movement_arrow.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "world/GameMapBase.h"

namespace {

constexpr int kSpriteScreenWidth = 1920;
constexpr int kSpriteScreenHeight = 1080;

void SetUpMapSprites() {
    static bool done = [] {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        SetPixelFormat(kPixelFormat565);
        BuildKeywordLookup();
        CreateImageCache();
        CVideo::GetBackBuffer()->Resize(16, kSpriteScreenWidth, kSpriteScreenHeight);
        CGameMapBase::SetViewRect(0, 0, kSpriteScreenWidth, kSpriteScreenHeight);
        CGameMapBase::SetViewOrigin(4000, 2000);
        SetInterfaceStyle("sorvel");
        LoadMapOverlaySprites();
        return true;
    }();
    (void)done;
}

void BM_UnitSpritesOverTheView(benchmark::State& state) {
    SetUpMapSprites();
    CGameMapBase::SetZoomShift(static_cast<std::int32_t>(state.range(0)));
    XorShiftRandom random(1234);
    std::vector<std::unique_ptr<CUnitSprite>> sprites;
    for (int i = 0; i < 1000; ++i) {
        auto sprite = std::make_unique<CUnitSprite>();
        sprite->SetAppearance(0, random.Below(2), 1, random.Below(8), 1 + random.Below(3));
        sprite->SetWorldPosition(4000 + (random.Below(kSpriteScreenWidth) << state.range(0)),
                                 2000 + (random.Below(kSpriteScreenHeight) << state.range(0)));
        sprites.push_back(std::move(sprite));
    }
    for (auto _ : state) {
        for (auto& sprite : sprites) sprite->Draw(0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UnitSpritesOverTheView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::unique_ptr<CKVArrow2> ThirtyPointArrow() {
    auto arrow = std::make_unique<CKVArrow2>(nullptr);
    XorShiftRandom random(99);
    int x = 4100;
    int y = 2100;
    for (int i = 0; i < 30; ++i) {
        arrow->AddPoint(x, y, true);
        x += 40 + random.Below(30);
        y += random.Below(61) - 30;
    }
    return arrow;
}

void BM_ArrowRebuild(benchmark::State& state) {
    SetUpMapSprites();
    auto arrow = ThirtyPointArrow();
    for (auto _ : state) {
        arrow->Rebuild();
        benchmark::DoNotOptimize(arrow->GetOutline().data());
    }
}
BENCHMARK(BM_ArrowRebuild)->Unit(benchmark::kMicrosecond);

void BM_ArrowDraw(benchmark::State& state) {
    SetUpMapSprites();
    CGameMapBase::SetZoomShift(0);
    auto arrow = ThirtyPointArrow();
    arrow->Rebuild();
    arrow->SetDrawn(arrow->GetOutlineCount());
    for (auto _ : state) {
        arrow->Draw(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArrowDraw)->Unit(benchmark::kMicrosecond);

// The draw after the ribbon changed (it grew by an entry, or lost it
// again): the last piece of its picture is worked out again.
void BM_ArrowDrawAfterAChange(benchmark::State& state) {
    SetUpMapSprites();
    CGameMapBase::SetZoomShift(0);
    auto arrow = ThirtyPointArrow();
    arrow->Rebuild();
    const std::int32_t whole = arrow->GetOutlineCount();
    std::int32_t drawn = whole;
    for (auto _ : state) {
        drawn = drawn == whole ? whole - 1 : whole;
        arrow->SetDrawn(drawn);
        arrow->Draw(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArrowDrawAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_ArrowFirstDraw(benchmark::State& state) {
    SetUpMapSprites();
    CGameMapBase::SetZoomShift(0);
    for (auto _ : state) {
        auto arrow = ThirtyPointArrow();
        arrow->Rebuild();
        arrow->SetDrawn(arrow->GetOutlineCount());
        arrow->Draw(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ArrowFirstDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
