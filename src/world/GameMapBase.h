// The game map: the world map as a drawable and an input receiver.
//
// The view (zoom, centre, origin, the screen rectangle it occupies), the
// map layer image the map is rendered into, the dirty blocks, the tiles of
// the terrain texture, the selected province and the full-redraw flag are
// class-wide state of CGameMapBase, shared by the one map object and every
// map sprite. The raster access is the codec (world/map_codec.h); drawing
// the map is world/map_render.cpp, recolouring by map mode
// world/map_modes.h, the colour table world/colour_scales.h.
//
// Map space: x from 0 to 18,943 wrapping around (the map is a cylinder), y
// from 0 to 7,295; 592 by 228 blocks of 32 by 32 map pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/current_object.h"
#include "core/records.h"
#include "shell/display_list.h"
#include "world/map_codec.h"

class CKVEvent;
class CKVInputEvent;
class CImage;
class CSprite;
class CPalette;

inline constexpr std::int32_t kMapBlockColumns = 592;
inline constexpr std::int32_t kMapBlockRows = 228;
// The view origin before the first centring.
inline constexpr Point kInitialViewOrigin{8816, 2600};

class CGameMapBase {
public:
    virtual ~CGameMapBase() = default;

    // ---- view state ----
    // 0, 1 or 2: one screen pixel shows 2^zoom map pixels.
    static std::int32_t GetZoomShift();
    static void SetZoomShift(std::int32_t shift);
    static Point GetViewCentre();
    // The map point at the view's top-left corner, a multiple of
    // 32 << zoom on each axis once centred.
    static Point GetViewOrigin();
    static void SetViewOrigin(std::int32_t x, std::int32_t y);
    // The screen rectangle the map occupies.
    static Rect GetViewRect();
    // Stores each value rounded down to a multiple of 16.
    static void SetViewRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    static Rect GetScrollLimits();
    static Point GetKeyScroll();
    static void SetKeyScroll(Point scroll);
    static bool IsFullRedraw();
    static void SetFullRedraw(bool on);
    static std::int32_t GetSelectedProvince();
    static std::int32_t GetBlockColumns();
    static std::int32_t GetBlockRows();
    // One byte per block of the view, row by row; non-zero: render again.
    static std::uint8_t* GetDirtyBlocks();
    static void MarkAllBlocksDirty();
    // The terrain texture: map\tiles.bmp, its palette and map\index.tbl.
    static CImage* GetTilesImage();
    static CPalette* GetTilesPalette();
    // The tile of block column c, block row r: high byte the tile's row,
    // low byte its column in the tiles picture.
    static std::uint16_t GetTileIndex(std::int32_t column, std::int32_t row);
    static void SetTileIndex(std::int32_t column, std::int32_t row, std::uint16_t tile);

    // The current map mode's feature flags.
    static std::uint32_t GetMapModeFeatureFlags();
    static void SetMapModeFeatureFlags(std::uint32_t flags);

    // Makes the view for the back buffer's size: the rectangle, the map
    // layer image, the block counts and the dirty blocks.
    static void SetUpMapView();
    // Frees the map layer and the dirty blocks.
    static void DropMapView();

    // ---- view and conversions ----
    // Wraps x, clamps y into the scroll limits, stores the centre and the
    // origin that follows from it. True.
    static bool SetMapViewCentre(std::int32_t x, std::int32_t y);
    // The map point under a screen point; y 7,296 below the map.
    static Point ScreenToMapPoint(std::int32_t x, std::int32_t y);
    // The screen point of a map point: a point more than half the map to
    // the left of the origin is taken across the seam. True when it lies on
    // the back buffer.
    static bool MapToScreenPoint(std::int32_t x, std::int32_t y, Point& screen);
    // The same, each coordinate then kept within 0..18,944 and 0..7,296.
    static Point MapToScreenPointClamped(std::int32_t x, std::int32_t y);
    // The point in the map layer image (the view without its screen
    // offset); true when it lies inside the view.
    static bool MapPointToScreenChecked(std::int32_t x, std::int32_t y, Point& layer);
    // 0 outside the map.
    static std::int32_t GetProvinceAtMapPoint(std::int32_t x, std::int32_t y);
    // The middle of the province's bounding rectangle; -1 counts as 1.
    static Point GetProvinceCentre(std::int32_t id);
    static bool IsProvinceOnScreen(std::int32_t id);

    // ---- zoom and scrolling ----
    static bool ZoomMapIn();
    static bool ZoomMapOut();
    // Moves the centre one block of the zoom towards a screen edge the
    // point touches. True.
    static bool ScrollAtScreenEdges(std::int32_t x, std::int32_t y);
    // Counts the scrolls that moved the view (the tutorial waits for
    // them); it only grows.
    static std::uint32_t GetScrollCount();
    // Not during the end-of-year report on a small screen.
    static bool IsScrollingAllowed();
    // Holds the player's scrolling at the screen edges and by the keys (a
    // tutorial step that keeps the view on what it shows); a new view
    // starts unlocked.
    static void SetScrollLocked(bool locked);
    static bool IsScrollLocked();

    // ---- selection ----
    static bool SelectMapProvince(std::int32_t id);
    static void SelectMapProvinceAt(std::int32_t x, std::int32_t y);
    static void DeselectMapProvince();

    // ---- discovery ----
    static void RevealProvinceOnMap(std::int32_t id);
    static void DiscoverProvinceForCountry(std::int32_t id, std::int32_t countryIndex);
    static void DiscoverAndRevealProvince(std::int32_t id, std::int32_t countryIndex);
    // At game start: everything unknown, then what the country knows.
    static void InitKnownWorld(std::int32_t countryIndex);

    // Back to the state at program start (tests); frees the view's buffers.
    static void ResetView();
};

class CGameMap : public CDrawable, public CGameMapBase, public CurrentObject<CGameMap> {
public:
    // Sets up the view for the back buffer's size.
    CGameMap();
    ~CGameMap() override;

    // Month, game start, the wheel, the frame tick and recolouring
    // requests; every event is offered to the provinces first.
    int HandleEvent(CKVEvent* event) override;
    // The map's four draw passes (world/map_render.cpp).
    int Draw(std::int32_t pass) override;
    // Arrow keys scroll, R rebuilds the colours. Never takes the input.
    int HandleInput(CKVInputEvent* event);
};

inline CGameMap* GetGameMap() { return CGameMap::GetCurrent(); }

// The map layer image, null while there is none.
CImage* GetMapLayerImage();
void SetMapLayerImage(CImage* layer);

// The view's zoom shift (0 the closest, to 2).
std::int32_t GetMapZoomShift();
void SetMapZoomShift(std::int32_t shift);

// Builds the province array and reads the map files. False when the idgrid
// or a lightmap is missing or short (start-up then stops with "Map init
// failed"). `stopAfter`, when given, is asked after each of the map's long
// parts (named) whether to stop there: true ends the loading at once, with
// false, and what was made is freed as after any start-up given up.
bool LoadMap(const std::function<bool(const char* part)>& stopAfter = {});
// Frees the province array, the terrains, the lightmaps, the minimap, the
// map layer and the tiles.
void DestroyMapData();
// Makes the map layer again for the screen size (a game starts).
void RecreateMapLayer();
// Reloads the minimap's empty and full pictures of the interface style.
void ReloadMiniMapPictures();

// Reads map\boundbox.tbl into the provinces' bounding rectangles; a box
// that cannot be right is refused with a log entry.
void ReadBoundingBoxes();
// Reads map\tiles.bmp, its palette and map\index.tbl when the picture is
// there and fit for tiles.
void LoadMapTiles();
