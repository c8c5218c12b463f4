// The local client: the identity {8, 1} of this machine in the event system.
// Events that every machine applies to its own state go to it. Stand-in
// until the local client is built: it applies the clock's date event only.
#pragma once

#include "core/current_object.h"
#include "core/identity.h"

class CKVClient : public CIdentity, public CurrentObject<CKVClient> {
public:
    CKVClient();

    // _CKVEVT_TIMER_DATE_ advances the date by the event's days (0).
    int HandleEvent(CKVEvent* event) override;
};

inline CKVClient* GetLocalClient() { return CKVClient::GetCurrent(); }
