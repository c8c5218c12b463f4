#include "shell/network.h"

namespace {
StandInSession* g_session = nullptr;
}

StandInSession& GetStandInSession() {
    if (g_session == nullptr) g_session = new StandInSession;
    return *g_session;
}

void ResetStandInSession() {
    delete g_session;
    g_session = nullptr;
}

bool CNetwork::Exists() { return g_session != nullptr && g_session->exists; }

bool CNetwork::IsNetworkGame() {
    return g_session != nullptr && g_session->exists && g_session->inSession;
}

std::int32_t CNetwork::GetPlayerCount() {
    return g_session != nullptr ? g_session->playerCount : 1;
}

std::int32_t CNetwork::GetLocalPlayerIndex() {
    return g_session != nullptr ? g_session->localPlayerIndex : 0;
}

bool CNetwork::IsHost() { return g_session != nullptr && g_session->host; }

int MarkBootUpReady(CKVEvent* /*event*/) { return 0; }

bool SendToAll(std::size_t size, const std::uint8_t* data) {
    GetStandInSession().sentPackets.emplace_back(data, data + size);
    return true;
}

bool SendToPlayer(std::uint32_t player, std::size_t size, const std::uint8_t* data) {
    GetStandInSession().sentToPlayer.emplace_back(player,
                                                  std::vector<std::uint8_t>(data, data + size));
    return true;
}
