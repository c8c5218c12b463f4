// The byte form of what the session layer itself sends: the frames inside
// each connection (joining, the player list, the description, messages
// passed on by the host) and the datagrams that list sessions. Every field
// is little-endian; a text is a length byte and at most 63 bytes.
//
// Decoding never trusts its input: every length is checked against the
// bytes there are, and a frame that does not decode whole is refused with
// the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net.h"

namespace platform::net::wire {

// Raised when a frame's layout changes; a peer of another version is
// refused.
inline constexpr std::uint16_t kProtocolVersion = 1;

enum class FrameKind : std::uint8_t {
    kJoin = 1,          // client: magic, version, instance, player name
    kWelcome = 2,       // host: the new player's id, the host's id, description, players
    kRefused = 3,       // host: why a join was refused
    kPlayerJoined = 4,  // host: a player joined
    kPlayerLeft = 5,    // host: a player left or was dropped
    kDescription = 6,   // host: the session's description changed
    kToHost = 7,        // client: u32 addressee (0: everyone), the message
    kFromHost = 8,      // host: u32 sender, the message
};

enum class RefusedReason : std::uint8_t {
    kClosed = 1,       // joining is disabled
    kFull = 2,         // the player limit is reached
    kOtherSession = 3, // the instance asked for is not this session
    kVersion = 4,      // another protocol version
};

struct Frame {
    FrameKind kind = FrameKind::kJoin;
    std::uint16_t version = 0;            // kJoin
    std::uint64_t instance = 0;           // kJoin
    std::string name;                     // kJoin: the player's name
    std::uint32_t id = 0;                 // kWelcome: the new id; kPlayerLeft; kToHost: to; kFromHost: from
    std::uint32_t hostId = 0;             // kWelcome
    RefusedReason reason = RefusedReason::kClosed;  // kRefused
    SessionDescription description;       // kWelcome, kDescription
    PlayerInfo player;                    // kPlayerJoined
    std::vector<PlayerInfo> players;      // kWelcome
    const std::uint8_t* payload = nullptr;  // kToHost, kFromHost: inside the decoded bytes
    std::size_t payloadSize = 0;
};

// Decodes one frame; false with `why` set when it is not a whole, valid
// frame of a known kind.
bool DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& out, const char*& why);

std::vector<std::uint8_t> EncodeJoin(std::uint64_t instance, const std::string& name);
std::vector<std::uint8_t> EncodeWelcome(std::uint32_t id, std::uint32_t hostId,
                                        const SessionDescription& description,
                                        const std::vector<PlayerInfo>& players);
std::vector<std::uint8_t> EncodeRefused(RefusedReason reason);
std::vector<std::uint8_t> EncodePlayerJoined(const PlayerInfo& player);
std::vector<std::uint8_t> EncodePlayerLeft(std::uint32_t id);
std::vector<std::uint8_t> EncodeDescription(const SessionDescription& description);
// kToHost or kFromHost with the id and the message.
std::vector<std::uint8_t> EncodeMessage(FrameKind kind, std::uint32_t id,
                                        const std::uint8_t* data, std::size_t size);

// The listing datagrams: a question, and the host's answer with the port
// its session is on.
std::vector<std::uint8_t> EncodeQuery();
bool IsQuery(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> EncodeAnswer(std::uint16_t port, const SessionDescription& description);
bool DecodeAnswer(const std::uint8_t* data, std::size_t size, std::uint16_t& port,
                  SessionDescription& description);

// A name as it travels: cut at a zero byte and to kMaxNameLength bytes.
std::string CutName(const std::string& name);

}  // namespace platform::net::wire
