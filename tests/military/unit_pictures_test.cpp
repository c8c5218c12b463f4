// What a unit shows on the small map of the unit tests: where its picture
// stands and faces, its flag, its morale colour and its route arrow in the
// display list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/preferences.h"
#include "shell/DirectDraw.h"
#include "military/combat.h"
#include "military/status_bar.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "shell/display_list.h"
#include "shell/movement_arrow.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "world/settlement.h"

#include "support/unit_world.h"

namespace {

using unit_world::UnitWorldTest;

// The expected coordinates in the tests below are worked out from these four anchors. Province 4
// gets none, so a test that needs its port reads it from the province.
class UnitPicturesTest : public UnitWorldTest {
protected:
    void SetUp() override {
        // The base runs first, so the positions set here are the ones that stand when a test
        // starts.
        UnitWorldTest::SetUp();
        P(1).SetArmyPosition(1000, 500);
        P(2).SetArmyPosition(1100, 500);
        P(3).SetArmyPosition(2000, 600);
        P(5).SetArmyPosition(1200, 560);
    }
    void TearDown() override {
        // A fatal assertion leaves a test early, so the emperor index is put back here as well as
        // in the test that sets it, before the base takes its world down.
        SetEmperorIndex(0);
        UnitWorldTest::TearDown();
    }
    static Point Position(const CKVUnit& unit) { return unit.GetPictures().position; }
    static std::int32_t Action(const CKVUnit& unit) { return unit.GetPictures().look.action; }
    static std::int32_t Facing(const CKVUnit& unit) { return unit.GetPictures().look.direction; }
};

// Offsets count from the province anchor, not from the last place: after code 1 the army stands at
// x 984, yet code 2 expects 1016, which is 1000 + 16. Codes 1 and 2 move an army along one
// diagonal, (-16, +16) and (+16, -16), and a fleet along the other, (-16, -16) and (+16, +16).
// Code 3 moves both by (-12, +12).
TEST_F(UnitPicturesTest, EachStateCodePlacesArmiesAndFleetsAtTheirOffsets) {
    std::unique_ptr<CKVLandUnit> army;
    std::unique_ptr<CKVNavalUnit> fleet;
    std::unique_ptr<CKVNavalUnit> docked;
    Stand(army, a, 1);
    Stand(fleet, a, 3);
    Stand(docked, a, 4);
    struct Case {
        CKVUnit* unit;
        std::int32_t code;
        Point at;
    };
    // A docked fleet stands exactly on the port point, with no offset even for code 3.
    const Point port = P(4).GetPortPosition();
    for (const Case& c : {Case{army.get(), 0, {1000, 500}}, Case{army.get(), 1, {984, 516}},
                          Case{army.get(), 2, {1016, 484}}, Case{army.get(), 3, {988, 512}},
                          Case{fleet.get(), 0, {2000, 600}}, Case{fleet.get(), 1, {1984, 584}},
                          Case{fleet.get(), 2, {2016, 616}}, Case{fleet.get(), 3, {1988, 612}},
                          Case{docked.get(), 0, port}, Case{docked.get(), 3, port}}) {
        c.unit->UpdateSpriteForState(c.code);
        EXPECT_EQ(Position(*c.unit).x, c.at.x) << c.code << (c.unit->IsFleet() ? " fleet" : " army");
        EXPECT_EQ(Position(*c.unit).y, c.at.y) << c.code << (c.unit->IsFleet() ? " fleet" : " army");
        EXPECT_EQ(c.unit->spriteLayer, c.code) << "the state is the map layer";
    }

    // An army aboard stands off the map, and moving takes its fleet's place.
    CKVLandUnit* aboard = army.release();  // the fleet owns the armies aboard
    // The pointer was released first because two owners would delete the army twice.
    fleet->EmbarkArmy(aboard);
    EXPECT_EQ(Position(*aboard).x, -100);
    // The fleet's last row above used code 3, so it stands at 2000 - 12 = 1988, and the army
    // aboard must land on the same x.
    aboard->UpdateSpriteForState(3);
    EXPECT_EQ(Position(*aboard).x, 1988);
}

// Facing 0 points to smaller y, 2 to larger x and 6 to smaller x. From x 18900 to 100 the plain
// difference is -18800, which would read as 6; the expected 2 shows that the step is taken across
// the map edge.
TEST_F(UnitPicturesTest, AUnitFacesItsNextProvinceTheShortWayAcrossTheSeam) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1);
    struct Case {
        Point from, to;
        std::int32_t facing;
    };
    for (const Case& c : {Case{{18900, 500}, {100, 500}, 2}, Case{{100, 500}, {18900, 500}, 6},
                          Case{{1000, 500}, {900, 500}, 6}, Case{{1000, 500}, {1000, 400}, 0}}) {
        // The provinces move under a standing army, so one route to province 2 serves every row.
        P(1).SetArmyPosition(c.from.x, c.from.y);
        P(2).SetArmyPosition(c.to.x, c.to.y);
        army->route.RemoveAll();
        army->route.AddTail(2);
        // The route list is edited directly here, so the look is refreshed by hand before it is
        // read.
        army->UpdateDirection();
        EXPECT_EQ(Action(*army), kUnitActionWalk);
        EXPECT_EQ(Facing(*army), c.facing) << c.from.x << " to " << c.to.x;
    }
    army->route.RemoveAll();
    // The last row left facing 0, so this also shows that an empty route clears the old facing.
    army->UpdateDirection();
    EXPECT_EQ(Action(*army), kUnitActionStand);
    EXPECT_EQ(Facing(*army), kUnitFacingNone) << "without a route it stands";
}

// Kind 1 tells the sides apart, facing 5 for side 0 and 1 for side 1, while kind 5 faces 1 on
// both. Kinds 3 and 4 use action 0 with facing 10.
TEST_F(UnitPicturesTest, TheCombatLookFollowsTheKindAndSide) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1);
    struct Case {
        std::int32_t kind, side, action, facing;
    };
    for (const Case& c : {Case{3, 0, 0, 10}, Case{4, 1, 0, 10}, Case{1, 0, 2, 5}, Case{1, 1, 2, 1}, Case{2, 0, 2, 5},
                          Case{5, 0, 2, 1}, Case{5, 1, 2, 1}}) {
        CKVCombat combat(c.kind);
        // Both side indices get the same value, so a row holds whichever of them the kind reads.
        army->battleSideIndex = static_cast<std::uint8_t>(c.side);
        army->siegeSideIndex = static_cast<std::uint8_t>(c.side);
        army->SetCombatSprite(&combat);
        EXPECT_EQ(Action(*army), c.action) << "kind " << c.kind << " side " << c.side;
        EXPECT_EQ(Facing(*army), c.facing) << "kind " << c.kind << " side " << c.side;
    }
}

TEST_F(UnitPicturesTest, FlagsShowTheCountryTheEmpireExileOrRetreat) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 2000;
    const std::string own = GetFlagPicturePath(a.GetIndex());
    army->UpdateFlag();
    EXPECT_EQ(army->GetPictures().flagPicture, own);

    // A trespasser shows the exiled flag, except in a battle.
    army->trespassing = 1;
    army->UpdateFlag();
    EXPECT_EQ(army->GetPictures().flagPicture, kExiledFlagPicture);
    CKVCombat battle(1);
    // The army still trespasses here, and no UpdateFlag call follows: joining the fight must
    // itself bring the country's flag back.
    Fight(*army, battle, 0);
    EXPECT_EQ(army->GetPictures().flagPicture, own) << "a trespassing army in a battle";
    battle.End();
    army->trespassing = 0;

    // The emperor's units wave the empire's flag unless the country keeps
    // its own.
    SetEmperorIndex(a.GetIndex());
    army->UpdateFlag();
    EXPECT_EQ(army->GetPictures().flagPicture, kEmpireFlagPicture);
    // The country is still the emperor's, so this preference alone changes the choice.
    a.preferences->flags.SetFlag("[ZRK_no_HREflag]");
    army->UpdateFlag();
    EXPECT_EQ(army->GetPictures().flagPicture, own);
    SetEmperorIndex(0);

    // A retreat shows its flag until the route ends.
    army->ShowRetreatFlag();
    EXPECT_EQ(army->retreating, 1);
    // Two steps are needed to tell moving from arriving: after province 2 the route still holds 5,
    // and only the second move empties it and clears the retreat.
    Path(*army, {2, 5});
    Move(*army, 2);
    EXPECT_EQ(army->GetPictures().flagPicture, kRetreatFlagPicture) << "still on its way";
    Move(*army, 5);
    EXPECT_EQ(army->GetPictures().flagPicture, own);
    EXPECT_EQ(army->retreating, 0);
}

// The limits are strict and the rows sit on them. 0.8f is about 0.80000001, so against a double
// 0.8 it would count as above and give band 0; against 0.8f it is equal and falls to band 1. The
// same holds for 0.6f and 0.2f.
TEST_F(UnitPicturesTest, TheMoraleColourBandsCompareSinglePrecisionRatios) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 2000;
    army->trespassing = 1;  // a target of 1: the ratio is the morale
    // The pixel format outlives the test, so it is saved here and restored at the end.
    const std::int32_t format = GetPixelFormat();
    SetPixelFormat(kPixelFormat565);
    struct Case {
        float ratio;
        std::int32_t band;
    };
    for (const Case c : {Case{0.81f, 0}, Case{0.8f, 1}, Case{0.61f, 1}, Case{0.6f, 2}, Case{0.2f, 4}}) {
        army->morale = c.ratio;
        EXPECT_EQ(army->GetStatusBarBand(), c.band) << c.ratio;
        EXPECT_EQ(army->GetMoraleBarColour(), GetStatusBarBandPixel(c.band)) << c.ratio;
    }
    EXPECT_EQ(GetStatusBarBandPixel(0), PixelFromRGB(0, 255, 0)) << "the built-in statusbar_max";
    EXPECT_EQ(GetStatusBarBandPixel(4), PixelFromRGB(255, 0, 0)) << "the built-in statusbar_min";

    // The bands follow the style's interface colours.
    SetInterfaceStyle("plain");
    data.Write("db/interface/gfx/plain/interface_colors.txt",
               "draw = {\n\tstatusbar_max = { 0 0 255 }\n\tstatusbar_min = { 10 20 30 }\n}\n");
    // The colours are loaded after the style is chosen and its file written, since the style names
    // the folder that is read.
    CreateInterfaceColours();
    EXPECT_EQ(GetStatusBarBandPixel(0), PixelFromRGB(0, 0, 255));
    EXPECT_EQ(GetStatusBarBandPixel(2), PixelFromRGB(255, 255, 0)) << "a band the file leaves";
    EXPECT_EQ(GetStatusBarBandPixel(4), PixelFromRGB(10, 20, 30));
    // 0.9 lies above 0.8, so the unit takes band 0, which is now blue.
    army->morale = 0.9f;
    EXPECT_EQ(army->GetMoraleBarColour(), PixelFromRGB(0, 0, 255));
    DestroyInterfaceColours();
    SetInterfaceStyle("");
    SetPixelFormat(format);
}

TEST_F(UnitPicturesTest, TheRouteArrowOfASelectedUnitGrowsAndShrinksWithItsRoute) {
    // Locals are destroyed in reverse order, so on an early exit the selection goes first, then
    // the army, and the list is still there when the arrow leaves it.
    CDisplayList list;
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 2000;
    // Returns copies of the entries that have something to draw, so it must be called again after
    // each change.
    const auto entries = [&] {
        std::vector<CDrawEntry> found;
        list.ForEach([&](CDrawEntry* entry) {
            if (entry != nullptr && entry->drawable != nullptr) found.push_back(*entry);
        });
        return found;
    };

    // Not selected: no arrow.
    Path(*army, {2});
    EXPECT_TRUE(entries().empty());
    army->StopMovement();

    CKVSelectedUnitList selection;
    selection.AddAndSelect(army.get());
    EXPECT_EQ(army->selected, 1);
    EXPECT_TRUE(entries().empty()) << "selected without a route";
    Path(*army, {2, 5});
    ASSERT_EQ(entries().size(), 1u);
    // The unit keeps this arrow through deselecting and reselecting, so the pointer serves until
    // the army is destroyed.
    CKVArrow2* arrow = army->GetRouteArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(entries()[0].drawable, arrow);
    EXPECT_EQ(entries()[0].order, 350);
    EXPECT_EQ(entries()[0].pass, 0);
    EXPECT_EQ(arrow->GetDrawn(), 1) << "a new route grows from its start";
    ASSERT_EQ(arrow->GetPoints().size(), 3u) << "the picture's place and two provinces";
    EXPECT_EQ(arrow->GetPoints()[1].x, 1100);

    // The picture now stands in province 2, so the points left are x 1100 and 1200.
    Move(*army, 2);
    ASSERT_EQ(arrow->GetPoints().size(), 2u) << "a step taken drops a point";
    EXPECT_EQ(arrow->GetPoints()[0].x, 1100);
    // With false the new province goes behind the remaining 5 instead of replacing it, giving the
    // picture's place, 5 and 2.
    Path(*army, {2}, false);
    EXPECT_EQ(arrow->GetPoints().size(), 3u) << "an appended province extends it";
    EXPECT_EQ(entries().size(), 1u);

    // Deselected it leaves the list; selected again it shows whole.
    selection.DeselectAll();
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(arrow->IsShown());
    EXPECT_TRUE(arrow->GetPoints().empty());
    selection.AddAndSelect(army.get());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(arrow->GetDrawn(), arrow->GetOutlineCount());
    // Without this, a drawn count of 1 could pass as whole when the arrow had only begun to grow.
    EXPECT_GT(arrow->GetOutlineCount(), 1);

    // Stopping hides it; a unit that goes takes its arrow out of the list.
    army->StopMovement();
    EXPECT_TRUE(entries().empty());
    Path(*army, {2});
    EXPECT_EQ(entries().size(), 1u);
    // The selection holds a plain pointer to the army, so it is emptied before the army is
    // destroyed.
    selection.RemoveAll();
    army.reset();
    EXPECT_TRUE(entries().empty());
}

}  // namespace
