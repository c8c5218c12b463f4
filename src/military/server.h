// The authority's server router. Stand-in until the servers are built: the
// router object with its identity {2, 1}, and a router that has no server
// to pass events to.
#pragma once

#include "core/current_object.h"
#include "core/identity.h"
#include "core/kv_object.h"

class CKVServer : public CKVObj, public CKVStaticObject, public CurrentObject<CKVServer> {
public:
    CKVServer();

    // Both handlers are the router.
    int HandleEvent(CKVEvent* event) override;
};

inline CKVServer* GetServer() { return CKVServer::GetCurrent(); }

// On a network client does nothing; otherwise passes the event to the
// server its target id names (the global identity to every server). The
// stand-in has no servers yet and answers 0.
int RouteServerEvent(CKVEvent* event);
