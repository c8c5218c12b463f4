/*
 * Keeps this machine's one client object and turns the events that reach it into changes of local
 * state. HandleEvent picks by event type, reads the block's value where one is needed, and hands
 * the work to the clock, the end box, the ping code or a network slot. Raising a flag takes a
 * round trip: SetEventFlag sends a flag event, its handling calls AddListedId, and that records
 * the flag in the client's list.
 */
#include "shell/client.h"

#include <memory>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "core/timer.h"
#include "country/event_kinds_game.h"
#include "game/game_event_server.h"
#include "shell/network.h"
#include "ui/end_box.h"
#include "ui/player.h"
#include "world/religion_flags.h"

namespace {

// The end of the game for this machine: the event that shows the end box.
constexpr std::uint16_t kShowEndBoxEvent = _CKVEVT_SHOW_END_BOX_;
// A player slot's ready flag is cleared (made on this machine only).
constexpr std::uint16_t kClearPlayerReadyEvent = 387;

// The i32 after the head, whatever class carries it; false when the block
// is too short to hold one.
bool ReadValue(const CKVEvent& event, std::int32_t& value) {
    CKVIntEventData data;
    if (!ReadEventAs(event, data)) return false;
    value = data.value;
    return true;
}

}  // namespace

CKVClient::CKVClient() { SetID(kClientID); }

namespace {

std::unique_ptr<CKVClient>& KeptClient() {
    static std::unique_ptr<CKVClient> client;
    return client;
}

}  // namespace

CKVClient* RenewLocalClient() {
    // The old client goes first. Assigning the new one directly would construct it while the old
    // one still held the same identity, and the old one's destructor would run after the new one
    // had taken it.
    KeptClient().reset();
    KeptClient() = std::make_unique<CKVClient>();
    return KeptClient().get();
}

void DestroyLocalClient() { KeptClient().reset(); }

CKVClient::~CKVClient() {
    flags_.RemoveAll();
    Unregister();
}

bool CKVClient::HasEventFlag(std::int32_t flagNumber) const {
    return flags_.Contains(flagNumber);
}

int CKVClient::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    std::int32_t value = 0;
    switch (event->GetType()) {
    case _CKVEVT_EXECUTE_EVENT_:
        HandleGameEventForServer(event, GetGameEventServer());
        return kEventNotTaken;
    case _CKVEVT_SETEVENTFLAG_: {
        CKVFlagData data;
        // A value of 0 or less does nothing, so this event can raise a flag but not lower one.
        if (ReadEventAs(*event, data) && data.value > 0) AddListedId(this, data.flagNumber);
        return kEventNotTaken;
    }
    case kShowEndBoxEvent: {
        if (!ReadValue(*event, value)) return kEventNotTaken;
        // The winner comes from a peer: none (-1) or a country that exists.
        if (value != -1 && GetCountryByIndex(value) == nullptr) {
            MOD_LOG("End of the game with winner %d ignored: no such country\n", static_cast<int>(value));
            return kEventNotTaken;
        }
        // The winner has been checked by now, so a rejected event does not stop the clock.
        if (CKVTimer* clock = GetClock()) clock->Pause();
        const CKVPlayer* player = GetLocalPlayer();
        CEndBox::Open(player != nullptr ? player->GetIndex() : 0, value);
        return kEventNotTaken;
    }
    case _CKVEVT_TIMER_DATE_:
        if (ReadValue(*event, value)) AdvanceDate(value);
        return kEventNotTaken;
    case _CKVEVT_PING_:
        if (ReadValue(*event, value)) ReceivePing(value);
        return kEventNotTaken;
    case kClearPlayerReadyEvent:
        if (ReadValue(*event, value)) {
            CDirectPlay* session = GetDirectPlay();
            NetPlayerSlot* slot = session != nullptr && value < session->GetPlayerCount()
                                      ? session->GetSlot(value)
                                      : nullptr;
            if (slot != nullptr) slot->ready = 0;
        }
        // Taken even when the block was too short or no slot was found.
        return kEventTaken;
    default:
        return kEventNotTaken;
    }
}

void SetEventFlag(std::int32_t flagNumber) {
    auto* flag = new CKVFlagEvent(kClientID);
    flag->GetRecord().value = 1;
    flag->GetRecord().flagNumber = flagNumber;
    ExecuteEventNow(flag);
}

void AddListedId(CKVClient* client, std::int32_t flagNumber) {
    // Testing first keeps a number from standing in the list twice. A number whose section is not
    // found is not recorded, so a later call reads again.
    if (client == nullptr || client->HasEventFlag(flagNumber)) return;
    if (ReadGlobalFlags(std::to_string(flagNumber).c_str())) client->flags_.AddTail(flagNumber);
}
