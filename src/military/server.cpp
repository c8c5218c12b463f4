#include "military/server.h"

#include "core/event.h"
#include "core/game_services.h"

namespace {
std::vector<ServerRequest> g_requests;
}  // namespace

CKVServer::CKVServer() { SetID(kIdTypeServer, 1); }

int CKVServer::HandleEvent(CKVEvent* event) { return RouteServerEvent(event); }

int RouteServerEvent(CKVEvent* event) {
    // A network client never acts as a server, and the authority has no
    // servers yet: it only notes the requests addressed to them.
    if (event == nullptr || !IsAuthority()) return 0;
    if (event->GetTarget().type != kIdTypeServer) return 0;
    ServerRequest request;
    request.type = event->GetType();
    request.server = event->GetTarget();
    request.data.resize(event->GetDataSize());
    event->WriteData(request.data.data());
    g_requests.push_back(std::move(request));
    return 0;
}

const std::vector<ServerRequest>& GetServerRequests() { return g_requests; }
void ResetServerRequests() { g_requests.clear(); }
