/*
 * Encodes small 8-bit pictures into run-length tokens, draws them onto 16-bit targets and checks
 * both the tokens and the resulting pixels. A token's top two bits choose transparent, shadow,
 * colour run or literal, and its low six bits hold the pixel count; a colour run is followed by
 * one index, a literal by all of its indices. Drawing is compared with a per-channel model of each
 * blit mode or with the blit of an unencoded picture. The screen format and the switch for keeping
 * decoded pictures are global, so the order in which a test sets them matters.
 */
#include "shell/run_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/blitter.h"
#include "shell/kept_pictures.h"
#include "shell/picture_fixture.h"
#include "shell/pixel_ops.h"

namespace {

using test::MakeImage16;
using test::MakeImage8;
using test::Pixel16;
using test::SetPixel16;

using Rows = std::vector<std::vector<std::uint8_t>>;

class RunLengthTest : public test::PictureTest {
protected:
    // The tokens are returned as a copy because the image, and its table with it, is gone when
    // this returns. The check is an EXPECT since a gtest ASSERT cannot be used in a function that
    // returns a value.
    static std::vector<std::uint8_t> Encode(const Rows& rows, int chunks = 1, int chunk = 0) {
        auto image = MakeImage8(rows);
        EXPECT_TRUE(image->EncodeRunLengths(chunks));
        return image->GetRunLengthTable()->chunks[static_cast<std::size_t>(chunk)].tokens;
    }

    // A target whose pixels are all different, in the screen format.
    static std::unique_ptr<CImage> Patterned(int width, int height) {
        auto target = MakeImage16(width, height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel16(*target, x, y, PixelFromRGB(x * 37 % 256, y * 53 % 256, (x + y) * 29 % 256));
        return target;
    }

    // What the picture's index does to a target pixel, by blit mode, worked
    // out channel by channel from the rules of each mode.
    std::uint16_t Expected(std::int32_t mode, std::uint8_t index, std::uint16_t under, int alpha) {
        // The format is read on each call, so one set of rules serves 565 and 555. Channels are
        // split to five bits, which drops the lowest bit of a 565 green; a pixel that must stay
        // untouched is therefore returned as under, not split and joined again.
        const bool is555 = ScreenIs555();
        auto channels = [&](std::uint16_t p) { return SplitPixel5(p, is555); };
        auto join = [&](int r, int g, int b) { return JoinPixel5({r, g, b}, is555); };
        Channels5 c = channels(under);
        switch (mode) {
            case kBlitLighten: {
                if (index == 0) return under;
                // Shadow gets strength 0, which leaves the channels as they are. Other indices
                // give 0 to 31, for example 200 / 8 = 25.
                int a = index == 1 ? 0 : index / 8;
                // Rounding the product up keeps the sum within five bits: 31 and 31 give 62 - 31 =
                // 31. Strength 25 on channel 16 gives 41 - 13 = 28.
                auto light = [a](int ch) { return a + ch - static_cast<int>(std::ceil(a * ch / 32.0)); };
                return join(light(c.red), light(c.green), light(c.blue));
            }
            case kBlitTranslucent: {
                if (index == 0) return under;
                // A shadow moves towards the halved target pixel, so its goal differs from pixel
                // to pixel, while a colour index has one fixed goal.
                Channels5 goal = channels(index == 1 ? HalvePixel(under, is555) : Colour(index));
                auto move = [alpha](int ch, int to) {
                    // The step is cut off before its sign is applied, so rounding leans towards
                    // the old value in both directions. With alpha 13, going from 10 to 20 gives
                    // 14 and from 20 to 10 gives 16.
                    int step = std::abs(to - ch) * alpha / 32;
                    return ch < to ? ch + step : ch - step;
                };
                return join(move(c.red, goal.red), move(c.green, goal.green), move(c.blue, goal.blue));
            }
            case kBlitDarkenMask: {
                if (index <= 1) return 0;
                // Without this case 255 would count as strength 31 and still darken: 31 * 31 / 32
                // = 30.
                if (index == 255) return under;
                int a = index / 8;
                return join(a * c.red / 32, a * c.green / 32, a * c.blue / 32);
            }
            default:
                if (index == 0) return under;
                if (index == 1) return HalvePixel(under, is555);
                return Colour(index);
        }
    }
};

// The codes are 0 + n for transparent, 64 + n for shadow, 128 + n for a colour run and 192 + n for
// a literal. So 132, 5 is four pixels of index 5, and 196 announces four indices. No token marks
// the end of a row; a reader has to count pixels up to the chunk width.
TEST_F(RunLengthTest, RowsEncodeIntoRunsAndLiterals) {
    // 0 0 0 5 5 5 5 7: transparent 3, colour run of 4, the last pixel as a
    // colour run of 1.
    EXPECT_EQ(Encode({{0, 0, 0, 5, 5, 5, 5, 7}}), (std::vector<std::uint8_t>{3, 132, 5, 129, 7}));
    // 4 9 4 9 1: a literal of 4 and a shadow run of 1.
    EXPECT_EQ(Encode({{4, 9, 4, 9, 1}}), (std::vector<std::uint8_t>{196, 4, 9, 4, 9, 65}));
    // Tokens never span rows; 1 1 is a shadow run, never a literal.
    EXPECT_EQ(Encode({{1, 1, 2}, {3, 0, 0}}), (std::vector<std::uint8_t>{66, 129, 2, 193, 3, 2}));

    // Runs stop at 63 pixels and literals at 62.
    std::vector<std::uint8_t> long0(70, 0);
    // Six bits hold at most 63, so 70 transparent pixels split into 63 + 7.
    EXPECT_EQ(Encode({long0}), (std::vector<std::uint8_t>{63, 7}));
    std::vector<std::uint8_t> rising(64);
    // Indices 2 to 65: no neighbours are equal and neither 0 nor 1 occurs, so nothing but the
    // length limit and the row's end can break the literal.
    for (int i = 0; i < 64; ++i) rising[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(2 + i);
    std::vector<std::uint8_t> tokens = Encode({rising});
    // The 64 pixels split into a literal of 62, a literal of 1 and a colour run of 1, which takes
    // 63 + 2 + 2 = 67 bytes.
    ASSERT_EQ(tokens.size(), 1u + 62 + 1 + 1 + 2);
    EXPECT_EQ(tokens[0], 192 + 62);
    EXPECT_EQ(tokens[63], 193) << "a literal of one";
    EXPECT_EQ(tokens[65], 129) << "the last pixel of a row is never a literal";

    auto image = MakeImage8({{4, 9, 4, 9, 1}});
    RunLengthChunkView view{image->GetBits(), image->GetPitch(), 0, 5};
    EXPECT_EQ(LiteralRunLength(view, 0, 0), 4);
    // Column 4 holds a shadow, which counts neither as a literal nor as a repeated colour.
    EXPECT_EQ(LiteralRunLength(view, 0, 4), 0);
    EXPECT_EQ(RepeatRunLength(view, 0, 4), 0);
    // Gives back the bits that GetBits handed out for the view.
    image->ReleaseBits();
}

TEST_F(RunLengthTest, ChunksAreEqualStripsAndTheRestIsLeftOut) {
    std::vector<std::uint8_t> row(100, 0);
    // The single coloured pixel sits in the leftover column: 100 / 3 = 33, and three strips of 33
    // end at column 98. Were it encoded, the last strip would hold more than one transparent run.
    row[99] = 9;
    auto image = MakeImage8({row});
    ASSERT_TRUE(image->EncodeRunLengths(3));
    const CRunLengthTable& table = *image->GetRunLengthTable();
    EXPECT_EQ(table.chunkCount, 3);
    EXPECT_EQ(table.chunkWidth, 33);
    EXPECT_EQ(table.height, 1);
    ASSERT_EQ(table.chunks.size(), 3u);
    EXPECT_EQ(table.chunks[2].tokens, (std::vector<std::uint8_t>{33})) << "column 99 is not encoded";
    EXPECT_EQ(table.chunks[2].tokenCount, 1);

    // A blit draws the chunk its source rectangle starts in.
    auto frames = MakeImage8({{2, 2, 3, 3, 4, 4}}, palette.get());
    // Six columns in three strips make two columns each, so a source rectangle starting at column
    // 4 selects strip 4 / 2 = 2.
    ASSERT_TRUE(frames->EncodeRunLengths(3));
    auto target = MakeImage16(2, 1, 0);
    BlitImage(*target, *frames, 0, 0, Rect{4, 0, 6, 1}, nullptr);
    EXPECT_EQ(frames->GetRunLengthTable()->currentChunk, 2);
    EXPECT_EQ(Pixel16(*target, 0, 0), Colour(4));
    EXPECT_EQ(Pixel16(*target, 1, 0), Colour(4));
}

TEST_F(RunLengthTest, EncodedPicturesDrawBackIdenticallyInEachMode) {
    // Transparent, shadow, colour runs, literals and index 255, in two
    // chunks, on rows that end with each kind.
    const Rows rows = {{0, 0, 0, 5, 5, 5, 5, 7, 0, 0, 0, 5, 5, 5, 5, 7},
                       {4, 9, 4, 9, 1, 0, 200, 255, 4, 9, 4, 9, 1, 1, 255, 8},
                       {1, 0, 1, 0, 2, 2, 2, 2, 255, 0, 3, 2, 2, 200, 201, 0}};
    for (std::int32_t format : {kPixelFormat565, kPixelFormat555}) {
        // Set before the target is made and the expected colours are read, as both give pixels in
        // the format of the moment.
        SetPixelFormat(format);
        for (std::int32_t mode : {kBlitSystemSurface, kBlitLighten, kBlitTranslucent, kBlitDarkenMask}) {
            for (int alpha : {0, 13, 31}) {
                // Alpha enters the model in translucent mode alone, so the other modes run once.
                if (mode != kBlitTranslucent && alpha != 13) continue;
                SCOPED_TRACE(testing::Message() << "format " << format << " mode " << mode << " alpha " << alpha);
                auto picture = MakeImage8(rows, palette.get());
                ASSERT_TRUE(picture->EncodeRunLengths(2));
                picture->SetBlitMode(mode);
                picture->SetAlpha(alpha);
                // The 8 by 3 strip lands on columns 3 to 10 and rows 1 to 3. That leaves three
                // columns on the left and a row above and below, which must come through
                // unchanged.
                auto target = Patterned(11, 5);
                // Taken before the blit because most modes compute the result from the pixel that
                // was there.
                const auto before = test::Pixels16(*target);
                // The second chunk (columns 8 to 15) at (3, 1).
                EXPECT_TRUE(BlitImage(*target, *picture, 3, 1, Rect{8, 0, 16, 3}, nullptr));
                for (int y = 0; y < 5; ++y) {
                    for (int x = 0; x < 11; ++x) {
                        std::uint16_t under = before[static_cast<std::size_t>(y * 11 + x)];
                        bool inside = x >= 3 && y >= 1 && y < 4;
                        // Maps back to the source: target column 3 is picture column 8, the first
                        // of the second strip.
                        std::uint8_t index = inside ? rows[static_cast<std::size_t>(y - 1)]
                                                          [static_cast<std::size_t>(x - 3 + 8)]
                                                    : 0;
                        std::uint16_t want = inside ? Expected(mode, index, under, alpha) : under;
                        ASSERT_EQ(Pixel16(*target, x, y), want) << x << ", " << y;
                    }
                }
            }
        }
    }
}

TEST_F(RunLengthTest, PlainRunLengthDrawingEqualsTheSurfaceBlit) {
    const Rows rows = {{0, 1, 2, 3, 3, 3, 0, 0}, {9, 8, 7, 6, 5, 1, 1, 0}, {2, 2, 0, 0, 1, 200, 4, 4}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (int shift : {0, 1}) {
        // Two pictures are needed since an encoded one no longer has a surface; one takes the
        // surface path and the other the token path.
        auto surfacePicture = MakeImage8(rows, palette.get());
        auto encoded = MakeImage8(rows, palette.get());
        ASSERT_TRUE(encoded->EncodeRunLengths(1));
        surfacePicture->SetZoomShift(shift);
        encoded->SetZoomShift(shift);
        auto a = Patterned(12, 6);
        auto b = Patterned(12, 6);
        BlitImageAt(*surfacePicture, 2, 1, *a);
        BlitImageAt(*encoded, 2, 1, *b);
        EXPECT_EQ(test::Pixels16(*a), test::Pixels16(*b)) << "zoom shift " << shift;
    }
}

TEST_F(RunLengthTest, SpecialModesOnKnownPixels) {
    // Darken mask: transparency blacks out, 255 leaves the target alone.
    auto mask = MakeImage8({{0, 255, 1, 128}});
    ASSERT_TRUE(mask->EncodeRunLengths(1));
    mask->SetBlitMode(kBlitDarkenMask);
    auto target = MakeImage16(4, 1, 0xFFFF);
    BlitImageAt(*mask, 0, 0, *target);
    // 128 / 8 = 16: every channel halved (31 → 15), green's lowest bit clear.
    EXPECT_EQ(test::Pixels16(*target), (std::vector<std::uint16_t>{0, 0xFFFF, 0, (15 << 11) | (15 << 6) | 15}));

    // Translucent: alpha 0 changes nothing, alpha 31 moves 31/32 of the way.
    auto glass = MakeImage8({{200, 200}}, palette.get());
    ASSERT_TRUE(glass->EncodeRunLengths(1));
    glass->SetBlitMode(kBlitTranslucent);
    glass->SetAlpha(0);
    auto under = MakeImage16(2, 1, 0);
    BlitImageAt(*glass, 0, 0, *under);
    EXPECT_EQ(Pixel16(*under, 0, 0), 0);
    // The same target can be used again because alpha 0 left it black. From black, the result is
    // simply 31/32 of the goal: red 25 becomes 24, green 12 becomes 11 and blue 6 becomes 5.
    glass->SetAlpha(31);
    BlitImageAt(*glass, 0, 0, *under);
    Channels5 goal = SplitPixel5(Colour(200), false);
    Channels5 got = SplitPixel5(Pixel16(*under, 0, 0), false);
    EXPECT_EQ(got.red, goal.red * 31 / 32);
    EXPECT_EQ(got.green, goal.green * 31 / 32);
    EXPECT_EQ(got.blue, goal.blue * 31 / 32);

    // Lighten: a shadow keeps each channel (green's lowest bit cleared).
    auto light = MakeImage8({{1, 1}});
    ASSERT_TRUE(light->EncodeRunLengths(1));
    light->SetBlitMode(kBlitLighten);
    auto lit = MakeImage16(2, 1, 0x1234);  // green 17: its lowest bit set
    // The shadow adds no light, yet the pixel is still split and joined, which turns green 17 into
    // 16.
    BlitImageAt(*light, 0, 0, *lit);
    EXPECT_EQ(Pixel16(*lit, 0, 0), 0x1214);
}

TEST_F(RunLengthTest, ZoomedPicturesDrawEverySecondColumnAndRow) {
    // Indices start at 2, so no pixel is transparent or a shadow and each drawn one can be told
    // apart.
    const Rows rows = {{2, 3, 4, 5}, {6, 7, 8, 9}, {10, 11, 12, 13}, {14, 15, 16, 17}};
    auto picture = MakeImage8(rows, palette.get());
    ASSERT_TRUE(picture->EncodeRunLengths(1));
    // Shift 1 halves the picture to 2 by 2, from rows and columns 0 and 2. The target position is
    // not scaled: drawing still starts at (1, 1).
    picture->SetZoomShift(1);
    auto target = MakeImage16(4, 4, 0x1111);
    BlitImageAt(*picture, 1, 1, *target);
    EXPECT_EQ(test::Pixels16(*target),
              (std::vector<std::uint16_t>{0x1111, 0x1111, 0x1111, 0x1111,  //
                                          0x1111, Colour(2), Colour(4), 0x1111,
                                          0x1111, Colour(10), Colour(12), 0x1111,
                                          0x1111, 0x1111, 0x1111, 0x1111}));
}

TEST_F(RunLengthTest, ShadeTables) {
    // The reference is taken before the rebuild to show that the tables stay at one address, so
    // references held elsewhere remain valid.
    const ShadeTables& t = GetShadeTables();
    BuildShadeTables();
    EXPECT_EQ(&GetShadeTables(), &t);
    for (int a = 0; a < 32; ++a) {
        for (int c = 0; c < 32; ++c) {
            ASSERT_EQ(t.lighten[a][c], t.lighten[c][a]);
            // The same value as the ceiling form used in Expected: for 25 and 16 it is 25 + 16 * 7
            // / 32 = 28, and swapped 16 + 25 * 16 / 32 = 28.
            ASSERT_EQ(t.lighten[a][c], a + c * (32 - a) / 32) << a << ", " << c;
            ASSERT_EQ(t.darken[a][c], a * c / 32);
            ASSERT_EQ(t.blend[a][c], a * c / 32);
        }
    }
    EXPECT_EQ(t.lighten[31][0], 31);
    EXPECT_EQ(t.lighten[0][17], 17);
}

// With keep_decoded_pictures on (as in the game's test programs), a picture
// of the very same pixel rows and strips gets a copy of the table the first
// one was encoded to; any other picture is encoded anew.
TEST_F(RunLengthTest, KeptTablesAreCopiesThatNeverHideAChange) {
    // The switch is global; this test turns it off and on several times and leaves it on.
    keep_decoded_pictures(true);
    const Rows rows = {{0, 0, 5, 5, 7, 8}, {1, 1, 9, 9, 9, 2}};
    auto first = MakeImage8(rows);
    ASSERT_TRUE(first->EncodeRunLengths(2));
    auto second = MakeImage8(rows);
    ASSERT_TRUE(second->EncodeRunLengths(2));
    // Equal contents in separate tables: each picture must be able to change its own.
    ASSERT_NE(second->GetRunLengthTable(), first->GetRunLengthTable());
    const CRunLengthTable& a = *first->GetRunLengthTable();
    const CRunLengthTable& b = *second->GetRunLengthTable();
    EXPECT_EQ(b.chunkCount, 2);
    EXPECT_EQ(b.chunkWidth, 3);
    EXPECT_EQ(b.height, 2);
    ASSERT_EQ(b.chunks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b.chunks[i].tokens, a.chunks[i].tokens);
        EXPECT_EQ(b.chunks[i].tokenCount, a.chunks[i].tokenCount);
    }
    // A picture served from a kept table ends in the same state as one that was encoded: tokens,
    // but no surface.
    EXPECT_TRUE(second->IsEncoded());
    EXPECT_FALSE(second->HasSurface());

    // The drawn chunk of one holder is not the next one's.
    first->GetRunLengthTable()->currentChunk = 1;
    // The first picture's table was altered just above. Strip 0 here shows that the kept copy is
    // neither that table nor affected by it.
    auto third = MakeImage8(rows);
    ASSERT_TRUE(third->EncodeRunLengths(2));
    EXPECT_EQ(third->GetRunLengthTable()->currentChunk, 0);

    // One pixel changed, another strip count: encoded from their own pixels.
    Rows changed = rows;
    // Column 5 lies in the second strip, columns 3 to 5, which is why strip 1 is compared below.
    changed[1][5] = 3;
    auto other = MakeImage8(changed);
    ASSERT_TRUE(other->EncodeRunLengths(2));
    EXPECT_EQ(other->GetRunLengthTable()->chunks[1].tokens, Encode(changed, 2, 1));
    // With the switch off, Encode works from the pixels alone, so the comparison no longer sets
    // one kept table against another.
    keep_decoded_pictures(false);
    const std::vector<std::uint8_t> plain = Encode(changed, 2, 1);
    EXPECT_EQ(other->GetRunLengthTable()->chunks[1].tokens, plain);
    // Proves that the changed pixel really alters this strip; otherwise a wrongly reused table
    // would pass too.
    EXPECT_NE(plain, a.chunks[1].tokens);
    keep_decoded_pictures(true);
    auto strips3 = MakeImage8(rows);
    ASSERT_TRUE(strips3->EncodeRunLengths(3));
    // The rows are the same but 6 / 3 = 2, so the kept table with strips of three columns must not
    // be used.
    EXPECT_EQ(strips3->GetRunLengthTable()->chunkWidth, 2);
    keep_decoded_pictures(false);
    EXPECT_EQ(strips3->GetRunLengthTable()->chunks[2].tokens, Encode(rows, 3, 2));
    keep_decoded_pictures(true);
}

}  // namespace
