/*
 * Checks how a unit sprite finds its picture. Type, country, action, direction and level form a
 * look, definition files in the units folder are named after looks, and the definition with an
 * equal look supplies the picture and its settings. Tests of the plain functions hash a look,
 * parse a file name and pick a direction. Others write a folder and let the first sprite, or the
 * global state, load definitions that later sprites share. The rest switch province flags, game
 * state, map mode and front end to see when sprites tied to provinces draw or ask to be removed.
 */
#include "shell/unit_sprite.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "core/event_kinds.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/global.h"
#include "map_sprite_fixture.h"
#include "shell/media_random.h"

namespace {

class UnitSpriteTest : public test::MapSpriteTest {
protected:
    void SetUp() override {
        MapSpriteTest::SetUp();
        WritePalette("units.bmp");
    }
    void TearDown() override {
        // The mod folder is a global setting, and leaving it set would let the next test read this
        // one's mod.
        set_mod_dir(nullptr);
        MapSpriteTest::TearDown();
    }
};

TEST(UnitSpriteNames, LooksHashIntoTheirBucket) {
    struct Case {
        UnitSpriteLook look;
        // The sum is type + 8 × country + 32 × action + 128 × direction + 512 × level, modulo 511.
        // The first row gives 672 − 511 = 161. The arithmetic is unsigned and wraps at 32 bits, so
        // negative or huge fields still give a bucket from 0 to 510.
        std::uint32_t bucket;
    } cases[] = {
        {{0, 0, 1, 1, 1}, 161},  // 0 + 0 + 32 + 128 + 512
        {{19, 0, 27, 10, 1}, (19 + 27 * 32 + 10 * 128 + 512) % 511},
        {{3, 0, 0, 10, 1}, (3 + 1280 + 512) % 511},
        {{0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 0, -1}, (4294967296u - 512u) % 511},  // unsigned arithmetic
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
         (2147483647u + 2147483647u * 8u + 2147483647u * 32u + 2147483647u * 128u + 2147483647u * 512u) % 511},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitSpriteBucket(c.look), c.bucket) << c.look.type << " " << c.look.level;
}

TEST(UnitSpriteNames, FileNamesGiveTheFiveAttributes) {
    // Gives country 5 a tag, so that c-fra in either letter case finds it while c-xyz finds
    // nothing.
    SetCountryTag(5, "FRA");
    struct Case {
        const char* name;
        // A part missing from the name keeps its value for none: type 19, country 0, action 27,
        // direction 10, and level 1. The level is the number that follows l-: no digits give 0, 2x
        // gives 2, a minus sign is kept, and a number too long for an int is held at INT_MAX.
        UnitSpriteLook look;  // type, country, action, direction, level
    } cases[] = {
        {"t-city a-stand.spr", {3, 0, 0, 10, 1}},
        // The action runs to the ".", so it names no action; d- is found
        // inside it all the same.
        {"t-army a-walk_d-ne.spr", {0, 0, 27, 1, 1}},
        {"t-army a-walk d-ne c-fra l-2.spr", {0, 5, 1, 1, 2}},
        {"T-Navy A-Fire D-SW C-Fra L-3.SPR", {1, 5, 2, 5, 3}},
        {"t-adj-strait.spr", {15, 0, 27, 10, 1}},
        {"t-adj-winter l-4.spr", {17, 0, 27, 10, 4}},
        {"t-manu a-siegetower d-r.spr", {13, 0, 25, 9, 1}},
        {"t-ship a-ship d-x.spr", {19, 0, 16, 10, 1}},  // unknown names give none
        {"c-xyz t-army.spr", {0, 0, 27, 10, 1}},        // unknown tag: country 0
        {"t-army l-.spr", {0, 0, 27, 10, 0}},
        {"t-army l--7.spr", {0, 0, 27, 10, -7}},
        {"t-army l-99999999999999999999.spr", {0, 0, 27, 10, INT_MAX}},
        {"t-army l-2x.spr", {0, 0, 27, 10, 2}},
        {"nothing.spr", {19, 0, 27, 10, 1}},
        {"", {19, 0, 27, 10, 1}},
    };
    for (const Case& c : cases) {
        const UnitSpriteLook look = ParseUnitSpriteFileName(c.name);
        EXPECT_EQ(look, c.look) << c.name << ": " << look.type << " " << look.country << " "
                                << look.action << " " << look.direction << " " << look.level;
    }
    // The tags are global, so country 5 must not keep its tag for other tests.
    ResetCountryTags();
}

TEST(UnitSpriteNames, DirectionsBetweenPoints) {
    struct Case {
        // Directions count clockwise in eighths from 0 for north, with y growing downwards. A way
        // that rises 3 in 10 still counts as east, and one that rises 5 in 10 counts as
        // north-east.
        int x1, y1, x2, y2, direction;
    } cases[] = {
        {0, 0, 10, 0, 2},  {0, 0, 0, -10, 0}, {0, 0, 10, -10, 1}, {0, 0, -10, 10, 5},
        {0, 0, 0, 10, 4},  {0, 0, -10, 0, 6}, {0, 0, -10, -10, 7}, {0, 0, 10, 10, 3},
        {0, 0, 0, 0, 2},   // no way to go: east
        {5, 5, 100, 4, 2}, {0, 0, 10, -3, 2}, {0, 0, 10, -5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionBetween(c.x1, c.y1, c.x2, c.y2), c.direction)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST_F(UnitSpriteTest, TheFirstUnitSpriteLoadsTheDefinitions) {
    // The file name says which look the definition is for, while the bitmap, the frame count and
    // the extra keys say how it shows.
    WriteDefinition("t-army a-walk d-ne l-1.spr", "army.bmp", 4, " speed = 9 origin = { x = 2 y = 3 }\n");
    WriteDefinition("t-city a-stand.spr", "city.bmp", 2, " static = yes\n");
    WriteDefinition("t-navy.spr", "navy.bmp", 1, "");
    data.Write("gfx/map/units/readme.txt", "not a definition");

    SeedGameRandom(5);
    const std::uint64_t game = GameRandom().GetState();
    // The constructor loads the folder when no definitions are there yet, so the files have to be
    // written before it.
    auto unit = std::make_unique<CUnitSprite>();
    EXPECT_EQ(unit->GetName(), std::string("d"));
    EXPECT_EQ(CountUnitSpriteDefinitions(), 3);
    EXPECT_EQ(CountLiveUnitSprites(), 4);
    EXPECT_EQ(GameRandom().GetState(), game) << "map sprites leave the game's sequence alone";

    // The default look (none of everything) has no definition.
    EXPECT_EQ(unit->GetLook(), (UnitSpriteLook{19, 0, 27, 10, 1}));
    EXPECT_STREQ(unit->GetSpriteWorld().GetImage()->GetFileName(), kEmptyImageName);

    unit->SetAppearance(0, 0, 1, 1, 1);
    // The reference is kept through the look changes below, because the unit changes this object
    // in place.
    CSpriteWorld& world = unit->GetSpriteWorld();
    EXPECT_STREQ(world.GetImage()->GetFileName(), "gfx\\map\\units\\bmp\\army.bmp");
    EXPECT_EQ(world.GetFrameCount(), 4);
    EXPECT_EQ(world.GetOrigin(), (Point{2, 3}));
    EXPECT_EQ(world.GetSpeed(), 9);
    EXPECT_EQ(world.GetTicksPerFrame(), 9);
    EXPECT_FALSE(world.IsStatic());
    // The definition and the unit share one picture.
    const UnitSpriteLook armyLook{0, 0, 1, 1, 1};
    EXPECT_EQ(FindUnitSpriteDefinition(armyLook)->GetSpriteWorld().GetImage(), world.GetImage());
    EXPECT_EQ(world.GetImage()->GetRefCount(), 2);

    // A look without a definition leaves the sprite as it was.
    world.SetFrame(3);
    unit->SetDirection(5);
    // The new direction is stored even though there is no picture for it.
    EXPECT_EQ(unit->GetDirection(), 5);
    EXPECT_STREQ(world.GetImage()->GetFileName(), "gfx\\map\\units\\bmp\\army.bmp");
    EXPECT_EQ(world.GetFrame(), 3);

    // The country comes before the type here, while UnitSpriteLook lists the type first. So this
    // is country 0 and type 3, the look that t-city a-stand.spr parses to.
    unit->SetAppearance(0, 3, 0, 10, 1);
    EXPECT_STREQ(world.GetImage()->GetFileName(), "gfx\\map\\units\\bmp\\city.bmp");
    EXPECT_TRUE(world.IsStatic());
    unit->SetType(1);
    // Type 1 with action 0 has no definition, so the city picture stays until action 27 completes
    // the look of t-navy.spr.
    unit->SetAction(27);
    EXPECT_STREQ(world.GetImage()->GetFileName(), "gfx\\map\\units\\bmp\\navy.bmp");
    EXPECT_FALSE(world.IsStatic());
    // A new definition replaces the settings as a whole: its file names no speed, so the default
    // 25 applies, and the city's static flag is gone.
    EXPECT_EQ(world.GetSpeed(), 25);

    CreateProvinceArray();
    GetProvince(7)->SetArmyPosition(70, 80);
    unit->PlaceAtProvince(7);
    EXPECT_EQ(world.GetWorldPosition(), (Point{70, 80}));
    unit->SetWorldPosition(1, 2);
    EXPECT_EQ(world.GetWorldPosition(), (Point{1, 2}));

    unit.reset();
    EXPECT_EQ(CountLiveUnitSprites(), 3);
    FreeUnitSpriteDefinitions();
    EXPECT_EQ(CountLiveUnitSprites(), 1);
    EXPECT_FALSE(HasUnitSpriteDefinitions());
    // The unit and the definitions shared the pictures, and with both gone no user is left to keep
    // one in the cache.
    EXPECT_EQ(CountCachedImages(), 0);
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(UnitSpriteTest, TheGlobalStateLoadsAndFreesTheDefinitions) {
    WriteDefinition("t-army.spr", "army.bmp", 1, "");
    {
        CKVGlobal global;
        global.Init();
        EXPECT_TRUE(HasUnitSpriteDefinitions());
        EXPECT_EQ(CountLiveUnitSprites(), 2);
        global.Release();
        EXPECT_FALSE(HasUnitSpriteDefinitions());
        EXPECT_EQ(CountLiveUnitSprites(), 0);
        // Re-initialisation loads them again.
        WriteDefinition("t-navy.spr", "navy.bmp", 1, "");
        global.Init();
        // The file written after the release is found as well, so the folder is listed anew
        // instead of the old list being reused.
        EXPECT_EQ(CountUnitSpriteDefinitions(), 2);
    }
    // Nothing released the second set by hand, so leaving the block has to free it.
    EXPECT_EQ(CountLiveUnitSprites(), 0);
    EXPECT_EQ(CountCachedImages(), 0);

    // A unit sprite that outlives the release does not keep the next one
    // from loading the definitions.
    auto survivor = std::make_unique<CUnitSprite>();
    FreeUnitSpriteDefinitions();
    // The survivor goes only after the definitions it was made with, and the next sprite then has
    // to read the folder again.
    survivor.reset();
    CUnitSprite next;
    EXPECT_TRUE(HasUnitSpriteDefinitions());
    // Type 0 with the other values left at none is exactly the look of t-army.spr.
    next.SetType(0);
    EXPECT_STREQ(next.GetSpriteWorld().GetImage()->GetFileName(), "gfx\\map\\units\\bmp\\army.bmp");
}

TEST_F(UnitSpriteTest, NoDefinitionAtAllIsShown) {
    CUnitSprite unit;
    // The box is the only consequence: the constructor still finishes and the unit can be
    // destroyed as usual.
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find(" No sprites found! "), std::string::npos) << dialog.LastText();
    EXPECT_EQ(CountUnitSpriteDefinitions(), 0);
}

TEST_F(UnitSpriteTest, ManyDamagedDefinitionsShowEachKindOfBoxOnce) {
    // A folder of damaged definitions: one box of each kind for the whole
    // folder, the rest counted in the mod log.
    for (int i = 0; i < 40; ++i) {
        // The level in the name gives each file its own look. These files fail on an unknown
        // field, the ones below on the missing sprite keyword, which makes two kinds of error with
        // 40 files each.
        WriteDefinition("t-army l-" + std::to_string(i) + ".spr", "army.bmp", 1, " colour = red\n");
        data.Write("gfx/map/units/t-navy l-" + std::to_string(i) + ".spr", "spirit = { }\n");
    }
    // Started before the unit is made, because its constructor is what reads the folder.
    data.StartModLog();
    CUnitSprite unit;
    const std::string log = data.TakeModLog();
    // Damaged files still count as definitions: 40 + 40.
    EXPECT_EQ(CountUnitSpriteDefinitions(), 80);
    EXPECT_EQ(dialog.ShownCount(), 2) << dialog.LastText();
    // The 40 includes the error that was shown in a box.
    EXPECT_NE(log.find("40 errors of one kind (SpriteWorld : Unexpected field)"), std::string::npos) << log;
    EXPECT_NE(log.find("40 errors of one kind (Sprite keyword not found..)"), std::string::npos) << log;

    // The next reading of the folder shows its boxes again.
    FreeUnitSpriteDefinitions();
    // Reading the folder again adds two boxes, one of each kind, to the two shown before.
    CreateUnitSpriteDefinitions();
    EXPECT_EQ(dialog.ShownCount(), 4);
}

TEST_F(UnitSpriteTest, AModsDefinitionsComeFirstAndItsCopyWins) {
    WriteDefinition("t-army.spr", "army.bmp", 3, "");
    // The two copies differ in their frame count, 3 against 2, which tells below which one was
    // read.
    WriteDefinition("t-army.spr", "army.bmp", 2, "", 200, "mods/big/");
    // Has to come before the unit, since the folders are searched when it is constructed.
    set_mod_dir("big");
    CUnitSprite unit;
    // Listed in both folders, read twice, both times from the mod's copy.
    EXPECT_EQ(CountUnitSpriteDefinitions(), 2);
    unit.SetType(0);
    EXPECT_EQ(unit.GetSpriteWorld().GetFrameCount(), 2);
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(UnitSpriteTest, UnitPicturesAreRunLengthEncodedAndFade) {
    WriteDefinition("t-army.spr", "army.bmp", 2, "");
    SetView(0, 0, 0);
    CFadingProvinceSprite fading(3);
    fading.SetType(0);
    CSpriteWorld& world = fading.GetSpriteWorld();
    ASSERT_NE(world.GetImage()->GetRunLengthTable(), nullptr);
    // Without transparent pixels the whole box is hit.
    world.SetPosition(20, 20);
    world.SetOrigin(0, 0);
    EXPECT_TRUE(world.HitTest(20, 20));

    struct Step {
        // The fade lasts 180 ticks, and the opacity is 32 × (180 − elapsed) / 180: 16 after 90
        // ticks and 8 after 135. At 179 the fraction is below 1 but the opacity is still 1. At 180
        // it is 0 and the answer turns from 0 to 1, and later ticks leave both unchanged.
        std::int32_t ticks, opacity, answer;
    } steps[] = {{0, 32, 0}, {90, 16, 0}, {45, 8, 0}, {44, 1, 0}, {1, 0, 1}, {10, 0, 1}};
    for (const Step& step : steps) {
        // The event carries the ticks of one step and not a total. The sprite adds them up, which
        // gives 190 at the end.
        CKVAnimTickEvent tick(step.ticks);
        EXPECT_EQ(fading.HandleEvent(&tick), step.answer) << "after " << fading.GetElapsed();
        EXPECT_EQ(world.GetOpacity(), step.opacity) << "after " << fading.GetElapsed();
    }
    EXPECT_EQ(fading.GetElapsed(), 190);
}

class ProvinceSpriteTest : public UnitSpriteTest {
protected:
    void SetUp() override {
        UnitSpriteTest::SetUp();
        WriteDefinition("t-adj-winter.spr", "ice.bmp", 1, "");
        WriteDefinition("t-adj-strait.spr", "strait.bmp", 1, "");
        WriteDefinition("t-army.spr", "army.bmp", 1, "");
        CreateProvinceArray();
        game = std::make_unique<CKVGame>();
        // The sprites tied to provinces draw only while a game is running, so without this the
        // later checks could not see one.
        game->SetRunning(true);
        SetView(0, 0, 0);
    }
    void TearDown() override {
        game.reset();
        UnitSpriteTest::TearDown();
    }
    // Draws the sprite on a clean screen: whether anything showed.
    bool Shows(CUnitSprite& sprite) {
        // The count below takes in whatever is on the screen, so pixels of an earlier draw would
        // pass for this one.
        ClearScreen();
        sprite.Draw(0);
        return DrawnPixels() > 0;
    }
    // Returns a reference without a null check, so it may be used only with ids that have a
    // record.
    static CProvince& Province(int id) { return *GetProvince(id); }

    std::unique_ptr<CKVGame> game;
};

TEST_F(ProvinceSpriteTest, AWinterCrossingShowsOnlyInWinter) {
    CAdjSprite crossing(9);
    crossing.SetType(kUnitTypeAdjWinter);
    crossing.SetWorldPosition(50, 50);
    EXPECT_FALSE(Shows(crossing)) << "unknown province";
    // The flags go on one at a time: known alone is not enough, known and winter show the crossing
    // in the half style, and visible on top of them makes the style normal.
    Province(9).SetKnown(true);
    EXPECT_FALSE(Shows(crossing)) << "summer";
    Province(9).SetWinter(true);
    EXPECT_TRUE(Shows(crossing));
    EXPECT_EQ(crossing.GetSpriteWorld().GetDrawStyle(), kDrawStyleHalf) << "not visible";
    Province(9).SetVisible(true);
    EXPECT_TRUE(Shows(crossing));
    EXPECT_EQ(crossing.GetSpriteWorld().GetDrawStyle(), kDrawStyleNormal);

    // A strait shows in any season; nothing shows outside a running game
    // or once the game has ended.
    crossing.SetType(kUnitTypeAdjStrait);
    Province(9).SetWinter(false);
    EXPECT_TRUE(Shows(crossing));
    // The two game states are tried separately, ended while running and then stopped while not
    // ended, so each is shown to block the drawing alone.
    game->SetEnded(true);
    EXPECT_FALSE(Shows(crossing));
    game->SetEnded(false);
    game->SetRunning(false);
    EXPECT_FALSE(Shows(crossing));
}

TEST_F(ProvinceSpriteTest, ACrossingOfSeveralProvincesShowsWhenOneIsKnown) {
    CAdjSprite crossing(0);
    crossing.SetType(kUnitTypeAdjStrait);
    crossing.AddProvince(4);
    crossing.AddProvince(6);
    crossing.AddProvince(5000);  // no such province: never known
    crossing.SetWorldPosition(50, 50);
    struct Case {
        // One known province is enough to show the crossing, but the normal style needs a province
        // that is both known and visible. In the fourth row province 4 is only known and province
        // 6 only visible, so the style is half.
        bool known4, visible4, known6, visible6;
        bool shows;
        std::int32_t style;
    } cases[] = {
        {false, false, false, false, false, kDrawStyleNormal},
        {false, true, false, false, false, kDrawStyleNormal},  // seen but not known
        {true, false, false, false, true, kDrawStyleHalf},
        {true, false, false, true, true, kDrawStyleHalf},      // the visible one is unknown
        {true, false, true, true, true, kDrawStyleNormal},
        {false, false, true, true, true, kDrawStyleNormal},
    };
    for (const Case& c : cases) {
        Province(4).SetKnown(c.known4);
        Province(4).SetVisible(c.visible4);
        Province(6).SetKnown(c.known6);
        Province(6).SetVisible(c.visible6);
        SCOPED_TRACE(testing::Message() << c.known4 << c.visible4 << c.known6 << c.visible6);
        // Runs before the style is checked, because the draw inside it settles the style.
        EXPECT_EQ(Shows(crossing), c.shows);
        EXPECT_EQ(crossing.GetSpriteWorld().GetDrawStyle(), c.style);
    }
}

TEST_F(ProvinceSpriteTest, AFadingSpriteShowsOnAVisibleProvinceInProvinceModes) {
    CFadingProvinceSprite fading(8);
    fading.SetType(0);
    fading.SetWorldPosition(50, 50);
    Province(8).SetKnown(true);
    EXPECT_FALSE(Shows(fading)) << "not visible";
    Province(8).SetVisible(true);
    EXPECT_FALSE(Shows(fading)) << "the map mode shows no province sprites";
    // With this flag the map mode lets province sprites draw. Nothing else changes from the line
    // above, so the flag alone makes the difference.
    CGameMapBase::SetMapModeFeatureFlags(0x1);
    EXPECT_TRUE(Shows(fading));
    // Visible without known is not enough here either.
    Province(8).SetKnown(false);
    EXPECT_FALSE(Shows(fading));
}

TEST_F(ProvinceSpriteTest, ProvinceSpritesGoWhileTheFrontEndShows) {
    CAdjSprite crossing(1);
    CFadingProvinceSprite fading(1);
    CKVAnimTickEvent tick(1);
    EXPECT_EQ(crossing.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(fading.HandleEvent(&tick), kEventNotTaken);
    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    // The sprites are local variables, so HandleEvent itself must not delete them. The answer
    // leaves removal and deletion to whoever sent the event.
    EXPECT_EQ(crossing.HandleEvent(&tick), kEventRemoveAndDelete);
    EXPECT_EQ(fading.HandleEvent(&tick), kEventRemoveAndDelete);
}

}  // namespace
