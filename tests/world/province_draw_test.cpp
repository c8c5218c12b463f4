// The province on the map, on an off-screen back buffer: the settlement
// with its pictures where the province puts them, fogged out of sight,
// the siege marker and bar, constructions with their progress bars, the
// map's pass over the provinces on screen and the markers it asks for,
// and the city picture's set by culture and natives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/identity.h"
#include "core/timer.h"
#include "game/scenario_information.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/map_symbols.h"
#include "military/combat.h"
#include "military/status_bar.h"
#include "military/unit.h"
#include "shell/map_sprite_fixture.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "world/Culture.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/map_modes.h"
#include "world/map_render.h"
#include "world/port.h"
#include "world/trading_post.h"
#include "world/world_databases.h"

namespace {

// Palette indices of the test pictures, apart enough to stay apart in 565.
constexpr std::uint8_t kCityIndex = 16;
constexpr std::uint8_t kFortifiedCityIndex = 32;
constexpr std::uint8_t kCultureCityIndex = 48;
constexpr std::uint8_t kVillageIndex = 64;
constexpr std::uint8_t kNativesVillageIndex = 80;
constexpr std::uint8_t kSiegeMarkerIndex = 96;
constexpr std::uint8_t kConstructionIndex = 112;
constexpr std::uint8_t kManufactoryIndex = 128;
constexpr std::uint8_t kStabilityIndex = 144;
constexpr std::uint8_t kBarrackIndex = 160;
constexpr std::uint8_t kLootIndex = 176;
constexpr std::uint8_t kTradingPostIndex = 192;
constexpr std::uint8_t kFlagIndex = 208;
constexpr std::uint8_t kShieldIndex = 224;
constexpr std::uint8_t kBandIndex = 240;
// The multiples of 16 up to 240 are used up, so the last two pictures take values half a step
// away: 8 lies 8 below the city's 16, and 248 lies 8 above the band's 240.
constexpr std::uint8_t kStormIndex = 8;
constexpr std::uint8_t kPortIndex = 248;

// Fixture with one country, number 3, and at most one city in province 7. The pictures each have
// their own palette index, so a test can tell from a colour on the back buffer which picture was
// drawn and where. Provinces get raw pointers to the owner and the city, which the fixture keeps
// alive until TearDown() has unlinked them.
class ProvinceDrawTest : public test::MapSpriteTest {
protected:
    // The order matters: the picture files must exist before CreateUnitSpriteDefinitions() reads
    // them, and the provinces and identity registries must exist before a test places a city or
    // gives a combat its ID. A test that writes further definitions later has to free and create
    // the definitions again.
    void SetUp() override {
        MapSpriteTest::SetUp();
        WritePalette("units.bmp");
        // These tags tie country numbers to file names: 4 is the AAA of the culture's city picture
        // and 9 the NAT of the natives' village. BBB, number 7, gets no city picture on purpose,
        // so that a test can watch the fallback to the common one.
        SetCountryTag(4, "AAA");
        SetCountryTag(7, "BBB");
        SetCountryTag(9, "NAT");
        WriteDefinition("t-city a-fort0 l-3.spr", "city.bmp", 4, "", kCityIndex);
        WriteDefinition("t-city a-fort0 l-3 c-AAA.spr", "city_aaa.bmp", 4, "", kCultureCityIndex);
        WriteDefinition("t-city.spr", "village.bmp", 2, "", kVillageIndex);
        WriteDefinition("t-city c-NAT l-4.spr", "village_nat.bmp", 2, "", kNativesVillageIndex);
        WriteDefinition("t-city a-fort1 l-3.spr", "city1.bmp", 4, "", kFortifiedCityIndex);
        // The number is the count of frames. The siege marker needs four because the tests expect
        // frame 0 for a cover without strength and frame 3 for a strong full siege.
        WriteDefinition("t-fire.spr", "fire.bmp", 4, "", kSiegeMarkerIndex);
        WriteDefinition("t-build a-fort0.spr", "build.bmp", 2, "", kConstructionIndex);
        WriteDefinition("t-manu a-weap.spr", "manu.bmp", 1, "", kManufactoryIndex);
        // The stability marker stands off the city's middle.
        WriteDefinition("t-stability.spr", "stability.bmp", 7, " origin = { x = 20 y = 0 }\n", kStabilityIndex);
        WritePalette("palette_flag.bmp");
        WritePalette("palette_shield.bmp");
        // A flag is a strip of 25 waving frames of 4 x 4.
        WritePicture8("gfx/map/flags/flag_OWN.bmp", 4 * 25, 4, kFlagIndex);
        WritePicture8("gfx/map/shields/classic/small/smallshield_OWN.bmp", 4, 4, kShieldIndex);
        WriteDefinition("t-barrack.spr", "barrack.bmp", 1, "", kBarrackIndex);
        WriteDefinition("t-loot.spr", "loot.bmp", 2, "", kLootIndex);
        WriteDefinition("t-tpost.spr", "tpost.bmp", 1, "", kTradingPostIndex);
        CreateUnitSpriteDefinitions();
        CreateProvinceArray();
        SetView(0, 0, 0);
        SetCurrentDate(GameDate{0, 0, 1500});
        InitIdentityRegistries(kNullID);
        // The tag has to match the OWN in the flag and shield file names written above, or country
        // 3 would have no pictures to show.
        SetCountryTag(3, "OWN");
        owner = std::make_unique<CKVCountry>(3);
        CGameMapBase::SetMapModeFeatureFlags(0);
    }
    // Provinces are unlinked first because they hold plain pointers to the city and the owner,
    // which would dangle once the two are reset. Both objects die while the identity registries
    // still exist. The global date, emperor, style and map mode flags are put back so that the
    // next test does not inherit them.
    void TearDown() override {
        // The loop covers the whole array and not just province 7, since a test may have placed
        // something in another province.
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
            CProvince* p = GetProvinceByIndex(id);
            p->SetCity(nullptr);
            p->SetOwner(nullptr);
            p->SetController(nullptr);
        }
        city.reset();
        owner.reset();
        FreeIdentityRegistries();
        SetCurrentDate(GameDate{});
        SetEmperorIndex(0);
        SetInterfaceStyle("");
        CGameMapBase::SetMapModeFeatureFlags(0);
        MapSpriteTest::TearDown();
    }

    // Province 7, known and visible, with its sites apart: the city at
    // (40, 40), the army at (100, 40), the manufactory at (160, 40).
    CProvince& Province() {
        // No owner is set here, so a test can use the province as wild land. The sites lie 60
        // pixels apart, far more than the reach of Near(), so a picture at one site is not
        // mistaken for one at the next.
        CProvince& p = *GetProvince(7);
        p.SetKnown(true);
        p.SetVisible(true);
        p.SetSites(Point{40, 40}, Point{100, 40}, Point{160, 40});
        return p;
    }
    // A full city of the owner in province 7.
    CKVCity& OwnedCity(float population = 6000.0f) {
        CProvince& p = Province();
        p.SetOwner(owner.get());
        p.SetController(owner.get());
        city = std::make_unique<CKVCity>();
        city->SetPopulation(population);
        city->PlaceInProvince(7);
        return *city;
    }

    // Whether the colour shows within 6 pixels of the screen point.
    static bool Near(Point at, std::uint16_t colour) {
        for (int y = at.y - 6; y <= at.y + 6; ++y)
            for (int x = at.x - 6; x <= at.x + 6; ++x)
                if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight && Screen(x, y) == colour) return true;
        return false;
    }
    // How many pixels of the screen show the colour.
    static int Count(std::uint16_t colour) {
        int n = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) n += Screen(x, y) == colour;
        return n;
    }

    std::unique_ptr<CKVCountry> owner;
    std::unique_ptr<CKVCity> city;
};

TEST_F(ProvinceDrawTest, TheSettlementsPicturesStandAtTheirSitesAndFadeOutOfSight) {
    CKVCity& c = OwnedCity();
    // There is a picture for fortress level 1 and none for level 2, so level 2 also checks that a
    // higher fortress still finds the fortified city.
    c.SetFortressLevel(2);
    c.improvements[CKVCity::kBarrack] = 1;
    c.manufactory = c.construction = CKVCity::kWeapons;
    CProvince& p = *GetProvince(7);

    EXPECT_EQ(p.DrawOnMap(0), 0);
    EXPECT_EQ(DrawnPixels(), 0) << "no flag, nothing drawn";

    // Flag 0x10 draws the settlement and 0x8 the manufactory. They are passed together here and
    // 0x10 alone further down, which shows that the manufactory depends on its own flag.
    p.DrawOnMap(0x10 | 0x8);
    EXPECT_TRUE(Near({40, 40}, Colour(kFortifiedCityIndex))) << "a fortress of level 2 shows the fortified city";
    EXPECT_FALSE(Near({40, 40}, Colour(kCityIndex)));
    // The marker's origin of x = 20 shifts it left of the city site: 40 - 20 = 20, with y
    // unchanged at 40.
    EXPECT_TRUE(Near({20, 40}, Colour(kStabilityIndex))) << "a full city's stability marker";
    // The flag stands 8 pixels right of the city site and 22 above it: 40 + 8 = 48 and 40 - 22 =
    // 18.
    EXPECT_TRUE(Near({48, 18}, Colour(kFlagIndex))) << "the controller's flag in sight";
    EXPECT_EQ(Count(Colour(kShieldIndex)), 0);
    EXPECT_TRUE(Near({100, 40}, Colour(kBarrackIndex)));
    EXPECT_TRUE(Near({160, 40}, Colour(kManufactoryIndex)));

    // Only the settlements' flag: no manufactory.
    ClearScreen();
    p.DrawOnMap(0x10);
    EXPECT_FALSE(Near({160, 40}, Colour(kManufactoryIndex)));
    EXPECT_EQ(Count(Colour(kLootIndex)), 0);
    // The screen is not cleared between the two passes. That does no harm, because the count just
    // before proved that no loot colour was there yet.
    p.looted = 1;
    p.DrawOnMap(0x10);
    EXPECT_TRUE(Near({40, 40}, Colour(kLootIndex)));
    p.looted = 0;

    // Out of sight the same pictures are drawn half bright.
    ClearScreen();
    p.SetVisible(false);
    p.DrawOnMap(0x10 | 0x8);
    EXPECT_FALSE(Near({40, 40}, Colour(kFortifiedCityIndex)));
    EXPECT_FALSE(Near({160, 40}, Colour(kManufactoryIndex)));
    // The full colours are gone, but something must still have been drawn; without this check an
    // empty screen would pass as well.
    EXPECT_GT(DrawnPixels(), 0);
    EXPECT_EQ(Count(Colour(kFlagIndex)), 0) << "out of sight the owner's shield";

    // A province the local player does not know shows nothing.
    ClearScreen();
    p.SetKnown(false);
    // All flag bits are set, so the province being unknown is the one thing that can hold the
    // drawing back.
    EXPECT_EQ(p.DrawOnMap(0xFFFFFFFF), 0);
    EXPECT_EQ(DrawnPixels(), 0);
}

TEST_F(ProvinceDrawTest, TheHarbourShowsOverItsUnitsWhileOneOfItsFleetsIsSelected) {
    WriteDefinition("t-port l-2.spr", "port.bmp", 1, "", kPortIndex);
    // The port's definition was written after SetUp() had read the others, so the definitions are
    // rebuilt to take it in.
    FreeUnitSpriteDefinitions();
    CreateUnitSpriteDefinitions();
    // The sea neighbour has to be set before the city is placed: the city gets its port from it,
    // and the assertion below stops the test if there is none.
    GetProvince(7)->SetSeaAdjacency(8);
    CKVCity& c = OwnedCity();
    CProvince& p = *GetProvince(7);
    ASSERT_NE(c.GetPort(), nullptr);
    CKVUnit fleet(true);
    // The list holds a pointer to a unit on the stack, so the test empties the list at the end,
    // before the unit goes out of scope.
    c.GetPort()->docked.AddTail(&fleet);
    const Point harbour = p.GetPortPosition();
    EXPECT_EQ(p.Draw(0x1), 0);
    EXPECT_FALSE(Near(harbour, Colour(kPortIndex)));
    fleet.selected = 1;
    // The return value counts what was drawn: 0 while the fleet is not selected, 1 for the harbour
    // once it is. Flag 0x1 is the units' flag.
    EXPECT_EQ(p.Draw(0x1), 1);
    EXPECT_TRUE(Near(harbour, Colour(kPortIndex)));
    EXPECT_EQ(p.Draw(0x10), 0) << "only with the units' flag";
    c.GetPort()->docked.RemoveAll();
}

TEST_F(ProvinceDrawTest, OutOfSightTheGamesOptionChoosesFlagShieldOrNothing) {
    OwnedCity();
    CProvince& p = *GetProvince(7);
    p.SetVisible(false);
    // Gives the 16-bit colour an index has when drawn half bright. Out of sight the flag and the
    // shield use this table, so a search for their normal colours would find nothing.
    const auto half = [&](std::uint8_t index) {
        return static_cast<std::uint16_t>(palette->GetHalfTable()[index]);
    };
    CKVScenarioInformation scenario;
    struct Case {
        std::int32_t option;
        bool flag;
        bool shield;
    };
    // Option 0 shows the shield, 1 the flag and 2 neither. The value -1 lies outside these and is
    // expected to behave like 0.
    for (const Case& k : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}, Case{-1, false, true}}) {
        scenario.options[kOptionFogOfWarOwner] = k.option;
        ClearScreen();
        p.DrawOnMap(0x10);
        EXPECT_EQ(Near({48, 18}, half(kFlagIndex)), k.flag) << k.option;
        EXPECT_EQ(Near({48, 18}, half(kShieldIndex)), k.shield) << k.option;
    }
    // In sight the flag, whatever the option.
    p.SetVisible(true);
    ClearScreen();
    p.DrawOnMap(0x10);
    EXPECT_TRUE(Near({48, 18}, Colour(kFlagIndex)));
}

TEST_F(ProvinceDrawTest, ATradingPostStandsAtTheCentreAndAColonyShowsNoStability) {
    CProvince& p = Province();
    p.SetCenterPosition(Point{200, 100});
    {
        // The post lives in a block of its own so that its destructor runs before the check below,
        // which proves that the province forgets the post when it dies.
        CKVTradingPost post;
        post.PlaceInProvince(7);
        p.DrawOnMap(0x10);
        EXPECT_TRUE(Near({200, 100}, Colour(kTradingPostIndex)));
    }
    EXPECT_EQ(p.GetTradingPost(), nullptr);

    ClearScreen();
    // 500 people make a colony, unlike the 6000 of the default. The settlement is still drawn, but
    // the stability marker has to stay away.
    OwnedCity(500.0f);
    p.DrawOnMap(0x10);
    EXPECT_EQ(Count(Colour(kStabilityIndex)), 0) << "a colony has no stability marker";
}

TEST_F(ProvinceDrawTest, TheStabilityMarkersFrameFollowsStability) {
    CKVCity& c = OwnedCity();
    struct Case {
        std::int32_t stability;
        std::int32_t frame;
    };
    // The frame is the stability limited to -3 to 3, plus 3, which gives the seven frames 0 to 6.
    // For example 2 gives 5, while -5 is held at -3 and gives 0, and 9 is held at 3 and gives 6.
    for (const Case& k : {Case{-5, 0}, Case{-3, 0}, Case{0, 3}, Case{2, 5}, Case{3, 6}, Case{9, 6}}) {
        ASSERT_TRUE(c.DrawStabilityMarker(k.stability, false));
        EXPECT_EQ(c.GetStabilitySprite()->GetSpriteWorld().GetFrame(), k.frame) << k.stability;
    }
}

TEST_F(ProvinceDrawTest, TheSiegeShowsItsProgressOnTheBarAndItsStateOnTheMarker) {
    CKVCity& c = OwnedCity();
    CProvince& p = *GetProvince(7);
    CKVCombat siege(4);
    // The city refers to its siege by ID and not by pointer, so the combat needs an ID before
    // SetSiegeCombat() can name it.
    siege.AssignNewID();
    c.SetSiegeCombat(siege.CKVDynamicObject::GetID());
    // A siege combat alone is not enough: with no unit on side 0 the city does not count as
    // besieged and nothing is drawn.
    EXPECT_FALSE(c.GetSiegeDisplay().besieged);
    EXPECT_EQ(p.Draw(0x200), 0) << "no besieger stands";

    CKVLandUnit besieger(owner.get());
    besieger.infantry() = 5000.0f;
    siege.sides[0].units.AddTail(&besieger);
    // The bar depends on this value being nonzero. It is set back to 0 further down to show the
    // marker without its bar.
    c.siegeState.breaches = 1;
    struct Case {
        std::int32_t progress;
        std::int32_t percent;
        std::int32_t step;
    };
    // The percentage is what is left of 12 steps, rounded down and held between 0 and 100:
    // progress 5 leaves 7 of 12, or 58.3, shown as 58. The colour step rises in bands, from 0 at
    // no progress to 1 at 1, 2 from 2, 3 from 5 and 4 from 8 on.
    for (const Case& k : {Case{-3, 100, 0}, Case{0, 100, 0}, Case{1, 91, 1}, Case{2, 83, 2}, Case{4, 66, 2},
                          Case{5, 58, 3}, Case{7, 41, 3}, Case{8, 33, 4}, Case{12, 0, 4}, Case{20, 0, 4}}) {
        c.siegeState.progress = k.progress;
        const CKVCity::SiegeDisplay d = c.GetSiegeDisplay();
        EXPECT_TRUE(d.bar);
        EXPECT_EQ(d.percent, k.percent) << k.progress;
        EXPECT_EQ(d.colourStep, k.step) << k.progress;
        EXPECT_EQ(d.markerFrame, 3) << "besiegers with strength in a full siege";
    }

    // Golden bar: half way (progress 6) fills 20 of the 40 usable pixels
    // in three rows; at the end at least 2 pixels stay.
    c.siegeState.progress = 6;
    EXPECT_EQ(p.Draw(0x200), 1);
    // Progress 6 leaves 50 percent, so 20 of 40 pixels in 3 rows make 60. It falls in the band of
    // colour step 3, so the count also checks the colour.
    EXPECT_EQ(Count(static_cast<std::uint16_t>(GetSiegeBarColour(3))), 60);
    EXPECT_TRUE(Near({40, 40}, Colour(kSiegeMarkerIndex)));
    ClearScreen();
    c.siegeState.progress = 12;
    p.Draw(0x200);
    // At progress 12 the share is 0 percent, yet a width of 2 pixels stays in each of the 3 rows,
    // which makes 6. The colour is now that of step 4.
    EXPECT_EQ(Count(static_cast<std::uint16_t>(GetSiegeBarColour(4))), 6);

    // Without a city value the bar stays away; a cover without strength
    // shows frame 0; out of sight nothing of the siege is drawn.
    ClearScreen();
    c.siegeState.breaches = 0;
    p.Draw(0x200);
    EXPECT_EQ(Count(static_cast<std::uint16_t>(GetSiegeBarColour(4))), 0);
    EXPECT_TRUE(Near({40, 40}, Colour(kSiegeMarkerIndex)));
    // The kind is changed on the living combat, so the display must read it afresh on each call
    // and not keep what it found earlier.
    siege.kind = 3;
    besieger.infantry() = 0.0f;
    EXPECT_EQ(c.GetSiegeDisplay().markerFrame, 0);
    ClearScreen();
    p.SetVisible(false);
    EXPECT_EQ(p.Draw(0x200), 0);
    EXPECT_EQ(DrawnPixels(), 0);
    // The besieger and the siege are locals while the city lives until TearDown(), so the list is
    // emptied and the city lets go of the siege before they are destroyed.
    siege.sides[0].units.RemoveAll();
    c.ClearSiegeCombat();
}

// A full siege's camp stands by the army site only while the province holds
// fewer than two combats; the assault's picture shows either way. A cover
// draws neither and gives the count of everything else.
TEST_F(ProvinceDrawTest, AFullSiegesCampGivesWayToABattleBesideIt) {
    CKVCity& c = OwnedCity();
    CProvince& p = *GetProvince(7);
    CKVLandUnit besieger(owner.get());
    besieger.infantry() = 5000.0f;
    // The province takes these combats through AddCombat(), so they are made on the heap and not
    // used again after RemoveCombat().
    auto* siege = new CKVCombat(kCombatCover);
    siege->AssignNewID();
    siege->sides[0].units.AddTail(&besieger);
    c.SetSiegeCombat(siege->CKVDynamicObject::GetID());
    p.AddCombat(siege);
    // Flags 0x1 and 0x10 draw the units and the settlement. As a cover the siege adds neither camp
    // nor assault picture, so this count is the base against which each case adds its 0 or 1.
    const std::int32_t others = p.Draw(0x11);
    const struct {
        const char* name;
        std::int32_t kind;
        bool battleBeside;
        std::int32_t picture;
    } cases[] = {
        {"a full siege alone", kCombatSiege, false, 1},
        {"a full siege beside a battle", kCombatSiege, true, 0},
        {"an assault beside a battle", kCombatAssault, true, 1},
    };
    for (const auto& k : cases) {
        siege->kind = k.kind;
        CKVCombat* battle = k.battleBeside ? new CKVCombat(kCombatLand) : nullptr;
        // The battle has no units, so it adds nothing to the count itself. It merely raises the
        // number of combats in the province to two, the point at which the camp gives way.
        if (battle != nullptr) p.AddCombat(battle);
        EXPECT_EQ(p.Draw(0x11), others + k.picture) << k.name;
        if (battle != nullptr) p.RemoveCombat(battle);
    }
    // The city drops its reference and the besieger leaves the list while the siege is still
    // there; the province gives up the combat last.
    c.ClearSiegeCombat();
    siege->sides[0].units.RemoveAll();
    p.RemoveCombat(siege);
}

TEST_F(ProvinceDrawTest, TheAnimationTickReachesTheSiegeMarkerAndTheLootPicture) {
    // A loot picture of two frames in two colours, a tick of 25 a frame.
    constexpr std::uint8_t kLootOtherIndex = 184;
    // Four rows of eight pixels hold two 4 x 4 frames side by side: columns 0 to 3 in the first
    // colour, 4 to 7 in the second. The colour on screen therefore tells which frame is shown.
    std::vector<std::vector<std::uint8_t>> rows(4, std::vector<std::uint8_t>(8, kLootIndex));
    for (auto& row : rows)
        for (int x = 4; x < 8; ++x) row[static_cast<std::size_t>(x)] = kLootOtherIndex;
    data.Write("gfx/map/units/bmp/loot2.bmp", test::MakeBmp8(rows));
    data.Write("gfx/map/units/t-loot.spr",
               "sprite = {\n bitmap = \"loot2.bmp\"\n frames = 2\n palette = \"units.bmp\"\n}\n");
    FreeUnitSpriteDefinitions();
    CreateUnitSpriteDefinitions();

    CKVCity& c = OwnedCity();
    CProvince& p = *GetProvince(7);
    CKVCombat siege(4);
    siege.AssignNewID();
    c.SetSiegeCombat(siege.CKVDynamicObject::GetID());
    CKVLandUnit besieger(owner.get());
    besieger.infantry() = 5000.0f;
    siege.sides[0].units.AddTail(&besieger);
    p.looted = 1;
    p.DrawOnMap(0x10);
    ASSERT_NE(c.GetSiegeMarker(), nullptr);
    // The frame is noted after a draw and before the tick. The draw sets the siege marker's frame,
    // so a comparison across another draw would not show what the tick did.
    const std::int32_t markerFrame = c.GetSiegeMarker()->GetSpriteWorld().GetFrame();
    const bool firstShown = Near({40, 40}, Colour(kLootIndex));
    // Exactly one of the two colours must show. Which one comes first does not matter, as the
    // later checks expect the opposite of whatever was found here.
    EXPECT_NE(firstShown, Near({40, 40}, Colour(kLootOtherIndex))) << "one frame of the loot picture";

    // The tick carries the default speed, enough for one step. With two frames one step always
    // lands on the other one, and the province passes the tick on without taking it.
    CKVAnimTickEvent tick(CSpriteWorld::kDefaultSpeed);
    EXPECT_EQ(p.HandleEvent(&tick), kEventNotTaken);
    EXPECT_NE(c.GetSiegeMarker()->GetSpriteWorld().GetFrame(), markerFrame) << "the siege marker moved on";
    // The loot picture shows its other frame (the settlement's draw pass
    // sets only the siege marker's frame).
    ClearScreen();
    p.DrawOnMap(0x10);
    EXPECT_EQ(Near({40, 40}, Colour(kLootIndex)), !firstShown);
    EXPECT_EQ(Near({40, 40}, Colour(kLootOtherIndex)), firstShown);

    p.looted = 0;
    siege.sides[0].units.RemoveAll();
    c.ClearSiegeCombat();
}

TEST_F(ProvinceDrawTest, AConstructionDrawsUnderItsFlagsWithItsProgressBar) {
    CProvince& p = Province();
    // The work runs from the fixture's date, the start of 1500, to the start of month 10. With
    // months of 30 days that is 300 days. The building is drawn under flag 0x10 and stands at
    // (200, 100), away from the province's sites.
    CKVConstruction* building =
        CreateConstruction(*p.constructions, kConstructionFortress, 0x10, GameDate{0, 10, 1500}, 7, 3, 0, true,
                           Point{200, 100});
    const StatusBarColour& rgb = GetStatusBarColourTable()[GetCountryColour(3)];
    // The bar shows the status-bar palette's colour nearest the owner's.
    ASSERT_NE(GetStatusBarPalette(), nullptr);
    // Two lookups are needed: first the palette index nearest the country's red, green and blue,
    // then the 16-bit colour of that index. Comparing with the country's own colour could fail,
    // since the palette may not hold it exactly.
    const auto ownerColour = static_cast<std::uint16_t>(
        GetStatusBarPalette()->GetNormalTable()[GetStatusBarIndexOf(rgb.red, rgb.green, rgb.blue)]);

    EXPECT_EQ(p.constructions->DrawAll(0x8, false), 0) << "no flag in common";
    EXPECT_EQ(DrawnPixels(), 0);

    // Day 150 of 300: the tick fills the bar half way.
    SetCurrentDate(GameDate{0, 5, 1500});
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kNullID);
    building->HandleEvent(&tick);
    // Month 5 is day 150, and 150 of 300 is 50 percent.
    EXPECT_EQ(building->GetShownProgress(), 50);
    EXPECT_EQ(p.DrawOnMap(0x10), 1) << "the construction of a visible province";
    EXPECT_TRUE(Near({200, 100}, Colour(kConstructionIndex)));
    // The bar has 40 usable pixels in 3 rows, so 50 percent fills 20 in each, 60 in all.
    EXPECT_EQ(Count(ownerColour), 3 * 20);
    const Point bar = building->GetBarPoint();
    EXPECT_EQ(bar.x, 200 + 3);
    EXPECT_LT(bar.y, 100 - 18) << "above the picture";

    // A later tick fills it again; out of sight it is not drawn.
    ClearScreen();
    SetCurrentDate(GameDate{0, 8, 1500});
    building->HandleEvent(&tick);
    p.DrawOnMap(0x10);
    // Month 8 is day 240, which is 80 percent of 300 and fills 32 of the 40 pixels in each of the
    // 3 rows.
    EXPECT_EQ(Count(ownerColour), 3 * 32);
    ClearScreen();
    p.SetVisible(false);
    p.DrawOnMap(0x10);
    EXPECT_EQ(Count(ownerColour), 0);
}

TEST_F(ProvinceDrawTest, ACitysPictureSetFollowsItsCultureAndInTheWildItsNatives) {
    data.Write("db/cultures.txt", "plain = { city = AAA buildings = AAA }\nblue = { city = BBB buildings = BBB }\n");
    data.Write("db/natives.txt", "tribes = { tag = NAT }\n");
    data.Write("db/map/geography.txt",
               "continent = { tag = c }\nregion = { tag = r natives = tribes }\narea = { tag = a }\n");
    // Both databases read the files just written, so these calls must come after them and before
    // any lookup by culture name or geography index.
    CreateCultureDB();
    CreateGeographyDB();
    CKVCity& c = OwnedCity();
    // Each kind of geography has a single entry, so index 0 is right for all three. The region
    // among them names the natives whose tag the wild city takes.
    GetProvince(7)->SetGeography(0, 0, 0);
    c.SetFortressLevel(0);

    // Owned: the culture's set, or the common pictures where the set has
    // none of its own.
    c.SetCulture(GetCultureIndex("plain"));
    // The culture's city set is AAA, the tag given to country 4 in SetUp().
    EXPECT_EQ(c.GetPictureLook().country, 4);
    GetProvince(7)->DrawOnMap(0x10);
    EXPECT_TRUE(Near({40, 40}, Colour(kCultureCityIndex)));
    ClearScreen();
    c.SetCulture(GetCultureIndex("blue"));
    // The look still names country 7 although that set has no pictures. The fallback to the common
    // ones happens when the picture is chosen, not in the look.
    EXPECT_EQ(c.GetPictureLook().country, 7);
    GetProvince(7)->DrawOnMap(0x10);
    EXPECT_TRUE(Near({40, 40}, Colour(kCityIndex))) << "no pictures of its own: the common ones";

    // Without owner: the set shown stays; a city without one takes the
    // natives'.
    GetProvince(7)->SetOwner(nullptr);
    // The argument is the set shown so far. Without an owner it is kept, while the call without an
    // argument below finds none to keep and turns to the natives.
    EXPECT_EQ(c.GetPictureLook(7).country, 7);
    const CKVCity::PictureLook wild = c.GetPictureLook();
    // The natives' tag NAT belongs to country 9. Level 4 matches the l-4 in the village picture's
    // file name, and frame 1 is the second of its two frames.
    EXPECT_EQ(wild.country, 9);
    EXPECT_EQ(wild.level, 4);
    EXPECT_EQ(wild.frame, 1);
    CKVCity village;
    village.PlaceInProvince(8);
    GetProvince(8)->SetKnown(true);
    GetProvince(8)->SetVisible(true);
    GetProvince(8)->SetGeography(0, 0, 0);
    GetProvince(8)->SetSites(Point{200, 100}, Point{200, 150}, Point{250, 150});
    // The village was placed before its province had a geography, so its picture is chosen again
    // now that the natives can be found.
    village.UpdateSprite();
    ClearScreen();
    GetProvince(8)->DrawOnMap(0x10);
    EXPECT_TRUE(Near({200, 100}, Colour(kNativesVillageIndex)));
    // The village is a local, so the province must forget it before the test ends and destroys it.
    GetProvince(8)->SetCity(nullptr);
    DestroyGeographyDB();
    DestroyCultureDB();
}

TEST_F(ProvinceDrawTest, NativesShowAVillageOrABandAndStormsTheirStrip) {
    WriteDefinition("t-army a-stand.spr", "band.bmp", 1, "", kBandIndex);
    WritePalette("palette_map_storm_strip.bmp");
    WritePicture8("gfx/map/terrains/weather/landscape/storm_strip.bmp", 8 * 4, 4, kStormIndex);
    FreeUnitSpriteDefinitions();
    CreateUnitSpriteDefinitions();
    // The province has no city here, so what flag 0x10 draws comes from the natives alone.
    CProvince& p = Province();
    p.SetCenterPosition(Point{250, 150});
    p.SetMaxNatives(50);
    p.SetNatives(50);
    p.DrawOnMap(0x10);
    EXPECT_TRUE(Near({100, 40}, Colour(kVillageIndex))) << "more than 30: the village at the army site";
    ClearScreen();
    // 30 is the boundary itself and still gives the band; 50 above it gave the village.
    p.SetNatives(30);
    p.DrawOnMap(0x10);
    EXPECT_FALSE(Near({100, 40}, Colour(kVillageIndex)));
    EXPECT_TRUE(Near({100, 41}, Colour(kBandIndex))) << "30 or fewer: a band, one step smaller";
    // Half of 4 by 4 is 2 by 2, so 4 pixels. A picture at full size would count 16.
    EXPECT_EQ(Count(Colour(kBandIndex)), 4) << "a 4 × 4 picture shown at half size";
    ClearScreen();
    p.DrawOnMap(0x2);
    EXPECT_EQ(DrawnPixels(), 0) << "natives show under the settlements' flag";
    // The natives were just shown to stay away under 0x2, so what appears now with the same flag
    // is the storm, drawn at the province's centre.
    p.storm_active = 1;
    p.DrawOnMap(0x2);
    EXPECT_TRUE(Near({250, 150}, Colour(kStormIndex)));
    // TearDown() clears the city, owner and controller but not the natives, so the test removes
    // them itself.
    p.SetNatives(0);
}

// The map modes' markers of the interface style "mark", each a 4 × 4
// picture of its own index (the war marker a strip of 11 frames).
class ProvinceMarkerTest : public ProvinceDrawTest {
protected:
    // The markers start at 24 and go up in steps of 16, halfway between the indices of the base
    // fixture. Neither set shares a value with the other, so both can be on screen together and
    // still be told apart.
    static constexpr std::uint8_t kNationalIndex = 24;
    static constexpr std::uint8_t kClaimIndex = 40;
    static constexpr std::uint8_t kCasusBelliSymbolIndex = 56;
    static constexpr std::uint8_t kCasusBelliMarkerIndex = 72;
    static constexpr std::uint8_t kWarIndex = 88;
    static constexpr std::uint8_t kVassalIndex = 104;
    static constexpr std::uint8_t kMilitaryIndex = 120;
    static constexpr std::uint8_t kDynasticIndex = 136;
    static constexpr std::uint8_t kTradeIndex = 152;
    static constexpr std::uint8_t kEmpireIndex = 168;
    static constexpr std::uint8_t kEmperorIndex = 184;

    // The base set-up has already made an owner, but before the style was chosen. It can be
    // replaced here because no province points to it until a test calls OwnedCity().
    void SetUp() override {
        ProvinceDrawTest::SetUp();
        SetInterfaceStyle("mark");
        WritePalette("interface/mark/palette_map_modes.bmp");
        WritePalette("interface/mark/palette_map_modes_war.bmp");
        const std::pair<const char*, std::uint8_t> markers[] = {
            {"symbol_national.bmp", kNationalIndex},       {"symbol_claim.bmp", kClaimIndex},
            {"symbol_casusbelli.bmp", kCasusBelliSymbolIndex}, {"casus_belli.bmp", kCasusBelliMarkerIndex},
            {"vassal.bmp", kVassalIndex},                  {"millitary_coop.bmp", kMilitaryIndex},
            {"dynastic_alliance.bmp", kDynasticIndex},     {"symbol_tot.bmp", kTradeIndex},
            {"HREprovince.bmp", kEmpireIndex},             {"HREemperor.bmp", kEmperorIndex},
        };
        for (const auto& [file, index] : markers)
            WritePicture8(std::string("gfx/interface/mark/map/modes/") + file, 4, 4, index);
        // The strip holds 11 frames of 4 pixels, 44 pixels wide. A draw of the whole strip instead
        // of one frame would therefore show up in the pixel count.
        WritePicture8("gfx/interface/mark/map/modes/war.bmp", 4 * CountryMapSymbols::kWarMarkerFrames, 4, kWarIndex);
        // The owner's markers follow the style it was made under.
        owner = std::make_unique<CKVCountry>(3);
    }
};

TEST_F(ProvinceMarkerTest, TheLocalPlayersClaimsAndRelationsDrawTheirMarkers) {
    OwnedCity();
    CProvince& p = *GetProvince(7);
    SetCountryTag(5, "LOC");
    CKVPlayer local(5);
    const Point citySite{40, 40};
    // The markers of a pass, from left to right along the city's row.
    const std::vector<std::uint8_t> all = {kNationalIndex, kClaimIndex,    kCasusBelliSymbolIndex, kWarIndex,
                                           kVassalIndex,   kMilitaryIndex, kDynasticIndex,         kTradeIndex};
    // Draws afresh and lists the marker colours on the city's row by the column where each first
    // appears. The result gives both which markers were drawn and their order from the left.
    // Markers drawn half bright match no colour and leave the list empty.
    const auto drawn = [&](std::uint32_t flags) {
        ClearScreen();
        p.DrawOnMap(flags);
        std::vector<std::uint8_t> shown;
        for (int x = 0; x < kScreenWidth; ++x)
            for (std::uint8_t index : all)
                if (Screen(x, citySite.y) == Colour(index) &&
                    std::find(shown.begin(), shown.end(), index) == shown.end())
                    shown.push_back(index);
        return shown;
    };
    EXPECT_TRUE(drawn(0x40000 | 0x1000).empty()) << "no claim, no tie";
    EXPECT_EQ(DrawnPixels(), 0);

    // The first of national, claimed and casus belli that holds, at the city.
    local.casusbelliprovinces.AddTail(7);
    EXPECT_EQ(drawn(0x40000), std::vector<std::uint8_t>{kCasusBelliSymbolIndex});
    EXPECT_TRUE(Near(citySite, Colour(kCasusBelliSymbolIndex)));
    // The lists are filled from the weakest claim to the strongest and the province stays in the
    // earlier ones, so each step proves that the new claim hides those below it.
    local.claimedprovinces.AddTail(7);
    EXPECT_EQ(drawn(0x40000), std::vector<std::uint8_t>{kClaimIndex});
    local.nationalprovinces.AddTail(7);
    EXPECT_EQ(drawn(0x40000), std::vector<std::uint8_t>{kNationalIndex});
    EXPECT_EQ(Count(Colour(kNationalIndex)), 16) << "the whole 4 × 4 symbol";
    EXPECT_TRUE(drawn(0x1000).empty()) << "claims show only under their flag";

    // The local player's ties with the owner of a full city, in a row.
    CKVDipRelation& toward = local.GetDiplomacy()->relationrecords[3];
    // The record at index 3 holds the local player's relation to the city's owner, so these
    // changes are what the next pass under 0x1000 reads.
    toward.SetAtWar(true);
    toward.trade = 1;
    EXPECT_EQ(drawn(0x1000), (std::vector<std::uint8_t>{kWarIndex, kTradeIndex}));
    EXPECT_TRUE(Near(citySite, Colour(kWarIndex))) << "the first tie at the city site";
    EXPECT_EQ(Count(Colour(kWarIndex)), 16) << "one frame of the war marker's strip";
    toward.SetAtWar(false);
    toward.vassal = toward.military = toward.dynastic = 1;
    // With the war over, trade stays set from before and still comes last: the order follows the
    // kind of tie and not the order in which they were set.
    EXPECT_EQ(drawn(0x1000), (std::vector<std::uint8_t>{kVassalIndex, kMilitaryIndex, kDynasticIndex, kTradeIndex}));

    // Out of sight the markers are drawn half bright.
    p.SetVisible(false);
    EXPECT_TRUE(drawn(0x1000).empty());
    // The empty list above means just that no full colour was found; this check makes sure the
    // markers were drawn at all.
    EXPECT_GT(DrawnPixels(), 0);
    p.SetVisible(true);

    // 3000 people are too few for a full city. The ties themselves are still set, so the size of
    // the city alone keeps the markers away.
    city->SetPopulation(3000.0f);
    EXPECT_TRUE(drawn(0x1000).empty()) << "a colonial city shows no ties";
    EXPECT_EQ(DrawnPixels(), 0);
}

TEST_F(ProvinceMarkerTest, TheMapsPassDrawsTheProvincesOnScreenWithTheirEmpireMarkers) {
    CKVCity& c = OwnedCity();
    CProvince& p = *GetProvince(7);
    p.SetBoundingBox(CProvince::Box{0, 0, 300, 180});
    p.SetEmpireFlags(true, true);
    // The map's pass takes no argument and draws by these map mode flags: 0x10 for the settlements
    // and 0x10000 for the empire's markers.
    CGameMapBase::SetMapModeFeatureFlags(0x10 | 0x10000);
    DrawProvincesOnMap();
    EXPECT_TRUE(Near({40, 40}, Colour(kCityIndex)));
    EXPECT_TRUE(Near({160, 40}, Colour(kEmpireIndex))) << "the empire's marker at the manufactory site";
    EXPECT_EQ(Count(Colour(kEmperorIndex)), 0) << "the owner is not the emperor";

    // The owner is country 3, so making it emperor is the one change between the two passes.
    SetEmperorIndex(3);
    ClearScreen();
    DrawProvincesOnMap();
    // The crown stands 16 pixels right of the city site: 40 + 16 = 56.
    EXPECT_TRUE(Near({56, 40}, Colour(kEmperorIndex))) << "the emperor's crown beside its city";

    // A province outside the empire shows no empire marker.
    ClearScreen();
    p.SetEmpireFlags(false, false);
    DrawProvincesOnMap();
    EXPECT_EQ(Count(Colour(kEmpireIndex)), 0);

    // A province whose box lies off the screen is passed over.
    ClearScreen();
    p.SetEmpireFlags(true, true);
    // The city and its sites stay where they were on the screen. Nothing being drawn shows that
    // the bounding box decides, not the position of the pictures.
    p.SetBoundingBox(CProvince::Box{5000, 3000, 5100, 3100});
    DrawProvincesOnMap();
    EXPECT_EQ(DrawnPixels(), 0);
    c.SetFortressLevel(0);
}

TEST_F(ProvinceMarkerTest, WithoutAStyleTheMarkersAreEmptyPictures) {
    SetInterfaceStyle("");
    // The owner is made again after the change of style, because its markers come from the style
    // in force when it is created, and before OwnedCity() links it to the province.
    owner = std::make_unique<CKVCountry>(3);
    OwnedCity();
    CProvince& p = *GetProvince(7);
    SetCountryTag(5, "LOC");
    CKVPlayer local(5);
    local.nationalprovinces.AddTail(7);
    // A national claim and a war both hold, so under the style "mark" these flags would draw two
    // markers. The blank screen is thus due to the style and not to a lack of reasons to draw.
    local.GetDiplomacy()->SetAtWar(3, true);
    ClearScreen();
    p.DrawOnMap(0x40000 | 0x1000);
    EXPECT_EQ(DrawnPixels(), 0);
}

}  // namespace
