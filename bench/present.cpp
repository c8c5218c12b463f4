// Presenting a frame: the 1920 × 1080 back buffer is copied into the
// screen picture and handed to the window, which converts it to the
// window's pixels (scaling it when the window's size differs). Runs under
// SDL's dummy video driver unless another is chosen, so the figure is the
// software path, the slowest the game takes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/video.h"
#include "platform/window.h"
#include "shell/DirectDraw.h"
#include "shell/bitmap.h"
#include "shell/imagebase.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void FillPattern(CBitmap& back) {
    for (int y = 0; y < back.GetHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(back.PixelAddress(0, y));
        for (int x = 0; x < back.GetWidth(); ++x)
            row[x] = static_cast<std::uint16_t>(PixelFromRGB(x & 255, y & 255, (x ^ y) & 255));
    }
}

void PresentBackBuffer(benchmark::State& state, bool fullScreen) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::Window window;
    if (!window.Create("Vastmere", kWidth, kHeight, fullScreen) || !InitVideoDevice(0) ||
        !SetDisplayMode(kHeight, 16, kWidth, !fullScreen)) {
        state.SkipWithError("no video device");
        return;
    }
    FillPattern(*CVideo::GetBackBuffer());
    for (auto _ : state) PresentFrame();
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    ReleaseVideoDevice();
    window.Destroy();
}

// Windowed at the picture's size: copy, convert, no scaling.
void BM_PresentFrameWindowed(benchmark::State& state) { PresentBackBuffer(state, false); }
BENCHMARK(BM_PresentFrameWindowed)->Unit(benchmark::kMillisecond);

// Full screen on the dummy desktop of 1024 × 768: copy, convert and scale.
void BM_PresentFrameFullScreen(benchmark::State& state) { PresentBackBuffer(state, true); }
BENCHMARK(BM_PresentFrameFullScreen)->Unit(benchmark::kMillisecond);

// The platform's part alone: upload and show an already assembled picture.
void BM_PresenterOnly(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::Window window;
    platform::Presenter presenter;
    platform::Surface picture;
    if (!window.Create("Vastmere", kWidth, kHeight, false) ||
        !presenter.Open(window, kWidth, kHeight, platform::PixelLayout::Rgb565) ||
        !picture.Resize(kWidth, kHeight, 2)) {
        state.SkipWithError("no presenter");
        return;
    }
    for (auto _ : state) presenter.Present(picture);
    presenter.Close();
    window.Destroy();
}
BENCHMARK(BM_PresenterOnly)->Unit(benchmark::kMillisecond);

}  // namespace
