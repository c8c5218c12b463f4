#include "shell/movement_arrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/event_kinds.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "map_sprite_fixture.h"
#include "military/unit.h"
#include "platform/timer.h"
#include "support/engine_state.h"
#include "support/pixels.h"
#include "ui/interface.h"

namespace {

using test::MakeDate;

class MovementArrowTest : public test::MapSpriteTest {
protected:
    void SetUp() override {
        MapSpriteTest::SetUp();
        platform::SetTimerDevice(&timer);
        SetView(0, 0, 0);
        BuildArrowRamps(kPixelFormat565);
    }
    void TearDown() override {
        if (GetClock() != nullptr) StopClock();
        SetCurrentDate(GameDate{});
        platform::SetTimerDevice(nullptr);
        FreeMapOverlaySprites();
        SetInterfaceStyle("");
        MapSpriteTest::TearDown();
    }

    // An arrow through the points, every point marked, rebuilt.
    static std::unique_ptr<CKVArrow2> Arrow(std::initializer_list<Point> points, CKVUnit* unit = nullptr) {
        auto arrow = std::make_unique<CKVArrow2>(unit);
        for (const Point& p : points) arrow->AddPoint(p.x, p.y, true);
        arrow->Rebuild();
        return arrow;
    }

    // A pattern under the arrow, so that its shadow shows what it halved.
    static void PaintPattern() {
        CImage& screen = *CVideo::GetBackBuffer();
        for (int py = 0; py < kScreenHeight; ++py)
            for (int px = 0; px < kScreenWidth; ++px)
                test::SetPixel16(screen, px, py, static_cast<std::uint16_t>(px * 2654435761u ^ py * 40503u));
    }
    static std::uint64_t ScreenChecksum() {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint16_t pixel : test::Pixels16(*CVideo::GetBackBuffer())) hash = (hash ^ pixel) * 1099511628211ull;
        return hash;
    }

    platform::ManualTimerDevice timer;
};

TEST_F(MovementArrowTest, PointsGetTangentsAndDirections) {
    auto arrow = Arrow({{100, 100}, {200, 100}});
    const CKVArrowPoint& first = arrow->GetPoints()[0];
    EXPECT_EQ(first.tangentX, 100.0f);
    EXPECT_EQ(first.tangentY, 0.0f);
    EXPECT_EQ(first.direction, 2);
    ASSERT_EQ(arrow->GetOutlineCount(), 16);
    EXPECT_EQ(arrow->GetSegmentsAtFirstBuild(), 1);
    const CKVArrowOutlineEntry& entry = arrow->GetOutline()[0];
    EXPECT_EQ(entry.centre, (Point{110, 100}));
    EXPECT_EQ(entry.left, (Point{100, 106}));
    EXPECT_EQ(entry.right, (Point{100, 94}));
    // The last sample lies a little past the end (t = 1.0375).
    EXPECT_EQ(arrow->GetOutline()[15].centre, (Point{203, 100}));

    // A middle point's tangent is half the step from its neighbours.
    auto bent = Arrow({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(bent->GetPoints()[1].tangentX, 50.0f);
    EXPECT_EQ(bent->GetPoints()[1].tangentY, 50.0f);
    EXPECT_EQ(bent->GetPoints()[1].direction, 4);
    EXPECT_EQ(bent->GetOutlineCount(), 32);

    // Across the seam the step is the short one: 94 pixels east.
    auto seam = Arrow({{18900, 50}, {50, 50}});
    EXPECT_EQ(seam->GetPoints()[0].tangentX, 94.0f);
    EXPECT_EQ(seam->GetPoints()[0].direction, 2);
    auto back = Arrow({{50, 50}, {18900, 50}});
    EXPECT_EQ(back->GetPoints()[0].tangentX, -94.0f);
    EXPECT_EQ(back->GetPoints()[0].direction, 6);

    // Fewer than two points: no outline; the first build remembers how many
    // segments the route had.
    auto lone = Arrow({{5, 5}});
    EXPECT_EQ(lone->GetOutlineCount(), 0);
    EXPECT_EQ(lone->GetSegmentsAtFirstBuild(), 0);
    lone->AddPoint(9, 9, false);
    lone->AddPoint(19, 9, false);
    lone->Rebuild();
    EXPECT_EQ(lone->GetSegmentsAtFirstBuild(), 2);
    lone->AddPoint(29, 9, false);
    lone->Rebuild();
    EXPECT_EQ(lone->GetSegmentsAtFirstBuild(), 2);
    EXPECT_EQ(lone->GetOutlineCount(), 48);
}

TEST_F(MovementArrowTest, ArrowDirectionsByAngle) {
    struct Case {
        float dx, dy;
        std::int32_t direction;
    } cases[] = {
        {0, -10, 0}, {10, 10, 3}, {-10, 0, 6}, {10, 0, 2}, {10, -10, 1}, {0, 10, 4},
        {-10, 10, 5}, {-10, -10, 7}, {-10, -1, 6}, {-10, 1, 6}, {0, 0, 2}, {10, -4, 2}, {10, -5, 1},
    };
    for (const Case& c : cases) {
        CKVArrowPoint point;
        ArrowDirection(point, c.dx, c.dy);
        EXPECT_EQ(point.direction, c.direction) << c.dx << "," << c.dy;
    }
}

TEST_F(MovementArrowTest, PointsAtOnePlaceKeepTheRibbonFinite) {
    // Two points at one place: every step has no length; the first has no
    // edge offset to keep, so the edges lie on the centre.
    auto still = Arrow({{100, 100}, {100, 100}});
    for (const CKVArrowOutlineEntry& entry : still->GetOutline()) {
        EXPECT_EQ(entry.centre, (Point{100, 100}));
        EXPECT_EQ(entry.left, (Point{100, 100}));
        EXPECT_EQ(entry.right, (Point{100, 100}));
    }
    // A route that ends by standing still keeps the last edge offset.
    auto stop = Arrow({{100, 100}, {200, 100}, {200, 100}, {200, 100}});
    ASSERT_EQ(stop->GetOutlineCount(), 48);
    for (int i = 33; i < 48; ++i) {
        const CKVArrowOutlineEntry& entry = stop->GetOutline()[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.centre, (Point{200, 100})) << i;
        EXPECT_EQ(std::abs(entry.left.y - 100), 6) << i;
        EXPECT_EQ(entry.left.y + entry.right.y, 200) << i;
    }
    stop->SetDrawn(48);
    stop->Draw(0);
    still->SetDrawn(16);
    still->Draw(0);

    // Far-off points are held at the 32-bit limits, never converted out
    // of range.
    auto far = Arrow({{2147483000, 2147483000}, {-2147483000, -2147483000}, {0, 5}});
    EXPECT_EQ(far->GetOutlineCount(), 32);
    far->SetDrawn(32);
    far->Draw(0);
}

TEST_F(MovementArrowTest, TheRibbonGrowsTickByTick) {
    auto arrow = Arrow({{20, 50}, {80, 50}, {140, 60}});
    ASSERT_EQ(arrow->GetOutlineCount(), 32);
    arrow->SetDrawn(1);
    arrow->Draw(0);
    EXPECT_EQ(DrawnPixels(), 0);

    CKVAnimTickEvent tick(1);
    EXPECT_EQ(arrow->HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(arrow->GetDrawn(), 2);
    arrow->Draw(0);
    const int early = DrawnPixels();
    EXPECT_GT(early, 0);

    CKVAnimTickEvent many(100);
    arrow->HandleEvent(&many);
    EXPECT_EQ(arrow->GetDrawn(), 32);
    ClearScreen();
    arrow->Draw(0);
    EXPECT_GT(DrawnPixels(), 10 * early);

    // Segments without a marked end are not drawn: only the head is.
    auto hidden = std::make_unique<CKVArrow2>(nullptr);
    hidden->AddPoint(20, 150, false);
    hidden->AddPoint(140, 150, false);
    hidden->Rebuild();
    hidden->SetDrawn(16);
    ClearScreen();
    hidden->Draw(0);
    EXPECT_EQ(DrawnPixels(), 0) << "the skipped segment reaches the end: no head";
}

TEST_F(MovementArrowTest, TheTravelledPartFollowsTheLegAndTheClock) {
    CKVScenarioInformation scenario;
    scenario.startDate = MakeDate(0, 0, 1500);
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    CKVUnit unit;
    auto arrow = Arrow({{20, 50}, {80, 50}, {140, 60}}, &unit);
    struct Case {
        GameDate legStart, legEnd, today;
        std::int32_t travelled;
    } cases[] = {
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(11, 0, 1500), 8},  // half a leg
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(10, 0, 1500), 0},
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(12, 0, 1500), 16},
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(13, 0, 1500), 24},
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(20, 5, 1501), 32},  // held at the end
        {MakeDate(10, 0, 1500), MakeDate(12, 0, 1500), MakeDate(2, 0, 1500), 0},
        {MakeDate(10, 11, 1499), MakeDate(2, 0, 1500), MakeDate(1, 0, 1500), 8},  // starts at the start
        // A leg without length travels nothing, whatever the date.
        {MakeDate(10, 0, 1500), MakeDate(10, 0, 1500), MakeDate(9, 0, 1500), 0},
        {MakeDate(10, 0, 1500), MakeDate(10, 0, 1500), MakeDate(10, 0, 1500), 0},
        {MakeDate(10, 0, 1500), MakeDate(10, 0, 1500), MakeDate(11, 0, 1500), 0},
        {MakeDate(10, 0, 1500), MakeDate(5, 0, 1500), MakeDate(11, 0, 1500), 0},  // ends before it starts
    };
    for (const Case& c : cases) {
        unit.SetMoveLeg(c.legStart, c.legEnd);
        SetCurrentDate(c.today);
        arrow->UpdateProgress(0);
        EXPECT_EQ(arrow->GetTravelled(), c.travelled)
            << c.legStart.day << "/" << int{c.legStart.month} << " to " << c.legEnd.day << " on " << c.today.day;
    }

    // The travelled part is drawn green, the rest red.
    unit.SetMoveLeg(MakeDate(10, 0, 1500), MakeDate(12, 0, 1500));
    SetCurrentDate(MakeDate(11, 0, 1500));
    arrow->SetDrawn(32);
    arrow->Draw(0);
    EXPECT_EQ(arrow->GetTravelled(), 8);
    EXPECT_EQ(Screen(40, 50), 0x07A0);  // green only, nearly full
    EXPECT_EQ(Screen(70, 50), 0xF000);  // red only

    // No unit, or no clock: nothing travelled.
    unit.SetMoveLeg(MakeDate(10, 0, 1500), MakeDate(12, 0, 1500));
    SetCurrentDate(MakeDate(11, 0, 1500));
    auto lonely = Arrow({{20, 50}, {80, 50}});
    lonely->UpdateProgress(0);
    EXPECT_EQ(lonely->GetTravelled(), 0);
    StopClock();
    arrow->UpdateProgress(0);
    EXPECT_EQ(arrow->GetTravelled(), 0);
}

TEST_F(MovementArrowTest, RampsRunFromBlackToTheFullColourAndBack) {
    struct Case {
        std::int32_t format;
        std::size_t entry;
        std::uint16_t red, green;
    } cases[] = {
        {kPixelFormat565, 128, 0xF800, 0x07E0}, {kPixelFormat565, 0, 0, 0},
        {kPixelFormat565, 255, 0, 0x0020},      {kPixelFormat565, 64, 22 << 11, 45 << 5},
        {kPixelFormat555, 128, 0x7C00, 0x03E0}, {kPixelFormat555, 0, 0, 0},
        {kPixelFormat555, 64, 22 << 10, 22 << 5},
    };
    for (const Case& c : cases) {
        BuildArrowRamps(c.format);
        EXPECT_EQ(GetArrowRedRamp()[c.entry], c.red) << c.format << " " << c.entry;
        EXPECT_EQ(GetArrowGreenRamp()[c.entry], c.green) << c.format << " " << c.entry;
    }
}

TEST_F(MovementArrowTest, GoldenPixelsOfASmallArrow) {
    // A ribbon from (10, 20) to (50, 20), whole, on a grey screen.
    auto arrow = Arrow({{10, 20}, {50, 20}});
    arrow->SetDrawn(16);
    arrow->Draw(0);
    struct Golden {
        int x, y;
        std::uint16_t pixel;
    } golden[] = {
        {30, 20, 0xF800},       // the middle of the tube: full red
        {30, 25, 0x4000},       // darker towards its edges
        {30, 15, 0x4800},
        {30, 14, 0x0000},       // black at the edge
        {30, 26, 0x0000},
        {30, 13, kBackground},
        {9, 20, kBackground},   // it starts at its first point
        {50, 20, 0x0000},       // the head's tip
        {14, 30, 0x0888},       // the shadow, 4 right and 6 down: the background halved
        {30, 30, 0x0044},       // halved again where two triangles meet
        {12, 30, kBackground},
        {30, 33, kBackground},
    };
    for (const Golden& g : golden) EXPECT_EQ(Screen(g.x, g.y), g.pixel) << g.x << "," << g.y;
}

// A long route over a patterned map keeps every pixel (its shadow darkens
// what lies below, twice where two shadow triangles meet) from every view:
// cut by the screen's edges, by the map view's left edge, at every zoom,
// partly drawn, and on every redraw, also after the view moved away and
// came back. The checksums are those of the ribbon drawn a triangle at a
// time.
TEST_F(MovementArrowTest, ALongRouteKeepsItsPixelsFromEveryViewAndOnEveryRedraw) {
    auto arrow = std::make_unique<CKVArrow2>(nullptr);
    int x = -20;
    int y = 100;
    std::uint32_t seed = 99;
    for (int i = 0; i < 30; ++i) {
        arrow->AddPoint(x, y, i % 7 != 3);
        seed = seed * 1103515245u + 12345u;
        x += 9 + static_cast<int>((seed >> 16) % 9);
        y += static_cast<int>((seed >> 16) % 41) - 20;
    }
    arrow->Rebuild();
    const auto paint = PaintPattern;
    const auto checksum = ScreenChecksum;
    struct Case {
        int originX, originY, viewX1, zoom, drawn;
        std::uint64_t pixels;
    } cases[] = {
        {0, 0, 0, 0, 10000, 15527220407215890483ull},      // whole, its start cut by the screen's left edge
        {40, 60, 0, 0, 10000, 8437642603863775810ull},    // cut at the top and the left
        {0, 0, 90, 0, 10000, 8146112782988119707ull},     // cut by the map view's left edge
        {0, 0, 0, 0, 150, 1162866685775565460ull},        // partly drawn
        {-100, -80, 0, 1, 10000, 4162153172431433553ull}, // zoom 1
        {-300, -300, 0, 2, 10000, 10761811624130718257ull},// zoom 2
        {-90, -84, 0, 1, 10000, 5724695352871205512ull},  // zoom 1, the whole route moved on the screen
        {-90, -84, 150, 1, 10000, 7890944576149544449ull},// and cut by the map view's left edge
        {5, -3, 0, 0, 10000, 16807027446898112722ull},     // moved a little
        {0, 0, 0, 0, 10000, 15527220407215890483ull},      // and back
    };
    for (const Case& c : cases) {
        SetView(c.originX, c.originY, c.viewX1, c.zoom);
        arrow->SetDrawn(std::min(c.drawn, arrow->GetOutlineCount()));
        paint();
        const std::uint64_t background = checksum();
        for (int redraw = 0; redraw < 3; ++redraw) {
            paint();
            arrow->Draw(0);
            EXPECT_NE(checksum(), background) << "nothing of the arrow is in view";
            EXPECT_EQ(checksum(), c.pixels) << "view " << c.originX << "," << c.originY << " from " << c.viewX1
                                            << " zoom " << c.zoom << " drawn " << c.drawn << " redraw " << redraw;
        }
    }
}

// An arrow followed frame by frame, as a marching unit's is (growing a few
// entries a frame, its travelled part moving on, its first step lost, the
// view moving and zooming), draws in every frame the pixels of an arrow of
// the same route and state drawn for the first time (a long one a triangle
// at a time): the pieces of its picture kept from earlier frames, moved or
// coloured anew, leave no trace of what the ribbon was.
TEST_F(MovementArrowTest, AChangedArrowDrawsThePixelsOfOneDrawnFromScratch) {
    CKVScenarioInformation scenario;
    scenario.startDate = MakeDate(0, 0, 1500);
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    CKVUnit unit;
    unit.SetMoveLeg(MakeDate(10, 0, 1500), MakeDate(16, 0, 1500));
    const auto route = [&unit](int dropped) {
        auto arrow = std::make_unique<CKVArrow2>(&unit);
        int x = 10;
        int y = 100;
        std::uint32_t seed = 7;
        for (int i = 0; i < 30; ++i) {
            arrow->AddPoint(x, y, i % 9 != 4);
            seed = seed * 1103515245u + 12345u;
            x += 6 + static_cast<int>((seed >> 16) % 15);
            y += static_cast<int>((seed >> 16) % 61) - 30;
        }
        arrow->Rebuild();
        for (int i = 0; i < dropped; ++i) arrow->DropFirstPoint();
        return arrow;
    };
    struct Frame {
        int ticks;     // entries the followed arrow grows by
        int dropped;   // steps of the route taken so far
        int day;       // of the month of the leg (10 to 16: it starts and ends)
        int originX, originY, viewX1, zoom;
    } frames[] = {
        {1, 0, 10, 0, 0, 0, 0},     {1, 0, 10, 0, 0, 0, 0},    {2, 0, 10, 0, 0, 0, 0},
        {3, 0, 11, 0, 0, 0, 0},     {1, 0, 11, 3, -2, 0, 0},   {17, 0, 11, 3, -2, 0, 0},
        {0, 0, 11, 40, 10, 0, 0},   {5, 0, 12, 0, 0, 0, 0},    {40, 0, 12, 0, 0, 40, 0},
        {0, 0, 13, 0, 0, 40, 0},    {0, 0, 13, 0, 0, 0, 0},    {100, 0, 14, 0, 0, 0, 0},
        {0, 1, 14, 0, 0, 0, 0},     {0, 1, 15, 0, 0, 0, 0},    {0, 2, 15, 0, 0, 0, 0},
        {3, 2, 16, 0, 0, 0, 0},     {0, 2, 16, -30, -50, 0, 1}, {0, 3, 16, -30, -50, 0, 1},
        {0, 3, 12, 0, 0, 0, 0},     {0, 3, 12, 0, 0, 0, 0},
    };
    auto followed = route(0);
    followed->SetDrawn(1);
    int dropped = 0;
    for (const Frame& f : frames) {
        SetView(f.originX, f.originY, f.viewX1, f.zoom);
        SetCurrentDate(MakeDate(f.day, 0, 1500));
        for (; dropped < f.dropped; ++dropped) followed->DropFirstPoint();
        CKVAnimTickEvent tick(f.ticks);
        followed->HandleEvent(&tick);
        PaintPattern();
        const std::uint64_t background = ScreenChecksum();
        followed->Draw(0);
        const std::uint64_t drawn = ScreenChecksum();
        EXPECT_NE(drawn, background) << "nothing of the arrow is in view";

        auto fresh = route(f.dropped);
        fresh->SetDrawn(followed->GetDrawn());
        PaintPattern();
        fresh->Draw(0);
        EXPECT_EQ(fresh->GetTravelled(), followed->GetTravelled());
        EXPECT_EQ(ScreenChecksum(), drawn) << "drawn " << followed->GetDrawn() << " travelled "
                                           << followed->GetTravelled() << " dropped " << f.dropped << " view "
                                           << f.originX << "," << f.originY << " zoom " << f.zoom;
    }
    StopClock();
}

TEST_F(MovementArrowTest, DirectionPicturesStandOnTheMarkedInnerPoints) {
    SetInterfaceStyle("sorvel");
    WritePicture8("gfx/interface/sorvel/map/map_arrows.bmp", 32, 4, 200);
    WritePalette("interface/sorvel/palette_map_arrows.bmp");
    LoadMapOverlaySprites();
    CSprite* sprite = GetArrowDirectionSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrameCount(), 8);
    EXPECT_STRNE(sprite->GetImage()->GetName(), kEmptyImageName);
    EXPECT_NE(sprite->GetImage()->GetPalette(), nullptr);
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();

    auto arrow = std::make_unique<CKVArrow2>(nullptr);
    arrow->AddPoint(20, 100, true);
    arrow->AddPoint(100, 100, true);  // facing south-east, to the next
    arrow->AddPoint(180, 180, true);
    arrow->Rebuild();
    arrow->SetDrawn(32);
    arrow->Draw(0);
    EXPECT_EQ(sprite->GetFrame(), 3);
    EXPECT_EQ(sprite->GetPosition(), (Point{98, 98}));
    EXPECT_EQ(Screen(98, 98), Colour(200));

    // A game makes the direction pictures when it starts and lets them go
    // when it ends.
    FreeMapOverlaySprites();
    {
        CKVGame game(1, "scenario.kvs");
        EXPECT_NE(GetArrowDirectionSprite(), nullptr);
    }
    EXPECT_EQ(GetArrowDirectionSprite(), nullptr);

    // Without a style: the empty picture and the shield palette's name.
    SetInterfaceStyle("");
    WritePalette("palette_shield.bmp");
    LoadMapOverlaySprites();
    EXPECT_STREQ(GetArrowDirectionSprite()->GetImage()->GetFileName(), kEmptyImageName);
    FreeMapOverlaySprites();
    EXPECT_EQ(GetArrowDirectionSprite(), nullptr);
}

TEST_F(MovementArrowTest, AShownArrowLeavesTheDisplayListWithItsUnit) {
    CDisplayList list;
    auto arrow = Arrow({{10, 10}, {60, 10}});
    arrow->SetDrawn(1);
    arrow->SetShown(true);
    AddToDisplayList(arrow.get(), CKVArrow2::kDisplayOrder, 0);
    EXPECT_EQ(list.CountEntries(), 1);
    arrow.reset();
    EXPECT_EQ(list.CountEntries(), 0);

    // The map's overlay pictures go once the game has ended.
    CKVGame game;
    game.SetEnded(true);
    auto ended = Arrow({{10, 10}, {60, 10}});
    ended->SetDrawn(16);
    ended->Draw(0);
    EXPECT_EQ(DrawnPixels(), 0);
}

}  // namespace
