// Drawing the map: the map layer image is a ring buffer of the view's size
// whose origin moves when the view scrolls; only dirty 32 by 32 blocks are
// rendered. A block is decoded, its shades interpolated across each
// quadtree leaf towards the shades of the leaves (and neighbouring blocks)
// at its right, lower and lower-right corners, darkened by the terra
// incognita term and turned into pixels through the shaded colour table by
// each province's colour and shade offset; the terrain texture can be laid
// over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/records.h"

class CImage;
class CGameMapCodec;
struct MapWalkBits;

// The leaves of a decoded block along its left or top edge, in the order
// their shades are laid down (from the far end of the edge towards the
// block's top-left corner): where each starts along the edge, its size
// 2^k and its shade. The shades they give depend only on the block and on
// the shade just beyond the edge's far end.
struct EdgeLeaves {
    std::uint8_t count = 0;
    std::uint8_t at[32] = {};
    std::uint8_t k[32] = {};
    std::uint8_t s[32] = {};
};

// What a decoded block gives the blocks left of it, above it and above
// left of it: its edges and the shade of its top-left corner (the last
// value of its walk).
struct MapBlockEdges {
    bool ready = false;
    std::uint8_t corner = 0;
    EdgeLeaves left, top;
};

// A block's walk kept between redraws: everything of it that the map's
// data alone decides (its record's province list, each pixel's entry of
// that list and interpolated shade, the edges its neighbours read), so
// that a redraw that changes the colours, the fog, the owners or the mode
// colours the kept pixels again without walking the block's tree. The
// list's references to neighbours are resolved anew at each redraw (owner
// borders follow the owners). The shades depend on whether the block is
// drawn with a fog term (which rounds them down), kept as withTerm.
struct DecodedMapBlock {
    std::int32_t key = -1;  // the block's place in the store, -1 when free
    std::uint32_t usedIn = 0;
    bool withTerm = false;
    // No pixel's shade is above it (63 at least).
    std::uint8_t maxShade = 0;
    // The record's list (recordCount entries); a walk that ran past the
    // block's values drew province 0, kept as one more entry at the
    // list's end (listCount counts it).
    std::uint16_t recordCount = 0;
    std::uint16_t listCount = 0;
    std::uint16_t list[256] = {};
    // Each pixel's pair of an entry and a shade as the walk gave it, its
    // shade in `cell` and its entry in `entries` (1,024 bytes apart from
    // the block: a numbered block reads them no more, and a redraw from
    // kept blocks reads as few bytes as it can). The first time the block
    // is coloured again its distinct pairs are numbered (when there are at
    // most 256): `pair` then holds them and `cell` each pixel's number (a
    // byte a pixel halves what a later redraw reads, and the pixels are
    // coloured through one colour per pair). A first redraw, which colours
    // each block straight from its walk, so pays nothing for the numbers
    // of blocks no later redraw reads.
    bool numbered = false;
    // False once numbering found more than 256 pairs: the block is then
    // always coloured from its pairs as walked.
    bool numberable = true;
    std::uint16_t pairCount = 0;
    std::uint16_t pair[256] = {};
    alignas(16) std::uint8_t cell[32][32] = {};
    MapBlockEdges edges;
    std::unique_ptr<std::uint8_t[]> entries;
};

class CMapBlockRenderer {
public:
    CMapBlockRenderer() = default;

    // The decoded block's left and top edges as leaves, kept to be laid
    // down later with LayLeftEdge (into column 32 of the shade grid) and
    // LayTopEdge (into row 32), the shade beyond the edge's far end,
    // shade[32][32], set first.
    void CollectLeftEdge(CGameMapCodec& codec, EdgeLeaves& leaves);
    void CollectTopEdge(CGameMapCodec& codec, EdgeLeaves& leaves);
    void LayLeftEdge(const EdgeLeaves& leaves);
    void LayTopEdge(const EdgeLeaves& leaves);
    // Renders the decoded block at the output pointer (row pitch in bytes),
    // with or without the terra incognita term. The walk also collects the
    // block's own left and top edges into walkedLeft and walkedTop, as
    // CollectLeftEdge and CollectTopEdge would.
    // The colours are read from the shaded colour table as it stood at the
    // first block after ForgetColours (or after the table moved).
    // A term known to be all zeros (termRead false) is not read.
    void RenderBlock(CGameMapCodec& codec, std::uint8_t* out, std::int32_t pitch, bool withTerm, bool termRead = true);
    void ForgetColours() { columnsBuilt_ = 0; }
    // Renders the decoded block (whose list holds at most 255 entries) as
    // RenderBlock does, walking it into a kept block that is then
    // coloured under the list as the decoding resolved it; the shade
    // grid's right column and bottom row are laid first. Each pixel's
    // texture table is kept only when keepTexture is set (or the block
    // takes more than one table).
    void RenderAndKeepBlock(CGameMapCodec& codec, std::uint8_t* out, std::int32_t pitch, bool withTerm, bool termRead,
                            bool keepTexture, DecodedMapBlock& into);
    // Draws a kept block as RenderBlock draws the block it was walked
    // from, with the colours as they stand now. Each pixel's texture table
    // is kept only when keepTexture is set. False, drawing nothing, when
    // the list does not resolve now (a damaged record, which decodes as
    // no province). A block coloured for the first time since its walk
    // has its pairs numbered first.
    bool ColourBlock(DecodedMapBlock& block, std::uint8_t* out, std::int32_t pitch, bool withTerm, bool termRead,
                     bool keepTexture);

    std::uint8_t shade[64][64] = {};
    // Which of the terrain texture's colour tables each pixel takes.
    static constexpr std::uint8_t kTextureBright = 0, kTextureNormal = 1, kTextureHalf = 2;
    std::uint8_t textureTable[64][64] = {};
    // The texture table every pixel of the last rendered block takes, or
    // -1 when its provinces take different ones.
    std::int32_t BlockTextureTable() const { return blockTexture_; }
    std::uint8_t term[32][32] = {};
    EdgeLeaves walkedLeft, walkedTop;

private:
    // The edge collectors read the walk through a reader of their own
    // (CGameMapCodec::TakeWalkBits), as the drawing walk does.
    static void SkipSubtree(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t k);
    static void CollectLeftLeaves(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t y0, std::int32_t k,
                                  EdgeLeaves& leaves);
    static void CollectTopLeaves(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t x0, std::int32_t k,
                                 EdgeLeaves& leaves);
    // The walk and its leaves are made for each way a block can be drawn:
    // with or without a term to read, and keeping each pixel's texture
    // table or not.
    // A walk that records (Record) lays no pixel: it keeps each pixel's
    // entry and shade in walkedCell_.
    void Walk(CGameMapCodec& codec, bool fillTexture);
    // Numbers a kept block's pairs, given as walked in keys (see
    // DecodedMapBlock); false, leaving its pairs as walked, past 256.
    bool NumberPairs(DecodedMapBlock& block, const std::uint16_t (*keys)[32]);
    // ColourBlock with the block's list resolved into ids (one more entry
    // past recordCount, set here to province 0).
    void ColourResolvedBlock(const DecodedMapBlock& block, std::int32_t* ids, std::uint8_t* out, std::int32_t pitch,
                             bool withTerm, bool termRead, bool keepTexture);
    // Edge says which of the block's edges a node may lie on (1: the left,
    // 2: the top): a node that can lie on neither (most of them) has no
    // test of its place for the edges' leaves.
    template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record = false, std::int32_t Edge = 3>
    MapWalkBits WalkLevel(CGameMapCodec& codec, MapWalkBits bits, std::int32_t x0,
                                      std::int32_t y0);
    // One node of the walk; the nodes of the two smallest sizes are
    // inlined into their parent's (a call per 2 by 2 square cost about as
    // much as its four pixels).
    template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record = false, std::int32_t Edge = 3>
    [[gnu::always_inline]] inline void WalkNode(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t x0,
                                                std::int32_t y0);
    // A node of 4 by 4 pixels split, its children's split bits the
    // pattern's bits (bottom right first), its values read unchecked.
    template <std::int32_t Pattern, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
    [[gnu::always_inline]] inline void WalkQuad(CGameMapCodec& codec, MapWalkBits& bits, std::int32_t x0,
                                                std::int32_t y0);
    // One child of such a node: four single pixels, or a leaf of 2 by 2.
    template <bool Split, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
    [[gnu::always_inline]] inline void WalkQuadChild(const CGameMapCodec& codec, std::int32_t& i, std::int32_t x0,
                                                     std::int32_t y0);
    // Four single pixels with their entries and shades, bottom right first.
    template <bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
    [[gnu::always_inline]] inline void WalkPixelsAt(std::int32_t x0, std::int32_t y0, std::int32_t (&entries)[4],
                                                    const std::uint8_t (&values)[4]);
    // A leaf with its entry and shade: its edges, then DrawLeaf.
    template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record, std::int32_t Edge>
    [[gnu::always_inline]] inline void WalkLeafAt(std::int32_t x0, std::int32_t y0, std::int32_t entry, std::uint8_t s);
    // Inlined into the walk: most leaves are a few pixels, for which a
    // call costs as much as the drawing.
    template <std::int32_t K, bool ReadTerm, bool FillTexture, bool Record = false>
    [[gnu::always_inline]] inline void DrawLeaf(std::int32_t x0, std::int32_t y0, std::int32_t entry, std::int32_t s);
    // The list's colours, shade offsets, texture tables and columns for
    // entries 0 to count - 1 and for province 0 past them (entry 256),
    // then the block's one texture table when its entries share one.
    void PrepareList(std::int32_t count, const std::int32_t* ids);
    // Whether some of the term is not 0 (a term of zeros darkens nothing:
    // the plain loops draw the same).
    bool AnyTerm() const;
    // The pixels of a numbered kept block, and of one not numbered from
    // each pixel's pair as walked (keys).
    template <bool ReadTerm>
    void ColourPixels(const DecodedMapBlock& block);
    template <bool ReadTerm>
    void ColourWalked(const DecodedMapBlock& block, const std::uint16_t (*keys)[32]);
    // The table's pixel of shade `v` of the block's entry `e`.
    std::uint16_t TablePixel(std::int32_t e, std::int32_t v) const;
    // Each entry's run of 256 pixels in cellPixels_, for shades less a
    // term: entry * 256 + shade - term + 128.
    void BuildTermRuns(std::int32_t entries, std::int32_t shades);
    template <bool ReadTerm>
    std::uint16_t PixelOf(std::int32_t x, std::int32_t y, std::int32_t v, std::int32_t entry) const;
    const std::uint16_t* ColumnOf(std::int32_t colour);

    std::uint8_t* out_ = nullptr;
    std::int32_t pitch_ = 0;
    // The fog path rounds the shades it interpolates down; its term is
    // read only when some of it is not 0.
    bool withTerm_ = false;
    bool readTerm_ = false;
    const std::uint16_t* table_ = nullptr;
    // The colour and shade offset of each entry of the decoded block's
    // province list, and past its end those of province 0 (the value of a
    // walk that runs past the block's values).
    std::int32_t listColour_[257] = {};
    std::int32_t listOffset_[257] = {};
    // Each entry's texture table, and its
    // colour's column with the bias that turns a shade less the fog term
    // into the column's index (no column for an offset beyond its reach).
    std::uint8_t listTexture_[257] = {};
    const std::uint16_t* listColumn_[257] = {};
    std::int32_t listBias_[257] = {};
    // The column with its bias added, where the entry reads one: a shade
    // with no fog term is then the index of its pixel.
    const std::uint16_t* listShifted_[257] = {};
    // The shaded colour table turned on its side, one column per colour
    // built when first read: entry i is row i - kColumnZero brought into
    // rows 4..127, so that a shade's pixel is one read without a clamp.
    static constexpr std::int32_t kColumnZero = 64;
    static constexpr std::int32_t kColumnLength = 256;
    std::uint16_t columns_[64][kColumnLength] = {};
    std::uint64_t columnsBuilt_ = 0;
    std::int32_t blockTexture_ = -1;
    // Whether the walk ran past the block's values (and drew province 0).
    bool pastValues_ = false;
    // The entry a walk past the values takes: 256, or in a recording walk
    // the one after the block's list.
    std::int32_t noValue_ = 256;
    std::int32_t NoValue() {
        pastValues_ = true;
        return noValue_;
    }
    // Where a recording walk keeps each pixel's entry and shade.
    std::uint16_t (*recCell_)[32] = nullptr;
    std::uint16_t walkedCell_[32][32] = {};
    // While a block just walked is coloured: its pixels' pairs as walked.
    const std::uint16_t (*keptFromWalk_)[32] = nullptr;
    // Each pair of an entry and a shade met in the block being numbered
    // (cleared again as they are numbered), and its number there (read
    // only for the pairs met).
    std::uint8_t pairSeen_[256 * 256] = {};
    std::uint8_t pairSlot_[256 * 256] = {};
    // A kept block's pixel for each of its pairs.
    std::uint16_t pairPixels_[256] = {};
    // A kept block's pixels by each pixel's pair: each entry's run of 256
    // by its shade less the fog term (entry * 256 + shade - term + 128),
    // built for the shades the block holds (without a term, only those).
    std::uint16_t cellPixels_[256 * 256] = {};
};

CMapBlockRenderer& GetMapBlockRenderer();

// Fills 32 rows of the map layer from layer y, columns x1 to x2 - 1, with
// the background colour (the colour table's row 4, column 0).
void FillBlockBackground(std::int32_t x1, std::int32_t x2, std::int32_t y);
// Renders every dirty block of the view, the top-left one at the map point.
void RenderMapRect(std::int32_t originX, std::int32_t originY);
// Forgets the blocks kept between redraws (benchmarks of the first redraw
// of a view; the store also forgets them when the map's data is read
// again). Their memory stays for the next ones.
void ForgetDecodedMapBlocks();
// The bytes the kept blocks take.
std::size_t GetDecodedMapBlocksBytes();
// Scrolls the layer one block on each axis that moved and renders the
// uncovered blocks.
void ScrollMapAndRender(std::int32_t dx, std::int32_t dy);
// The horizontal distance from the last drawn origin to the current one,
// the shorter way around the map.
std::int32_t GetMapScrollDeltaX();
Point GetLastDrawnOrigin();
void SetLastDrawnOrigin(Point origin);

// The map's passes over the provinces on screen, 1 to 2,019: after the map
// layer is copied to the screen, each province's pictures under the map's
// display flags (CProvince::DrawOnMap); later, each province's own pass
// (CProvince::Draw).
void DrawProvincesOnMap();
void DrawProvincesOwnPass();
