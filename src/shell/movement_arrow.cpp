#include "shell/movement_arrow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/event_kinds.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "shell/palette.h"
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
std::int32_t TruncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

Point MapPoint(float x, float y) { return Point{TruncateToInt(x), TruncateToInt(y)}; }

Point ToScreen(const Point& map) { return CGameMapBase::MapToScreenPointClamped(map.x, map.y); }

// Days from the scenario's start to the date, on the 30-day calendar.
std::int64_t DaysFromStart(const GameDate& date, const GameDate& start) {
    return ((std::int64_t{date.year} - start.year) * 12 + date.month - start.month) * 30 + date.day -
           start.day;
}

void FillTriangle(CImage& target, const Point& a, const Point& b, const Point& c,
                  std::int32_t positionA, std::int32_t positionB, std::int32_t positionC,
                  const ArrowRamp& ramp, std::int32_t shiftX, std::int32_t shiftY, const Rect& clip) {
    const Point points[3] = {a, b, c};
    const std::int32_t positions[3] = {positionA, positionB, positionC};
    DrawShadedTriangleClipped(points, target, positions, std::span<const std::uint16_t>(ramp), shiftX, shiftY,
                              clip);
}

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
    DrawRibbon(*target, 4 >> zoom, 6 >> zoom);
    DrawRibbon(*target, 0, 0);
    DrawDirectionPictures();
    return 0;
}

void CKVArrow2::DrawRibbon(CImage& target, std::int32_t shiftX, std::int32_t shiftY) {
    UpdateProgress(0);
    const std::int32_t count = GetOutlineCount();
    if (count == 0 || drawn_ < 2) return;
    auto entry = [this](std::int32_t i) -> const CKVArrowOutlineEntry& {
        return outline_[static_cast<std::size_t>(i)];
    };
    // The ribbon, like every picture of the map, stays inside the view.
    const Rect clip = MapViewClipRect();
    Point previousLeft = ToScreen(entry(0).left);
    Point previousRight = ToScreen(entry(0).right);
    std::int32_t i = 1;
    const auto segments = static_cast<std::int32_t>(points_.size()) - 1;
    for (std::int32_t j = 0; j < segments && i < drawn_; ++j) {
        const CKVArrowPoint& from = points_[static_cast<std::size_t>(j)];
        const CKVArrowPoint& to = points_[static_cast<std::size_t>(j) + 1];
        if (!from.marker && !to.marker) {
            i += kEntriesPerSegment;
            if (i > count) return;
            previousLeft = ToScreen(entry(i - 1).left);
            previousRight = ToScreen(entry(i - 1).right);
            continue;
        }
        for (std::int32_t k = 0; k < kEntriesPerSegment && i < drawn_; ++k, ++i) {
            const Point left = ToScreen(entry(i).left);
            const Point right = ToScreen(entry(i).right);
            const ArrowRamp& ramp = i < travelled_ ? g_greenRamp : g_redRamp;
            FillTriangle(target, previousLeft, left, previousRight, 0, 0, 255, ramp, shiftX, shiftY, clip);
            FillTriangle(target, left, previousRight, right, 0, 255, 255, ramp, shiftX, shiftY, clip);
            previousLeft = left;
            previousRight = right;
        }
    }
    // The head: from the last edge points to the tip.
    const Point base = ToScreen(entry(drawn_ - 2).centre);
    const Point tip = ToScreen(entry(drawn_ - 1).centre);
    FillTriangle(target, previousLeft, tip, base, 0, 0, 128, g_redRamp, shiftX, shiftY, clip);
    FillTriangle(target, previousRight, base, tip, 0, 128, 0, g_redRamp, shiftX, shiftY, clip);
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
