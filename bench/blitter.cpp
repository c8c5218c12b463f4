// The hot loops of every frame: the blitter's copies and the run-length
// pictures, measured on system pictures in memory (no window needed).
//
//   BM_FullScreenCopy16      a 1920 × 1080 16-bit picture onto the back
//                            buffer, copied row by row (aim: under 1 ms)
//   BM_ColourKeyedSprite     64 × 64 16-bit sprites with pure green
//                            transparency (aim: 500 million pixels a second)
//   BM_PaletteSprite         the same sprites as 8-bit pictures through a
//                            palette, index 0 transparent and 1 shadow
//   BM_RunLengthMapSymbol    a 32 × 32 map symbol of a 4-frame run-length
//                            picture, at map zoom 0 and 1, plain and
//                            translucent
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/run_length.h"

namespace {

constexpr int kBlitScreenWidth = 1920;
constexpr int kBlitScreenHeight = 1080;
constexpr int kSprite = 64;
constexpr int kSpritesPerFrame = 256;

void SetUpBlitter() { SetPixelFormat(kPixelFormat565); }

std::unique_ptr<CImage> Screen() {
    auto screen = std::make_unique<CImage>(16, kBlitScreenWidth, kBlitScreenHeight, kBlitSystemSurface);
    screen->FillColour(0x4208);
    return screen;
}

CPalette& Palette() {
    static CPalette palette = [] {
        std::array<PaletteColour, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i * 3), 0};
        return CPalette("bench", colours);
    }();
    return palette;
}

// Whether a point of a sprite is inside its round body (the corners are
// transparent, a ring at the edge is shadow).
int Shape(int x, int y, int side) {
    const int dx = 2 * x - side + 1;
    const int dy = 2 * y - side + 1;
    const int d = dx * dx + dy * dy;
    const int r = side * side;
    return d > r ? 0 : d > r * 3 / 4 ? 1 : 2;
}

// Sprite positions spread over the screen, even x.
struct Placement {
    int x, y;
};
std::array<Placement, kSpritesPerFrame> Placements() {
    std::array<Placement, kSpritesPerFrame> at{};
    for (int i = 0; i < kSpritesPerFrame; ++i)
        at[static_cast<std::size_t>(i)] = {(i * 97 * 2) % (kBlitScreenWidth - kSprite),
                                           (i * 61) % (kBlitScreenHeight - kSprite)};
    return at;
}

// Draws the sprite at every placement, once per iteration.
void DrawSpritesEachFrame(benchmark::State& state, CImage& sprite, CImage& back) {
    const auto at = Placements();
    for (auto _ : state) {
        for (const Placement& p : at) BlitImageAt(sprite, p.x, p.y, back);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerFrame * sprite.GetWidth() *
                            sprite.GetHeight());
}

void BM_FullScreenCopy16(benchmark::State& state) {
    SetUpBlitter();
    auto back = Screen();
    auto picture = std::make_unique<CImage>(16, kBlitScreenWidth, kBlitScreenHeight, kBlitSystemSurface);
    picture->FillColour(0x1234);
    for (auto _ : state) {
        BlitImageAt(*picture, 0, 0, *back);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlitScreenWidth * kBlitScreenHeight);
    state.SetBytesProcessed(state.iterations() * kBlitScreenWidth * kBlitScreenHeight * 2);
}
BENCHMARK(BM_FullScreenCopy16)->Unit(benchmark::kMillisecond);

void BM_ColourKeyedSprite(benchmark::State& state) {
    SetUpBlitter();
    auto back = Screen();
    auto sprite = std::make_unique<CImage>(16, kSprite, kSprite, kBlitSystemSurface);
    std::uint8_t* bits = sprite->GetBits();
    for (int y = 0; y < kSprite; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(bits + y * sprite->GetPitch());
        for (int x = 0; x < kSprite; ++x)
            row[x] = Shape(x, y, kSprite) == 0 ? static_cast<std::uint16_t>(GetGreenMask())
                                               : static_cast<std::uint16_t>(x * 1000 + y);
    }
    sprite->ReleaseBits();
    sprite->SetHasTransparentPixels(HasTransparentPixels(*sprite));
    DrawSpritesEachFrame(state, *sprite, *back);
}
BENCHMARK(BM_ColourKeyedSprite)->Unit(benchmark::kMicrosecond);

void BM_PaletteSprite(benchmark::State& state) {
    SetUpBlitter();
    auto back = Screen();
    auto sprite = std::make_unique<CImage>(8, kSprite, kSprite, kBlitSystemSurface);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const int shape = Shape(x, y, kSprite);
            *sprite->PixelAddress(x, y) =
                static_cast<std::uint8_t>(shape == 2 ? 2 + (x + y) % 250 : shape);
        }
    sprite->ReleaseBits();
    sprite->SetPalette(&Palette());
    DrawSpritesEachFrame(state, *sprite, *back);
}
BENCHMARK(BM_PaletteSprite)->Unit(benchmark::kMicrosecond);

// Arguments: zoom shift, blit mode.
void BM_RunLengthMapSymbol(benchmark::State& state) {
    SetUpBlitter();
    BuildShadeTables();
    constexpr int kSymbol = 32;
    constexpr int kFrames = 4;
    auto back = Screen();
    auto symbol = std::make_unique<CImage>(8, kSymbol * kFrames, kSymbol, kBlitSystemSurface);
    for (int y = 0; y < kSymbol; ++y)
        for (int x = 0; x < kSymbol * kFrames; ++x) {
            const int shape = Shape(x % kSymbol, y, kSymbol);
            // Stripes of colour runs with single literal pixels between.
            *symbol->PixelAddress(x, y) = static_cast<std::uint8_t>(
                shape == 2 ? (x % 7 == 0 ? 2 + (x * y) % 200 : 40 + x / 8) : shape);
        }
    symbol->ReleaseBits();
    symbol->SetPalette(&Palette());
    if (!symbol->EncodeRunLengths(kFrames)) {
        state.SkipWithError("the symbol could not be encoded");
        return;
    }
    const std::int32_t shift = static_cast<std::int32_t>(state.range(0));
    symbol->SetZoomShift(shift);
    symbol->SetBlitMode(static_cast<std::int32_t>(state.range(1)));
    symbol->SetAlpha(16);
    const auto at = Placements();
    std::int64_t frame = 0;
    for (auto _ : state) {
        const int first = static_cast<int>(frame++ % kFrames) * kSymbol;
        for (const Placement& p : at)
            BlitImage(*back, *symbol, p.x, p.y, Rect{first, 0, first + kSymbol, kSymbol}, nullptr);
        benchmark::ClobberMemory();
    }
    const std::int64_t drawn = (kSymbol >> shift) * (kSymbol >> shift);
    state.SetItemsProcessed(state.iterations() * kSpritesPerFrame * drawn);
    state.counters["symbols/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kSpritesPerFrame), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunLengthMapSymbol)
    ->Args({0, kBlitSystemSurface})
    ->Args({1, kBlitSystemSurface})
    ->Args({0, kBlitTranslucent})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
