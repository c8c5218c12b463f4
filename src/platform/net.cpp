// Sessions on ENet. The host is the hub: every client holds one connection
// to it, and the host passes each client's messages on to their
// addressees, naming the sender as the connection it came from, so that a
// client can never speak for another player. One reliable channel keeps
// every message in order.
#include "platform/net.h"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <thread>

#include "platform/net_wire.h"

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

// ENet connections a host accepts: the players and room for connections it
// is about to refuse.
constexpr std::size_t kHostConnections = 64;
// Connections that have not joined yet: each has a deadline, and past this
// many new ones are turned away, so that idle connections never fill the
// host and an honest player can always get in.
constexpr std::size_t kMaxPendingConnections = 8;
constexpr auto kJoinDeadline = std::chrono::milliseconds(2000);
// A peer with this many messages, or this many bytes, not yet acknowledged
// takes no more; a player who stops reading costs the host at most this.
constexpr std::int32_t kBusyMessages = 4096;
// 2,097,152 bytes. IsBusy applies this limit and the message limit separately, so reaching either
// one is enough.
constexpr std::size_t kBusyBytes = std::size_t{2} << 20;
// A peer whose frames are malformed this many times is dropped. Only its
// first bad frame and the drop are reported.
constexpr int kMaxBadFrames = 8;
// What has arrived and waits to be taken: past this the session stops
// taking more from the network until the game has read some, and ENet
// holds back the senders.
constexpr std::size_t kInboxBudget = std::size_t{4} << 20;
constexpr std::size_t kEnetWaitingData = std::size_t{4} << 20;
// Listing answers the host sends in one second, whoever asks: its port
// never multiplies traffic aimed at a third machine.
constexpr int kAnswersPerSecond = 16;
// Sessions a listing keeps at most.
constexpr std::size_t kMaxFoundSessions = 64;
// While a host turns connections away for being too many, a joining
// machine tries again this often until its wait ends.
constexpr auto kJoinRetryPause = std::chrono::milliseconds(100);
// Events taken from ENet in one service pass.
constexpr int kEventsPerService = 4096;
// The largest frame: a message and its frame head.
constexpr std::size_t kMaxFrameSize = kMaxMessageSize + 16;

// The word a disconnection carries.
constexpr enet_uint32 kByeClosed = 1;   // the session or the player went
constexpr enet_uint32 kByeDropped = 2;  // the host dropped the player
constexpr enet_uint32 kByeRefused = 3;  // the host refused the join
constexpr enet_uint32 kByeBusy = 4;     // too many connections wait to join; try again

// ENet is set up once, the first time a session or a finder needs it.
bool EnsureEnet() {
    // The static initializer runs once even when several threads arrive together. Its result is
    // kept, so a failed initialization is not tried again.
    static const bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

// Joins two 32-bit draws into one 64-bit number. Zero is drawn again because a join request with
// instance 0 means "whatever session is there" in Admit.
std::uint64_t NewInstance() {
    std::random_device device;
    std::uint64_t value = 0;
    while (value == 0) value = (std::uint64_t{device()} << 32) | device();
    return value;
}

// The name lookup can block the caller. ENet must already be initialized; the port is set only
// after the lookup has succeeded.
bool ResolveAddress(const std::string& host, std::uint16_t port, ENetAddress& out) {
    if (enet_address_set_host(&out, host.c_str()) != 0) return false;
    out.port = port;
    return true;
}

// Takes the port as an argument because a listing answer states the game port itself. Returns an
// empty string when the address cannot be written out, and Poll skips such entries.
std::string AddressText(const ENetAddress& address, std::uint16_t port) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return {};
    return std::string(ip) + ":" + std::to_string(port);
}

// What one peer has queued and not yet had acknowledged.
struct Queued {
    std::int32_t messages = 0;
    std::size_t bytes = 0;
};

// ENet calls this when it frees a packet: after acknowledgement, when a peer is reset, or when
// SendFrame destroys a packet it could not send. The subtraction is clamped because bytes is
// unsigned: with 100 bytes queued, freeing 40 leaves 60, and freeing more than is left gives 0
// instead of wrapping round.
void ReleaseMessage(ENetPacket* packet) {
    if (packet->userData == nullptr) return;
    Queued& queued = *static_cast<Queued*>(packet->userData);
    --queued.messages;
    queued.bytes -= std::min(queued.bytes, packet->dataLength);
}

class EnetSession;
// The session whose host is being serviced on this thread: its port answers
// the listing questions that arrive meanwhile.
thread_local EnetSession* t_servicing = nullptr;

int ENET_CALLBACK AnswerQueries(ENetHost* host, ENetEvent* event);

// One class plays both roles, chosen by isHost_. Network events enter through Service, become
// entries in inbox_, and leave through Receive. Nothing here takes a lock, so calls on one session
// must not overlap. Pointers and references to elements of remotes_ die when a player is added or
// removed, which is why many methods copy what they need first.
class EnetSession final : public Session {
public:
    static std::unique_ptr<Session> Host(const SessionDescription& description,
                                         const std::string& playerName, std::uint16_t port);
    static std::unique_ptr<Session> Join(const ENetAddress& address, const std::string& playerName,
                                         std::uint64_t instance, int timeoutMs);

    ~EnetSession() override {
        // host_ is null when Open failed, and then there is nothing to close.
        if (host_ == nullptr) return;
        if (isHost_) {
            for (Remote& remote : remotes_) enet_peer_disconnect_now(remote.peer, kByeClosed);
        } else if (server_ != nullptr && !lost_) {
            enet_peer_disconnect_now(server_, kByeClosed);
        }
        // Destroying the host frees its queued messages, which count down
        // queued_; it must go first.
        enet_host_destroy(host_);
    }

    bool IsHost() const override { return isHost_; }
    std::uint32_t GetLocalPlayerId() const override { return localId_; }
    std::uint32_t GetHostPlayerId() const override { return hostId_; }
    std::uint16_t GetPort() const override { return port_; }

    // On the host the remote list leaves out connections that have not joined yet. On a client it
    // includes the host, because Join stores every player of the welcome except this one.
    std::vector<PlayerInfo> GetPlayers(bool local) const override {
        if (local) return {PlayerInfo{localId_, kPlayerLocal, localName_}};
        std::vector<PlayerInfo> players;
        for (const Remote& remote : remotes_)
            if (remote.joined) players.push_back(remote.info);
        return players;
    }

    SessionDescription GetDescription() const override {
        SessionDescription description = description_;
        // The host derives the count afresh: with two joined clients it is 1 + 2 = 3. A client
        // returns the count it last received in a welcome or description frame.
        if (isHost_) description.currentPlayers = 1 + JoinedCount();
        return description;
    }

    bool SetDescription(const SessionDescription& description) override {
        if (!isHost_) return false;
        // The instance number survives the change whatever the caller passes in, because joining
        // machines and listings identify the session by it.
        const std::uint64_t instance = description_.instance;
        description_ = description;
        description_.instance = instance;
        description_.name = wire::CutName(description_.name);
        // Encoded from GetDescription, not from description_, so that clients get the current
        // player count.
        const std::vector<std::uint8_t> frame = wire::EncodeDescription(GetDescription());
        for (Remote& remote : remotes_)
            if (remote.joined) SendFrame(remote.peer, frame);
        enet_host_flush(host_);
        return true;
    }

    // A message to oneself goes straight into the inbox without touching the network. A client
    // hands everything else to the host, even messages for other clients; the host sends directly
    // to its addressees. kBusy means nothing was queued, so the caller can try the same message
    // again.
    SendResult Send(std::uint32_t to, const std::uint8_t* data, std::size_t size) override {
        if (size > kMaxMessageSize || lost_) return SendResult::kFailed;
        if (to == localId_) {
            Deliver(Message(localId_, data, size));
            return SendResult::kSent;
        }
        if (!isHost_) {
            if (IsBusy(server_)) return SendResult::kBusy;
            const bool sent =
                SendFrame(server_, wire::EncodeMessage(wire::FrameKind::kToHost, to, data, size));
            enet_host_flush(host_);
            return sent ? SendResult::kSent : SendResult::kFailed;
        }
        if (to == kAllPlayers) {
            // All receivers are checked before the first send. If the check were made inside the
            // sending loop, a kBusy answer could come after some players already had the message,
            // and a retry would give it to them twice.
            for (const Remote& remote : remotes_)
                if (remote.joined && IsBusy(remote.peer)) return SendResult::kBusy;
            const std::vector<std::uint8_t> frame =
                wire::EncodeMessage(wire::FrameKind::kFromHost, localId_, data, size);
            for (Remote& remote : remotes_)
                if (remote.joined) SendFrame(remote.peer, frame);
            enet_host_flush(host_);
            // A broadcast counts as sent even when nobody has joined, and it is not delivered to
            // the host's own inbox.
            return SendResult::kSent;
        }
        Remote* target = FindJoined(to);
        if (target == nullptr) return SendResult::kFailed;
        if (IsBusy(target->peer)) return SendResult::kBusy;
        const bool sent = SendFrame(
            target->peer, wire::EncodeMessage(wire::FrameKind::kFromHost, localId_, data, size));
        enet_host_flush(host_);
        return sent ? SendResult::kSent : SendResult::kFailed;
    }

    // Takes waiting events from ENet, then does the host's housekeeping. timeoutMs limits only the
    // wait for the first event, and negative values count as 0. The housekeeping also runs when
    // the inbox is full, so pending connections still expire while the game is not reading.
    void Service(int timeoutMs) override {
        if (host_ == nullptr) return;
        // The previous value is put back afterwards, so AnswerQueries finds the right session even
        // if one session is serviced from within another on the same thread.
        EnetSession* const outer = t_servicing;
        t_servicing = this;
        // With a full inbox nothing more is taken until the game reads.
        if (inboxBytes_ < kInboxBudget) {
            ENetEvent event;
            int result = enet_host_service(host_, &event,
                                           static_cast<enet_uint32>(std::max(0, timeoutMs)));
            for (int taken = 1; result > 0; ++taken) {
                Handle(event);
                // The budget is tested after each event, so the inbox can pass it by the last
                // message taken: just under 4 MiB plus one message is possible.
                if (taken >= kEventsPerService || inboxBytes_ >= kInboxBudget) break;
                result = enet_host_service(host_, &event, 0);
            }
        }
        t_servicing = outer;
        // Stalled players are removed here and not in PassOn, which is walking remotes_ when it
        // finds them; erasing there would upset its loop.
        DropMarked();
        if (isHost_) ExpirePending();
    }

    // The network is serviced only when the inbox is empty, and without waiting. A caller that
    // loops until false therefore reads what has arrived and then picks up what came in meanwhile.
    bool Receive(Received& out) override {
        if (inbox_.empty()) Service(0);
        if (inbox_.empty()) return false;
        out = std::move(inbox_.front());
        inbox_.pop_front();
        // Matches the addition in Deliver. Notices carry no data and so subtract 0.
        inboxBytes_ -= std::min(inboxBytes_, out.data.size());
        return true;
    }

    // A client can see only its backlog towards the host; for other ids, and for players who are
    // not joined, the answer is 0.
    std::size_t GetQueuedBytes(std::uint32_t id) const override {
        const ENetPeer* peer = nullptr;
        if (!isHost_) {
            peer = id == hostId_ ? server_ : nullptr;
        } else {
            for (const Remote& remote : remotes_)
                if (remote.joined && remote.info.id == id) peer = remote.peer;
        }
        // The peer's position in ENet's peer array is also its index in queued_.
        return peer == nullptr ? 0 : queued_[static_cast<std::size_t>(peer - host_->peers)].bytes;
    }

    bool DropPlayer(std::uint32_t id) override {
        if (!isHost_) return false;
        Remote* remote = FindJoined(id);
        if (remote == nullptr) return false;
        // The later form lets ENet deliver what is already queued for the player before it
        // disconnects. The player leaves remotes_ at once, so the disconnect event that follows
        // finds no entry and is ignored.
        enet_peer_disconnect_later(remote->peer, kByeDropped);
        RemovePlayer(remote);
        enet_host_flush(host_);
        return true;
    }

    // Returns how many connections were cut. On a client the only one that can stall is the host,
    // so `to` is not looked at there, and cutting it ends the session.
    int DropStalledPlayers(std::uint32_t to) override {
        if (!isHost_) {
            if (lost_ || !IsBusy(server_)) return 0;
            // The immediate form raises no event on this side, so server_ is cleared and Lose is
            // called by hand.
            enet_peer_disconnect_now(server_, kByeClosed);
            server_ = nullptr;
            Lose(kByeClosed);
            return 1;
        }
        int dropped = 0;
        for (std::size_t i = 0; i < remotes_.size();) {
            Remote& remote = remotes_[i];
            // After a removal the next entry slides into place i, so i advances only when nothing
            // was erased.
            if (remote.joined && IsBusy(remote.peer) && (to == kAllPlayers || remote.info.id == to)) {
                enet_peer_disconnect_now(remote.peer, kByeDropped);
                RemovePlayer(&remote);
                ++dropped;
            } else {
                ++i;
            }
        }
        return dropped;
    }

    // Answers a listing question that came to the host's port, as long as
    // this second's answers are not spent.
    void Answer(const ENetAddress& asker) {
        const Clock::time_point now = Clock::now();
        // The window starts with the first question that comes a second or more after the last
        // window began. Of 20 questions within one window, 16 are answered and 4 get silence.
        if (now - answerSecond_ >= std::chrono::seconds(1)) {
            answerSecond_ = now;
            answersLeft_ = kAnswersPerSecond;
        }
        if (answersLeft_ <= 0) return;
        --answersLeft_;
        const std::vector<std::uint8_t> answer = wire::EncodeAnswer(port_, GetDescription());
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t*>(answer.data());
        buffer.dataLength = answer.size();
        // Sent through the session's own socket and outside ENet's protocol, so the asker needs no
        // connection. The result is ignored because an asker that hears nothing asks again.
        enet_socket_send(host_->socket, &asker, &buffer, 1);
    }

private:
    // One entry per connection on the host, or per other player on a client. On the host, info is
    // meaningful only once joined is set by Admit.
    struct Remote {
        ENetPeer* peer = nullptr;  // null for the players a client knows of
        PlayerInfo info;
        bool joined = false;
        Clock::time_point connectedAt{};
        int badFrames = 0;
    };

    // Only sets the role. Open has to succeed before anything else uses host_ or queued_; Host and
    // Join see to that.
    explicit EnetSession(bool isHost) : isHost_(isHost) {}

    // Copies the bytes, so the message outlives the ENet packet it came from.
    static Received Message(std::uint32_t from, const std::uint8_t* data, std::size_t size) {
        Received message;
        message.kind = ReceivedKind::kMessage;
        message.from = from;
        message.data.assign(data, data + size);
        return message;
    }
    static Received Notice(ReceivedKind kind, const PlayerInfo& player) {
        Received notice;
        notice.kind = kind;
        notice.player = player;
        return notice;
    }
    // Goes into the inbox without touching inboxBytes_, as the notices do. That keeps the count
    // right, since Receive subtracts only the size of data, which is empty here.
    void ReportBadFrame(std::uint32_t from, const std::string& why) {
        Received bad;
        bad.kind = ReceivedKind::kBadFrame;
        bad.from = from;
        bad.reason = why;
        inbox_.push_back(std::move(bad));
    }
    // The one place that adds to inboxBytes_. Messages with data must come through here, or the
    // budget tested in Service would not see them.
    void Deliver(Received received) {
        inboxBytes_ += received.data.size();
        inbox_.push_back(std::move(received));
    }
    // Counts a malformed frame of a peer: the first is reported, the rest
    // only in the summary when the peer goes. True when it is to go.
    static bool CountBadFrame(int& count) { return ++count >= kMaxBadFrames; }
    static std::string DropSummary() {
        return std::to_string(kMaxBadFrames) + " malformed frames; the peer is dropped";
    }

    // A connection to the host sent a bad frame; too many, and it goes.
    void Misbehaved(ENetPeer* peer, const char* why) {
        // A peer without an entry has been refused or dropped already and is not counted again.
        Remote* remote = FindPeer(peer);
        if (remote == nullptr) return;
        // Read before RemovePlayer, which invalidates `remote`. A connection that has not joined
        // has no id yet and is reported as 0.
        const std::uint32_t from = remote->joined ? remote->info.id : 0;
        if (remote->badFrames == 0) ReportBadFrame(from, why);
        // With a limit of 8, the first bad frame is reported, the second to seventh pass silently,
        // and the eighth adds the summary and cuts the connection.
        if (!CountBadFrame(remote->badFrames)) return;
        ReportBadFrame(from, DropSummary());
        enet_peer_disconnect_now(peer, kByeDropped);
        RemovePlayer(remote);
        enet_host_flush(host_);
    }

    // The host sent a bad frame; too many, and this machine leaves.
    void HostMisbehaved(const char* why) {
        if (hostBadFrames_ == 0) ReportBadFrame(hostId_, why);
        // When server_ is already null the connection has been given up, and the session must not
        // be closed a second time.
        if (!CountBadFrame(hostBadFrames_) || server_ == nullptr) return;
        ReportBadFrame(hostId_, DropSummary());
        enet_peer_disconnect_now(server_, kByeClosed);
        server_ = nullptr;
        Lose(kByeClosed);
    }

    std::size_t PendingCount() const {
        return static_cast<std::size_t>(std::count_if(
            remotes_.begin(), remotes_.end(), [](const Remote& r) { return !r.joined; }));
    }

    // Connections that did not join in time are closed.
    void ExpirePending() {
        // Runs at the end of each host Service call, so a connection is closed at the first call
        // after its 2,000 ms are over, not exactly on time. No notice is posted, because the game
        // was never told of the connection.
        const Clock::time_point now = Clock::now();
        bool closed = false;
        for (std::size_t i = 0; i < remotes_.size();) {
            Remote& remote = remotes_[i];
            if (!remote.joined && now - remote.connectedAt >= kJoinDeadline) {
                enet_peer_disconnect_now(remote.peer, kByeRefused);
                remotes_.erase(remotes_.begin() + static_cast<std::ptrdiff_t>(i));
                closed = true;
            } else {
                ++i;
            }
        }
        if (closed) enet_host_flush(host_);
    }

    // Creates the ENet host with one channel and no bandwidth limits. A client passes no address
    // and room for a single peer, its connection to the host.
    bool Open(std::uint16_t port) {
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = port;
        host_ = enet_host_create(isHost_ ? &address : nullptr, isHost_ ? kHostConnections : 1, 1, 0, 0);
        if (host_ == nullptr) return false;
        // Lets ENet turn away packets larger than the biggest frame this protocol can produce,
        // before they reach the decoder.
        host_->maximumPacketSize = kMaxFrameSize;
        host_->maximumWaitingData = kEnetWaitingData;
        ENetAddress bound;
        // Asks the socket for its real port, since a requested port of 0 lets the system choose
        // one. If the question fails, the requested port is kept.
        port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
        // Sized once for every peer slot and not resized afterwards: packets in flight hold
        // pointers to these elements in userData.
        queued_.assign(host_->peerCount, Queued{});
        return true;
    }

    // Leaves out the local player, so callers add 1 for the host.
    std::size_t JoinedCount() const {
        return static_cast<std::size_t>(
            std::count_if(remotes_.begin(), remotes_.end(), [](const Remote& r) { return r.joined; }));
    }

    // Useful on the host only: a client's entries have a null peer. Null means the connection was
    // refused, dropped or never recorded.
    Remote* FindPeer(ENetPeer* peer) {
        for (Remote& remote : remotes_)
            if (remote.peer == peer) return &remote;
        return nullptr;
    }
    Remote* FindJoined(std::uint32_t id) {
        for (Remote& remote : remotes_)
            if (remote.joined && remote.info.id == id) return &remote;
        return nullptr;
    }

    Queued& QueuedFor(ENetPeer* peer) { return queued_[static_cast<std::size_t>(peer - host_->peers)]; }
    // A missing peer counts as busy, so nothing is queued for it. Otherwise either limit is
    // enough: 4,096 small messages are as busy as 2 MiB in a few large ones.
    bool IsBusy(ENetPeer* peer) {
        if (peer == nullptr) return true;
        const Queued& queued = QueuedFor(peer);
        return queued.messages >= kBusyMessages || queued.bytes >= kBusyBytes;
    }

    // Makes a separate packet for each receiver, because a packet's userData can point at only one
    // peer's counter. ENet copies the frame's bytes, so the caller may reuse or discard the frame
    // at once. Callers flush when they have queued everything.
    bool SendFrame(ENetPeer* peer, const std::vector<std::uint8_t>& frame) {
        if (peer == nullptr) return false;
        ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet == nullptr) return false;
        Queued& queued = QueuedFor(peer);
        packet->userData = &queued;
        packet->freeCallback = ReleaseMessage;
        // Counted before sending, because both outcomes undo it the same way: ReleaseMessage runs
        // when ENet frees the delivered packet, or when enet_packet_destroy is called below after
        // a failed send.
        ++queued.messages;
        queued.bytes += packet->dataLength;
        if (enet_peer_send(peer, 0, packet) < 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    // A joined player goes: the others learn it, and so does this machine.
    void RemovePlayer(Remote* remote) {
        // Copied because the erase below invalidates `remote`. This does not close the connection;
        // callers have done so, or the disconnect event says it is gone.
        const PlayerInfo info = remote->info;
        const bool joined = remote->joined;
        remotes_.erase(remotes_.begin() + (remote - remotes_.data()));
        // Neither the other players nor the game heard of a connection that never joined, so it
        // goes without a word.
        if (!joined) return;
        // The leaver is already out of remotes_, so this frame goes only to those who stay.
        const std::vector<std::uint8_t> frame = wire::EncodePlayerLeft(info.id);
        for (Remote& other : remotes_)
            if (other.joined) SendFrame(other.peer, frame);
        inbox_.push_back(Notice(ReceivedKind::kPlayerLeft, info));
    }

    // The peers found stalled while messages were passed on.
    void DropMarked() {
        if (stalled_.empty()) return;
        std::vector<std::uint32_t> stalled;
        // Takes the list over before working on it, leaving stalled_ empty for the next pass. An
        // id can appear several times when several messages met the same full queue; after the
        // first removal FindJoined returns null and the repeats do nothing.
        stalled.swap(stalled_);
        for (std::uint32_t id : stalled) {
            if (Remote* remote = FindJoined(id)) {
                enet_peer_disconnect_now(remote->peer, kByeDropped);
                RemovePlayer(remote);
            }
        }
        enet_host_flush(host_);
    }

    // Turns one ENet event into changes of remotes_ and entries in inbox_. Packets belong to this
    // method: the handlers copy what they keep, and the packet is destroyed once they return.
    void Handle(ENetEvent& event) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A client's connection event is used up in Join, before the session is handed out.
            if (!isHost_) break;
            // Counts only connections that have not joined, so with eight waiting the ninth is
            // sent away. kByeBusy tells Join to try again instead of giving up.
            if (PendingCount() >= kMaxPendingConnections) {
                enet_peer_disconnect_now(event.peer, kByeBusy);
                break;
            }
            // The connection is not a player yet. It gets an id and a name when its join frame
            // passes Admit, or is closed by ExpirePending.
            remotes_.push_back(Remote{event.peer, {}, false, Clock::now(), 0});
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (isHost_)
                HandleAtHost(event.peer, event.packet->data, event.packet->dataLength);
            else if (event.peer == server_)
                HandleAtClient(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (isHost_) {
                if (Remote* remote = FindPeer(event.peer)) RemovePlayer(remote);
            } else if (event.peer == server_) {
                // Cleared first, so that nothing more is sent to or accepted from the old
                // connection. event.data is the kBye word given by the other side.
                server_ = nullptr;
                Lose(event.data);
            }
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Decodes a frame from one connection. Until it has joined, a connection may send only a join
    // frame; afterwards only messages to pass on are accepted, so a second join counts as a bad
    // frame too.
    void HandleAtHost(ENetPeer* peer, const std::uint8_t* data, std::size_t size) {
        Remote* remote = FindPeer(peer);
        if (remote == nullptr) return;  // refused or dropped: what it still sends is ignored
        wire::Frame frame;
        const char* why = nullptr;
        if (!wire::DecodeFrame(data, size, frame, why)) {
            Misbehaved(peer, why);
            return;
        }
        if (!remote->joined) {
            if (frame.kind == wire::FrameKind::kJoin)
                Admit(*remote, frame);
            else
                Misbehaved(peer, "a message before joining");
            return;
        }
        if (frame.kind != wire::FrameKind::kToHost) {
            Misbehaved(peer, "a frame only the host sends");
            return;
        }
        PassOn(remote->info.id, frame.id, frame.payload, frame.payloadSize);
    }

    // Checks a join request and either refuses it with a reason or makes the connection a player.
    // The first failing test decides the reason, beginning with the version. `remote` refers into
    // remotes_ and must not be used after the erase in the refusal branch.
    void Admit(Remote& remote, const wire::Frame& join) {
        bool refused = true;
        wire::RefusedReason reason = wire::RefusedReason::kClosed;
        if (join.version != wire::kProtocolVersion)
            reason = wire::RefusedReason::kVersion;
        else if (join.instance != 0 && join.instance != description_.instance)
            reason = wire::RefusedReason::kOtherSession;
        else if (!description_.AcceptsPlayers())
            reason = wire::RefusedReason::kClosed;
        else if (1 + JoinedCount() >= std::min(description_.maxPlayers, kMaxPlayers))
            reason = wire::RefusedReason::kFull;
        else
            refused = false;
        if (refused) {
            // The reason is queued first and the disconnection is the delayed kind, so the refusal
            // can still arrive before the connection closes.
            SendFrame(remote.peer, wire::EncodeRefused(reason));
            enet_peer_disconnect_later(remote.peer, kByeRefused);
            remotes_.erase(remotes_.begin() + (&remote - remotes_.data()));
            return;
        }

        // The host took id 1, so the clients get 2, 3 and so on in the order they join. The
        // counter only goes up, so an id that was freed is not handed to the next player.
        remote.info = PlayerInfo{nextId_++, kPlayerRemote, wire::CutName(join.name)};
        // Set before the welcome is built, so that the player count and the player list in it
        // already include the newcomer.
        remote.joined = true;
        // The host comes first, then the joined clients. The newcomer finds itself in the list too
        // and skips its own id in Join.
        std::vector<PlayerInfo> players = GetPlayers(true);
        for (const PlayerInfo& other : GetPlayers(false)) players.push_back(other);
        // Queued before any other frame for this player. The reliable channel keeps the order, so
        // the client knows its id and the other players before messages reach it.
        SendFrame(remote.peer, wire::EncodeWelcome(remote.info.id, localId_, GetDescription(), players));
        const std::vector<std::uint8_t> joined = wire::EncodePlayerJoined(remote.info);
        for (Remote& other : remotes_)
            if (other.joined && other.peer != remote.peer) SendFrame(other.peer, joined);
        enet_host_flush(host_);
        inbox_.push_back(Notice(ReceivedKind::kPlayerJoined, remote.info));
    }

    // A client's message, delivered here and passed on as its addressee says.
    void PassOn(std::uint32_t from, std::uint32_t to, const std::uint8_t* data, std::size_t size) {
        // A message for everyone is both delivered here and sent on; one for the host stops here.
        // The sender gets no copy of its own broadcast, and an id that no joined player has leads
        // nowhere.
        if (to == localId_ || to == kAllPlayers) Deliver(Message(from, data, size));
        if (to == localId_) return;
        const std::vector<std::uint8_t> frame =
            wire::EncodeMessage(wire::FrameKind::kFromHost, from, data, size);
        for (Remote& remote : remotes_) {
            if (!remote.joined || remote.info.id == from) continue;
            if (to != kAllPlayers && remote.info.id != to) continue;
            // A player that takes nothing in would hold every message
            // forever: it is dropped.
            if (IsBusy(remote.peer))
                stalled_.push_back(remote.info.id);
            else
                SendFrame(remote.peer, frame);
        }
        // One flush after the loop sends all the copies, instead of one flush for each receiver.
        enet_host_flush(host_);
    }

    // Applies a frame from the host to this machine's picture of the session. Player frames keep
    // remotes_ in step with the host's list; frames that contradict it count towards the host's
    // limit of bad frames.
    void HandleAtClient(const std::uint8_t* data, std::size_t size) {
        wire::Frame frame;
        const char* why = nullptr;
        if (!wire::DecodeFrame(data, size, frame, why)) {
            HostMisbehaved(why);
            return;
        }
        switch (frame.kind) {
        case wire::FrameKind::kPlayerJoined:
            // Id 0 stands for no player, and a duplicate entry would leave a ghost behind, because
            // a later leave frame removes only the first match.
            if (frame.player.id == 0 || frame.player.id == localId_ || FindJoined(frame.player.id) != nullptr)
                HostMisbehaved("a player the session already has");
            else if (remotes_.size() + 1 >= kMaxPlayers)
                HostMisbehaved("more players than a session holds");
            else {
                remotes_.push_back(Remote{nullptr, frame.player, true, {}, 0});
                inbox_.push_back(Notice(ReceivedKind::kPlayerJoined, frame.player));
            }
            break;
        case wire::FrameKind::kPlayerLeft:
            if (frame.id == localId_) {
                // Remembers that the game already has the notice of this player leaving, so that
                // Lose does not post a second one when the connection closes.
                dropped_ = true;
                inbox_.push_back(Notice(ReceivedKind::kPlayerLeft, GetPlayers(true).front()));
            } else if (Remote* remote = FindJoined(frame.id)) {
                // Copied before the erase, since the notice needs the player's name and id.
                const PlayerInfo info = remote->info;
                remotes_.erase(remotes_.begin() + (remote - remotes_.data()));
                inbox_.push_back(Notice(ReceivedKind::kPlayerLeft, info));
            }
            break;
        case wire::FrameKind::kDescription:
            description_ = frame.description;
            break;
        case wire::FrameKind::kFromHost:
            Deliver(Message(frame.id, frame.payload, frame.payloadSize));
            break;
        default:
            HostMisbehaved("a frame the host does not send in a session");
            break;
        }
    }

    // The connection to the host is gone: the host (or this machine, when
    // the host dropped it) leaves, and the session is lost.
    void Lose(enet_uint32 why) {
        // Several paths can report the end of the same connection; only the first one posts
        // notices.
        if (lost_) return;
        lost_ = true;
        // The word decides who is said to leave. After kByeDropped it is this player; after any
        // other word, 0 included, it is the host. The session-lost notice follows either one, so
        // the game hears who left before it hears that the session is over.
        if (why == kByeDropped) {
            if (!dropped_) inbox_.push_back(Notice(ReceivedKind::kPlayerLeft, GetPlayers(true).front()));
        } else if (Remote* host = FindJoined(hostId_)) {
            const PlayerInfo info = host->info;
            remotes_.erase(remotes_.begin() + (host - remotes_.data()));
            inbox_.push_back(Notice(ReceivedKind::kPlayerLeft, info));
        }
        Received lost;
        lost.kind = ReceivedKind::kSessionLost;
        inbox_.push_back(std::move(lost));
    }

    bool isHost_;
    ENetHost* host_ = nullptr;
    // Null once the connection is gone. Whoever clears it during a session also calls Lose, so
    // Send stops at lost_ before it needs the pointer.
    ENetPeer* server_ = nullptr;  // a client's connection to the host
    std::uint16_t port_ = 0;
    // Set by Lose and not cleared again: a lost session stays lost, though what is already in the
    // inbox can still be read.
    bool lost_ = false;
    bool dropped_ = false;
    std::uint32_t localId_ = 0;
    std::uint32_t hostId_ = 0;
    // The id the next player gets. It starts at 1, which keeps 0 free to mean no player.
    std::uint32_t nextId_ = 1;
    std::string localName_;
    SessionDescription description_;
    // The host: every connection, joined or not yet. A client: the other
    // players of the session.
    std::vector<Remote> remotes_;
    std::deque<Received> inbox_;
    std::size_t inboxBytes_ = 0;
    // What is not yet acknowledged, by ENet peer.
    std::vector<Queued> queued_;
    // Ids, not pointers, because remotes_ can change between the marking in PassOn and the removal
    // in DropMarked.
    std::vector<std::uint32_t> stalled_;
    // A client: the host's malformed frames so far.
    int hostBadFrames_ = 0;
    // The host: the listing answers left in the current second.
    Clock::time_point answerSecond_{};
    int answersLeft_ = 0;
};

// ENet calls this for each datagram before parsing it as its own. Returning 1 tells ENet the
// datagram has been dealt with; 0 leaves it to the normal protocol. Listing questions can
// therefore share the game's port and need no connection.
int ENET_CALLBACK AnswerQueries(ENetHost* host, ENetEvent* /*event*/) {
    EnetSession* session = t_servicing;
    if (session == nullptr || host->receivedData == nullptr) return 0;
    if (!wire::IsQuery(host->receivedData, host->receivedDataLength)) return 0;
    session->Answer(host->receivedAddress);
    return 1;
}

// Returns null when ENet or the port is not available. The caller's instance number is replaced by
// a new one, so two sessions hosted one after the other at the same address can be told apart.
std::unique_ptr<Session> EnetSession::Host(const SessionDescription& description,
                                           const std::string& playerName, std::uint16_t port) {
    if (!EnsureEnet()) return nullptr;
    std::unique_ptr<EnetSession> session(new EnetSession(true));
    if (!session->Open(port)) return nullptr;
    // Only hosts install the callback, so a client's socket does not answer listing questions.
    session->host_->intercept = AnswerQueries;
    session->description_ = description;
    session->description_.name = wire::CutName(description.name);
    session->description_.instance = NewInstance();
    session->localId_ = session->hostId_ = session->nextId_++;
    session->localName_ = wire::CutName(playerName);
    return session;
}

// Connects, sends the join request and waits for the welcome, blocking for up to about timeoutMs.
// On each failing return the unique_ptr destroys the half-built session, and its destructor closes
// a connection that is still open.
std::unique_ptr<Session> EnetSession::Join(const ENetAddress& address, const std::string& playerName,
                                           std::uint64_t instance, int timeoutMs) {
    if (!EnsureEnet()) return nullptr;
    std::unique_ptr<EnetSession> session(new EnetSession(false));
    if (!session->Open(0)) return nullptr;
    session->server_ = enet_host_connect(session->host_, &address, 1, 0);
    if (session->server_ == nullptr) return nullptr;

    // Fixed once, so retries after a busy host share the same time and cannot stretch the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool connected = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return nullptr;
        ENetEvent event;
        // Waits at most 10 ms at a time, or less near the end: with 3 ms left it waits 3 ms. The
        // deadline is tested again on each round.
        const int result = enet_host_service(session->host_, &event,
                                             static_cast<enet_uint32>(std::min<long long>(left.count(), 10)));
        if (result < 0) return nullptr;
        if (result == 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // Too many connections wait at the host: one of them will go by
            // its deadline, so this machine asks again while it may wait.
            session->server_ = nullptr;
            if (event.data != kByeBusy) return nullptr;
            // The retry makes a new connection, which has to send its own join request once it is
            // up.
            connected = false;
            std::this_thread::sleep_for(kJoinRetryPause);
            session->server_ = enet_host_connect(session->host_, &address, 1, 0);
            if (session->server_ == nullptr) return nullptr;
            continue;
        }
        // The join request goes out only now, because ENet takes no packets for a peer that is not
        // connected yet.
        if (event.type == ENET_EVENT_TYPE_CONNECT && !connected) {
            connected = true;
            session->SendFrame(session->server_, wire::EncodeJoin(instance, playerName));
            enet_host_flush(session->host_);
            continue;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        wire::Frame frame;
        const char* why = nullptr;
        // The packet is destroyed straight after decoding, so only the kind, ids, description and
        // players are read from the frame below, not its payload.
        const bool ok = wire::DecodeFrame(event.packet->data, event.packet->dataLength, frame, why);
        enet_packet_destroy(event.packet);
        if (!ok || frame.kind == wire::FrameKind::kRefused) return nullptr;
        // Other valid frames are passed over while waiting. A welcome without a player id is
        // passed over as well, since 0 means no player.
        if (frame.kind != wire::FrameKind::kWelcome || frame.id == 0) continue;
        session->localId_ = frame.id;
        session->hostId_ = frame.hostId;
        session->description_ = frame.description;
        session->localName_ = wire::CutName(playerName);
        // The list names this player too; it is left out because remotes_ holds only the others.
        // Null peers mark players reached through the host.
        for (const PlayerInfo& player : frame.players)
            if (player.id != frame.id) session->remotes_.push_back(Remote{nullptr, player, true, {}, 0});
        return session;
    }
}

}  // namespace

bool IsAvailable() { return EnsureEnet(); }

std::unique_ptr<Session> HostSession(const SessionDescription& description,
                                     const std::string& playerName, std::uint16_t port) {
    return EnetSession::Host(description, playerName, port);
}

std::unique_ptr<Session> JoinSession(const std::string& address, std::uint16_t defaultPort,
                                     const std::string& playerName, std::uint64_t instance,
                                     int timeoutMs) {
    // ENet must be initialized before ResolveAddress uses it. The lookup comes before Join starts
    // its clock, so its time is not part of timeoutMs.
    if (!EnsureEnet()) return nullptr;
    std::string host;
    std::uint16_t port = 0;
    ENetAddress target;
    if (!SplitAddress(address, defaultPort, host, port) || !ResolveAddress(host, port, target))
        return nullptr;
    return EnetSession::Join(target, playerName, instance, timeoutMs);
}

// Splits "host:port" after trimming spaces and tabs. "  alpha:7000 " gives "alpha" and 7000, and
// "alpha" gives the default port. "alpha:", ":7000" and "alpha:70000" are rejected. Use host and
// port only when the result is true, because they may have been written before a later test fails.
bool SplitAddress(const std::string& text, std::uint16_t defaultPort, std::string& host,
                  std::uint16_t& port) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string trimmed = text.substr(first, last - first + 1);
    const std::size_t colon = trimmed.rfind(':');
    // Without a colon the position is npos, and substr then takes the whole text.
    host = trimmed.substr(0, colon);
    port = defaultPort;
    if (colon != std::string::npos) {
        const char* begin = trimmed.data() + colon + 1;
        const char* end = trimmed.data() + trimmed.size();
        unsigned value = 0;
        const auto [rest, error] = std::from_chars(begin, end, value);
        // The number must fill everything after the colon, so "70a" and "7 0" fail, as does a
        // sign. Zero and values above 65,535 do not fit a usable port.
        if (error != std::errc{} || rest != end || begin == end || value == 0 || value > 0xFFFF)
            return false;
        port = static_cast<std::uint16_t>(value);
    }
    return !host.empty() && port != 0;
}

// ---- Listing ---------------------------------------------------------------

struct SessionFinder::State {
    // Closed by hand in Stop or in a failing Start; the struct itself does not release it.
    ENetSocket socket = ENET_SOCKET_NULL;
    ENetAddress target{};
    bool haveQueried = false;
    Clock::time_point lastQuery;
    // Entry i is when found_[i] last answered. Both lists must grow and shrink together.
    std::vector<Clock::time_point> heard;  // by entry of found_
};

SessionFinder::SessionFinder() = default;

SessionFinder::~SessionFinder() { Stop(); }

bool SessionFinder::IsStarted() const { return state_ != nullptr; }

// Can be called when nothing was started, and repeatedly. Also forgets the sessions found so far.
void SessionFinder::Stop() {
    if (state_ != nullptr && state_->socket != ENET_SOCKET_NULL) enet_socket_destroy(state_->socket);
    state_.reset();
    found_.clear();
}

bool SessionFinder::Start(const std::string& address, std::uint16_t defaultPort,
                          const std::string& broadcastAddress) {
    // Ends an earlier search first. The new state is kept in a local until everything has worked,
    // so a failed Start leaves the finder stopped and IsStarted false.
    Stop();
    if (!EnsureEnet()) return false;
    auto state = std::make_unique<State>();
    // A blank address means asking the whole local network; any other text names the one machine
    // to ask.
    const bool broadcast = address.find_first_not_of(" \t") == std::string::npos;
    if (broadcast) {
        // Accepts a numeric address only, so no name lookup takes place here.
        if (enet_address_set_host_ip(&state->target, broadcastAddress.c_str()) != 0) return false;
        state->target.port = defaultPort;
    } else {
        std::string host;
        std::uint16_t port = 0;
        if (!SplitAddress(address, defaultPort, host, port) || !ResolveAddress(host, port, state->target))
            return false;
    }
    state->socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (state->socket == ENET_SOCKET_NULL) return false;
    ENetAddress any;
    any.host = ENET_HOST_ANY;
    any.port = 0;
    // Port 0 lets the system pick a free one. The socket must not block, because Poll reads until
    // nothing is left and would otherwise hang there. Sending to a broadcast address needs its own
    // permission from the system.
    if (enet_socket_bind(state->socket, &any) != 0 ||
        enet_socket_set_option(state->socket, ENET_SOCKOPT_NONBLOCK, 1) != 0 ||
        (broadcast && enet_socket_set_option(state->socket, ENET_SOCKOPT_BROADCAST, 1) != 0)) {
        enet_socket_destroy(state->socket);
        return false;
    }
    state_ = std::move(state);
    return true;
}

// Meant to be called regularly: it asks at most once a second, takes in the answers that have
// arrived, and drops sessions that have gone quiet. It does not wait, so answers to a question
// usually show up in a later call.
void SessionFinder::Poll() {
    if (state_ == nullptr) return;
    const Clock::time_point now = Clock::now();
    if (!state_->haveQueried || now - state_->lastQuery >= std::chrono::seconds(1)) {
        const std::vector<std::uint8_t> query = wire::EncodeQuery();
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t*>(query.data());
        buffer.dataLength = query.size();
        enet_socket_send(state_->socket, &state_->target, &buffer, 1);
        state_->haveQueried = true;
        state_->lastQuery = now;
    }

    std::uint8_t bytes[1024];
    // At most 256 datagrams are read in one call, so a flood of them cannot keep the caller here.
    for (int taken = 0; taken < 256; ++taken) {
        ENetBuffer buffer;
        buffer.data = bytes;
        buffer.dataLength = sizeof bytes;
        ENetAddress from;
        const int received = enet_socket_receive(state_->socket, &from, &buffer, 1);
        if (received <= 0) break;
        std::uint16_t port = 0;
        SessionDescription description;
        if (!wire::DecodeAnswer(bytes, static_cast<std::size_t>(received), port, description)) continue;
        // Combines the sender's address with the port stated in the answer, which gives the text
        // JoinSession expects.
        FoundSession found{AddressText(from, port), description};
        if (found.address.empty()) continue;
        // Address and instance must both match. A host that restarts at the same address thus
        // appears as a new entry, while the old one fades out on its own.
        auto same = std::find_if(found_.begin(), found_.end(), [&](const FoundSession& known) {
            return known.address == found.address &&
                   known.description.instance == found.description.instance;
        });
        if (same != found_.end()) {
            *same = std::move(found);
            // Refreshes the time at the same index, which keeps the session from expiring below.
            state_->heard[static_cast<std::size_t>(same - found_.begin())] = now;
        } else if (found_.size() < kMaxFoundSessions) {
            found_.push_back(std::move(found));
            state_->heard.push_back(now);
        }
    }

    for (std::size_t i = 0; i < found_.size();) {
        // With one question a second, a session disappears after about five unanswered ones, so a
        // single lost datagram does not make it flicker.
        if (now - state_->heard[i] > std::chrono::seconds(5)) {
            found_.erase(found_.begin() + static_cast<std::ptrdiff_t>(i));
            // Erased at the same index as found_, or the later times would belong to the wrong
            // sessions.
            state_->heard.erase(state_->heard.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace platform::net
