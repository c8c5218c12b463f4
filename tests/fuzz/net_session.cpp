// The session's state machine against a peer that does not follow the
// rules, over loopback: raw frames of every kind, sent to a host by a
// connection that has joined or not, and to a client by a host. Whatever
// arrives, both keep a bounded player table and stay in one piece.
//
// The input: one byte of choices, then frames, each a length byte and that
// many bytes.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "platform/net_raw.h"
#include "platform/net_wire.h"

namespace {

using namespace platform::net;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRounds = 12;

std::vector<Bytes> SplitFrames(const std::uint8_t* data, std::size_t size) {
    std::vector<Bytes> frames;
    std::size_t pos = 0;
    while (pos < size && frames.size() < 64) {
        const std::size_t length = data[pos++];
        const std::size_t take = std::min(length, size - pos);
        frames.emplace_back(data + pos, data + pos + take);
        pos += take;
    }
    return frames;
}

void Drain(Session& session) {
    Received received;
    for (int i = 0; i < 10000 && session.Receive(received); ++i) {
    }
}

void CheckBounded(const Session& session) {
    if (session.GetPlayers(false).size() >= kMaxPlayers) std::abort();
}

// A raw connection to a host: it joins or not, then sends the frames.
void AgainstHost(Session& host, bool join, const std::vector<Bytes>& frames) {
    std::unique_ptr<RawEndpoint> raw = RawEndpoint::Open(1);
    if (raw == nullptr) return;
    const int connection = raw->Connect("127.0.0.1:" + std::to_string(host.GetPort()));
    // Loopback delivers at once: services that never wait keep the target
    // fast, with a wait only for a handshake that is slow to come.
    for (int i = 0; i < 400 && !raw->IsConnected(connection); ++i) {
        host.Service(0);
        raw->Service(i < 200 ? 0 : 1);
    }
    if (join) {
        const Bytes frame = wire::EncodeJoin(0, "Fuzz");
        raw->Send(connection, frame.data(), frame.size());
    }
    for (const Bytes& frame : frames) raw->Send(connection, frame.data(), frame.size());
    for (int i = 0; i < kRounds; ++i) {
        raw->Service(0);
        host.Service(0);
        Drain(host);
        CheckBounded(host);
    }
    raw->Close(connection);
    raw->Service(0);
    for (int i = 0; i < 3; ++i) {
        host.Service(0);
        Drain(host);
    }
    CheckBounded(host);
}

// The raw host a client joins, answered by a helper thread that lives as
// long as the process: JoinSession waits for the welcome, so someone else
// must send it, and starting a thread for each input cost more than the
// input. The helper services the raw host only while a join is under way;
// otherwise the fuzzing thread has it to itself.
class Liar {
public:
    Liar() : raw_(RawEndpoint::Open(4, true)) {
        if (raw_ != nullptr) helper_ = std::thread([this] { Answer(); });
    }
    ~Liar() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        if (helper_.joinable()) helper_.join();
    }

    RawEndpoint* Get() const { return raw_.get(); }

    // Joins a client to the raw host; the connection the welcome went on
    // comes back in `connection`.
    std::unique_ptr<Session> Join(int& connection) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            joining_ = true;
            connection_ = -1;
        }
        wake_.notify_all();
        std::unique_ptr<Session> client =
            JoinSession("127.0.0.1:" + std::to_string(raw_->GetPort()), kDefaultPort, "Fuzz", 0, 500);
        std::unique_lock<std::mutex> lock(mutex_);
        joining_ = false;
        // The helper lets go of the raw host before the fuzzing thread
        // touches it again.
        idle_.wait(lock, [this] { return !servicing_; });
        connection = connection_;
        return client;
    }

private:
    void Answer() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return joining_ || ending_; });
            if (ending_) return;
            servicing_ = true;
            while (joining_) {
                lock.unlock();
                raw_->Service(0);
                for (const RawEndpoint::Event& e : raw_->TakeEvents()) {
                    if (e.kind != RawEndpoint::EventKind::kReceived) continue;
                    SessionDescription description;
                    description.name = "Liar";
                    const Bytes welcome = wire::EncodeWelcome(2, 1, description, {{1, 0, "Liar"}});
                    raw_->Send(e.connection, welcome.data(), welcome.size());
                    lock.lock();
                    connection_ = e.connection;
                    lock.unlock();
                }
                std::this_thread::yield();
                lock.lock();
            }
            servicing_ = false;
            idle_.notify_all();
        }
    }

    std::unique_ptr<RawEndpoint> raw_;
    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool joining_ = false, servicing_ = false, ending_ = false;
    int connection_ = -1;
};

// A client joined to a raw host that then sends the frames.
void AgainstClient(const std::vector<Bytes>& frames) {
    static Liar liars;
    RawEndpoint* liar = liars.Get();
    if (liar == nullptr) return;
    int connection = -1;
    std::unique_ptr<Session> client = liars.Join(connection);
    if (client == nullptr) return;
    for (const Bytes& frame : frames) liar->Send(connection, frame.data(), frame.size());
    for (int i = 0; i < kRounds; ++i) {
        liar->Service(0);
        client->Service(0);
        Drain(*client);
        CheckBounded(*client);
    }
    client.reset();
    for (int i = 0; i < 3; ++i) {
        liar->Service(0);
        liar->TakeEvents();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Session> host = [] {
        SessionDescription description;
        description.name = "Fuzz";
        return HostSession(description, "Host", 0);
    }();
    if (host == nullptr || size == 0) return 0;
    const std::uint8_t choices = data[0];
    const std::vector<Bytes> frames = SplitFrames(data + 1, size - 1);
    if ((choices & 1) == 0)
        AgainstHost(*host, (choices & 2) != 0, frames);
    else
        AgainstClient(frames);
    return 0;
}
