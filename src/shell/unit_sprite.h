// Unit sprites: every picture a game object shows on the map (an army, a
// fleet, a city, a colony, a trading post, a centre of trade, a port, a
// battle, a siege, a construction, an envoy, the straits and land crossings
// between provinces).
//
// A CUnitSprite owns one CSpriteWorld and chooses its look by five
// attributes: type, country, action, direction and level. The looks are the
// unit sprite definitions, one file gfx\map\units\*.spr each, loaded into a
// table of 511 buckets when the first unit sprite is made. The attributes of
// a definition come from its file name, written as a letter, a hyphen and a
// value, separated by blanks:
//
//     t-army a-walk d-ne c-fra l-2.spr
//
// t- the type name, a- the action name, d- the direction name, c- a
// country tag (country 0 without it or when the tag is unknown), l- the
// level (1 without it). Each value starts at the first place in the name
// where its letter is followed by a hyphen and runs to the next "." or
// blank. A name that is not in its table gives the "none" value (type 19,
// action 27, direction 10). The file holds one "sprite" block (see
// sprite_world.h).
//
// Setting an attribute looks the matching definition up and copies its
// picture, frames, hot spot, speed and opacity into the sprite's own
// sprite world; a combination without a definition leaves the look as it
// was. Every look applied starts on a random frame drawn from the media
// generator.
//
// CAdjSprite (the crossing and strait pictures) and CFadingProvinceSprite
// (the picture of a unit that fades away) are unit sprites tied to
// provinces; each decides for itself when it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/display_list.h"
#include "shell/sprite_world.h"

// The "none" values of the attributes.
inline constexpr std::int32_t kUnitTypeNone = 19;
inline constexpr std::int32_t kUnitActionNone = 27;
inline constexpr std::int32_t kUnitDirectionNone = 10;

// Types that the province sprites test.
inline constexpr std::int32_t kUnitTypeAdjStrait = 15;
inline constexpr std::int32_t kUnitTypeAdjLand = 16;
inline constexpr std::int32_t kUnitTypeAdjWinter = 17;

// The five attributes of a look.
struct UnitSpriteLook {
    std::int32_t type = kUnitTypeNone;
    std::int32_t country = 0;
    std::int32_t action = kUnitActionNone;
    std::int32_t direction = kUnitDirectionNone;
    std::int32_t level = 1;
    friend bool operator==(const UnitSpriteLook&, const UnitSpriteLook&) = default;
};

// The value of a type, action or direction name (case-insensitive); the
// none value for a name not in the table.
std::int32_t UnitTypeFromName(std::string_view name);
std::int32_t UnitActionFromName(std::string_view name);
std::int32_t UnitDirectionFromName(std::string_view name);

// The attributes a definition file name gives (the name without folders).
UnitSpriteLook ParseUnitSpriteFileName(std::string_view fileName);

// The table bucket of a look: (type + country × 8 + action × 32 +
// direction × 128 + level × 512) mod 511, in unsigned 32-bit arithmetic.
inline constexpr std::uint32_t kUnitSpriteBuckets = 511;
std::uint32_t UnitSpriteBucket(const UnitSpriteLook& look);

class CUnitSprite : public CDrawable {
public:
    // A unit sprite made while no definitions are loaded loads them.
    CUnitSprite();
    ~CUnitSprite() override;

    // The sprite world's.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Each setter stores its attribute and applies the matching look.
    void SetType(std::int32_t type);
    void SetCountry(std::int32_t country);
    void SetAction(std::int32_t action);
    void SetDirection(std::int32_t direction);
    void SetLevel(std::int32_t level);
    // Stores all five, then applies the look once.
    void SetAppearance(std::int32_t country, std::int32_t type, std::int32_t action,
                       std::int32_t direction, std::int32_t level);
    std::int32_t GetType() const { return look_.type; }
    std::int32_t GetCountry() const { return look_.country; }
    std::int32_t GetAction() const { return look_.action; }
    std::int32_t GetDirection() const { return look_.direction; }
    std::int32_t GetLevel() const { return look_.level; }
    const UnitSpriteLook& GetLook() const { return look_; }
    // Stores the attributes without applying anything (the definitions).
    void SetLookOnly(const UnitSpriteLook& look) { look_ = look; }

    // The sprite world stands at the province's army position / at the point.
    void PlaceAtProvince(std::int32_t provinceId);
    void SetWorldPosition(std::int32_t x, std::int32_t y);

    CSpriteWorld& GetSpriteWorld() { return *spriteWorld_; }
    const CSpriteWorld& GetSpriteWorld() const { return *spriteWorld_; }

private:
    void ApplyLook();

    std::unique_ptr<CSpriteWorld> spriteWorld_;
    UnitSpriteLook look_;
};

// The definition table. FindUnitSpriteDefinition answers the first
// definition of the look's bucket with all five attributes equal, or null.
CUnitSprite* FindUnitSpriteDefinition(const UnitSpriteLook& look);
// Copies the definition's look into the unit sprite's sprite world;
// nothing for null.
void ApplyUnitSpriteDefinition(const CUnitSprite* definition, CUnitSprite& sprite);
// Makes the empty table and loads the definitions.
void CreateUnitSpriteDefinitions();
// Lists gfx\map\units\*.spr (the active mod's folder first) and reads every
// file into the table; " No sprites found! " in the critical-error box
// when the base folder holds none.
void LoadUnitSpriteDefinitions();
// Reads one definition file (a name in gfx\map\units\) into the table.
CUnitSprite* LoadUnitSpriteDefinition(const char* fileName);
// Deletes every definition and the table; the next unit sprite made loads
// them again. The count of live unit sprites becomes 1: the global state's
// own sprite, deleted next, brings it to 0.
void FreeUnitSpriteDefinitions();
bool HasUnitSpriteDefinitions();
std::int32_t CountUnitSpriteDefinitions();
// Live unit sprites, the definitions included.
std::int32_t CountLiveUnitSprites();
// Frees the definitions and sets the live count to 0 (tests).
void ResetUnitSpriteDefinitions();

// The direction 0 to 7 (0 north, clockwise) from the first point towards
// the second, screen y growing downwards.
std::int32_t DirectionBetween(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// A unit sprite tied to a province (id 0: to several, listed).
class CProvinceSprite : public CUnitSprite {
public:
    explicit CProvinceSprite(std::int32_t provinceId = 0) : provinceId_(provinceId) {}

    std::int32_t GetProvinceId() const { return provinceId_; }
    void SetProvinceId(std::int32_t id) { provinceId_ = id; }
    const std::vector<std::int32_t>& GetProvinces() const { return provinces_; }
    void AddProvince(std::int32_t id) { provinces_.push_back(id); }

    // A crossing or strait picture.
    virtual bool IsCrossing() const { return false; }

protected:
    // Draws the sprite when the local player's knowledge of its provinces
    // lets it show (see CAdjSprite::Draw).
    int DrawForProvinces(std::int32_t pass);

private:
    std::int32_t provinceId_;
    std::vector<std::int32_t> provinces_;
};

// A crossing or strait picture, made by the province adjacency reader.
class CAdjSprite : public CProvinceSprite {
public:
    // Joins / leaves the list of adjacency sprites.
    explicit CAdjSprite(std::int32_t provinceId = 0);
    ~CAdjSprite() override;

    bool IsCrossing() const override { return true; }
    // In a running game: drawn while its province is known (a winter
    // crossing only in winter), half bright while it is not visible; one
    // standing for several provinces shows when one of them is known, half
    // bright unless one of those is visible.
    int Draw(std::int32_t pass) override;
    // Asks to be deleted while the front end is shown.
    int HandleEvent(CKVEvent* event) override;
};

// The adjacency sprites that exist, in the order they were made. The list
// only keeps them: whoever deletes one (the display list when the front
// end shows) takes it out of the list.
const std::vector<CAdjSprite*>& GetAdjSprites();
// Deletes every adjacency sprite (a new game's are read again).
void DeleteAdjSprites();

// The picture of a unit fading away over 180 clock ticks, then deleted.
class CFadingProvinceSprite : public CProvinceSprite {
public:
    static constexpr std::int32_t kFadeTicks = 180;

    explicit CFadingProvinceSprite(std::int32_t provinceId);

    // The animation tick lowers the opacity with the time gone and asks
    // for deletion once the fade is over (or the front end shows).
    int HandleEvent(CKVEvent* event) override;
    // Only while the province is visible and the map mode shows province
    // sprites.
    int Draw(std::int32_t pass) override;

    std::int32_t GetElapsed() const { return elapsed_; }

private:
    std::int32_t fadeTime_ = kFadeTicks;
    std::int32_t elapsed_ = 0;
};
