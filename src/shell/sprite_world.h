// Map sprites: sprites that live on the world map.
//
// A CSpriteWorld's position is a map point, not a screen point: it is drawn
// where the map view shows that point, shrunk with the map's zoom (the
// picture's zoom shift is the sprite's own plus the map's, at most 4). Unit
// pictures, province landscape pictures, status bars over units and the
// countries' map symbols are sprite worlds.
//
// A sprite world can read its look from a "sprite" block of the script
// format (the unit sprite definition files):
//
//     sprite = {
//         bitmap = <file under gfx\map\units\bmp\>
//         origin = { x = N y = M }     the hot spot (0, 0 without it)
//         frames = N                   frames of the film strip (1)
//         speed = N                    ticks per frame (25)
//         static = yes                 meant for the map layer
//         palette = <palette name>
//         transparency = N             with opacity, the picture's blit mode
//         opacity = N
//     }
//
// transparency 1 with an opacity draws the picture translucent at that
// level (opaque from 32 on); transparency 1 without one lightens what lies
// beneath (blit mode 3), transparency 2 without one blacks out what the
// picture leaves transparent (mode 5). Pictures read through a definition
// are run-length encoded when they are 8-bit, one strip per frame, so that
// these looks and a sprite's opacity show.
//
// A map sprite starts on a random frame of its strip, drawn from the media
// generator: making map sprites never moves the game's random sequence.
//
// CTerrainSprite shows one landscape picture of a province's terrain,
// gfx\map\terrains\landscape\<terrain><variant>.bmp.
#pragma once

#include <cstdint>

#include "shell/sprite.h"

class CSpriteWorld : public CSprite {
public:
    // The speed of a definition that names none.
    static constexpr std::int32_t kDefaultSpeed = 25;
    // The draw pass that draws into the current target at the world
    // position taken as a screen point.
    static constexpr std::int32_t kTargetPass = 6;

    // gfx\empty.bmp.
    CSpriteWorld();
    // The picture of the file, through the cache.
    explicit CSpriteWorld(const char* fileName);
    // A private empty picture of the size and depth (the 44 × 7 8-bit
    // status bars over units).
    CSpriteWorld(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);

    // Reads a "sprite" block (see above). Answers 0.
    int ReadDefinition(ParseContext* context) override;
    // Draws the current frame where the view shows the world position
    // (pass 6: at the world position in the current target). Answers 0.
    int Draw(std::int32_t pass) override;
    // Sets / moves the world position.
    void SetPosition(std::int32_t x, std::int32_t y) override;
    void MoveBy(std::int32_t dx, std::int32_t dy) override;
    // Whether the screen point lies on the sprite as the view shows it.
    bool HitTest(std::int32_t x, std::int32_t y) override;
    // The world position (not converted).
    Point GetScreenPosition() override;
    // The picture of the file with one frame.
    bool LoadImage(const char* fileName) override;
    // Cuts the strip into n frames, shows a random one and puts the hot
    // spot in the middle of a frame.
    void SetFrameCount(std::int32_t n) override;

    // Whether the sprite's box, as the view shows it, touches the screen
    // rectangle (edges included).
    virtual bool IntersectsRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom);
    virtual std::int32_t GetSpeed() const { return speed_; }
    virtual void SetSpeed(std::int32_t speed) { speed_ = speed; }

    // Draws into the back buffer (static 0) / into the map layer image
    // (static 1); the clip rectangle is the whole back buffer.
    void TargetScreen();
    void TargetMapLayer();
    bool IsStatic() const { return static_ != 0; }

    // The world position becomes the province's army position.
    void PlaceAtProvince(std::int32_t provinceId);
    Point GetWorldPosition() const { return worldPosition_; }

private:
    // The constructors' common end.
    void PlaceHotSpotInFrameMiddle();
    // Where the frame's top-left corner stands on the screen, and the
    // frame's size there.
    struct ScreenBox {
        Point corner;
        std::int32_t width;
        std::int32_t height;
    };
    ScreenBox GetScreenBox();

    Point worldPosition_{0, 0};
    std::int32_t speed_ = 0;
    std::uint8_t static_ = 0;
};

// A sprite world showing a landscape picture of a province's terrain.
class CTerrainSprite : public CSpriteWorld {
public:
    CTerrainSprite() = default;

    // The number that completes the picture's file name.
    std::int32_t GetVariant() const { return variant_; }
    void SetVariant(std::int32_t variant) { variant_ = variant; }

private:
    std::int32_t variant_ = 0;
};

// Draws frame n of a two-frame map picture onto the back buffer, at the
// sprite's place in the view, shrunk with the map's zoom.
void DrawMapSpriteFrame(CSpriteWorld& sprite, std::int32_t frame);

// Whether a picture the map may show exists, in the active mod or the base
// tree, looked for without an entry in the mod debug log (pictures that a
// world may leave out, such as the province pictures).
bool OptionalPictureExists(const char* fileName);

// Gives the terrain sprite the landscape picture of the terrain (the first
// terrain for an index outside the table) and its variant, drawn through
// the palette palette_map_landscape.bmp.
void SetTerrainLandscapePicture(CTerrainSprite& sprite, std::int32_t terrainIndex);

// The file name of a terrain's landscape picture.
inline constexpr const char* kLandscapePictureFormat = "gfx\\map\\terrains\\landscape\\%s%d.bmp";
inline constexpr const char* kLandscapePalette = "palette_map_landscape.bmp";
// Definition pictures lie under this folder.
inline constexpr const char* kUnitPictureFormat = "gfx\\map\\units\\bmp\\%s";
