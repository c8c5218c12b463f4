// The network session as the shell uses it, on the network stand-in until
// the network layer lands: the network object exists from start-up to
// shutdown, no session is ever open, so nothing is polled, sent or
// counted.
#include "shell/network.h"
#include "shell/winmain.h"

namespace shell_session {

void CreateNetwork() { GetStandInSession().exists = true; }

void DestroyNetwork() { ResetStandInSession(); }

void Poll() {}

void StepBootUp() {}

void Close() { GetStandInSession().inSession = false; }

void SendPingToHost() {}

bool AccumulatePlayerLag(std::int32_t /*noted*/, std::int32_t /*now*/) { return false; }

std::int32_t GetPlayerCount() { return CNetwork::IsNetworkGame() ? CNetwork::GetPlayerCount() : 0; }

PlayerSlot GetPlayerSlot(std::int32_t /*index*/) { return PlayerSlot{}; }

}  // namespace shell_session
