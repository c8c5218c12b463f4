/*
 * Checks how a map sprite turns its map point, hot spot, view and zoom into screen pixels, and how
 * it reads its look from a text definition. Small pictures of known colours are written to a data
 * folder, a sprite loads them, and the tests read single pixels on both sides of the expected
 * edges. Position, frames, speed and opacity are read from the sprite, while blit mode, alpha,
 * palette and run-length table are read from its picture. View, zoom, image cache and dialog
 * record outlive a sprite, so tests set or clear them before relying on them.
 */
#include "shell/sprite_world.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/random.h"
#include "core/script_reader.h"
#include "map_sprite_fixture.h"
#include "shell/map_view_clip.h"
#include "shell/media_random.h"
#include "shell/palette.h"
#include "shell/run_length.h"

namespace {

using test::Pixel16;

// Tests give a definition as text and let the sprite parse it from a real file, so that the
// parser's messages carry a file name and a line number.
class SpriteWorldTest : public test::MapSpriteTest {
protected:
    // Reads a "sprite" block from a file holding the text.
    void Read(CSpriteWorld& sprite, const std::string& text) {
        // The file is written with forward slashes and opened with backslashes, and the backslash
        // form is the one the mod log quotes. The result 0 is expected for damaged text as well,
        // since the tests of bad definitions read through this helper too.
        data.Write("defs/sprite.txt", text);
        ParseContext context("defs\\sprite.txt", "r");
        EXPECT_EQ(sprite.ReadDefinition(&context), 0);
    }
};

TEST_F(SpriteWorldTest, DrawsWhereTheViewShowsItsMapPoint) {
    WritePicture16("gfx/unit.bmp", 32, 32, 0xF800);
    CSpriteWorld sprite("gfx\\unit.bmp");
    EXPECT_EQ(sprite.GetOrigin(), (Point{16, 16}));  // the frame's middle
    sprite.SetPosition(1000, 500);
    EXPECT_EQ(sprite.GetScreenPosition(), (Point{1000, 500}));
    // The arguments are the map point at the view's corner and the view's left edge on the screen.
    // With the hot spot at (16, 16) the frame covers x 216 to 247 and y 4 to 35, so its first
    // eight columns lie left of the view.
    SetView(992, 480, 224);

    sprite.Draw(0);
    // (224 + 1000 − 16 − 992, 500 − 16 − 480); the columns left of the
    // view's edge at 224 are not drawn.
    EXPECT_EQ(Screen(224, 4), 0xF800);
    EXPECT_EQ(Screen(247, 35), 0xF800);
    EXPECT_EQ(Screen(223, 4), kBackground);
    EXPECT_EQ(Screen(216, 3), kBackground);
    EXPECT_EQ(Screen(248, 35), kBackground);
    EXPECT_EQ(sprite.GetTargetImage(), CVideo::GetBackBuffer());

    // HitTest goes by the whole frame and not by what was drawn: column 216 counts although the
    // view's edge hides it.
    EXPECT_TRUE(sprite.HitTest(216, 4));
    EXPECT_TRUE(sprite.HitTest(247, 35));
    EXPECT_FALSE(sprite.HitTest(215, 4));
    EXPECT_FALSE(sprite.HitTest(248, 4));
    // Edges touching count for the rectangle test.
    EXPECT_TRUE(sprite.IntersectsRect(248, 36, 300, 100));
    // The box runs from (216, 4) to (248, 36) here, so a rectangle starting at x 248 touches it
    // and one starting at 249 does not. On the other side, a rectangle ending at x 215 stops one
    // short.
    EXPECT_FALSE(sprite.IntersectsRect(249, 0, 300, 100));
    EXPECT_TRUE(sprite.IntersectsRect(0, 0, 216, 4));
    EXPECT_FALSE(sprite.IntersectsRect(0, 0, 215, 100));

    // MoveBy moves the map point; pass 6 draws at the world position as a
    // screen point, at the sprite's own zoom.
    sprite.MoveBy(-1000, -500);
    EXPECT_EQ(sprite.GetWorldPosition(), (Point{0, 0}));
    auto layer = test::MakeImage16(64, 64, kBackground);
    // The sprite gets a bare pointer while the local variable keeps the image, so the image has to
    // last until the draw is done.
    sprite.SetTargetImage(layer.get());
    sprite.SetClipRect(Rect{0, 0, 64, 64});
    // In this pass neither the view's corner nor its left edge enters the sum: 20 − 16 puts the
    // frame's corner at (4, 4) in the layer.
    sprite.SetPosition(20, 20);
    sprite.Draw(CSpriteWorld::kTargetPass);
    EXPECT_EQ(Pixel16(*layer, 4, 4), 0xF800);
    EXPECT_EQ(Pixel16(*layer, 3, 4), kBackground);
}

// Nothing of a map picture lands where the side bar and the top bar stand:
// a sprite across the view's left edge (at x 224) and its top edge (16)
// shows only inside, and a shaded triangle across them is cut there
// without being bent.
TEST_F(SpriteWorldTest, MapPicturesStayInsideTheView) {
    WritePicture16("gfx/unit.bmp", 32, 32, 0xF800);
    CSpriteWorld sprite("gfx\\unit.bmp");
    sprite.SetPosition(1000, 500);
    // The view is chosen so that the frame straddles two edges: 224 + 1000 − 16 − 1000 = 208
    // across and 500 − 16 − 484 = 0 down.
    SetView(1000, 484, 224);
    CGameMapBase::SetViewRect(224, 16, kScreenWidth, kScreenHeight);
    sprite.Draw(0);
    // The frame covers (208, 0) to (239, 31): only its quarter inside the
    // view shows.
    EXPECT_EQ(Screen(223, 20), kBackground);
    EXPECT_EQ(Screen(230, 15), kBackground);
    EXPECT_EQ(Screen(224, 16), 0xF800);
    EXPECT_EQ(Screen(239, 31), 0xF800);
    EXPECT_EQ(Screen(240, 31), kBackground);
    // Masking with −16 rounds the height down to a multiple of 16, so a height of 600 would end
    // the clip at 592.
    EXPECT_EQ(MapViewClipRect(), (Rect{224, 16, kScreenWidth, kScreenHeight & -16}));

    std::array<std::uint16_t, 256> ramp{};
    // The whole ramp holds one green, so the pixel does not depend on which shade the drawing
    // picks.
    ramp.fill(0x07E0);
    // The long edge runs from (260, 40) to (200, 60) and loses three columns a row: it stands at x
    // 257 in row 41 and at x 230 in row 50. So (250, 41) is inside the triangle and (250, 50) is
    // outside.
    const Point corners[3] = {{200, 40}, {260, 40}, {200, 60}};
    const std::int32_t positions[3] = {0, 0, 0};
    DrawShadedTriangleClipped(corners, *CVideo::GetBackBuffer(), positions, ramp, 0, 0, MapViewClipRect());
    EXPECT_EQ(Screen(223, 41), kBackground);
    EXPECT_EQ(Screen(224, 41), 0x07E0);
    EXPECT_EQ(Screen(250, 41), 0x07E0) << "the long edge keeps its slope";
    EXPECT_EQ(Screen(250, 50), kBackground);
}

TEST_F(SpriteWorldTest, ShrinksWithTheMapsZoom) {
    WritePicture16("gfx/unit.bmp", 32, 32, 0xF800);
    CSpriteWorld sprite("gfx\\unit.bmp");
    // With the hot spot at the corner, the shrunk position is itself the first drawn pixel.
    sprite.SetOrigin(0, 0);
    sprite.SetPosition(100, 100);
    // The fourth argument is the map's zoom as a shift, and 1 halves both position and size. 100
    // becomes 50 and 32 pixels become 16, so the frame covers 50 to 65 each way.
    SetView(0, 0, 0, 1);
    sprite.Draw(0);
    // Draw leaves the combined shift on the picture, where it can be read afterwards.
    EXPECT_EQ(sprite.GetImage()->GetZoomShift(), 1);
    EXPECT_EQ(Screen(50, 50), 0xF800);
    EXPECT_EQ(Screen(65, 65), 0xF800);
    EXPECT_EQ(Screen(66, 50), kBackground);
    EXPECT_TRUE(sprite.HitTest(65, 65));
    EXPECT_FALSE(sprite.HitTest(66, 65));

    // Map zoom 2 with sprite zoom 3 is shrunk by 2^4 (5 is too much).
    CGameMapBase::SetZoomShift(2);
    sprite.SetZoomShift(3);
    sprite.Draw(0);
    EXPECT_EQ(sprite.GetImage()->GetZoomShift(), 4);
}

// Each row states the complete result and not just the value its keys name, so a key that disturbs
// another setting shows up too.
TEST_F(SpriteWorldTest, ADefinitionSetsThePictureAndItsLook) {
    WritePicture8("gfx/map/units/bmp/strip.bmp", 16, 4, 200);
    WritePicture16("gfx/map/units/bmp/plain.bmp", 16, 4, 0x1234);
    WritePalette("units.bmp");
    struct Case {
        const char* what;
        const char* keys;
        const char* bitmap;
        Point origin;
        // Speed 25, alpha 31 and opacity 32 stand when no key changes them. With transparency 1,
        // an opacity of 10 becomes both the alpha and the sprite's opacity and selects the
        // translucent mode, while 32 gives the plain mode with alpha 0. With transparency 2, an
        // opacity key turns the darkening off and is itself dropped: the opacity stays 32.
        std::int32_t frames, speed, blitMode, alpha, opacity;
        bool isStatic;
    } cases[] = {
        // Without origin the hot spot is the frame's corner, not its middle.
        {"frames only", "frames = 4", "strip.bmp", {0, 0}, 4, 25, kBlitSystemSurface, 31, 32, false},
        {"every key", "origin = { x = 3 y = 2 } frames = 2 speed = 7 static = yes", "strip.bmp",
         {3, 2}, 2, 7, kBlitSystemSurface, 31, 32, true},
        {"lighten", "transparency = 1", "strip.bmp", {0, 0}, 1, 25, kBlitLighten, 31, 32, false},
        {"darken", "transparency = 2", "strip.bmp", {0, 0}, 1, 25, kBlitDarkenMask, 31, 32, false},
        {"translucent", "transparency = 1 opacity = 10", "strip.bmp", {0, 0}, 1, 25, kBlitTranslucent, 10,
         10, false},
        {"opaque", "transparency = 1 opacity = 32", "strip.bmp", {0, 0}, 1, 25, kBlitSystemSurface, 0,
         32, false},
        {"two with opacity", "transparency = 2 opacity = 10", "strip.bmp", {0, 0}, 1, 25,
         kBlitSystemSurface, 31, 32, false},
        // A 16-bit picture has no run-length table: an opacity shows nothing.
        {"16-bit translucent", "transparency = 1 opacity = 10", "plain.bmp", {0, 0}, 1, 25,
         kBlitSystemSurface, 31, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Blit mode, alpha and run-length table belong to the picture, and pictures are shared
        // through the cache, so a fresh cache keeps one row's look from carrying over to the next.
        // The sprite is made inside the loop and is gone before the cache is cleared.
        ClearImageCache();
        CreateImageCache();
        CSpriteWorld sprite;
        Read(sprite, std::string("sprite = { bitmap = \"") + c.bitmap + "\" palette = \"units.bmp\" " +
                         c.keys + " }");
        CImageNode* picture = sprite.GetImage();
        ASSERT_NE(picture, nullptr);
        // A definition names just the bitmap, and the folder of the unit pictures is put in front
        // of it.
        EXPECT_STREQ(picture->GetFileName(), (std::string("gfx\\map\\units\\bmp\\") + c.bitmap).c_str());
        EXPECT_EQ(sprite.GetOrigin(), c.origin);
        EXPECT_EQ(sprite.GetFrameCount(), c.frames);
        EXPECT_EQ(sprite.GetSpeed(), c.speed);
        EXPECT_EQ(picture->GetBlitMode(), c.blitMode);
        EXPECT_EQ(picture->GetAlpha(), c.alpha);
        EXPECT_EQ(sprite.GetOpacity(), c.opacity);
        EXPECT_EQ(sprite.IsStatic(), c.isStatic);
        EXPECT_EQ(picture->GetPalette(), GetPalette("units.bmp"));
        // 8-bit pictures read through a definition are run-length encoded,
        // one strip per frame.
        const bool eightBit = std::string(c.bitmap) == "strip.bmp";
        ASSERT_EQ(picture->GetRunLengthTable() != nullptr, eightBit);
        if (eightBit) {
            // The bitmap key stands before frames in the text, yet the table has to match the
            // final frame count: 16 columns in 4 frames make 4 chunks.
            EXPECT_EQ(picture->GetRunLengthTable()->chunkCount, c.frames);
        }
    }
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(SpriteWorldTest, TranslucentAndLightenedPicturesShow) {
    WritePicture8("gfx/map/units/bmp/strip.bmp", 4, 4, 200);
    WritePalette("units.bmp");
    // The palette's own colour for index 200, which an unblended pixel has to equal exactly.
    const std::uint16_t ink = Colour(200);
    SetView(0, 0, 0);
    struct Case {
        const char* keys;
        std::int32_t spriteOpacity;
        bool plain;  // the picture's own colour
    } cases[] = {
        {"", 32, true},
        {"", 16, false},                          // the sprite's opacity
        {"transparency = 1 opacity = 16", 32, false},  // the look's opacity
        {"transparency = 1", 32, false},          // lighten keeps its mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ClearImageCache();
        CreateImageCache();
        ClearScreen();
        CSpriteWorld sprite;
        Read(sprite, std::string("sprite = { bitmap = \"strip.bmp\" palette = \"units.bmp\" ") + c.keys + " }");
        // Called only when the row asks for it: setting 32 in the third row would replace the 16
        // read from the definition.
        if (c.spriteOpacity != 32) sprite.SetOpacity(c.spriteOpacity);
        sprite.SetPosition(10, 10);
        // Taken before Draw, because Draw may switch the picture's mode by the sprite's opacity:
        // translucent below 32, plain at 32. Lighten stays as it is.
        const std::int32_t mode = sprite.GetImage()->GetBlitMode();
        sprite.Draw(0);
        EXPECT_EQ(sprite.GetImage()->GetBlitMode(), mode == kBlitLighten ? kBlitLighten
                                                    : sprite.GetOpacity() < 32 ? kBlitTranslucent
                                                                               : kBlitSystemSurface);
        EXPECT_NE(Screen(11, 11), kBackground);
        EXPECT_EQ(Screen(11, 11) == ink, c.plain);
        // Without an origin key the hot spot is (0, 0), so the picture covers 10 to 13 and x 14 is
        // the first column beyond it.
        EXPECT_EQ(Screen(14, 11), kBackground);
    }
}

TEST_F(SpriteWorldTest, BadDefinitionsAreReportedAndReadingGoesOn) {
    WritePicture8("gfx/map/units/bmp/strip.bmp", 16, 4, 200);
    WritePalette("units.bmp");
    {
        CSpriteWorld sprite;
        // A speed other than the default, so that the return to 25 after the failed read can be
        // seen.
        sprite.SetSpeed(3);
        sprite.TargetMapLayer();
        Read(sprite, "spirit = { frames = 4 }");
        EXPECT_NE(dialog.LastText().find("Sprite keyword not found.."), std::string::npos) << dialog.LastText();
        EXPECT_EQ(dialog.ShownCount(), 1);
        // Only the speed and the target change.
        EXPECT_EQ(sprite.GetSpeed(), 25);
        EXPECT_FALSE(sprite.IsStatic());
        // No sprite block was found, so no bitmap was loaded and the sprite still holds the empty
        // picture.
        EXPECT_STREQ(sprite.GetImage()->GetFileName(), kEmptyImageName);
    }
    {
        // Each kind of error shows one box a file (the second unknown key
        // goes to the log); a block under an unknown key is passed over.
        CSpriteWorld sprite;
        Read(sprite,
             "sprite = {\n bitmap = \"strip.bmp\"\n colour = red\n extra = { frames = 9 x = 1 }\n"
             " origin = 5\n palette = \"units.bmp\"\n frames = 4\n}\n");
        // The dialog record runs on through the blocks: one box from the block above, one here for
        // the unknown fields and one for the origin that is a number instead of a block.
        EXPECT_EQ(dialog.ShownCount(), 3);
        EXPECT_NE(dialog.LastText().find("No left curly"), std::string::npos) << dialog.LastText();
        // The count is 4 and not 9, because the frames key inside the unknown block is not taken.
        // Reading also carries on past the bad origin, or palette and frames would not be reached.
        EXPECT_EQ(sprite.GetFrameCount(), 4);
        EXPECT_EQ(sprite.GetImage()->GetPalette(), GetPalette("units.bmp"));
    }
    {
        CSpriteWorld sprite;
        // This kind of error was already shown for the text above, but each Read opens a new
        // context, so it gets a box again.
        Read(sprite, "sprite = { bitmap = \"strip.bmp\" colour = red }");
        EXPECT_NE(dialog.LastText().find("ERROR : (SpriteWorld : Unexpected field) 'colour = red' Line = 1"),
                  std::string::npos)
            << dialog.LastText();
    }
    {
        // Absurd numbers are held in their ranges, each with a line in the
        // mod log: no frame narrower than a column, no endless strip.
        struct Case {
            // The first row is held twice: 99999999999 is cut to 1024 and then to 16, because the
            // picture is 16 columns wide and a frame needs at least one. 17 passes the first limit
            // and meets only the second.
            const char* keys;
            const char* logged;
            // These are the values in force after the cut. The origin x of −99999999999 is already
            // held at −2147483648 when it is read, which is the number the log quotes, and then
            // becomes −32767.
            std::int32_t frames, speed, opacity;
            Point origin;
        } cases[] = {
            {"frames = 99999999999", "frames = 99999999999 is out of range (1 to 1024); 1024 is used", 16, 25, 32,
             {0, 0}},
            {"frames = 17", "frames = 17 is out of range (1 to 16); 16 is used", 16, 25, 32, {0, 0}},
            {"frames = -3", "frames = -3 is out of range (1 to 1024); 1 is used", 1, 25, 32, {0, 0}},
            {"speed = 2147483648", "speed = 2147483648 is out of range (0 to 10000); 10000 is used", 1, 10000, 32,
             {0, 0}},
            {"speed = -1", "speed = -1 is out of range (0 to 10000); 0 is used", 1, 0, 32, {0, 0}},
            {"origin = { x = -99999999999 y = 3 }", "origin x = -2147483648 is out of range (-32767 to 32767)", 1,
             25, 32, {-32767, 3}},
            {"transparency = 1 opacity = 3000000000", "opacity = 3000000000 is out of range (0 to 32); 32 is used", 1,
             25, 32, {0, 0}},
            {"transparency = 7", "transparency = 7 is out of range (0 to 2); 2 is used", 1, 25, 32, {0, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keys);
            ClearImageCache();
            CreateImageCache();
            data.StartModLog();
            CSpriteWorld sprite;
            Read(sprite, std::string("sprite = { bitmap = \"strip.bmp\" palette = \"units.bmp\" ") + c.keys + " }");
            const std::string log = data.TakeModLog();
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
            EXPECT_NE(log.find("defs\\sprite.txt line 1: "), std::string::npos) << log;
            EXPECT_EQ(sprite.GetFrameCount(), c.frames);
            // At the limit, 16 frames in 16 columns still leave one column a frame.
            EXPECT_GE(sprite.GetFrameWidth(), 1);
            EXPECT_EQ(sprite.GetSpeed(), c.speed);
            EXPECT_EQ(sprite.GetOpacity(), c.opacity);
            EXPECT_EQ(sprite.GetOrigin(), c.origin);
            sprite.SetPosition(100, 100);
            SetView(0, 0, 0);
            // The held values have to be drawable too. An origin x of −32767 puts the frame's left
            // edge at 100 + 32767 = 32867, and in the other rows it starts at 100, so (0, 0) is
            // outside in each case.
            sprite.Draw(0);
            EXPECT_FALSE(sprite.HitTest(0, 0));
        }
        // Numbers in range say nothing.
        data.StartModLog();
        // These numbers stand exactly on limits, which shows that the limits themselves are
        // allowed.
        CSpriteWorld sprite;
        Read(sprite, "sprite = { bitmap = \"strip.bmp\" palette = \"units.bmp\" frames = 16 speed = 0 "
                     "transparency = 2 opacity = 32 origin = { x = -32767 y = 32767 } }");
        EXPECT_EQ(data.TakeModLog().find("out of range"), std::string::npos);
    }
}

TEST_F(SpriteWorldTest, StartFramesComeFromTheMediaGenerator) {
    WritePicture16("gfx/strip.bmp", 40, 4, 0x1234);
    SeedGameRandom(77);
    // Both states are noted before the sprites exist, so that construction, frame count and
    // loading are all covered by the comparison.
    const std::uint64_t game = GameRandom().GetState();
    const std::uint64_t media = MediaRandom().GetState();
    CSpriteWorld a("gfx\\strip.bmp"), b("gfx\\strip.bmp");
    a.SetFrameCount(10);
    b.SetFrameCount(10);
    a.LoadImage("gfx\\strip.bmp");
    // As the game's state is unchanged, loading pictures cannot shift the random results the game
    // draws later.
    EXPECT_EQ(GameRandom().GetState(), game);
    EXPECT_NE(MediaRandom().GetState(), media);
    // The frame count sets the hot spot in the middle of a frame.
    EXPECT_EQ(b.GetOrigin(), (Point{2, 2}));
    // LoadImage puts the frame count back to 1, so the frame is 40 wide again and its middle moves
    // to (20, 2).
    EXPECT_EQ(a.GetFrameCount(), 1);
    EXPECT_EQ(a.GetOrigin(), (Point{20, 2}));
}

TEST_F(SpriteWorldTest, TwoFrameMapPicturesDrawTheirFrameIntoTheView) {
    // Frame 0 red, frame 1 blue, each 4 × 4.
    std::vector<std::vector<std::uint16_t>> rows(4, std::vector<std::uint16_t>(8, 0xF800));
    // Columns 4 to 7 are blue, so drawing frame 0 by mistake would show red.
    for (auto& row : rows)
        for (int x = 4; x < 8; ++x) row[static_cast<std::size_t>(x)] = 0x001F;
    data.Write("gfx/landscape.bmp", test::MakeBmp16(rows));
    CSpriteWorld sprite("gfx\\landscape.bmp");
    sprite.SetOrigin(0, 0);
    sprite.SetPosition(140, 30);
    SetView(100, 0, 64);
    DrawMapSpriteFrame(sprite, 1);
    // Layer point (40, 30), moved right by the view's left edge.
    EXPECT_EQ(Screen(104, 30), 0x001F);
    // The frame starts at the sprite's point and covers 104 to 107, although the hot spot reads
    // (2, 2) afterwards. Subtracting that hot spot would have started it at 102.
    EXPECT_EQ(Screen(107, 33), 0x001F);
    EXPECT_EQ(Screen(108, 30), kBackground);
    EXPECT_EQ(sprite.GetFrameCount(), 2);
    EXPECT_EQ(sprite.GetOrigin(), (Point{2, 2}));
}

TEST_F(SpriteWorldTest, TerrainSpritesShowTheirTerrainsLandscape) {
    // The order of the entries gives the terrain number: plains is 0 and forest is 1.
    data.Write("db/map/terrains.txt", "plains = { }\nforest = { }\n");
    LoadTerrains();
    WritePicture8("gfx/map/terrains/landscape/plains1.bmp", 8, 4, 9);
    WritePicture8("gfx/map/terrains/landscape/forest2.bmp", 8, 4, 9);
    WritePalette("palette_map_landscape.bmp");
    struct Case {
        // The file name is the terrain's name followed by the variant, so terrain 1 with variant 2
        // asks for forest2.bmp. The numbers 7 and −1 fall back to terrain 0.
        std::int32_t terrain, variant;
        const char* file;
    } cases[] = {
        {1, 2, "gfx\\map\\terrains\\landscape\\forest2.bmp"},
        {0, 1, "gfx\\map\\terrains\\landscape\\plains1.bmp"},
        {7, 1, "gfx\\map\\terrains\\landscape\\plains1.bmp"},  // outside the table
        {-1, 1, "gfx\\map\\terrains\\landscape\\plains1.bmp"},
    };
    // An array makes delete[] run the destructor of each sprite, and the cache count after it is 0
    // only if the pictures have been given back.
    auto* sprites = new CTerrainSprite[2];
    for (const Case& c : cases) {
        // The variant is set first because the next call builds the picture's name from it.
        sprites[1].SetVariant(c.variant);
        SetTerrainLandscapePicture(sprites[1], c.terrain);
        EXPECT_STREQ(sprites[1].GetImage()->GetFileName(), c.file);
        EXPECT_STRNE(sprites[1].GetImage()->GetName(), kEmptyImageName);
        EXPECT_EQ(sprites[1].GetImage()->GetPalette(), GetPalette("palette_map_landscape.bmp"));
    }
    delete[] sprites;
    EXPECT_EQ(CountCachedImages(), 0);
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(SpriteWorldTest, PlacesAtAProvincesArmyPosition) {
    CreateProvinceArray();
    GetProvince(12)->SetArmyPosition(345, 678);
    CTerrainSprite sprite;
    sprite.PlaceAtProvince(12);
    EXPECT_EQ(sprite.GetWorldPosition(), (Point{345, 678}));
    sprite.PlaceAtProvince(5000);  // no such record: stays
    EXPECT_EQ(sprite.GetWorldPosition(), (Point{345, 678}));
}

}  // namespace
