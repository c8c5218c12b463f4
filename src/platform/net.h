// Network sessions between the machines of a game, on UDP (ENet).
//
// One machine hosts a session on a port; the others join it at the host's
// address. The host hands every player a stable, never reused player id
// (its own first), keeps the session's description (name, player limit,
// flags, two user words) and passes messages on: every message travels
// guaranteed and in order, to all other players or to one. Each machine
// learns when a player joins or leaves and when its session is lost.
// Sessions are found by asking one address, or every machine of the local
// network by a UDP broadcast; the host answers from its own port.
//
// Everything here runs on the thread that calls it and never blocks,
// except joining (which waits a bounded time for the host's answer).
// Nothing here trusts a peer: frames are decoded with bounds checks and a
// bad one is reported as kBadFrame, never acted on; a peer that keeps
// sending them is dropped. A host gives connections that have not joined a
// short deadline and takes only a few of them at a time, drops a player
// whose unacknowledged data passes a byte budget, and answers listing
// questions at a limited rate; a client keeps what its host sends within
// the bounds of a session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

// The port a session is hosted on and asked at unless another is given.
inline constexpr std::uint16_t kDefaultPort = 28771;
// Send to every other player of the session.
inline constexpr std::uint32_t kAllPlayers = 0;
inline constexpr std::uint32_t kMaxPlayers = 32;
// Player and session names are cut to this many bytes (and at a zero).
inline constexpr std::size_t kMaxNameLength = 63;
// The largest message a player may send.
inline constexpr std::size_t kMaxMessageSize = 0x10000 + 8;
// How long joining waits for the host's answer.
inline constexpr int kJoinTimeoutMs = 3000;

// Session flags. A session with either of the first two takes no new
// player and is not offered in listings.
inline constexpr std::uint32_t kSessionNewPlayersDisabled = 0x0001;
inline constexpr std::uint32_t kSessionJoinDisabled = 0x0020;
inline constexpr std::uint32_t kSessionKeepAlive = 0x0040;
inline constexpr std::uint32_t kSessionReliableProtocol = 0x2000;

// Player flags as the host's enumeration reports them.
inline constexpr std::uint32_t kPlayerLocal = 0x0008;
inline constexpr std::uint32_t kPlayerRemote = 0x0010;

struct SessionDescription {
    std::uint32_t flags = 0;
    std::uint32_t maxPlayers = kMaxPlayers;
    // Players in the session when it was listed.
    std::uint32_t currentPlayers = 0;
    // Tells one hosted session from another, even on the same address.
    std::uint64_t instance = 0;
    std::uint32_t user1 = 0;
    std::uint32_t user2 = 0;
    std::string name;

    bool AcceptsPlayers() const {
        return (flags & (kSessionNewPlayersDisabled | kSessionJoinDisabled)) == 0;
    }
};

struct PlayerInfo {
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::string name;
};

enum class ReceivedKind : std::uint8_t {
    kMessage,       // data: the bytes a player sent; from: that player
    kPlayerJoined,  // player: who joined (not reported for the machine's own join)
    kPlayerLeft,    // player: who left or was dropped (this machine's own player when it was dropped)
    kSessionLost,   // the connection to the session is gone; nothing more arrives
    kBadFrame,      // from: the peer (0 before it joined); reason: what was wrong (a peer's
                    // first bad frame, then one summary when it is dropped for them)
};

struct Received {
    ReceivedKind kind = ReceivedKind::kMessage;
    std::uint32_t from = 0;
    PlayerInfo player;
    std::vector<std::uint8_t> data;
    std::string reason;
};

enum class SendResult : std::uint8_t {
    kSent,
    // A player has too much unacknowledged data queued; nothing was sent.
    kBusy,
    // No such player, no session, or a message too large; nothing was sent.
    kFailed,
};

// One machine's view of an open session.
class Session {
public:
    virtual ~Session() = default;

    virtual bool IsHost() const = 0;
    virtual std::uint32_t GetLocalPlayerId() const = 0;
    // The host's player id (this machine's own on the host).
    virtual std::uint32_t GetHostPlayerId() const = 0;
    // The local player (local = true) or the other players in the order
    // they joined (local = false).
    virtual std::vector<PlayerInfo> GetPlayers(bool local) const = 0;
    virtual SessionDescription GetDescription() const = 0;
    // The host changes its session's flags, name or user words; every
    // player learns them and listings show them. False on a client.
    virtual bool SetDescription(const SessionDescription& description) = 0;
    // The port the session uses on this machine.
    virtual std::uint16_t GetPort() const = 0;

    // Sends a message to one player, or to every other player (kAllPlayers).
    virtual SendResult Send(std::uint32_t to, const std::uint8_t* data, std::size_t size) = 0;
    // Gives the session time to exchange data, waiting at most timeoutMs for
    // something to happen.
    virtual void Service(int timeoutMs) = 0;
    // The next message or notice, false when none is waiting. Never waits.
    virtual bool Receive(Received& out) = 0;

    // The host removes a player; every machine, the removed one included,
    // learns that it left. False on a client or for an unknown player.
    virtual bool DropPlayer(std::uint32_t id) = 0;
    // Drops the players whose queues stay full for a send to `to`: the host
    // drops them, a client leaves the session. Returns how many went.
    virtual int DropStalledPlayers(std::uint32_t to) = 0;
    // The bytes sent to a player (the host, on a client) and not yet
    // acknowledged; 0 for an unknown player.
    virtual std::size_t GetQueuedBytes(std::uint32_t /*id*/) const { return 0; }
};

// True when the session layer can be used on this machine (it is set up
// on first use).
bool IsAvailable();

// Hosts a session on this machine, listening on every address at `port`
// (0: a port the system picks; GetPort tells it). The host's player gets
// the given name. Null when the port cannot be opened.
std::unique_ptr<Session> HostSession(const SessionDescription& description,
                                     const std::string& playerName, std::uint16_t port);

// Joins the session hosted at "address" or "address:port" (defaultPort
// when none is given). A non-zero instance joins only that hosted session.
// Waits at most timeoutMs for the host's answer; null when there was none,
// when the host refused (full, closed to joining, another session) or the
// address is bad.
std::unique_ptr<Session> JoinSession(const std::string& address, std::uint16_t defaultPort,
                                     const std::string& playerName, std::uint64_t instance,
                                     int timeoutMs = kJoinTimeoutMs);

// Splits "address" or "address:port"; false for an empty address or a bad
// port.
bool SplitAddress(const std::string& text, std::uint16_t defaultPort, std::string& host,
                  std::uint16_t& port);

struct FoundSession {
    // "a.b.c.d:port": what JoinSession takes.
    std::string address;
    SessionDescription description;
};

// Lists sessions: asks one address, or every machine of the local network
// by broadcast, and collects the answers. Poll never waits.
class SessionFinder {
public:
    SessionFinder();
    ~SessionFinder();
    SessionFinder(const SessionFinder&) = delete;
    SessionFinder& operator=(const SessionFinder&) = delete;

    // Asks at "address[:port]"; an empty address broadcasts on the local
    // network at defaultPort to broadcastAddress. Forgets earlier answers.
    // False when the address is bad or no socket can be opened.
    bool Start(const std::string& address, std::uint16_t defaultPort,
               const std::string& broadcastAddress = "255.255.255.255");
    void Stop();
    bool IsStarted() const;

    // Asks again when a second has passed since the last question, and
    // takes every answer that has arrived. Sessions that have not answered
    // for five seconds are forgotten.
    void Poll();
    // The sessions found, in the order they first answered.
    const std::vector<FoundSession>& GetFound() const { return found_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<FoundSession> found_;
};

}  // namespace platform::net
