// The units of a province on an off-screen map: the status bar's fill,
// the layer's layout, the bars under the largest unit, and the clicks that
// find a unit by its bar or an army by its fleet's cargo badge.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/identity.h"
#include "core/timer.h"
#include "country/country.h"
#include "military/military_tables.h"
#include "military/status_bar.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "military/unit_status_bar.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/map_sprite_fixture.h"
#include "shell/palette.h"
#include "support/bmp_builder.h"
#include "support/pixels.h"
#include "ui/interface.h"
#include "world/Province.h"

namespace {

constexpr std::uint8_t kFlagIndex = 208;
constexpr std::uint8_t kBadgeIndex = 120;
constexpr std::int32_t kProvince = 7;
constexpr Point kArmySite{100, 80};

class UnitListDrawTest : public test::MapSpriteTest {
protected:
    void SetUp() override {
        MapSpriteTest::SetUp();
        SetInterfaceStyle("plain");
        // The status-bar palette: the ramp, whose index 1 (1, 254, 2) would be
        // the nearest to the brightest band's pure green, but index 1 is the
        // shadow every 8-bit picture draws as half the screen below it. A
        // real palette keeps a colour there that no bar asks for.
        std::vector<test::Rgb> bar;
        for (const PaletteColour& c : test::RampColours()) bar.push_back(test::Rgb{c.red, c.green, c.blue});
        bar[1] = test::Rgb{255, 0, 255};
        data.Write("gfx/palettes/interface/plain/palette_statusbar.bmp", test::MakeBmp8({{0}}, bar));
        WritePalette("palette_flag.bmp");
        WritePicture8("gfx/interface/plain/leader_prof_small.bmp", 32, 8, kBadgeIndex);
        // The test armies trespass (a morale target of 1): the exiled flag.
        WritePicture8("gfx/map/flags/special/flag_exiled.bmp", 50, 4, kFlagIndex);
        InitStatusBarColours();
        CreateProvinceArray();
        SetView(0, 0, 0);
        SetCurrentDate(GameDate{0, 0, 1500});
        InitIdentityRegistries(kNullID);
        SetCountryTag(3, "OWN");
        owner = std::make_unique<CKVCountry>(3);
        CProvince& p = *GetProvince(kProvince);
        p.SetKnown(true);
        p.SetVisible(true);
        p.SetSites(Point{40, 40}, kArmySite, Point{160, 40});
    }
    void TearDown() override {
        units.clear();
        owner.reset();
        FreeIdentityRegistries();
        SetCurrentDate(GameDate{});
        SetInterfaceStyle("");
        MapSpriteTest::TearDown();
    }

    CKVUnitList& List() { return *GetProvince(kProvince)->units; }
    // An army of the men in the province, listed at the tail; morale 1
    // of a target of 1 (band 0) unless given.
    CKVLandUnit& Army(float men, float morale = 1.0f) {
        auto army = std::make_unique<CKVLandUnit>(owner.get());
        army->infantry() = men;
        army->trespassing = 1;  // a morale target of 1
        army->morale = morale;
        army->location = kProvince;
        army->UpdateFlag();
        army->UpdateStatusBar();
        List().AddTail(army.get());
        units.push_back(std::move(army));
        return static_cast<CKVLandUnit&>(*units.back());
    }
    static std::uint16_t BandColour(std::int32_t band) {
        return static_cast<std::uint16_t>(GetStatusBarPalette()->GetNormalTable()[GetStatusBarColourIndex(band)]);
    }

    std::unique_ptr<CKVCountry> owner;
    std::vector<std::unique_ptr<CKVUnit>> units;
};

TEST_F(UnitListDrawTest, FillStatusBarFillsAtLeastTwoPixelsAndAtMostTheUsableWidth) {
    CKVStatusBar bar;
    CImageNode& picture = *bar.GetImage();
    ASSERT_EQ(picture.GetWidth(), 44);
    const std::uint8_t black = static_cast<std::uint8_t>(GetStatusBarPalette()->FindNearestIndex(0, 0, 0));
    const auto at = [&](int x, int y) {
        const std::uint8_t value = picture.GetBits()[y * picture.GetPitch() + x];
        picture.ReleaseBits();
        return value;
    };
    EXPECT_EQ(at(0, 0), black) << "a new bar is dark";
    struct Case {
        std::int32_t percent, filled;
    };
    for (const Case c : {Case{-5, 2}, Case{0, 2}, Case{4, 2}, Case{5, 2}, Case{50, 20}, Case{99, 39}, Case{100, 40},
                         Case{150, 40}}) {
        FillStatusBar(bar, c.percent, 77);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 44; ++x) {
                std::uint8_t want = black;
                if (y >= 2 && y <= 4 && x >= 2 && x < 42) want = x < 2 + c.filled ? 77 : 255;
                ASSERT_EQ(at(x, y), want) << c.percent << "% at " << x << "," << y;
            }
    }
    EXPECT_EQ(bar.GetPercent(), 100) << "kept within 0..100";

    // A siege bar takes its band's colour.
    SetSiegeBarFill(bar, 50, 3);
    EXPECT_EQ(at(2, 2), GetStatusBarColourIndex(3));
    EXPECT_EQ(picture.GetPalette(), GetStatusBarPalette());
}

TEST_F(UnitListDrawTest, ALayerPlacesAtMostNineUnitsAlternatelyFromTheTail) {
    for (int i = 0; i < 12; ++i) Army(1000.0f + 10.0f * static_cast<float>(i)).GetPictures().position = {-1, -1};
    struct Case {
        std::int32_t index;  // in the list
        bool inCombat, drawing;
        std::int32_t zoom;
        Point at;
    };
    for (const Case& c : {Case{0, false, false, 0, {106, 27}}, Case{1, false, false, 0, {112, 27}},
                          Case{2, false, false, 0, {100, 27}}, Case{7, false, false, 0, {130, 27}},
                          Case{8, false, false, 0, {82, 27}}, Case{9, false, false, 0, {-1, -1}},
                          Case{11, false, false, 0, {-1, -1}}, Case{0, false, true, 0, {106, 33}},
                          Case{0, true, false, 0, {91, 52}}, Case{8, false, false, 1, {91, 54}}}) {
        CGameMapBase::SetZoomShift(c.zoom);
        for (auto& unit : units) unit->GetPictures().position = {-1, -1};
        List().ArrangeSprites(0, c.inCombat, c.drawing);
        const Point at = units[static_cast<std::size_t>(c.index)]->GetPictures().position;
        EXPECT_EQ(at.x, c.at.x) << "unit " << c.index << " zoom " << c.zoom << " combat " << c.inCombat;
        EXPECT_EQ(at.y, c.at.y) << "unit " << c.index << " zoom " << c.zoom << " drawing " << c.drawing;
    }
}

TEST_F(UnitListDrawTest, TheLargestUnitIsDrawnAndEveryUnitGetsItsBarBelowThePoint) {
    Army(2000.0f, 1.0f);
    CKVLandUnit& largest = Army(5000.0f, 0.1f);
    Army(5000.0f, 1.0f);  // as large, later: not picked
    CKVLandUnit& moving = Army(9000.0f);
    moving.UpdateSpriteForState(3);
    EXPECT_EQ(List().DrawLayer(0, false, true), &largest);
    EXPECT_EQ(List().DrawLayer(2, false, true), nullptr) << "an empty layer";

    // The bands are the style's statusbar_max .. statusbar_min colours:
    // pure green at the ramp's index 2, pure red at index 200.
    EXPECT_EQ(GetStatusBarColourIndex(0), 2);
    EXPECT_EQ(BandColour(0), PixelFromRGB(2, 253, 4));
    EXPECT_EQ(BandColour(4), PixelFromRGB(200, 100, 50));

    // Bars from the top down, 8 pixels below the point, one per 8 rows;
    // the fill in rows 2 to 4 from column 2 in the unit's band.
    const int left = kArmySite.x - 22;
    for (int i = 0; i < 3; ++i) {
        const int top = kArmySite.y + 8 + 8 * i;
        EXPECT_EQ(Screen(left + 2, top + 2), BandColour(i == 1 ? 4 : 0)) << "bar " << i;
        EXPECT_EQ(Screen(left + 2, top + 4), BandColour(i == 1 ? 4 : 0)) << "bar " << i;
    }
    EXPECT_GT(DrawnPixels(), 3 * 44 * 7 - 10);
    const int flagPixels = [&] {
        int n = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) n += Screen(x, y) == Colour(kFlagIndex);
        return n;
    }();
    EXPECT_EQ(flagPixels, 2 * 4) << "one flag frame, of the drawn unit only";

    // The point finds the unit whose bar holds it.
    EXPECT_EQ(List().UnitAtPoint(left + 10, kArmySite.y + 8 + 3), units[0].get());
    EXPECT_EQ(List().UnitAtPoint(left + 40, kArmySite.y + 8 + 8 + 6), &largest);
    EXPECT_EQ(List().UnitAtPoint(left + 10, kArmySite.y + 8 + 16 + 1), units[2].get());
    EXPECT_EQ(List().UnitAtPoint(left - 1, kArmySite.y + 8 + 3), nullptr);
    EXPECT_EQ(List().UnitAtPoint(left + 10, kArmySite.y + 2), nullptr);
    List().SetShown(false);
    EXPECT_EQ(List().UnitAtPoint(left + 10, kArmySite.y + 8 + 3), nullptr) << "hidden units are not hit";
    List().SetShown(true);

    // The selection asks its units' provinces.
    CKVSelectedUnitList selection;
    selection.AddAndSelect(units[0].get());
    EXPECT_EQ(selection.UnitAtPoint(left + 10, kArmySite.y + 8 + 8 + 3), &largest);
    std::vector<CKVUnitStatusBar*> bars;
    selection.DrawStatusBars(nullptr, bars);
    EXPECT_EQ(bars.size(), 4u);
    bars.clear();
    GetProvince(kProvince)->SetKnown(false);
    selection.DrawStatusBars(nullptr, bars);
    EXPECT_TRUE(bars.empty()) << "a province the player does not know";
    selection.DeselectAll();
}

// The sample world's fonts draw the layers' numbers.
class UnitNumberClipTest : public UnitListDrawTest {
protected:
    void SetUp() override {
        data.CopySampleWorld();
        UnitListDrawTest::SetUp();
        ASSERT_TRUE(LoadFonts());
    }
    void TearDown() override {
        DestroyFonts();
        UnitListDrawTest::TearDown();
    }
};

TEST_F(UnitNumberClipTest, ALayersNumberAndItsGroundStayInsideTheMapView) {
    Army(5000.0f);
    // The view begins at a column near 100, then at a row near 40 (the view
    // keeps whole blocks); the army's point moves across that edge, its
    // number (right of and above the point) with it.
    struct Edge {
        Rect asked;
        bool left;
    };
    for (const Edge edge : {Edge{{100, 0, kScreenWidth, kScreenHeight}, true},
                            Edge{{0, 40, kScreenWidth, kScreenHeight}, false}}) {
        int numberInside = 0;  // pixels of the number inside the view
        for (int shift = -40; shift <= 40; shift += 2) {
            CGameMapBase::SetViewRect(edge.asked.left, edge.asked.top, edge.asked.right, edge.asked.bottom);
            const Rect view = CGameMapBase::GetViewRect();
            // The point lands shift pixels from the edge asked for.
            if (edge.left)
                CGameMapBase::SetViewOrigin(kArmySite.x - shift, 0);
            else
                CGameMapBase::SetViewOrigin(0, kArmySite.y - shift - 20);
            ClearScreen();
            SetUnitNumbersShown(false);
            List().DrawLayer(0, false, false);
            const std::vector<std::uint16_t> without = test::Pixels16(*CVideo::GetBackBuffer());
            ClearScreen();
            SetUnitNumbersShown(true);
            List().DrawLayer(0, false, false);
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x) {
                    const bool outside = x < view.left || y < view.top;
                    if (outside) {
                        ASSERT_EQ(Screen(x, y), kBackground) << "at " << x << "," << y << " shift " << shift;
                    }
                    // The number's pixels: those the same layer drawn
                    // without numbers leaves.
                    else if (Screen(x, y) != without[static_cast<std::size_t>(y * kScreenWidth + x)])
                        ++numberInside;
                }
        }
        EXPECT_GT(numberInside, 0) << "the number shows inside the view";
    }
}

TEST_F(UnitListDrawTest, TheCargoBadgeOfAFleetFindsTheFirstArmyAboard) {
    data.Write("db/map/terrains.txt", "ocean = { type = naval move_cost = 1 }\n");
    LoadTerrains();
    CProvince& sea = *GetProvince(9);
    sea.SetTerrain(0);
    sea.SetKnown(true);
    sea.SetSites(Point{200, 80}, Point{200, 80}, Point{200, 80});
    CKVUnitList& list = *sea.units;
    auto fleet = std::make_unique<CKVNavalUnit>(owner.get());
    fleet->warships() = 10;
    fleet->location = 9;
    list.AddTail(fleet.get());
    EXPECT_EQ(list.UnitAtPoint(200, 101), nullptr) << "a bar never drawn has no place yet";
    list.DrawLayer(0, false, true);
    const Point bar = fleet->GetStatusBar().GetWorldPosition();
    EXPECT_EQ(bar.x, 200);
    EXPECT_EQ(bar.y, 80 + 8 + 10 + 3) << "a fleet's bar 10 pixels lower";
    const int badgeX = bar.x + 22 + 6 + 4;
    EXPECT_EQ(list.CarriedUnitAtPoint(badgeX, bar.y), nullptr) << "no armies aboard";

    auto* first = new CKVLandUnit(owner.get());
    auto* second = new CKVLandUnit(owner.get());
    fleet->EmbarkArmy(first);
    fleet->EmbarkArmy(second);
    ClearScreen();
    list.DrawLayer(0, false, true);
    EXPECT_EQ(Screen(badgeX, bar.y), Colour(kBadgeIndex)) << "the cargo badge right of the bar";
    EXPECT_EQ(list.CarriedUnitAtPoint(badgeX, bar.y), first);
    EXPECT_EQ(list.CarriedUnitAtPoint(badgeX - 6, bar.y), nullptr) << "the gap between bar and badge";
    EXPECT_EQ(list.UnitAtPoint(bar.x, bar.y), fleet.get());
    list.Remove(fleet.get());

    // Where the province has a port a fleet's bar stands 3 pixels higher.
    CProvince& harbour = *GetProvince(kProvince);
    harbour.SetPort(true);
    fleet->location = kProvince;
    List().AddTail(fleet.get());
    List().DrawLayer(0, false, true);
    const Point site = UnitStatePosition(*fleet, 0);
    EXPECT_EQ(fleet->GetStatusBar().GetWorldPosition().x, site.x);
    EXPECT_EQ(fleet->GetStatusBar().GetWorldPosition().y, site.y + 8 - 3 + 3);
    List().Remove(fleet.get());
}

}  // namespace
