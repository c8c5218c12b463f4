// The authority's server router. Stand-in until the servers are built: the
// router object with its identity {2, 1}, and a router that has no server
// to pass events to yet. It records the requests addressed to the servers
// that reach it (the authority's own requests), so that the rules that ask
// can be seen to have asked.
#pragma once

#include <cstdint>
#include <vector>

#include "core/current_object.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"

class CKVServer : public CKVObj, public CKVStaticObject, public CurrentObject<CKVServer> {
public:
    CKVServer();

    // Both handlers are the router.
    int HandleEvent(CKVEvent* event) override;
};

inline CKVServer* GetServer() { return CKVServer::GetCurrent(); }

// On a network client does nothing; otherwise passes the event to the
// server its target id names (the global identity to every server). The
// stand-in has no servers yet and answers 0; it answers a bank loan (97)
// with the loan (101) and a declaration of war (253) that the declaring
// country may make with the war (273), each executed on every machine.
int RouteServerEvent(CKVEvent* event);

// One request a server received: its type, the server it was addressed to
// and its data block.
struct ServerRequest {
    std::uint16_t type = 0;
    CKVID server;
    std::vector<std::uint8_t> data;
};
// Stand-in only: the requests since the last reset, in order.
const std::vector<ServerRequest>& GetServerRequests();
void ResetServerRequests();
