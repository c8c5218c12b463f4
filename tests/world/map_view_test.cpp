/*
 * Checks how the map view turns a screen size, a centre and a zoom shift into a visible rectangle
 * and a block-aligned origin, and how points, key presses, selections and province boxes behave on
 * top of that. View state is reached through static CGameMapBase calls, so each test sets the
 * screen size and zoom it needs before it moves the centre. Input goes through a CGameMap object
 * in two stages: a key event records the scroll and the next timer tick applies it.
 */
#include <gtest/gtest.h>

#include "core/event_ids.h"
#include "core/input.h"
#include "world/map_fixture.h"

namespace {

class MapViewTest : public test::MapFixture {};

TEST_F(MapViewTest, ViewRectangleFollowsTheScreen) {
    struct Case {
        int width, height;
        Rect view;
        int columns, rows;
    };
    // The view covers whole blocks of 32 pixels, so its bottom is rounded up past the screen: 600
    // becomes 608 (19 rows) and 1080 becomes 1088 (34 rows). Columns count from the left edge of
    // the view: (800 - 224) / 32 = 18 and (1280 - 224) / 32 = 33.
    const Case cases[] = {
        {800, 600, {224, 0, 800, 608}, 18, 19},
        {1024, 768, {0, 0, 1024, 768}, 32, 24},
        {1920, 1080, {0, 0, 1920, 1088}, 60, 34},
        {1280, 600, {224, 0, 1280, 608}, 33, 19},
    };
    for (const Case& c : cases) {
        Screen(c.width, c.height);
        const Rect view = CGameMapBase::GetViewRect();
        EXPECT_EQ(view.left, c.view.left) << c.width;
        EXPECT_EQ(view.top, c.view.top);
        EXPECT_EQ(view.right, c.view.right) << c.width;
        EXPECT_EQ(view.bottom, c.view.bottom) << c.height;
        EXPECT_EQ(CGameMapBase::GetBlockColumns(), c.columns);
        EXPECT_EQ(CGameMapBase::GetBlockRows(), c.rows);
        // The layer image has to exist before its size is read, and it must match the rounded view
        // rather than the screen.
        ASSERT_NE(GetMapLayerImage(), nullptr);
        EXPECT_EQ(GetMapLayerImage()->GetWidth(), view.Width());
        EXPECT_EQ(GetMapLayerImage()->GetHeight(), view.Height());
    }
}

TEST_F(MapViewTest, CentreWrapsXAndClampsYAndAlignsTheOrigin) {
    Screen(1024, 768);
    struct Case {
        int zoom, x, y;
        Point centre, origin;
    };
    // The origin is the centre less half the view in map points, rounded down to a block of 32 <<
    // zoom. In the third case 1000 - 1024 = -24 wraps to 18920 and rounds down to 18880, while
    // 1000 - 768 = 232 rounds down to 192. Only x wraps: y is held to 0..7295 for the centre, but
    // the origin may lie above the map, as -1536 does.
    const Case cases[] = {
        {0, -10, 50, {18934, 50}, {(18934 - 512) & -32, (50 - 384) & -32}},
        {0, 100, 9000, {100, 7295}, {(100 - 512 + 18944) & -32, (7295 - 384) & -32}},
        {1, 1000, 1000, {1000, 1000}, {18880, 192}},
        {2, 18944, 0, {0, 0}, {(0 - 2048 + 18944) & -128, -1536}},
    };
    for (const Case& c : cases) {
        CGameMapBase::SetZoomShift(c.zoom);
        EXPECT_TRUE(CGameMapBase::SetMapViewCentre(c.x, c.y));
        EXPECT_EQ(CGameMapBase::GetViewCentre().x, c.centre.x) << c.x;
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, c.centre.y) << c.y;
        EXPECT_EQ(CGameMapBase::GetViewOrigin().x, c.origin.x) << c.x;
        EXPECT_EQ(CGameMapBase::GetViewOrigin().y, c.origin.y) << c.y;
    }
}

TEST_F(MapViewTest, ConversionsRoundTripAndMarkPointsBelowTheMap) {
    Screen(1024, 768);
    CGameMapBase::SetZoomShift(1);
    CGameMapBase::SetMapViewCentre(1000, 1000);  // origin (18880, 192)
    EXPECT_EQ(CGameMapBase::ScreenToMapPoint(0, 0).x, 18880);
    // At zoom 1 a screen pixel spans two map points, so (100, 10) adds (200, 20) to the origin.
    // The x sum 19080 passes the map width of 18944 and wraps to 136.
    const Point wrapped = CGameMapBase::ScreenToMapPoint(100, 10);
    EXPECT_EQ(wrapped.x, 18880 + 200 - 18944);
    EXPECT_EQ(wrapped.y, 212);
    Point screen{0, 0};
    EXPECT_TRUE(CGameMapBase::MapToScreenPoint(wrapped.x, wrapped.y, screen));
    EXPECT_EQ(screen.x, 100);
    EXPECT_EQ(screen.y, 10);
    // A point more than half the map to the left is taken across the seam.
    EXPECT_TRUE(CGameMapBase::MapToScreenPoint(18900, 300, screen));
    EXPECT_EQ(screen.x, 10);

    CGameMapBase::SetZoomShift(2);
    CGameMapBase::SetMapViewCentre(1000, 7295);
    // The origin's y is 7295 - 1536 = 5759, rounded down to 5632, and row 760 adds 3040. That is
    // past the map's end, so y comes back as 7296, one below the last row, where the lookup gives
    // province 0.
    const Point below = CGameMapBase::ScreenToMapPoint(500, 760);
    EXPECT_EQ(below.y, 7296);
    EXPECT_EQ(CGameMapBase::GetProvinceAtMapPoint(below.x, below.y), 0);
    EXPECT_EQ(CGameMapBase::GetProvinceAtMapPoint(-1, 10), 0);
}

TEST_F(MapViewTest, ZoomStopsAtItsEndsAndWhenTheMapWouldNotFillTheView) {
    Screen(1024, 768);
    // Zoom shifts run from 0 to 2, and a step past either end returns false and leaves the shift
    // alone.
    EXPECT_FALSE(CGameMapBase::ZoomMapIn());
    EXPECT_TRUE(CGameMapBase::ZoomMapOut());
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 1);
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
    EXPECT_TRUE(CGameMapBase::ZoomMapOut());
    EXPECT_FALSE(CGameMapBase::ZoomMapOut());
    EXPECT_TRUE(CGameMapBase::ZoomMapIn());
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 1);

    // At zoom 1, 18,943 >> 2 = 4,735 is not above a 4,736-wide view.
    CGameMapBase::ResetView();
    Screen(4736, 640);
    CGameMapBase::SetZoomShift(1);
    EXPECT_FALSE(CGameMapBase::ZoomMapOut());
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 1);
}

TEST_F(MapViewTest, ArrowKeysScrollOneBlockOfTheZoomOnTheNextFrame) {
    Screen(1024, 768);
    CGameMap map;
    CGameMapBase::SetZoomShift(1);
    CGameMapBase::SetMapViewCentre(5000, 3000);
    struct Case {
        int code, dx, dy;
    };
    // Codes 1 to 4 scroll up, down, left and right by one block, which is 32 << 1 = 64 map points
    // at this zoom.
    for (const Case c : {Case{1, 0, -64}, Case{2, 0, 64}, Case{3, -64, 0}, Case{4, 64, 0}}) {
        const Point before = CGameMapBase::GetViewCentre();
        CKVInputEvent key(input_event::kKey, c.code, 0, 512, 384);
        EXPECT_EQ(map.HandleInput(&key), 0);
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, before.y) << "nothing moves before the frame";
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, CKVID{});
        map.HandleEvent(&tick);
        EXPECT_EQ(CGameMapBase::GetViewCentre().x, before.x + c.dx) << c.code;
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, before.y + c.dy) << c.code;
        // A second tick without a new key must find nothing left to apply.
        map.HandleEvent(&tick);
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, before.y + c.dy) << "one step per press";
    }
}

TEST_F(MapViewTest, ALockedViewTakesNoKeyOrEdgeScrollUntilUnlocked) {
    Screen(1024, 768);
    CGameMap map;
    CGameMapBase::SetZoomShift(1);
    CGameMapBase::SetMapViewCentre(5000, 3000);
    CGameMapBase::SetScrollLocked(true);
    const Point before = CGameMapBase::GetViewCentre();
    CKVInputEvent key(input_event::kKey, 4, 0, 512, 384);
    map.HandleInput(&key);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, CKVID{});
    map.HandleEvent(&tick);
    EXPECT_EQ(CGameMapBase::GetViewCentre(), before) << "locked";
    CGameMapBase::SetScrollLocked(false);
    // The key has to be sent again after unlocking. The view then moves by one step of 64, so the
    // press made under the lock adds nothing.
    map.HandleInput(&key);
    map.HandleEvent(&tick);
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, before.x + 64);
    // A new view starts unlocked.
    CGameMapBase::SetScrollLocked(true);
    CGameMapBase::ResetView();
    EXPECT_FALSE(CGameMapBase::IsScrollLocked());
}

TEST_F(MapViewTest, SelectionIgnoresRequestsThatChangeNothing) {
    Screen(1024, 768);
    LoadTerrains();  // only the reserved terrain: every province reads it
    EXPECT_FALSE(CGameMapBase::SelectMapProvince(1)) << "province 1 starts selected";
    EXPECT_FALSE(CGameMapBase::SelectMapProvince(0));
    EXPECT_FALSE(CGameMapBase::SelectMapProvince(2)) << "terra incognita cannot be selected";
    EXPECT_FALSE(CGameMapBase::SelectMapProvince(5000));
    // Province 2 becomes selectable once a real terrain is loaded and assigned to it; the terrain
    // list must be reloaded before index 0 can refer to plains.
    data.Write("db/map/terrains.txt", "plains = { type = land }\n");
    LoadTerrains();
    GetProvince(2)->SetTerrain(0);
    // Clearing the flag first shows that the selection itself asks for the full redraw.
    CGameMapBase::SetFullRedraw(false);
    EXPECT_TRUE(CGameMapBase::SelectMapProvince(2));
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), 2);
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
    CGameMapBase::DeselectMapProvince();
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), 0);
}

TEST_F(MapViewTest, ProvinceCentreIsTheMiddleOfItsBox) {
    GetProvince(1)->SetBoundingBox(CProvince::Box{-101, 10, 100, 21});
    // The id -1 resolves here to province 1, whose box was just set. Half the size is added to the
    // low corner: -101 + 201 / 2 = -1 and 10 + 11 / 2 = 15. Averaging the corners instead would
    // truncate x to 0.
    const Point centre = CGameMapBase::GetProvinceCentre(-1);
    EXPECT_EQ(centre.x, -1) << "201 / 2 truncates";
    EXPECT_EQ(centre.y, 15);
}

TEST_F(MapViewTest, BadBoundingBoxesKeepTheProvincesOwn) {
    std::string file;
    // Appends one record of four 32-bit numbers; a record's position in the file is its province
    // id, so the order of the calls below matters.
    auto box = [&](int x1, int y1, int x2, int y2) { file += test::I32(x1) + test::I32(y1) + test::I32(x2) + test::I32(y2); };
    box(0, 0, -1, -1);              // province 0: no pixels, not checked
    box(10, 20, 30, 40);            // fine
    box(30, 20, 10, 40);            // inverted
    box(10, -5, 30, 40);            // above the map
    box(10, 20, 30, 7296);          // below it
    box(-5, 20, 18944, 40);         // wider than the map
    box(-19000, 20, -18990, 40);    // more than a map width off
    box(-100, 20, 50, 40);          // across the seam: fine
    data.Write("map/boundbox.tbl", file);
    // The log must be started before the boxes are read, or the refusals checked below would not
    // be captured.
    data.StartModLog();
    ReadBoundingBoxes();
    const std::string log = data.TakeModLog();
    EXPECT_EQ(GetProvince(1)->GetBoundingBox().x2, 30);
    // Each refused record has a non-zero x2, so reading 0 shows that none of it was stored.
    for (int id = 2; id <= 6; ++id) EXPECT_EQ(GetProvince(id)->GetBoundingBox().x2, 0) << id;
    // A box across the seam keeps its negative x1 instead of being wrapped into the map.
    EXPECT_EQ(GetProvince(7)->GetBoundingBox().x1, -100);
    EXPECT_NE(log.find("province 2 has the box (30, 20, 10, 40)"), std::string::npos) << log;
    EXPECT_NE(log.find("5 boxes refused in all"), std::string::npos) << log;
}

}  // namespace
