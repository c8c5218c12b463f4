#include "world/GameMapBase.h"

#include "core/file.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/terrain.h"

namespace {
CImage* g_mapLayer = nullptr;
std::int32_t g_zoomShift = 0;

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
}  // namespace

std::int32_t GetMapZoomShift() { return g_zoomShift; }
void SetMapZoomShift(std::int32_t shift) { g_zoomShift = shift < 0 ? 0 : shift > 2 ? 2 : shift; }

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
    DestroyProvinceArray();
    DestroyTerrains();
    GetMapCodec().Clear();
}

void RecreateMapLayer() {}

void ReloadMiniMapPictures() {}
