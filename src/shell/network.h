// The network session. Stand-in until the network layer is built: it keeps
// only the facts of a session that the engine reads (whether one is open,
// whether this machine hosts it, the players), a boot-up hook that takes
// nothing, and a send that only records the packets it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CKVEvent;

class CNetwork {
public:
    // True while the network object exists.
    static bool Exists();
    // True when the session object exists and a session is open.
    static bool IsNetworkGame();
    // Used player slots (1 without a session).
    static std::int32_t GetPlayerCount();
    // This machine's slot in the player table (0 without a session).
    static std::int32_t GetLocalPlayerIndex();
    // True when this machine created the open session.
    static bool IsHost();
};

// What the stand-in session reports; tests set it.
struct StandInSession {
    bool exists = false;     // the network object and its session object exist
    bool inSession = false;  // a session is open
    bool host = false;       // this machine created it
    std::int32_t playerCount = 1;
    std::int32_t localPlayerIndex = 0;
    // Every packet handed to SendToAll, in order.
    std::vector<std::vector<std::uint8_t>> sentPackets;
    // Every packet handed to SendToPlayer with its player, in order.
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sentToPlayer;
};

StandInSession& GetStandInSession();
void ResetStandInSession();

// The boot-up hook of the global chain: takes nothing until the boot-up
// handshake is built.
int MarkBootUpReady(CKVEvent* event);

// Sends a packet to every player of the session; the stand-in records it.
bool SendToAll(std::size_t size, const std::uint8_t* data);

// Sends a packet to one player, given by its session player id; the
// stand-in records it.
bool SendToPlayer(std::uint32_t player, std::size_t size, const std::uint8_t* data);
