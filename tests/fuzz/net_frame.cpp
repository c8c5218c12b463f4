// Frames of the session layer come from any machine that connects, and
// listing answers from any machine of the network: decoding must stay
// inside the bytes given, and what decodes must encode back to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net_wire.h"

using namespace platform::net;

namespace {

bool SameDescription(const SessionDescription& a, const SessionDescription& b) {
    return a.flags == b.flags && a.maxPlayers == b.maxPlayers && a.currentPlayers == b.currentPlayers &&
           a.instance == b.instance && a.user1 == b.user1 && a.user2 == b.user2 && a.name == b.name;
}

// The kind decides which fields of the frame are read, and both message kinds share one encoder. A
// message's payload is read through the frame's pointer, so the buffer it was decoded from must
// still be alive.
std::vector<std::uint8_t> Encode(const wire::Frame& frame) {
    switch (frame.kind) {
    case wire::FrameKind::kJoin: return wire::EncodeJoin(frame.instance, frame.name);
    case wire::FrameKind::kWelcome:
        return wire::EncodeWelcome(frame.id, frame.hostId, frame.description, frame.players);
    case wire::FrameKind::kRefused: return wire::EncodeRefused(frame.reason);
    case wire::FrameKind::kPlayerJoined: return wire::EncodePlayerJoined(frame.player);
    case wire::FrameKind::kPlayerLeft: return wire::EncodePlayerLeft(frame.id);
    case wire::FrameKind::kDescription: return wire::EncodeDescription(frame.description);
    case wire::FrameKind::kToHost:
    case wire::FrameKind::kFromHost:
        return wire::EncodeMessage(frame.kind, frame.id, frame.payload, frame.payloadSize);
    }
    // Reached only when the decoder let through a kind that none of the cases names, which counts
    // as a failure.
    std::abort();
}

}  // namespace

// The same bytes are tried as a listing answer, as a query and as a frame. Whatever decodes as an
// answer or a frame is encoded and decoded again, and a difference in the compared fields aborts;
// joins stop before that step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint16_t port = 0;
    SessionDescription answer;
    if (wire::DecodeAnswer(data, size, port, answer)) {
        const std::vector<std::uint8_t> again = wire::EncodeAnswer(port, answer);
        std::uint16_t port2 = 0;
        SessionDescription answer2;
        if (!wire::DecodeAnswer(again.data(), again.size(), port2, answer2) || port2 != port ||
            !SameDescription(answer, answer2))
            std::abort();
    }
    // Either result is fine for arbitrary bytes, so it is dropped; the call is made for the reads
    // it does.
    wire::IsQuery(data, size);

    wire::Frame frame;
    const char* why = nullptr;
    if (!wire::DecodeFrame(data, size, frame, why)) {
        // A refusal must come with a reason, since why starts as null.
        if (why == nullptr) std::abort();
        return 0;
    }
    if (frame.name.size() > kMaxNameLength || frame.players.size() > kMaxPlayers) std::abort();
    // The payload is a view into the input, not a copy, so both its ends must lie within data.
    // With size 0 the pointer is not looked at.
    if (frame.payloadSize != 0 && (frame.payload < data || frame.payload + frame.payloadSize > data + size))
        std::abort();
    // A join of another version decodes; re-encoding writes this version.
    if (frame.kind == wire::FrameKind::kJoin) return 0;
    const std::vector<std::uint8_t> again = Encode(frame);
    wire::Frame frame2;
    if (!wire::DecodeFrame(again.data(), again.size(), frame2, why)) std::abort();
    // Players are compared by count and the payload by length, while the description is compared
    // field by field.
    if (frame2.id != frame.id || frame2.payloadSize != frame.payloadSize ||
        frame2.players.size() != frame.players.size() || frame2.player.name != frame.player.name ||
        !SameDescription(frame2.description, frame.description))
        std::abort();
    return 0;
}
