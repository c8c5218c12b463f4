// The local client: the identity {8, 1} of this machine in the event
// system. Events that every machine applies to its own state, whoever sent
// them, go to it: the clock's date advance, pings from other players, the
// end-of-game box, the historical-event execution and the global event
// flags. Start-up makes one and every game's initialisation a fresh one.
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "core/identity.h"
#include "core/list.h"

class CKVClient : public CIdentity, public CurrentObject<CKVClient> {
public:
    // Takes the identity {8, 1} with an empty flag list.
    CKVClient();
    // Empties the flag list and gives up the identity.
    ~CKVClient() override;

    // _CKVEVT_EXECUTE_EVENT_ to the historical-event server,
    // _CKVEVT_SETEVENTFLAG_ raises a flag, 372 ends the game here with the
    // end box, _CKVEVT_TIMER_DATE_ advances the date, _CKVEVT_PING_ lowers
    // the sender's lag; 0 for these. 387 clears the ready flag of a player
    // slot and answers 3 (taken).
    int HandleEvent(CKVEvent* event) override;

    // The raised event flags, in the order they were first raised.
    const CList<std::int32_t>& GetEventFlags() const { return flags_; }
    bool HasEventFlag(std::int32_t flagNumber) const;

private:
    friend void AddListedId(CKVClient* client, std::int32_t flagNumber);

    CList<std::int32_t> flags_;
};

inline CKVClient* GetLocalClient() { return CKVClient::GetCurrent(); }

// The client the program keeps: start-up makes one and every game's
// initialisation a fresh one (the one kept before is deleted), so that a
// game's raised event flags start empty. Destroy deletes the one kept.
CKVClient* RenewLocalClient();
void DestroyLocalClient();

// Raises an event flag on every machine: the flag event to the local
// client, sent and run here.
void SetEventFlag(std::int32_t flagNumber);
// Unless the client has the flag already: reads the flag's section of the
// global religious flags and, when it was found, records the flag. Also
// used when a save restores the raised flags.
void AddListedId(CKVClient* client, std::int32_t flagNumber);
