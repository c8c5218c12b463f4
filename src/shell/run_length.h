// Run-length pictures: 8-bit pictures drawn often, with large transparent
// areas (animated front-end pictures, popup decorations, sprites), turned
// once into tokens and then drawn from them without a surface.
//
// The picture is cut into equal vertical strips, the chunks, one per
// animation frame; each chunk is encoded on its own, row after row, and a
// blit draws the chunk its source rectangle starts in. A token's first byte
// gives its kind in the top two bits and its length in the low six:
//
//   1..63     transparent run (index 0)       nothing follows
//   65..127   shadow run (index 1)            nothing follows
//   129..191  colour run                      one palette index (2..255)
//   193..254  literal of up to 62 pixels      that many palette indices
//
// No token spans two rows. The image's blit mode chooses how the tokens
// draw onto a 16-bit target: 1 (and any other mode) plainly through the
// palette, 3 lighten, 4 translucent with the image's alpha, 5 darken mask
// (what is transparent in the picture blacks out the target).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/records.h"

class CImageBase;

struct CRunLengthChunk {
    std::int32_t tokenCount = 0;
    std::vector<std::uint8_t> tokens;
};

struct CRunLengthTable {
    std::int16_t chunkCount = 0;
    // The chunk the blitter draws.
    std::int16_t currentChunk = 0;
    // Picture width / chunk count; the columns left over at the right are
    // not encoded.
    std::int16_t chunkWidth = 0;
    std::int16_t height = 0;
    // Kept for the table's shape; never filled.
    std::unique_ptr<std::uint8_t[]> extra;
    std::vector<CRunLengthChunk> chunks;
};

// The pixel rows of one chunk of an 8-bit picture.
struct RunLengthChunkView {
    const std::uint8_t* pixels = nullptr;  // row 0, column 0 of the picture
    std::int32_t pitch = 0;
    std::int32_t firstColumn = 0;
    std::int32_t width = 0;  // the chunk's width

    const std::uint8_t* Row(std::int32_t row) const {
        return pixels + std::ptrdiff_t{row} * pitch + firstColumn;
    }
};

// How many pixels after the one at (column, row) repeat its value, up to
// the chunk's right edge and at most 62.
std::int32_t RepeatRunLength(const RunLengthChunkView& chunk, std::int32_t row,
                             std::int32_t column);
// How many pixels from (column, row) on each differ from the next one, are
// neither 0 nor 1, and have that next pixel inside the row; at most 62.
std::int32_t LiteralRunLength(const RunLengthChunkView& chunk, std::int32_t row,
                              std::int32_t column);
// Encodes the rows of one chunk.
CRunLengthChunk EncodeRunLengthChunk(const RunLengthChunkView& chunk, std::int32_t height);
// Encodes an 8-bit picture in chunkCount strips. Null when the strips
// would have no columns or the sizes do not fit the table.
std::unique_ptr<CRunLengthTable> EncodeRunLengthTable(const std::uint8_t* pixels,
                                                      std::int32_t pitch, std::int32_t width,
                                                      std::int32_t height,
                                                      std::int32_t chunkCount);

// Empties the run-length tables kept while keep_decoded_pictures is on
// (a picture of the very same pixel rows and strips encoded again gets a
// copy of the first one's table).
void ForgetKeptRunLengths();

// Draws the source's current chunk onto the target with (x, y) the chunk's
// top-left corner; the rectangle (columns relative to the chunk, rows of
// the picture) says which part is visible. Draws only inside the target.
void DrawRunLengths(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                    const Rect& rect);

// The shade tables of 32 × 32 five-bit channel values, indexed [a][c]:
// lighten a + c − ⌈a·c/32⌉, darken ⌊a·c/32⌋, and blend ⌊d·a/32⌋ for a
// difference d and an alpha a.
struct ShadeTables {
    std::uint8_t lighten[32][32];
    std::uint8_t darken[32][32];
    std::uint8_t blend[32][32];
};
// Builds the tables (start-up); drawing builds them itself when needed.
void BuildShadeTables();
const ShadeTables& GetShadeTables();
