// Movement arrows: a unit's route on the map.
//
// A CKVArrow2 is a smooth ribbon through the route's points, 12 map pixels
// wide and shaded like a tube: green for the part of the current leg
// already travelled, red for the rest, with a dark shadow, a pointed head,
// and a small direction picture at every point the unit's owner knows.
// When first shown it can grow from its start, one outline entry per clock
// tick.
//
// The route's points are joined by cubic Hermite curves: each point's
// tangent is half the step from the point before it to the point after it
// (the whole step at the ends). Rebuild samples each segment 16 times and
// keeps, for every sample, the ribbon's two edge points; drawing only
// converts them to the screen and fills triangles. Steps across the map's
// seam are taken the short way round.
//
// LoadMapOverlaySprites prepares, once per game, the direction pictures
// (gfx\interface\<style>\map\map_arrows.bmp, eight frames from north
// clockwise) and the two colour ramps the ribbon is shaded with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records.h"
#include "shell/display_list.h"

class CKVUnit;
class CSprite;

// One point of a route.
struct CKVArrowPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // 0 to 7 (0 north, clockwise): from this point to the next; the frame
    // of its direction picture.
    std::int32_t direction = 0;
    // The arrow shows this point: a direction picture is drawn here, and
    // the ribbon along the segments with at least one marked end.
    std::uint8_t marker = 0;
    float tangentX = 0.0f;
    float tangentY = 0.0f;
};

// One sample of the ribbon, in map pixels: the centre on the curve, and
// the edges 6 map pixels to either side of the previous sample.
struct CKVArrowOutlineEntry {
    Point left{0, 0};
    Point right{0, 0};
    Point centre{0, 0};
};

class CKVArrow2 : public CDrawable {
public:
    static constexpr std::int32_t kEntriesPerSegment = 16;
    // The display-list order a unit shows its arrow at (pass 0).
    static constexpr std::int32_t kDisplayOrder = 350;

    explicit CKVArrow2(CKVUnit* unit);
    // Leaves the display list when shown.
    ~CKVArrow2() override;

    // Appends a point and updates the tangents and directions.
    void AddPoint(std::int32_t x, std::int32_t y, bool marker);
    // Recomputes the outline from the points.
    void Rebuild();
    // Frees the points and the outline; the counters start again.
    void Clear();
    // A step of the route was taken: the first point goes, the drawn
    // length loses a segment (not below 1), the outline is rebuilt and the
    // point now first is marked.
    void DropFirstPoint();
    // Draws ticks more entries (up to the whole outline) and recomputes the
    // travelled part from the unit's current leg and the clock.
    void UpdateProgress(std::int32_t ticks);

    // The animation tick lets the ribbon grow. Answers 0.
    int HandleEvent(CKVEvent* event) override;
    // The shadow, the ribbon with its head, and the direction pictures.
    int Draw(std::int32_t pass) override;

    const std::vector<CKVArrowPoint>& GetPoints() const { return points_; }
    const std::vector<CKVArrowOutlineEntry>& GetOutline() const { return outline_; }
    std::int32_t GetOutlineCount() const { return static_cast<std::int32_t>(outline_.size()); }
    std::int32_t GetDrawn() const { return drawn_; }
    // 1 to let the ribbon grow, the outline count to show it whole.
    void SetDrawn(std::int32_t drawn) { drawn_ = drawn; }
    std::int32_t GetTravelled() const { return travelled_; }
    std::int32_t GetSegmentsAtFirstBuild() const { return segmentsAtFirstBuild_; }
    bool IsShown() const { return shown_ != 0; }
    void SetShown(bool shown) { shown_ = shown ? 1 : 0; }
    CKVUnit* GetUnit() const { return unit_; }

private:
    // One triangle of the ribbon or its head, in screen points.
    struct RibbonTriangle {
        Point points[3];
        std::int32_t positions[3];
        bool green = false;
    };
    // The ribbon's two passes worked out once as rows of pixels (see
    // movement_arrow.cpp).
    struct RibbonPicture;

    // The triangles of the ribbon and its head as far as it is drawn.
    void CollectRibbon(std::vector<RibbonTriangle>& triangles) const;
    // One pass of the triangles; a non-zero shift draws the shadow.
    static void DrawRibbonPass(CImage& target, const std::vector<RibbonTriangle>& triangles, std::int32_t shiftX,
                               std::int32_t shiftY);
    // Both passes through the picture, whose pieces are worked out again
    // where the ribbon changed other than by moving on the screen; false
    // when shaded triangles do not draw on the target.
    bool DrawRibbonPicture(CImage& target, std::int32_t shiftX, std::int32_t shiftY);
    void DrawDirectionPictures();
    std::int32_t ComputeTravelled() const;

    std::vector<CKVArrowPoint> points_;
    std::vector<CKVArrowOutlineEntry> outline_;
    std::int32_t drawn_ = 0;
    std::int32_t travelled_ = 0;
    std::int32_t segmentsAtFirstBuild_ = 0;
    std::uint8_t shown_ = 0;
    CKVUnit* unit_ = nullptr;
    std::vector<RibbonTriangle> triangles_;
    std::unique_ptr<RibbonPicture> picture_;
};

// Stores in the point the direction of the vector (map y grows downwards).
void ArrowDirection(CKVArrowPoint& point, float dx, float dy);

// The direction-picture sprite and the two colour ramps (the start of every
// game, after the map is in the display list).
void LoadMapOverlaySprites();
// Deletes the direction-picture sprite (the game's teardown).
void FreeMapOverlaySprites();
// Null outside a game.
CSprite* GetArrowDirectionSprite();

// The ramps: entry i is the colour at sin(i × π / 256) of its full
// brightness, so 0 is black, 128 the full colour and 255 nearly black.
using ArrowRamp = std::array<std::uint16_t, 256>;
// Rebuilds both ramps for a screen pixel format (0 RGB565, else RGB555).
void BuildArrowRamps(std::int32_t pixelFormat);
const ArrowRamp& GetArrowRedRamp();
const ArrowRamp& GetArrowGreenRamp();
