// Shapes drawn straight into images: fills, lines, triangles, and tinted,
// darkened or faded rectangles.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "shell/imagebase.h"
#include "shell/map_view_clip.h"
#include "shell/pixel_ops.h"
#include "shell/run_length.h"

// Marks a loop over a span of a few pixels, which runs faster unvectorised.
#if defined(__clang__)
#define VASTMERE_SHORT_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#else
#define VASTMERE_SHORT_LOOP
#endif

namespace {

// The edge tables of the shaded triangles hold this many rows.
constexpr std::int32_t kTriangleRows = 2400;

// The rectangle brought into the screen (the back buffer's size) and into
// the picture: left 0..W − 1, right 1..W, top 0..H − 1, bottom 1..H.
// False when there is nothing to bring it into.
bool BringIntoScreen(const Rect& rect, const CImageBase& image, Rect& out) {
    const std::int32_t w = std::min(GetScreenWidth(), image.GetWidth());
    const std::int32_t h = std::min(GetScreenHeight(), image.GetHeight());
    if (w <= 0 || h <= 0) return false;
    out.left = std::clamp(rect.left, 0, w - 1);
    out.right = std::clamp(rect.right, 1, w);
    out.top = std::clamp(rect.top, 0, h - 1);
    out.bottom = std::clamp(rect.bottom, 1, h);
    return true;
}

// Calls fn with each pixel of the rectangle brought into the screen, left
// and right rounded down to even (as the routines that work two pixels at
// a time take it). Nothing for pictures that are not 16-bit.
template <typename Fn>
void ForEachPixelInEvenRect(CImageBase& image, const Rect& rect, Fn&& fn) {
    Rect r;
    if (image.GetBytesPerPixel() != 2 || !BringIntoScreen(rect, image, r)) return;
    r.left &= ~1;
    r.right &= ~1;
    std::uint8_t* bits = image.GetBits();
    if (bits == nullptr) return;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        std::uint16_t* row = PixelRow16(bits, image.GetPitch(), y);
        for (std::int32_t x = r.left; x < r.right; ++x) row[x] = fn(row[x]);
    }
    image.ReleaseBits();
}

// The channels of a pixel in the screen's own layout: 5, 6, 5 bits in 565
// and 5, 5, 5 in 555.
struct NativeChannels {
    std::int32_t red, green, blue;
};
NativeChannels SplitNative(std::uint32_t p, bool is555) {
    if (is555)
        return {static_cast<std::int32_t>((p >> 10) & 31), static_cast<std::int32_t>((p >> 5) & 31),
                static_cast<std::int32_t>(p & 31)};
    return {static_cast<std::int32_t>((p >> 11) & 31), static_cast<std::int32_t>((p >> 5) & 63),
            static_cast<std::int32_t>(p & 31)};
}
std::uint16_t JoinNative(const NativeChannels& c, bool is555) {
    if (is555) return static_cast<std::uint16_t>((c.red << 10) | (c.green << 5) | c.blue);
    return static_cast<std::uint16_t>((c.red << 11) | (c.green << 5) | c.blue);
}

// One triangle vertex with the value carried along its edges.
struct Vertex {
    std::int32_t x, y, value;
};

// The quotient truncated toward zero, for a positive denominator; in 32
// bits whenever the numbers fit, which is much cheaper and gives the same
// result.
inline std::int64_t Divide(std::int64_t numerator, std::int64_t denominator) {
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    if (numerator >= kLow && numerator <= kHigh && denominator <= kHigh)
        return static_cast<std::int32_t>(numerator) / static_cast<std::int32_t>(denominator);
    return numerator / denominator;
}

// 2^36 / d rounded up, for divisors d below 4,096.
constexpr std::int32_t kSpanDivisors = 4096;
constexpr std::array<std::uint64_t, kSpanDivisors> kSpanReciprocals = [] {
    std::array<std::uint64_t, kSpanDivisors> t{};
    for (std::uint64_t d = 1; d < kSpanDivisors; ++d) t[d] = ((std::uint64_t{1} << 36) + d - 1) / d;
    return t;
}();

// The quotient truncated toward zero, as Divide gives it, for a positive
// denominator. A numerator under 2^24 (a whole ramp of positions, or an
// edge under 256 pixels wide) by a divisor under 4,096 is a multiplication
// by the rounded-up reciprocal, which is exact there: with n = qd + r the
// product over 2^36 exceeds n / d by less than n(d - 1) / (2^36 d) < 1 / d,
// which keeps it below q + 1; and the product stays under 2^60.
inline std::int64_t DivideBySpan(std::int64_t numerator, std::int64_t denominator) {
    const auto bits = static_cast<std::uint64_t>(numerator);
    const std::uint64_t magnitude = numerator < 0 ? 0 - bits : bits;
    if (denominator >= kSpanDivisors || magnitude >= (std::uint64_t{1} << 24)) return Divide(numerator, denominator);
    const auto quotient =
        static_cast<std::int64_t>((magnitude * kSpanReciprocals[static_cast<std::size_t>(denominator)]) >> 36);
    return numerator < 0 ? -quotient : quotient;
}

// A triangle edge followed row by row in 16.16 fixed point: from its top
// vertex, x and the value move by a constant step per row.
struct Edge {
    std::int64_t x = 0, xStep = 0, value = 0, valueStep = 0;
    std::int32_t top = 0;

    // Without values the value stays 0 and does not move.
    Edge(const Vertex& a, const Vertex& b, bool values = true) : top(a.y) {
        x = std::int64_t{a.x} << 16;
        const std::int64_t rows = std::int64_t{b.y} - a.y;
        if (rows > 0) xStep = DivideBySpan((std::int64_t{b.x} - a.x) * 65536, rows);
        if (!values) return;
        value = std::int64_t{a.value} << 16;
        if (rows > 0) valueStep = DivideBySpan((std::int64_t{b.value} - a.value) * 65536, rows);
    }
    std::int64_t XAt(std::int32_t row) const { return x + xStep * (row - top); }
    std::int64_t ValueAt(std::int32_t row) const { return value + valueStep * (row - top); }
};

// Coordinates of a triangle beyond this are not drawn.
constexpr std::int32_t kTriangleCoordinateLimit = 1 << 20;

// Scans a triangle row by row from its top vertex to its bottom one, only
// the rows firstRow..lastRow: fn(row, left x, left value, right x, right
// value), both ends included, values in 16.16.
template <typename Fn>
void ScanTriangle(Vertex v[3], std::int32_t firstRow, std::int32_t lastRow, Fn&& fn) {
    std::sort(v, v + 3,
              [](const Vertex& a, const Vertex& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const Edge longEdge(v[0], v[2]);
    const Edge upper(v[0], v[1]);
    const Edge lower(v[1], v[2]);
    for (std::int32_t row = std::max(v[0].y, firstRow); row <= std::min(v[2].y, lastRow); ++row) {
        const Edge& shortEdge = row < v[1].y ? upper : lower;
        std::int64_t ax = longEdge.XAt(row) >> 16, av = longEdge.ValueAt(row);
        std::int64_t bx = shortEdge.XAt(row) >> 16, bv = shortEdge.ValueAt(row);
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(av, bv);
        }
        fn(row, static_cast<std::int32_t>(ax), av, static_cast<std::int32_t>(bx), bv);
    }
}

// Moves x and y into 0..w − 1 and 0..h − 1.
Point Inside(std::int64_t x, std::int64_t y, std::int32_t w, std::int32_t h) {
    return Point{static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, w - 1)),
                 static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, h - 1))};
}

// Calls set(x, y) for each pixel of the line from (x1, y1) to (x2, y2): a
// horizontal line the dx pixels from the smaller x on, a vertical line dy
// pixels from (x1, y1) toward y2, any other line max(dx, dy) pixels along
// its longer axis from (x1, y1) (not included) to (x2, y2).
template <typename Set>
void WalkLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Set&& set) {
    const std::int32_t dx = std::abs(x2 - x1);
    const std::int32_t dy = std::abs(y2 - y1);
    const std::int32_t sx = x2 >= x1 ? 1 : -1;
    const std::int32_t sy = y2 >= y1 ? 1 : -1;
    if (dy == 0) {
        for (std::int32_t x = std::min(x1, x2); x < std::min(x1, x2) + dx; ++x) set(x, y1);
    } else if (dx == 0) {
        for (std::int32_t k = 0; k < dy; ++k) set(x1, y1 + k * sy);
    } else {
        // One pixel per step along the longer axis, one along the shorter
        // whenever the error demands it.
        const bool steep = dy > dx;
        const std::int32_t major = steep ? dy : dx;
        const std::int32_t minor = steep ? dx : dy;
        std::int32_t x = x1;
        std::int32_t y = y1;
        std::int32_t& along = steep ? y : x;
        std::int32_t& across = steep ? x : y;
        const std::int32_t alongStep = steep ? sy : sx;
        const std::int32_t acrossStep = steep ? sx : sy;
        std::int32_t error = major / 2;
        for (std::int32_t k = 0; k < major; ++k) {
            along += alongStep;
            error -= minor;
            if (error < 0) {
                across += acrossStep;
                error += major;
            }
            set(x, y);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------- fills

void CImage::FillColour(std::int32_t colour) {
    if (GetBytesPerPixel() != 2) return;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    const auto pixel = static_cast<std::uint16_t>(colour);
    // One row filled pixel by pixel, the others copied from it.
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    if (width > 0 && height > 0) {
        const std::uint16_t* first = PixelRow16(bits, GetPitch(), 0);
        std::fill_n(PixelRow16(bits, GetPitch(), 0), width, pixel);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint16_t);
        for (std::int32_t y = 1; y < height; ++y) std::memcpy(PixelRow16(bits, GetPitch(), y), first, rowBytes);
    }
    ReleaseBits();
}

void CImage::FillIndex(std::int32_t index) {
    if (GetBytesPerPixel() != 1) return;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    for (std::int32_t y = 0; y < GetHeight(); ++y)
        std::memset(bits + std::ptrdiff_t{y} * GetPitch(), index & 0xFF,
                    static_cast<std::size_t>(GetWidth()));
    ReleaseBits();
}

void ClearImage(CImage& image) {
    if (image.GetBitsPerPixel() == 8) {
        image.FillIndex(0);
    } else {
        image.FillColour(static_cast<std::int32_t>(GetGreenMask()));
    }
}

// ------------------------------------------------------------------- lines

void CImage::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (GetBytesPerPixel() != 2 || w <= 0 || h <= 0) return;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    const Point a = Inside(x1, y1, w, h);
    const Point b = Inside(x2, y2, w, h);
    const auto pen = static_cast<std::uint16_t>(GetPenColour());
    const std::int32_t pitch = GetPitch();
    WalkLine(a.x, a.y, b.x, b.y,
             [&](std::int32_t x, std::int32_t y) { PixelRow16(bits, pitch, y)[x] = pen; });
    ReleaseBits();
}

void CImage::DrawClippedLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                             std::int32_t y2) {
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The line keeps one pixel inside the border so that every pixel has
    // four neighbours; a picture under 3 × 3 has no room for one.
    if (GetBytesPerPixel() != 2 || w < 3 || h < 3) return;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    auto inside = [](std::int32_t v, std::int32_t size) { return std::clamp(v, 1, size - 2); };
    const bool is555 = ScreenIs555();
    const auto pen = static_cast<std::uint16_t>(GetPenColour());
    const NativeChannels p = SplitNative(pen, is555);
    const std::int32_t pitch = GetPitch();
    // Softening moves each channel halfway toward the pen's, rounding
    // toward the pixel's own: channel by channel, from tables made once per
    // pen (lines are drawn a segment at a time, in one colour).
    struct SoftenTables {
        std::int32_t pen = -1;
        bool is555 = false;
        std::uint16_t red[32] = {};
        std::uint16_t green[64] = {};
        std::uint16_t blue[32] = {};
    };
    thread_local SoftenTables tables;
    if (tables.pen != pen || tables.is555 != is555) {
        tables.pen = pen;
        tables.is555 = is555;
        auto half = [](std::int32_t c, std::int32_t towards) { return c + (towards - c) / 2; };
        const std::int32_t redShift = is555 ? 10 : 11;
        for (std::int32_t c = 0; c < 32; ++c) {
            tables.red[c] = static_cast<std::uint16_t>(half(c, p.red) << redShift);
            tables.blue[c] = static_cast<std::uint16_t>(half(c, p.blue));
        }
        for (std::int32_t c = 0; c < (is555 ? 32 : 64); ++c)
            tables.green[c] = static_cast<std::uint16_t>(half(c, p.green) << 5);
    }
    const std::int32_t redShift = is555 ? 10 : 11;
    const std::int32_t greenMask = is555 ? 31 : 63;
    auto soften = [&](std::uint16_t& pixel) {
        pixel = static_cast<std::uint16_t>(tables.red[(pixel >> redShift) & 31] |
                                           tables.green[(pixel >> 5) & greenMask] | tables.blue[pixel & 31]);
    };
    // Softening a pixel of the pen's colour keeps it (when the pen has no
    // bit the split drops), and a neighbour that is the next pixel of the
    // line is set to the pen before anything reads it: both are left out,
    // which halves the work of a steep or flat line and changes no pixel.
    const std::int32_t kept = JoinNative(p, is555) == pen ? pen : -1;
    auto softenUnlessKept = [&](std::uint16_t& pixel) {
        if (pixel != kept) soften(pixel);
    };
    // Each pixel of the walk is drawn once the next is known.
    bool pending = false;
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    auto plot = [&](std::int32_t nextX, std::int32_t nextY) {
        std::uint16_t* at = PixelRow16(bits, pitch, lastY) + lastX;
        const bool column = nextX == lastX;
        const bool row = nextY == lastY;
        if (!(column && nextY == lastY - 1)) softenUnlessKept(PixelRow16(bits, pitch, lastY - 1)[lastX]);
        if (!(row && nextX == lastX - 1)) softenUnlessKept(at[-1]);
        if (!(row && nextX == lastX + 1)) softenUnlessKept(at[1]);
        if (!(column && nextY == lastY + 1)) softenUnlessKept(PixelRow16(bits, pitch, lastY + 1)[lastX]);
        *at = pen;
    };
    WalkLine(inside(x1, w), inside(y1, h), inside(x2, w), inside(y2, h), [&](std::int32_t x, std::int32_t y) {
        if (pending) plot(x, y);
        lastX = x;
        lastY = y;
        pending = true;
    });
    // No pixel follows the last.
    if (pending) plot(lastX, lastY);
    ReleaseBits();
}

// --------------------------------------------------------------- triangles

void CImage::FillTriangle(const Point (&points)[3], std::int32_t index) {
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (GetBitsPerPixel() != 8 || w <= 0 || h <= 0) return;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    Vertex v[3];
    for (int i = 0; i < 3; ++i) {
        auto far = [](std::int32_t v) {
            return v < -kTriangleCoordinateLimit || v > kTriangleCoordinateLimit;
        };
        if (far(points[i].x) || far(points[i].y))
            return ReleaseBits();
        v[i] = Vertex{points[i].x, points[i].y, 0};
    }
    const std::int32_t pitch = GetPitch();
    ScanTriangle(v, 0, h - 1, [&](std::int32_t row, std::int32_t left, std::int64_t,
                                  std::int32_t right, std::int64_t) {
        left = std::max(left, 0);
        right = std::min(right, w - 1);
        if (left <= right)
            std::memset(bits + std::ptrdiff_t{row} * pitch + left, index & 0xFF,
                        static_cast<std::size_t>(right - left + 1));
    });
    ReleaseBits();
}

namespace {

// Scans a triangle as ScanTriangle does, only the rows of the area and
// each row's span cut to the area's columns: fn(row, from, to, left x,
// left value, right x, right value), the values in 16.16 and only with
// Values. The edges move by their steps row by row, which gives the same
// points as working each row out from the top vertex.
template <bool Values, typename Fn>
void ScanTriangleSpans(Vertex v[3], const Rect& area, Fn&& fn) {
    std::sort(v, v + 3,
              [](const Vertex& a, const Vertex& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const std::int32_t firstRow = std::max(v[0].y, area.top), lastRow = std::min(v[2].y, area.bottom - 1);
    if (firstRow > lastRow) return;
    const Edge longEdge(v[0], v[2], Values);
    const Edge upper(v[0], v[1], Values), lower(v[1], v[2], Values);
    // One loop over the rows (the short edge changes at the middle vertex),
    // so that fn is drawn inline once.
    const Edge* shortEdge = firstRow < v[1].y ? &upper : &lower;
    std::int64_t longX = longEdge.XAt(firstRow), longValue = longEdge.ValueAt(firstRow);
    std::int64_t shortX = shortEdge->XAt(firstRow), shortValue = shortEdge->ValueAt(firstRow);
    std::int64_t shortXStep = shortEdge->xStep, shortValueStep = shortEdge->valueStep;
    const std::int32_t areaLeft = area.left, areaRight = area.right - 1, middle = v[1].y;
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        if (row == middle && row != firstRow) {
            shortX = lower.x;
            shortValue = lower.value;
            shortXStep = lower.xStep;
            shortValueStep = lower.valueStep;
        }
        std::int64_t ax = longX >> 16, av = longValue;
        std::int64_t bx = shortX >> 16, bv = shortValue;
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(av, bv);
        }
        const auto left = static_cast<std::int32_t>(ax), right = static_cast<std::int32_t>(bx);
        const std::int32_t spanFrom = std::max(left, areaLeft), spanTo = std::min(right, areaRight);
        if (spanFrom <= spanTo) fn(row, spanFrom, spanTo, left, av, right, bv);
        longX += longEdge.xStep;
        shortX += shortXStep;
        if constexpr (Values) {
            longValue += longEdge.valueStep;
            shortValue += shortValueStep;
        }
    }
}

void ShadedTriangle(const Point (&points)[3], CImage& image, const std::int32_t (&rampPositions)[3],
                    std::span<const std::uint16_t> ramp, std::int32_t offsetX, std::int32_t offsetY,
                    const Rect* clip) {
    const std::int32_t w = image.GetWidth();
    const std::int32_t h = image.GetHeight();
    if (!CanDrawShadedTriangles(image)) return;
    const bool shadow = offsetX != 0 || offsetY != 0;
    if (!shadow && ramp.empty()) return;
    Rect area{0, 0, w, h};
    if (clip != nullptr)
        area = Rect{std::max(clip->left, 0), std::max(clip->top, 0), std::min(clip->right, w),
                    std::min(clip->bottom, h)};
    if (area.left >= area.right || area.top >= area.bottom) return;

    std::int64_t xs[3], ys[3];
    for (int i = 0; i < 3; ++i) {
        xs[i] = std::int64_t{points[i].x} + offsetX;
        ys[i] = std::int64_t{points[i].y} + offsetY;
    }
    auto allOf = [](const std::int64_t (&v)[3], auto&& test) {
        return test(v[0]) && test(v[1]) && test(v[2]);
    };
    if (allOf(ys, [&area](std::int64_t y) { return y < area.top; }) ||
        allOf(ys, [&area](std::int64_t y) { return y >= area.bottom; }) ||
        allOf(xs, [&area](std::int64_t x) { return x < area.left; }) ||
        allOf(xs, [&area](std::int64_t x) { return x >= area.right; }))
        return;

    Vertex v[3];
    for (int i = 0; i < 3; ++i) {
        // Without a clip rectangle the corners are brought into the
        // picture; with one the rows and spans are cut at its edges.
        const Point p = clip == nullptr ? Inside(xs[i], ys[i], w, h)
                                        : Point{static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                                    xs[i], -kTriangleCoordinateLimit, kTriangleCoordinateLimit)),
                                                static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                                    ys[i], -kTriangleCoordinateLimit, kTriangleCoordinateLimit))};
        v[i] = Vertex{p.x, p.y, rampPositions[i]};
    }
    std::uint8_t* bits = image.GetBits();
    if (bits == nullptr) return;
    const std::int32_t pitch = image.GetPitch();
    if (shadow) {
        const std::uint32_t mask = ScreenIs555() ? 0x3DEFu : 0x7BEFu;
        ScanTriangleSpans<false>(v, area, [&](std::int32_t row, std::int32_t from, std::int32_t to, std::int32_t,
                                              std::int64_t, std::int32_t, std::int64_t) {
            std::uint16_t* pixels = PixelRow16(bits, pitch, row);
            // Spans are a few pixels: a plain loop beats a vector one.
            VASTMERE_SHORT_LOOP
            for (std::int32_t x = from; x <= to; ++x) pixels[x] = static_cast<std::uint16_t>((pixels[x] >> 1) & mask);
        });
    } else {
        const auto last = static_cast<std::int64_t>(ramp.size()) - 1;
        const std::uint16_t* const colours = ramp.data();
        ScanTriangleSpans<true>(v, area, [&](std::int32_t row, std::int32_t from, std::int32_t to, std::int32_t left,
                                             std::int64_t leftPosition, std::int32_t right,
                                             std::int64_t rightPosition) {
            std::uint16_t* pixels = PixelRow16(bits, pitch, row);
            const std::int64_t step = right > left ? DivideBySpan(rightPosition - leftPosition, right - left) : 0;
            std::int64_t position = leftPosition + step * (from - left);
            // The positions of a span lie between those of its ends: when
            // both ends are on the ramp, so is every pixel.
            if (std::min(leftPosition, rightPosition) >= 0 && (std::max(leftPosition, rightPosition) >> 16) <= last) {
                VASTMERE_SHORT_LOOP
                for (std::int32_t x = from; x <= to; ++x, position += step)
                    pixels[x] = colours[static_cast<std::size_t>(position >> 16)];
                return;
            }
            for (std::int32_t x = from; x <= to; ++x, position += step)
                pixels[x] = colours[static_cast<std::size_t>(std::clamp<std::int64_t>(position >> 16, 0, last))];
        });
    }
    image.ReleaseBits();
}

}  // namespace

void DrawShadedTriangle(const Point (&points)[3], CImage& image,
                        const std::int32_t (&rampPositions)[3],
                        std::span<const std::uint16_t> ramp, std::int32_t offsetX,
                        std::int32_t offsetY) {
    ShadedTriangle(points, image, rampPositions, ramp, offsetX, offsetY, nullptr);
}

void DrawShadedTriangleClipped(const Point (&points)[3], CImage& image, const std::int32_t (&rampPositions)[3],
                               std::span<const std::uint16_t> ramp, std::int32_t offsetX, std::int32_t offsetY,
                               const Rect& clip) {
    ShadedTriangle(points, image, rampPositions, ramp, offsetX, offsetY, &clip);
}

bool CanDrawShadedTriangles(CImage& image) {
    return image.GetHeight() <= kTriangleRows && image.GetWidth() > 0 && image.GetHeight() > 0 &&
           image.GetBytesPerPixel() == 2;
}

namespace {

// The clipped triangle's spans, each handed to `emit` with its first
// column's ramp position and the step a column.
template <typename Emit>
void ScanClippedShadedSpans(const Point (&points)[3], const std::int32_t (&rampPositions)[3], const Rect& area,
                            Emit&& emit) {
    if (area.left >= area.right || area.top >= area.bottom) return;
    // The corners as the clipped drawing takes them (see ShadedTriangle).
    Vertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = Vertex{std::clamp(points[i].x, -kTriangleCoordinateLimit, kTriangleCoordinateLimit),
                      std::clamp(points[i].y, -kTriangleCoordinateLimit, kTriangleCoordinateLimit),
                      rampPositions[i]};
    ScanTriangleSpans<true>(v, area, [&](std::int32_t row, std::int32_t from, std::int32_t to, std::int32_t left,
                                         std::int64_t leftPosition, std::int32_t right,
                                         std::int64_t rightPosition) {
        const std::int64_t step = right > left ? DivideBySpan(rightPosition - leftPosition, right - left) : 0;
        emit(row, from, to, leftPosition + step * (from - left), step);
    });
}

}  // namespace

void ScanShadedTriangleClipped(const Point (&points)[3], const std::int32_t (&rampPositions)[3],
                               const Rect& area, const ShadedSpanFunction& span) {
    ScanClippedShadedSpans(points, rampPositions, area,
                           [&](std::int32_t row, std::int32_t from, std::int32_t to, std::int64_t position,
                               std::int64_t step) { span(row, from, to, position, step); });
}

void ScanShadedTriangleClipped(const Point (&points)[3], const std::int32_t (&rampPositions)[3],
                               const Rect& area, std::vector<ShadedSpan>& spans) {
    ScanClippedShadedSpans(points, rampPositions, area,
                           [&](std::int32_t row, std::int32_t from, std::int32_t to, std::int64_t position,
                               std::int64_t step) { spans.push_back(ShadedSpan{row, from, to, position, step}); });
}

// -------------------------------------------------------------- rectangles

void TintImageRect(const Rect& rect, CImage& image, float redFactor, float greenFactor,
                   float blueFactor) {
    Rect r;
    if (image.GetBytesPerPixel() != 2 || !BringIntoScreen(rect, image, r)) return;
    std::uint8_t* bits = image.GetBits();
    if (bits == nullptr) return;
    const bool is555 = ScreenIs555();
    const std::int32_t greenMax = is555 ? 31 : 63;
    auto scale = [](std::int32_t channel, float factor, std::int32_t most) {
        const float value = static_cast<float>(channel) * factor;
        if (!(value > 0.0f)) return 0;
        if (value >= static_cast<float>(most)) return most;
        return static_cast<std::int32_t>(value);
    };
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        std::uint16_t* row = PixelRow16(bits, image.GetPitch(), y);
        for (std::int32_t x = r.left; x < r.right; ++x) {
            NativeChannels c = SplitNative(row[x], is555);
            c.red = scale(c.red, redFactor, 31);
            c.green = scale(c.green, greenFactor, greenMax);
            c.blue = scale(c.blue, blueFactor, 31);
            // In 555 the pixel's unused top bit stays as it was.
            row[x] = static_cast<std::uint16_t>(JoinNative(c, is555) | (is555 ? row[x] & 0x8000 : 0));
        }
    }
    image.ReleaseBits();
}

void CImage::DarkenRect(const Rect& rect) {
    const bool is555 = ScreenIs555();
    Rect r;
    if (GetBytesPerPixel() != 2 || !BringIntoScreen(rect, *this, r)) return;
    r.left &= ~1;
    r.right &= ~1;
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return;
    // Four pixels a word: halving each channel is a shift and a mask, and
    // the bit a pixel takes from its neighbour is masked off with the rest.
    const std::uint64_t mask = is555 ? 0x3DEF3DEF3DEF3DEFull : 0x7BEF7BEF7BEF7BEFull;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        std::uint16_t* row = PixelRow16(bits, GetPitch(), y);
        std::int32_t x = r.left;
        for (; x + 4 <= r.right; x += 4) {
            std::uint64_t four;
            std::memcpy(&four, row + x, sizeof four);
            four = (four >> 1) & mask;
            std::memcpy(row + x, &four, sizeof four);
        }
        for (; x < r.right; ++x) row[x] = HalvePixel(row[x], is555);
    }
    ReleaseBits();
}

void CImage::FadeRect(std::int32_t level, const Rect& rect) {
    const bool is555 = ScreenIs555();
    const auto& lighten = GetShadeTables().lighten;
    const std::int32_t a = std::clamp(level, 0, 31);
    ForEachPixelInEvenRect(*this, rect, [&](std::uint16_t pixel) {
        Channels5 c = SplitPixel5(pixel, is555);
        return JoinPixel5({lighten[c.red][a], lighten[c.green][a], lighten[c.blue][a]}, is555);
    });
}
