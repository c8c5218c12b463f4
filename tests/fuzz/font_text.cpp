// Font pictures come from data folders and mods, and texts from the
// localisation tables, saves and other players: whatever the picture and
// whatever the text (escapes cut short, breaks, bytes without glyphs),
// packing, drawing, measuring and wrapping stay inside their buffers.
//
// The input: 16 bytes of parameters, a 2-byte text length, the text, then
// the font's .bmp file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/byte_order.h"
#include "shell/DirectDraw.h"
#include "shell/bitmap.h"
#include "shell/font.h"
#include "shell/imagebase.h"

namespace {

constexpr std::size_t kParameterBytes = 16;

std::int32_t Small(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadU16LE(p)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetPixelFormat(kPixelFormat565);
        return true;
    }();
    (void)ready;
    if (size < kParameterBytes + 2) return 0;
    const std::uint8_t* p = data;
    const std::int32_t lineHeight = p[0] % 40;
    const std::int32_t flags = p[1];
    const std::int32_t x = Small(p + 2);
    const std::int32_t y = Small(p + 4);
    const Rect clip{Small(p + 6), Small(p + 8), Small(p + 10), Small(p + 12)};
    const std::int32_t maxWidth = Small(p + 14);
    const std::size_t textLength = ReadU16LE(p + kParameterBytes);
    const std::size_t textStart = kParameterBytes + 2;
    if (size - textStart < textLength) return 0;
    // The text ends exactly at its terminator, so a read past it is seen.
    const std::string text(reinterpret_cast<const char*>(data + textStart), textLength);
    const std::span<const std::uint8_t> file(data + textStart + textLength,
                                             size - textStart - textLength);

    CBitmap picture;
    picture.LoadBmpBytes(file, "fuzz.bmp");
    CFont font;
    // With flag 2 the text's bytes are also the character list.
    font.BuildGlyphs(picture, lineHeight, (flags & 2) != 0 ? text.c_str() : nullptr, "fuzz.bmp");

    CImage target16(16, 41, 29, kBlitSystemSurface);
    CImage target8(8, 41, 29, kBlitSystemSurface);
    font.SetShadow((flags & 1) != 0);
    const Rect* withClip = (flags & 4) != 0 ? &clip : nullptr;
    DrawText(font, text.c_str(), x, y, withClip, target16, 0x1234);
    DrawText(font, text.c_str(), x, y, withClip, target8, 0x1234);
    font.DrawCentredShadowed(text.c_str(), x, y, target16, 0x4321, withClip);
    font.MeasureText(text.c_str());
    font.CountLines(text.c_str(), maxWidth);
    return 0;
}
