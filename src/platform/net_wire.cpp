/*
 * Turns session frames and listing datagrams into bytes and back. Each encoder fills a Writer and
 * moves its bytes out; DecodeFrame, IsQuery and DecodeAnswer walk the input with a Reader, whose
 * error flag lets them read several fields and check once at the end. Frames begin with a kind
 * byte, while datagrams begin with a four-byte mark and the protocol version. Writer and Reader
 * have matching methods for each compound field, and a change to the order in one must be made in
 * the other.
 */
#include "platform/net_wire.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"

namespace platform::net::wire {

namespace {

// The marks differ in their last byte, so a query cannot be taken for an answer even though both
// go on with the version.
constexpr std::uint8_t kJoinMagic[4] = {'V', 'M', 'S', 'T'};
constexpr std::uint8_t kQueryMagic[4] = {'V', 'M', 'S', 'Q'};
constexpr std::uint8_t kAnswerMagic[4] = {'V', 'M', 'S', 'A'};

class Writer {
public:
    // Frames start with their kind; the datagram encoders use the default constructor because they
    // carry none.
    explicit Writer(FrameKind kind) { bytes_.push_back(static_cast<std::uint8_t>(kind)); }
    Writer() = default;

    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) {
        std::uint8_t b[2];
        WriteU16LE(b, value);
        bytes_.insert(bytes_.end(), b, b + 2);
    }
    void U32(std::uint32_t value) {
        std::uint8_t b[4];
        WriteU32LE(b, value);
        bytes_.insert(bytes_.end(), b, b + 4);
    }
    void U64(std::uint64_t value) {
        // Low half first keeps the whole value little-endian: 0x0102030405060708 goes out as 08 07
        // 06 05 04 03 02 01.
        U32(static_cast<std::uint32_t>(value));
        U32(static_cast<std::uint32_t>(value >> 32));
    }
    void Bytes(const std::uint8_t* data, std::size_t size) {
        // With size 0, data may be null, as for an empty message.
        if (size != 0) bytes_.insert(bytes_.end(), data, data + size);
    }
    void Text(const std::string& text) {
        // Cutting first keeps the length byte within the limit that Reader::Text enforces.
        const std::string cut = CutName(text);
        U8(static_cast<std::uint8_t>(cut.size()));
        Bytes(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    }
    void Description(const SessionDescription& d) {
        U32(d.flags);
        U32(d.maxPlayers);
        U32(d.currentPlayers);
        U64(d.instance);
        U32(d.user1);
        U32(d.user2);
        Text(d.name);
    }
    void Player(const PlayerInfo& p) {
        U32(p.id);
        U32(p.flags);
        Text(p.name);
    }

    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields in order; once a read runs past the end every later read
// gives zeros and Ok() stays false.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == size_; }
    std::size_t Left() const { return size_ - pos_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

    bool Take(std::size_t n) {
        // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could overflow
        // for a large n. A refused read leaves pos_ where it was.
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }
    std::uint8_t U8() { return Take(1) ? data_[pos_ - 1] : 0; }
    std::uint16_t U16() { return Take(2) ? ReadU16LE(data_ + pos_ - 2) : 0; }
    std::uint32_t U32() { return Take(4) ? ReadU32LE(data_ + pos_ - 4) : 0; }
    std::uint64_t U64() {
        // The low half needs its own statement: the operands of | have no fixed evaluation order,
        // so two U32 calls in one expression could swap the halves.
        const std::uint64_t low = U32();
        return low | (std::uint64_t{U32()} << 32);
    }
    // A wrong mark returns false but leaves Ok() true, so callers must test this result
    // themselves.
    bool Magic(const std::uint8_t (&magic)[4]) {
        if (!Take(4)) return false;
        return std::memcmp(data_ + pos_ - 4, magic, 4) == 0;
    }
    std::string Text() {
        const std::size_t length = U8();
        // Clearing ok_ makes the Take below fail, so an overlong text gives an empty string and
        // spoils the whole frame instead of being shortened.
        if (length > kMaxNameLength) ok_ = false;
        if (!Take(length)) return {};
        // A zero byte inside the text ends the name, yet all its bytes are consumed: length 5 with
        // "ab", a zero and "cd" gives "ab", and the next field starts in the right place.
        return CutName(std::string(reinterpret_cast<const char*>(data_ + pos_ - length), length));
    }
    SessionDescription Description() {
        SessionDescription d;
        d.flags = U32();
        d.maxPlayers = U32();
        d.currentPlayers = U32();
        d.instance = U64();
        d.user1 = U32();
        d.user2 = U32();
        d.name = Text();
        return d;
    }
    PlayerInfo Player() {
        PlayerInfo p;
        p.id = U32();
        p.flags = U32();
        p.name = Text();
        return p;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string CutName(const std::string& name) {
    // find gives npos when there is no zero byte, and the minimum turns that into the full size.
    std::size_t length = std::min(name.find('\0'), name.size());
    return name.substr(0, std::min(length, kMaxNameLength));
}

// Clears out and why first, so a reused Frame keeps nothing from an earlier call. On failure out
// may be partly filled and must not be used. On success payload points into data, which has to
// outlive the Frame's use.
bool DecodeFrame(const std::uint8_t* data, std::size_t size, Frame& out, const char*& why) {
    why = nullptr;
    out = Frame{};
    if (data == nullptr || size == 0) {
        why = "an empty frame";
        return false;
    }
    Reader in(data, size);
    const std::uint8_t kind = in.U8();
    out.kind = static_cast<FrameKind>(kind);
    switch (out.kind) {
    case FrameKind::kJoin:
        if (!in.Magic(kJoinMagic)) {
            why = "a join without the session's mark";
            return false;
        }
        // The version is stored, not compared, so a join with another number still decodes if its
        // layout matches.
        out.version = in.U16();
        out.instance = in.U64();
        out.name = in.Text();
        break;
    case FrameKind::kWelcome: {
        out.id = in.U32();
        out.hostId = in.U32();
        out.description = in.Description();
        const std::uint8_t count = in.U8();
        if (count > kMaxPlayers) {
            why = "a player list longer than a session holds";
            return false;
        }
        // Stops at the first player that does not fit, so a short frame claiming many players
        // costs little; the Ok() check after the switch refuses it.
        for (std::uint8_t i = 0; i < count && in.Ok(); ++i) out.players.push_back(in.Player());
        break;
    }
    case FrameKind::kRefused:
        out.reason = static_cast<RefusedReason>(in.U8());
        break;
    case FrameKind::kPlayerJoined:
        out.player = in.Player();
        break;
    case FrameKind::kPlayerLeft:
        out.id = in.U32();
        break;
    case FrameKind::kDescription:
        out.description = in.Description();
        break;
    case FrameKind::kToHost:
    case FrameKind::kFromHost:
        out.id = in.U32();
        if (in.Ok() && in.Left() > kMaxMessageSize) {
            why = "a message larger than a session carries";
            return false;
        }
        // The message has no length field: it is whatever follows the id. A 12-byte frame has 1
        // byte of kind, 4 of id and 7 of payload; 5 bytes make a valid empty message.
        out.payload = in.Here();
        out.payloadSize = in.Left();
        // Moves to the end so that the AtEnd() check below passes.
        in.Take(in.Left());
        break;
    default:
        why = "a frame of an unknown kind";
        return false;
    }
    // This check comes first because a refused read also leaves bytes over, and the reason would
    // then wrongly blame extra bytes.
    if (!in.Ok()) {
        why = "a frame cut short or with a text too long";
        return false;
    }
    if (!in.AtEnd()) {
        why = "a frame with bytes beyond its fields";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> EncodeJoin(std::uint64_t instance, const std::string& name) {
    Writer out(FrameKind::kJoin);
    out.Bytes(kJoinMagic, 4);
    out.U16(kProtocolVersion);
    out.U64(instance);
    out.Text(name);
    return out.Take();
}

std::vector<std::uint8_t> EncodeWelcome(std::uint32_t id, std::uint32_t hostId,
                                        const SessionDescription& description,
                                        const std::vector<PlayerInfo>& players) {
    Writer out(FrameKind::kWelcome);
    out.U32(id);
    out.U32(hostId);
    out.Description(description);
    // DecodeFrame refuses a longer list, so players past kMaxPlayers are left out, and the count
    // written matches the entries that follow.
    const std::size_t count = std::min<std::size_t>(players.size(), kMaxPlayers);
    out.U8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) out.Player(players[i]);
    return out.Take();
}

std::vector<std::uint8_t> EncodeRefused(RefusedReason reason) {
    Writer out(FrameKind::kRefused);
    out.U8(static_cast<std::uint8_t>(reason));
    return out.Take();
}

std::vector<std::uint8_t> EncodePlayerJoined(const PlayerInfo& player) {
    Writer out(FrameKind::kPlayerJoined);
    out.Player(player);
    return out.Take();
}

std::vector<std::uint8_t> EncodePlayerLeft(std::uint32_t id) {
    Writer out(FrameKind::kPlayerLeft);
    out.U32(id);
    return out.Take();
}

std::vector<std::uint8_t> EncodeDescription(const SessionDescription& description) {
    Writer out(FrameKind::kDescription);
    out.Description(description);
    return out.Take();
}

// Adds five bytes, so a 10-byte message makes a 15-byte frame. Size is not limited here, but
// DecodeFrame refuses a payload above kMaxMessageSize.
std::vector<std::uint8_t> EncodeMessage(FrameKind kind, std::uint32_t id,
                                        const std::uint8_t* data, std::size_t size) {
    Writer out(kind);
    out.U32(id);
    out.Bytes(data, size);
    return out.Take();
}

std::vector<std::uint8_t> EncodeQuery() {
    Writer out;
    out.Bytes(kQueryMagic, 4);
    out.U16(kProtocolVersion);
    return out.Take();
}

bool IsQuery(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    // The order of the tests is the order of the fields, since each read advances the Reader. Only
    // a datagram of exactly six bytes passes.
    return in.Magic(kQueryMagic) && in.U16() == kProtocolVersion && in.AtEnd();
}

// The fixed fields take 37 bytes, 8 before the description and 29 in it counting the name's length
// byte, so a five-letter name makes 42.
std::vector<std::uint8_t> EncodeAnswer(std::uint16_t port, const SessionDescription& description) {
    Writer out;
    out.Bytes(kAnswerMagic, 4);
    out.U16(kProtocolVersion);
    out.U16(port);
    out.Description(description);
    return out.Take();
}

// port and description may be overwritten even when this returns false, so use them only after
// true. An answer with port 0 is refused.
bool DecodeAnswer(const std::uint8_t* data, std::size_t size, std::uint16_t& port,
                  SessionDescription& description) {
    Reader in(data, size);
    if (!in.Magic(kAnswerMagic) || in.U16() != kProtocolVersion) return false;
    port = in.U16();
    description = in.Description();
    return in.Ok() && in.AtEnd() && port != 0;
}

}  // namespace platform::net::wire
