// A session transport for tests that need a network session open without a
// network: it records every message sent and hands out the messages and
// notices a test puts in its inbox.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/net.h"

namespace test {

class FakeSession : public platform::net::Session {
public:
    FakeSession(bool host, std::uint32_t localId, std::uint32_t hostId);

    bool IsHost() const override { return host_; }
    std::uint32_t GetLocalPlayerId() const override { return localId_; }
    std::uint32_t GetHostPlayerId() const override { return hostId_; }
    std::vector<platform::net::PlayerInfo> GetPlayers(bool local) const override;
    platform::net::SessionDescription GetDescription() const override { return description; }
    bool SetDescription(const platform::net::SessionDescription& d) override;
    std::uint16_t GetPort() const override { return 0; }
    platform::net::SendResult Send(std::uint32_t to, const std::uint8_t* data,
                                   std::size_t size) override;
    void Service(int /*timeoutMs*/) override { ++serviceCalls; }
    bool Receive(platform::net::Received& out) override;
    bool DropPlayer(std::uint32_t id) override;
    int DropStalledPlayers(std::uint32_t to) override;

    // Puts a player's message into the inbox.
    void Deliver(std::uint32_t from, const std::vector<std::uint8_t>& bytes);

    // Every message sent to all players / to one player, in order.
    std::vector<std::vector<std::uint8_t>> sentToAll;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sentToPlayer;
    std::deque<platform::net::Received> inbox;
    std::vector<platform::net::PlayerInfo> remotes;
    platform::net::SessionDescription description;
    // Sends answer busy while this is above 0 (each counts it down), or
    // always when it is -1; then they are taken.
    int busySends = 0;
    int sendCalls = 0;
    int serviceCalls = 0;
    int stalledDrops = 0;
    std::vector<std::uint32_t> droppedPlayers;

private:
    bool host_;
    std::uint32_t localId_;
    std::uint32_t hostId_;
};

// Opens a session for the engine on a FakeSession: the network object and
// its session object exist, `players` slots are used (slot i holds player
// id i + 1, named "Player<i>"), this machine sits in slot localIndex and
// the host in slot 0. Returns the transport, owned by the session object.
FakeSession& OpenFakeSession(bool host, std::int32_t players, std::int32_t localIndex = 0);

// The network object and its session object without a session, with this
// machine's slot index set.
void SetLocalPlayerIndex(std::int32_t index);

}  // namespace test
