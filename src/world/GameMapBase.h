// The game map. Stand-in until the map is built: a handler of global events
// that takes nothing, the map layer image (the map's ring buffer of the
// view's size), which the map makes and the pictures code scrolls, the
// view's zoom shift, and the map data whose loading builds the province
// array and reads the terrains and the map raster files.
#pragma once

#include <cstdint>

#include "core/current_object.h"

class CKVEvent;
class CImage;

class CGameMap : public CurrentObject<CGameMap> {
public:
    CGameMap() = default;
    virtual ~CGameMap() = default;

    // Offered every global event once the game runs; its answer is ignored.
    virtual int HandleEvent(CKVEvent* event);
};

inline CGameMap* GetGameMap() { return CGameMap::GetCurrent(); }

// The map layer image, null while there is none. Not owned here: the map
// makes and deletes it and sets it (null before deleting it).
CImage* GetMapLayerImage();
void SetMapLayerImage(CImage* layer);

// The view's zoom shift (0 the closest, to 2).
std::int32_t GetMapZoomShift();
void SetMapZoomShift(std::int32_t shift);

// Builds the province array and reads the map files; true on success. The
// stand-in builds the province array, reads the terrains, the idgrid, the
// lightmaps and the provinces' bounding boxes; false when the idgrid or a
// lightmap could not be read.
bool LoadMap();
// Frees the province array and the rest of the map data.
void DestroyMapData();
// Makes the map layer again for the screen size (a game starts).
void RecreateMapLayer();
// Reloads the minimap's empty and full pictures of the interface style.
void ReloadMiniMapPictures();
