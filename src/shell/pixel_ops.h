// Small operations on 16-bit screen pixels (565 or 555) shared by the
// blitter, the run-length pictures and the drawing primitives.
#pragma once

#include <cstdint>

#include "shell/DirectDraw.h"

// Whether the screen's pixels are 555 (anything else is taken as 565).
inline bool ScreenIs555() { return GetPixelFormat() == kPixelFormat555; }

// A pixel at half brightness: every channel halved.
inline std::uint16_t HalvePixel(std::uint32_t pixel, bool is555) {
    return static_cast<std::uint16_t>((pixel >> 1) & (is555 ? 0x3DEFu : 0x7BEFu));
}
// Two pixels of one 32-bit word at half brightness.
inline std::uint32_t HalvePixelPair(std::uint32_t pair, bool is555) {
    return (pair & (is555 ? 0x7BDE7BDEu : 0xF7DEF7DEu)) >> 1;
}

// The three 5-bit channels of a pixel; in 565 green is taken by its top
// five bits.
struct Channels5 {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};
inline Channels5 SplitPixel5(std::uint32_t pixel, bool is555) {
    if (is555)
        return {static_cast<std::int32_t>((pixel >> 10) & 31),
                static_cast<std::int32_t>((pixel >> 5) & 31), static_cast<std::int32_t>(pixel & 31)};
    return {static_cast<std::int32_t>((pixel >> 11) & 31),
            static_cast<std::int32_t>((pixel >> 6) & 31), static_cast<std::int32_t>(pixel & 31)};
}
// The pixel of three 5-bit channels; in 565 green's lowest bit is clear.
inline std::uint16_t JoinPixel5(const Channels5& c, bool is555) {
    if (is555) return static_cast<std::uint16_t>((c.red << 10) | (c.green << 5) | c.blue);
    return static_cast<std::uint16_t>((c.red << 11) | (c.green << 6) | c.blue);
}

// Reads and writes a 16-bit pixel of a row.
inline std::uint16_t* PixelRow16(std::uint8_t* bits, std::int32_t pitch, std::int32_t y) {
    return reinterpret_cast<std::uint16_t*>(bits + std::ptrdiff_t{y} * pitch);
}
inline const std::uint16_t* PixelRow16(const std::uint8_t* bits, std::int32_t pitch,
                                       std::int32_t y) {
    return reinterpret_cast<const std::uint16_t*>(bits + std::ptrdiff_t{y} * pitch);
}
