// The interface root, which every input event and every frame go through.
// Measured with the sample world's style, fonts and buttons.txt on a 16-bit
// 1024 x 768 back buffer in memory, a game running:
//
//   BM_RouteOneInput     one mouse move offered through a root holding 20
//                        framed windows and the full button set (96
//                        buttons, all on the screen), down to the (empty)
//                        game map slot
//   BM_DrawButtonPass    pass 4: the full button set drawn (96 buttons with
//                        their overlays)
#include <benchmark/benchmark.h>

#include <memory>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/input.h"
#include "fonts_setup.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/window.h"

namespace {

struct RootSetup : FontsSetup {
    RootSetup() {
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, 1024, 768);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        CreateWindowRowBuffers();
        LoadTextButtonPictures();
        frames = LoadWindowFrames(16, false);
        GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        root = std::make_unique<CInterface>();
        for (int i = 0; i < 20; ++i) {
            auto* window = new CWindow();
            const Point place{240 + 20 * (i % 10), 40 + 20 * i};
            window->Create(false, &place, 200, 120, 16);
            root->AddWindow(window);
        }
        LoadInterfaceButtons(buttons);
        // Every button on the side bar, eight to a row.
        for (std::int32_t id = 0, place = 0; id < kInterfaceButtonCount; ++id)
            if (CKVInterfaceBaseBtn* button = buttons.Get(id)) {
                button->SetPosition(8 + 34 * (place % 6), 40 + 34 * (place / 6));
                ++place;
            }
        root->SetPlayerButtons(&buttons);
    }
    ~RootSetup() {
        root->SetPlayerButtons(nullptr);
        DeleteInterfaceButtons(buttons);
        root.reset();
        FreeWindowFrames(frames);
        FreeTextButtonPictures();
        FreeWindowRowBuffers();
        ResetGameServices();
        SetInterfaceStyle("");
    }
    WindowFrameSet* frames = nullptr;
    std::unique_ptr<CInterface> root;
    CInterfaceButtonSet buttons;
};

void BM_RouteOneInput(benchmark::State& state) {
    RootSetup setup;
    CKVInputEvent move(_CKVEVT_MOUSEMOVE_, 0, 0, 900, 700);
    for (auto _ : state) {
        benchmark::DoNotOptimize(setup.root->HandleInput(&move));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RouteOneInput)->Unit(benchmark::kMicrosecond);

void BM_DrawButtonPass(benchmark::State& state) {
    RootSetup setup;
    for (auto _ : state) {
        setup.root->Draw(kInterfaceButtonPass);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawButtonPass)->Unit(benchmark::kMicrosecond);

}  // namespace
