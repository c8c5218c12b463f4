#include "frontend/lobby_pages.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "country/event_kinds_game.h"
#include "frontend/front_end_game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "ui/interface_colours.h"
#include "ui/widgets/widget_support.h"

void ResetLobbyPages() {}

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

CFrontEndLobbyStandIn::CFrontEndLobbyStandIn(std::int32_t pageId)
    : CFrontEndPageBase("gfx\\frontend\\bg_start.bmp"), pageId_(pageId) {}

int CFrontEndLobbyStandIn::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return 0;
    HandleLobbyEvent(event);
    CDirectPlay* session = GetDirectPlay();
    if (session != nullptr && session->IsHost()) session->UpdatePlayerList();
    if (RunInputGuard()) return 3;
    const WidgetInput input = ReadWidgetInput(event);
    if (event->GetType() == _CKVEVT_KEYUP_ && input.code == 14) {
        SetForward(false);
        return 1;
    }
    return 0;
}

int CFrontEndLobbyStandIn::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    const CDirectPlay* session = GetDirectPlay();
    CFont* font = GetFont("14bold.bmp");
    CImage* back = CVideo::GetBackBuffer();
    if (session == nullptr || font == nullptr || back == nullptr) return 0;
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t count = std::min(session->GetPlayerCount(), kMaxNetPlayers);
    for (std::int32_t i = 0; i < count; ++i) {
        const NetPlayerSlot& slot = session->GetPlayerTable()[i];
        // A peer's name, shown letter for letter.
        font->DrawCentred(PlainFontText(slot.name.c_str()).c_str(), settings.ScreenOffsetX + 400,
                          settings.ScreenOffsetY + 120 + 18 * i, *back, GetInterfaceColour(kColourInfo));
    }
    return 0;
}
