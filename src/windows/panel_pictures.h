// Picture paths and texts the side-bar panels build from the world's data.
// Terrain names and sprite pictures come from data files: a path built from
// them must stay inside its folder, so a name that could lead elsewhere is
// refused (logged) and the panel shows the empty picture instead.
#pragma once

#include <cstddef>
#include <string>

class CProvince;
class CSprite;

// The folder the unit and settlement map pictures are read from.
inline constexpr const char* kUnitPictureFolder = "gfx\\map\\units\\bmp\\";
// The folder of the terrain backgrounds of the panels.
inline constexpr const char* kTerrainPanelFolder = "gfx\\map\\terrains\\crb\\";

// The path starts with the folder (any case) and no part of the rest climbs
// out of it, names a drive or starts at a root.
bool IsPictureInFolder(const char* path, const char* folder);
// "gfx\map\terrains\crb\<prefix><terrain name>.bmp", with "winter" after the
// name for a land province in winter; "gfx\empty.bmp" (logged) when the
// terrain's name is not one plain file name.
std::string TerrainPicturePath(const char* prefix, const CProvince& province);
// Copies the text with its ASCII letters raised, cut to the buffer.
void CopyUpperCase(char* buffer, std::size_t size, const char* text);
// Copies the text, cut to the buffer.
void CopyBounded(char* buffer, std::size_t size, const char* text);
// Gives the sprite's picture the palette of the name (8-bit pictures are
// drawn through it); nothing without a picture or such a palette.
void UsePalette(CSprite& sprite, const char* palette);
// The small-shield palette.
inline constexpr const char* kShieldPalette = "palette_shield.bmp";
