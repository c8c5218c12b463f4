#include "frontend/new_front_end.h"

#include "core/event_ids.h"
#include "core/event_record.h"
#include "country/event_kinds_game.h"
#include "shell/network.h"

void FreeFrontEndImages() {}

int CNewFrontEnd::HandleEvent(CKVEvent* event) {
    CDirectPlay* session = GetDirectPlay();
    if (event == nullptr || session == nullptr) return 0;
    if (event->GetType() == _CKVEVT_PLAYER_DATA_) {
        CKVSendPlayerEventData data;
        if (ReadEventAs(*event, data))
            session->UpdatePlayerSlot(PlayerDataRecord::ReadFrom(data.playerRecord));
    } else if (event->GetType() == APPMSG_COUNTRY) {
        CKVSetCountryEventData data;
        if (!ReadEventAs(*event, data)) return 0;
        for (std::int32_t i = 0; i < session->GetPlayerCount(); ++i) {
            NetPlayerSlot* slot = session->GetSlot(i);
            if (slot != nullptr && slot->playerId == static_cast<std::uint32_t>(data.values[0])) {
                slot->country = data.values[1];
                session->SetPlayerListChanged(true);
                break;
            }
        }
    }
    return 0;
}
