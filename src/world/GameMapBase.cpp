#include "world/GameMapBase.h"

#include <algorithm>
#include <limits>

#include "core/file.h"
#include "shell/DirectDraw.h"
#include "shell/unit_sprite.h"
#include "world/goods.h"
#include "world/province_definitions.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/terrain.h"

namespace {
CImage* g_mapLayer = nullptr;

// map\boundbox.tbl: 2,020 records of x1, y1, x2, y2; a missing or short
// file leaves the rest as they were.
void ReadBoundingBoxes() {
    CFile file;
    if (file.Open("map\\boundbox.tbl")) return;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        std::uint8_t bytes[16];
        if (!file.Read(sizeof bytes, bytes)) break;
        std::int32_t v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[4 * i]) |
                                             static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                                             static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                                             static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
        GetProvince(id)->SetBoundingBox(CProvince::Box{v[0], v[1], v[2], v[3]});
    }
}

constexpr Point kInitialViewOrigin{8816, 2600};

struct MapView {
    std::int32_t zoomShift = 0;
    Point origin = kInitialViewOrigin;
    Rect rect{0, 0, 0, 0};
    std::uint32_t featureFlags = 0;
};
MapView g_view;

std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The conversion without the view's screen offset.
Point MapToLayerPoint(std::int32_t x, std::int32_t y) {
    std::int64_t mx = x;
    if (mx < 0) mx += kMapWidth;
    std::int64_t dx = mx - g_view.origin.x;
    if (dx < -kMapWidth / 2) dx += kMapWidth;
    const std::int64_t dy = std::int64_t{y} - g_view.origin.y;
    return Point{ToInt32(dx >> g_view.zoomShift), ToInt32(dy >> g_view.zoomShift)};
}
}  // namespace

std::int32_t GetMapZoomShift() { return CGameMapBase::GetZoomShift(); }
void SetMapZoomShift(std::int32_t shift) { CGameMapBase::SetZoomShift(shift); }

int CGameMap::HandleEvent(CKVEvent* /*event*/) { return 0; }

CImage* GetMapLayerImage() { return g_mapLayer; }

void SetMapLayerImage(CImage* layer) { g_mapLayer = layer; }

bool LoadMap() {
    CreateProvinceArray();
    LoadTerrains();
    ReadBoundingBoxes();
    const bool idGrid = ReadIdGrid();
    const bool lightmaps = ReadLightmaps();
    return idGrid && lightmaps;
}

void DestroyMapData() {
    DeleteAdjSprites();
    DestroyProvinceArray();
    DestroyTerrains();
    DestroyGoodsTables();
    ClearPiwCityDB();
    ClearControlSeazones();
    ClearReligiousCasusBelli();
    GetMapCodec().Clear();
}

void RecreateMapLayer() {}

void ReloadMiniMapPictures() {}

// -------------------------------------------------------------- map view

std::int32_t CGameMapBase::GetZoomShift() { return g_view.zoomShift; }

void CGameMapBase::SetZoomShift(std::int32_t shift) { g_view.zoomShift = std::clamp(shift, 0, 2); }

Point CGameMapBase::GetViewOrigin() { return g_view.origin; }

void CGameMapBase::SetViewOrigin(std::int32_t x, std::int32_t y) { g_view.origin = Point{x, y}; }

Rect CGameMapBase::GetViewRect() { return g_view.rect; }

void CGameMapBase::SetViewRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    g_view.rect = Rect{x1 & -16, y1 & -16, x2 & -16, y2 & -16};
}

bool CGameMapBase::MapToScreenPoint(std::int32_t x, std::int32_t y, Point& screen) {
    const Point layer = MapToLayerPoint(x, y);
    screen = Point{ToInt32(std::int64_t{layer.x} + g_view.rect.left),
                   ToInt32(std::int64_t{layer.y} + g_view.rect.top)};
    return screen.x >= 0 && screen.x < GetScreenWidth() && screen.y >= 0 &&
           screen.y < GetScreenHeight();
}

Point CGameMapBase::MapToScreenPointClamped(std::int32_t x, std::int32_t y) {
    Point screen{0, 0};
    MapToScreenPoint(x, y, screen);
    return Point{std::clamp(screen.x, 0, kMapWidth), std::clamp(screen.y, 0, kMapHeight)};
}

bool CGameMapBase::MapPointToScreenChecked(std::int32_t x, std::int32_t y, Point& layer) {
    layer = MapToLayerPoint(x, y);
    return layer.x >= 0 && layer.x < g_view.rect.Width() && layer.y >= 0 &&
           layer.y < g_view.rect.Height();
}

std::uint32_t CGameMapBase::GetMapModeFeatureFlags() { return g_view.featureFlags; }

void CGameMapBase::SetMapModeFeatureFlags(std::uint32_t flags) { g_view.featureFlags = flags; }

void CGameMapBase::ResetView() { g_view = MapView{}; }
