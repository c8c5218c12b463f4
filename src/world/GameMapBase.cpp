#include "world/GameMapBase.h"

namespace {
CImage* g_mapLayer = nullptr;
}  // namespace

int CGameMap::HandleEvent(CKVEvent* /*event*/) { return 0; }

CImage* GetMapLayerImage() { return g_mapLayer; }

void SetMapLayerImage(CImage* layer) { g_mapLayer = layer; }
