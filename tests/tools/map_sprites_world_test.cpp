// The sample world's map pictures, read through the game's own readers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/keyword_text.h"
#include "core/new_text.h"
#include "country/countrydb.h"
#include "countries.h"
#include "map_sprites.h"
#include "military/unit_pictures.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/movement_arrow.h"
#include "shell/palette.h"
#include "shell/run_length.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "world/construction.h"
#include "world/port.h"
#include "world/religion.h"
#include "world/settlement.h"
#include "world/terrain.h"
#include "worldgen.h"

namespace {

// Checks that the pictures the map asks for exist in the sample world and have the shape that
// drawing needs: a real image, the expected number of frames, a palette. SetUp copies the built
// world into the test's folder, points the data root there and builds the keyword lookup and image
// cache. The tests then either look up a unit sprite definition or build a sprite from a file path
// and measure it. The lookups and caches are global, so TearDown resets them. It also makes a test
// fail for a logged complaint or a shown dialog, even when the test's own checks held.
class MapSpritesWorldTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        // Installed before the other steps, so a message raised while the world is being prepared
        // is counted by the check in TearDown.
        platform::SetDialog(&dialog);
        ResetShellSettings();
        // The world the build wrote (the generator's own steps are tested apart):
        // writing it again under the sanitizers took minutes a test.
        data.CopySampleWorld();
        platform::SetDataRoot(data.Root());
        // The log starts before the keyword lookup and image cache are built, so what they write
        // is searched in TearDown too.
        data.StartModLog();
        SetPixelFormat(kPixelFormat565);
        BuildKeywordLookup();
        CreateImageCache();
    }
    void TearDown() override {
        ResetUnitSpriteDefinitions();
        FreeMapOverlaySprites();
        ClearImageCache();
        ResetKeywordLookup();
        DestroyTerrains();
        SetInterfaceStyle("");
        ReleaseVideoDevice();
        // The palettes go after the image cache, because pictures hold pointers to palettes.
        DestroyPaletteDatabase();
        // Taken after the releases above, so messages written while they run are searched as well.
        const std::string log = data.TakeModLog();
        EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
        // The first letter is left out so that both "Not found" and "not found" match.
        EXPECT_EQ(log.find("ot found"), std::string::npos) << log;
        EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
        // The platform layer holds the address of a member of this fixture, so it has to let go
        // before the fixture is destroyed.
        platform::SetDialog(nullptr);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(MapSpritesWorldTest, EveryLookTheGameAsksForHasADefinition) {
    // Lives to the end of the test, so the count and the lookups below happen while a unit sprite
    // exists.
    CUnitSprite holder;
    EXPECT_GT(CountUnitSpriteDefinitions(), 150);

    std::set<std::string> pictures;
    // Finds one look and checks the picture behind it. A failed ASSERT leaves only this lambda, so
    // one missing definition is reported and the test goes on with the next look.
    auto expectLook = [&](UnitSpriteLook look, std::int32_t frames) {
        const CUnitSprite* definition = FindUnitSpriteDefinition(look);
        ASSERT_NE(definition, nullptr) << "type " << look.type << " action " << look.action << " direction "
                                       << look.direction << " level " << look.level;
        const CSpriteWorld& world = definition->GetSpriteWorld();
        CImageNode* picture = world.GetImage();
        // A sprite can have an image node and still lack its picture: the node then carries the
        // empty image's name. A null check alone would miss that.
        EXPECT_STRNE(picture->GetName(), kEmptyImageName) << picture->GetFileName();
        EXPECT_EQ(world.GetFrameCount(), frames) << picture->GetFileName();
        EXPECT_GT(world.GetFrameWidth(), 0) << picture->GetFileName();
        EXPECT_NE(picture->GetPalette(), nullptr) << picture->GetFileName();
        EXPECT_NE(picture->GetRunLengthTable(), nullptr) << picture->GetFileName();
        // Looks that share a file are counted once, so the total at the end measures distinct
        // pictures and not lookups.
        pictures.insert(picture->GetFileName());
    };
    // Armies and fleets: standing, walking and fighting in every direction
    // at each level, and standing without a facing.
    for (std::int32_t type : {0, 1})
        for (std::int32_t level : worldgen::kUnitSpriteLevels) {
            // The braces hold type, a field left at 0 throughout this test, action, direction and
            // level. Each type has 25 looks per level: this one without a direction, then 3
            // actions in 8 directions.
            expectLook({type, 0, 0, kUnitDirectionNone, level}, 1);
            for (std::int32_t direction = 0; direction < 8; ++direction) {
                expectLook({type, 0, 0, direction, level}, 1);
                expectLook({type, 0, 1, direction, level}, 4);
                expectLook({type, 0, 2, direction, level}, 4);
            }
        }
    // Cities (level 3) and colonies (level 4) in their fortress states,
    // the natives' village.
    for (std::int32_t level : {3, 4})
        for (std::int32_t action : {3, 4, 5}) expectLook({3, 0, action, kUnitDirectionNone, level}, 4);
    // The village has to answer a request without an action as well as one for action 0, both with
    // 2 frames.
    expectLook({3, 0, kUnitActionNone, kUnitDirectionNone, 1}, 2);
    expectLook({3, 0, 0, kUnitDirectionNone, 1}, 2);
    // Colony, trading post, centre of trade, port, shipyard, fire, siege,
    // construction, loot, barrack and the crossings.
    for (std::int32_t type : {4, 5, 6, 7, 8, 15, 16, 17, 18})
        expectLook({type, 0, kUnitActionNone, kUnitDirectionNone, 1}, 1);
    expectLook({9, 0, kUnitActionNone, kUnitDirectionNone, 1}, 4);
    expectLook({14, 0, kUnitActionNone, kUnitDirectionNone, 1}, 2);
    expectLook({10, 0, kUnitActionNone, kUnitDirectionNone, 1}, 2);
    expectLook({11, 0, kUnitActionNone, kUnitDirectionNone, 1}, 2);
    for (std::int32_t action : {18, 19, 20, 21, 22}) expectLook({13, 0, action, kUnitDirectionNone, 1}, 1);
    // An envoy on its way, by land and by sea, in every facing.
    for (std::int32_t action : {16, 17})
        for (std::int32_t direction = 0; direction < 8; ++direction) expectLook({12, 0, action, direction, 1}, 2);
    // The stability badge (stability -3 to +3) and the trade marker.
    expectLook({2, 0, kUnitActionNone, kUnitDirectionNone, 1}, 7);
    // Type 6 was asked for without an action above. With action 24 it is a separate look that
    // needs its own lookup.
    expectLook({6, 0, 24, kUnitDirectionNone, 1}, 1);
    EXPECT_GT(pictures.size(), 150u);

    // The fire lightens what lies beneath; the winter crossing is
    // translucent.
    const UnitSpriteLook fire{9, 0, kUnitActionNone, kUnitDirectionNone, 1};
    // The blit mode is a property of the picture, while the opacity checked below belongs to the
    // sprite that shows it.
    EXPECT_EQ(FindUnitSpriteDefinition(fire)->GetSpriteWorld().GetImage()->GetBlitMode(), kBlitLighten);
    const UnitSpriteLook ice{17, 0, kUnitActionNone, kUnitDirectionNone, 1};
    EXPECT_LT(FindUnitSpriteDefinition(ice)->GetSpriteWorld().GetOpacity(), CSprite::kOpaque);
}

TEST_F(MapSpritesWorldTest, EveryTerrainHasItsLandscapePictures) {
    // The terrain names have to be loaded before FindTerrainIndex can turn them into indices;
    // TearDown destroys them.
    LoadTerrains();
    for (const char* name : worldgen::kLandscapeTerrains)
        for (std::int32_t variant = 1; variant <= worldgen::kLandscapeVariants; ++variant) {
            CTerrainSprite sprite;
            // SetTerrainLandscapePicture is given no variant number, so the sprite must carry it
            // before that call.
            sprite.SetVariant(variant);
            const std::int32_t terrain = FindTerrainIndex(name);
            // A negative index means an unknown name. The ASSERT ends the whole test here, so such
            // an index is not passed on.
            ASSERT_GE(terrain, 0) << name;
            SetTerrainLandscapePicture(sprite, terrain);
            CImageNode* picture = sprite.GetImage();
            EXPECT_STRNE(picture->GetName(), kEmptyImageName) << picture->GetFileName();
            EXPECT_EQ(picture->GetBitsPerPixel(), 8);
            // Summer and winter.
            sprite.SetFrameCount(2);
            // Multiplying back finds a width that does not split evenly: with rounding down, 129
            // pixels over 2 frames would give 64, and 64 * 2 is 128.
            EXPECT_EQ(sprite.GetFrameWidth() * 2, picture->GetWidth());
            EXPECT_NE(picture->GetPalette(), nullptr);
        }
}

TEST_F(MapSpritesWorldTest, TheArrowsDirectionPicturesHaveEightFrames) {
    SetInterfaceStyle("sorvel");
    LoadMapOverlaySprites();
    // The sprite belongs to the overlay set loaded above. The test only borrows it, and
    // FreeMapOverlaySprites in TearDown releases it.
    CSprite* sprite = GetArrowDirectionSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_STRNE(sprite->GetImage()->GetName(), kEmptyImageName);
    EXPECT_EQ(sprite->GetFrameCount(), 8);
    EXPECT_EQ(sprite->GetFrameWidth() * 8, sprite->GetImage()->GetWidth());
    // Looks at the last of the 256 entries, so a palette that is present but left black at its end
    // also fails.
    EXPECT_NE(sprite->GetImage()->GetPalette()->GetColours()[255].red, 0);
}

}  // namespace

namespace {

TEST_F(MapSpritesWorldTest, WeatherStripsAndGoodsPicturesLoad) {
    // The palette is named beside each picture because it does not follow from the file's folder:
    // the two weather strips lie together but use different ones.
    struct Case {
        const char* file;
        const char* palette;
        std::int32_t frames;
    } cases[] = {
        {"gfx\\map\\terrains\\weather\\landscape\\storm_strip.bmp", "palette_map_storm_strip.bmp", 8},
        {"gfx\\map\\terrains\\weather\\landscape\\ice_strip.bmp", "palette_map_landscape.bmp", 8},
        {"gfx\\goods\\gold.bmp", "palette_goods.bmp", 1},
        {"gfx\\goods\\small\\small_nothing.bmp", "palette_goods.bmp", 1},
    };
    for (const Case& c : cases) {
        CSpriteWorld sprite(c.file);
        CImageNode* picture = sprite.GetImage();
        EXPECT_STRNE(picture->GetName(), kEmptyImageName) << c.file;
        // These sprites are built straight from a path and not from a definition, so the test
        // attaches the palette itself. An unknown palette name shows up in the next check.
        picture->SetPalette(GetPalette(c.palette));
        EXPECT_NE(picture->GetPalette(), nullptr) << c.palette;
        sprite.SetFrameCount(c.frames);
        EXPECT_EQ(sprite.GetFrameWidth() * c.frames, picture->GetWidth()) << c.file;
    }
}

}  // namespace

namespace {

TEST_F(MapSpritesWorldTest, PortsConstructionsFlagsAndShieldsHaveTheirPictures) {
    // As in the first test, a unit sprite exists during the lookups.
    CUnitSprite holder;
    // Ports and shipyards with fleets in (1) or none (2), open or
    // blockaded; a construction of every kind.
    for (std::int32_t type : {CKVPort::kHarbourFamily, CKVPort::kShipyardFamily})
        for (std::int32_t action : {CKVPort::kQuietAction, CKVPort::kBlockadedAction})
            for (std::int32_t level : {CKVPort::kFleetsLevel, CKVPort::kEmptyLevel})
                EXPECT_NE(FindUnitSpriteDefinition({type, 0, action, CKVPort::kDirection, level}), nullptr)
                    << type << " " << action << " " << level;
    // For type 11 the action field carries the kind of construction. Each kind needs both a
    // picture and a text key.
    for (std::int32_t kind : {3, 6, 7, 8, 9, 10, 12, 13, 14, 15, 26}) {
        EXPECT_NE(FindUnitSpriteDefinition({11, 0, kind, kUnitDirectionNone, 1}), nullptr) << kind;
        EXPECT_NE(GetConstructionTextKey(kind), nullptr) << kind;
    }

    // A missionary's marker in the picture of every religion.
    CreateReligionDB();
    for (std::int32_t religion = 0; religion < GetReligionCount(); ++religion) {
        // The marker is kind 26 again, but here the level field selects the picture, so a
        // religion's missionarySprite has to be a level that is defined.
        const std::int32_t picture = GetReligionRecord(religion)->missionarySprite;
        EXPECT_NE(FindUnitSpriteDefinition({11, 0, 26, kUnitDirectionNone, picture}), nullptr) << religion;
    }
    DestroyReligionDB();

    // Every country's flag (25 frames) and small shield, the empire's flag.
    CreateCountryDB();
    // Checks a picture by its path. The palette is only looked up by name and not attached to the
    // picture. As above, a failed ASSERT skips the rest of this one picture, not the test.
    auto expectPicture = [](const std::string& file, std::int32_t frames, const char* palette) {
        CSpriteWorld sprite(file.c_str());
        CImageNode* picture = sprite.GetImage();
        ASSERT_NE(picture, nullptr) << file;
        EXPECT_STRNE(picture->GetName(), kEmptyImageName) << file;
        EXPECT_EQ(picture->GetBitsPerPixel(), 8) << file;
        sprite.SetFrameCount(frames);
        EXPECT_EQ(sprite.GetFrameWidth() * frames, picture->GetWidth()) << file;
        EXPECT_NE(GetPalette(palette), nullptr) << palette;
    };
    const CKVCountryDB& db = *GetCountryDB();
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        // Index 0 and the hidden country are passed over in both country loops, so neither is
        // required to have pictures.
        if (index == db.hiddenCountry) continue;
        expectPicture(GetFlagPicturePath(index), 25, CKVSettlement::kFlagPalette);
        expectPicture(GetSmallShieldPicturePath(index), 1, CKVSettlement::kShieldPalette);
    }
    expectPicture(kEmpireFlagPicture, 25, CKVSettlement::kFlagPalette);

    // Units: every flag name a country can carry has its flag and shields;
    // the exiled and retreat flags; the four badges beside a unit's bar.
    for (std::int32_t index = 1; index < db.GetCount(); ++index) {
        if (index == db.hiddenCountry) continue;
        worldgen::SampleCountry country;
        // Only the tag is filled in; the flag names are worked out from a country record that
        // otherwise has its default values.
        country.tag = CountryTagFromIndex(index);
        for (const std::string& flagName : worldgen::SampleFlagNames(country)) {
            // File names join the tag and the flag name with nothing between them: tag ABC with
            // flag name X gives flag_ABCX.bmp.
            const std::string name = country.tag + flagName;
            expectPicture("gfx\\map\\flags\\flag_" + name + ".bmp", 25, CKVSettlement::kFlagPalette);
            expectPicture("gfx\\map\\shields\\classic\\small\\smallshield_" + name + ".bmp", 1,
                          CKVSettlement::kShieldPalette);
            expectPicture("gfx\\map\\shields\\classic\\shield_" + name + ".bmp", 4, CKVSettlement::kShieldPalette);
        }
    }
    expectPicture(kExiledFlagPicture, 25, CKVSettlement::kFlagPalette);
    expectPicture(kRetreatFlagPicture, 25, CKVSettlement::kFlagPalette);
    // GetInterfaceImagePath is given only a file name, so the style has to be chosen first.
    SetInterfaceStyle("sorvel");
    expectPicture(GetInterfaceImagePath("leader_prof_small.bmp"), 4, "interface\\sorvel\\palette_statusbar.bmp");
    // A bar's frame (black) and its five bands find real colours in the
    // status-bar palette, never the see-through index 0 nor the shadow 1.
    const CPalette* bars = GetPalette("interface\\sorvel\\palette_statusbar.bmp");
    ASSERT_NE(bars, nullptr);
    // An answer of 0 or 1 fails even if that entry matches the colour exactly, because those two
    // indices are not drawn as plain colours.
    EXPECT_GT(bars->FindNearestIndex(0, 0, 0), 1) << "black";
    for (std::int32_t band = 0; band < 5; ++band) {
        // The five band colours are read as consecutive entries from kColourStatusbarMax on, so
        // this check depends on their order in the table.
        const InterfaceColour rgb = kInterfaceColourEntries[static_cast<std::size_t>(kColourStatusbarMax + band)].standard;
        EXPECT_GT(bars->FindNearestIndex(rgb.red, rgb.green, rgb.blue), 1) << "band " << band;
    }
    // db refers into this database and must not be used after this call.
    DestroyCountryDB();

    // The texts of constructions and fortress levels.
    LoadTextDatabase();
    for (const char* key :
         {"CONSTRUCTIONFORT", "CONSTRUCTIONREMAIN", "CONSTRUCTIONREMAIN2", "EYRFORT0", "EYRFORT6", "MECENATROLLOVER"})
        EXPECT_STRNE(GetText(key), key);
    // The number is put in at the %d, so a text without it could not show how much remains.
    EXPECT_NE(std::string(GetText("CONSTRUCTIONREMAIN")).find("%d"), std::string::npos);
    DestroyTextDatabase();
}

}  // namespace
