/*
 * Checks how CImage pictures are loaded from BMP files, made at a given size, locked, hit-tested,
 * run-length encoded and counted against a memory total. Tests write small files under the
 * fixture's data folder, load them through backslash names and read single pixels back. A failed
 * load is recognised by its results: the name and 2-pixel width of the fallback picture, or lines
 * in the mod log. The pixel format, the map layer and the held total are shared beyond a single
 * picture, so tests put the format back to 565 before going on and compare the total with its
 * starting value.
 */
#include "shell/imagebase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/mod_file.h"
#include "platform/video.h"
#include "shell/kept_pictures.h"
#include "shell/picture_fixture.h"
#include "shell/run_length.h"
#include "support/bmp_builder.h"

namespace {

using test::Pixel16;
using test::Pixel8;

class ImageTest : public test::PictureTest {
protected:
    // The base set-up must run first, since it prepares what `data` is used for here. The mod log
    // has to be started before a load fails for the failure lines to be counted later. The 2 by 2
    // fallback picture is written for every test, and its width of 2 is what tells it apart from a
    // picture of width 0.
    void SetUp() override {
        PictureTest::SetUp();
        data.StartModLog();
        data.Write("gfx/empty.bmp", test::MakeBmp8({{0, 0}, {0, 0}}));
    }
};

TEST_F(ImageTest, EightBitPicturesLiveInSurfacesHalfAsWide) {
    std::vector<std::uint8_t> row(100);
    // Column x holds x + 2, so the bytes run from 2 to 101 and a read from the wrong column gives
    // a wrong value.
    for (int x = 0; x < 100; ++x) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x + 2);
    data.Write("gfx/wide.bmp", test::MakeBmp8({row, row}));
    CImage wide("gfx\\wide.bmp", kBlitSystemSurface);
    EXPECT_STREQ(wide.GetName(), "gfx\\wide.bmp");
    EXPECT_EQ(wide.GetBlitMode(), kBlitSystemSurface);
    ASSERT_EQ(wide.GetWidth(), 100);
    EXPECT_EQ(wide.GetBytesPerPixel(), 1);
    ASSERT_NE(wide.GetSurface(), nullptr);
    // A system surface has 2-byte pixels, so 100 one-byte pixels fit in 50 of them. GetWidth still
    // gives the picture's own 100, and the two widths must not be mixed up.
    EXPECT_EQ(wide.GetSurface()->Width(), 50);
    EXPECT_EQ(wide.GetSurface()->BytesPerPixel(), 2);
    // PixelAddress (x, y) is byte x of row y.
    EXPECT_EQ(Pixel8(wide, 0, 1), 2);
    EXPECT_EQ(Pixel8(wide, 99, 1), 101);

    // An odd width still has room for the last byte of each row.
    std::vector<std::uint8_t> odd(101, 7);
    // Only the last byte differs from its neighbours. The surface width is rounded up, (101 + 1) /
    // 2 = 51; rounding down to 50 would leave room for 100 bytes and lose this one.
    odd[100] = 9;
    data.Write("gfx/odd.bmp", test::MakeBmp8({odd}));
    CImage oddImage("gfx\\odd.bmp", kBlitSystemSurface);
    ASSERT_STREQ(oddImage.GetName(), "gfx\\odd.bmp");
    EXPECT_EQ(oddImage.GetSurface()->Width(), 51);
    EXPECT_EQ(Pixel8(oddImage, 100, 0), 9);

    // 16-bit files take one surface pixel per pixel.
    data.Write("gfx/words.bmp", test::MakeBmp16({{1, 2, 3, 4, 5}}));
    CImage words("gfx\\words.bmp", kBlitSystemSurface);
    ASSERT_STREQ(words.GetName(), "gfx\\words.bmp");
    EXPECT_EQ(words.GetSurface()->Width(), 5);
    EXPECT_EQ(Pixel16(words, 4, 0), 5);
}

TEST_F(ImageTest, PicturesThatCannotBeMadeShowTheEmptyPicture) {
    data.Write("gfx/notabmp.bmp", "hello, this is no picture at all, not even close to one.....");
    for (const char* name : {"gfx\\missing.bmp", "gfx\\notabmp.bmp"}) {
        // The requested mode survives the fallback here, whichever of the two it was. Two names in
        // two modes make four failed loads, which is why each name is expected twice in the log.
        for (std::int32_t mode : {kBlitVideoSurface, kBlitSystemSurface}) {
            CImage image(name, mode);
            EXPECT_STREQ(image.GetName(), "gfx\\empty.bmp") << name;
            EXPECT_EQ(image.GetWidth(), 2);
            EXPECT_EQ(image.GetBitsPerPixel(), 8);
            EXPECT_EQ(image.GetBlitMode(), mode);
        }
    }
    std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "CImageBase FAILED to created surface gfx\\missing.bmp"), 2u);
    EXPECT_EQ(test::CountOf(log, "CImageBase FAILED to created surface gfx\\notabmp.bmp"), 2u);
    EXPECT_EQ(dialog.ShownCount(), 0) << "drawing never fails loudly";

    // Without gfx\empty.bmp either, the picture is simply empty.
    std::filesystem::remove(data.Root() / "gfx" / "empty.bmp");
    // The last resort leaves an object without pixels: width 0 and a null GetBits. Code that draws
    // must therefore cope with a null pointer even after a load.
    CImage nothing("gfx\\missing.bmp", kBlitSystemSurface);
    EXPECT_EQ(nothing.GetWidth(), 0);
    EXPECT_EQ(nothing.GetBits(), nullptr);
}

TEST_F(ImageTest, BlitModesDecideWhereThePixelsLive) {
    // All four values differ, so reading 0x4444 at (1, 1) proves both the column and the row.
    data.Write("gfx/tile.bmp", test::MakeBmp16({{0x1111, 0x2222}, {0x3333, 0x4444}}));
    CImage video("gfx\\tile.bmp", kBlitVideoSurface);
    EXPECT_EQ(video.GetBlitMode(), kBlitVideoSurface);
    EXPECT_EQ(Pixel16(video, 1, 1), 0x4444);
    CImage attached("gfx\\tile.bmp", kBlitAttachedSurface);
    EXPECT_EQ(attached.GetBlitMode(), kBlitAttachedSurface);
    // The name is kept although no file is read, so a name alone does not show that a picture has
    // pixels.
    EXPECT_FALSE(attached.HasSurface()) << "mode 2 reads nothing";
    EXPECT_STREQ(attached.GetName(), "gfx\\tile.bmp");

    struct Case {
        std::int32_t bits, width, height, mode;
        bool surface;
        std::int32_t surfaceWidth;
    };
    // Halving depends on the mode as well as the depth: 8 bits at width 6 gives a surface 3 wide
    // in system memory but 6 wide in a video surface. The last row shows that a zero side yields
    // no surface even in a mode that otherwise makes one.
    for (const Case& c : std::vector<Case>{{16, 6, 4, kBlitVideoSurface, true, 6},
                                           {8, 6, 4, kBlitVideoSurface, true, 6},
                                           {16, 6, 4, kBlitSystemSurface, true, 6},
                                           {8, 6, 4, kBlitSystemSurface, true, 3},
                                           {8, 6, 4, kBlitAttachedSurface, false, 0},
                                           {16, 6, 4, kBlitMovieSurface, true, 6},
                                           {16, 0, 4, kBlitSystemSurface, false, 0}}) {
        CImage image(c.bits, c.width, c.height, c.mode);
        SCOPED_TRACE(testing::Message() << c.bits << " bits, mode " << c.mode);
        EXPECT_STREQ(image.GetName(), "sized image");
        EXPECT_EQ(image.GetBlitMode(), c.mode);
        EXPECT_EQ(image.GetColourCount(), 1 << c.bits);
        ASSERT_EQ(image.HasSurface(), c.surface);
        // GetSurface has nothing to point at in these cases, so the checks below would dereference
        // null.
        if (!c.surface) continue;
        EXPECT_EQ(image.GetSurface()->Width(), c.surfaceWidth);
        EXPECT_EQ(image.GetPitch(), image.GetSurface()->Pitch());
        EXPECT_EQ(*image.PixelAddress(c.width - 1, c.height - 1), 0) << "cleared";
        image.ReleaseBits();
    }

    // A video picture that cannot be made falls back to gfx\empty.bmp in
    // a system surface; a movie surface has no fallback.
    CImage huge(16, platform::Surface::kMaxSide + 1, 2, kBlitVideoSurface);
    EXPECT_STREQ(huge.GetName(), "gfx\\empty.bmp");
    EXPECT_EQ(huge.GetBlitMode(), kBlitSystemSurface);
    EXPECT_EQ(huge.GetWidth(), 2);
    // One pixel past the side limit is enough to be refused. The mode stays as asked and the pitch
    // reads 0, so HasSurface is what tells this picture from a usable one.
    CImage movie(16, platform::Surface::kMaxSide + 1, 2, kBlitMovieSurface);
    EXPECT_EQ(movie.GetBlitMode(), kBlitMovieSurface);
    EXPECT_FALSE(movie.HasSurface());
    EXPECT_EQ(movie.GetPitch(), 0);
}

TEST_F(ImageTest, LockingHandsOutOnePointerUntilReleased) {
    CImage image(16, 4, 4, kBlitSystemSurface);
    EXPECT_FALSE(image.IsLocked());
    std::uint8_t* first = image.GetBits();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(image.IsLocked());
    EXPECT_EQ(image.GetBits(), first);
    // Two GetBits calls are ended by this one release: the lock is a state and is not counted. A
    // caller must not go on using its pointer after someone else has released the picture.
    image.ReleaseBits();
    EXPECT_FALSE(image.IsLocked());
    image.ReleaseBits();  // nothing to unlock
    EXPECT_FALSE(image.IsLocked());

    // Resizing keeps the object: a back buffer stays the same picture.
    ASSERT_TRUE(image.Resize(16, 8, 3));
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetSurface()->Width(), 8);
    // A refused depth does not keep the previous 8 by 3 pixels: GetBits is null afterwards.
    // Callers cannot fall back on the old picture when Resize fails.
    EXPECT_FALSE(image.Resize(24, 8, 3));
    EXPECT_EQ(image.GetBits(), nullptr);
}

TEST_F(ImageTest, TransparencyOfPixelsAndPictures) {
    // 0x07E1 is one away from the 565 key 0x07E0, so the match has to be exact. Black and white
    // are ordinary colours here.
    data.Write("gfx/opaque.bmp", test::MakeBmp16({{0x1234, 0xFFFF}, {0x0000, 0x07E1}}));
    data.Write("gfx/keyed.bmp", test::MakeBmp16({{0x1234, 0x07E0}, {0x0000, 0x0001}}));
    CImage opaque("gfx\\opaque.bmp", kBlitSystemSurface);
    CImage keyed("gfx\\keyed.bmp", kBlitSystemSurface);
    EXPECT_FALSE(opaque.HasTransparentPixelsFlag());
    EXPECT_TRUE(keyed.HasTransparentPixelsFlag());
    EXPECT_FALSE(IsTransparentAt(0, 0, keyed));
    EXPECT_TRUE(IsTransparentAt(1, 0, keyed));
    EXPECT_TRUE(IsTransparentAt(2, 0, keyed)) << "outside the picture";
    EXPECT_TRUE(IsTransparentAt(-1, 0, keyed));
    // Hit-testing leaves no lock behind, including after the calls with x outside the picture.
    EXPECT_FALSE(keyed.IsLocked());

    // In 555 pure green is another value.
    SetPixelFormat(kPixelFormat555);
    // The key follows the current format, not the one in force at loading: the stored 0x07E0 no
    // longer matches, as pure green in 555 is 0x03E0.
    EXPECT_FALSE(IsTransparentAt(1, 0, keyed));
    EXPECT_FALSE(HasTransparentPixels(keyed));
    SetPixelFormat(kPixelFormat565);

    // In 8-bit pictures the test goes by index: 0 and 1 count as transparent, while 2 and 255 are
    // solid.
    auto indices = test::MakeImage8({{0, 1, 2, 255}, {5, 5, 5, 5}});
    EXPECT_TRUE(IsTransparentAt(0, 0, *indices));
    EXPECT_TRUE(IsTransparentAt(1, 0, *indices)) << "a shadow counts as transparent";
    EXPECT_FALSE(IsTransparentAt(2, 0, *indices));
    EXPECT_FALSE(IsTransparentAt(3, 0, *indices));
    EXPECT_FALSE(HasTransparentPixels(*indices)) << "only 16-bit pictures";
    ASSERT_TRUE(indices->EncodeRunLengths(1));
    // The same point was transparent before encoding. The answer turns to false once the picture
    // is encoded, so hit tests must be done on unencoded pictures.
    EXPECT_FALSE(IsTransparentAt(0, 0, *indices)) << "run-length pictures are never hit-tested";
}

// The test programs keep decoded pictures (keep_decoded_pictures): a load
// of the same bytes gives the picture as a decoding does, in its own
// pixels, and a change of the file or of the pixel format is decoded anew.
TEST_F(ImageTest, KeptPicturesAreCopiesThatNeverHideAChange) {
    keep_decoded_pictures(true);
    // 24-bit files are converted (pure green becomes the transparent key).
    data.Write("gfx/kept.bmp", test::MakeBmp24({{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {8, 8, 8}}}));
    // The last pixel shows the bit widths of 565: 8 >> 3 = 1 for red and blue and 8 >> 2 = 2 for
    // green, giving 0x0800 + 0x0040 + 0x0001 = 0x0841.
    const std::vector<std::uint16_t> red565 = {0xF800, 0x07E0, 0x001F, 0x0841};
    for (std::int32_t mode : {kBlitSystemSurface, kBlitVideoSurface}) {
        CImage first("gfx\\kept.bmp", mode);
        ASSERT_EQ(first.GetWidth(), 2);
        EXPECT_EQ(test::Pixels16(first), red565);
        // The holder's drawing stays its own.
        test::SetPixel16(first, 0, 0, 0x1111);
        // The first picture is still alive and altered at this point. If both shared pixels, this
        // one would begin with 0x1111 instead of 0xF800.
        CImage second("gfx\\kept.bmp", mode);
        EXPECT_EQ(second.GetBlitMode(), mode);
        EXPECT_EQ(second.GetWidth(), 2);
        EXPECT_EQ(second.GetHeight(), 2);
        EXPECT_EQ(second.GetBitsPerPixel(), 16);
        EXPECT_EQ(second.GetPitch(), first.GetPitch());
        EXPECT_EQ(test::Pixels16(second), red565) << mode;
        if (mode == kBlitSystemSurface) {
            EXPECT_TRUE(first.HasTransparentPixelsFlag());
            EXPECT_TRUE(second.HasTransparentPixelsFlag());
        }
    }
    // Another format converts the same bytes to other pixels.
    SetPixelFormat(kPixelFormat555);
    CImage in555("gfx\\kept.bmp", kBlitSystemSurface);
    // Green has only 5 bits here, so (8, 8, 8) becomes 0x0400 + 0x0020 + 0x0001 = 0x0421.
    // Returning the kept 565 pixels would give 0x0841.
    EXPECT_EQ(test::Pixels16(in555), (std::vector<std::uint16_t>{0x7C00, 0x03E0, 0x001F, 0x0421}));
    EXPECT_TRUE(in555.HasTransparentPixelsFlag()) << "the green pixel is 555's key too";
    SetPixelFormat(kPixelFormat565);
    // The file rewritten at once with the same size is read again.
    data.Write("gfx/kept.bmp", test::MakeBmp24({{{0, 0, 0}, {255, 255, 255}}, {{0, 0, 255}, {8, 8, 8}}}));
    CImage rewritten("gfx\\kept.bmp", kBlitSystemSurface);
    EXPECT_EQ(test::Pixels16(rewritten), (std::vector<std::uint16_t>{0x0000, 0xFFFF, 0x001F, 0x0841}));
    // White has every green bit set but red and blue too, so 0xFFFF is not the key. A flag left
    // over from the earlier file would still be true.
    EXPECT_FALSE(rewritten.HasTransparentPixelsFlag());
    // A refused file is never kept: each load logs it.
    data.Write("gfx/short.bmp", test::MakeBmp24({{{1, 2, 3}}}).substr(0, 40));
    // The file was cut to 40 bytes, less than the 54 that a BMP's usual two headers take, so it is
    // refused before any pixel is read.
    CImage refused1("gfx\\short.bmp", kBlitSystemSurface);
    CImage refused2("gfx\\short.bmp", kBlitSystemSurface);
    EXPECT_STREQ(refused2.GetName(), "gfx\\empty.bmp");
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "CImageBase FAILED to created surface gfx\\short.bmp"), 2u);
}

TEST_F(ImageTest, RunLengthEncodingReplacesThePixels) {
    auto picture = test::MakeImage8({{0, 0, 5, 5}, {1, 7, 8, 9}});
    // Refusals leave the pixels alone, which is why the same picture can still be encoded below.
    // Five strips are too many for 4 columns, while 2 strips get 4 / 2 = 2 columns each.
    EXPECT_FALSE(picture->EncodeRunLengths(0));
    EXPECT_FALSE(picture->EncodeRunLengths(5)) << "strips without columns";
    ASSERT_TRUE(picture->EncodeRunLengths(2));
    EXPECT_TRUE(picture->IsEncoded());
    // Encoding gives up the surface but keeps the size, so code that needs the pixels must read
    // them beforehand.
    EXPECT_FALSE(picture->HasSurface());
    EXPECT_EQ(picture->GetBits(), nullptr);
    EXPECT_EQ(picture->GetWidth(), 4);
    ASSERT_NE(picture->GetRunLengthTable(), nullptr);
    EXPECT_EQ(picture->GetRunLengthTable()->chunkWidth, 2);
    EXPECT_FALSE(picture->EncodeRunLengths(2)) << "already encoded";

    auto words = test::MakeImage16(4, 4, 0);
    EXPECT_FALSE(words->EncodeRunLengths(1)) << "16-bit pictures are not encoded";
    EXPECT_TRUE(words->HasSurface());
}

TEST_F(ImageTest, TheMapLayerScrollsAsARing) {
    CImage layer(16, 1024, 64, kBlitSystemSurface);
    ScrollMapLayer(-10, 0);  // no layer yet: nothing
    SetMapLayerImage(&layer);
    layer.SetScrollOrigin(Point{4, 0});
    // The origin wraps at the picture's sides: 4 - 10 = -6 becomes 1018 of 1024. The next call
    // gives 1018 + 10 = 1028, which wraps to 4, and 70 wraps to 6 of 64.
    ScrollMapLayer(-10, 0);
    EXPECT_EQ(layer.GetScrollOrigin(), (Point{1018, 0}));
    ScrollMapLayer(10, 70);
    EXPECT_EQ(layer.GetScrollOrigin(), (Point{4, 6}));
    // Adding the width once would leave 4 - 5000 + 1024 = -3972, so the wrap has to remove whole
    // multiples of the side.
    ScrollMapLayer(-5000, -5000);  // larger than the picture: still inside
    EXPECT_GE(layer.GetScrollOrigin().x, 0);
    EXPECT_LT(layer.GetScrollOrigin().x, 1024);
    ResetScrollOrigin(layer);
    EXPECT_EQ(layer.GetScrollOrigin(), (Point{0, 0}));
}

// The hash is the byte sum modulo the second argument: 97 + 98 = 195, which leaves 95 for 100. The
// sum -1 becomes 4294967295, and modulo 7 that is 3, where a signed remainder would be negative.
TEST_F(ImageTest, NameHashSumsSignedBytes) {
    EXPECT_EQ(ImageNameHash("ab", 1000), 195u);
    EXPECT_EQ(ImageNameHash("ab", 100), 95u);
    // 0xE9 counts as −23: 97 − 23 = 74.
    EXPECT_EQ(ImageNameHash("a\xE9", 1000), 74u);
    // A negative sum is read as a large unsigned number.
    EXPECT_EQ(ImageNameHash("\xFF", 7), static_cast<std::uint32_t>(-1) % 7);
    // A table size of zero gives 0 instead of a division by zero.
    EXPECT_EQ(ImageNameHash("ab", 0), 0u);
}

TEST_F(ImageTest, LongNamesAreCut) {
    std::string name(600, 'a');
    // The attached mode reads no file, so the cut name stays in place. In a loading mode the
    // missing file would replace it with the fallback's name.
    CImage image(name.c_str(), kBlitAttachedSurface);
    EXPECT_EQ(std::string(image.GetName()).size(), CImageBase::kMaxNameLength);
}

// A picture's cost is checked against its file before any memory is taken,
// and every picture held counts toward the game's total.
TEST_F(ImageTest, PicturesAreBudgetedBeforeTheirSurfacesAreMade) {
    // Other pictures may already be held, so the checks are made relative to this value.
    const std::int64_t before = PictureShare::Held();
    test::BmpLayout bomb;
    bomb.bits = 8;
    bomb.compression = 1;
    // The sides ask for 16384 * 16384 = 268435456 pixels, while a run-length pair of two bytes
    // yields at most 255, so 1000 bytes could give about 127500.
    bomb.width = 16384;
    bomb.height = 16384;
    bomb.pixelData.assign(1000, 0);
    test::BmpLayout wide = bomb;
    wide.compression = 0;
    wide.width = 0x7FFFFFFF;
    for (const test::BmpLayout& layout : {bomb, wide}) {
        for (std::int32_t mode : {kBlitVideoSurface, kBlitSystemSurface}) {
            const std::string file = test::MakeBmp(layout);
            const std::vector<std::uint8_t> bytes(file.begin(), file.end());
            CImage image(16, 1, 1, kBlitSystemSurface);
            const std::int64_t held = PictureShare::Held();
            // The target starts as a valid 1 by 1 picture and ends with width 0. Its own share may
            // be given back on the way, so the total can fall below `held` but must not rise above
            // it.
            EXPECT_FALSE(LoadImageSurfaceBytes(mode, image, bytes, "big.bmp"));
            EXPECT_EQ(image.GetWidth(), 0);
            EXPECT_LE(PictureShare::Held(), held) << "nothing was taken for it";
        }
    }
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "far too small"), 2u) << "once for each refusal: " << log;
    EXPECT_EQ(test::CountOf(log, "out of range"), 2u) << log;
    EXPECT_EQ(PictureShare::Held(), before);

    {
        CImage held(16, 100, 10, kBlitSystemSurface);
        // The share is the size of the pixels: 100 * 10 at 2 bytes each is 2000.
        EXPECT_EQ(PictureShare::Held(), before + 2000);
        PictureShare rest;
        // The limit is inclusive: one more than the remainder is refused, exactly the remainder is
        // granted. `rest` must stay alive while the next picture is tried, as its share is what
        // fills the total.
        EXPECT_FALSE(rest.Take(kPictureTotalBudget - PictureShare::Held() + 1, "too much"));
        EXPECT_TRUE(rest.Take(kPictureTotalBudget - PictureShare::Held(), "all the rest"));
        CImage none(16, 4, 4, kBlitSystemSurface);
        EXPECT_EQ(none.GetPitch(), 0) << "past the total no picture is made";
    }
    // Leaving the block destroys the pictures and `rest`, and their destructors return the shares
    // without any explicit call.
    EXPECT_EQ(PictureShare::Held(), before) << "every share is given back";
}

}  // namespace
