// The map raster files and their codec. The world map is a raster of
// province ids with a shade layer, 18,944 by 7,296 pixels at the closest
// zoom, kept per zoom shift (0 to 2) in map\lightmap1.tbl to lightmap3.tbl
// as independently decodable 32 by 32 blocks: a province list (with
// references to a neighbour across a border), a quadtree, colour indices
// and 6-bit shades. map\idgrid.tbl lists the provinces of each 2048 by 2048
// super-block.
//
// Every offset, list, walk and index read from the files is checked: a bad
// block decodes as province 0, with one mod-log line per file.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "world/GameMapProvince.h"

inline constexpr std::int32_t kMapWidth = 18944;
inline constexpr std::int32_t kMapHeight = 7296;
inline constexpr std::int32_t kIdGridEntries = 10240;

// The map renderer's walk reader (CGameMapCodec::TakeWalkBits): the bits
// left of the buffered word and the next value's number.
struct MapWalkBits {
    std::uint64_t buffer;
    std::int32_t left;
    std::int32_t index;
};

class CGameMapCodec : public CGameMapProvince {
public:
    static constexpr std::int32_t kMaxListEntries = 256;
    static constexpr std::int32_t kMaxValues = 1024;

    struct LightmapLevel {
        std::vector<std::uint8_t> offsets;  // 3 bytes per block
        std::vector<std::uint8_t> data;
        std::int32_t size = 0;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        bool badReported = false;
        // What the first walk of each block's tree found (its values and
        // where its colour indices start), kept from the block's first
        // decoding on: the bytes of a level are not changed once read (a
        // level read again is replaced whole, and so is this).
        struct CountedTree {
            std::int32_t values = -1;  // -1: not walked yet
            std::int32_t indexStart = 0;
        };
        std::vector<CountedTree> counted;
    };

    CGameMapCodec() = default;

    // Reads the three lightmap files; false (logged) when one is missing
    // or short.
    bool ReadLightmaps();
    // Reads map\idgrid.tbl; false (logged) when missing or short.
    bool ReadIdGrid();
    // Forgets the files (tests, map teardown).
    void Clear();

    // Entry k of the super-block of (x, y), x wrapped; 0 outside.
    std::int32_t GetIdGridProvince(std::int32_t x, std::int32_t y, std::int32_t k) const;

    // Decodes the block holding map point (x, y) at a zoom shift into the
    // decoded-block state and rewinds it for a second walk. False for a
    // bad block (then decoded as province 0).
    bool DecodeBlock(std::int32_t x, std::int32_t y, std::int32_t zoomShift);
    // Asks the processor to bring the record of the block holding map
    // point (x, y) at a zoom shift towards its caches, for a DecodeBlock
    // of it soon after (the map's redraw, a block ahead): a first redraw
    // otherwise waits on memory for each block's first bytes.
    void PrefetchBlock(std::int32_t x, std::int32_t y, std::int32_t zoomShift) const;
    // Decodes one block record of a level's data (tests and the above).
    bool DecodeRecord(const LightmapLevel& level, std::int64_t offset) { return DecodeRecord(level, offset, nullptr); }
    // The same, taking the tree's first walk from `counted` once it holds
    // one and keeping it there otherwise.
    bool DecodeRecord(const LightmapLevel& level, std::int64_t offset, LightmapLevel::CountedTree* counted);
    // The second walk: each leaf's colour index over its square of the
    // index grid. Called with (0, 0, 5).
    void FillIndexGrid(std::int32_t x0, std::int32_t y0, std::int32_t k);

    // The province at a map point at the current zoom shift, or 0.
    std::int32_t GetProvinceAtMapPixel(std::int32_t x, std::int32_t y);

    // Set by whoever overwrites the decode buffers for another purpose.
    void SetNoBlockDecoded() { noBlockDecoded_ = true; }
    std::int32_t GetDecodeCount() const { return decodeCount_; }

    // The decoded block.
    std::int32_t GetListCount() const { return listCount_; }
    std::int32_t GetListEntry(std::int32_t i) const { return list_[static_cast<std::size_t>(i)]; }
    // The same entry as the block's record holds it: a province id, or a
    // reference to a province's neighbour that GetListEntry gives resolved.
    std::uint16_t GetRecordListEntry(std::int32_t i) const { return recordList_[static_cast<std::size_t>(i)]; }
    // Resolves a record's list into province ids as decoding does, under
    // the present map mode's owner borders, owners and visibility (the
    // references are resolved in list order, each reading its base entry
    // as it stands). False when a reference does not resolve.
    static bool ResolveList(const std::uint16_t* record, std::int32_t count, std::int32_t* ids);
    std::int32_t GetValueCount() const { return valueCount_; }
    std::uint8_t GetColourIndex(std::int32_t i) const { return indices_[static_cast<std::size_t>(i)]; }
    std::uint8_t GetShade(std::int32_t i) const { return shades_[static_cast<std::size_t>(i)]; }
    std::uint8_t GetIndexGridCell(std::int32_t row, std::int32_t column) const {
        return indexGrid_[static_cast<std::size_t>(row * 64 + column)];
    }

    // A level to change (tests): its blocks may differ from then on.
    LightmapLevel& GetLevel(std::int32_t zoomShift) {
        ++generation_;
        return levels_[zoomShift];
    }
    // Changes whenever the lightmaps may have changed (read, cleared or
    // handed out to be changed): what the map renderer keeps of decoded
    // blocks is good for one generation.
    std::uint32_t GetGeneration() const { return generation_; }

    // The block renderer walks the decoded block's quadtree again, taking
    // the values in walk order (world/map_render.cpp).
    void RewindWalk() {
        bitPosition_ = treeStart_;
        bitMask_ = 1;
        overrun_ = false;
        walkPosition_ = treeStart_;
        walkBuffer_ = 0;
        walkBitsLeft_ = 0;
        indexPosition_ = shadePosition_ = 0;
    }
    // The walk's bits as ReadBit gives them (0 past the data), taken from
    // a buffer of up to 64 bits refilled a word at a time: one test and a
    // shift per bit, the bounds checked once per refill.
    bool ReadWalkBit() {
        if (walkBitsLeft_ == 0) [[unlikely]]
            RefillWalk();
        const bool bit = (walkBuffer_ & 1) != 0;
        walkBuffer_ >>= 1;
        --walkBitsLeft_;
        return bit;
    }
    // The walk's reader as a walker holds it itself: in registers through
    // its inlined levels, passed and returned by value between the others,
    // so that a byte it stores cannot be taken for a change of the reader.
    // Taken after RewindWalk and put back when the walk is done.
    using WalkBits = MapWalkBits;
    WalkBits TakeWalkBits() const { return {walkBuffer_, walkBitsLeft_, indexPosition_}; }
    void PutWalkBits(const WalkBits& w) {
        walkBuffer_ = w.buffer;
        walkBitsLeft_ = w.left;
        shadePosition_ += w.index - indexPosition_;
        indexPosition_ = w.index;
    }
    // ReadWalkBit, TakeWalkIndex and TakeFourWalkIndices on such a reader.
    bool ReadWalkBit(WalkBits& w) {
        if (w.left == 0) [[unlikely]] {
            const WalkWord word = NextWalkWord();
            w.buffer = word.buffer;
            w.left = word.bits;
        }
        const bool bit = (w.buffer & 1) != 0;
        w.buffer >>= 1;
        --w.left;
        return bit;
    }
    std::int32_t TakeWalkIndex(WalkBits& w, std::uint8_t& shade) const {
        const std::int32_t i = w.index;
        ++w.index;
        if (i >= valueCount_) {
            shade = 0;
            return -1;
        }
        shade = shades_[i];
        return indices_[i];
    }
    void TakeFourWalkIndices(WalkBits& w, std::int32_t (&entries)[4], std::uint8_t (&shades)[4]) const {
        const std::int32_t i = w.index;
        w.index += 4;
        FourWalkIndicesAt(i, entries, shades);
    }
    // Whether the walk has `count` more values from the reader's on; the
    // next values can then be read without a check each, by their number.
    bool HasWalkValues(const WalkBits& w, std::int32_t count) const { return w.index <= valueCount_ - count; }
    std::int32_t TakeWalkIndexUnchecked(WalkBits& w, std::uint8_t& shade) const {
        const std::int32_t i = w.index;
        ++w.index;
        return WalkIndexUnchecked(i, shade);
    }
    std::int32_t WalkIndexUnchecked(std::int32_t i, std::uint8_t& shade) const {
        shade = shades_[i];
        return indices_[i];
    }
    void FourWalkIndicesUnchecked(std::int32_t i, std::int32_t (&entries)[4], std::uint8_t (&shades)[4]) const {
        for (std::int32_t n = 0; n < 4; ++n) {
            entries[n] = indices_[i + n];
            shades[n] = shades_[i + n];
        }
    }
    // The next value as its index into the block's province list, and its
    // shade; -1 and shade 0 past the walk's values.
    std::int32_t TakeWalkIndex(std::uint8_t& shade) {
        const std::int32_t i = indexPosition_ < valueCount_ ? indexPosition_ : -1;
        ++indexPosition_;
        ++shadePosition_;
        if (i < 0) {
            shade = 0;
            return -1;
        }
        shade = shades_[i];
        return indices_[i];
    }
    // The next four values as TakeWalkIndex gives them one by one.
    void TakeFourWalkIndices(std::int32_t (&entries)[4], std::uint8_t (&shades)[4]) {
        const std::int32_t i = indexPosition_;
        indexPosition_ += 4;
        shadePosition_ += 4;
        FourWalkIndicesAt(i, entries, shades);
    }
    // The four values from the walk's value `i` on, as indices into the
    // block's province list with their shades; -1 and shade 0 past the
    // walk's values.
    void FourWalkIndicesAt(std::int32_t i, std::int32_t (&entries)[4], std::uint8_t (&shades)[4]) const {
        if (i >= 0 && i + 4 <= valueCount_) {
            for (std::int32_t n = 0; n < 4; ++n) {
                entries[n] = indices_[i + n];
                shades[n] = shades_[i + n];
            }
            return;
        }
        for (std::int32_t n = 0; n < 4; ++n) {
            const bool in = i + n < valueCount_;
            entries[n] = in ? indices_[i + n] : -1;
            shades[n] = in ? shades_[i + n] : 0;
        }
    }
    // The same value as its province id: province 0 past the walk's values.
    std::int32_t TakeWalkValue(std::uint8_t& shade) {
        const std::int32_t entry = TakeWalkIndex(shade);
        return entry < 0 ? 0 : list_[entry];
    }

private:
    // The next bit of the quadtree, from the lowest of each byte; past the
    // record's data it is 0 and marks the overrun. Inline: every walk of a
    // block reads each of its bits.
    bool ReadBit() {
        if (bitPosition_ >= dataSize_) {
            overrun_ = true;
            return false;
        }
        const bool bit = (data_[bitPosition_] & bitMask_) != 0;
        bitMask_ = static_cast<std::uint8_t>(bitMask_ << 1);
        if (bitMask_ == 0) {
            bitMask_ = 1;
            ++bitPosition_;
        }
        return bit;
    }
    // The next (up to) eight bytes of the walk and their count of bits;
    // past the data, bits of 0.
    struct WalkWord {
        std::uint64_t buffer;
        std::int32_t bits;
    };
    WalkWord NextWalkWord() {
        const std::int64_t left = dataSize_ - walkPosition_;
        std::uint64_t buffer = 0;
        if (left >= 8) {
            std::memcpy(&buffer, data_ + walkPosition_, 8);
            if constexpr (std::endian::native == std::endian::big) buffer = __builtin_bswap64(buffer);
            walkPosition_ += 8;
            return {buffer, 64};
        }
        if (left <= 0) return {0, 64};
        for (std::int64_t i = 0; i < left; ++i) buffer |= std::uint64_t{data_[walkPosition_ + i]} << (8 * i);
        walkPosition_ += left;
        return {buffer, static_cast<std::int32_t>(8 * left)};
    }
    void RefillWalk() {
        const WalkWord word = NextWalkWord();
        walkBuffer_ = word.buffer;
        walkBitsLeft_ = word.bits;
    }
    bool CountValues(std::int32_t k);
    void DecodeAsNoProvince();
    void ReportBadBlock(std::int32_t zoomShift, std::int64_t block);

    LightmapLevel levels_[3];
    std::vector<std::int32_t> idGrid_ = std::vector<std::int32_t>(kIdGridEntries, 0);
    bool noBlockDecoded_ = true;

    // Decoded block.
    std::int32_t list_[kMaxListEntries] = {};
    std::uint16_t recordList_[kMaxListEntries] = {};
    std::int32_t listCount_ = 0;
    std::uint8_t indices_[kMaxValues] = {};
    std::uint8_t shades_[kMaxValues] = {};
    std::int32_t valueCount_ = 0;
    // Bit reader over the quadtree section.
    const std::uint8_t* data_ = nullptr;
    std::int64_t dataSize_ = 0;
    std::int64_t treeStart_ = 0;
    std::int64_t bitPosition_ = 0;
    std::uint8_t bitMask_ = 1;
    bool overrun_ = false;
    std::int32_t indexPosition_ = 0;
    std::int32_t shadePosition_ = 0;
    // The renderer's walk reader (RewindWalk, ReadWalkBit).
    std::uint64_t walkBuffer_ = 0;
    std::int64_t walkPosition_ = 0;
    std::int32_t walkBitsLeft_ = 0;

    std::uint8_t indexGrid_[64 * 64] = {};
    std::int32_t lastX_ = -1;
    std::int32_t lastY_ = -1;
    std::int32_t lastZoom_ = 0;
    std::int32_t decodeCount_ = 0;
    std::uint32_t generation_ = 0;
};

// Bits per colour index of a block whose list has `entries` entries: 0, 1,
// 2, 4 or 8. Defined in the header: the sample-world generator, which links
// no game code, writes its blocks with it too.
inline int ColourIndexBits(std::int32_t entries) {
    if (entries <= 1) return 0;
    if (entries == 2) return 1;
    if (entries <= 4) return 2;
    if (entries <= 16) return 4;
    return 8;
}

// The program's codec.
CGameMapCodec& GetMapCodec();
bool ReadLightmaps();
bool ReadIdGrid();
std::int32_t GetProvinceAtMapPixel(std::int32_t x, std::int32_t y);
// 0 for a point outside the 18,944 × 7,296 map, else the province there.
std::int32_t GetProvinceAtMapPoint(std::int32_t x, std::int32_t y);

// Formats into a caller's buffer of 512 characters (at most 511 and the
// terminator).
int FormatString512(char (&buffer)[512], const char* format, ...) __attribute__((format(printf, 2, 3)));
