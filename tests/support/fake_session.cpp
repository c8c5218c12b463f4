/*
 * A network session held in memory: sends are recorded, and messages queued by Deliver come out of
 * Receive oldest first. OpenFakeSession puts one into the network object and fills the player
 * slots. There a player's id is its slot index plus one, and the host's id is 1.
 */
#include "support/fake_session.h"

#include <memory>
#include <string>

#include "shell/network.h"

namespace test {

FakeSession::FakeSession(bool host, std::uint32_t localId, std::uint32_t hostId)
    : host_(host), localId_(localId), hostId_(hostId) {}

std::vector<platform::net::PlayerInfo> FakeSession::GetPlayers(bool local) const {
    if (local) return {platform::net::PlayerInfo{localId_, platform::net::kPlayerLocal, "Local"}};
    return remotes;
}

bool FakeSession::SetDescription(const platform::net::SessionDescription& d) {
    if (!host_) return false;
    description = d;
    return true;
}

platform::net::SendResult FakeSession::Send(std::uint32_t to, const std::uint8_t* data,
                                            std::size_t size) {
    // Refused sends count too.
    ++sendCalls;
    // -1 refuses every send until DropStalledPlayers is called; a positive number refuses that
    // many, so 2 gives busy, busy, sent.
    if (busySends == -1) return platform::net::SendResult::kBusy;
    if (busySends > 0) {
        --busySends;
        return platform::net::SendResult::kBusy;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    if (to == platform::net::kAllPlayers)
        sentToAll.push_back(std::move(bytes));
    else
        sentToPlayer.emplace_back(to, std::move(bytes));
    return platform::net::SendResult::kSent;
}

bool FakeSession::Receive(platform::net::Received& out) {
    // An empty inbox leaves `out` untouched.
    if (inbox.empty()) return false;
    out = std::move(inbox.front());
    inbox.pop_front();
    return true;
}

bool FakeSession::DropPlayer(std::uint32_t id) {
    // The request is recorded even on a client, where the answer is false.
    droppedPlayers.push_back(id);
    return host_;
}

int FakeSession::DropStalledPlayers(std::uint32_t /*to*/) {
    ++stalledDrops;
    // Only the endless refusal ends here; a positive count still has to run down.
    if (busySends == -1) busySends = 0;
    return 1;
}

void FakeSession::Deliver(std::uint32_t from, const std::vector<std::uint8_t>& bytes) {
    platform::net::Received message;
    message.kind = platform::net::ReceivedKind::kMessage;
    message.from = from;
    message.data = bytes;
    inbox.push_back(std::move(message));
}

FakeSession& OpenFakeSession(bool host, std::int32_t players, std::int32_t localIndex) {
    CreateNetwork();
    CDirectPlay* session = GetDirectPlay();
    // With localIndex 1 the local id is 2. The host id stays 1 whatever `host` says, so a host
    // normally takes slot 0.
    auto transport = std::make_unique<FakeSession>(host, static_cast<std::uint32_t>(localIndex + 1), 1);
    // Taken before the move, which hands over ownership but leaves the object where it is; the
    // reference lasts as long as the network object keeps the session.
    FakeSession& fake = *transport;
    session->AdoptSession(std::move(transport));
    session->SetPlayerCount(players);
    for (std::int32_t i = 0; i < players; ++i) {
        NetPlayerSlot& slot = *session->GetSlot(i);
        slot.playerId = static_cast<std::uint32_t>(i + 1);
        slot.name = "Player" + std::to_string(i);
        slot.present = 1;
    }
    session->SetLocalPlayerIndex(localIndex);
    return fake;
}

void SetLocalPlayerIndex(std::int32_t index) {
    // The index is stored in the network object, so that is created first; no fake session is
    // needed.
    CreateNetwork();
    GetDirectPlay()->SetLocalPlayerIndex(index);
}

}  // namespace test
