#include "world/GameMapBase.h"

int CGameMap::HandleEvent(CKVEvent* /*event*/) { return 0; }
