/*
 * Writes small .bmp files into a test data folder, loads them through CBitmap and the ReadBmp
 * functions, and compares pixels, pitch and colour tables with the bytes put in. Layouts are
 * described field by field with BmpLayout, so a test can break a single field and watch the
 * refusal. Refused files are also checked through the text they add to the debug log. The screen
 * pixel format is shared state that conversion of 24-bit pictures depends on, so it must be set
 * before a picture is loaded.
 */
#include "shell/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mod_file.h"
#include "shell/DirectDraw.h"
#include "support/bmp_builder.h"
#include "support/data_folder.h"

namespace {

class BitmapTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        // Puts a file in Logs so that the folder is there before the first refusal is logged.
        data.Write("Logs/.keep", "");
        set_mod_debug(true);
        // Set again for each test, since the 24-bit test leaves the format at 555.
        SetPixelFormat(kPixelFormat565);
    }
    void TearDown() override { ReleaseVideoDevice(); }

    std::string ModLog() { return data.Read("Logs/moddebug.txt"); }

    static std::uint16_t Pixel16(CBitmap& bitmap, int x, int y) {
        const std::uint8_t* p = bitmap.PixelAddress(x, y);
        // Joins the bytes low first, so 0x1F, 0xF8 reads as 0xF81F on any machine.
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    // Copies the width and not the pitch, so padding bytes stay out of the comparison. It suits
    // one byte per pixel only.
    static std::vector<std::uint8_t> Row8(CBitmap& bitmap, int y) {
        const std::uint8_t* p = bitmap.PixelAddress(0, y);
        return std::vector<std::uint8_t>(p, p + bitmap.GetWidth());
    }
};

TEST_F(BitmapTest, TwentyFourBitPicturesBecomeSixteenBitInTheScreenFormat) {
    // Width 5: 15 bytes of pixels padded to 16 in the file; the picture
    // keeps 2 bytes per pixel with a pitch of 16.
    using test::Rgb;
    data.Write("gfx/five.bmp",
               test::MakeBmp24({
                   {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {8, 4, 8}},
                   {{0, 0, 0}, {255, 0, 255}, {1, 2, 3}, {128, 128, 128}, {255, 255, 0}},
               }));
    for (std::int32_t format : {kPixelFormat565, kPixelFormat555}) {
        SetPixelFormat(format);
        // Loaded afresh for each format, because the conversion happens while loading. The
        // backslash path must also find the file written with a forward slash.
        CBitmap bitmap("gfx\\five.bmp");
        ASSERT_EQ(bitmap.GetWidth(), 5);
        ASSERT_EQ(bitmap.GetHeight(), 2);
        EXPECT_EQ(bitmap.GetBytesPerPixel(), 2);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 16);
        EXPECT_EQ(bitmap.GetPitch(), 16);
        EXPECT_EQ(Pixel16(bitmap, 0, 0), PixelFromRGB(255, 0, 0));
        EXPECT_EQ(Pixel16(bitmap, 1, 0), PixelFromRGB(0, 255, 0));
        EXPECT_EQ(Pixel16(bitmap, 2, 0), PixelFromRGB(0, 0, 255));
        EXPECT_EQ(Pixel16(bitmap, 4, 0), PixelFromRGB(8, 4, 8));
        EXPECT_EQ(Pixel16(bitmap, 1, 1), PixelFromRGB(255, 0, 255)) << "rows are flipped";
        EXPECT_EQ(Pixel16(bitmap, 4, 1), PixelFromRGB(255, 255, 0));
    }
}

TEST_F(BitmapTest, EightAndSixteenBitRowsAreKeptAsStored) {
    // An 8-bit picture of odd width keeps one byte per pixel and every
    // column; a 16-bit picture keeps its words.
    test::BmpLayout eight;
    eight.bits = 8;
    eight.width = 3;
    eight.height = 2;
    eight.coloursUsed = 3;
    // The table in the file has 256 entries of 4 bytes although only 3 are declared used; the
    // colour count follows the declared number.
    eight.colourTable.assign(1024, 0x11);
    eight.pixelData = test::FileRows({{1, 2, 3}, {4, 5, 6}});
    data.Write("eight.bmp", test::MakeBmp(eight));

    CBitmap bitmap("eight.bmp");
    ASSERT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 1);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);
    // The 3 bytes of a row sit in a pitch of 8, so rows cannot be walked by width.
    EXPECT_EQ(bitmap.GetPitch(), 8);
    EXPECT_EQ(bitmap.GetColourCount(), 3);
    EXPECT_EQ(Row8(bitmap, 0), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Row8(bitmap, 1), (std::vector<std::uint8_t>{4, 5, 6}));

    test::BmpLayout sixteen;
    sixteen.bits = 16;
    sixteen.width = 3;
    sixteen.height = 1;
    sixteen.pixelData = test::FileRows({{0x1F, 0xF8, 0xE0, 0x07, 0x34, 0x12}});
    data.Write("sixteen.bmp", test::MakeBmp(sixteen));
    CBitmap words("sixteen.bmp");
    ASSERT_EQ(words.GetWidth(), 3);
    EXPECT_EQ(words.GetPitch(), 8);
    // The stored words come back unchanged, without passing through PixelFromRGB as 24-bit pixels
    // do.
    EXPECT_EQ(Pixel16(words, 0, 0), 0xF81F);
    EXPECT_EQ(Pixel16(words, 1, 0), 0x07E0);
    EXPECT_EQ(Pixel16(words, 2, 0), 0x1234);
}

TEST_F(BitmapTest, OneBitPicturesKeepTheirPackedRows) {
    test::BmpLayout layout;
    layout.bits = 1;
    layout.width = 10;
    layout.height = 2;
    layout.colourTable = {0, 0, 0, 0, 255, 255, 255, 0};
    // Ten pixels need two bytes, and in the second only the top two bits are pixels. Rows are
    // listed top first here, though the file holds them bottom first.
    layout.pixelData = test::FileRows({{0xA5, 0xC0}, {0x0F, 0x40}});
    data.Write("mono.bmp", test::MakeBmp(layout));

    CBitmap bitmap("mono.bmp");
    ASSERT_EQ(bitmap.GetWidth(), 10);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 1);
    EXPECT_EQ(bitmap.GetPitch(), 2);
    // The row length is that of the file, padded to 4 bytes, while the pitch in memory is the
    // packed 2. Stepping through memory by the row length would skip every other row.
    EXPECT_EQ(bitmap.GetRowLength(), 4);
    const std::uint8_t* row0 = bitmap.GetBits();
    EXPECT_EQ(row0[0], 0xA5);
    EXPECT_EQ(row0[1], 0xC0);
    EXPECT_EQ(row0[2], 0x0F) << "row 1 follows after the pitch";
    EXPECT_EQ(row0[3], 0x40);
}

TEST_F(BitmapTest, RunLengthPicturesFollowTheirEscapes) {
    // 6 × 4, bottom row first in the file: a row that ends early, an odd
    // literal block with its padding byte, runs placed by moves.
    test::BmpLayout layout;
    layout.bits = 8;
    layout.compression = 1;
    layout.width = 6;
    layout.height = 4;
    layout.colourTable.assign(1024, 0);
    layout.pixelData = {3, 7, 0, 0,                    // row 3: 7 7 7, ends early
                      0, 5, 1, 2, 3, 4, 5, 0, 0, 0,  // row 2: literal 1 2 3 4 5
                      0, 2, 2, 0,                    // row 1: move 2 right, 0 up
                      2, 9,                          // row 1: 9 9 at columns 2 and 3
                      0, 2, 1, 1,                    // move 1 right, 1 up: row 0, column 5
                      1, 6,                          // row 0: a 6 at column 5
                      0, 0,                          // end of row 0
                      0, 1};                         // end of the picture
    data.Write("rle.bmp", test::MakeBmp(layout));

    CBitmap bitmap("rle.bmp");
    ASSERT_EQ(bitmap.GetWidth(), 6) << ModLog();
    // Columns that no run reaches must read 0, so the picture has to be cleared as well as drawn.
    EXPECT_EQ(Row8(bitmap, 3), (std::vector<std::uint8_t>{7, 7, 7, 0, 0, 0}));
    EXPECT_EQ(Row8(bitmap, 2), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0}));
    // The first move leads to column 2 and the run ends at column 4, so the next move, 1 right and
    // 1 up, lands on row 0, column 5.
    EXPECT_EQ(Row8(bitmap, 1), (std::vector<std::uint8_t>{0, 0, 9, 9, 0, 0}));
    EXPECT_EQ(Row8(bitmap, 0), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 6}));
}

TEST_F(BitmapTest, DeltaThenEndOfRowContinuesAboveTheDeltasTarget) {
    test::BmpLayout layout;
    layout.bits = 8;
    layout.compression = 1;
    layout.width = 4;
    layout.height = 3;
    // The end of row must count from the row the move reached. A decoder counting only its
    // end-of-row marks would go from row 2 to row 1 and put the 4 there instead of in row 0.
    layout.pixelData = {0, 2, 1, 1,  // from row 2 column 0 to row 1 column 1
                      1, 8,        // row 1: an 8 at column 1
                      0, 0,        // end of row: row 0, column 0
                      1, 4,        // row 0: a 4 at column 0
                      0, 1};
    data.Write("delta.bmp", test::MakeBmp(layout));
    CBitmap bitmap("delta.bmp");
    ASSERT_EQ(bitmap.GetHeight(), 3) << ModLog();
    EXPECT_EQ(Row8(bitmap, 2), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Row8(bitmap, 1), (std::vector<std::uint8_t>{0, 8, 0, 0}));
    EXPECT_EQ(Row8(bitmap, 0), (std::vector<std::uint8_t>{4, 0, 0, 0}));
}

TEST_F(BitmapTest, LongerInformationHeadersAreSkipped) {
    // A 108-byte header: the colour table comes 68 bytes later, and the
    // pixels are found through the pixel data offset, for 24-bit too.
    test::BmpLayout layout;
    layout.bits = 8;
    layout.width = 2;
    layout.height = 1;
    // The usual header is 40 bytes, so the table now starts at 14 + 108 = 122 instead of 54. A
    // reader with a fixed start would take header bytes for colours.
    layout.infoSize = 108;
    // The first byte of each entry is its own index, so a table read from the wrong place shows at
    // once: entry 200 must begin with 200.
    for (int i = 0; i < 256; ++i)
        layout.colourTable.insert(layout.colourTable.end(), {static_cast<std::uint8_t>(i), 1, 2, 0});
    layout.pixelData = test::FileRows({{42, 43}});
    data.Write("v4.bmp", test::MakeBmp(layout));

    std::uint8_t table[kBmpColourTableSize];
    ASSERT_EQ(ReadBmpColourTable("v4.bmp", table), 256);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[4 * 200], 200);
    EXPECT_EQ(table[4 * 200 + 1], 1);
    EXPECT_EQ(table[4 * 255 + 2], 2);

    CBitmap bitmap("v4.bmp");
    ASSERT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(Row8(bitmap, 0), (std::vector<std::uint8_t>{42, 43}));

    test::BmpLayout deep;
    deep.width = 1;
    deep.height = 1;
    deep.infoSize = 108;
    deep.pixelData = test::FileRows({{0, 0, 255}});  // blue, green, red
    data.Write("v4-24.bmp", test::MakeBmp(deep));
    CBitmap red("v4-24.bmp");
    ASSERT_EQ(red.GetWidth(), 1);
    EXPECT_EQ(Pixel16(red, 0, 0), PixelFromRGB(255, 0, 0));
}

TEST_F(BitmapTest, ColourTablesAlwaysGiveTwoHundredAndFiftySixEntries) {
    // A 1-bit picture has only two colours; the entries after them are the
    // bytes that follow in the file, and what the file does not have reads
    // as zero.
    test::BmpLayout layout;
    layout.bits = 1;
    layout.width = 8;
    layout.height = 1;
    layout.coloursUsed = 2;
    layout.colourTable = {10, 20, 30, 0, 40, 50, 60, 0};
    // These 4 bytes end the file, 12 bytes after the start of the table, so the reader finds 12 of
    // the 1024 bytes it wants.
    layout.pixelData = {0xFF, 0xEE, 0xDD, 0xCC};
    data.Write("two.bmp", test::MakeBmp(layout));

    std::uint8_t table[kBmpColourTableSize];
    // A non-zero fill, so the zeros checked at 12 and 1023 must have been written by the reader
    // and not left over.
    std::memset(table, 0x77, sizeof table);
    ASSERT_EQ(ReadBmpColourTable("two.bmp", table), 256);
    EXPECT_EQ(std::vector<std::uint8_t>(table, table + 12),
              (std::vector<std::uint8_t>{10, 20, 30, 0, 40, 50, 60, 0, 0xFF, 0xEE, 0xDD, 0xCC}));
    EXPECT_EQ(table[12], 0);
    EXPECT_EQ(table[1023], 0);

    EXPECT_EQ(ReadBmpColourTable("missing.bmp", table), 0);
    // A hundred bytes are enough for both headers, so it is the content that is refused and not
    // the length.
    data.Write("text.bmp", std::string(100, 'x'));
    EXPECT_EQ(ReadBmpColourTable("text.bmp", table), 0);
}

// One refusal to provoke: a label for the trace, the layout to write, and a piece of the message
// the log must gain.
struct BadPicture {
    const char* what;
    test::BmpLayout layout;
    const char* logged;
};

// The default picture is only 4 x 2, so a few bytes of run-length data are enough to overshoot a
// row or the top.
test::BmpLayout Rle(std::vector<std::uint8_t> data, std::int32_t width = 4, std::int32_t height = 2) {
    test::BmpLayout layout;
    layout.bits = 8;
    layout.compression = 1;
    layout.width = width;
    layout.height = height;
    layout.pixelData = std::move(data);
    return layout;
}

// The data size is given apart from the dimensions, so a file can hold less than its header
// claims. The 0x5A fill makes copied pixels easy to tell from zeroed memory.
test::BmpLayout Plain(std::uint16_t bits, std::int32_t width, std::int32_t height,
                    std::size_t dataBytes) {
    test::BmpLayout layout;
    layout.bits = bits;
    layout.width = width;
    layout.height = height;
    layout.pixelData.assign(dataBytes, 0x5A);
    return layout;
}

TEST_F(BitmapTest, BadFilesAreRefusedAndLoggedAndLeaveNoPicture) {
    // One 24-bit pixel takes 3 bytes, padded to 4. The layouts below start from a small picture
    // like this and change one field each, so that field is the cause of the refusal.
    test::BmpLayout notBm = Plain(24, 1, 1, 4);
    // Stored low byte first, this reads "CM" where a bitmap file has "BM".
    notBm.type = 0x4D43;
    test::BmpLayout offsetOutside = Plain(8, 4, 1, 4);
    offsetOutside.pixelOffset = 100000;
    test::BmpLayout coreHeader = Plain(24, 1, 1, 4);
    coreHeader.infoSize = 12;
    test::BmpLayout topDown = Plain(24, 1, 1, 4);
    topDown.height = -1;
    test::BmpLayout rle16 = Plain(16, 2, 1, 4);
    rle16.compression = 1;
    test::BmpLayout bitfields = Plain(16, 2, 1, 4);
    bitfields.compression = 3;

    // The sizes are chosen to miss: 4 x 4 at 24 bits needs 48 bytes and gets 40, and a run of 5
    // meets a row of 4. Moving above the top is not refused by itself here; the run drawn after it
    // is. For 16384 x 16384, a thousand bytes make 500 pairs of at most 255 pixels, or 127500,
    // against some 268 million.
    const std::vector<BadPicture> cases = {
        {"not BM", notBm, "not a .bmp file"},
        {"24-bit rows cut short", Plain(24, 4, 4, 40), "shorter than its picture"},
        {"8-bit header claims 1000 rows", Plain(8, 4, 1000, 64), "shorter than its picture"},
        {"pixel offset outside", offsetOutside, "offset lies outside"},
        {"32 bits", Plain(32, 1, 1, 4), "only 1, 8, 16 and 24"},
        {"4 bits", Plain(4, 2, 1, 4), "only 1, 8, 16 and 24"},
        {"unknown compression", bitfields, "compression is not read"},
        {"run-length 16-bit", rle16, "8-bit pictures only"},
        {"short information header", coreHeader, "shorter than 40"},
        {"top-down rows", topDown, "top row first"},
        {"zero width", Plain(24, 0, 1, 4), "out of range"},
        {"huge width", Plain(8, 100000, 1, 4), "out of range"},
        {"run past the row", Rle({5, 1, 0, 1}), "past its row"},
        {"run past the top", Rle({0, 0, 0, 0, 0, 0, 1, 3, 0, 1}), "past its row or the picture"},
        {"literal past the row", Rle({0, 6, 1, 2, 3, 4, 5, 6, 0, 1}), "literal bytes reach past"},
        {"move past the row", Rle({0, 2, 5, 0, 0, 1}), "move reaches past"},
        {"move above the top, then a run", Rle({0, 2, 0, 3, 1, 1, 0, 1}),
         "past its row or the picture"},
        {"no end of picture", Rle({2, 1, 0, 0}), "ends before the end"},
        {"literal cut off", Rle({0, 4, 1, 2}), "ends inside literal"},
        {"move cut off", Rle({0, 2, 1}), "ends inside a move"},
        {"run-length file of a kilobyte declaring 16384 x 16384",
         Rle(std::vector<std::uint8_t>(1000, 0), 16384, 16384), "far too small"},
    };
    for (const BadPicture& bad : cases) {
        SCOPED_TRACE(bad.what);
        data.Write("bad.bmp", test::MakeBmp(bad.layout));
        // The log grows over the whole loop, so only the text after this mark belongs to the
        // present case. Without it a message from an earlier case could satisfy the check.
        std::size_t logged = ModLog().size();
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadBmp("bad.bmp"));
        EXPECT_EQ(bitmap.GetWidth(), 0);
        EXPECT_EQ(bitmap.GetHeight(), 0);
        EXPECT_EQ(bitmap.GetBits(), nullptr);
        std::string added = ModLog().substr(logged);
        EXPECT_NE(added.find(bad.logged), std::string::npos) << added;
        EXPECT_NE(added.find("\"bad.bmp\""), std::string::npos) << added;
    }

    // The length is passed because the text contains a zero byte, which would otherwise end it at
    // three. Four bytes are too few even for the file header.
    data.Write("short.bmp", std::string("BM\x10\x00", 4));
    CBitmap cut("short.bmp");
    EXPECT_EQ(cut.GetWidth(), 0);
    CBitmap missing("nowhere.bmp");
    EXPECT_EQ(missing.GetBits(), nullptr);
}

TEST_F(BitmapTest, PixelsAreReadOnlyIntoADestinationThatHoldsThem) {
    std::string file = test::MakeBmp(Plain(8, 8, 4, 32));
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    // Exactly 8 x 4 bytes, so taking one away is already too small.
    std::vector<std::uint8_t> destination(8 * 4, 0);
    CBitmap bitmap;

    // Too small by one byte, a pitch narrower than a row, no destination.
    EXPECT_FALSE(ReadBmpPixels(destination.data(), destination.size() - 1, 8, bytes, bitmap, "x"));
    // Seven times 4 rows is 28 and would fit the destination, so it is the row of 8 bytes that
    // rules this pitch out.
    EXPECT_FALSE(ReadBmpPixels(destination.data(), destination.size(), 7, bytes, bitmap, "x"));
    EXPECT_FALSE(ReadBmpPixels(nullptr, 0, 8, bytes, bitmap, "x"));
    EXPECT_EQ(destination, std::vector<std::uint8_t>(32, 0)) << "nothing was written";

    // A pitch of -1 takes the row length when the bitmap has no pitch.
    CBitmap fresh;
    ASSERT_TRUE(ReadBmpPixels(destination.data(), destination.size(), -1, bytes, fresh, "x"));
    EXPECT_EQ(fresh.GetPitch(), 8);
    // Rows of 8 bytes need no padding, so all 32 bytes are pixels and must have changed.
    EXPECT_EQ(destination, std::vector<std::uint8_t>(32, 0x5A));
}

TEST_F(BitmapTest, EmptyPicturesOfAGivenSize) {
    CBitmap picture;
    ASSERT_TRUE(picture.Resize(16, 5, 3));
    // Five pixels of 2 bytes are 10, rounded up to 16.
    EXPECT_EQ(picture.GetPitch(), 16);
    EXPECT_EQ(picture.GetColourCount(), 65536);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(picture.GetBits()) % 8, 0u);
    // Two pixels across are 4 bytes and one row down is a pitch of 16.
    EXPECT_EQ(picture.PixelAddress(2, 1), picture.GetBits() + 4 + 16);
    EXPECT_FALSE(picture.Resize(16, 0, 3));
    EXPECT_FALSE(picture.Resize(24, 5, 3));
    // A refused size also drops the 5 x 3 picture made before, so pointers taken from GetBits
    // earlier must not be used after a failed Resize.
    EXPECT_EQ(picture.GetBits(), nullptr);
    EXPECT_EQ(picture.PixelAddress(0, 0), nullptr);
}

}  // namespace
