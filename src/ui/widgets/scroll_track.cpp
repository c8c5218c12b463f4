/*
 * Supplies scroll bars with their picture paths and paints the coloured track between the arrows.
 * Load turns one kind's palette entries into 16-bit pixels, and Draw repeats that row of pixels
 * down the target, so Load has to run first for the track to have its colours.
 */
#include "ui/widgets/scroll_track.h"

#include <algorithm>

#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"

namespace {

constexpr const char* kScrollBarPictures[kScrollBarKinds][3] = {
    {"ibb\\scrollbar_normal_up.bmp", "ibb\\scrollbar_normal_down.bmp", "ibb\\scrollbar_normal_bullet.bmp"},
    {"ibb\\scrollbar_small_up.bmp", "ibb\\scrollbar_small_down.bmp", "ibb\\scrollbar_small_bullet.bmp"},
    {"ibb\\scrollbar_dropdown_up.bmp", "ibb\\scrollbar_dropdown_down.bmp", "ibb\\scrollbar_dropdown_bullet.bmp"},
    {"eyr\\eyr_scrollbar_up.bmp", "eyr\\eyr_scrollbar_down.bmp", "eyr\\eyr_scrollbar_bullet.bmp"},
};

constexpr std::size_t kPaletteEntriesPerKind = 11;

// Kinds outside the table, such as -1 or 4, fall back to row 0, which keeps both the picture and
// the palette lookups in range.
std::size_t KindIndex(std::int32_t kind) {
    return kind >= 1 && kind < kScrollBarKinds ? static_cast<std::size_t>(kind) : 0;
}

}  // namespace

std::string ScrollBarPicturePath(std::int32_t kind, ScrollBarPart part) {
    const char* file = kScrollBarPictures[KindIndex(kind)][static_cast<std::size_t>(part)];
    HoldInterfacePicture(file);
    return GetInterfaceImagePath(file);
}

void CScrollTrack::Load(std::int32_t kind) {
    palette = GetPalette(GetInterfacePalettePath("palette_scrollbars.bmp").c_str());
    if (palette == nullptr) return;
    const auto& entries = palette->GetColours();
    // Kind 2 starts at entry 22 and uses 22 to 31. A palette that ends early leaves the remaining
    // columns unchanged.
    const std::size_t base = kPaletteEntriesPerKind * KindIndex(kind);
    for (std::size_t i = 0; i < colours.size() && base + i < entries.size(); ++i) {
        const PaletteColour& c = entries[base + i];
        colours[i] = static_cast<std::uint16_t>(PixelFromRGB(c.red, c.green, c.blue));
    }
}

void CScrollTrack::Draw(CImage* target, std::int32_t left, std::int32_t top, std::int32_t bottom) const {
    if (target == nullptr || target->GetBitsPerPixel() != 16) return;
    // Converted the same way as the colours in Load, so that the comparison below matches exactly.
    const auto green = static_cast<std::uint16_t>(PixelFromRGB(0, 255, 0));
    const std::int32_t firstRow = std::max(top, 0);
    const std::int32_t lastRow = std::min(bottom, target->GetHeight());
    if (std::uint8_t* bits = target->GetBits()) {
        for (std::int32_t row = firstRow; row < lastRow; ++row) {
            // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
            auto* line = reinterpret_cast<std::uint16_t*>(bits + static_cast<std::ptrdiff_t>(row) * target->GetPitch());
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const std::int32_t column = left + static_cast<std::int32_t>(i);
                if (colours[i] != green && column >= 0 && column < target->GetWidth()) line[column] = colours[i];
            }
        }
    }
    target->ReleaseBits();
}
