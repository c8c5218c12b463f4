#include "frontend/lobby_pages.h"

#include <memory>

#include "core/event_ids.h"
#include "core/event_record.h"
#include "country/event_kinds_game.h"
#include "frontend/new_front_end.h"
#include "shell/network.h"

namespace {

struct LobbyPages {
    std::int32_t kind = 0;
    // Made on first use, like the list below: its pictures come from the
    // style.
    std::unique_ptr<CDropDown> sessions;
    // Made on first use: a list box takes its scroll bar from the style.
    std::unique_ptr<CNewListBox> otherSessions;
};

LobbyPages& Pages() {
    static LobbyPages pages;
    return pages;
}

}  // namespace

std::int32_t GetCurrentPageKind() {
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    return frontEnd != nullptr && frontEnd->HasActivePage() ? Pages().kind : 0;
}

CDropDown& GetSessionDropDown() {
    if (!Pages().sessions) Pages().sessions = std::make_unique<CDropDown>();
    return *Pages().sessions;
}
CNewListBox& GetSessionLines() {
    if (!Pages().otherSessions) Pages().otherSessions = std::make_unique<CNewListBox>(300, 200, 0);
    return *Pages().otherSessions;
}

void SetCurrentPageKind(std::int32_t kind) { Pages().kind = kind; }

void ResetLobbyPages() {
    Pages().kind = 0;
    Pages().sessions.reset();
    Pages().otherSessions.reset();
}

int HandleLobbyEvent(CKVEvent* event) {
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
