// The interface's windows and list boxes, drawn every frame. Measured on a
// 16-bit back buffer in memory with the sample world's style and fonts:
//
//   BM_TenOverlappingWindows  ten 400 x 300 windows, each 40 pixels right
//                             of and 30 below the one before, drawn newest
//                             first over a 1920 x 1080 screen through the
//                             row spans (each covered pixel written once)
//   BM_ListOfTenThousand      a list box of 10,000 lines drawn, then
//                             scrolled a step down (and back every other
//                             time)
//   BM_BuildMessageWindow     a bannered message window of a country of
//                             the sample world's database built with all
//                             eight text boxes filled (a header, a title,
//                             three paragraphs of wrapped text and their
//                             headings), its banner and shields drawn into
//                             the frame, and deleted again (several
//                             messages may come in one frame); alone (the
//                             style keeps its scroll-bar and banner
//                             pictures, the country's shields are read
//                             again), and beside another open message
//                             window of that country (whose shields stay
//                             cached)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "country/countrydb.h"
#include "fonts_setup.h"
#include "shell/DirectDraw.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/window.h"
#include "world/colour_scales.h"

namespace {

struct InterfaceSetup : FontsSetup {
    InterfaceSetup() {
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, 1920, 1080);
        CVideo::GetBackBuffer()->FillColour(0x4208);
        CreateWindowRowBuffers();
        frames = LoadWindowFrames(16, false);
    }
    ~InterfaceSetup() {
        FreeWindowFrames(frames);
        FreeWindowRowBuffers();
        SetInterfaceStyle("");
    }
    WindowFrameSet* frames = nullptr;
};

void BM_TenOverlappingWindows(benchmark::State& state) {
    InterfaceSetup setup;
    CWindowList windows;
    for (int i = 0; i < 10; ++i) {
        auto* window = new CWindow();
        const Point place{100 + 40 * i, 100 + 30 * i};
        window->Create(false, &place, 400, 300, 16);
        windows.AddTail(window);
    }
    for (auto _ : state) {
        ResetWindowRowSpans();
        windows.DrawNewestFirst(0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TenOverlappingWindows)->Unit(benchmark::kMicrosecond);

void BM_ListOfTenThousand(benchmark::State& state) {
    InterfaceSetup setup;
    CNewListBox list(300, 400, 0);
    list.SetPosition(200, 200);
    for (int i = 0; i < 10000; ++i) list.AddUniqueString(("Line number " + std::to_string(i)).c_str());
    list.ScrollToFraction(0.5F);
    bool down = true;
    for (auto _ : state) {
        list.Draw(0);
        if (down)
            list.ScrollDown();
        else
            list.ScrollUp();
        down = !down;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ListOfTenThousand)->Unit(benchmark::kMicrosecond);

// The message windows show the shields of a country the database knows.
struct MessageSetup : InterfaceSetup {
    MessageSetup() {
        LoadColourScales();
        CreateCountryDB();
    }
    ~MessageSetup() {
        DestroyCountryDB();
        FreeColourScales();
    }
};

// A diplomatic message with all eight text boxes filled, built and gone.
void BuildOneMessageWindow() {
    static const std::string paragraph =
        "The envoys have returned from the court with word of a marriage proposed between the two houses, "
        "a treaty of friendship and the promise of aid should either crown be attacked within the year.";
    static const std::string text = "Diplomacy;A proposal of marriage;" + paragraph + ";Terms;" + paragraph +
                                    ";Answer;" + paragraph;
    auto* window = new CNiceMsgBoxBase(1);
    window->SetCategory("dip");
    window->FillTextBoxes(text.c_str());
    window->GetTextBox(7).AddWrappedText("Choose wisely.", 0);
    window->Build();
    benchmark::DoNotOptimize(window->GetBackground());
    delete window;
}

// Alone: the pictures the style does not keep are read again.
void BM_BuildMessageWindow(benchmark::State& state) {
    MessageSetup setup;
    for (auto _ : state) BuildOneMessageWindow();
}
BENCHMARK(BM_BuildMessageWindow)->Unit(benchmark::kMicrosecond);

// While another message window is open: its pictures (scroll bars, banner,
// shields) stay in the picture cache.
void BM_BuildMessageWindowBesideAnother(benchmark::State& state) {
    MessageSetup setup;
    auto* open = new CNiceMsgBoxBase(1);
    open->Build();
    for (auto _ : state) BuildOneMessageWindow();
    delete open;
}
BENCHMARK(BM_BuildMessageWindowBesideAnother)->Unit(benchmark::kMicrosecond);

}  // namespace
