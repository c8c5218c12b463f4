#include "game/global.h"

int CKVGlobal::HandleEvent(CKVEvent* /*event*/) { return 0; }
