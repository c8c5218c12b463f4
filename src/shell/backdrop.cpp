/*
 * Draws what surrounds the centred 800 x 600 area on a larger screen. The pictures are made by the
 * first draw that needs them and kept until ReleaseBackdrop, after which the next draw makes them
 * again. The backdrop covers the whole back buffer, so ShowBackdrop has to come before
 * ShowBorderSprites within a frame.
 */
#include "shell/backdrop.h"

#include <array>
#include <memory>

#include "core/records.h"
#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"

namespace {

std::unique_ptr<CImage> g_backdrop;
// The border sprites. Until sprites exist they are plain pictures drawn at
// their places.
std::array<std::unique_ptr<CImage>, 4> g_borders;

}  // namespace

bool IsLargeScreen() { return GetScreenWidth() > 800 || GetScreenHeight() > 600; }

void ShowBackdrop() {
    if (!IsLargeScreen()) return;
    if (!g_backdrop) {
        g_backdrop = std::make_unique<CImage>(16, GetScreenWidth(), GetScreenHeight(),
                                              kBlitSystemSurface);
    }
    BlitImageAt(*g_backdrop, 0, 0, *CVideo::GetBackBuffer());
}

// With offsets of 240 and 212, an 800 x 600 area centred on 1280 x 1024, the places are (0, 0),
// (240, 0), (1040, 212) and (0, 812). The order must match kBorderPictureFiles, because
// ShowBorderSprites pairs the two by index.
std::array<Point, 4> BorderPlaces() {
    const ShellSettings& s = GetShellSettings();
    return {Point{s.ScreenOffsetX - 240, s.ScreenOffsetY - 212}, Point{s.ScreenOffsetX, s.ScreenOffsetY - 212},
            Point{s.ScreenOffsetX + 800, s.ScreenOffsetY}, Point{s.ScreenOffsetX - 240, s.ScreenOffsetY + 600}};
}

void ShowBorderSprites() {
    if (!IsLargeScreen()) return;
    const std::array<Point, 4> places = BorderPlaces();
    for (std::size_t i = 0; i < g_borders.size(); ++i) {
        if (!g_borders[i])
            g_borders[i] = std::make_unique<CImage>(kBorderPictureFiles[i], kBlitSystemSurface);
        BlitImageAt(*g_borders[i], places[i].x, places[i].y, *CVideo::GetBackBuffer());
    }
}

void ReleaseBackdrop() {
    g_backdrop.reset();
    for (auto& border : g_borders) border.reset();
}

bool HasBackdrop() { return g_backdrop != nullptr; }
