/*
 * Places sprites on the game map, reads their definitions from script text, and draws and
 * hit-tests them at the map's current zoom. A sprite keeps its place as a map point; drawing and
 * hit tests subtract the hot spot on the map and then convert that corner to a screen point.
 * ReadDefinition gathers a whole block before applying it, because picture, frames, origin and
 * look depend on one another in that order. Draw has two paths: the target pass goes through
 * CSprite::Draw into the chosen target image, while other passes go to the back buffer, clipped to
 * the map view. The closing functions draw a two-frame map sprite and choose terrain pictures.
 */
#include "shell/sprite_world.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/mod_file.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "shell/blitter.h"
#include "shell/map_view_clip.h"
#include "shell/media_random.h"
#include "shell/palette.h"
#include "platform/files.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

// Holds a 64-bit result at the ends of the 32-bit range, so that sums of extreme map coordinates
// do not wrap round to the other side of the map.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The map point of the frame's top-left corner: the world position minus
// the hot spot.
Point FrameCorner(Point world, Point origin) {
    return Point{ToInt32(std::int64_t{world.x} - origin.x), ToInt32(std::int64_t{world.y} - origin.y)};
}

Rect WholeBackBuffer() { return Rect{0, 0, GetScreenWidth(), GetScreenHeight()}; }

}  // namespace

// The map view cut to the screen; an empty view rectangle gives the whole screen instead.
Rect MapViewClipRect() {
    const Rect whole = WholeBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    if (view.right <= view.left || view.bottom <= view.top) return whole;
    return Rect{std::max(view.left, whole.left), std::max(view.top, whole.top), std::min(view.right, whole.right),
                std::min(view.bottom, whole.bottom)};
}

namespace {

// What a "sprite" block says, before it is applied.
struct SpriteDefinition {
    // The values here apply when a block leaves the key out: one frame, hot spot at (0, 0), no
    // palette change and no special look. Speed and the static key are not held here;
    // ReadDefinition applies them as it meets them.
    std::string bitmap;
    Point origin{0, 0};
    std::int32_t frames = 1;
    CPalette* palette = nullptr;
    std::int32_t transparency = 0;
    std::int32_t opacity = 0;
};

// The ranges a definition's numbers may take; a number outside is held at
// the nearer end, with a line in the mod log.
constexpr std::int32_t kMaxSpriteFrames = 1024;
constexpr std::int32_t kMaxSpriteSpeed = 10000;
// Applies to both signs, so a hot spot may lie outside its frame.
constexpr std::int32_t kMaxSpriteOrigin = 32767;
constexpr std::int32_t kMaxSpriteTransparency = 2;

// Needs a context with a lexer, since the log line names the path and line. For example, frames =
// 5000 is logged and becomes 1024, and frames = 0 becomes 1.
std::int32_t HoldInRange(ParseContext* context, const char* key, std::int64_t value, std::int32_t low,
                         std::int32_t high) {
    if (value >= low && value <= high) return static_cast<std::int32_t>(value);
    const std::int32_t held = value < low ? low : high;
    MOD_LOG("%s line %d: %s = %lld is out of range (%d to %d); %d is used\n", context->lexer->GetPath(),
            context->lexer->GetLine() + 1, key, static_cast<long long>(value), low, high, held);
    return held;
}

std::int32_t ReadNumberInRange(ParseContext* context, const char* key, std::int32_t low, std::int32_t high) {
    // Text without a leading number reads as 0 and is then held in range, so such a value for
    // frames gives 1. Numbers too large for 64 bits stop at strtoll's limit and end up at the high
    // bound.
    return HoldInRange(context, key, std::strtoll(context->value.text, nullptr, 10), low, high);
}

}  // namespace

// ---------------------------------------------------------- construction

CSpriteWorld::CSpriteWorld() { PlaceHotSpotInFrameMiddle(); }

// While the base constructor runs, virtual calls stay in CSprite, so the SetFrameCount below does
// not take part. The sprite starts on frame 0 and its hot spot has to be centred here.
CSpriteWorld::CSpriteWorld(const char* fileName) : CSprite(fileName) {
    PlaceHotSpotInFrameMiddle();
}

CSpriteWorld::CSpriteWorld(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel)
    : CSprite(width, height, bitsPerPixel) {
    PlaceHotSpotInFrameMiddle();
}

void CSpriteWorld::PlaceHotSpotInFrameMiddle() {
    worldPosition_ = Point{0, 0};
    SetOrigin(GetWidth() / 2, GetHeight() / 2);
    TargetScreen();
}

void CSpriteWorld::TargetScreen() {
    SetTargetImage(CVideo::GetBackBuffer());
    SetClipRect(WholeBackBuffer());
    static_ = 0;
}

// Chooses the image that the target pass draws into. An ordinary pass in Draw points the sprite
// back at the back buffer, so the target must be set again after one.
void CSpriteWorld::TargetMapLayer() {
    SetTargetImage(GetMapLayerImage());
    SetClipRect(WholeBackBuffer());
    static_ = 1;
}

// ------------------------------------------------------------- placement

void CSpriteWorld::SetPosition(std::int32_t x, std::int32_t y) { worldPosition_ = Point{x, y}; }

void CSpriteWorld::MoveBy(std::int32_t dx, std::int32_t dy) {
    worldPosition_ = Point{ToInt32(std::int64_t{worldPosition_.x} + dx),
                           ToInt32(std::int64_t{worldPosition_.y} + dy)};
}

// Answers the map point as it is, without the offset or any conversion; GetScreenBox gives the
// place on screen.
Point CSpriteWorld::GetScreenPosition() { return worldPosition_; }

void CSpriteWorld::PlaceAtProvince(std::int32_t provinceId) {
    // An unknown province leaves the sprite where it was.
    if (const CProvince* province = GetProvince(provinceId)) {
        const Point site = province->GetArmyPosition();
        SetPosition(site.x, site.y);
    }
}

// -------------------------------------------------------------- pictures

bool CSpriteWorld::LoadImage(const char* fileName) {
    // Differs from the base version in the hot spot: SetFrameCount below puts it in the middle of
    // the frame, where CSprite::LoadImage leaves it at (0, 0).
    SetImageFile(fileName);
    SetFrameCount(1);
    return true;
}

// Besides cutting the strip, this picks a random starting frame and moves the hot spot to the
// frame's middle. A caller that wants a certain frame or origin must set it after this call, as
// ReadDefinition and DrawMapSpriteFrame do.
void CSpriteWorld::SetFrameCount(std::int32_t n) {
    CSprite::SetFrameCount(n);
    SetFrame(MediaRandom().Below(GetFrameCount()));
    SetOrigin(GetWidth() / 2, GetHeight() / 2);
}

// ---------------------------------------------------------------- reading

int CSpriteWorld::ReadDefinition(ParseContext* context) {
    SpriteDefinition definition;
    // Speed and target are reset before any check, so a sprite that is read again keeps neither
    // from its earlier definition, even when reading fails.
    speed_ = kDefaultSpeed;
    TargetScreen();
    if (context == nullptr || context->lexer == nullptr) return 0;

    if (ReadTriple(context) != 1 || context->key.type != KW_sprite) {
        ReportParseError(context, "Sprite keyword not found..");
        return 0;
    }
    CLexer& lexer = *context->lexer;
    for (;;) {
        // A result of 0 or -1 ends the block. The keys may come in any order, and a repeated key
        // replaces the earlier value.
        const int result = ReadTriple(context);
        if (result == 0 || result == -1) break;
        if (result == -2) {
            // A key without "=": its next token is taken; read on unless
            // the block or the file ends here.
            const std::int32_t next = lexer.PeekToken().type;
            if (next == kTokenCloseBrace || next == kTokenEndOfFile) break;
            continue;
        }
        const char* value = context->value.text;
        switch (context->key.type) {
            case KW_bitmap: definition.bitmap = value; break;
            case KW_origin:
                if (context->value.type != kTokenOpenBrace)
                    ReportParseError(context, "No left curly");
                else {
                    ReadPointBlock(context, definition.origin);
                    definition.origin.x =
                        HoldInRange(context, "origin x", definition.origin.x, -kMaxSpriteOrigin, kMaxSpriteOrigin);
                    definition.origin.y =
                        HoldInRange(context, "origin y", definition.origin.y, -kMaxSpriteOrigin, kMaxSpriteOrigin);
                }
                break;
            case KW_frames: definition.frames = ReadNumberInRange(context, "frames", 1, kMaxSpriteFrames); break;
            case KW_speed: speed_ = ReadNumberInRange(context, "speed", 0, kMaxSpriteSpeed); break;
            case KW_static:
                // Only "yes" has an effect; for any other value the screen target set at the start
                // remains.
                if (context->value.type == KW_yes || std::strcmp(value, "yes") == 0) TargetMapLayer();
                break;
            case KW_palette: definition.palette = GetPalette(value); break;
            case KW_transparency:
                definition.transparency = ReadNumberInRange(context, "transparency", 0, kMaxSpriteTransparency);
                break;
            case KW_opacity: definition.opacity = ReadNumberInRange(context, "opacity", 0, CSprite::kOpaque); break;
            default:
                ReportParseError(context, "SpriteWorld : Unexpected field");
                // Reading goes on after the whole of an unknown block.
                if (context->value.type == kTokenOpenBrace) SkipBlock(context);
                break;
        }
    }
    // The check for a key without "=" only peeks at the closing brace, so it is taken here to
    // leave the lexer behind the block.
    if (lexer.PeekToken().type == kTokenCloseBrace) lexer.NextToken();

    char path[kPathStringSize];
    FormatPathString(path, kUnitPictureFormat, definition.bitmap.c_str());
    LoadImage(path);
    // A frame is at least one column of the strip.
    if (const CImageNode* strip = GetImage(); strip != nullptr && strip->GetWidth() > 0)
        definition.frames = HoldInRange(context, "frames", definition.frames, 1, strip->GetWidth());
    SetFrameCount(definition.frames);
    // Comes last because both LoadImage and SetFrameCount move the hot spot to the frame's middle.
    SetOrigin(definition.origin.x, definition.origin.y);

    // This picture comes from the cache, so the palette, run lengths and blit mode set below are
    // seen by every sprite that shares the file.
    CImageNode* picture = GetImage();
    if (picture == nullptr) return 0;
    if (definition.palette != nullptr) picture->SetPalette(definition.palette);
    // One run-length strip per frame, so that translucency and the
    // lighten and darken looks can show.
    if (picture->GetBitsPerPixel() == 8 && picture->GetRunLengthTable() == nullptr)
        picture->EncodeRunLengths(GetFrameCount());

    // Opacity 0 selects a look rather than an invisible sprite. Transparency 1 with opacity 16
    // draws translucent at 16, 1 with 0 lightens, and 2 with 0 darkens; other pairs leave the mode
    // alone. The run lengths must exist by now, as ApplySpriteOpacity does nothing without them.
    if (definition.transparency == 1 && definition.opacity != 0) {
        ApplySpriteOpacity(*picture, definition.opacity);
        // The sprites that take this look draw at the definition's opacity.
        SetOpacity(definition.opacity);
    } else if (definition.transparency == 1 && definition.opacity == 0) {
        picture->SetBlitMode(kBlitLighten);
    } else if (definition.transparency == 2 && definition.opacity == 0) {
        picture->SetBlitMode(kBlitDarkenMask);
    }
    return 0;
}

// ---------------------------------------------------------------- drawing

CSpriteWorld::ScreenBox CSpriteWorld::GetScreenBox() {
    ScreenBox box{};
    // The hot spot is taken off in map units, before the conversion to the screen.
    const Point corner = FrameCorner(worldPosition_, GetOrigin());
    CGameMapBase::MapToScreenPoint(corner.x, corner.y, box.corner);
    const std::int32_t mapZoom = CGameMapBase::GetZoomShift();
    // GetWidth and GetHeight already include the sprite's own zoom shift, so only the map's is
    // added. A frame 64 wide with both shifts at 1 gives a box 16 wide.
    box.width = GetWidth() >> mapZoom;
    box.height = GetHeight() >> mapZoom;
    return box;
}

int CSpriteWorld::Draw(std::int32_t pass) {
    CImageNode* picture = GetImage();
    if (IsHidden() || picture == nullptr) return 0;
    // A lightening or darkening look keeps its mode; any other picture
    // takes the sprite's opacity.
    const std::int32_t mode = picture->GetBlitMode();
    if (mode != kBlitLighten && mode != kBlitDarkenMask) ApplySpriteOpacity(*picture, GetOpacity());

    if (pass == kTargetPass) {
        // The base call is named outright because the virtual SetPosition would only store the map
        // point again. CSprite::Draw reads the base position, so here map coordinates serve
        // directly as coordinates in the target image, without the map's zoom.
        CSprite::SetPosition(worldPosition_.x, worldPosition_.y);
        return CSprite::Draw(pass);
    }

    // The two shifts add up and are held at the blitter's limit: 3 and 2 make 5, which is drawn as
    // 4.
    picture->SetZoomShift(std::clamp(GetZoomShift() + CGameMapBase::GetZoomShift(), 0, kMaxZoomShift));
    picture->SetDrawStyle(GetDrawStyle());
    CImage* backBuffer = CVideo::GetBackBuffer();
    SetTargetImage(backBuffer);
    // Worked out on every draw, so that a changed map view takes effect at once.
    SetClipRect(MapViewClipRect());
    if (backBuffer == nullptr) return 0;
    const Point corner = FrameCorner(worldPosition_, GetOrigin());
    Point screen{0, 0};
    CGameMapBase::MapToScreenPoint(corner.x, corner.y, screen);
    const Rect clip = GetClipRect();
    BlitImage(*backBuffer, *picture, screen.x, screen.y, GetSourceRect(), &clip);
    return 0;
}

bool CSpriteWorld::HitTest(std::int32_t x, std::int32_t y) {
    const ScreenBox box = GetScreenBox();
    // Differences are taken in 64 bits, so a box far off screen cannot overflow into a false hit.
    const std::int64_t dx = std::int64_t{x} - box.corner.x;
    const std::int64_t dy = std::int64_t{y} - box.corner.y;
    if (dx < 0 || dx >= box.width || dy < 0 || dy >= box.height) return false;
    if (IsBoxHitTest()) return true;
    CImageNode* picture = GetImage();
    if (picture == nullptr) return false;
    const std::int32_t mapZoom = CGameMapBase::GetZoomShift();
    const std::int64_t column = std::int64_t{GetFrame()} * GetFrameWidth() + (dx << mapZoom);
    return !IsTransparentAt(ToInt32(column), ToInt32(dy << mapZoom), *picture);
}

bool CSpriteWorld::IntersectsRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom) {
    const ScreenBox box = GetScreenBox();
    // Edges count as touching: a box at x 100 with width 20 still meets a rectangle whose left
    // side is 120.
    return std::int64_t{box.corner.x} + box.width >= left && right >= box.corner.x &&
           std::int64_t{box.corner.y} + box.height >= top && bottom >= box.corner.y;
}

void DrawMapSpriteFrame(CSpriteWorld& sprite, std::int32_t frame) {
    // Taken before SetFrameCount below moves the hot spot, so the place follows the origin the
    // sprite had on entry.
    const Point corner = FrameCorner(sprite.GetWorldPosition(), sprite.GetOrigin());
    Point layer{0, 0};
    CGameMapBase::MapPointToScreenChecked(corner.x, corner.y, layer);
    CImageNode* picture = sprite.GetImage();
    CImage* backBuffer = CVideo::GetBackBuffer();
    if (picture == nullptr || backBuffer == nullptr) return;
    picture->SetZoomShift(std::clamp(CGameMapBase::GetZoomShift(), 0, kMaxZoomShift));
    picture->SetDrawStyle(sprite.GetDrawStyle());
    sprite.SetFrameCount(2);
    // Must follow SetFrameCount, which has just chosen a frame at random.
    sprite.SetFrame(frame);
    sprite.SetClipRect(MapViewClipRect());
    const Rect clip = sprite.GetClipRect();
    BlitImage(*backBuffer, *picture,
              ToInt32(std::int64_t{layer.x} + CGameMapBase::GetViewRect().left), layer.y,
              sprite.GetSourceRect(), &clip);
}

// Looks in the mod's folder first and then under the plain name; a picture in either place is
// enough. A null or empty name answers false.
bool OptionalPictureExists(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return false;
    if (const char* mod = get_mod_dir()) {
        const std::string modPath = std::string(mod) + "\\" + fileName;
        if (platform::DataFileExists(modPath)) return true;
    }
    return platform::DataFileExists(fileName);
}

void SetTerrainLandscapePicture(CTerrainSprite& sprite, std::int32_t terrainIndex) {
    char path[kPathStringSize];
    FormatPathString(path, kLandscapePictureFormat, GetTerrainRecord(terrainIndex).name, sprite.GetVariant());
    sprite.LoadImage(path);
    // The palette belongs to the picture, not the sprite, so it is set after LoadImage has put the
    // new picture in place.
    if (CImageNode* picture = sprite.GetImage()) picture->SetPalette(GetPalette(kLandscapePalette));
}
