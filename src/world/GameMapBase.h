// The game map. Stand-in until the map is built: a handler of global events
// that takes nothing, the map layer image (the map's ring buffer of the
// view's size), which the map makes and the pictures code scrolls, and the
// map data whose loading builds the province array.
#pragma once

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

// Builds the province array and reads the map files; true on success. The
// stand-in builds the province array only.
bool LoadMap();
// Frees the province array and the rest of the map data.
void DestroyMapData();
// Makes the map layer again for the screen size (a game starts).
void RecreateMapLayer();
// Reloads the minimap's empty and full pictures of the interface style.
void ReloadMiniMapPictures();
