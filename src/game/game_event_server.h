// The historical-event server {2, 7}. Stand-in until the historical events
// are built: a server object whose handler takes nothing, and the call the
// local client makes with a _CKVEVT_EXECUTE_EVENT_ event.
#pragma once

#include "core/current_object.h"

class CKVEvent;

class CKVGameEventServer : public CurrentObject<CKVGameEventServer> {
public:
    CKVGameEventServer() = default;
    virtual ~CKVGameEventServer() = default;

    virtual int HandleEvent(CKVEvent* event);
};

inline CKVGameEventServer* GetGameEventServer() { return CKVGameEventServer::GetCurrent(); }

// Passes the event to the server's handler; 0 without a server.
int HandleGameEventForServer(CKVEvent* event, CKVGameEventServer* server);
