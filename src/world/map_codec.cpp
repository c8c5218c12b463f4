/*
 * Loads the map's raster tables and turns one 32 by 32 block at a time into a province list,
 * colour indices and shades held in the codec. DecodeBlock finds a block's record and DecodeRecord
 * unpacks it, counting the quadtree's values first because the sizes of the later sections depend
 * on that count. The tree is then rewound, and a second walk pairs its leaves with the values in
 * the same order. Since there is one decoded block per codec, each decode replaces the last, and
 * the pixel lookup reuses it while it stays in the same block.
 */
#include "world/map_codec.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/mod_file.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_modes.h"

namespace {

constexpr std::int32_t kBlock = 32;

struct LevelShape {
    std::int32_t columns;
    std::int32_t rows;
};
// Indexed by zoom shift. At shift 0, 592 × 32 = 18,944 and 228 × 32 = 7,296 cover the map; each
// further shift halves both counts.
constexpr LevelShape kShapes[3] = {{592, 228}, {296, 114}, {148, 57}};

// Corrects by one map width at most: -1 becomes 18,943 and 18,944 becomes 0. An x further out
// stays outside the map, so callers must pass one within a width of it.
std::int32_t WrapX(std::int32_t x) {
    if (x < 0) x += kMapWidth;
    else if (x >= kMapWidth) x -= kMapWidth;
    return x;
}

std::uint32_t ReadU24(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
}

std::int32_t ReadI32(const std::uint8_t* p) {
    // The bytes are joined unsigned and cast last, so a top byte of 0x80 or more gives a negative
    // number without shifting into a sign bit. Callers rely on that to refuse bad sizes and ids.
    return static_cast<std::int32_t>(ReadU24(p) | static_cast<std::uint32_t>(p[3]) << 24);
}

// Whether two provinces are on different sides of an owner border: their
// Empire membership under the Empire-border switch, else their owners.
bool BorderBetween(const CProvince* a, const CProvince* b) {
    if (IsEmpireBorderMode()) return a->IsInEmpire() != b->IsInEmpire();
    return a->GetOwner() != b->GetOwner();
}

// Each byte of colour indices of 1, 2 or 4 bits spread into its 8, 4 or 2
// indices (from the lowest bits up, one a byte), and the highest of them:
// a block's indices are unpacked a byte at a time.
struct IndexByteTable {
    std::uint8_t spread[3][256][8];
    std::uint8_t highest[3][256];
};

// Evaluated at compile time. The first subscript is 0, 1 or 2 for widths 1, 2 and 4, and slots
// past 8 / width stay 0. At width 2, byte 0xB4 spreads to 0, 1, 3, 2 with highest 3.
constexpr IndexByteTable MakeIndexByteTable() {
    IndexByteTable table{};
    for (int w = 0; w < 3; ++w) {
        const int width = 1 << w;
        const unsigned mask = (1u << width) - 1;
        for (unsigned b = 0; b < 256; ++b) {
            std::uint8_t highest = 0;
            for (int j = 0; j < 8 / width; ++j) {
                const auto index = static_cast<std::uint8_t>((b >> (j * width)) & mask);
                table.spread[w][b][j] = index;
                highest = std::max(highest, index);
            }
            table.highest[w][b] = highest;
        }
    }
    return table;
}

constexpr IndexByteTable kIndexBytes = MakeIndexByteTable();

// Unpacks `count` indices of Width bits (value i in byte i / (8 / Width),
// from the low bits up) and gives the highest.
template <int Width>
std::uint8_t SpreadIndices(const std::uint8_t* packed, std::int32_t count, std::uint8_t* indices) {
    constexpr int w = Width == 1 ? 0 : Width == 2 ? 1 : 2;
    constexpr std::int32_t per = 8 / Width;
    // Five indices of 2 bits make one whole byte of four and one index from the next byte. When
    // count is a multiple of per, the tail loop does not run and packed[whole] is not touched.
    const std::int32_t whole = count / per;
    std::uint8_t highest = 0;
    for (std::int32_t i = 0; i < whole; ++i) {
        const std::uint8_t b = packed[i];
        std::memcpy(indices + i * per, kIndexBytes.spread[w][b], per);
        highest = std::max(highest, kIndexBytes.highest[w][b]);
    }
    // The last byte's unused bits are no index.
    for (std::int32_t i = whole * per; i < count; ++i) {
        const std::uint8_t index = kIndexBytes.spread[w][packed[whole]][i - whole * per];
        indices[i] = index;
        highest = std::max(highest, index);
    }
    return highest;
}

}  // namespace

// Each file fails on its own: its level keeps its shape but has empty offsets, which DecodeBlock
// takes as no province, and the other levels are still read.
bool CGameMapCodec::ReadLightmaps() {
    ++generation_;
    bool ok = true;
    for (std::int32_t k = 1; k <= 3; ++k) {
        char name[512];
        FormatString512(name, "map\\lightmap%d.tbl", k);
        LightmapLevel& level = levels_[k - 1];
        // Replacing the whole level also drops the tree counts and the bad-block flag, which
        // belong to the old bytes.
        level = LightmapLevel{};
        level.columns = kShapes[k - 1].columns;
        level.rows = kShapes[k - 1].rows;
        CFile file;
        // Open gives true on failure here, the reverse of Read.
        if (file.Open(name)) {
            MOD_LOG("%s could not be opened\n", name);
            ok = false;
            continue;
        }
        // Three bytes of offset per block: 3 × 592 × 228 = 404,928 bytes for the first file,
        // followed by a 4-byte size and then the block data.
        const std::size_t tableBytes = 3 * static_cast<std::size_t>(level.columns * level.rows);
        std::uint8_t sizeBytes[4] = {};
        level.offsets.resize(tableBytes);
        if (!file.Read(tableBytes, level.offsets.data()) || !file.Read(4, sizeBytes)) {
            MOD_LOG("%s is too short for its offset table\n", name);
            level.offsets.clear();
            ok = false;
            continue;
        }
        const std::int32_t size = ReadI32(sizeBytes);
        const std::int64_t left = static_cast<std::int64_t>(file.GetSize()) - static_cast<std::int64_t>(tableBytes) - 4;
        // Checked before the resize, so a wrong size field cannot ask for more memory than the
        // file has bytes left.
        if (size < 0 || size > left) {
            MOD_LOG("%s gives %d bytes of block data but holds %lld\n", name, size, static_cast<long long>(left));
            level.offsets.clear();
            ok = false;
            continue;
        }
        level.data.resize(static_cast<std::size_t>(size));
        if (size > 0 && !file.Read(static_cast<std::size_t>(size), level.data.data())) {
            MOD_LOG("%s could not be read\n", name);
            level.offsets.clear();
            level.data.clear();
            ok = false;
            continue;
        }
        level.size = size;
    }
    // The block kept for pixel lookups came from the old data, so the next lookup must decode
    // again.
    noBlockDecoded_ = true;
    return ok;
}

bool CGameMapCodec::ReadIdGrid() {
    // Zeroed first, so a failed read leaves every entry as no province.
    idGrid_.assign(kIdGridEntries, 0);
    CFile file;
    std::vector<std::uint8_t> bytes(4 * kIdGridEntries);
    if (file.Open("map\\idgrid.tbl") || !file.Read(bytes.size(), bytes.data())) {
        MOD_LOG("map\\idgrid.tbl could not be read whole (%d bytes)\n", 4 * kIdGridEntries);
        return false;
    }
    bool reported = false;
    for (std::int32_t i = 0; i < kIdGridEntries; ++i) {
        std::int32_t id = ReadI32(&bytes[static_cast<std::size_t>(4 * i)]);
        // Out-of-range ids become 0, so what GetIdGridProvince returns is within 0 to
        // kLastProvinceId. Only the first one is logged.
        if (id < 0 || id > kLastProvinceId) {
            if (!reported) MOD_LOG("map\\idgrid.tbl names province %d at entry %d: read as no province\n", id, i);
            reported = true;
            id = 0;
        }
        idGrid_[static_cast<std::size_t>(i)] = id;
    }
    return true;
}

void CGameMapCodec::Clear() {
    ++generation_;
    for (LightmapLevel& level : levels_) level = LightmapLevel{};
    idGrid_.assign(kIdGridEntries, 0);
    noBlockDecoded_ = true;
    lastX_ = lastY_ = -1;
}

std::int32_t CGameMapCodec::GetIdGridProvince(std::int32_t x, std::int32_t y, std::int32_t k) const {
    x = WrapX(x);
    if (x < 0 || x >= kMapWidth || y < 0 || y >= kMapHeight || k < 0 || k > 255) return 0;
    // Super-blocks are numbered down each column, four to a column, with 256 entries each. Point
    // (5000, 3000) gives 2 × 4 + 1 = 9, so its entries start at 2304. Ten columns of four make the
    // grid's 10,240 entries.
    const std::int32_t superBlock = (x / 2048) * 4 + y / 2048;
    return idGrid_[static_cast<std::size_t>(superBlock * 256 + k)];
}

// Walks the tree without recursion and adds its leaves to valueCount_, which the caller must have
// zeroed. The bits 1, 0, 0, 0, 0 are a split root with four leaves, so 4 values. A full split from
// k = 5 gives 32 × 32 = 1024, exactly kMaxValues.
bool CGameMapCodec::CountValues(std::int32_t k) {
    // The quadtree's nodes in the order of their bits, depth first: left[n]
    // is how many nodes of size 2^n are still to be read under the current
    // parent.
    std::int32_t left[6] = {};
    if (k < 1 || k > 5) return false;
    std::int32_t level = k;
    left[level] = 1;
    for (;;) {
        // Climbs out of finished parents; reaching the root's level with nothing left ends the
        // walk.
        while (left[level] == 0) {
            if (level == k) return true;
            ++level;
        }
        --left[level];
        const bool split = ReadBit();
        // Past the data ReadBit gives 0, which would pass for a leaf, so the overrun is tested
        // before the bit is used.
        if (overrun_) return false;
        if (!split) {
            ++valueCount_;
        } else if (level == 1) {
            // The children of a 2 by 2 node are single pixels: they cannot split, so they have
            // values but no bits of their own.
            valueCount_ += 4;
        } else {
            --level;
            left[level] = 4;
        }
    }
}

// Builds a complete one-leaf block by hand, so both kinds of walk work on a bad block with no
// special case. The data pointer goes to a static byte because the walk reads it after this
// returns.
void CGameMapCodec::DecodeAsNoProvince() {
    list_[0] = 0;
    listCount_ = 1;
    valueCount_ = 1;
    indices_[0] = 0;
    shades_[0] = 0;
    // A quadtree of one leaf: the walk reads a single 0 bit.
    static const std::uint8_t kLeaf[1] = {0};
    data_ = kLeaf;
    dataSize_ = 1;
    treeStart_ = 0;
    bitPosition_ = 0;
    bitMask_ = 1;
    overrun_ = false;
    indexPosition_ = shadePosition_ = 0;
}

void CGameMapCodec::ReportBadBlock(std::int32_t zoomShift, std::int64_t block) {
    LightmapLevel& level = levels_[zoomShift];
    if (level.badReported) return;
    level.badReported = true;
    MOD_LOG("map\\lightmap%d.tbl: block %lld does not decode; it shows no province\n", zoomShift + 1,
            static_cast<long long>(block));
}

// An entry above kLastProvinceId is a packed reference: bits 9 to 14 give the base entry plus 4,
// bits 1 to 4 the neighbour tested for a border, bits 5 to 8 the neighbour to show. Thus 0x0A42
// has base entry 5 - 4 = 1, tests neighbour slot 1 and shows slot 2.
bool CGameMapCodec::ResolveList(const std::uint16_t* record, std::int32_t count, std::int32_t* ids) {
    for (std::int32_t j = 0; j < count; ++j) ids[j] = record[j];
    const bool ownerBorders = (GetMapFeatureFlags() & kMapFeatureOwnerBorders) != 0;
    for (std::int32_t j = 0; j < count; ++j) {
        const std::int32_t c = ids[j];
        if (c <= kLastProvinceId) continue;
        const std::int32_t p = ((c >> 9) & 63) - 4;
        if (p < 0 || p >= count) return false;
        std::int32_t base = ids[p];
        // The base may be a later reference not resolved yet, the entry itself, or one already
        // turned into a border marker; none is a province id, so province 0 stands in.
        if (base > kLastProvinceId) base = 0;
        const CProvince* baseProvince = GetProvince(base);
        if (baseProvince == nullptr) return false;
        const std::int32_t s1 = (c >> 1) & 15;
        if (s1 >= baseProvince->GetAdjacencyTotal()) return false;
        const CProvince* neighbour = GetProvince(baseProvince->GetNeighbour(s1));
        if (neighbour == nullptr) return false;
        if (ownerBorders && BorderBetween(baseProvince, neighbour)) {
            // The result is then one of two markers just above kLastProvinceId, not a province, so
            // users of the list must test for them before looking up a province.
            ids[j] = baseProvince->IsVisible() ? kLastProvinceId + 1 : kLastProvinceId + 3;
            continue;
        }
        const std::int32_t s2 = (c >> 5) & 15;
        // Slot 15 means the base province itself, so it is tested before the slot is checked
        // against the adjacency count.
        if (s2 == 15) {
            ids[j] = base;
        } else {
            if (s2 >= baseProvince->GetAdjacencyTotal()) return false;
            ids[j] = baseProvince->GetNeighbour(s2);
        }
    }
    return true;
}

// The sections follow one another: list, tree, indices, shades, the last three each starting on a
// whole byte. Bounds are those of the level's whole data, not of the record. A false return leaves
// the state half written, and DecodeBlock then overwrites it. The list is resolved on every decode
// because owners and map mode change; only the tree count can be kept.
bool CGameMapCodec::DecodeRecord(const LightmapLevel& level, std::int64_t offset, LightmapLevel::CountedTree* counted) {
    ++decodeCount_;
    data_ = level.data.data();
    dataSize_ = static_cast<std::int64_t>(level.data.size());
    if (offset < 0 || offset >= dataSize_) return false;
    // The province list.
    std::int64_t at = offset;
    listCount_ = 0;
    for (;;) {
        if (listCount_ >= kMaxListEntries || at + 2 > dataSize_) return false;
        const std::uint32_t entry = static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8;
        at += 2;
        // The top bit marks the last entry and is stripped: 0x8005 is entry 5 and ends the list.
        recordList_[listCount_++] = static_cast<std::uint16_t>(entry & 0x7FFF);
        if ((entry & 0x8000) != 0) break;
    }
    // References, in list order.
    if (!ResolveList(recordList_, listCount_, list_)) return false;
    // The first walk counts the values.
    treeStart_ = at;
    bitPosition_ = at;
    bitMask_ = 1;
    overrun_ = false;
    valueCount_ = 0;
    std::int64_t next = 0;
    if (counted != nullptr && counted->values >= 0) {
        valueCount_ = counted->values;
        next = counted->indexStart;
    } else {
        if (!CountValues(5)) return false;
        // Skips the rest of a partly read byte. A 5-bit tree at byte 100 ends with the mask at
        // 0x20, so the indices start at 101; an 8-bit tree has already moved to 101 with the mask
        // back at 1.
        next = bitPosition_ + (bitMask_ != 1 ? 1 : 0);
        if (counted != nullptr) *counted = {valueCount_, static_cast<std::int32_t>(next)};
    }
    // Colour indices.
    const int width = ColourIndexBits(listCount_);
    // Rounded up to whole bytes: 5 values with a list of 3 use 2 bits each, 10 bits, so 2 bytes. A
    // list of one entry stores no indices at all.
    const std::int64_t indexBytes = (static_cast<std::int64_t>(valueCount_) * width + 7) / 8;
    if (next + indexBytes > dataSize_) return false;
    // The widths divide a byte: value i lies in byte i / (8 / width), from
    // the low bits up. One check of the highest index serves them all.
    const std::uint8_t* indexData = data_ + next;
    std::uint8_t highest = 0;
    if (width == 0) {
        std::memset(indices_, 0, static_cast<std::size_t>(valueCount_));
    } else if (width == 8) {
        for (std::int32_t i = 0; i < valueCount_; ++i) {
            indices_[i] = indexData[i];
            highest = std::max(highest, indices_[i]);
        }
    } else if (width == 1) {
        highest = SpreadIndices<1>(indexData, valueCount_, indices_);
    } else if (width == 2) {
        highest = SpreadIndices<2>(indexData, valueCount_, indices_);
    } else {
        highest = SpreadIndices<4>(indexData, valueCount_, indices_);
    }
    // Needed because a width can hold more than the list does: 2 bits can say 3 when there are 3
    // entries, 0 to 2. After this, list_ can be indexed by any decoded value.
    if (valueCount_ > 0 && highest >= listCount_) return false;
    next += indexBytes;
    // Shades, four to three bytes.
    const std::int64_t shadeBytes = 3 * ((static_cast<std::int64_t>(valueCount_) + 3) / 4);
    if (next + shadeBytes > dataSize_) return false;
    const std::uint8_t* packed = data_ + next;
    for (std::int32_t i = 0; i < valueCount_; i += 4, packed += 3) {
        // Four 6-bit shades fill 24 bits, lowest first: bytes 0x81, 0x30, 0x10 join to 0x103081
        // and give 1, 2, 3, 4.
        const std::uint32_t three = packed[0] | static_cast<std::uint32_t>(packed[1]) << 8 |
                                    static_cast<std::uint32_t>(packed[2]) << 16;
        // Past the last value the group's unused slots are written too:
        // the buffer holds whole groups.
        shades_[i] = static_cast<std::uint8_t>(three & 63);
        shades_[i + 1] = static_cast<std::uint8_t>((three >> 6) & 63);
        shades_[i + 2] = static_cast<std::uint8_t>((three >> 12) & 63);
        shades_[i + 3] = static_cast<std::uint8_t>((three >> 18) & 63);
    }
    // Rewind for the second walk.
    bitPosition_ = treeStart_;
    bitMask_ = 1;
    // This readies ReadBit and the value counters only; the buffered walk reader needs RewindWalk
    // before its first bit.
    indexPosition_ = shadePosition_ = 0;
    return true;
}

bool CGameMapCodec::DecodeBlock(std::int32_t x, std::int32_t y, std::int32_t zoomShift) {
    if (zoomShift < 0 || zoomShift > 2) zoomShift = 0;
    x = WrapX(x);
    LightmapLevel& level = levels_[zoomShift];
    // The shift goes to the level's own pixels, then 5 more bits to blocks. At shift 1, point
    // (5000, 3000) is row 46, column 78, so block 46 × 296 + 78 = 13,694.
    const std::int32_t row = (y >> zoomShift) >> 5;
    const std::int32_t column = (x >> zoomShift) >> 5;
    const std::int64_t block = static_cast<std::int64_t>(row) * level.columns + column;
    bool ok = y >= 0 && row < level.rows && !level.offsets.empty();
    if (ok) {
        const std::size_t blocks = level.offsets.size() / 3;
        // Sized on the level's first decode, with each block marked as not yet walked.
        if (level.counted.size() != blocks) level.counted.assign(blocks, {});
        ok = DecodeRecord(level, ReadU24(&level.offsets[static_cast<std::size_t>(3 * block)]),
                          &level.counted[static_cast<std::size_t>(block)]);
    }
    if (!ok) {
        if (!level.offsets.empty()) ReportBadBlock(zoomShift, block);
        DecodeAsNoProvince();
    }
    return ok;
}

void CGameMapCodec::PrefetchBlock(std::int32_t x, std::int32_t y, std::int32_t zoomShift) const {
    if (zoomShift < 0 || zoomShift > 2 || y < 0) return;
    x = WrapX(x);
    const LightmapLevel& level = levels_[zoomShift];
    const std::int32_t row = (y >> zoomShift) >> 5;
    const std::int32_t column = (x >> zoomShift) >> 5;
    const std::int64_t block = static_cast<std::int64_t>(row) * level.columns + column;
    // Tests that all three offset bytes exist, which also covers a level that was not loaded.
    if (row >= level.rows || 3 * (block + 1) > static_cast<std::int64_t>(level.offsets.size())) return;
    const std::int64_t offset = ReadU24(&level.offsets[static_cast<std::size_t>(3 * block)]);
    // Most records are a few hundred bytes: their first four lines.
    for (std::int64_t at = offset; at < offset + 256 && at < static_cast<std::int64_t>(level.data.size()); at += 64)
        __builtin_prefetch(level.data.data() + at);
    if (static_cast<std::size_t>(block) < level.counted.size())
        __builtin_prefetch(&level.counted[static_cast<std::size_t>(block)]);
}

// Must follow a decode or rewind, as it takes bits and values from where they stand. Children come
// in the order larger x and y, larger y, larger x, then the corner itself; this order must match
// the file's or values land in the wrong squares. Rows are 64 cells apart although a block fills
// only 32.
void CGameMapCodec::FillIndexGrid(std::int32_t x0, std::int32_t y0, std::int32_t k) {
    auto take = [this]() {
        const std::uint8_t index = indexPosition_ < valueCount_ ? indices_[indexPosition_] : 0;
        ++indexPosition_;
        ++shadePosition_;
        return index;
    };
    if (!ReadBit()) {
        const std::uint8_t index = take();
        const std::int32_t size = 1 << k;
        for (std::int32_t y = y0; y < y0 + size; ++y)
            for (std::int32_t x = x0; x < x0 + size; ++x) indexGrid_[y * 64 + x] = index;
        return;
    }
    if (k == 1) {
        indexGrid_[(y0 + 1) * 64 + x0 + 1] = take();
        indexGrid_[(y0 + 1) * 64 + x0] = take();
        indexGrid_[y0 * 64 + x0 + 1] = take();
        indexGrid_[y0 * 64 + x0] = take();
        return;
    }
    const std::int32_t half = 1 << (k - 1);
    FillIndexGrid(x0 + half, y0 + half, k - 1);
    FillIndexGrid(x0, y0 + half, k - 1);
    FillIndexGrid(x0 + half, y0, k - 1);
    FillIndexGrid(x0, y0, k - 1);
}

// Returns a list entry, so it can be a border marker above kLastProvinceId. The cache needs list_
// and indexGrid_ to be of the same block; code that calls DecodeBlock directly replaces only the
// list and must call SetNoBlockDecoded afterwards.
std::int32_t CGameMapCodec::GetProvinceAtMapPixel(std::int32_t x, std::int32_t y) {
    const std::int32_t zoom = GetMapZoomShift();
    const std::int32_t s = kBlock << zoom;
    // Compares block corners: at zoom shift 1, s is 64, so x from 4992 to 5055 counts as the same
    // column.
    const bool cached = (x & ~(s - 1)) == (lastX_ & ~(s - 1)) && (y & ~(s - 1)) == (lastY_ & ~(s - 1)) &&
                        zoom == lastZoom_ && !noBlockDecoded_;
    if (!cached) {
        x = WrapX(x);
        if (y <= 0 || y > kMapHeight - 1) return 0;
        lastX_ = x;
        lastY_ = y;
        lastZoom_ = zoom;
        noBlockDecoded_ = false;
        // The result can be ignored: a bad block has been decoded as province 0.
        DecodeBlock(x, y, zoom);
        FillIndexGrid(0, 0, 5);
    }
    const std::int32_t row = (y & (s - 1)) >> zoom;
    const std::int32_t column = (x & (s - 1)) >> zoom;
    return list_[indexGrid_[row * 64 + column]];
}

CGameMapCodec& GetMapCodec() {
    static CGameMapCodec codec;
    return codec;
}

bool ReadLightmaps() { return GetMapCodec().ReadLightmaps(); }
bool ReadIdGrid() { return GetMapCodec().ReadIdGrid(); }
std::int32_t GetProvinceAtMapPixel(std::int32_t x, std::int32_t y) { return GetMapCodec().GetProvinceAtMapPixel(x, y); }

std::int32_t GetProvinceAtMapPoint(std::int32_t x, std::int32_t y) {
    // Unlike the pixel lookup, this does not wrap x: a point past either side edge is no province.
    if (x < 0 || x >= 18944 || y < 0 || y >= 7296) return 0;
    return GetProvinceAtMapPixel(x, y);
}

int FormatString512(char (&buffer)[512], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the full text would have had, so a cut text of 600 characters
    // is reported as the 511 stored.
    return written < 512 ? written : 511;
}
