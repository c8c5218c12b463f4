// What the two list boxes' scroll bars share: the pictures of the four
// kinds of bar and the coloured track drawn between the arrows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CImage;
class CPalette;

// The kinds of scroll bar: 0 normal, 1 small, 2 drop-down, 3 the end-of-year
// report's. Any other number is the normal kind.
inline constexpr std::int32_t kScrollBarKinds = 4;
enum class ScrollBarPart { kUp, kDown, kThumb };

// The path of a part's picture in the interface style. The style keeps the
// picture loaded while it is the style (HoldInterfacePicture), so list boxes
// made and deleted often do not read it again.
std::string ScrollBarPicturePath(std::int32_t kind, ScrollBarPart part);

// The track: ten columns, each one colour of the style's scroll-bar palette
// (eleven entries a kind, the first ten used); a pure green column is left
// as it is.
class CScrollTrack {
public:
    static constexpr std::size_t kColumns = 10;

    // The colours of the kind; black without the palette.
    void Load(std::int32_t kind);
    // Fills the rows from top to bottom (not included) from column left, on
    // a 16-bit target only, clipped to it.
    void Draw(CImage* target, std::int32_t left, std::int32_t top, std::int32_t bottom) const;

    std::array<std::uint16_t, kColumns> colours{};
    CPalette* palette = nullptr;
};
