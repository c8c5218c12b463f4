#include "ui/player.h"

namespace {
CKVPlayer* g_localPlayer = nullptr;
}

CKVPlayer* GetLocalPlayer() { return g_localPlayer; }

void SetLocalPlayer(CKVPlayer* player) { g_localPlayer = player; }
