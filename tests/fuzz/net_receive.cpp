// What arrives from another player of a session: the first byte names the
// sender (0 to 4; 1 is the host), the rest is the message. Whatever it
// holds, taking it must stay inside its bytes and keep the player table
// whole. The pause events, the game's winner and chat lines also reach a
// local player, which must refuse the player or country indices it cannot
// use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "core/event_routes.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "platform/net.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "ui/player.h"

namespace {

class InboxSession : public platform::net::Session {
public:
    bool IsHost() const override { return false; }
    std::uint32_t GetLocalPlayerId() const override { return 2; }
    std::uint32_t GetHostPlayerId() const override { return 1; }
    std::vector<platform::net::PlayerInfo> GetPlayers(bool) const override { return {}; }
    platform::net::SessionDescription GetDescription() const override { return {}; }
    bool SetDescription(const platform::net::SessionDescription&) override { return false; }
    std::uint16_t GetPort() const override { return 0; }
    platform::net::SendResult Send(std::uint32_t, const std::uint8_t*, std::size_t) override {
        return platform::net::SendResult::kSent;
    }
    void Service(int) override {}
    bool Receive(platform::net::Received& out) override {
        if (inbox.empty()) return false;
        out = std::move(inbox.front());
        inbox.pop_front();
        return true;
    }
    bool DropPlayer(std::uint32_t) override { return false; }
    int DropStalledPlayers(std::uint32_t) override { return 0; }

    std::deque<platform::net::Received> inbox;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        RegisterEventKinds();
        ConnectEventRoutes();
        GetEventRoutes().frontEnd = HandleLobbyEvent;
        CreateNetwork();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;

    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    auto session = std::make_unique<InboxSession>();
    platform::net::Received message;
    message.from = data[0] % 5;
    message.data.assign(data + 1, data + size);
    session->inbox.push_back(std::move(message));
    CDirectPlay& directPlay = *GetDirectPlay();
    directPlay.AdoptSession(std::move(session));
    directPlay.SetPlayerCount(3);
    for (std::int32_t i = 0; i < 3; ++i) directPlay.GetSlot(i)->playerId = static_cast<std::uint32_t>(i + 1);

    PollNetwork();
    {
        CKVPlayer player;
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            std::unique_ptr<CKVEvent> owned(event);
            const std::uint16_t type = event->GetType();
            if (type == _CKVEVT_PAUSE_ || type == _CKVEVT_UNPAUSE_ || type == _CKVEVT_PAUSEADD_ ||
                type == _CKVEVT_GAME_WINNER_ || type == APPMSG_CHATSTRING)
                player.HandleEvent(event);
            InvokeDispatch(event);
        }
    }
    GetScheduler().RunReadyEvents();
    GetScheduler().Clear();

    if (directPlay.GetPlayerCount() < 0 || directPlay.GetPlayerCount() > kMaxNetPlayers) std::abort();
    if (directPlay.GetLocalPlayerIndex() < 0 || directPlay.GetLocalPlayerIndex() >= kMaxNetPlayers)
        std::abort();
    directPlay.CloseSession();
    return 0;
}
