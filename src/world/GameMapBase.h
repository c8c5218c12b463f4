// The game map. Stand-in until the map is built: a handler of global events
// that takes nothing, the map layer image (the map's ring buffer of the
// view's size), which the map makes and the pictures code scrolls, the
// view's zoom shift, the map data whose loading builds the province
// array and reads the terrains and the map raster files, and the least of
// the view that map sprites draw through (CGameMapBase below).
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "core/records.h"
#include "world/map_codec.h"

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

// Map space (kMapWidth, kMapHeight of world/map_codec.h): x wraps around
// at the seam, y does not.

// The view state every map sprite shares (one copy for the program).
// Stand-in until the map view is built: the view has no centre, no
// scrolling and no zooming of its own; it keeps the zoom shift, the view
// origin and the view rectangle as they are set, and converts map points
// to the screen with them. The map-mode feature flags that map sprites
// read are kept here too until the map modes exist.
class CGameMapBase {
public:
    // 0, 1 or 2: one screen pixel shows 2^zoom map pixels.
    static std::int32_t GetZoomShift();
    static void SetZoomShift(std::int32_t shift);
    // The map point at the view's top-left corner ((8816, 2600) at first).
    static Point GetViewOrigin();
    static void SetViewOrigin(std::int32_t x, std::int32_t y);
    // The screen rectangle the map occupies; each value is stored rounded
    // down to a multiple of 16.
    static Rect GetViewRect();
    static void SetViewRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // The screen point of a map point: a point more than half the map to
    // the left of the origin is taken across the seam. True when it lies on
    // the back buffer.
    static bool MapToScreenPoint(std::int32_t x, std::int32_t y, Point& screen);
    // The same, each coordinate then kept within 0..18,944 and 0..7,296.
    static Point MapToScreenPointClamped(std::int32_t x, std::int32_t y);
    // The point in the map layer image (the view without its screen
    // offset); true when it lies inside the view.
    static bool MapPointToScreenChecked(std::int32_t x, std::int32_t y, Point& layer);

    // The current map mode's feature flags (0x1: province sprites show).
    static std::uint32_t GetMapModeFeatureFlags();
    static void SetMapModeFeatureFlags(std::uint32_t flags);

    // Back to the state at program start (tests).
    static void ResetView();
};
