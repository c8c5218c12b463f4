// Pictures come from data folders and mods, and the blitter is handed
// positions and rectangles from everywhere: whatever the picture and
// whatever the numbers, a blit must stay inside its target and its source.
//
// The input: 24 bytes of drawing parameters, then a .bmp file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/byte_order.h"
#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/run_length.h"

namespace {

constexpr std::size_t kParameterBytes = 24;

std::int32_t Small(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16LE(p)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CPalette* palette = [] {
        SetPixelFormat(kPixelFormat565);
        std::array<PaletteColour, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0, 0};
        return new CPalette("fuzz", colours);
    }();
    if (size < kParameterBytes) return 0;
    const std::uint8_t* p = data;
    const std::int32_t x = Small(p);
    const std::int32_t y = Small(p + 2);
    const Rect source{Small(p + 4), Small(p + 6), Small(p + 8), Small(p + 10)};
    const Rect clip{Small(p + 12), Small(p + 14), Small(p + 16), Small(p + 18)};
    const std::int32_t zoom = p[20] % 6;  // 5 is out of range
    const std::int32_t chunks = p[21] % 8;
    const std::int32_t mode = p[22] % 7;
    const std::int32_t flags = p[23];

    CImage picture(16, 1, 1, kBlitSystemSurface);
    const std::span<const std::uint8_t> file(data + kParameterBytes, size - kParameterBytes);
    if (!LoadImageSurfaceBytes(kBlitSystemSurface, picture, file, "fuzz.bmp")) return 0;
    picture.SetPalette(palette);
    picture.SetZoomShift(zoom);
    picture.SetDrawStyle(flags % 3);
    picture.SetAlpha(flags >> 3);
    if ((flags & 4) != 0 && picture.EncodeRunLengths(chunks)) picture.SetBlitMode(mode);

    CImage target16(16, 37, 23, kBlitSystemSurface);
    CImage target8(8, 37, 23, kBlitSystemSurface);
    target16.SetScrollOrigin(Point{(x & 0xFF) % 37, (y & 0xFF) % 23});
    const bool withClip = (flags & 1) != 0;
    BlitImage(target16, picture, x, y, source, withClip ? &clip : nullptr);
    BlitImage(target8, picture, x, y, source, withClip ? &clip : nullptr);
    BlitImageAt(picture, x, y, target16);
    IsTransparentAt(x, y, picture);
    target16.DarkenRect(clip);
    return 0;
}
