/*
 * Builds whole .bmp files in memory as strings of bytes, every number stored low byte first.
 * MakeBmp writes the headers, the colour table and the pixel data from a BmpLayout; the 24-, 8-
 * and 16-bit makers turn rows of pixels into bytes, pass them through FileRows and hand the filled
 * layout to MakeBmp. The layout's fields are not checked against each other, so a test can
 * describe a file whose header contradicts its contents.
 */
#include "support/bmp_builder.h"

namespace test {

namespace {

void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string MakeBmp(const BmpLayout& layout) {
    // Where the pixels really start: 14 + 40 + 0 = 54 without a colour table, 14 + 40 + 1024 =
    // 1078 with 256 entries.
    std::uint32_t offset = 14 + layout.infoSize + static_cast<std::uint32_t>(layout.colourTable.size());
    std::string out;
    Put16(out, layout.type);
    // The file size uses the real offset, so setting pixelOffset changes one header field and
    // moves no data.
    Put32(out, offset + static_cast<std::uint32_t>(layout.pixelData.size()));
    Put32(out, 0);
    Put32(out, layout.pixelOffset.value_or(offset));
    Put32(out, layout.infoSize);
    Put32(out, static_cast<std::uint32_t>(layout.width));
    // The cast keeps the bits of a negative number: -2 is stored as FE FF FF FF.
    Put32(out, static_cast<std::uint32_t>(layout.height));
    Put16(out, 1);
    Put16(out, layout.bits);
    Put32(out, layout.compression);
    Put32(out, static_cast<std::uint32_t>(layout.pixelData.size()));
    Put32(out, 2834);
    Put32(out, 2834);
    Put32(out, layout.coloursUsed);
    Put32(out, 0);
    // The fields above fill 40 bytes and only a longer header needs filler; an infoSize below 40
    // does not shorten them.
    for (std::uint32_t i = 40; i < layout.infoSize; ++i) out.push_back('\0');
    out.append(layout.colourTable.begin(), layout.colourTable.end());
    out.append(layout.pixelData.begin(), layout.pixelData.end());
    return out;
}

std::vector<std::uint8_t> FileRows(const std::vector<std::vector<std::uint8_t>>& topFirst) {
    std::vector<std::uint8_t> data;
    for (auto row = topFirst.rbegin(); row != topFirst.rend(); ++row) {
        // Padding by the total size works because each earlier row already ended on a multiple of
        // four: a row of 6 bytes gets 2 zeros.
        data.insert(data.end(), row->begin(), row->end());
        while (data.size() % 4 != 0) data.push_back(0);
    }
    return data;
}

std::string MakeBmp24(const std::vector<std::vector<Rgb>>& topFirst) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (const auto& pixels : topFirst) {
        std::vector<std::uint8_t> row;
        for (const Rgb& p : pixels) row.insert(row.end(), {p.b, p.g, p.r});
        rows.push_back(row);
    }
    BmpLayout layout;
    // The first row alone sets the width, so rows should be equally long; no rows give a picture
    // of 0 by 0.
    layout.width = topFirst.empty() ? 0 : static_cast<std::int32_t>(topFirst[0].size());
    layout.height = static_cast<std::int32_t>(topFirst.size());
    layout.pixelData = FileRows(rows);
    return MakeBmp(layout);
}

std::string MakeBmp8(const std::vector<std::vector<std::uint8_t>>& topFirst,
                     const std::vector<Rgb>& colours) {
    BmpLayout layout;
    layout.width = topFirst.empty() ? 0 : static_cast<std::int32_t>(topFirst[0].size());
    layout.height = static_cast<std::int32_t>(topFirst.size());
    layout.bits = 8;
    layout.coloursUsed = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        // Missing colours become black, and colours past the 256th are ignored.
        Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
        layout.colourTable.insert(layout.colourTable.end(), {c.b, c.g, c.r, 0});
    }
    layout.pixelData = FileRows(topFirst);
    return MakeBmp(layout);
}

std::string MakeBmp16(const std::vector<std::vector<std::uint16_t>>& topFirst) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (const auto& pixels : topFirst) {
        std::vector<std::uint8_t> row;
        // The low byte goes first: 0x7C00 is stored as 00 7C.
        for (std::uint16_t p : pixels)
            row.insert(row.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)});
        rows.push_back(row);
    }
    BmpLayout layout;
    layout.width = topFirst.empty() ? 0 : static_cast<std::int32_t>(topFirst[0].size());
    layout.height = static_cast<std::int32_t>(topFirst.size());
    layout.bits = 16;
    layout.pixelData = FileRows(rows);
    return MakeBmp(layout);
}

}  // namespace test
