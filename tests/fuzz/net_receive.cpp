// What arrives from another player of a session: the first byte names the
// sender (0 to 4; 1 is the host), the rest is the message. A first byte of
// 0xFF starts a run of messages instead, each a sender byte, a 16-bit
// length and the message (a whole save transfer, for one). Whatever they
// hold, taking them must stay inside their bytes and keep the player table
// whole. The pause events, the game's winner and chat lines also reach a
// local player, which must refuse the player or country indices it cannot
// use; the lobby pages must refuse the values and slots they cannot use,
// and the transfer objects (this machine's receiving end, and the serving
// side as a host has it) sizes, lengths and slots, and write nothing
// outside the save folders.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "core/event_routes.h"
#include "country/event_kinds_game.h"
#include "core/event_record.h"
#include "frontend/file_transfer.h"
#include "frontend/lobby_pages.h"
#include "fuzz_folder.h"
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

// The lobby of one run: the client lobby this machine shows (with its
// receiving end), a host lobby beside it for the host's arbitration, and
// the serving side of the transfers as a host has it.
struct TransferLobby {
    TransferLobby() {
        client.PassInputGuard();
        host.PassInputGuard();
    }
    CFrontFileHostSlots transfers;
    CFrontEndClient client;
    CFrontEndHost host;
};
TransferLobby* g_lobby = nullptr;

int FuzzLobbyRoute(CKVEvent* event) {
    if (g_lobby == nullptr) return 0;
    if (const int result = g_lobby->transfers.HandleEvent(event)) return result;
    g_lobby->host.HandleEvent(event);
    return g_lobby->client.HandleEvent(event);
}

void AddMessage(InboxSession& session, std::uint8_t from, const std::uint8_t* data, std::size_t size) {
    platform::net::Received message;
    message.from = from % 5;
    message.data.assign(data, data + size);
    session.inbox.push_back(std::move(message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        RegisterEventKinds();
        ConnectEventRoutes();
        GetEventRoutes().frontEnd = FuzzLobbyRoute;
        CreateNetwork();
        // The save a file request is served with.
        const std::filesystem::path root = fuzz::OwnDataFolder("net_receive");
        std::filesystem::create_directories(root / "scenarios" / "save games");
        std::FILE* save = std::fopen((root / "scenarios" / "save games" / "Duel.kvs").string().c_str(), "wb");
        if (save != nullptr) {
            for (int i = 0; i < 300; ++i) std::fputs("province = { id = 12 owner = ABC }\n", save);
            std::fclose(save);
        }
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;

    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    auto session = std::make_unique<InboxSession>();
    if (data[0] == 0xFF) {
        std::size_t at = 1;
        while (at + 3 <= size) {
            const std::uint8_t from = data[at];
            const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
            AddMessage(*session, from, data + at + 3, length);
            at += 3 + length;
        }
    } else {
        AddMessage(*session, data[0], data + 1, size - 1);
    }
    TransferLobby lobby;
    lobby.transfers.SetChosenPath("scenarios\\save games\\Duel");
    g_lobby = &lobby;
    CDirectPlay& directPlay = *GetDirectPlay();
    directPlay.AdoptSession(std::move(session));
    directPlay.SetPlayerCount(3);
    for (std::int32_t i = 0; i < 3; ++i) directPlay.GetSlot(i)->playerId = static_cast<std::uint32_t>(i + 1);
    directPlay.SetLocalPlayerIndex(1);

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
    g_lobby = nullptr;

    if (directPlay.GetPlayerCount() < 0 || directPlay.GetPlayerCount() > kMaxNetPlayers) std::abort();
    if (directPlay.GetLocalPlayerIndex() < 0 || directPlay.GetLocalPlayerIndex() >= kMaxNetPlayers)
        std::abort();
    directPlay.CloseSession();
    return 0;
}
