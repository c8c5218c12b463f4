/*
 * Wraps one ENet host behind integer connection indexes, so callers never hold ENet peers. Open
 * creates the host; Connect, or an event from an unlisted peer, appends to State::peers, and that
 * place stays the connection's index because slots are nulled but not removed. Service moves
 * traffic and collects events, which TakeEvents hands over. A connection started by Connect can
 * carry data only after Service has taken in its kConnected event.
 */
#include "platform/net_raw.h"

#include <enet/enet.h>

#include <algorithm>

#include "platform/net.h"

namespace platform::net {

struct RawEndpoint::State {
    ENetHost* host = nullptr;
    std::vector<ENetPeer*> peers;  // by connection index; null once gone
    std::vector<Event> events;

    // A peer not yet listed is an accepted connection and takes the next index. ENet reuses peer
    // objects, so a slot must be nulled when its connection ends, or a newcomer would be found
    // under the old index.
    int IndexOf(ENetPeer* peer) {
        auto found = std::find(peers.begin(), peers.end(), peer);
        if (found != peers.end()) return static_cast<int>(found - peers.begin());
        peers.push_back(peer);
        return static_cast<int>(peers.size() - 1);
    }
};

std::unique_ptr<RawEndpoint> RawEndpoint::Open(std::size_t connections, bool listen,
                                               std::uint16_t port) {
    if (!IsAvailable()) return nullptr;
    std::unique_ptr<RawEndpoint> endpoint(new RawEndpoint);
    endpoint->state_ = std::make_unique<State>();
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Without an address ENet accepts no incoming connections. The single channel is the channel 0
    // that Send uses, and the zeros leave bandwidth unlimited.
    endpoint->state_->host = enet_host_create(listen ? &address : nullptr, connections, 1, 0, 0);
    if (endpoint->state_->host == nullptr) return nullptr;
    // A message frame adds a kind byte and a four-byte id, so the limit has to exceed
    // kMaxMessageSize.
    endpoint->state_->host->maximumPacketSize = kMaxMessageSize + 64;
    return endpoint;
}

RawEndpoint::~RawEndpoint() {
    if (state_ != nullptr && state_->host != nullptr) enet_host_destroy(state_->host);
}

// Asks the socket itself, so it reports the port really bound when Open was given 0; returns 0 if
// the query fails.
std::uint16_t RawEndpoint::GetPort() const {
    ENetAddress bound;
    return enet_socket_get_address(state_->host->socket, &bound) == 0 ? bound.port : 0;
}

int RawEndpoint::Connect(const std::string& address) {
    std::string host;
    std::uint16_t port = 0;
    ENetAddress target;
    if (!SplitAddress(address, kDefaultPort, host, port) ||
        enet_address_set_host(&target, host.c_str()) != 0)
        return -1;
    target.port = port;
    ENetPeer* peer = enet_host_connect(state_->host, &target, 1, 0);
    if (peer == nullptr) return -1;
    state_->peers.push_back(peer);
    return static_cast<int>(state_->peers.size() - 1);
}

bool RawEndpoint::Send(int connection, const std::uint8_t* data, std::size_t size) {
    if (!IsConnected(connection)) return false;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr) return false;
    // ENet owns the packet once it is queued; after a failure it is still ours to free.
    if (enet_peer_send(state_->peers[static_cast<std::size_t>(connection)], 0, packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void RawEndpoint::Service(int timeoutMs, bool reading) {
    if (!reading) {
        // Flushing sends what is queued but receives nothing, so no events arise and timeoutMs is
        // unused.
        enet_host_flush(state_->host);
        return;
    }
    ENetEvent event;
    // A negative timeout would turn into a huge unsigned wait. Only this first call may wait; the
    // one in the loop takes what is ready.
    int result = enet_host_service(state_->host, &event, static_cast<enet_uint32>(std::max(0, timeoutMs)));
    for (int taken = 0; result > 0 && taken < 4096; ++taken) {
        Event happened;
        happened.connection = state_->IndexOf(event.peer);
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            happened.kind = EventKind::kConnected;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            happened.kind = EventKind::kReceived;
            happened.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            happened.kind = EventKind::kDisconnected;
            happened.code = event.data;
            state_->peers[static_cast<std::size_t>(happened.connection)] = nullptr;
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        state_->events.push_back(std::move(happened));
        result = enet_host_service(state_->host, &event, 0);
    }
}

std::vector<RawEndpoint::Event> RawEndpoint::TakeEvents() {
    std::vector<Event> taken;
    taken.swap(state_->events);
    return taken;
}

bool RawEndpoint::IsConnected(int connection) const {
    if (connection < 0 || static_cast<std::size_t>(connection) >= state_->peers.size()) return false;
    const ENetPeer* peer = state_->peers[static_cast<std::size_t>(connection)];
    return peer != nullptr && peer->state == ENET_PEER_STATE_CONNECTED;
}

// Disconnecting this way raises no local kDisconnected event, so the slot is nulled here. A second
// call on the same index does nothing.
void RawEndpoint::Close(int connection) {
    if (connection < 0 || static_cast<std::size_t>(connection) >= state_->peers.size()) return;
    ENetPeer*& peer = state_->peers[static_cast<std::size_t>(connection)];
    if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
    peer = nullptr;
}

}  // namespace platform::net
