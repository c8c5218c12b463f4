#include "shell/blitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/picture_fixture.h"
#include "shell/run_length.h"
#include "support/bmp_builder.h"

namespace {

using test::MakeImage16;
using test::MakeImage8;
using test::Pixel16;
using test::Pixel8;
using test::SetPixel16;

constexpr std::uint16_t kBack = 0x1111;
constexpr std::uint16_t kGreen = 0x07E0;

class BlitterTest : public test::PictureTest {
protected:
    // A 16-bit picture whose pixel (x, y) is 0x100 × (y + 1) + x + 1, so
    // every pixel says where it came from.
    static std::unique_ptr<CImage> Numbered16(int width, int height,
                                              std::int32_t mode = kBlitSystemSurface) {
        auto image = MakeImage16(width, height, 0, mode);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) SetPixel16(*image, x, y, Numbered(x, y));
        return image;
    }
    static std::uint16_t Numbered(int x, int y) {
        return static_cast<std::uint16_t>(0x100 * (y + 1) + x + 1);
    }
    // Which target pixels differ from the background, as rows of '#' and '.'.
    static std::vector<std::string> Drawn(CImageBase& target) {
        std::vector<std::string> rows;
        for (int y = 0; y < target.GetHeight(); ++y) {
            std::string row;
            for (int x = 0; x < target.GetWidth(); ++x) row += Pixel16(target, x, y) == kBack ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(BlitterTest, SixteenBitPicturesCopyWithOrWithoutTheTransparentColour) {
    // Without pure green the rows are copied whole: all 6 pixels.
    auto source = Numbered16(6, 2);
    auto target = MakeImage16(8, 4, kBack);
    EXPECT_TRUE(BlitImageAt(*source, 0, 1, *target));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(Pixel16(*target, x, 1), Numbered(x, 0));
        EXPECT_EQ(Pixel16(*target, x, 2), Numbered(x, 1));
    }
    EXPECT_EQ(Pixel16(*target, 6, 1), kBack);
    EXPECT_EQ(Pixel16(*target, 0, 0), kBack);
    EXPECT_FALSE(source->IsLocked());
    EXPECT_FALSE(target->IsLocked());

    // A picture that holds pure green leaves those pixels out.
    data.Write("gfx/keyed.bmp", test::MakeBmp16({{0x1234, kGreen, 0x5678, kGreen}}));
    CImage keyed("gfx\\keyed.bmp", kBlitSystemSurface);
    ASSERT_TRUE(keyed.HasTransparentPixelsFlag());
    auto onto = MakeImage16(4, 1, kBack);
    BlitImageAt(keyed, 0, 0, *onto);
    EXPECT_EQ(test::Pixels16(*onto), (std::vector<std::uint16_t>{0x1234, kBack, 0x5678, kBack}));

    // A zoomed picture takes every 2^shift-th pixel, always keyed.
    auto zoomed = Numbered16(8, 4);
    SetPixel16(*zoomed, 2, 2, kGreen);
    zoomed->SetZoomShift(1);
    auto small = MakeImage16(6, 3, kBack);
    BlitImageAt(*zoomed, 2, 1, *small);
    EXPECT_EQ(test::Pixels16(*small),
              (std::vector<std::uint16_t>{kBack, kBack, kBack, kBack, kBack, kBack,  //
                                          kBack, kBack, Numbered(0, 0), Numbered(2, 0), Numbered(4, 0), Numbered(6, 0),
                                          kBack, kBack, Numbered(0, 2), kBack, Numbered(4, 2), Numbered(6, 2)}));
}

TEST_F(BlitterTest, EightBitPicturesCopyOntoEightBitTargets) {
    auto source = MakeImage8({{0, 1, 2, 3}, {4, 0, 0, 5}});
    auto target = MakeImage8({{9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}});
    BlitImageAt(*source, 2, 1, *target);
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < 3; ++y) {
        rows.emplace_back();
        for (int x = 0; x < 6; ++x) rows.back().push_back(Pixel8(*target, x, y));
    }
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{
                        {9, 9, 9, 9, 9, 9}, {9, 9, 9, 1, 2, 3}, {9, 9, 4, 9, 9, 5}}))
        << "index 0 leaves the target, every other index (1 too) is copied";
}

TEST_F(BlitterTest, EightBitPicturesExpandThroughThePalette) {
    auto source = MakeImage8({{0, 1, 5, 200}, {200, 5, 1, 0}}, palette.get());
    const std::uint16_t under = 0xF81F;
    const std::uint16_t halved = 0x780F;  // every channel of 0xF81F halved
    for (std::int32_t style : {kDrawStyleNormal, kDrawStyleHalf, kDrawStyleBright}) {
        SCOPED_TRACE(style);
        source->SetDrawStyle(style);
        auto target = MakeImage16(4, 2, under);
        BlitImageAt(*source, 0, 0, *target);
        auto colour = [&](int index) {
            return static_cast<std::uint16_t>(palette->GetTable(style)[static_cast<std::size_t>(index)]);
        };
        EXPECT_EQ(test::Pixels16(*target), (std::vector<std::uint16_t>{under, halved, colour(5), colour(200),
                                                                       colour(200), colour(5), halved, under}));
    }
    EXPECT_EQ(palette->GetBrightTable()[200] & 0xFFFF, static_cast<std::uint32_t>(PixelFromRGB(255, 150, 75)));

    // In 555 the shadow halves with the 555 masks.
    SetPixelFormat(kPixelFormat555);
    auto target = MakeImage16(4, 2, 0x7C1F);
    source->SetDrawStyle(kDrawStyleNormal);
    BlitImageAt(*source, 0, 0, *target);
    EXPECT_EQ(Pixel16(*target, 1, 0), 0x3C0F);

    // Without a palette nothing is drawn.
    source->SetPalette(nullptr);
    auto untouched = MakeImage16(4, 2, kBack);
    BlitImageAt(*source, 0, 0, *untouched);
    EXPECT_EQ(Drawn(*untouched), (std::vector<std::string>{"....", "...."}));
}

// Rows are expanded four pixels at a time where none keeps or darkens the
// target: a row mixing such blocks, blocks with index 0 or 1 at each place
// and a tail of one pair gives every pixel as one at a time would.
TEST_F(BlitterTest, WideEightBitRowsExpandLikeSinglePixels) {
    const std::vector<std::uint8_t> row = {5, 200, 7, 9, 0, 6, 6, 6, 6, 1, 6, 6, 6, 6, 0, 1, 6, 200, 5, 254, 1, 0};
    // A picture is at least two rows high.
    auto source = MakeImage8({row, row}, palette.get());
    const std::uint16_t under = 0xF81F;
    const std::uint16_t halved = 0x780F;
    auto target = MakeImage16(static_cast<std::int32_t>(row.size()), 2, under);
    BlitImageAt(*source, 0, 0, *target);
    std::vector<std::uint16_t> expected;
    for (std::size_t i = 0; i < 2 * row.size(); ++i) {
        const std::uint8_t index = row[i % row.size()];
        const std::uint32_t word = palette->GetTable(kDrawStyleNormal)[index];
        expected.push_back(index == 0   ? under
                           : index == 1 ? halved
                                        : static_cast<std::uint16_t>(i % row.size() % 2 == 0 ? word : word >> 16));
    }
    EXPECT_EQ(test::Pixels16(*target), expected);
}

TEST_F(BlitterTest, ZoomedEightBitPicturesNeedTheirMinimumSize) {
    // Zoom 1 with a source 10 wide and 3 high draws nothing: below 4 rows.
    std::vector<std::vector<std::uint8_t>> rows(3, std::vector<std::uint8_t>(10, 7));
    auto low = MakeImage8(rows, palette.get());
    low->SetZoomShift(1);
    auto target = MakeImage16(16, 8, kBack);
    EXPECT_TRUE(BlitImageAt(*low, 0, 0, *target));
    EXPECT_EQ(Drawn(*target)[0], "................");

    // Ten columns at zoom 1 use 8 of them (groups of 4): 4 target pixels,
    // from source columns 0, 2, 4 and 6 of rows 0 and 2.
    std::vector<std::vector<std::uint8_t>> tall(4, std::vector<std::uint8_t>(10, 0));
    for (int x = 0; x < 10; ++x) {
        tall[0][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(10 + x);
        tall[2][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(30 + x);
    }
    auto picture = MakeImage8(tall, palette.get());
    picture->SetZoomShift(1);
    BlitImageAt(*picture, 2, 1, *target);
    EXPECT_EQ(Pixel16(*target, 2, 1), Colour(10));
    EXPECT_EQ(Pixel16(*target, 3, 1), Colour(12));
    EXPECT_EQ(Pixel16(*target, 5, 1), Colour(16));
    EXPECT_EQ(Pixel16(*target, 6, 1), kBack);
    EXPECT_EQ(Pixel16(*target, 4, 2), Colour(34));
    EXPECT_EQ(Pixel16(*target, 4, 3), kBack);
}

TEST_F(BlitterTest, PositionsAndSourceEdgesRoundDownToEven) {
    auto source = Numbered16(12, 1);
    auto target = MakeImage16(16, 1, kBack);
    // At x = 7 the picture lands at 6; the source rectangle 3..9 becomes 2..8.
    EXPECT_TRUE(BlitImage(*target, *source, 7, 0, Rect{3, 0, 9, 1}, nullptr));
    EXPECT_EQ(Drawn(*target)[0], "......######....");
    EXPECT_EQ(Pixel16(*target, 6, 0), Numbered(2, 0));
    EXPECT_EQ(Pixel16(*target, 11, 0), Numbered(7, 0));
}

TEST_F(BlitterTest, BlitModesChooseTheRoutine) {
    // A video picture is drawn by the device's copy, pure green left out,
    // onto video, system and screen pictures.
    auto video = Numbered16(2, 2, kBlitVideoSurface);
    ASSERT_EQ(video->GetBlitMode(), kBlitVideoSurface);
    SetPixel16(*video, 1, 1, kGreen);
    for (std::int32_t targetMode : {kBlitVideoSurface, kBlitSystemSurface}) {
        auto target = MakeImage16(3, 3, kBack, targetMode);
        BlitImageAt(*video, 0, 1, *target);
        EXPECT_EQ(test::Pixels16(*target),
                  (std::vector<std::uint16_t>{kBack, kBack, kBack, Numbered(0, 0), Numbered(1, 0), kBack,
                                              Numbered(0, 1), kBack, kBack}))
            << targetMode;
    }

    // A system picture onto a video picture: no routine, nothing drawn,
    // and still true.
    auto system = Numbered16(2, 2);
    auto videoTarget = MakeImage16(4, 4, kBack, kBlitVideoSurface);
    EXPECT_TRUE(BlitImageAt(*system, 0, 0, *videoTarget));
    EXPECT_EQ(Drawn(*videoTarget), (std::vector<std::string>{"....", "....", "....", "...."}));

    // Onto the screen picture it lands at the clip rectangle's corner; it
    // needs a clip rectangle.
    platform::Surface screenSurface;
    ASSERT_TRUE(screenSurface.Resize(6, 4, 2));
    CImage screen;
    screen.AttachSurface(&screenSurface);
    ASSERT_EQ(screen.GetBlitMode(), kBlitAttachedSurface);
    screen.FillColour(kBack);
    EXPECT_TRUE(BlitImageAt(*system, 0, 0, screen));
    EXPECT_EQ(Drawn(screen)[0], "......");
    const Rect clip{2, 1, 6, 4};
    EXPECT_TRUE(BlitImage(screen, *system, 2, 1, Rect{0, 0, 2, 2}, &clip));
    EXPECT_EQ(Drawn(screen), (std::vector<std::string>{"......", "..##..", "..##..", "......"}));
    EXPECT_EQ(Pixel16(screen, 3, 2), Numbered(1, 1));

    // The movie frame is copied from its surface.
    auto movie = Numbered16(2, 1, kBlitMovieSurface);
    auto frameTarget = MakeImage16(2, 1, kBack);
    BlitImageAt(*movie, 0, 0, *frameTarget);
    EXPECT_EQ(test::Pixels16(*frameTarget), (std::vector<std::uint16_t>{Numbered(0, 0), Numbered(1, 0)}));
    EXPECT_FALSE(movie->IsHeldForCopy());

    // Screen pictures and run-length modes without a table draw nothing.
    for (std::int32_t mode : {kBlitAttachedSurface, kBlitLighten, kBlitTranslucent, kBlitDarkenMask}) {
        auto source = Numbered16(2, 2);
        source->SetBlitMode(mode);
        auto target = MakeImage16(2, 2, kBack);
        EXPECT_TRUE(BlitImageAt(*source, 0, 0, *target));
        EXPECT_EQ(Drawn(*target), (std::vector<std::string>{"..", ".."})) << mode;
    }
}

TEST_F(BlitterTest, TheMapLayerWrapsAroundItsEdges) {
    // A 64-pixel-wide picture 20 pixels from the right edge of a layer
    // 1,024 wide draws its last 44 pixels at the layer's left edge.
    std::vector<std::uint8_t> row(64);
    for (int x = 0; x < 64; ++x) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(2 + x);
    auto sprite = MakeImage8({row, row}, palette.get());
    auto layer = MakeImage16(1024, 4, kBack);
    layer->SetScrollOrigin(Point{1004, 3});
    const Rect clip{0, 0, 1024, 4};
    EXPECT_TRUE(BlitImage(*layer, *sprite, 0, 0, Rect{0, 0, 64, 2}, &clip));
    EXPECT_EQ(Pixel16(*layer, 1004, 3), Colour(2));
    EXPECT_EQ(Pixel16(*layer, 1023, 3), Colour(21));
    EXPECT_EQ(Pixel16(*layer, 0, 3), Colour(22));
    EXPECT_EQ(Pixel16(*layer, 43, 3), Colour(65));
    EXPECT_EQ(Pixel16(*layer, 44, 3), kBack);
    EXPECT_EQ(Pixel16(*layer, 1003, 3), kBack);
    // The second row wraps to the layer's top.
    EXPECT_EQ(Pixel16(*layer, 1004, 0), Colour(2));
    EXPECT_EQ(Pixel16(*layer, 43, 0), Colour(65));
    EXPECT_EQ(Pixel16(*layer, 0, 1), kBack);

    // The layer unrolls from its origin onto the back buffer.
    auto ring = Numbered16(4, 3);
    SetMapLayerImage(ring.get());
    auto screen = MakeImage16(6, 4, kBack);
    BlitFromMapImage(1, 1, 3, 2, *screen);
    EXPECT_EQ(test::Pixels16(*screen),
              (std::vector<std::uint16_t>{
                  kBack, kBack, kBack, kBack, kBack, kBack,  //
                  kBack, Numbered(3, 2), Numbered(0, 2), Numbered(1, 2), Numbered(2, 2), kBack,
                  kBack, Numbered(3, 0), Numbered(0, 0), Numbered(1, 0), Numbered(2, 0), kBack,
                  kBack, Numbered(3, 1), Numbered(0, 1), Numbered(1, 1), Numbered(2, 1), kBack}));
    // A layer wider than the target is cut at the target's edges.
    auto narrow = MakeImage16(3, 2, kBack);
    BlitFromMapImage(-1, -1, 1, 0, *narrow);
    EXPECT_EQ(test::Pixels16(*narrow),
              (std::vector<std::uint16_t>{Numbered(2, 1), Numbered(3, 1), Numbered(0, 1), Numbered(2, 2),
                                          Numbered(3, 2), Numbered(0, 2)}));
}

// Whatever the clip rectangle, a blit draws only inside it and inside the
// target (AddressSanitizer watches the memory around the target too).
TEST_F(BlitterTest, NothingIsDrawnOutsideTheClipOrTheTarget) {
    struct Source {
        const char* what;
        std::unique_ptr<CImage> image;
    };
    std::vector<Source> sources;
    sources.push_back({"16-bit", Numbered16(10, 6)});
    {
        auto zoomed = Numbered16(20, 12);
        zoomed->SetZoomShift(1);
        sources.push_back({"16-bit zoomed", std::move(zoomed)});
    }
    std::vector<std::vector<std::uint8_t>> rows(8, std::vector<std::uint8_t>(16, 0));
    for (auto& row : rows)
        for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<std::uint8_t>(1 + x % 3 + 1);
    sources.push_back({"8-bit", MakeImage8(rows, palette.get())});
    {
        auto runs = MakeImage8(rows, palette.get());
        EXPECT_TRUE(runs->EncodeRunLengths(2));
        sources.push_back({"run-length", std::move(runs)});
    }
    {
        auto runs = MakeImage8(rows, palette.get());
        EXPECT_TRUE(runs->EncodeRunLengths(1));
        runs->SetBlitMode(kBlitDarkenMask);
        sources.push_back({"run-length darken mask", std::move(runs)});
    }
    sources.push_back({"video", Numbered16(10, 6, kBlitVideoSurface)});

    struct Placement {
        int x, y;
        Rect clip;
    };
    const std::vector<Placement> placements = {
        {-5, -3, Rect{0, 0, 12, 8}},      // over the top-left corner
        {7, 5, Rect{0, 0, 12, 8}},        // over the bottom-right corner
        {3, 2, Rect{-20, -20, 40, 40}},   // a clip far larger than the target
        {9, 7, Rect{-20, -20, 40, 40}},   // and the picture beyond the target
        {-9, -5, Rect{-20, -20, 40, 40}},
        {1, 1, Rect{3, 2, 7, 5}},         // a small clip inside
        {13, 9, Rect{12, 8, 40, 40}},     // a clip wholly outside
        {-30, 0, Rect{-40, 0, -10, 8}},
        {2, 2, Rect{6, 6, 2, 2}},         // an inverted clip
        {1000000, -1000000, Rect{0, 0, 12, 8}},
    };
    for (const Source& source : sources) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(testing::Message() << source.what << " at " << p.x << ", " << p.y << " clip "
                                            << p.clip.left << ", " << p.clip.top << ", " << p.clip.right
                                            << ", " << p.clip.bottom);
            auto target = MakeImage16(12, 8, kBack);
            BlitImage(*target, *source.image, p.x, p.y,
                      Rect{0, 0, source.image->GetWidth(), source.image->GetHeight()}, &p.clip);
            // A clip beyond the target lets a picture wrap around the
            // target's edges (the ring of the map layer); memory safety is
            // all there is to check then.
            if (p.clip.left < 0 || p.clip.top < 0 || p.clip.right > 12 || p.clip.bottom > 8) continue;
            // Run-length pictures keep the caller's odd x; the others round
            // the clip's left and right down to even.
            Rect allowed = p.clip;
            allowed.left &= ~1;
            allowed.right &= ~1;
            if (source.image->GetRunLengthTable() != nullptr) allowed.right += 1;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 12; ++x) {
                    if (!allowed.Contains(x, y)) {
                        ASSERT_EQ(Pixel16(*target, x, y), kBack) << x << ", " << y;
                    }
                }
            }
        }
    }

    // A clip that leaves nothing answers false; one wholly outside the
    // target draws nothing but is no failure of clipping.
    auto target = MakeImage16(12, 8, kBack);
    EXPECT_FALSE(BlitImage(*target, *sources[0].image, 12, 0, Rect{0, 0, 10, 6}, nullptr));
    EXPECT_FALSE(BlitImage(*target, *sources[0].image, 0, 0, Rect{4, 0, 4, 6}, nullptr));
    const Rect outside{12, 8, 40, 40};
    EXPECT_TRUE(BlitImage(*target, *sources[0].image, 13, 9, Rect{0, 0, 10, 6}, &outside));
    EXPECT_EQ(Pixel16(*target, 11, 7), kBack);
    // Source rectangles beyond the source are cut to it.
    EXPECT_TRUE(BlitImage(*target, *sources[0].image, 0, 0, Rect{-4, -2, 100, 100}, nullptr));
    EXPECT_EQ(Pixel16(*target, 4, 2), Numbered(0, 0));
    EXPECT_EQ(Pixel16(*target, 11, 7), Numbered(7, 5));
}

TEST_F(BlitterTest, ClippingMovesTheSourceByTheZoom) {
    struct Case {
        int x, y, shift;
        Rect source, clip;
        bool drawn;
        int outX, outY;
        Rect outSource;
    };
    for (const Case& c : std::vector<Case>{
             {-4, 0, 0, {0, 0, 10, 4}, {0, 0, 20, 20}, true, 0, 0, {4, 0, 10, 4}},
             {-4, -1, 1, {0, 0, 16, 8}, {0, 0, 20, 20}, true, 0, 0, {8, 2, 16, 8}},
             {6, 0, 1, {0, 0, 16, 8}, {0, 0, 10, 20}, true, 6, 0, {0, 0, 8, 8}},
             {0, 5, 2, {0, 0, 16, 16}, {0, 0, 20, 6}, true, 0, 5, {0, 0, 16, 4}},
             {10, 0, 0, {0, 0, 10, 4}, {0, 0, 10, 20}, false, 10, 0, {0, 0, 10, 4}},
             {0, 0, 0, {5, 0, 5, 4}, {0, 0, 10, 20}, false, 0, 0, {5, 0, 5, 4}},
         }) {
        int x = c.x, y = c.y;
        Rect source = c.source;
        ASSERT_EQ(ClipBlit(x, y, source, c.clip, c.shift), c.drawn) << c.x << ", " << c.y;
        if (!c.drawn) continue;
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(source, c.outSource) << c.x << ", " << c.y;
    }
}

}  // namespace
