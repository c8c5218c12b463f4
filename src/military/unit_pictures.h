// What a unit shows on the map and what it keeps of it: the look and
// place of its picture, its flag, its status-bar fill, its route arrow.
// The picture, the flag and the bar objects are made the first time they
// are drawn (making a unit picture loads the sprite definitions), so units
// made where nothing is drawn cost none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/unit_sprite.h"

class CKVArrow2;
class CKVUnit;
class CKVUnitStatusBar;
class CSpriteWorld;

inline constexpr const char* kExiledFlagPicture = "gfx\\map\\flags\\special\\flag_exiled.bmp";
inline constexpr const char* kRetreatFlagPicture = "gfx\\map\\flags\\special\\flag_retreat.bmp";
inline constexpr std::int32_t kFlagFrames = 25;
inline constexpr std::int32_t kFlagTicksPerFrame = 10;
// The unit picture's actions and facings.
inline constexpr std::int32_t kUnitActionStand = 0;
inline constexpr std::int32_t kUnitActionWalk = 1;
inline constexpr std::int32_t kUnitActionFire = 2;
inline constexpr std::int32_t kUnitFacingNone = 10;

struct UnitPictures {
    UnitPictures();
    ~UnitPictures();

    // The look (type 0 army, 1 fleet; country = graphics set) and the map
    // point of the picture.
    UnitSpriteLook look;
    Point position{0, 0};
    std::unique_ptr<CUnitSprite> sprite;

    // The status bar's fill (0 to 100) and colour band.
    std::int32_t barFill = 0;
    std::int32_t barBand = 0;
    std::unique_ptr<CKVUnitStatusBar> statusBar;

    // The flag picture's file, and the one the sprite holds.
    std::string flagPicture;
    std::string flagLoaded;
    // 1 for a fleet in port (drawn at half size).
    std::int32_t flagZoomShift = 0;
    std::unique_ptr<CSpriteWorld> flagSprite;

    std::unique_ptr<CKVArrow2> arrow;
    // Hidden pictures and bars are neither drawn nor hit.
    bool shown = true;
};

// The layer sizes over the map's units can be switched off.
void SetUnitNumbersShown(bool shown);
bool AreUnitNumbersShown();

// Where a unit's picture stands for a state code (0 standing, 1 combat
// side 1, 2 combat side 0, 3 moving).
Point UnitStatePosition(const CKVUnit& unit, std::int32_t code);
// The map point of a route province for the unit's arrow: a fleet's port
// position in a land province, else the unit position.
Point RoutePointOf(const CKVUnit& unit, std::int32_t province);
