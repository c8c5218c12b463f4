// A bare ENet endpoint that speaks the session's wire form as raw bytes:
// it connects (or listens) and sends and takes whole frames without
// interpreting them. Tests and fuzz targets use it to play a peer that
// does not follow the rules: one that never joins, sends junk, stops
// reading, or hosts and lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

class RawEndpoint {
public:
    enum class EventKind : std::uint8_t { kConnected, kReceived, kDisconnected };
    struct Event {
        EventKind kind = EventKind::kConnected;
        int connection = -1;            // the index Connect gave, or the order accepted in
        std::vector<std::uint8_t> data; // kReceived
        std::uint32_t code = 0;         // kDisconnected: the word the other side sent
    };

    // An endpoint for up to `connections` connections; listening on `port`
    // (0: the system picks one) when `listen` is set. Null when ENet cannot
    // open it.
    static std::unique_ptr<RawEndpoint> Open(std::size_t connections, bool listen = false,
                                             std::uint16_t port = 0);
    ~RawEndpoint();
    RawEndpoint(const RawEndpoint&) = delete;
    RawEndpoint& operator=(const RawEndpoint&) = delete;

    std::uint16_t GetPort() const;
    // Starts a connection to "address:port"; its index, or -1.
    int Connect(const std::string& address);
    // Queues a frame on a connection, reliable and in order; false when
    // the connection is not there.
    bool Send(int connection, const std::uint8_t* data, std::size_t size);
    // Exchanges data for at most timeoutMs and keeps what happened; with
    // `reading` false, nothing is taken in (a peer that stops reading).
    void Service(int timeoutMs, bool reading = true);
    // What happened since the last call.
    std::vector<Event> TakeEvents();
    bool IsConnected(int connection) const;
    void Close(int connection);

private:
    RawEndpoint() = default;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::net
