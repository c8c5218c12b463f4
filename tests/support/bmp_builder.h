// Small .bmp files written byte by byte for tests of the picture reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct BmpLayout {
    std::uint16_t type = 0x4D42;  // "BM"
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t coloursUsed = 0;
    // Written right after the information header (and any extra bytes of
    // a longer one).
    std::vector<std::uint8_t> colourTable;
    // The pixel data exactly as stored in the file.
    std::vector<std::uint8_t> pixelData;
    // Where the header says the pixels begin; by default where they do.
    std::optional<std::uint32_t> pixelOffset;
};

// The bytes of the file.
std::string MakeBmp(const BmpLayout& layout);

// Stores rows given top row first as a file does: bottom row first, each
// padded with zeros to a multiple of four bytes.
std::vector<std::uint8_t> FileRows(const std::vector<std::vector<std::uint8_t>>& topFirst);

// A 24-bit file of rows of (red, green, blue) pixels, top row first.
struct Rgb {
    std::uint8_t r, g, b;
};
std::string MakeBmp24(const std::vector<std::vector<Rgb>>& topFirst);

// An 8-bit file of rows of indices, top row first, with a colour table of
// the given colours (stored blue, green, red, 0) padded to 256 entries.
std::string MakeBmp8(const std::vector<std::vector<std::uint8_t>>& topFirst,
                     const std::vector<Rgb>& colours = {});
// A 16-bit file of rows of pixel words, top row first.
std::string MakeBmp16(const std::vector<std::vector<std::uint16_t>>& topFirst);

}  // namespace test
