#include "shell/movement_arrow.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <span>

#include "core/event_kinds.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "shell/palette.h"
#include "shell/pixel_ops.h"
#include "shell/sprite.h"
#include "shell/map_view_clip.h"
#include "ui/interface.h"
#include "world/GameMapBase.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfWidth = 6.0f;

CSprite* g_directionSprite = nullptr;
ArrowRamp g_redRamp{};
ArrowRamp g_greenRamp{};

// A step along x taken the short way round the map.
std::int64_t AcrossSeam(std::int64_t dx) {
    if (dx > kMapWidth / 2) return dx - kMapWidth;
    if (dx < -kMapWidth / 2) return dx + kMapWidth;
    return dx;
}

// A float truncated toward zero into the 32-bit range (0 for NaN).
std::int32_t MovementArrowTruncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

Point MapPoint(float x, float y) { return Point{MovementArrowTruncateToInt(x), MovementArrowTruncateToInt(y)}; }

Point ToScreen(const Point& map) { return CGameMapBase::MapToScreenPointClamped(map.x, map.y); }

// Days from the scenario's start to the date, on the 30-day calendar.
std::int64_t DaysFromStart(const GameDate& date, const GameDate& start) {
    return ((std::int64_t{date.year} - start.year) * 12 + date.month - start.month) * 30 + date.day -
           start.day;
}

// Where the ramps were built last: a ribbon picture holds their colours.
std::uint32_t g_rampGeneration = 0;


// The largest piece of a ribbon worked out as a picture, in pixels of its
// bounding box (a piece with a far-flung point, as a step across much of
// the map at the closest zoom, is drawn a triangle at a time instead).
constexpr std::int64_t kMostPicturePixels = std::int64_t{1} << 22;

}  // namespace

// -------------------------------------------------------------- directions

void ArrowDirection(CKVArrowPoint& point, float dx, float dy) {
    const float a = std::atan2(dy, dx);
    if (a < -2.7488937f)
        point.direction = 6;
    else if (a < -1.9634955f)
        point.direction = 7;
    else if (a < -1.1780972f)
        point.direction = 0;
    else if (a < -0.3926991f)
        point.direction = 1;
    else if (a < 0.3926991f)
        point.direction = 2;
    else if (a < 1.1780972f)
        point.direction = 3;
    else if (a < 1.9634955f)
        point.direction = 4;
    else if (a < 2.7488937f)
        point.direction = 5;
    else
        point.direction = 6;
}

// ------------------------------------------------------------- the arrow

// The ribbon's two passes as rows of pixels, in pieces of a few dozen
// consecutive triangles. A piece's runs are either colours of the ribbon
// (which do not depend on what lies below) or a stretch the shadow darkens,
// each pixel by halving it as many times as shadow triangles cover it
// (twice where two meet), as drawing the piece's triangles one after
// another would leave them.
// Drawing every piece's shadow runs first and then every piece's colour
// runs in order leaves the pixels of the whole ribbon drawn a triangle at a
// time: halvings add up, and a later triangle's colours cover an earlier
// one's whatever lay below. Each piece is kept in the screen points of the
// triangles it was worked out from: while the view only moves, the same
// runs are drawn moved, and a ribbon that grew, lost its first step or
// whose travelled part moved on works out again only the pieces whose
// triangles changed.
struct CKVArrow2::RibbonPicture {
    static constexpr std::size_t kPieceTriangles = 32;
    static constexpr std::size_t kMostPiecesBuiltAtOnce = 4;

    struct Run {
        std::int32_t row = 0;
        std::int32_t x = 0;
        std::int32_t length = 0;
        // Into `colours` for a colour run, into `halvings` for a shadow's.
        std::uint32_t first = 0;
    };

    // The per-pixel planes a piece is worked out in, kept between builds.
    struct Scratch {
        std::vector<std::uint8_t> halvings;
        std::vector<std::uint16_t> colour;
        std::vector<std::uint8_t> coloured;
        std::vector<Run> shadowRuns;
        std::vector<std::int32_t> rowFirst;
        std::vector<std::int32_t> rowLast;
        std::vector<ShadedSpan> spans;
    };

    struct Piece {
        std::vector<RibbonTriangle> triangles;
        // Whether the runs are worked out: false for a piece first seen
        // among many others, or whose box is too large (it is then drawn
        // a triangle at a time).
        bool built = false;
        // This frame's step from where the runs stand.
        Point moved{0, 0};
        // The colour runs first, then from `firstShadowRun` the shadow's.
        std::vector<Run> runs;
        std::size_t firstShadowRun = 0;
        std::vector<std::uint16_t> colours;
        // Each shadow pixel's halvings, at most 16 (which leaves black).
        std::vector<std::uint8_t> halvings;

        // Whether the triangles are those of the piece (worked out or only
        // kept), all moved by one step (given back).
        bool Matches(std::span<const RibbonTriangle> now, Point& step) const {
            if (now.size() != triangles.size() || now.empty()) return false;
            step = Point{now[0].points[0].x - triangles[0].points[0].x, now[0].points[0].y - triangles[0].points[0].y};
            for (std::size_t i = 0; i < now.size(); ++i) {
                const RibbonTriangle& a = now[i];
                const RibbonTriangle& b = triangles[i];
                if (a.green != b.green) return false;
                for (int k = 0; k < 3; ++k)
                    if (a.positions[k] != b.positions[k] || a.points[k].x - b.points[k].x != step.x ||
                        a.points[k].y - b.points[k].y != step.y)
                        return false;
            }
            return true;
        }

        // Works the runs out for the triangles, the shadow moved by (x, y);
        // false when the piece's box is too large.
        bool Build(std::int32_t x, std::int32_t y, Scratch& scratch) {
            built = false;
            moved = Point{0, 0};
            runs.clear();
            firstShadowRun = 0;
            colours.clear();
            halvings.clear();
            const bool shadow = x != 0 || y != 0;
            std::int64_t left = std::numeric_limits<std::int32_t>::max(), top = left;
            std::int64_t right = std::numeric_limits<std::int32_t>::min(), bottom = right;
            for (const RibbonTriangle& triangle : triangles)
                for (const Point& p : triangle.points) {
                    left = std::min<std::int64_t>(left, p.x);
                    top = std::min<std::int64_t>(top, p.y);
                    right = std::max<std::int64_t>(right, std::int64_t{p.x} + std::max(x, 0));
                    bottom = std::max<std::int64_t>(bottom, std::int64_t{p.y} + std::max(y, 0));
                }
            left = std::min<std::int64_t>(left, left + std::min(x, 0));
            top = std::min<std::int64_t>(top, top + std::min(y, 0));
            const std::int64_t width = right - left + 1, height = bottom - top + 1;
            // The screen points are clamped to the map's size, far inside the
            // triangles' coordinate range.
            if (triangles.empty() || width <= 0 || height <= 0 || width * height > kMostPicturePixels) return false;
            built = true;
            const Rect area{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                            static_cast<std::int32_t>(right + 1), static_cast<std::int32_t>(bottom + 1)};
            const auto at = [&](std::int32_t row, std::int32_t column) {
                return static_cast<std::size_t>((row - area.top) * width + (column - area.left));
            };
            const auto pixels = static_cast<std::size_t>(width * height);
            std::vector<std::uint8_t>& shade = scratch.halvings;
            std::vector<std::uint16_t>& colour = scratch.colour;
            std::vector<std::uint8_t>& coloured = scratch.coloured;
            std::vector<Run>& shadowRuns = scratch.shadowRuns;
            std::vector<std::int32_t>& rowFirst = scratch.rowFirst;
            std::vector<std::int32_t>& rowLast = scratch.rowLast;
            shadowRuns.clear();
            shade.assign(shadow ? pixels : 0, 0);
            colour.resize(pixels);
            coloured.assign(pixels, 0);
            // Each row's first and last column written: only those are
            // looked through for runs.
            rowFirst.assign(static_cast<std::size_t>(height), area.right);
            rowLast.assign(static_cast<std::size_t>(height), area.left - 1);
            const auto widen = [&](std::int32_t row, std::int32_t first, std::int32_t last) {
                const auto r = static_cast<std::size_t>(row - area.top);
                rowFirst[r] = std::min(rowFirst[r], first);
                rowLast[r] = std::max(rowLast[r], last);
            };
            // The area holds every triangle and its shadow whole, so a
            // shadow triangle's spans are its triangle's moved by (x, y):
            // each triangle is scanned once for both.
            const ArrowRamp* ramp = &g_redRamp;
            const auto lastEntry = static_cast<std::int64_t>(g_redRamp.size()) - 1;
            const auto span = [&](std::int32_t row, std::int32_t first, std::int32_t last, std::int64_t position,
                                  std::int64_t step) {
                const std::int32_t n = last - first + 1;
                widen(row, first, last);
                std::uint16_t* out = colour.data() + at(row, first);
                std::uint8_t* mark = coloured.data() + at(row, first);
                const std::uint16_t* entries = ramp->data();
                // The positions of a span lie between those of its ends:
                // when both ends are on the ramp, so is every pixel.
                const std::int64_t end = position + step * (n - 1);
                if (std::min(position, end) >= 0 && (std::max(position, end) >> 16) <= lastEntry) {
                    for (std::int32_t c = 0; c < n; ++c, position += step) {
                        out[c] = entries[static_cast<std::size_t>(position >> 16)];
                        mark[c] = 1;
                    }
                } else {
                    for (std::int32_t c = 0; c < n; ++c, position += step) {
                        out[c] =
                            entries[static_cast<std::size_t>(std::clamp<std::int64_t>(position >> 16, 0, lastEntry))];
                        mark[c] = 1;
                    }
                }
                if (!shadow) return;
                widen(row + y, first + x, last + x);
                std::uint8_t* shaded = shade.data() + at(row + y, first + x);
                for (std::int32_t c = 0; c < n; ++c)
                    shaded[c] = static_cast<std::uint8_t>(shaded[c] + (shaded[c] < 16));
            };
            std::vector<ShadedSpan>& spans = scratch.spans;
            for (const RibbonTriangle& triangle : triangles) {
                ramp = triangle.green ? &g_greenRamp : &g_redRamp;
                spans.clear();
                ScanShadedTriangleClipped(triangle.points, triangle.positions, area, spans);
                for (const ShadedSpan& s : spans) span(s.row, s.from, s.to, s.position, s.step);
            }
            for (std::int32_t row = area.top; row < area.bottom; ++row) {
                const auto r = static_cast<std::size_t>(row - area.top);
                if (rowFirst[r] > rowLast[r]) continue;
                const std::size_t base = at(row, area.left);
                const std::uint8_t* isColoured = coloured.data() + base;
                const std::uint16_t* colourRow = colour.data() + base;
                const std::uint8_t* shadeRow = shadow ? shade.data() + base : nullptr;
                std::int32_t c = rowFirst[r] - area.left;
                const std::int32_t end = rowLast[r] - area.left + 1;
                while (c < end) {
                    const std::int32_t from = c;
                    if (isColoured[c]) {
                        while (c < end && isColoured[c]) ++c;
                        runs.push_back(
                            Run{row, area.left + from, c - from, static_cast<std::uint32_t>(colours.size())});
                        colours.insert(colours.end(), colourRow + from, colourRow + c);
                    } else if (shadeRow != nullptr && shadeRow[c] != 0) {
                        while (c < end && !isColoured[c] && shadeRow[c] != 0) ++c;
                        shadowRuns.push_back(
                            Run{row, area.left + from, c - from, static_cast<std::uint32_t>(halvings.size())});
                        halvings.insert(halvings.end(), shadeRow + from, shadeRow + c);
                    } else {
                        ++c;
                    }
                }
            }
            firstShadowRun = runs.size();
            runs.insert(runs.end(), shadowRuns.begin(), shadowRuns.end());
            return true;
        }
    };

    std::int32_t shiftX = 0;
    std::int32_t shiftY = 0;
    std::uint32_t rampGeneration = 0;
    std::vector<Piece> pieces;
    // Kept between frames so that a frame allocates nothing new.
    std::vector<Piece> previous;
    std::vector<std::uint8_t> taken;
    std::vector<std::ptrdiff_t> source;
    std::vector<Point> steps;
    Scratch scratch;

    // Cuts the triangles into pieces, each the kept piece of the same
    // triangles (wherever it stood in the ribbon before) or worked out anew.
    void Update(const std::vector<RibbonTriangle>& now, std::int32_t x, std::int32_t y) {
        if (shiftX != x || shiftY != y || rampGeneration != g_rampGeneration) {
            pieces.clear();
            shiftX = x;
            shiftY = y;
            rampGeneration = g_rampGeneration;
        }
        previous.swap(pieces);
        const std::size_t count = (now.size() + kPieceTriangles - 1) / kPieceTriangles;
        const auto slice = [&now](std::size_t i) {
            const std::size_t first = i * kPieceTriangles;
            return std::span<const RibbonTriangle>(now).subspan(first, std::min(kPieceTriangles, now.size() - first));
        };
        taken.assign(previous.size(), 0);
        source.assign(count, -1);
        steps.assign(count, Point{0, 0});
        // Pieces keep their order: after the first step lost, each matches
        // the kept piece one further on.
        std::ptrdiff_t offset = 0;
        const auto kept = static_cast<std::ptrdiff_t>(previous.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::span<const RibbonTriangle> triangles = slice(i);
            const auto index = static_cast<std::ptrdiff_t>(i);
            const auto fits = [&](std::ptrdiff_t j) {
                if (j < 0 || j >= kept || taken[static_cast<std::size_t>(j)] ||
                    !previous[static_cast<std::size_t>(j)].Matches(triangles, steps[i]))
                    return false;
                taken[static_cast<std::size_t>(j)] = 1;
                source[i] = j;
                offset = j - index;
                return true;
            };
            if (fits(index + offset) || (offset != 0 && fits(index))) continue;
            for (std::ptrdiff_t j = 0; j < kept; ++j)
                if (fits(j)) break;
        }
        pieces.resize(count);
        // A few new pieces (the ribbon grew, or its travelled part moved
        // on) are worked out at once. Many (a new ribbon, another zoom)
        // are drawn a triangle at a time and only kept: those seen again
        // unchanged in the next frame are worked out then, which spreads
        // the work over two frames.
        const auto fresh = static_cast<std::size_t>(std::count(source.begin(), source.end(), std::ptrdiff_t{-1}));
        const bool buildFresh = fresh <= kMostPiecesBuiltAtOnce;
        std::ptrdiff_t spare = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Piece& piece = pieces[i];
            const std::span<const RibbonTriangle> triangles = slice(i);
            if (source[i] >= 0) {
                piece = std::move(previous[static_cast<std::size_t>(source[i])]);
                piece.moved = steps[i];
                if (piece.built) continue;
                piece.triangles.assign(triangles.begin(), triangles.end());
                piece.Build(x, y, scratch);
                continue;
            }
            // A kept piece nothing matched lends its memory.
            while (spare < kept && taken[static_cast<std::size_t>(spare)]) ++spare;
            if (spare < kept) {
                taken[static_cast<std::size_t>(spare)] = 1;
                piece = std::move(previous[static_cast<std::size_t>(spare)]);
            }
            piece.triangles.assign(triangles.begin(), triangles.end());
            piece.built = false;
            piece.moved = Point{0, 0};
            if (buildFresh) piece.Build(x, y, scratch);
        }
        previous.clear();
    }

    // Every piece's shadow, then every piece's colours, moved by its step
    // and cut to the clip rectangle and the picture.
    void Draw(CImage& target, const Rect& clip) const {
        const std::int32_t w = target.GetWidth();
        const std::int32_t h = target.GetHeight();
        const Rect area{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, w),
                        std::min(clip.bottom, h)};
        if (area.left >= area.right || area.top >= area.bottom) return;
        const std::uint32_t mask = ScreenIs555() ? 0x3DEFu : 0x7BEFu;
        std::uint32_t halvedMasks[17];
        halvedMasks[0] = 0xFFFFu;
        for (int t = 1; t <= 16; ++t) halvedMasks[t] = halvedMasks[t - 1] & (mask >> (t - 1));
        std::uint8_t* bits = nullptr;
        std::int32_t pitch = 0;
        // The part of a run inside the area, or false.
        const auto cut = [&](const Run& run, const Point& moved, std::uint16_t*& pixels, std::int64_t& start,
                             std::int64_t& from, std::int64_t& to) {
            const std::int64_t row = std::int64_t{run.row} + moved.y;
            if (row < area.top || row >= area.bottom) return false;
            start = std::int64_t{run.x} + moved.x;
            from = std::max<std::int64_t>(start, area.left);
            to = std::min<std::int64_t>(start + run.length, area.right);
            if (from >= to) return false;
            pixels = reinterpret_cast<std::uint16_t*>(bits + row * pitch);
            return true;
        };
        std::uint16_t* pixels = nullptr;
        std::int64_t start = 0, from = 0, to = 0;
        for (const Piece& piece : pieces) {
            if (!piece.built) {
                DrawRibbonPass(target, piece.triangles, shiftX, shiftY);
                continue;
            }
            bits = target.GetBits();
            if (bits == nullptr) return;
            pitch = target.GetPitch();
            for (std::size_t i = piece.firstShadowRun; i < piece.runs.size(); ++i) {
                const Run& run = piece.runs[i];
                if (!cut(run, piece.moved, pixels, start, from, to)) continue;
                // Halving t times keeps the pixel shifted by t under the
                // mask's bits that survive t shifts: one shift and one mask
                // a pixel.
                const std::uint8_t* times = piece.halvings.data() + run.first + (from - start);
                for (std::int64_t c = from; c < to; ++c, ++times)
                    pixels[c] = static_cast<std::uint16_t>((pixels[c] >> *times) & halvedMasks[*times]);
            }
            target.ReleaseBits();
        }
        for (const Piece& piece : pieces) {
            if (!piece.built) {
                DrawRibbonPass(target, piece.triangles, 0, 0);
                continue;
            }
            bits = target.GetBits();
            if (bits == nullptr) return;
            pitch = target.GetPitch();
            for (std::size_t i = 0; i < piece.firstShadowRun; ++i) {
                const Run& run = piece.runs[i];
                if (!cut(run, piece.moved, pixels, start, from, to)) continue;
                std::memcpy(pixels + from, piece.colours.data() + run.first + (from - start),
                            static_cast<std::size_t>(to - from) * sizeof(std::uint16_t));
            }
            target.ReleaseBits();
        }
    }
};

CKVArrow2::CKVArrow2(CKVUnit* unit) : unit_(unit) { SetName("d"); }

CKVArrow2::~CKVArrow2() {
    if (shown_) {
        shown_ = 0;
        RemoveDisplayEntry(this, 0);
    }
}

void CKVArrow2::AddPoint(std::int32_t x, std::int32_t y, bool marker) {
    CKVArrowPoint added;
    added.x = x;
    added.y = y;
    added.marker = marker ? 1 : 0;
    points_.push_back(added);
    const std::size_t n = points_.size();
    if (n < 2) return;

    CKVArrowPoint& next = points_[n - 1];
    CKVArrowPoint& last = points_[n - 2];
    const auto dx = static_cast<float>(AcrossSeam(std::int64_t{next.x} - last.x));
    const auto dy = static_cast<float>(std::int64_t{next.y} - last.y);
    if (n >= 3) {
        const CKVArrowPoint& before = points_[n - 3];
        last.tangentX = static_cast<float>(AcrossSeam(std::int64_t{next.x} - before.x)) * 0.5f;
        last.tangentY = static_cast<float>(std::int64_t{next.y} - before.y) * 0.5f;
    } else {
        last.tangentX = dx;
        last.tangentY = dy;
    }
    ArrowDirection(last, dx, dy);
    next.tangentX = dx;
    next.tangentY = dy;
}

void CKVArrow2::Rebuild() {
    const auto segments = static_cast<std::int32_t>(points_.size()) - 1;
    if (segmentsAtFirstBuild_ == 0) segmentsAtFirstBuild_ = std::max(segments, 0);
    outline_.clear();
    if (segments < 1) return;
    outline_.resize(static_cast<std::size_t>(segments) * kEntriesPerSegment);

    // The edge offset of the last step that had a length: a step of none
    // keeps it (the arrow's very first step, without one, puts both edges
    // on the centre).
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    for (std::int32_t j = 0; j < segments; ++j) {
        const CKVArrowPoint& p = points_[static_cast<std::size_t>(j)];
        const CKVArrowPoint& q = points_[static_cast<std::size_t>(j) + 1];
        const auto deltaX = static_cast<float>(AcrossSeam(std::int64_t{q.x} - p.x));
        const auto deltaY = static_cast<float>(std::int64_t{q.y} - p.y);
        const float ax = p.tangentX + q.tangentX - 2.0f * deltaX;
        const float ay = p.tangentY + q.tangentY - 2.0f * deltaY;
        const auto px = static_cast<float>(p.x);
        const auto py = static_cast<float>(p.y);
        float previousX = px;
        float previousY = py;
        float t = 0.1f;
        for (std::int32_t k = 0; k < kEntriesPerSegment; ++k) {
            const float sampleX =
                px + t * deltaX + t * (t - 1.0f) * (deltaX - p.tangentX) + t * t * (t - 1.0f) * ax;
            const float sampleY =
                py + t * deltaY + t * (t - 1.0f) * (deltaY - p.tangentY) + t * t * (t - 1.0f) * ay;
            const float stepX = sampleX - previousX;
            const float stepY = sampleY - previousY;
            const float length = std::sqrt(stepX * stepX + stepY * stepY);
            if (length > 0.0f && std::isfinite(length)) {
                const float f = kHalfWidth / length;
                offsetX = stepY * f;
                offsetY = stepX * f;
            }
            CKVArrowOutlineEntry& entry =
                outline_[static_cast<std::size_t>(j) * kEntriesPerSegment + static_cast<std::size_t>(k)];
            entry.left = MapPoint(previousX - offsetX, previousY + offsetY);
            entry.right = MapPoint(previousX + offsetX, previousY - offsetY);
            entry.centre = MapPoint(sampleX, sampleY);
            previousX = sampleX;
            previousY = sampleY;
            t += 0.0625f;
        }
    }
}

void CKVArrow2::Clear() {
    std::vector<CKVArrowPoint>().swap(points_);
    std::vector<CKVArrowOutlineEntry>().swap(outline_);
    drawn_ = 0;
    travelled_ = 0;
    segmentsAtFirstBuild_ = 0;
}

void CKVArrow2::DropFirstPoint() {
    if (points_.empty()) return;
    points_.erase(points_.begin());
    drawn_ = std::max(drawn_ - kEntriesPerSegment, 1);
    Rebuild();
    if (!points_.empty()) points_.front().marker = 1;
}

std::int32_t CKVArrow2::ComputeTravelled() const {
    if (unit_ == nullptr) return 0;
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const GameDate start = scenario != nullptr ? scenario->startDate : GameDate{};
    GameDate legStart = unit_->GetLegStartDate();
    if (IsDateBefore(legStart, start)) legStart = start;
    GameDate legEnd = unit_->GetLegEndDate();
    if (IsDateBefore(legEnd, legStart)) legEnd = legStart;

    const CKVTimer* clock = GetClock();
    const auto ticksPerDay = static_cast<float>(clock != nullptr ? clock->GetTicksPerDay() : 0);
    const float dayFraction = clock != nullptr ? clock->GetDayFraction() : 0.0f;
    const std::int64_t legStartDays = DaysFromStart(legStart, start);
    const float total = static_cast<float>(DaysFromStart(legEnd, start) - legStartDays) * ticksPerDay;
    const float elapsed =
        static_cast<float>(DaysFromStart(GetCurrentDate(), start) - legStartDays) * ticksPerDay +
        dayFraction * ticksPerDay;
    // A leg without length has travelled nothing, whatever the date.
    if (!(total > 0.0f)) return 0;
    const float entries = 16.0f * elapsed / total;
    const std::int32_t most = kEntriesPerSegment * segmentsAtFirstBuild_;
    if (!(entries > 0.0f)) return 0;
    if (entries >= static_cast<float>(most)) return most;
    return static_cast<std::int32_t>(entries);
}

void CKVArrow2::UpdateProgress(std::int32_t ticks) {
    drawn_ = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{drawn_} + ticks, GetOutlineCount()));
    travelled_ = ComputeTravelled();
}

int CKVArrow2::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_TICK_ANIMATIONS_)
        if (const auto* tick = dynamic_cast<const CKVAnimTickEvent*>(event))
            UpdateProgress(tick->GetTicks());
    return kEventNotTaken;
}

// ---------------------------------------------------------------- drawing

int CKVArrow2::Draw(std::int32_t /*pass*/) {
    // The map's overlay pictures go once the game has ended.
    if (const CKVGame* game = GetCurrentGame(); game != nullptr && game->HasEnded()) return 0;
    if (outline_.empty() || drawn_ < 2) return 0;
    CImage* target = CVideo::GetBackBuffer();
    if (target == nullptr) return 0;
    const std::int32_t zoom = CGameMapBase::GetZoomShift();
    const std::int32_t shiftX = 4 >> zoom, shiftY = 6 >> zoom;
    UpdateProgress(0);
    if (drawn_ >= 2) {
        CollectRibbon(triangles_);
        if (!DrawRibbonPicture(*target, shiftX, shiftY)) {
            DrawRibbonPass(*target, triangles_, shiftX, shiftY);
            DrawRibbonPass(*target, triangles_, 0, 0);
        }
    }
    DrawDirectionPictures();
    return 0;
}

void CKVArrow2::CollectRibbon(std::vector<RibbonTriangle>& triangles) const {
    triangles.clear();
    const std::int32_t count = GetOutlineCount();
    if (count == 0 || drawn_ < 2) return;
    auto entry = [this](std::int32_t i) -> const CKVArrowOutlineEntry& {
        return outline_[static_cast<std::size_t>(i)];
    };
    const auto add = [&triangles](const Point& a, const Point& b, const Point& c, std::int32_t positionA,
                                  std::int32_t positionB, std::int32_t positionC, bool green) {
        triangles.push_back(RibbonTriangle{{a, b, c}, {positionA, positionB, positionC}, green});
    };
    Point previousLeft = ToScreen(entry(0).left);
    Point previousRight = ToScreen(entry(0).right);
    std::int32_t i = 1;
    const auto segments = static_cast<std::int32_t>(points_.size()) - 1;
    for (std::int32_t j = 0; j < segments && i < drawn_; ++j) {
        const CKVArrowPoint& from = points_[static_cast<std::size_t>(j)];
        const CKVArrowPoint& to = points_[static_cast<std::size_t>(j) + 1];
        if (!from.marker && !to.marker) {
            i += kEntriesPerSegment;
            // Past the outline's end: the ribbon ends here, without its head.
            if (i > count) return;
            previousLeft = ToScreen(entry(i - 1).left);
            previousRight = ToScreen(entry(i - 1).right);
            continue;
        }
        for (std::int32_t k = 0; k < kEntriesPerSegment && i < drawn_; ++k, ++i) {
            const Point left = ToScreen(entry(i).left);
            const Point right = ToScreen(entry(i).right);
            const bool green = i < travelled_;
            add(previousLeft, left, previousRight, 0, 0, 255, green);
            add(left, previousRight, right, 0, 255, 255, green);
            previousLeft = left;
            previousRight = right;
        }
    }
    // The head: from the last edge points to the tip.
    const Point base = ToScreen(entry(drawn_ - 2).centre);
    const Point tip = ToScreen(entry(drawn_ - 1).centre);
    add(previousLeft, tip, base, 0, 0, 128, false);
    add(previousRight, base, tip, 0, 128, 0, false);
}

void CKVArrow2::DrawRibbonPass(CImage& target, const std::vector<RibbonTriangle>& triangles, std::int32_t shiftX,
                               std::int32_t shiftY) {
    // The ribbon, like every picture of the map, stays inside the view.
    const Rect clip = MapViewClipRect();
    for (const RibbonTriangle& triangle : triangles)
        DrawShadedTriangleClipped(triangle.points, target, triangle.positions,
                                  std::span<const std::uint16_t>(triangle.green ? g_greenRamp : g_redRamp), shiftX,
                                  shiftY, clip);
}

bool CKVArrow2::DrawRibbonPicture(CImage& target, std::int32_t shiftX, std::int32_t shiftY) {
    if (!CanDrawShadedTriangles(target)) return false;
    // The pieces of the ribbon that changed since the last frame (it grew,
    // or its travelled part moved on) are worked out again; the others are
    // drawn from their runs, moved with the view.
    if (picture_ == nullptr) picture_ = std::make_unique<RibbonPicture>();
    picture_->Update(triangles_, shiftX, shiftY);
    picture_->Draw(target, MapViewClipRect());
    return true;
}

void CKVArrow2::DrawDirectionPictures() {
    CSprite* sprite = g_directionSprite;
    if (sprite == nullptr || points_.size() < 3) return;
    sprite->SetClipRect(MapViewClipRect());
    for (std::size_t n = 1; n + 1 < points_.size(); ++n) {
        const CKVArrowPoint& point = points_[n];
        if (!point.marker) continue;
        sprite->SetFrame(std::clamp(point.direction, 0, sprite->GetFrameCount() - 1));
        const Point at = CGameMapBase::MapToScreenPointClamped(point.x, point.y);
        sprite->SetPosition(at.x - sprite->GetWidth() / 2, at.y - sprite->GetHeight() / 2);
        sprite->Draw(0);
    }
}

// ---------------------------------------------------- the overlay sprites

void BuildArrowRamps(std::int32_t pixelFormat) {
    ++g_rampGeneration;
    for (std::size_t i = 0; i < g_redRamp.size(); ++i) {
        const float s = std::sin(static_cast<float>(i) * kPi / 256.0f);
        if (pixelFormat == kPixelFormat565) {
            g_redRamp[i] = static_cast<std::uint16_t>(static_cast<std::int32_t>(31.0f * s + 0.5f) << 11);
            g_greenRamp[i] = static_cast<std::uint16_t>(static_cast<std::int32_t>(63.0f * s + 0.5f) << 5);
        } else {
            const auto v = static_cast<std::int32_t>(31.0f * s + 0.5f);
            g_redRamp[i] = static_cast<std::uint16_t>(v << 10);
            g_greenRamp[i] = static_cast<std::uint16_t>(v << 5);
        }
    }
}

const ArrowRamp& GetArrowRedRamp() { return g_redRamp; }

const ArrowRamp& GetArrowGreenRamp() { return g_greenRamp; }

void LoadMapOverlaySprites() {
    FreeMapOverlaySprites();
    g_directionSprite = new CSprite(GetInterfaceImagePath("map\\map_arrows.bmp").c_str());
    g_directionSprite->SetFrameCount(8);
    if (CImageNode* picture = g_directionSprite->GetImage())
        picture->SetPalette(GetPalette(GetInterfacePalettePath("palette_map_arrows.bmp").c_str()));
    BuildArrowRamps(GetPixelFormat());
}

void FreeMapOverlaySprites() {
    delete g_directionSprite;
    g_directionSprite = nullptr;
}

CSprite* GetArrowDirectionSprite() { return g_directionSprite; }
