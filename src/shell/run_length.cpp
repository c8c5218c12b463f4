/*
 * Packs 8-bit pictures into byte tokens, one list per vertical strip, and draws a strip straight
 * from its tokens onto a 16-bit target. CImage::EncodeRunLengths has its pixels encoded, or copied
 * from the kept table of an equal picture, and then gives up its surface. DrawRunLengths cuts the
 * strip to the target, picks a PixelPainter by blit mode and lets WalkChunkTokens run from the
 * first token, since rows have no index. Encoder and walker must agree on the token byte: kind in
 * the top two bits, length in the low six. The kept tables are shared and guarded by their store's
 * mutex.
 */
#include "shell/run_length.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "shell/imagebase.h"
#include "shell/kept_pictures.h"
#include "shell/kept_store.h"
#include "shell/palette.h"
#include "shell/pixel_ops.h"

namespace {

// Both limits keep a length below 64; a longer one would spill into the kind bits of the token
// byte.
constexpr std::int32_t kMaxLiteral = 62;
constexpr std::int32_t kMaxRepeat = 62;  // pixels after the first: runs of up to 63

// The length is added to the kind, so 0x85 is a colour run of 5 pixels and is followed by one
// index byte.
constexpr std::uint8_t kTransparentToken = 0x00;
constexpr std::uint8_t kShadowToken = 0x40;
constexpr std::uint8_t kColourToken = 0x80;
constexpr std::uint8_t kLiteralToken = 0xC0;

ShadeTables MakeShadeTables() {
    ShadeTables t{};
    for (int a = 0; a < 32; ++a) {
        for (int c = 0; c < 32; ++c) {
            float product = static_cast<float>(a) * static_cast<float>(c) / 32.0f;
            // Lightening gives 16 and 16 the value 32 - 8 = 24. Rounding the product up keeps the
            // result within 31, the largest 5-bit channel: 31 and 31 give 62 - 31.
            t.lighten[a][c] = static_cast<std::uint8_t>(static_cast<float>(a + c) - std::ceil(product));
            // Rounded down, so even 31 with 31 gives 30 and not 31.
            t.darken[a][c] = static_cast<std::uint8_t>(std::floor(product));
            // Here a is the difference and c the alpha.
            t.blend[a][c] = static_cast<std::uint8_t>(std::floor(product));
        }
    }
    return t;
}

// One chunk walk: calls emit(kind byte, length, indices) per token.
template <typename Emit>
void WalkChunk(const RunLengthChunkView& chunk, std::int32_t height, Emit&& emit) {
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* pixels = chunk.Row(row);
        std::int32_t column = 0;
        while (column < chunk.width) {
            // A literal is tried first. For width 7, the row 5 5 5 7 8 0 0 gives no literal at
            // column 0 and a run of 3 (0x83 0x05), then the literal 7 8 (0xC2 0x07 0x08), then a
            // transparent run of 2 (0x02).
            std::int32_t literal = LiteralRunLength(chunk, row, column);
            if (literal > 0) {
                emit(kLiteralToken, literal, pixels + column);
                column += literal;
                continue;
            }
            // The count leaves out the pixel at the column itself; adding 1 gives the run's length
            // and makes the loop move on even for a lone pixel.
            std::int32_t run = RepeatRunLength(chunk, row, column) + 1;
            std::uint8_t value = pixels[column];
            std::uint8_t kind = value == 0 ? kTransparentToken
                                : value == 1 ? kShadowToken
                                             : kColourToken;
            emit(kind, run, pixels + column);
            column += run;
        }
    }
}

// What one drawn pixel does, by blit mode (kBlitSystemSurface stands for
// every mode but the three special ones). The kinds are the token kinds.
template <std::int32_t Mode>
struct PixelPainter {
    bool is555;
    const CPalette::ColourTable* table;  // the source's draw style (modes 1 and 4)
    const ShadeTables* shades;
    // Indexes the second dimension of the blend table, so it must lie in 0..31; DrawRunLengths
    // clamps it.
    std::int32_t alpha;

    static std::int32_t Toward(std::int32_t value, std::int32_t goal, std::int32_t step) {
        // Cannot overshoot: the step comes from the blend table, which holds at most the
        // difference it is looked up by.
        return value < goal ? value + step : value - step;
    }
    std::uint16_t Blend(std::uint16_t pixel, std::uint16_t goal) const {
        Channels5 c = SplitPixel5(pixel, is555);
        Channels5 g = SplitPixel5(goal, is555);
        // With alpha 16, a red of 4 moving to 24 has a difference of 20 and a step of 10, so it
        // becomes 14. Alpha 0 changes no channel, and alpha 31 stops just short of the goal at 23.
        c.red = Toward(c.red, g.red, shades->blend[std::abs(g.red - c.red)][alpha]);
        c.green = Toward(c.green, g.green, shades->blend[std::abs(g.green - c.green)][alpha]);
        c.blue = Toward(c.blue, g.blue, shades->blend[std::abs(g.blue - c.blue)][alpha]);
        return JoinPixel5(c, is555);
    }
    std::uint16_t Shade(std::uint16_t pixel, const std::uint8_t (&row)[32]) const {
        Channels5 c = SplitPixel5(pixel, is555);
        return JoinPixel5({row[c.red], row[c.green], row[c.blue]}, is555);
    }
    std::uint16_t Colour(std::uint8_t index) const {
        // Either half of the table word would do, as both hold the same pixel; the cast takes the
        // low one.
        return static_cast<std::uint16_t>((*table)[index]);
    }

    // Whether transparent runs touch the target at all.
    static constexpr bool kDrawsTransparent = Mode == kBlitDarkenMask;

    void Transparent(std::uint16_t& pixel) const {
        if constexpr (Mode == kBlitDarkenMask) pixel = 0;
    }
    void Shadow(std::uint16_t& pixel) const {
        if constexpr (Mode == kBlitLighten) {
            // Row 0 of the lighten table maps each channel to itself, so a shadow adds no light
            // here. In 565 the split and join still clear green's lowest bit.
            pixel = Shade(pixel, shades->lighten[0]);
        } else if constexpr (Mode == kBlitTranslucent) {
            // The goal is the pixel's own half brightness, so alpha sets how deep the shadow gets.
            pixel = Blend(pixel, HalvePixel(pixel, is555));
        } else if constexpr (Mode == kBlitDarkenMask) {
            pixel = 0;
        } else {
            pixel = HalvePixel(pixel, is555);
        }
    }
    void Paint(std::uint16_t& pixel, std::uint8_t index) const {
        if constexpr (Mode == kBlitLighten) {
            // The index serves as a strength, not a colour: the shift brings 0..255 down to the
            // table's 0..31.
            pixel = Shade(pixel, shades->lighten[index >> 3]);
        } else if constexpr (Mode == kBlitTranslucent) {
            pixel = Blend(pixel, Colour(index));
        } else if constexpr (Mode == kBlitDarkenMask) {
            // Index 255 has to be left out, because row 31 of the darken table would still turn a
            // channel of 31 into 30.
            if (index != 255) pixel = Shade(pixel, shades->darken[index >> 3]);
        } else {
            pixel = Colour(index);
        }
    }
};

// One draw of a chunk: the target, the visible window and the walk's state.
struct ChunkDraw {
    std::uint8_t* bits;
    std::int32_t pitch;
    std::int32_t x, y;
    std::int32_t shift;
    std::int32_t chunkWidth;
    // The high ends here and below are exclusive. Columns count in strip pixels before zooming,
    // rows in target pixels after it.
    std::int32_t columnLow, columnHigh;  // chunk columns drawn
    std::int64_t rowLow, rowHigh;        // target rows drawn, counted from y
    const std::uint8_t* token;
    const std::uint8_t* end;
};

// Walks the chunk's tokens. A pixel is drawn only when its column and row
// phases are both 0 (a zoomed picture skips the rest) and it lies in the
// window; it goes to column x + c / 2^shift of target row y + row, where
// row counts the rows drawn so far. The column phase runs on across rows.
template <std::int32_t Mode>
void WalkChunkTokens(const ChunkDraw& d, const PixelPainter<Mode>& painter) {
    const std::int32_t step = 1 << d.shift;
    const std::int32_t phaseMask = step - 1;
    std::int32_t column = 0;
    std::int32_t columnPhase = 0;
    std::int32_t rowPhase = 0;
    std::int64_t row = 0;
    std::uint16_t* targetRow = nullptr;  // row y + row of the target, when it is drawn
    // A null row means that nothing of it is drawn; the tokens must still be walked to keep column
    // and phases right.
    auto enterRow = [&] {
        const bool visible = rowPhase == 0 && row >= d.rowLow && row < d.rowHigh;
        targetRow =
            visible ? PixelRow16(d.bits, d.pitch, static_cast<std::int32_t>(d.y + row)) : nullptr;
    };
    enterRow();

    // Calls paint(pixel, i) for every drawn pixel i of a token of n pixels.
    auto forEachDrawn = [&](std::int32_t n, auto&& paint) {
        if (targetRow != nullptr) {
            std::int32_t first = std::max(column, d.columnLow);
            const std::int32_t last = std::min(column + n, d.columnHigh);
            if (phaseMask == 0) {
                for (std::int32_t c = first; c < last; ++c) paint(targetRow[d.x + c], c - column);
            } else {
                // The first pixel at phase 0 from there, then every step-th.
                first += (phaseMask + 1 - ((columnPhase + first - column) & phaseMask)) & phaseMask;
                for (std::int32_t c = first; c < last; c += step)
                    paint(targetRow[d.x + (c >> d.shift)], c - column);
            }
        }
        // Advanced outside the test above, so hidden rows move the walk on as well.
        column += n;
        columnPhase = (columnPhase + n) & phaseMask;
    };

    const std::uint8_t* token = d.token;
    // Rows from rowHigh on are never drawn, so the walk ends there without reading the remaining
    // tokens.
    while (token < d.end && row < d.rowHigh) {
        const std::uint8_t head = *token++;
        const std::int32_t n = head & 63;
        switch (head & 0xC0) {
            case kTransparentToken:
                if constexpr (PixelPainter<Mode>::kDrawsTransparent) {
                    forEachDrawn(n, [&](std::uint16_t& p, std::int32_t) { painter.Transparent(p); });
                } else {
                    column += n;
                    columnPhase = (columnPhase + n) & phaseMask;
                }
                break;
            case kShadowToken:
                forEachDrawn(n, [&](std::uint16_t& p, std::int32_t) { painter.Shadow(p); });
                break;
            case kColourToken: {
                // A token list that ends before the index byte stops the draw instead of reading
                // past the end.
                if (token >= d.end) return;
                const std::uint8_t index = *token++;
                forEachDrawn(n, [&](std::uint16_t& p, std::int32_t) { painter.Paint(p, index); });
                break;
            }
            default: {
                // The same guard for a literal: all n indices must lie within the list.
                if (d.end - token < n) return;
                const std::uint8_t* indices = token;
                token += n;
                forEachDrawn(n, [&](std::uint16_t& p, std::int32_t i) { painter.Paint(p, indices[i]); });
                break;
            }
        }
        // The encoder ends its tokens at the row's end, so for its output the column is exactly
        // the strip's width here and returns to 0.
        if (column >= d.chunkWidth) {
            column -= d.chunkWidth;
            rowPhase = (rowPhase + 1) & phaseMask;
            // The target row moves on only when the phase wraps: at shift 1, strip rows 0, 2 and 4
            // land on rows 0, 1 and 2, and rows 1 and 3 are skipped.
            if (rowPhase == 0) ++row;
            enterRow();
        }
    }
}

}  // namespace

// ----------------------------------------------------------------- encoding

std::int32_t RepeatRunLength(const RunLengthChunkView& chunk, std::int32_t row,
                             std::int32_t column) {
    // Counts the equal pixels after the given one, staying within the row. A result of 0 is a
    // pixel that stands alone.
    const std::uint8_t* pixels = chunk.Row(row);
    const std::uint8_t value = pixels[column];
    std::int32_t count = 0;
    for (std::int32_t i = column + 1; i < chunk.width && count < kMaxRepeat; ++i, ++count)
        if (pixels[i] != value) break;
    return count;
}

std::int32_t LiteralRunLength(const RunLengthChunkView& chunk, std::int32_t row,
                              std::int32_t column) {
    const std::uint8_t* pixels = chunk.Row(row);
    std::int32_t count = 0;
    // A literal ends before a pixel that equals its right neighbour, where a run pays off, and
    // before the values 0 and 1, which have tokens of their own. The last pixel of a row has no
    // neighbour to compare with, so it always goes into a run: a lone 9 there becomes 0x81 0x09.
    for (std::int32_t i = column; i + 1 < chunk.width && count < kMaxLiteral; ++i, ++count)
        if (pixels[i] == pixels[i + 1] || pixels[i] <= 1) break;
    return count;
}

CRunLengthChunk EncodeRunLengthChunk(const RunLengthChunkView& chunk, std::int32_t height) {
    // First count the tokens and bytes, then fill a block of that size.
    CRunLengthChunk out;
    // Bytes per token: a literal takes its head and all its indices, a colour run takes two, and
    // transparent and shadow runs take just the head.
    std::size_t bytes = 0;
    WalkChunk(chunk, height, [&](std::uint8_t kind, std::int32_t length, const std::uint8_t*) {
        ++out.tokenCount;
        bytes += kind == kLiteralToken  ? 1 + static_cast<std::size_t>(length)
                 : kind == kColourToken ? 2
                                        : 1;
    });
    out.tokens.reserve(bytes);
    // Both walks go over the same pixels by the same rules, so this one writes exactly the bytes
    // counted above and the vector does not grow.
    WalkChunk(chunk, height, [&](std::uint8_t kind, std::int32_t length, const std::uint8_t* at) {
        out.tokens.push_back(static_cast<std::uint8_t>(kind + length));
        if (kind == kLiteralToken) {
            out.tokens.insert(out.tokens.end(), at, at + length);
        } else if (kind == kColourToken) {
            out.tokens.push_back(at[0]);
        }
    });
    return out;
}

std::unique_ptr<CRunLengthTable> EncodeRunLengthTable(const std::uint8_t* pixels,
                                                      std::int32_t pitch, std::int32_t width,
                                                      std::int32_t height,
                                                      std::int32_t chunkCount) {
    // The table stores its sizes as 16-bit numbers, so anything above 32767 is refused before the
    // casts below could cut it.
    constexpr std::int32_t kLimit = std::numeric_limits<std::int16_t>::max();
    if (pixels == nullptr || chunkCount <= 0 || chunkCount > kLimit || width <= 0 ||
        height <= 0 || width > kLimit || height > kLimit || pitch < width)
        return nullptr;
    // The division rounds down: a width of 100 in 3 strips gives strips of 33, and column 99
    // belongs to none of them. More strips than columns would give 0, which is refused.
    const std::int32_t chunkWidth = width / chunkCount;
    if (chunkWidth == 0) return nullptr;
    auto table = std::make_unique<CRunLengthTable>();
    table->chunkCount = static_cast<std::int16_t>(chunkCount);
    table->chunkWidth = static_cast<std::int16_t>(chunkWidth);
    table->height = static_cast<std::int16_t>(height);
    table->chunks.reserve(static_cast<std::size_t>(chunkCount));
    for (std::int32_t i = 0; i < chunkCount; ++i) {
        RunLengthChunkView view{pixels, pitch, i * chunkWidth, chunkWidth};
        table->chunks.push_back(EncodeRunLengthChunk(view, height));
    }
    return table;
}

namespace {

// Run-length tables kept while keep_decoded_pictures is on: the picture's
// pixel rows (without the surface's padding) and strip count, and a copy
// of the table they were encoded to.
struct KeptRunLengths {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t chunkCount = 0;
    // The full pixels are kept so that a match can be proven byte by byte; the key alone could be
    // the same for different pictures.
    std::vector<std::uint8_t> rows;  // width × height
    CRunLengthTable table;
};

// Pixels and tokens kept at most 64 MB.
using KeptRunLengthStore = KeptStore<KeptRunLengths, std::size_t{64} << 20>;
KeptRunLengthStore& KeptTables() {
    static auto* kept = new KeptRunLengthStore();  // outlives every exit-time encoding
    return *kept;
}

std::unique_ptr<CRunLengthTable> CopyRunLengthTable(const CRunLengthTable& from) {
    auto table = std::make_unique<CRunLengthTable>();
    table->chunkCount = from.chunkCount;
    table->currentChunk = from.currentChunk;
    table->chunkWidth = from.chunkWidth;
    table->height = from.height;
    table->chunks = from.chunks;
    return table;
}

// Encodes the picture, or copies the table a picture of the very same
// pixel rows was encoded to (keep_decoded_pictures).
std::unique_ptr<CRunLengthTable> EncodeOrCopyRunLengths(const std::uint8_t* pixels, std::int32_t pitch,
                                                        std::int32_t width, std::int32_t height,
                                                        std::int32_t chunkCount) {
    // Unusable input also goes this way: the encoder does the checking and returns null, and the
    // copy below never sees a null pointer or a bad size.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width || !keeping_decoded_pictures())
        return EncodeRunLengthTable(pixels, pitch, width, height, chunkCount);
    // Packed without gaps, so two surfaces that differ only in pitch or in their padding bytes
    // compare as equal.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    pixels + std::ptrdiff_t{y} * pitch, static_cast<std::size_t>(width));
    // The strip count is mixed in because the same pixels cut into other strips encode to another
    // table.
    const std::size_t key = KeptBytesKey(rows.data(), rows.size()) ^
                            (static_cast<std::size_t>(width) * 0x9E3779B97F4A7C15ull) ^
                            static_cast<std::size_t>(chunkCount);
    KeptRunLengthStore& kept = KeptTables();
    {
        // Held for the search and the copy, since the found entry lives in the store and another
        // thread could change it. It is released before the slow encoding.
        std::lock_guard<std::mutex> lock(kept.mutex);
        const KeptRunLengths* found = kept.Find(key, [&](const KeptRunLengths& k) {
            return k.width == width && k.height == height && k.chunkCount == chunkCount && k.rows == rows;
        });
        if (found != nullptr) return CopyRunLengthTable(found->table);
    }
    std::unique_ptr<CRunLengthTable> table = EncodeRunLengthTable(pixels, pitch, width, height, chunkCount);
    if (!table) return table;
    KeptRunLengths k;
    k.width = width;
    k.height = height;
    k.chunkCount = chunkCount;
    k.rows = std::move(rows);
    // The store needs a copy of its own, because the table itself is handed to the caller.
    k.table = std::move(*CopyRunLengthTable(*table));
    // Added up before the entry is moved into the store; afterwards its vectors could no longer be
    // measured.
    std::size_t bytes = k.rows.size();
    for (const CRunLengthChunk& chunk : k.table.chunks) bytes += chunk.tokens.size();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.Add(key, std::move(k), bytes);
    return table;
}

}  // namespace

void ForgetKeptRunLengths() {
    KeptRunLengthStore& kept = KeptTables();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.Clear();
}

bool CImage::EncodeRunLengths(std::int32_t chunkCount) {
    // An image that has a table already is refused, as its pixels are gone by then.
    if (GetBitsPerPixel() != 8 || GetBytesPerPixel() != 1 || runLengths_ != nullptr) return false;
    const std::uint8_t* pixels = GetBits();
    std::unique_ptr<CRunLengthTable> table =
        EncodeOrCopyRunLengths(pixels, GetPitch(), GetWidth(), GetHeight(), chunkCount);
    // Released before the result is tested, so that a failed encoding also gives the bits back and
    // leaves the image as it was.
    ReleaseBits();
    if (!table) return false;
    runLengths_ = std::move(table);
    // The picture now lives in its table only.
    DropSurface();
    pixelBuffer_.reset();
    pixels_ = nullptr;
    capacity_ = 0;
    encoded_ = 1;
    return true;
}

// ------------------------------------------------------------------ drawing

void DrawRunLengths(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                    const Rect& rect) {
    const CRunLengthTable* table = source.GetRunLengthTable();
    const std::int32_t shift = source.GetZoomShift();
    // Everything the walk relies on is checked here: a strip that exists, a target of 16-bit
    // pixels and a shift within the supported range.
    if (table == nullptr || table->currentChunk < 0 || table->currentChunk >= table->chunkCount ||
        static_cast<std::size_t>(table->currentChunk) >= table->chunks.size() ||
        target.GetBytesPerPixel() != 2 || shift < 0 || shift > kMaxZoomShift)
        return;
    const std::int32_t mode = source.GetBlitMode();
    // These two modes take the index as a strength, so a picture without a palette can still be
    // drawn with them.
    const bool usesPalette = mode != kBlitLighten && mode != kBlitDarkenMask;
    if (usesPalette && source.GetPalette() == nullptr) return;
    std::uint8_t* bits = target.GetBits();
    if (bits == nullptr) return;

    // The visible window: chunk columns and target rows (counted from y),
    // cut to the target so that nothing is drawn outside it.
    const std::int64_t targetWidth = target.GetWidth();
    const std::int64_t targetHeight = target.GetHeight();
    // The window is worked out in 64 bits, so that positions far outside the target cannot
    // overflow.
    std::int64_t columnLow = std::max<std::int64_t>(rect.left, 0);
    std::int64_t columnHigh = std::min<std::int64_t>(rect.right, table->chunkWidth);
    // Skips the columns left of the target: with x = -3 and shift 1 the first one is 6, which
    // lands on -3 + 3 = 0.
    if (x < 0) columnLow = std::max<std::int64_t>(columnLow, -std::int64_t{x} << shift);
    // With a target 100 wide, x = 90 and shift 1, the end is column 20; column 19 lands on 90 + 9
    // = 99, the last one inside.
    columnHigh = std::min<std::int64_t>(columnHigh, (targetWidth - x) << shift);
    // The top edge counts in strip rows and is shifted into drawn rows. With y = -4 the first four
    // drawn rows lie above the target, so drawing starts at row 4.
    const std::int64_t rowLow =
        std::max<std::int64_t>(std::max(rect.top, 0) >> shift, -std::int64_t{y});
    const std::int64_t rowHigh = std::min<std::int64_t>(rect.bottom >> shift, targetHeight - y);
    if (columnLow < columnHigh && rowLow < rowHigh) {
        const CRunLengthChunk& chunk = table->chunks[static_cast<std::size_t>(table->currentChunk)];
        const ChunkDraw draw{bits,
                             target.GetPitch(),
                             x,
                             y,
                             shift,
                             table->chunkWidth,
                             static_cast<std::int32_t>(columnLow),
                             static_cast<std::int32_t>(columnHigh),
                             rowLow,
                             rowHigh,
                             chunk.tokens.data(),
                             chunk.tokens.data() + chunk.tokens.size()};
        const bool is555 = ScreenIs555();
        const CPalette::ColourTable* colours =
            usesPalette ? &source.GetPalette()->GetTable(source.GetDrawStyle()) : nullptr;
        const ShadeTables* shades = &GetShadeTables();
        const std::int32_t alpha = std::clamp(source.GetAlpha(), 0, 31);
        // The mode is chosen once per draw; each case runs a walk compiled for its mode, which
        // spares a test at each pixel.
        switch (mode) {
            case kBlitLighten:
                WalkChunkTokens(draw, PixelPainter<kBlitLighten>{is555, colours, shades, alpha});
                break;
            case kBlitTranslucent:
                WalkChunkTokens(draw, PixelPainter<kBlitTranslucent>{is555, colours, shades, alpha});
                break;
            case kBlitDarkenMask:
                WalkChunkTokens(draw, PixelPainter<kBlitDarkenMask>{is555, colours, shades, alpha});
                break;
            default:
                WalkChunkTokens(draw, PixelPainter<kBlitSystemSurface>{is555, colours, shades, alpha});
                break;
        }
    }
    // Reached with an empty window too, so the GetBits above is matched once it has given a
    // pointer.
    target.ReleaseBits();
}

// ------------------------------------------------------------ shade tables

const ShadeTables& GetShadeTables() {
    // Built on the first call; the language makes sure this happens once even if several threads
    // arrive together.
    static const ShadeTables tables = MakeShadeTables();
    return tables;
}

// Calling this early moves the cost of building the tables out of the first draw; later calls
// change nothing.
void BuildShadeTables() { GetShadeTables(); }
