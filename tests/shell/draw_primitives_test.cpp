#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <span>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/map_view_clip.h"
#include "shell/picture_fixture.h"
#include "shell/pixel_ops.h"

namespace {

using test::MakeImage16;
using test::Pixel16;
using test::Pixel8;
using test::SetPixel16;

constexpr std::uint16_t kDrawPrimitivesBack = 0x1111;

class PrimitivesTest : public test::PictureTest {
protected:
    // The back buffer, 12 × 6, filled; the rectangles are brought into it.
    CImage& Back(std::uint16_t fill = kDrawPrimitivesBack) {
        CImage& back = *CVideo::GetBackBuffer();
        EXPECT_TRUE(back.Resize(16, 12, 6));
        back.FillColour(fill);
        return back;
    }
    // The columns of row y that differ from the fill.
    static std::vector<int> ChangedColumns(CImageBase& image, int y, std::uint16_t fill) {
        std::vector<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Pixel16(image, x, y) != fill) columns.push_back(x);
        return columns;
    }
    // Every pixel set to the pen colour, as (x, y).
    static std::set<std::pair<int, int>> PenPixels(CImageBase& image, std::uint16_t pen) {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (Pixel16(image, x, y) == pen) pixels.insert({x, y});
        return pixels;
    }
};

TEST_F(PrimitivesTest, LinesSetTheirPixelsInThePenColour) {
    using Pixels = std::set<std::pair<int, int>>;
    struct Case {
        int x1, y1, x2, y2;
        Pixels pixels;
    };
    for (const Case& c : std::vector<Case>{
             // Four pixels, the last at (14, 12); the start is not set.
             {10, 10, 14, 12, {{11, 10}, {12, 11}, {13, 11}, {14, 12}}},
             // Horizontal: x 10 to 13.
             {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
             {14, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
             // Vertical: three pixels from (2, 5) toward y 2.
             {2, 5, 2, 2, {{2, 5}, {2, 4}, {2, 3}}},
             // Steep and backwards.
             {5, 5, 3, 1, {{5, 4}, {4, 3}, {4, 2}, {3, 1}}},
             // The ends are brought into the picture.
             {-5, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
             {17, 15, 30, 15, {{17, 15}, {18, 15}}},
             {4, 4, 4, 4, {}},
         }) {
        auto image = MakeImage16(20, 16, kDrawPrimitivesBack);
        image->SetPenColour(0xF800);
        image->DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(PenPixels(*image, 0xF800), c.pixels)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

TEST_F(PrimitivesTest, ClippedLinesSoftenTheirNeighbours) {
    auto image = MakeImage16(8, 6, 0);
    const std::uint16_t pen = 0xFFFF;
    image->SetPenColour(pen);
    // The ends are kept one pixel inside: (0, 2) becomes (1, 2).
    image->DrawClippedLine(0, 2, 4, 2);
    EXPECT_EQ(PenPixels(*image, pen), (std::set<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}}));
    // Each neighbour moves halfway toward the pen: 0 → 15 (red, blue) and
    // 31 (green, six bits).
    const std::uint16_t half = (15 << 11) | (31 << 5) | 15;
    EXPECT_EQ(Pixel16(*image, 1, 1), half);
    EXPECT_EQ(Pixel16(*image, 2, 3), half);
    EXPECT_EQ(Pixel16(*image, 0, 2), half);
    EXPECT_EQ(Pixel16(*image, 4, 2), half);
    EXPECT_EQ(Pixel16(*image, 0, 1), 0);
    EXPECT_EQ(Pixel16(*image, 1, 0), 0);

    // Pictures too small for a border do nothing.
    auto tiny = MakeImage16(2, 2, 0);
    tiny->SetPenColour(pen);
    tiny->DrawClippedLine(0, 0, 1, 1);
    EXPECT_EQ(test::Pixels16(*tiny), (std::vector<std::uint16_t>{0, 0, 0, 0}));
}

// Every pixel of a clipped line is the pixel of the plain rule: at each
// pixel of the walk, its four neighbours move halfway toward the pen, then
// it takes the pen. Lines of every slope, chained as a graph draws them,
// over a patterned background, in both pixel formats (pens with the bit
// the 555 split drops included).
TEST_F(PrimitivesTest, ClippedLinesKeepThePixelsOfThePlainRule) {
    auto reference = [](CImage& image, int x1, int y1, int x2, int y2) {
        const int w = image.GetWidth();
        const int h = image.GetHeight();
        auto inside = [](int v, int size) { return std::clamp(v, 1, size - 2); };
        x1 = inside(x1, w), y1 = inside(y1, h), x2 = inside(x2, w), y2 = inside(y2, h);
        const bool is555 = ScreenIs555();
        const int pen = image.GetPenColour() & 0xFFFF;
        auto split = [&](int v) {
            return is555 ? std::array<int, 3>{(v >> 10) & 31, (v >> 5) & 31, v & 31}
                         : std::array<int, 3>{(v >> 11) & 31, (v >> 5) & 63, v & 31};
        };
        auto soften = [&](int x, int y) {
            auto c = split(Pixel16(image, x, y));
            const auto p = split(pen);
            for (int i = 0; i < 3; ++i) c[i] += (p[i] - c[i]) / 2;
            SetPixel16(image, x, y, static_cast<std::uint16_t>(is555 ? (c[0] << 10) | (c[1] << 5) | c[2]
                                                                     : (c[0] << 11) | (c[1] << 5) | c[2]));
        };
        auto plot = [&](int x, int y) {
            soften(x, y - 1);
            soften(x - 1, y);
            soften(x + 1, y);
            soften(x, y + 1);
            SetPixel16(image, x, y, static_cast<std::uint16_t>(pen));
        };
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
        if (dy == 0) {
            for (int x = std::min(x1, x2); x < std::min(x1, x2) + dx; ++x) plot(x, y1);
        } else if (dx == 0) {
            for (int k = 0; k < dy; ++k) plot(x1, y1 + k * sy);
        } else {
            const bool steep = dy > dx;
            const int major = steep ? dy : dx, minor = steep ? dx : dy;
            int x = x1, y = y1, error = major / 2;
            for (int k = 0; k < major; ++k) {
                (steep ? y : x) += steep ? sy : sx;
                error -= minor;
                if (error < 0) {
                    (steep ? x : y) += steep ? sx : sy;
                    error += major;
                }
                plot(x, y);
            }
        }
    };
    const std::int32_t format = GetPixelFormat();
    std::uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (std::int32_t pixels : {kPixelFormat565, kPixelFormat555}) {
        SetPixelFormat(pixels);
        for (int round = 0; round < 40; ++round) {
            auto fast = MakeImage16(40, 30, 0);
            auto plain = MakeImage16(40, 30, 0);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const auto v = static_cast<std::uint16_t>((x * 2654435761u + y * 40503u + round) >> 7);
                    SetPixel16(*fast, x, y, v);
                    SetPixel16(*plain, x, y, v);
                }
            // A chain of segments (a graph's line), then lone lines.
            const std::uint16_t pens[] = {0xFFFF, 0x7FFF, 0x8000, 0x001F, 0x07E0, 0x1234};
            const std::uint16_t pen = pens[round % 6];
            fast->SetPenColour(pen);
            plain->SetPenColour(pen);
            int x = -3, y = next(30);
            for (int k = 0; k < 12; ++k) {
                const int nx = x + next(6), ny = next(34) - 2;
                fast->DrawClippedLine(x, y, nx, ny);
                reference(*plain, x, y, nx, ny);
                x = nx, y = ny;
            }
            for (int k = 0; k < 10; ++k) {
                const int ax = next(46) - 3, ay = next(36) - 3, bx = next(46) - 3, by = next(36) - 3;
                fast->DrawClippedLine(ax, ay, bx, by);
                reference(*plain, ax, ay, bx, by);
            }
            ASSERT_EQ(test::Pixels16(*fast), test::Pixels16(*plain)) << "format " << pixels << ", round " << round;
        }
    }
    SetPixelFormat(format);
}

TEST_F(PrimitivesTest, DarkenHalvesTheRectangleFromEvenColumns) {
    CImage& back = Back(0xFFFF);
    back.DarkenRect(Rect{5, 1, 9, 3});
    EXPECT_EQ(ChangedColumns(back, 1, 0xFFFF), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(ChangedColumns(back, 2, 0xFFFF), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(ChangedColumns(back, 3, 0xFFFF).empty());
    EXPECT_EQ(Pixel16(back, 4, 1), 0x7BEF);
    SetPixelFormat(kPixelFormat555);
    back.FillColour(0x7FFF);
    back.DarkenRect(Rect{0, 0, 2, 1});
    EXPECT_EQ(Pixel16(back, 0, 0), 0x3DEF);

    // Brought into the screen: a rectangle past the right edge keeps to
    // the last columns; an empty one changes nothing.
    SetPixelFormat(kPixelFormat565);
    back.FillColour(0xFFFF);
    back.DarkenRect(Rect{100, 4, 200, 5});
    EXPECT_EQ(ChangedColumns(back, 4, 0xFFFF), (std::vector<int>{10, 11}));
    back.FillColour(0xFFFF);
    back.DarkenRect(Rect{6, 2, 6, 4});
    for (int y = 0; y < 6; ++y) EXPECT_TRUE(ChangedColumns(back, y, 0xFFFF).empty());

    // 8-bit pictures are left alone.
    auto indices = test::MakeImage8({{5, 5}});
    indices->DarkenRect(Rect{0, 0, 2, 1});
    EXPECT_EQ(Pixel8(*indices, 0, 0), 5);
}

TEST_F(PrimitivesTest, FadeLightensTowardWhite) {
    CImage& back = Back();
    const std::uint16_t before = 0x1234;  // red 2, green 17 (odd), blue 20
    back.FillColour(before);
    back.FadeRect(0, Rect{0, 0, 12, 6});
    EXPECT_EQ(Pixel16(back, 3, 3), 0x1214) << "level 0 keeps all but green's lowest bit";
    back.FadeRect(31, Rect{0, 0, 2, 1});
    Channels5 c = SplitPixel5(Pixel16(back, 0, 0), false);
    EXPECT_EQ(c.red, 31 + 2 - (31 * 2 + 31) / 32);  // lighten(2, 31) = 31
    EXPECT_EQ(c.blue, 31);
    EXPECT_EQ(Pixel16(back, 2, 0), 0x1214);
}

TEST_F(PrimitivesTest, TintMultipliesTheChannels) {
    CImage& back = Back();
    back.FillColour((10 << 11) | (40 << 5) | 20);
    TintImageRect(Rect{0, 0, 2, 1}, back, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(Pixel16(back, 0, 0), (10 << 11) | (40 << 5) | 31) << "blue doubles and stops at 31";
    TintImageRect(Rect{2, 0, 3, 1}, back, 0.5f, 2.0f, 0.0f);
    EXPECT_EQ(Pixel16(back, 2, 0), (5 << 11) | (63 << 5)) << "green stops at 63 in 565";
    EXPECT_EQ(Pixel16(back, 3, 0), (10 << 11) | (40 << 5) | 20);

    SetPixelFormat(kPixelFormat555);
    back.FillColour(0x8000 | (10 << 10) | (20 << 5) | 3);
    TintImageRect(Rect{0, 0, 1, 1}, back, 3.0f, 1.5f, 1.0f);
    EXPECT_EQ(Pixel16(back, 0, 0), 0x8000 | (30 << 10) | (30 << 5) | 3) << "the top bit stays";
}

TEST_F(PrimitivesTest, FillsAndClears) {
    auto words = MakeImage16(3, 2, 0x1234);
    EXPECT_EQ(test::Pixels16(*words), std::vector<std::uint16_t>(6, 0x1234));
    ClearImage(*words);
    EXPECT_EQ(test::Pixels16(*words), std::vector<std::uint16_t>(6, 0x07E0));
    auto indices = test::MakeImage8({{3, 4, 5}, {6, 7, 8}});
    indices->FillIndex(9);
    EXPECT_EQ(Pixel8(*indices, 2, 1), 9);
    ClearImage(*indices);
    EXPECT_EQ(Pixel8(*indices, 2, 1), 0);
    indices->FillColour(0xFFFF);  // not a 16-bit picture: nothing
    EXPECT_EQ(Pixel8(*indices, 0, 0), 0);
}

TEST_F(PrimitivesTest, TrianglesFillOnEightBitPictures) {
    std::vector<std::vector<std::uint8_t>> rows(8, std::vector<std::uint8_t>(8, 0));
    auto arrow = test::MakeImage8(rows);
    const Point points[3] = {{0, 0}, {6, 6}, {0, 6}};
    arrow->FillTriangle(points, 3);
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += Pixel8(*arrow, x, y) == 3 ? '#' : '.';
        EXPECT_EQ(row, y <= 6 ? std::string(static_cast<std::size_t>(y + 1), '#') +
                                    std::string(static_cast<std::size_t>(7 - y), '.')
                              : std::string(8, '.'))
            << y;
    }
    // Pixels beyond the picture are left out.
    auto clipped = test::MakeImage8(rows);
    const Point beyond[3] = {{-4, -4}, {20, 2}, {2, 20}};
    clipped->FillTriangle(beyond, 7);
    EXPECT_EQ(Pixel8(*clipped, 0, 0), 7);
    EXPECT_EQ(Pixel8(*clipped, 7, 7), 7);
    const Point far[3] = {{-2000000000, 0}, {5, 5}, {0, 5}};
    auto untouched = test::MakeImage8(rows);
    untouched->FillTriangle(far, 7);
    EXPECT_EQ(Pixel8(*untouched, 0, 4), 0);
}

TEST_F(PrimitivesTest, ShadedTrianglesFollowTheRampOrDarken) {
    std::array<std::uint16_t, 256> ramp{};
    for (int i = 0; i < 256; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i + 1);
    auto image = MakeImage16(16, 8, 0xFFFF);
    // A flat-topped triangle: positions 0 at the left, 255 at the right.
    const Point points[3] = {{0, 0}, {15, 0}, {0, 7}};
    const std::int32_t positions[3] = {0, 255, 0};
    DrawShadedTriangle(points, *image, positions, ramp, 0, 0);
    EXPECT_EQ(Pixel16(*image, 0, 0), 1);
    EXPECT_GT(Pixel16(*image, 14, 0), 200);
    EXPECT_LT(Pixel16(*image, 14, 0), 257);
    EXPECT_LT(Pixel16(*image, 3, 0), Pixel16(*image, 10, 0)) << "the ramp grows across the row";
    EXPECT_EQ(Pixel16(*image, 0, 7), 1);
    EXPECT_EQ(Pixel16(*image, 15, 7), 0xFFFF);

    // With an offset it is a shadow: pixels halved.
    auto shadowed = MakeImage16(16, 8, 0xFFFF);
    DrawShadedTriangle(points, *shadowed, positions, ramp, 1, 1);
    EXPECT_EQ(Pixel16(*shadowed, 1, 1), 0x7BEF);
    EXPECT_EQ(Pixel16(*shadowed, 0, 0), 0xFFFF);

    // Wholly outside: nothing; pictures higher than 2400 rows: nothing.
    auto outside = MakeImage16(16, 8, 0xFFFF);
    DrawShadedTriangle(points, *outside, positions, ramp, 100, 0);
    EXPECT_EQ(test::Pixels16(*outside), std::vector<std::uint16_t>(16 * 8, 0xFFFF));
    auto tall = MakeImage16(2, 2401, 0xFFFF);
    DrawShadedTriangle(points, *tall, positions, ramp, 0, 0);
    EXPECT_EQ(Pixel16(*tall, 0, 0), 0xFFFF);
}

// The shaded triangles' pixels, pinned: thousands of triangles of every
// shape the map draws (slivers of a route ribbon one to three pixels wide,
// wide spans, corners outside the picture, with and without a clip
// rectangle, shadows darkening twice where they overlap, ramps shorter than
// the positions) give the same picture as the plain scan they were first
// drawn with. A faster drawing must keep these sums.
TEST_F(PrimitivesTest, ShadedTrianglesKeepTheirPixels) {
    std::uint32_t seed = 12345;
    auto next = [&seed](std::int32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    std::array<std::uint16_t, 256> full{};
    for (int i = 0; i < 256; ++i) full[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 251 + 7);
    const std::span<const std::uint16_t> shortRamp(full.data(), 100);
    auto sum = [](CImageBase& image) {
        std::uint64_t hash = 14695981039346656037ull;
        for (std::uint16_t pixel : test::Pixels16(image)) hash = (hash ^ pixel) * 1099511628211ull;
        return hash;
    };
    const Rect clip{13, 7, 181, 113};
    std::vector<std::uint64_t> sums;
    for (int picture = 0; picture < 8; ++picture) {
        auto image = MakeImage16(197, 121, 0xFFFF);
        for (int n = 0; n < 1500; ++n) {
            const bool sliver = next(3) != 0;
            const std::int32_t x = next(260) - 30, y = next(180) - 30;
            const std::int32_t reach = sliver ? 4 : 90;
            const Point points[3] = {{x, y},
                                     {x + next(2 * reach + 1) - reach, y + next(16) - 2},
                                     {x + next(2 * reach + 1) - reach, y + next(2 * reach + 1) - reach}};
            const std::int32_t positions[3] = {next(256), next(256), next(256)};
            const bool shadow = next(4) == 0;
            const std::int32_t dx = shadow ? next(5) + 1 : 0, dy = shadow ? next(7) : 0;
            const std::span<const std::uint16_t> ramp = next(5) == 0 ? shortRamp : std::span<const std::uint16_t>(full);
            if (picture % 2 == 0)
                DrawShadedTriangle(points, *image, positions, ramp, dx, dy);
            else
                DrawShadedTriangleClipped(points, *image, positions, ramp, dx, dy, clip);
        }
        sums.push_back(sum(*image));
    }
    const std::vector<std::uint64_t> expected = {
        0xbf24003b6c33e9f5ull, 0xc9344cae9c8688f9ull, 0xa00b520bde809b9bull, 0x6d0512cfc78ccd01ull,
        0x365774590d6d3ddcull, 0xa263e88cb96d444cull, 0x4aee1e5d3aebe897ull, 0x30a3d1f0f9ff40e9ull,
    };
    EXPECT_EQ(sums, expected);
}

}  // namespace
