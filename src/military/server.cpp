#include "military/server.h"

CKVServer::CKVServer() { SetID(kIdTypeServer, 1); }

int CKVServer::HandleEvent(CKVEvent* event) { return RouteServerEvent(event); }

int RouteServerEvent(CKVEvent* /*event*/) {
    // A network client never acts as a server, and the authority has no
    // servers yet.
    return 0;
}
