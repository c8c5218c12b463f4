#include "world/map_render.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VASTMERE_MAP_SHUFFLE 1
#endif

#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/incognita.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/minimap.h"

namespace {

Point g_lastDrawnOrigin = kInitialViewOrigin;

const CProvince& MapRenderProvinceOf(std::int32_t id) {
    const CProvince* p = GetProvince(id);
    return p != nullptr ? *p : *GetProvinceByIndex(0);
}


// The three colours the terrain texture never covers.
void ProtectedColours(std::uint16_t (&out)[3]) {
    switch (GetPixelFormat()) {
    case kPixelFormat565: out[0] = 0xFFBB, out[1] = 0xC800, out[2] = 0x6000; break;
    case kPixelFormat555: out[0] = 0x7FDB, out[1] = 0x6400, out[2] = 0x3000; break;
    default: out[0] = out[1] = out[2] = 0; break;
    }
}

struct TileSource {
    const std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Each picture index's colour in the texture's three tables, side by
    // side in the order of the renderer's texture table numbers.
    std::uint16_t colours[256][4] = {};
    // The colours the texture never covers (ProtectedColours), taken once
    // a redraw.
    std::uint16_t keep0 = 0, keep1 = 0, keep2 = 0;
};

// The texture's colours for one redraw, from the tiles' palette.
void TakeTextureColours(const CPalette& palette, TileSource& tiles) {
    const CPalette::ColourTable* tables[3] = {};
    tables[CMapBlockRenderer::kTextureBright] = &palette.GetBrightTable();
    tables[CMapBlockRenderer::kTextureNormal] = &palette.GetNormalTable();
    tables[CMapBlockRenderer::kTextureHalf] = &palette.GetHalfTable();
    for (std::int32_t p = 0; p < 256; ++p)
        for (std::int32_t t = 0; t < 3; ++t) tiles.colours[p][t] = static_cast<std::uint16_t>((*tables[t])[p] & 0xFFFF);
    std::uint16_t keep[3];
    ProtectedColours(keep);
    tiles.keep0 = keep[0], tiles.keep1 = keep[1], tiles.keep2 = keep[2];
}

// Lays the terrain texture over one rendered block (2^Zoom by 2^Zoom
// tiles, each drawn at every 2^Zoom-th of its pixels).
template <std::int32_t Zoom>
void DrawTexture(const TileSource& tiles, std::int32_t mx, std::int32_t my, std::uint8_t* out, std::int32_t pitch,
                 std::int32_t rowsLeft, const std::uint8_t (&tables)[64][64]) {
    const std::uint16_t keep0 = tiles.keep0, keep1 = tiles.keep1, keep2 = tiles.keep2;
    // The tile picture's fields in locals: the pixels written below could
    // otherwise be any of them, read again per pixel.
    const std::uint8_t* const bits = tiles.bits;
    const std::int64_t tilePitch = tiles.pitch;
    const std::int32_t width = tiles.width, height = tiles.height;
    const std::uint16_t(*const colours)[4] = tiles.colours;
    constexpr std::int32_t n = 1 << Zoom;
    constexpr std::int32_t t = 32 >> Zoom;
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::uint16_t e = CGameMapBase::GetTileIndex((mx >> 5) + j, (my >> 5) + i);
            const std::int32_t tileY = 32 * (e >> 8), tileX = 32 * (e & 255);
            // A tile outside the picture gives no texture there.
            if (tileX + 32 > width || tileY + 32 > height) continue;
            for (std::int32_t k = 0; k < t && i * t + k < rowsLeft; ++k) {
                const std::uint8_t* src = bits + static_cast<std::int64_t>(tileY + (k << Zoom)) * tilePitch + tileX;
                const std::int32_t by = i * t + k;
                std::uint8_t* const row = out + static_cast<std::int64_t>(by) * pitch + 2 * j * t;
                const std::uint8_t* const tableRow = tables[by] + j * t;
                for (std::int32_t l = 0; l < t; ++l) {
                    const std::uint8_t p = src[l << Zoom];
                    if (p == 0) continue;
                    std::uint16_t pixel;
                    std::memcpy(&pixel, row + 2 * l, 2);
                    if (pixel == keep0 || pixel == keep1 || pixel == keep2) continue;
                    pixel = colours[p][tableRow[l]];
                    std::memcpy(row + 2 * l, &pixel, 2);
                }
            }
        }
    }
}

// The texture's samples of each tile at one zoom, per texture table, made
// when a render first needs them: row by row the colour of each sample
// and a mask of 0xFFFF where the sample has one (picture index 0 leaves
// the map's pixel). A block whose pixels all take one table lays them
// without looking anything up per pixel.
class TileSamples {
public:
    void Reset(const TileSource& tiles, std::int32_t zoom) {
        tiles_ = &tiles;
        zoom_ = zoom;
        side_ = 32 >> zoom;
        columns_ = tiles.width / 32;
        rows_ = tiles.height / 32;
        slots_.assign(static_cast<std::size_t>(std::max(columns_ * rows_, 0)) * 3, -1);
        pool_.clear();
    }
    // The samples of a tile for a table: side * side colours, then as
    // many masks; null for a tile outside the picture. Valid until the
    // next call.
    const std::uint16_t* Get(std::uint16_t e, std::int32_t table) {
        const std::int32_t column = e & 255, row = e >> 8;
        if (column >= columns_ || row >= rows_) return nullptr;
        std::int32_t& slot = slots_[static_cast<std::size_t>((row * columns_ + column) * 3 + table)];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(pool_.size());
            const std::int32_t count = side_ * side_;
            pool_.resize(pool_.size() + 2 * static_cast<std::size_t>(count));
            std::uint16_t* const colour = pool_.data() + slot;
            std::uint16_t* const mask = colour + count;
            for (std::int32_t k = 0; k < side_; ++k) {
                const std::uint8_t* src = tiles_->bits + static_cast<std::int64_t>(32 * row + (k << zoom_)) * tiles_->pitch + 32 * column;
                for (std::int32_t l = 0; l < side_; ++l) {
                    const std::uint8_t p = src[l << zoom_];
                    colour[k * side_ + l] = tiles_->colours[p][table];
                    mask[k * side_ + l] = p != 0 ? 0xFFFF : 0;
                }
            }
        }
        return pool_.data() + slot;
    }

private:
    const TileSource* tiles_ = nullptr;
    std::int32_t zoom_ = 0, side_ = 32, columns_ = 0, rows_ = 0;
    std::vector<std::int32_t> slots_;
    std::vector<std::uint16_t> pool_;
};

// The same texture as DrawTexture lays, for a block whose pixels all take
// one table: each pixel is a select between the map's and the sample's,
// with no branch, which the compiler does several pixels at a time.
template <std::int32_t Zoom>
void DrawTextureOneTable(const TileSource& tiles, TileSamples& samples, std::int32_t table, std::int32_t mx,
                         std::int32_t my, std::uint8_t* out, std::int32_t pitch, std::int32_t rowsLeft) {
    const std::uint16_t keep0 = tiles.keep0, keep1 = tiles.keep1, keep2 = tiles.keep2;
    constexpr std::int32_t n = 1 << Zoom;
    constexpr std::int32_t t = 32 >> Zoom;
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::uint16_t* const colour =
                samples.Get(CGameMapBase::GetTileIndex((mx >> 5) + j, (my >> 5) + i), table);
            if (colour == nullptr) continue;
            const std::uint16_t* const mask = colour + t * t;
            for (std::int32_t k = 0; k < t && i * t + k < rowsLeft; ++k) {
                std::uint16_t row[t];
                std::uint8_t* const at = out + static_cast<std::int64_t>(i * t + k) * pitch + 2 * j * t;
                std::memcpy(row, at, sizeof row);
                for (std::int32_t l = 0; l < t; ++l) {
                    const std::uint16_t pixel = row[l];
                    const bool kept = (pixel == keep0) | (pixel == keep1) | (pixel == keep2);
                    const auto take = static_cast<std::uint16_t>(mask[k * t + l] & (kept ? 0 : 0xFFFF));
                    row[l] = static_cast<std::uint16_t>((colour[k * t + l] & take) | (pixel & ~take));
                }
                std::memcpy(at, row, sizeof row);
            }
        }
    }
}

void DrawTexture(const TileSource& tiles, TileSamples& samples, std::int32_t table, std::int32_t mx, std::int32_t my,
                 std::int32_t zoom, std::uint8_t* out, std::int32_t pitch, std::int32_t rowsLeft,
                 const std::uint8_t (&tables)[64][64]) {
    if (table >= 0) {
        switch (zoom) {
        case 0: DrawTextureOneTable<0>(tiles, samples, table, mx, my, out, pitch, rowsLeft); break;
        case 1: DrawTextureOneTable<1>(tiles, samples, table, mx, my, out, pitch, rowsLeft); break;
        default: DrawTextureOneTable<2>(tiles, samples, table, mx, my, out, pitch, rowsLeft); break;
        }
        return;
    }
    switch (zoom) {
    case 0: DrawTexture<0>(tiles, mx, my, out, pitch, rowsLeft, tables); break;
    case 1: DrawTexture<1>(tiles, mx, my, out, pitch, rowsLeft, tables); break;
    default: DrawTexture<2>(tiles, mx, my, out, pitch, rowsLeft, tables); break;
    }
}

}  // namespace

// ------------------------------------------------------------ block renderer

namespace {

// A leaf's edge of 2^k shades along the stride, from its own shade towards
// the shade just beyond its end (8.24 fixed point, truncating).
void InterpolateEdge(std::uint8_t* at, std::ptrdiff_t stride, std::int32_t k, std::int32_t s) {
    // A leaf of one pixel (most of an edge at the farther zooms) is its
    // own shade.
    if (k == 0) {
        *at = static_cast<std::uint8_t>(s);
        return;
    }
    const std::int32_t size = 1 << k;
    const std::int64_t b = at[size * stride];
    const std::int64_t step = ((b - s) * (std::int64_t{1} << 24)) >> k;
    for (std::int32_t i = 0; i < size; ++i)
        at[i * stride] = static_cast<std::uint8_t>((std::int64_t{s} * (1 << 24) + i * step) >> 24);
}

}  // namespace

CMapBlockRenderer& GetMapBlockRenderer() {
    static CMapBlockRenderer renderer;
    return renderer;
}

// A subtree's bits read past, and its values counted past.
void CMapBlockRenderer::SkipSubtree(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t k) {
    if (!codec.ReadWalkBit(bits)) {
        ++bits.index;
        return;
    }
    if (k <= 1) {
        bits.index += 4;
        return;
    }
    for (int i = 0; i < 4; ++i) SkipSubtree(codec, bits, k - 1);
}

namespace {

void AddLeaf(EdgeLeaves& leaves, std::int32_t at, std::int32_t k, std::uint8_t s) {
    if (leaves.count >= 32) return;
    leaves.at[leaves.count] = static_cast<std::uint8_t>(at);
    leaves.k[leaves.count] = static_cast<std::uint8_t>(k);
    leaves.s[leaves.count] = s;
    ++leaves.count;
}

}  // namespace

void CMapBlockRenderer::CollectLeftLeaves(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t y0, std::int32_t k,
                                          EdgeLeaves& leaves) {
    for (;;) {
        std::uint8_t s;
        if (!codec.ReadWalkBit(bits)) {
            codec.TakeWalkIndex(bits, s);
            AddLeaf(leaves, y0, k, s);
            return;
        }
        if (k <= 1) {
            std::int32_t entries[4];
            std::uint8_t v[4];
            codec.TakeFourWalkIndices(bits, entries, v);
            AddLeaf(leaves, y0 + 1, 0, v[1]);
            AddLeaf(leaves, y0, 0, v[3]);
            return;
        }
        const std::int32_t half = 1 << (k - 1);
        SkipSubtree(codec, bits, k - 1);
        CollectLeftLeaves(codec, bits, y0 + half, k - 1, leaves);
        SkipSubtree(codec, bits, k - 1);
        --k;
    }
}

void CMapBlockRenderer::CollectTopLeaves(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t x0, std::int32_t k,
                                         EdgeLeaves& leaves) {
    for (;;) {
        std::uint8_t s;
        if (!codec.ReadWalkBit(bits)) {
            codec.TakeWalkIndex(bits, s);
            AddLeaf(leaves, x0, k, s);
            return;
        }
        if (k <= 1) {
            std::int32_t entries[4];
            std::uint8_t v[4];
            codec.TakeFourWalkIndices(bits, entries, v);
            AddLeaf(leaves, x0 + 1, 0, v[2]);
            AddLeaf(leaves, x0, 0, v[3]);
            return;
        }
        const std::int32_t half = 1 << (k - 1);
        SkipSubtree(codec, bits, k - 1);
        SkipSubtree(codec, bits, k - 1);
        CollectTopLeaves(codec, bits, x0 + half, k - 1, leaves);
        --k;
    }
}

void CMapBlockRenderer::CollectLeftEdge(CGameMapCodec& codec, EdgeLeaves& leaves) {
    leaves.count = 0;
    codec.RewindWalk();
    MapWalkBits bits = codec.TakeWalkBits();
    CollectLeftLeaves(codec, bits, 0, 5, leaves);
    codec.PutWalkBits(bits);
}

void CMapBlockRenderer::CollectTopEdge(CGameMapCodec& codec, EdgeLeaves& leaves) {
    leaves.count = 0;
    codec.RewindWalk();
    MapWalkBits bits = codec.TakeWalkBits();
    CollectTopLeaves(codec, bits, 0, 5, leaves);
    codec.PutWalkBits(bits);
}

void CMapBlockRenderer::LayLeftEdge(const EdgeLeaves& leaves) {
    for (std::int32_t i = 0; i < leaves.count; ++i) InterpolateEdge(&shade[leaves.at[i]][32], 64, leaves.k[i], leaves.s[i]);
}

void CMapBlockRenderer::LayTopEdge(const EdgeLeaves& leaves) {
    for (std::int32_t i = 0; i < leaves.count; ++i) InterpolateEdge(&shade[32][leaves.at[i]], 1, leaves.k[i], leaves.s[i]);
}

namespace {

// The row of the shaded colour table for an interpolated shade less the
// fog term and the province's shade offset: rows 4 (palest) to 127.
inline std::int32_t ShadeRow(std::int32_t shadeLessTerm, std::int32_t offset) {
    return std::clamp(shadeLessTerm - offset + 47, 4, 127);
}

// A leaf's row of 2^k texture table numbers, in stores of fixed size (a
// call to memset costs more than the few bytes of most leaves).
inline void FillRow(std::uint8_t* at, std::uint8_t c, std::int32_t k) {
    const std::uint64_t eight = 0x0101010101010101ULL * c;
    switch (k) {
    case 0: *at = c; break;
    case 1: std::memcpy(at, &eight, 2); break;
    case 2: std::memcpy(at, &eight, 4); break;
    default:
        for (std::int32_t i = 0; i < (1 << k); i += 8) std::memcpy(at + i, &eight, 8);
        break;
    }
}

}  // namespace

template <bool ReadTerm>
std::uint16_t CMapBlockRenderer::PixelOf(std::int32_t x, std::int32_t y, std::int32_t v, std::int32_t entry) const {
    if constexpr (!ReadTerm) {
        if (const std::uint16_t* const shifted = listShifted_[entry]) return shifted[v];
        return table_[ShadeRow(v, listOffset_[entry]) * kShadeColumns + (listColour_[entry] & 63)];
    } else {
        const std::int32_t t = term[y][x];
        const std::uint16_t* const column = listColumn_[entry];
        if (column != nullptr) return column[std::max(v - t + listBias_[entry], 0)];
        return table_[ShadeRow(v - t, listOffset_[entry]) * kShadeColumns + (listColour_[entry] & 63)];
    }
}

const std::uint16_t* CMapBlockRenderer::ColumnOf(std::int32_t colour) {
    const std::int32_t c = colour & 63;
    const std::uint64_t bit = std::uint64_t{1} << c;
    std::uint16_t* const column = columns_[c];
    if ((columnsBuilt_ & bit) == 0) {
        for (std::int32_t i = 0; i < kColumnLength; ++i)
            column[i] = table_[std::clamp(i - kColumnZero, 4, 127) * kShadeColumns + c];
        columnsBuilt_ |= bit;
    }
    return column;
}

// The deepest node size whose walk is inlined into its parent's. Under
// the address sanitizer (the test build) no walk is inlined: the inlined
// levels' few huge functions cost the compiler minutes more there, and the
// walk draws the same pixels either way.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTMERE_MAP_WALK_NOT_INLINED
#endif
#endif
#ifdef VASTMERE_MAP_WALK_NOT_INLINED
#undef VASTMERE_MAP_WALK_NOT_INLINED
constexpr std::int32_t kInlinedNodeLevel = 0;
#else
constexpr std::int32_t kInlinedNodeLevel = 1;
#endif

namespace {

// The edges a child of a node on the given edges may lie on, the child
// `right` and `below` of its parent's top-left corner or not: one right
// of it is on no left edge, one below it on no top edge. Where the walk
// is not inlined (the test build) every node tests its place: four copies
// of each level cost the compiler minutes there and draw the same pixels.
template <std::int32_t Edge, bool Right, bool Below>
inline constexpr std::int32_t kChildEdge =
    kInlinedNodeLevel == 0 ? 3 : Edge & (Right ? ~1 : 3) & (Below ? ~2 : 3);

}  // namespace

template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
CGameMapCodec::WalkBits CMapBlockRenderer::WalkLevel(CGameMapCodec& codec, CGameMapCodec::WalkBits bits,
                                                     std::int32_t x0, std::int32_t y0) {
    WalkNode<K, ReadTerm, FillTexture, Record, Edge>(codec, bits, x0, y0);
    return bits;
}

template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
void CMapBlockRenderer::WalkNode(CGameMapCodec& codec, CGameMapCodec::WalkBits& bits, std::int32_t x0,
                                 std::int32_t y0) {
    if constexpr (K == 2) {
        // A node of 4 by 4 pixels reads its own bit and, when split, its
        // four children's right after it (a child of 2 by 2 pixels reads
        // one bit and no more): the five bits are read at once, and the
        // children's four pick one of 16 straight runs of code, in place
        // of a branch on each. The values of such a node (16 at most) are
        // then read without a check on each.
        if (bits.left >= 5 && codec.HasWalkValues(bits, 16)) [[likely]] {
            const auto five = static_cast<std::uint32_t>(bits.buffer & 31);
            if ((five & 1) == 0) {
                bits.buffer >>= 1;
                --bits.left;
                std::uint8_t s;
                const std::int32_t entry = codec.TakeWalkIndexUnchecked(bits, s);
                WalkLeafAt<2, ReadTerm, FillTexture, Record, Edge>(x0, y0, entry, s);
                return;
            }
            bits.buffer >>= 5;
            bits.left -= 5;
            switch (five >> 1) {
#define VASTMERE_MAP_QUAD(n) \
    case n: WalkQuad<n, ReadTerm, FillTexture, Record, Edge>(codec, bits, x0, y0); return;
                VASTMERE_MAP_QUAD(0) VASTMERE_MAP_QUAD(1) VASTMERE_MAP_QUAD(2) VASTMERE_MAP_QUAD(3)
                VASTMERE_MAP_QUAD(4) VASTMERE_MAP_QUAD(5) VASTMERE_MAP_QUAD(6) VASTMERE_MAP_QUAD(7)
                VASTMERE_MAP_QUAD(8) VASTMERE_MAP_QUAD(9) VASTMERE_MAP_QUAD(10) VASTMERE_MAP_QUAD(11)
                VASTMERE_MAP_QUAD(12) VASTMERE_MAP_QUAD(13) VASTMERE_MAP_QUAD(14)
                default: WalkQuad<15, ReadTerm, FillTexture, Record, Edge>(codec, bits, x0, y0); return;
#undef VASTMERE_MAP_QUAD
            }
        }
    }
    if (codec.ReadWalkBit(bits)) {
        if constexpr (K <= 1) {
            std::int32_t entries[4];
            std::uint8_t values[4];
            codec.TakeFourWalkIndices(bits, entries, values);
            for (std::int32_t n = 0; n < 4; ++n)
                if (entries[n] < 0) entries[n] = NoValue();
            WalkPixelsAt<ReadTerm, FillTexture, Record, Edge>(x0, y0, entries, values);
        } else {
            constexpr std::int32_t half = 1 << (K - 1);
            if constexpr (K - 1 <= kInlinedNodeLevel) {
                WalkNode<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, true>>(codec, bits, x0 + half, y0 + half);
                WalkNode<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, false, true>>(codec, bits, x0, y0 + half);
                WalkNode<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, false>>(codec, bits, x0 + half, y0);
                WalkNode<K - 1, ReadTerm, FillTexture, Record, Edge>(codec, bits, x0, y0);
            } else {
                bits = WalkLevel<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, true>>(codec, bits, x0 + half,
                                                                                                       y0 + half);
                bits = WalkLevel<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, false, true>>(codec, bits, x0,
                                                                                                        y0 + half);
                bits = WalkLevel<K - 1, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, false>>(codec, bits, x0 + half,
                                                                                                        y0);
                bits = WalkLevel<K - 1, ReadTerm, FillTexture, Record, Edge>(codec, bits, x0, y0);
            }
        }
        return;
    }
    std::uint8_t s;
    std::int32_t entry = codec.TakeWalkIndex(bits, s);
    if (entry < 0) entry = NoValue();
    WalkLeafAt<K, ReadTerm, FillTexture, Record, Edge>(x0, y0, entry, s);
}

template <std::int32_t Pattern, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
void CMapBlockRenderer::WalkQuad(CGameMapCodec& codec, CGameMapCodec::WalkBits& bits, std::int32_t x0, std::int32_t y0) {
    // The children bottom right first, as the bits give them; bit n of
    // the pattern splits child n into four single pixels.
    std::int32_t i = bits.index;
    WalkQuadChild<(Pattern & 1) != 0, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, true>>(codec, i, x0 + 2, y0 + 2);
    WalkQuadChild<(Pattern & 2) != 0, ReadTerm, FillTexture, Record, kChildEdge<Edge, false, true>>(codec, i, x0, y0 + 2);
    WalkQuadChild<(Pattern & 4) != 0, ReadTerm, FillTexture, Record, kChildEdge<Edge, true, false>>(codec, i, x0 + 2, y0);
    WalkQuadChild<(Pattern & 8) != 0, ReadTerm, FillTexture, Record, Edge>(codec, i, x0, y0);
    bits.index = i;
}

template <bool Split, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
void CMapBlockRenderer::WalkQuadChild(const CGameMapCodec& codec, std::int32_t& i, std::int32_t x0, std::int32_t y0) {
    if constexpr (Split) {
        std::int32_t entries[4];
        std::uint8_t values[4];
        codec.FourWalkIndicesUnchecked(i, entries, values);
        i += 4;
        WalkPixelsAt<ReadTerm, FillTexture, Record, Edge>(x0, y0, entries, values);
    } else {
        std::uint8_t s;
        const std::int32_t entry = codec.WalkIndexUnchecked(i, s);
        ++i;
        WalkLeafAt<1, ReadTerm, FillTexture, Record, Edge>(x0, y0, entry, s);
    }
}

template <bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
void CMapBlockRenderer::WalkPixelsAt(std::int32_t x0, std::int32_t y0, std::int32_t (&entries)[4],
                                     const std::uint8_t (&values)[4]) {
    // Four single pixels, bottom right first.
    static constexpr std::int32_t kAt[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    if constexpr (Record) {
        for (std::int32_t n = 0; n < 4; ++n) {
            const std::int32_t x = x0 + kAt[n][0], y = y0 + kAt[n][1];
            shade[y][x] = values[n];
            recCell_[y][x] = static_cast<std::uint16_t>(entries[n] << 8 | values[n]);
        }
    } else {
        // The four pixels are worked out before anything is stored:
        // a store into the block's bytes could otherwise be any of
        // the renderer's fields, read again for the next pixel.
        std::uint16_t pixels[4];
        for (std::int32_t n = 0; n < 4; ++n)
            pixels[n] = PixelOf<ReadTerm>(x0 + kAt[n][0], y0 + kAt[n][1], values[n], entries[n]);
        std::uint8_t* const top = out_ + static_cast<std::int64_t>(y0) * pitch_ + 2 * x0;
        std::uint8_t* const bottom = top + pitch_;
        std::memcpy(bottom + 2, &pixels[0], 2);
        std::memcpy(bottom, &pixels[1], 2);
        std::memcpy(top + 2, &pixels[2], 2);
        std::memcpy(top, &pixels[3], 2);
        for (std::int32_t n = 0; n < 4; ++n) {
            const std::int32_t x = x0 + kAt[n][0], y = y0 + kAt[n][1];
            shade[y][x] = values[n];
            if constexpr (FillTexture) textureTable[y][x] = listTexture_[entries[n]];
        }
    }
    if ((Edge & 1) != 0 && x0 == 0) {
        AddLeaf(walkedLeft, y0 + 1, 0, values[1]);
        AddLeaf(walkedLeft, y0, 0, values[3]);
    }
    if ((Edge & 2) != 0 && y0 == 0) {
        AddLeaf(walkedTop, x0 + 1, 0, values[2]);
        AddLeaf(walkedTop, x0, 0, values[3]);
    }
}

template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
void CMapBlockRenderer::WalkLeafAt(std::int32_t x0, std::int32_t y0, std::int32_t entry, std::uint8_t s) {
    if ((Edge & 1) != 0 && x0 == 0) AddLeaf(walkedLeft, y0, K, s);
    if ((Edge & 2) != 0 && y0 == 0) AddLeaf(walkedTop, x0, K, s);
    DrawLeaf<K, ReadTerm, FillTexture, Record>(x0, y0, entry, s);
}

template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record>
void CMapBlockRenderer::DrawLeaf(std::int32_t x0, std::int32_t y0, std::int32_t entry, std::int32_t s) {
    constexpr std::int32_t size = 1 << K;
    const std::int32_t tl = s, tr = shade[y0][x0 + size], bl = shade[y0 + size][x0], br = shade[y0 + size][x0 + size];
    std::int32_t left = tl * 65536, right = tr * 65536;
    const std::int32_t leftStep = ((bl - tl) * 65536) >> K;
    const std::int32_t rightStep = ((br - tr) * 65536) >> K;
    const std::int32_t topStep = ((tr - tl) * 65536) >> K;
    const std::int32_t round = withTerm_ ? 0 : 32768;
    for (std::int32_t i = 0; i < size; ++i) shade[y0][x0 + i] = static_cast<std::uint8_t>((tl * 65536 + i * topStep + round) >> 16);
    if constexpr (Record) {
        // Each pixel's shade as the drawing loops below work it out.
        std::uint16_t(*const cells)[32] = recCell_;
        const std::int32_t e = entry << 8;
        for (std::int32_t i = 0; i < size; ++i) {
            const std::int32_t y = y0 + i;
            shade[y][x0] = static_cast<std::uint8_t>((left + round) >> 16);
            const std::int32_t across = (left - right) >> K;
            const std::int32_t first = right + 32768 + (size - 1) * across;
            std::uint16_t* const row = &cells[y][x0];
            if (K >= 3 && (first >> 16) == ((first - (size - 1) * across) >> 16)) {
                std::fill_n(row, size, static_cast<std::uint16_t>(e | ((first >> 16) & 255)));
            } else {
                for (std::int32_t j = 0; j < size; ++j)
                    row[j] = static_cast<std::uint16_t>(e | (((first - j * across) >> 16) & 255));
            }
            left += leftStep;
            right += rightStep;
        }
        return;
    }
    const std::uint8_t table = listTexture_[entry];
    // The pixels as PixelOf gives them, with what the loop reads held in
    // locals: the block's bytes written here could otherwise be any of the
    // renderer's fields, which the compiler would read again per pixel.
    std::uint8_t* const out = out_;
    const std::int64_t pitch = pitch_;
    // Shades between 0 and 63 at the corners stay within the colour's
    // column; any other corner (or a column-less colour) takes the table.
    const std::uint16_t* const column = ((tr | bl | br) & ~63) == 0 ? listColumn_[entry] : nullptr;
    const std::int32_t bias = listBias_[entry];
    const std::int32_t offset = listOffset_[entry];
    const std::uint16_t* const shades = table_ + (listColour_[entry] & 63);
    for (std::int32_t i = 0; i < size; ++i) {
        const std::int32_t y = y0 + i;
        shade[y][x0] = static_cast<std::uint8_t>((left + round) >> 16);
        if constexpr (FillTexture) FillRow(&textureTable[y][x0], table, K);
        std::uint8_t* const row = out + y * pitch + 2 * x0;
        const std::int32_t across = (left - right) >> K;
        // The row's first pixel is `across` a pixel beyond its last, whose
        // shade is `right`.
        const std::int32_t first = right + 32768 + (size - 1) * across;
        if (column != nullptr) {
            if constexpr (ReadTerm) {
                const std::uint8_t* const termRow = term[y] + x0;
                for (std::int32_t j = 0; j < size; ++j) {
                    const std::int32_t v = (first - j * across) >> 16;
                    const std::uint16_t pixel = column[std::max(v - termRow[j] + bias, 0)];
                    std::memcpy(row + 2 * j, &pixel, 2);
                }
            } else {
                const std::uint16_t* const shifted = column + bias;
                // The shades along a row run one way: a row of a large leaf
                // whose two ends take one shade (the sea's, mostly) is one
                // colour, laid without a read per pixel.
                if (K >= 3 && (first >> 16) == ((first - (size - 1) * across) >> 16)) {
                    const std::uint16_t pixel = shifted[first >> 16];
                    std::uint16_t line[size];
                    std::fill_n(line, size, pixel);
                    std::memcpy(row, line, sizeof line);
                } else {
                    for (std::int32_t j = 0; j < size; ++j) {
                        const std::uint16_t pixel = shifted[(first - j * across) >> 16];
                        std::memcpy(row + 2 * j, &pixel, 2);
                    }
                }
            }
        } else if constexpr (ReadTerm) {
            const std::uint8_t* const termRow = term[y] + x0;
            for (std::int32_t j = 0; j < size; ++j) {
                const std::int32_t v = (first - j * across) >> 16;
                const std::uint16_t pixel = shades[ShadeRow(v - termRow[j], offset) * kShadeColumns];
                std::memcpy(row + 2 * j, &pixel, 2);
            }
        } else {
            for (std::int32_t j = 0; j < size; ++j) {
                const std::int32_t v = (first - j * across) >> 16;
                const std::uint16_t pixel = shades[ShadeRow(v, offset) * kShadeColumns];
                std::memcpy(row + 2 * j, &pixel, 2);
            }
        }
        left += leftStep;
        right += rightStep;
    }
}

bool CMapBlockRenderer::AnyTerm() const {
    std::uint64_t any = 0;
    const auto* words = reinterpret_cast<const unsigned char*>(term);
    for (std::size_t i = 0; i < sizeof term; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, words + i, 8);
        any |= word;
    }
    return any != 0;
}

void CMapBlockRenderer::RenderBlock(CGameMapCodec& codec, std::uint8_t* out, std::int32_t pitch, bool withTerm,
                                    bool termRead) {
    out_ = out;
    pitch_ = pitch;
    withTerm_ = withTerm;
    // A term of zeros darkens nothing: the plain loop draws the same.
    readTerm_ = withTerm && termRead && AnyTerm();
    const std::int32_t entries = std::min(codec.GetListCount(), 256);
    std::int32_t ids[256];
    for (std::int32_t i = 0; i < entries; ++i) ids[i] = codec.GetListEntry(i);
    PrepareList(entries, ids);
    // The texture table of each pixel is kept only where the block's
    // provinces take different tables; a walk that ran past the values
    // (and drew province 0, of another table) is walked again to keep it.
    const bool fillTexture = blockTexture_ < 0;
    noValue_ = 256;
    Walk(codec, fillTexture);
    if (pastValues_ && listTexture_[256] != blockTexture_) {
        blockTexture_ = -1;
        if (!fillTexture) Walk(codec, true);
    }
}

void CMapBlockRenderer::PrepareList(std::int32_t entries, const std::int32_t* ids) {
    if (table_ != GetShadedColourTable()) ForgetColours();
    table_ = GetShadedColourTable();
    for (std::int32_t i = 0; i < entries; ++i) {
        const CProvince& p = MapRenderProvinceOf(ids[i]);
        listColour_[i] = p.GetMapColour();
        listOffset_[i] = p.GetMapShadeOffset();
    }
    const CProvince& none = MapRenderProvinceOf(0);
    listColour_[256] = none.GetMapColour();
    listOffset_[256] = none.GetMapShadeOffset();
    auto prepare = [this](std::int32_t i) {
        const std::int32_t colour = listColour_[i], offset = listOffset_[i];
        // The texture's bright table under the palest shades (the selected
        // province), its half table under dimmed colours.
        const auto code = static_cast<std::uint8_t>((colour & 32) + offset);
        listTexture_[i] = code < 8 ? kTextureBright : code < 32 ? kTextureNormal : kTextureHalf;
        // An offset that keeps shades 0..63 less any fog term inside the
        // column reads it; another (the game sets none) reads the table.
        const bool inColumn = offset >= kColumnZero + 47 - (kColumnLength - 64) && offset <= kColumnZero + 47;
        listColumn_[i] = inColumn ? ColumnOf(colour) : nullptr;
        listBias_[i] = kColumnZero + 47 - offset;
        listShifted_[i] = inColumn ? listColumn_[i] + listBias_[i] : nullptr;
    };
    for (std::int32_t i = 0; i < entries; ++i) prepare(i);
    prepare(256);
    // Province 0's entry serves only a walk that runs past the values.
    blockTexture_ = entries > 0 ? listTexture_[0] : listTexture_[256];
    for (std::int32_t i = 1; i < entries; ++i)
        if (listTexture_[i] != blockTexture_) blockTexture_ = -1;
}

void CMapBlockRenderer::Walk(CGameMapCodec& codec, bool fillTexture) {
    pastValues_ = false;
    walkedLeft.count = walkedTop.count = 0;
    codec.RewindWalk();
    if (readTerm_) {
        if (fillTexture)
            codec.PutWalkBits(WalkLevel<5, true, true>(codec, codec.TakeWalkBits(), 0, 0));
        else
            codec.PutWalkBits(WalkLevel<5, true, false>(codec, codec.TakeWalkBits(), 0, 0));
    } else {
        if (fillTexture)
            codec.PutWalkBits(WalkLevel<5, false, true>(codec, codec.TakeWalkBits(), 0, 0));
        else
            codec.PutWalkBits(WalkLevel<5, false, false>(codec, codec.TakeWalkBits(), 0, 0));
    }
}

namespace {

// A walked block's pairs into its kept block, shades and entries apart.
// The kept blocks of a redraw (megabytes) are written once and read again
// at a later redraw at the earliest: on x86 the stores go around the
// caches, which neither read the kept block's old bytes in nor evict the
// redraw's working data.
void KeepWalked(const std::uint16_t (&from)[32][32], DecodedMapBlock& to) {
    const std::uint16_t* const in = &from[0][0];
    std::uint8_t* const shades = &to.cell[0][0];
    if (to.entries == nullptr) to.entries = std::make_unique_for_overwrite<std::uint8_t[]>(32 * 32);
    std::uint8_t* const entries = to.entries.get();
#if defined(__x86_64__)
    const __m128i low = _mm_set1_epi16(255);
    for (std::int32_t i = 0; i < 32 * 32; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        _mm_stream_si128(reinterpret_cast<__m128i*>(shades + i),
                         _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
        _mm_stream_si128(reinterpret_cast<__m128i*>(entries + i),
                         _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#else
    for (std::int32_t i = 0; i < 32 * 32; ++i) {
        shades[i] = static_cast<std::uint8_t>(in[i] & 255);
        entries[i] = static_cast<std::uint8_t>(in[i] >> 8);
    }
#endif
}

// A kept block's pairs as walked, from its shades and entries.
void TakeWalked(const DecodedMapBlock& from, std::uint16_t (&to)[32][32]) {
    const std::uint8_t* const shades = &from.cell[0][0];
    const std::uint8_t* const entries = from.entries.get();
    std::uint16_t* const out = &to[0][0];
    for (std::int32_t i = 0; i < 32 * 32; ++i) out[i] = static_cast<std::uint16_t>(entries[i] << 8 | shades[i]);
}

}  // namespace

void CMapBlockRenderer::RenderAndKeepBlock(CGameMapCodec& codec, std::uint8_t* out, std::int32_t pitch, bool withTerm,
                                           bool termRead, bool keepTexture, DecodedMapBlock& into) {
    withTerm_ = withTerm;
    const std::int32_t entries = std::min(codec.GetListCount(), 255);
    into.withTerm = withTerm;
    into.recordCount = static_cast<std::uint16_t>(entries);
    for (std::int32_t i = 0; i < entries; ++i) into.list[i] = codec.GetRecordListEntry(i);
    recCell_ = walkedCell_;
    // The shades a leaf lays lie between its corners': the block's own
    // (6-bit) values and its neighbours' in the grid's right column and
    // bottom row.
    std::uint8_t highest = 63;
    for (std::int32_t i = 0; i <= 32; ++i) highest = std::max({highest, shade[i][32], shade[32][i]});
    noValue_ = entries;
    pastValues_ = false;
    walkedLeft.count = walkedTop.count = 0;
    codec.RewindWalk();
    codec.PutWalkBits(WalkLevel<5, false, false, true>(codec, codec.TakeWalkBits(), 0, 0));
    noValue_ = 256;
    recCell_ = nullptr;
    into.list[entries] = 0;
    into.listCount = static_cast<std::uint16_t>(entries + (pastValues_ ? 1 : 0));
    into.maxShade = static_cast<std::uint8_t>(highest);
    const std::int32_t values = codec.GetValueCount();
    into.edges.corner = values > 0 ? codec.GetShade(values - 1) : 0;
    into.edges.left = walkedLeft;
    into.edges.top = walkedTop;
    into.edges.ready = true;
    into.numbered = false;
    into.numberable = true;
    into.pairCount = 0;
    KeepWalked(walkedCell_, into);
    // The list as the decoding just resolved it colours the block from
    // its walk, still at hand.
    std::int32_t ids[256];
    for (std::int32_t i = 0; i < entries; ++i) ids[i] = codec.GetListEntry(i);
    keptFromWalk_ = walkedCell_;
    ColourResolvedBlock(into, ids, out, pitch, withTerm, termRead, keepTexture);
    keptFromWalk_ = nullptr;
}

// Each pixel's pair of an entry and a shade, numbered in the order of
// their entries and shades; false past 256 pairs. The pairs are marked
// first (a store a pixel, with no branch and no store read back), the
// marks then found a word at a time among the entries' shades up to the
// block's highest and numbered, and each pixel's number read last.
bool CMapBlockRenderer::NumberPairs(DecodedMapBlock& block, const std::uint16_t (*keys)[32]) {
    std::uint8_t* const seen = pairSeen_;
    std::uint8_t* const slot = pairSlot_;
    const std::uint16_t* const walked = &keys[0][0];
    for (std::int32_t i = 0; i < 32 * 32; ++i) seen[walked[i]] = 1;
    // Every entry a walk gives is below the record's count (255 at most
    // here) or that count itself (a walk past the values), and every
    // shade is at most maxShade.
    const std::int32_t lastEntry = std::min<std::int32_t>(block.recordCount, 255);
    const std::int32_t words = block.maxShade / 8 + 1;
    std::int32_t count = 0;
    for (std::int32_t e = 0; e <= lastEntry; ++e) {
        std::uint8_t* const marks = seen + e * 256;
        for (std::int32_t w = 0; w < words; ++w) {
            std::uint64_t word;
            std::memcpy(&word, marks + 8 * w, 8);
            if (word == 0) continue;
            std::memset(marks + 8 * w, 0, 8);
            do {
                const std::int32_t v = 8 * w + __builtin_ctzll(word) / 8;
                slot[e * 256 + v] = static_cast<std::uint8_t>(count);
                if (count < 256) block.pair[count] = static_cast<std::uint16_t>(e << 8 | v);
                ++count;
                word &= word - 1;
            } while (word != 0);
        }
    }
    if (count > 256) return false;
    // Eight pixels' numbers to a store.
    std::uint8_t* const cells = &block.cell[0][0];
    for (std::int32_t i = 0; i < 32 * 32; i += 8) {
        std::uint64_t eight = 0;
        for (std::int32_t j = 0; j < 8; ++j) eight |= std::uint64_t{slot[walked[i + j]]} << (8 * j);
        if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
        std::memcpy(cells + i, &eight, 8);
    }
    block.pairCount = static_cast<std::uint16_t>(count);
    block.numbered = true;
    return true;
}

bool CMapBlockRenderer::ColourBlock(DecodedMapBlock& block, std::uint8_t* out, std::int32_t pitch, bool withTerm,
                                    bool termRead, bool keepTexture) {
    std::int32_t ids[256];
    if (!CGameMapCodec::ResolveList(block.list, block.recordCount, ids)) return false;
    if (block.numbered) {
        ColourResolvedBlock(block, ids, out, pitch, withTerm, termRead, keepTexture);
        return true;
    }
    TakeWalked(block, walkedCell_);
    if (block.numberable && !NumberPairs(block, walkedCell_)) block.numberable = false;
    keptFromWalk_ = block.numbered ? nullptr : walkedCell_;
    ColourResolvedBlock(block, ids, out, pitch, withTerm, termRead, keepTexture);
    keptFromWalk_ = nullptr;
    return true;
}

void CMapBlockRenderer::ColourResolvedBlock(const DecodedMapBlock& block, std::int32_t* ids, std::uint8_t* out,
                                            std::int32_t pitch, bool withTerm, bool termRead, bool keepTexture) {
    ids[block.recordCount] = 0;
    out_ = out;
    pitch_ = pitch;
    withTerm_ = withTerm;
    readTerm_ = withTerm && termRead && AnyTerm();
    PrepareList(block.listCount, ids);
    // A block not numbered is coloured from its pairs as walked.
    const std::uint16_t(*const keys)[32] = block.numbered ? nullptr : keptFromWalk_;
    if (blockTexture_ < 0 && keepTexture) {
        if (keys != nullptr) {
            for (std::int32_t y = 0; y < 32; ++y)
                for (std::int32_t x = 0; x < 32; ++x) textureTable[y][x] = listTexture_[keys[y][x] >> 8];
        } else {
            for (std::int32_t y = 0; y < 32; ++y)
                for (std::int32_t x = 0; x < 32; ++x) textureTable[y][x] = listTexture_[block.pair[block.cell[y][x]] >> 8];
        }
    }
    if (keys != nullptr) {
        if (readTerm_)
            ColourWalked<true>(block, keys);
        else
            ColourWalked<false>(block, keys);
    } else if (readTerm_) {
        ColourPixels<true>(block);
    } else {
        ColourPixels<false>(block);
    }
}

namespace {

#ifdef VASTMERE_MAP_SHUFFLE
// A kept block of at most 16 * Tables pairs coloured 16 pixels at a time:
// each byte of a pixel is looked up by a byte shuffle in the tables of
// its pairs' low and high bytes (a block of 16 pairs or fewer, most of
// them at the farther zooms, takes one shuffle a byte).
template <std::int32_t Tables>
[[gnu::target("ssse3")]] void ShufflePairPixels(const std::uint8_t* cells, const std::uint16_t* pixels,
                                                std::uint8_t* out, std::int64_t pitch) {
    __m128i low[Tables], high[Tables];
    for (std::int32_t t = 0; t < Tables; ++t) {
        alignas(16) std::uint8_t lowBytes[16], highBytes[16];
        for (std::int32_t i = 0; i < 16; ++i) {
            lowBytes[i] = static_cast<std::uint8_t>(pixels[16 * t + i] & 255);
            highBytes[i] = static_cast<std::uint8_t>(pixels[16 * t + i] >> 8);
        }
        low[t] = _mm_load_si128(reinterpret_cast<const __m128i*>(lowBytes));
        high[t] = _mm_load_si128(reinterpret_cast<const __m128i*>(highBytes));
    }
    const __m128i nibble = _mm_set1_epi8(15);
    for (std::int32_t y = 0; y < 32; ++y) {
        std::uint8_t* const row = out + y * pitch;
        for (std::int32_t half = 0; half < 2; ++half) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 32 * y + 16 * half));
            __m128i l, h;
            if constexpr (Tables == 1) {
                l = _mm_shuffle_epi8(low[0], c);
                h = _mm_shuffle_epi8(high[0], c);
            } else {
                const __m128i which = _mm_and_si128(_mm_srli_epi16(c, 4), nibble);
                l = _mm_setzero_si128();
                h = _mm_setzero_si128();
                for (std::int32_t t = 0; t < Tables; ++t) {
                    const __m128i mine = _mm_cmpeq_epi8(which, _mm_set1_epi8(static_cast<char>(t)));
                    l = _mm_or_si128(l, _mm_and_si128(_mm_shuffle_epi8(low[t], c), mine));
                    h = _mm_or_si128(h, _mm_and_si128(_mm_shuffle_epi8(high[t], c), mine));
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 32 * half), _mm_unpacklo_epi8(l, h));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 32 * half + 16), _mm_unpackhi_epi8(l, h));
        }
    }
}

bool HasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

inline std::uint16_t CMapBlockRenderer::TablePixel(std::int32_t e, std::int32_t v) const {
    return table_[ShadeRow(v, listOffset_[e]) * kShadeColumns + (listColour_[e] & 63)];
}

void CMapBlockRenderer::BuildTermRuns(std::int32_t entries, std::int32_t shades) {
    const std::int32_t count = shades + 128;
    for (std::int32_t e = 0; e < entries; ++e) {
        std::uint16_t* const to = cellPixels_ + e * 256;
        const std::uint16_t* const column = shades <= 64 ? listColumn_[e] : nullptr;
        if (column != nullptr) {
            // The column's first pixel below its reach, then the column.
            const std::int32_t below = std::clamp(128 - listBias_[e], 0, count);
            std::fill_n(to, below, column[0]);
            std::memcpy(to + below, column + (below - 128 + listBias_[e]), static_cast<std::size_t>(count - below) * 2);
        } else {
            for (std::int32_t k = 0; k < count; ++k) to[k] = TablePixel(e, k - 128);
        }
    }
}

// The pixels of a kept block: each is its entry's colour column read at
// its shade (less the fog term), as the drawing walk reads it; an entry
// without a column, or shades beyond 63, read the shaded colour table.
// Each pixel is one read of the pixels built for the block, by its number.
template <bool ReadTerm>
void CMapBlockRenderer::ColourPixels(const DecodedMapBlock& block) {
    std::uint8_t* const out = out_;
    const std::int64_t pitch = pitch_;
    const std::int32_t entries = std::max<std::int32_t>(block.listCount, 1);
    const std::int32_t shades = block.maxShade + 1;
    if constexpr (!ReadTerm) {
        // One colour per pair: the column holds every shade within its
        // reach, and reads as the table does there.
        std::uint16_t* const pixels = pairPixels_;
        for (std::int32_t k = 0; k < block.pairCount; ++k) {
            const std::int32_t e = block.pair[k] >> 8, v = block.pair[k] & 255;
            const std::int32_t at = v + listBias_[e];
            pixels[k] = listColumn_[e] != nullptr && at < kColumnLength ? listColumn_[e][at] : TablePixel(e, v);
        }
#ifdef VASTMERE_MAP_SHUFFLE
        if (block.pairCount <= 64 && HasByteShuffle()) {
            switch ((block.pairCount + 15) / 16) {
            case 0:
            case 1: ShufflePairPixels<1>(&block.cell[0][0], pixels, out, pitch); return;
            case 2: ShufflePairPixels<2>(&block.cell[0][0], pixels, out, pitch); return;
            case 3: ShufflePairPixels<3>(&block.cell[0][0], pixels, out, pitch); return;
            default: ShufflePairPixels<4>(&block.cell[0][0], pixels, out, pitch); return;
            }
        }
#endif
        for (std::int32_t y = 0; y < 32; ++y) {
            std::uint16_t line[32];
            const std::uint8_t* const cells = block.cell[y];
            for (std::int32_t x = 0; x < 32; ++x) line[x] = pixels[cells[x]];
            std::memcpy(out + y * pitch, line, sizeof line);
        }
    } else {
        // With the term a cell less the term, plus 128, still indexes its
        // entry's run of 256 pixels: entry * 256 + shade - term + 128.
        std::uint16_t* const pixels = cellPixels_;
        const std::uint16_t* const pairs = block.pair;
        const bool inRuns = shades <= 128;
        if (inRuns) BuildTermRuns(entries, shades);
        for (std::int32_t y = 0; y < 32; ++y) {
            std::uint16_t line[32];
            const std::uint8_t* const cells = block.cell[y];
            const std::uint8_t* const terms = term[y];
            for (std::int32_t x = 0; x < 32; ++x) {
                const std::int32_t c = pairs[cells[x]];
                line[x] = inRuns ? pixels[c + 128 - terms[x]] : TablePixel(c >> 8, (c & 255) - terms[x]);
            }
            std::memcpy(out + y * pitch, line, sizeof line);
        }
    }
}

// The pixels of a kept block not numbered, from each pixel's pair as
// walked, as ColourPixels gives them: a pair less the term, plus 128,
// indexes its entry's run of 256 pixels (entry * 256 + shade - term +
// 128). Without a term only the block's shades of each run are built.
template <bool ReadTerm>
void CMapBlockRenderer::ColourWalked(const DecodedMapBlock& block, const std::uint16_t (*keys)[32]) {
    std::uint8_t* const out = out_;
    const std::int64_t pitch = pitch_;
    const std::int32_t entries = std::max<std::int32_t>(block.listCount, 1);
    const std::int32_t shades = block.maxShade + 1;
    if (shades > 128) {
        for (std::int32_t y = 0; y < 32; ++y) {
            std::uint16_t line[32];
            const std::uint8_t* const terms = term[y];
            for (std::int32_t x = 0; x < 32; ++x)
                line[x] = TablePixel(keys[y][x] >> 8, (keys[y][x] & 255) - (ReadTerm ? terms[x] : 0));
            std::memcpy(out + y * pitch, line, sizeof line);
        }
        return;
    }
    std::uint16_t* const pixels = cellPixels_;
    if constexpr (ReadTerm) {
        BuildTermRuns(entries, shades);
    } else {
        for (std::int32_t e = 0; e < entries; ++e) {
            std::uint16_t* const to = pixels + e * 256;
            const std::uint16_t* const column = shades <= 64 ? listColumn_[e] : nullptr;
            if (column != nullptr) {
                std::memcpy(to + 128, column + listBias_[e], static_cast<std::size_t>(shades) * 2);
            } else {
                for (std::int32_t v = 0; v < shades; ++v) to[128 + v] = TablePixel(e, v);
            }
        }
    }
    // Four pixels to a store: the layer's rows are mostly not in the
    // caches, and a store a pixel filled the processor's store queue.
    for (std::int32_t y = 0; y < 32; ++y) {
        std::uint8_t* const to = out + y * pitch;
        const std::uint16_t* const row = keys[y];
        const std::uint8_t* const terms = term[y];
        auto at = [&](std::int32_t x) -> std::uint64_t { return pixels[row[x] + 128 - (ReadTerm ? terms[x] : 0)]; };
        for (std::int32_t x = 0; x < 32; x += 4) {
            std::uint64_t four = at(x) | at(x + 1) << 16 | at(x + 2) << 32 | at(x + 3) << 48;
            if constexpr (std::endian::native == std::endian::big)
                four = at(x + 3) | at(x + 2) << 16 | at(x + 1) << 32 | at(x) << 48;
            std::memcpy(to + 2 * x, &four, 8);
        }
    }
}

// ------------------------------------------------------------ the map layer

namespace {

// The edges of the blocks a redraw collects (those not kept), and where
// each block's edges stand for this redraw (here or in its kept block),
// null until known.
std::vector<MapBlockEdges>& EdgeCache() {
    static std::vector<MapBlockEdges> cache;
    return cache;
}
std::vector<const MapBlockEdges*>& EdgesOfBlocks() {
    static std::vector<const MapBlockEdges*> edges;
    return edges;
}

// The blocks kept between redraws, found by their place on the map at
// their zoom. The store holds three views' worth of blocks (one for each
// zoom); past that, the blocks the current redraw has not read give way.
// It forgets them all when the map's data changes (the codec's
// generation).
class DecodedBlockStore {
public:
    void BeginRender(std::size_t viewBlocks, std::uint32_t generation) {
        if (generation != generation_ || slotOf_.empty()) {
            Forget();
            generation_ = generation;
        }
        const std::size_t wanted = 3 * viewBlocks;
        if (slots_.size() < wanted) slots_.resize(wanted);
        ++serial_;
    }
    // The kept block at a map point of the zoom (the point inside the
    // map), or null; a block found is kept through this redraw.
    DecodedMapBlock* Find(std::int32_t x, std::int32_t y, std::int32_t zoom) {
        const std::int32_t at = slotOf_[static_cast<std::size_t>(KeyOf(x, y, zoom))];
        if (at < 0) return nullptr;
        DecodedMapBlock& block = slots_[static_cast<std::size_t>(at)];
        block.usedIn = serial_;
        return &block;
    }
    // A slot for the block at a map point, taken from a block this redraw
    // has not read.
    DecodedMapBlock& Take(std::int32_t x, std::int32_t y, std::int32_t zoom) {
        while (slots_[hand_].key >= 0 && slots_[hand_].usedIn == serial_) hand_ = (hand_ + 1) % slots_.size();
        DecodedMapBlock& block = slots_[hand_];
        if (block.key >= 0) slotOf_[static_cast<std::size_t>(block.key)] = -1;
        block.key = KeyOf(x, y, zoom);
        block.usedIn = serial_;
        slotOf_[static_cast<std::size_t>(block.key)] = static_cast<std::int32_t>(hand_);
        hand_ = (hand_ + 1) % slots_.size();
        return block;
    }
    // Forgets the blocks, keeping their memory for the next ones.
    void Forget() {
        for (DecodedMapBlock& block : slots_) block.key = -1;
        slotOf_.assign(static_cast<std::size_t>(KeyBase(3)), -1);
    }
    std::size_t Bytes() const { return slots_.capacity() * sizeof(DecodedMapBlock) + slotOf_.capacity() * sizeof(std::int32_t); }

private:
    // The blocks of zooms below this one come first in slotOf_.
    static std::int32_t KeyBase(std::int32_t zoom) {
        std::int32_t base = 0;
        for (std::int32_t z = 0; z < zoom; ++z) base += ((kMapWidth >> z) >> 5) * ((kMapHeight >> z) >> 5);
        return base;
    }
    static std::int32_t KeyOf(std::int32_t x, std::int32_t y, std::int32_t zoom) {
        const std::int32_t column = (x >> zoom) >> 5, row = (y >> zoom) >> 5;
        return KeyBase(zoom) + row * ((kMapWidth >> zoom) >> 5) + column;
    }

    std::vector<DecodedMapBlock> slots_;
    std::vector<std::int32_t> slotOf_;
    std::size_t hand_ = 0;
    std::uint32_t serial_ = 0;
    std::uint32_t generation_ = 0;
};

DecodedBlockStore& KeptBlocks() {
    static DecodedBlockStore store;
    return store;
}

void CollectBlockEdges(CGameMapCodec& codec, CMapBlockRenderer& r, MapBlockEdges& edges) {
    const std::int32_t values = codec.GetValueCount();
    edges.corner = values > 0 ? codec.GetShade(values - 1) : 0;
    r.CollectLeftEdge(codec, edges.left);
    r.CollectTopEdge(codec, edges.top);
    edges.ready = true;
}

}  // namespace

void FillBlockBackground(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    CImage* layer = GetMapLayerImage();
    if (layer == nullptr) return;
    std::uint8_t* bits = layer->GetBits();
    if (bits == nullptr) return;
    const std::uint16_t pixel = ShadedColour(4, 0);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, layer->GetWidth());
    for (std::int32_t row = y; row < y + 32 && row < layer->GetHeight(); ++row)
        for (std::int32_t x = x1; x < x2; ++x)
            std::memcpy(bits + static_cast<std::int64_t>(row) * layer->GetPitch() + 2 * x, &pixel, 2);
    layer->ReleaseBits();
}

void RenderMapRect(std::int32_t originX, std::int32_t originY) {
    CImage* layer = GetMapLayerImage();
    if (layer == nullptr || layer->GetBitsPerPixel() != 16) return;
    std::uint8_t* bits = layer->GetBits();
    if (bits == nullptr) return;
    CGameMapCodec& codec = GetMapCodec();
    CMapBlockRenderer& r = GetMapBlockRenderer();
    r.ForgetColours();
    codec.SetNoBlockDecoded();
    const std::int32_t zoom = CGameMapBase::GetZoomShift();
    const std::int32_t step = 32 << zoom;

    TileSource tiles;
    CImage* tilesImage = CGameMapBase::GetTilesImage();
    CPalette* palette = CGameMapBase::GetTilesPalette();
    const bool texture = (GetMapFeatureFlags() & kMapFeatureTexture) != 0 && tilesImage != nullptr && palette != nullptr;
    if (texture) {
        tiles.bits = tilesImage->GetBits();
        tiles.pitch = tilesImage->GetPitch();
        tiles.width = tilesImage->GetWidth();
        tiles.height = tilesImage->GetHeight();
        TakeTextureColours(*palette, tiles);
    }
    static TileSamples samples;
    if (texture) samples.Reset(tiles, zoom);

    if (originX >= kMapWidth) originX -= kMapWidth;
    const Rect view = CGameMapBase::GetViewRect();
    const Point ring = layer->GetScrollOrigin();
    const std::int32_t layerW = layer->GetWidth(), layerH = layer->GetHeight(), pitch = layer->GetPitch();
    const std::int32_t columns = CGameMapBase::GetBlockColumns(), rows = CGameMapBase::GetBlockRows();
    std::uint8_t* dirty = CGameMapBase::GetDirtyBlocks();
    std::int32_t shownRows = 0, shownColumns = 0;
    while (32 * shownRows < view.Height() && shownRows < rows) ++shownRows;
    while (32 * shownColumns < view.Width() && shownColumns < columns) ++shownColumns;

    // Each block reads the edges of the blocks right of and below it and
    // the corner of the one below right. Blocks are drawn from the bottom
    // right, and each decoded block keeps what its neighbours will read,
    // so that a block is decoded about once a render.
    // A block kept from an earlier redraw is coloured again without a
    // walk, and gives its edges without a decode.
    const std::int32_t gridWidth = shownColumns + 1;
    const std::size_t gridBlocks = static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(shownRows + 1);
    DecodedBlockStore& kept = KeptBlocks();
    kept.BeginRender(gridBlocks, codec.GetGeneration());
    // A block's edges are read where they stand (a kept block's in the
    // block: the blocks read in this redraw keep their slots through it),
    // not copied; only a block not kept has its edges collected here.
    std::vector<MapBlockEdges>& cache = EdgeCache();
    cache.resize(gridBlocks);
    std::vector<const MapBlockEdges*>& edgesOf = EdgesOfBlocks();
    edgesOf.assign(gridBlocks, nullptr);
    auto edgesAt = [&](std::int32_t column, std::int32_t row, std::int32_t x, std::int32_t y) -> const MapBlockEdges& {
        const std::size_t at = static_cast<std::size_t>(row * gridWidth + column);
        if (edgesOf[at] == nullptr) {
            if (const DecodedMapBlock* block = kept.Find(x, y, zoom)) return block->edges;
            MapBlockEdges& edges = cache[at];
            codec.DecodeBlock(x, y, zoom);
            CollectBlockEdges(codec, r, edges);
            edgesOf[at] = &edges;
        }
        return *edgesOf[at];
    };

    for (std::int32_t row = shownRows - 1; row >= 0; --row) {
        const std::int32_t my = originY + row * step;
        const std::int32_t ly = (ring.y + 32 * row) % layerH;
        for (std::int32_t column = shownColumns - 1; column >= 0; --column) {
            std::int32_t mx = originX + column * step;
            if (mx >= kMapWidth) mx -= kMapWidth;
            const std::int32_t lx = (ring.x + 32 * column) % layerW;
            std::uint8_t& mark = dirty[row * columns + column];
            if (mark == 0) continue;
            mark = 0;
            if (lx + 32 > layerW || ly + 32 > layerH) continue;
            if (my > kMapHeight - 1 || my < 0) {
                layer->ReleaseBits();
                FillBlockBackground(lx, lx + 32, ly);
                bits = layer->GetBits();
                continue;
            }
            // The next block's record is on its way while this one is drawn.
            if (column > 0) {
                const std::int32_t nextX = mx - step;
                codec.PrefetchBlock(nextX < 0 ? nextX + kMapWidth : nextX, my, zoom);
            } else if (row > 0) {
                codec.PrefetchBlock((originX + (shownColumns - 1) * step) % kMapWidth, my - step, zoom);
            }
            const BlockTerm term = BuildBlockTerm(my, mx, r.term);
            const bool withTerm = term != BlockTerm::kKnown;
            std::uint8_t* out = bits + static_cast<std::int64_t>(ly) * pitch + 2 * lx;
            const std::size_t own = static_cast<std::size_t>(row * gridWidth + column);
            const bool drawTexture = texture && tiles.bits != nullptr;
            const bool termRead = term == BlockTerm::kFilled;
            DecodedMapBlock* block = kept.Find(mx, my, zoom);
            bool drawn = block != nullptr && block->withTerm == withTerm &&
                         r.ColourBlock(*block, out, pitch, withTerm, termRead, drawTexture);
            if (!drawn) {
                const std::int32_t right = (mx + step) % kMapWidth;
                if (my + step < kMapHeight) {
                    r.shade[32][32] = edgesAt(column + 1, row + 1, right, my + step).corner;
                    r.LayTopEdge(edgesAt(column, row + 1, mx, my + step).top);
                } else {
                    std::memset(r.shade, 6, sizeof r.shade);
                }
                r.LayLeftEdge(edgesAt(column + 1, row, right, my).left);
                // A block that decodes is kept: its leaves cover all of it,
                // so its kept entries need no clearing, and its own walk
                // gives the edges its neighbours read.
                if (codec.DecodeBlock(mx, my, zoom) && codec.GetListCount() < 256) {
                    if (block == nullptr) block = &kept.Take(mx, my, zoom);
                    r.RenderAndKeepBlock(codec, out, pitch, withTerm, termRead, drawTexture, *block);
                    drawn = true;
                }
                // One that does not decode (drawn as no province), or whose
                // list is too long to keep, is drawn as it is walked.
                if (!drawn) r.RenderBlock(codec, out, pitch, withTerm, termRead);
            }
            if (edgesOf[own] == nullptr) {
                if (drawn) {
                    edgesOf[own] = &block->edges;
                } else {
                    MapBlockEdges& edges = cache[own];
                    const std::int32_t values = codec.GetValueCount();
                    edges.corner = values > 0 ? codec.GetShade(values - 1) : 0;
                    edges.left = r.walkedLeft;
                    edges.top = r.walkedTop;
                    edges.ready = true;
                    edgesOf[own] = &edges;
                }
            }
            if (drawTexture) DrawTexture(tiles, samples, r.BlockTextureTable(), mx, my, zoom, out, pitch, layerH - ly, r.textureTable);
        }
    }
    if (texture) tilesImage->ReleaseBits();
    layer->ReleaseBits();
}

void ForgetDecodedMapBlocks() { KeptBlocks().Forget(); }

std::size_t GetDecodedMapBlocksBytes() { return KeptBlocks().Bytes(); }

void ScrollMapAndRender(std::int32_t dx, std::int32_t dy) {
    const std::int32_t columns = CGameMapBase::GetBlockColumns(), rows = CGameMapBase::GetBlockRows();
    std::uint8_t* dirty = CGameMapBase::GetDirtyBlocks();
    std::fill(dirty, dirty + columns * rows, std::uint8_t{0});
    const std::int32_t sx = dx > 0 ? 32 : dx < 0 ? -32 : 0;
    const std::int32_t sy = dy > 0 ? 32 : dy < 0 ? -32 : 0;
    if (sx == 0 && sy == 0) return;
    ScrollMapLayer(sx, sy);
    const Rect view = CGameMapBase::GetViewRect();
    if (sx != 0) {
        const std::int32_t column = sx < 0 ? 0 : (view.Width() - 32) / 32;
        if (column >= 0 && column < columns)
            for (std::int32_t row = 0; row < rows; ++row) dirty[row * columns + column] = 1;
    }
    if (sy != 0) {
        const std::int32_t row = sy < 0 ? 0 : (view.Height() - 32) / 32;
        if (row >= 0 && row < rows) std::fill(dirty + row * columns, dirty + (row + 1) * columns, std::uint8_t{1});
    }
    const Point origin = CGameMapBase::GetViewOrigin();
    RenderMapRect(origin.x, origin.y);
}

std::int32_t GetMapScrollDeltaX() {
    const std::int32_t a = CGameMapBase::GetViewOrigin().x, b = g_lastDrawnOrigin.x;
    if (a == b) return 0;
    if (a < b) {
        const std::int32_t d = a - b + kMapWidth;
        return d < b - a ? d : a - b;
    }
    const std::int32_t d = b - a + kMapWidth;
    return d < a - b ? -d : a - b;
}

Point GetLastDrawnOrigin() { return g_lastDrawnOrigin; }
void SetLastDrawnOrigin(Point origin) { g_lastDrawnOrigin = origin; }

// ------------------------------------------------------------ draw passes

void DrawProvincesOnMap() {
    if (!HasProvinceArray()) return;
    const std::uint32_t flags = CGameMapBase::GetMapModeFeatureFlags();
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (CGameMapBase::IsProvinceOnScreen(id)) GetProvinceByIndex(id)->DrawOnMap(flags);
}

void DrawProvincesOwnPass() {
    if (!HasProvinceArray()) return;
    const std::uint32_t flags = CGameMapBase::GetMapModeFeatureFlags();
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (CGameMapBase::IsProvinceOnScreen(id)) GetProvinceByIndex(id)->Draw(flags);
}

int CGameMap::Draw(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    if (IsEndOfYearReportShown() && back->GetWidth() <= 800 && back->GetHeight() <= 600) return 0;
    const Point centre = GetViewCentre();
    SetMapViewCentre(centre.x, centre.y);
    const Point origin = GetViewOrigin();
    const std::int32_t dx = GetMapScrollDeltaX();
    const std::int32_t dy = origin.y - g_lastDrawnOrigin.y;
    const std::int32_t zoom = GetZoomShift();
    bool render = false;
    if (IsFullRedraw()) {
        MarkAllBlocksDirty();
        render = true;
    } else if (std::abs(dx >> zoom) < 128 && std::abs(dy >> zoom) < 128) {
        if ((dx != 0 || dy != 0) && pass == 0) {
            ScrollMapAndRender(dx >> zoom, dy >> zoom);
            return 0;
        }
    } else {
        render = true;
    }
    if (render && pass == 0) {
        RenderMapRect(origin.x, origin.y);
        return 0;
    }
    switch (pass) {
    case 2:
        if (CImage* layer = GetMapLayerImage()) {
            const Rect view = GetViewRect();
            const Point ring = layer->GetScrollOrigin();
            BlitFromMapImage(view.top, view.left, ring.x, ring.y, *back);
        }
        DrawProvincesOnMap();
        break;
    case 4:
        DrawProvincesOwnPass();
        break;
    case 3:
        g_lastDrawnOrigin = origin;
        if (CMiniMap* minimap = GetMiniMap()) minimap->Draw(0);
        SetFullRedraw(false);
        UpdateMiniMapViewRect();
        break;
    default: break;
    }
    return 0;
}
