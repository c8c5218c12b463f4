// Building map blocks and map files by hand for the codec's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/Province.h"
#include "world/map_codec.h"

namespace test {

// A block record from its parts: list entries (the last one is flagged),
// quadtree bits, and one colour index and shade per value.
struct TestBlock {
    std::vector<std::uint16_t> list;
    std::vector<int> bits;
    std::vector<int> indices;
    std::vector<int> shades;

    std::string Bytes() const {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::uint16_t e = static_cast<std::uint16_t>(list[i] | (i + 1 == list.size() ? 0x8000 : 0));
            out.push_back(static_cast<char>(e & 0xFF));
            out.push_back(static_cast<char>(e >> 8));
        }
        AppendBits(out, bits, 1);
        const int width = ColourIndexBits(static_cast<std::int32_t>(list.size()));
        if (width > 0) AppendBits(out, indices, width);
        std::vector<int> padded = shades;
        while (padded.size() % 4 != 0) padded.push_back(0);
        AppendBits(out, padded, 6);
        return out;
    }

    static void AppendBits(std::string& out, const std::vector<int>& values, int width) {
        int used = 0;
        for (int v : values)
            for (int b = 0; b < width; ++b) {
                if (used == 0) out.push_back('\0');
                if ((v >> b) & 1) out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) | (1u << used));
                used = (used + 1) & 7;
            }
    }
};

// A whole lightmap file of a zoom shift: every block takes record
// `recordOf(column, row)` of `records`.
template <typename RecordOf>
std::string LightmapFile(int zoomShift, const std::vector<std::string>& records, RecordOf recordOf) {
    const int columns = 592 >> zoomShift;
    const int rows = (228 + (1 << zoomShift) - 1) >> zoomShift;
    std::vector<std::uint32_t> offsets;
    std::string data;
    for (const std::string& r : records) {
        offsets.push_back(static_cast<std::uint32_t>(data.size()));
        data += r;
    }
    std::string file;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const std::uint32_t o = offsets[static_cast<std::size_t>(recordOf(column, row))];
            file.push_back(static_cast<char>(o & 0xFF));
            file.push_back(static_cast<char>((o >> 8) & 0xFF));
            file.push_back(static_cast<char>((o >> 16) & 0xFF));
        }
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int b = 0; b < 4; ++b) file.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
    return file + data;
}

inline std::string I32(std::int32_t v) {
    std::string out;
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
    return out;
}

// An adjacency table in the 2,020-province layout from each province's
// records.
inline std::string AdjacencyFile(const std::vector<std::vector<AdjacencyRecord>>& byProvince, int n = 2020) {
    std::string table;
    std::string records;
    std::int32_t count = 0;
    for (int p = 0; p < n; ++p) {
        table += I32(count);
        if (p < static_cast<int>(byProvince.size()))
            for (const AdjacencyRecord& r : byProvince[static_cast<std::size_t>(p)]) {
                records += I32(r.neighbour) + I32(r.kind) + I32(r.through);
                ++count;
            }
    }
    table += I32(count);
    return table + records;
}

}  // namespace test
