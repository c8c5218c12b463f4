#include "map_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <vector>

#include "world/map_codec.h"

namespace worldgen {

namespace {

// Appends bits least significant first.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(bool bit) {
        if (used_ == 0) out_.push_back('\0');
        if (bit) out_.back() = static_cast<char>(static_cast<unsigned char>(out_.back()) | (1u << used_));
        used_ = (used_ + 1) & 7;
    }

private:
    std::string& out_;
    int used_ = 0;
};

struct BlockPixels {
    std::array<std::uint8_t, kBlock * kBlock> index{};
    // Shades of the block and of the column and row after it.
    std::array<int, (kBlock + 1) * (kBlock + 1)> shade{};
    // The shades as the game's renderer will have them when it reaches a
    // leaf: each leaf writes its top row and left column, and the row and
    // column after the block start as the neighbouring blocks' edges.
    std::array<int, (kBlock + 1) * (kBlock + 1)> drawn{};

    int Shade(int x, int y) const { return shade[static_cast<std::size_t>(y * (kBlock + 1) + x)]; }
    int& Drawn(int x, int y) { return drawn[static_cast<std::size_t>(y * (kBlock + 1) + x)]; }
    int Index(int x, int y) const { return index[static_cast<std::size_t>(y * kBlock + x)]; }
};

struct Value {
    std::uint8_t index;
    std::uint8_t shade;
};

// Whether the square can be one leaf: one list entry, and every shade the
// renderer interpolates from the leaf's own shade and the three corners
// already drawn stays within the tolerance. When it can, the leaf's top row
// and left column are drawn as the renderer draws them (in 16.16 fixed
// point, rounded).
bool TryLeaf(BlockPixels& block, int x0, int y0, int k) {
    const int size = 1 << k;
    const int first = block.Index(x0, y0);
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            if (block.Index(x, y) != first) return false;
    const int tl = block.Shade(x0, y0);
    const int tr = block.Drawn(x0 + size, y0);
    const int bl = block.Drawn(x0, y0 + size);
    const int br = block.Drawn(x0 + size, y0 + size);
    const int leftStep = ((bl - tl) * 65536) >> k;
    const int rightStep = ((br - tr) * 65536) >> k;
    int left = tl * 65536;
    int right = tr * 65536;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const int value = right + 32768 + (size - 1 - j) * ((left - right) >> k);
            if (std::abs((value >> 16) - block.Shade(x0 + j, y0 + i)) > kShadeTolerance) return false;
        }
        left += leftStep;
        right += rightStep;
    }
    const int topStep = ((tr - tl) * 65536) >> k;
    left = tl * 65536;
    for (int i = 0; i < size; ++i) {
        block.Drawn(x0 + i, y0) = (tl * 65536 + i * topStep + 32768) >> 16;
        block.Drawn(x0, y0 + i) = (left + 32768) >> 16;
        left += leftStep;
    }
    return true;
}

// The quadtree in the game's order: bottom-right, bottom-left, top-right,
// top-left, so that every corner a leaf reads is drawn before it.
void Walk(BlockPixels& block, int x0, int y0, int k, BitWriter& bits, std::vector<Value>& values) {
    auto value = [&](int x, int y) {
        values.push_back(Value{static_cast<std::uint8_t>(block.Index(x, y)),
                               static_cast<std::uint8_t>(block.Shade(x, y))});
        block.Drawn(x, y) = block.Shade(x, y);
    };
    if (TryLeaf(block, x0, y0, k)) {
        bits.Put(false);
        value(x0, y0);
        return;
    }
    bits.Put(true);
    if (k == 1) {
        value(x0 + 1, y0 + 1);
        value(x0, y0 + 1);
        value(x0 + 1, y0);
        value(x0, y0);
        return;
    }
    const int half = 1 << (k - 1);
    Walk(block, x0 + half, y0 + half, k - 1, bits, values);
    Walk(block, x0, y0 + half, k - 1, bits, values);
    Walk(block, x0 + half, y0, k - 1, bits, values);
    Walk(block, x0, y0, k - 1, bits, values);
}

}  // namespace

std::uint16_t ReferenceEntry(std::int32_t basePosition, std::int32_t s1, std::int32_t s2) {
    return static_cast<std::uint16_t>(((basePosition + 4) << 9) | (s2 << 5) | (s1 << 1));
}

std::string EncodeBlock(const Raster& raster, std::int32_t bx, std::int32_t by, const BorderRule& rule) {
    const int x0 = bx * kBlock;
    const int y0 = by * kBlock;
    // The value of each pixel: its id, or -(slot + 1) << 16 | id for a
    // border pixel (a reference to be resolved once the list is known).
    std::array<std::int32_t, kBlock * kBlock> raw{};
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x) {
            const int mx = x0 + x;
            const int my = y0 + y;
            const std::int32_t id = raster.IdAt(mx, my);
            std::int32_t value = id;
            if (rule.bordered && rule.bordered(id)) {
                const std::int32_t right = raster.IdAt(mx + 1 == raster.width ? 0 : mx + 1, my);
                const std::int32_t below = my + 1 < raster.height ? raster.IdAt(mx, my + 1) : id;
                for (std::int32_t other : {right, below}) {
                    if (other == id || !rule.bordered(other)) continue;
                    const std::int32_t slot = rule.slotOf(id, other);
                    if (slot < 0 || slot > kMaxReferenceSlot) continue;
                    value = ((slot + 1) << 16) | id;
                    break;
                }
            }
            raw[static_cast<std::size_t>(y * kBlock + x)] = value;
        }

    // The list: plain ids ascending (every base among them), then the
    // references.
    // A block holds a few provinces in long runs: each new one is put in
    // its place as it comes.
    std::vector<std::int32_t> plain;
    std::int32_t previous = -1;
    for (std::int32_t v : raw) {
        const std::int32_t id = v & 0xFFFF;
        if (id == previous) continue;
        previous = id;
        const auto at = std::lower_bound(plain.begin(), plain.end(), id);
        if (at == plain.end() || *at != id) plain.insert(at, id);
    }
    std::vector<std::int32_t> references;
    for (std::int32_t& v : raw) {
        if (v < 0x10000) continue;
        const auto base = std::lower_bound(plain.begin(), plain.end(), v & 0xFFFF) - plain.begin();
        if (base > kMaxBasePosition) v &= 0xFFFF;
        else references.push_back(v);
    }
    std::sort(references.begin(), references.end());
    references.erase(std::unique(references.begin(), references.end()), references.end());
    if (plain.size() + references.size() > 256) {
        for (std::int32_t& v : raw) v &= 0xFFFF;
        references.clear();
    }
    std::vector<std::uint16_t> list;
    for (std::int32_t id : plain) list.push_back(static_cast<std::uint16_t>(id));
    for (std::int32_t v : references) {
        const auto base = std::lower_bound(plain.begin(), plain.end(), v & 0xFFFF) - plain.begin();
        list.push_back(ReferenceEntry(static_cast<std::int32_t>(base), (v >> 16) - 1, 15));
    }

    BlockPixels block;
    for (int i = 0; i < kBlock * kBlock; ++i) {
        const std::int32_t v = raw[static_cast<std::size_t>(i)];
        const auto position =
            v < 0x10000 ? std::lower_bound(plain.begin(), plain.end(), v) - plain.begin()
                        : static_cast<std::ptrdiff_t>(plain.size()) +
                              (std::lower_bound(references.begin(), references.end(), v) - references.begin());
        block.index[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(position);
    }
    for (int y = 0; y <= kBlock; ++y)
        for (int x = 0; x <= kBlock; ++x) {
            const int my = y0 + y;
            int mx = x0 + x;
            if (mx >= raster.width) mx -= raster.width;
            // Below the map's last row the game interpolates towards 6.
            block.shade[static_cast<std::size_t>(y * (kBlock + 1) + x)] = my < raster.height ? raster.ShadeAt(mx, my) : 6;
        }
    block.drawn = block.shade;

    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint16_t entry = static_cast<std::uint16_t>(list[i] | (i + 1 == list.size() ? 0x8000 : 0));
        out.push_back(static_cast<char>(entry & 0xFF));
        out.push_back(static_cast<char>(entry >> 8));
    }
    std::vector<Value> values;
    {
        BitWriter bits(out);
        Walk(block, 0, 0, 5, bits, values);
    }
    const int width = ColourIndexBits(static_cast<std::int32_t>(list.size()));
    if (width > 0) {
        BitWriter bits(out);
        for (const Value& v : values)
            for (int b = 0; b < width; ++b) bits.Put((v.index >> b) & 1);
    }
    {
        BitWriter bits(out);
        for (const Value& v : values)
            for (int b = 0; b < 6; ++b) bits.Put((v.shade >> b) & 1);
        // The section holds whole groups of four shades.
        for (std::size_t pad = values.size(); pad % 4 != 0; ++pad)
            for (int b = 0; b < 6; ++b) bits.Put(false);
    }
    return out;
}

bool EncodeLightmap(const Raster& raster, const BorderRule& rule, std::string& file, std::string& error) {
    const int columns = raster.width / kBlock;
    const int rows = raster.height / kBlock;
    std::vector<std::string> blocks(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const int threads = static_cast<int>(std::min(4u, hardware));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int by = t; by < rows; by += threads)
                for (int bx = 0; bx < columns; ++bx)
                    blocks[static_cast<std::size_t>(by) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(bx)] =
                        EncodeBlock(raster, bx, by, rule);
        });
    for (std::thread& worker : workers) worker.join();

    std::string table;
    std::string data;
    std::unordered_map<std::string, std::uint32_t> shared;
    for (const std::string& block : blocks) {
        auto [it, added] = shared.emplace(block, static_cast<std::uint32_t>(data.size()));
        if (added) data += block;
        const std::uint32_t offset = it->second;
        if (offset > 0xFFFFFF) {
            error = "the block data passes 16 MiB";
            return false;
        }
        table.push_back(static_cast<char>(offset & 0xFF));
        table.push_back(static_cast<char>((offset >> 8) & 0xFF));
        table.push_back(static_cast<char>((offset >> 16) & 0xFF));
    }
    const auto size = static_cast<std::uint32_t>(data.size());
    file = table;
    for (int b = 0; b < 4; ++b) file.push_back(static_cast<char>((size >> (8 * b)) & 0xFF));
    file += data;
    return true;
}

}  // namespace worldgen
