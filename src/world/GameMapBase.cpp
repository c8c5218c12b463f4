#include "world/GameMapBase.h"

#include "world/Province.h"

namespace {
CImage* g_mapLayer = nullptr;
}  // namespace

int CGameMap::HandleEvent(CKVEvent* /*event*/) { return 0; }

CImage* GetMapLayerImage() { return g_mapLayer; }

void SetMapLayerImage(CImage* layer) { g_mapLayer = layer; }

bool LoadMap() {
    CreateProvinceArray();
    return true;
}

void DestroyMapData() { DestroyProvinceArray(); }

void RecreateMapLayer() {}

void ReloadMiniMapPictures() {}
