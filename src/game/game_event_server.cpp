#include "game/game_event_server.h"

int CKVGameEventServer::HandleEvent(CKVEvent* /*event*/) { return 0; }

int HandleGameEventForServer(CKVEvent* event, CKVGameEventServer* server) {
    return server != nullptr ? server->HandleEvent(event) : 0;
}
