// A session of eight machines on loopback: a host and seven clients, as a
// full multiplayer game's worth of players. Measures
//   - the round trip of one event: a client sends a ping event to the host,
//     the host rebuilds it and sends it back, the client rebuilds it
//     (median and 99th percentile in microseconds);
//   - the events a second the session carries without losing one: every
//     client sends numbered events to all players, the host takes each and
//     passes it on to the six other clients, and every machine rebuilds
//     every event it gets and checks that none is missing or out of order
//     (items/s counts the events sent; each reaches seven machines).
// All eight machines run on one thread, each polled in turn, as the main
// loop polls the network once per pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/net_event.h"
#include "platform/net.h"

namespace {

using namespace platform::net;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 7;
constexpr auto kPatience = std::chrono::seconds(10);

std::vector<std::uint8_t> PacketOf(const CKVEvent& event) {
    const CKVNetEvent packet(event);
    return std::vector<std::uint8_t>(packet.GetPacket(), packet.GetPacket() + packet.GetPacketSize());
}

// The event a message holds, rebuilt as a receiving machine does; -1 when
// it is not an integer event.
std::int32_t Rebuild(const Received& message) {
    std::unique_ptr<CKVEvent> event(EventFromPacket(message.data.data(), message.data.size()));
    const auto* number = dynamic_cast<const CKVIntEvent*>(event.get());
    return number != nullptr ? number->GetValue() : -1;
}

struct Game {
    std::unique_ptr<Session> host;
    std::vector<std::unique_ptr<Session>> clients;

    Game() {
        RegisterCoreEventKinds();
        SessionDescription description;
        description.name = "Bench";
        host = HostSession(description, "Host", 0);
        if (host == nullptr) return;
        const std::string address = "127.0.0.1:" + std::to_string(host->GetPort());
        for (int i = 0; i < kClients; ++i) {
            std::atomic<bool> joined{false};
            std::thread serve([&] {
                while (!joined) host->Service(1);
            });
            clients.push_back(JoinSession(address, kDefaultPort, "Client " + std::to_string(i), 0));
            joined = true;
            serve.join();
            if (clients.back() == nullptr) return;
        }
        // Let every join notice arrive and be dropped.
        const Clock::time_point settle = Clock::now() + std::chrono::milliseconds(200);
        Received drop;
        while (Clock::now() < settle) {
            while (host->Receive(drop)) {
            }
            for (auto& client : clients)
                while (client->Receive(drop)) {
                }
        }
    }

    bool Ready() const { return host != nullptr && clients.size() == kClients && clients.back() != nullptr; }

    // The next message for a machine, polling it until one comes.
    static bool Await(Session& session, Received& out, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            if (session.Receive(out) && out.kind == ReceivedKind::kMessage) return true;
        }
        return false;
    }
};

Game& SharedGame() {
    static Game game;
    return game;
}

void BM_EventRoundTrip(benchmark::State& state) {
    Game& game = SharedGame();
    if (!game.Ready()) {
        state.SkipWithError("the session could not be opened");
        return;
    }
    Session& client = *game.clients[3];
    const std::vector<std::uint8_t> ping = PacketOf(CKVIntEvent(_CKVEVT_PING_, kClientID, 4));
    std::vector<double> samples;
    Received message;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + kPatience;
        client.Send(game.host->GetLocalPlayerId(), ping.data(), ping.size());
        if (!Game::Await(*game.host, message, deadline) || Rebuild(message) != 4) {
            state.SkipWithError("the ping did not reach the host");
            return;
        }
        const std::vector<std::uint8_t> answer = PacketOf(CKVIntEvent(_CKVEVT_PING_, kClientID, 4));
        game.host->Send(message.from, answer.data(), answer.size());
        if (!Game::Await(client, message, deadline) || Rebuild(message) != 4) {
            state.SkipWithError("the answer did not come back");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    }
}
BENCHMARK(BM_EventRoundTrip)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SustainedEvents(benchmark::State& state) {
    Game& game = SharedGame();
    if (!game.Ready()) {
        state.SkipWithError("the session could not be opened");
        return;
    }
    const int perClient = static_cast<int>(state.range(0));
    constexpr int kBatch = 32;
    std::vector<Session*> machines{game.host.get()};
    for (auto& client : game.clients) machines.push_back(client.get());
    std::vector<std::uint32_t> ids;
    for (Session* machine : machines) ids.push_back(machine->GetLocalPlayerId());
    auto indexOf = [&](std::uint32_t id) {
        return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    };
    std::vector<std::vector<std::uint8_t>> packets;
    for (int n = 0; n < perClient; ++n) packets.push_back(PacketOf(CKVIntEvent(_CKVEVT_CHECK_ECO_DATA_, kGlobalID, n)));

    std::int64_t sent = 0;
    for (auto _ : state) {
        // next[receiver][sender]: the number expected next.
        std::vector<std::vector<int>> next(machines.size(), std::vector<int>(machines.size(), 0));
        std::vector<int> queued(machines.size(), 0);
        std::int64_t delivered = 0;
        const std::int64_t total = std::int64_t{kClients} * perClient * kClients;
        const Clock::time_point deadline = Clock::now() + kPatience;
        Received message;
        while (delivered < total) {
            if (Clock::now() > deadline) {
                state.SkipWithError("events were lost or stalled");
                return;
            }
            for (std::size_t c = 1; c < machines.size(); ++c) {
                for (int b = 0; b < kBatch && queued[c] < perClient; ++b) {
                    const std::vector<std::uint8_t>& packet = packets[static_cast<std::size_t>(queued[c])];
                    if (machines[c]->Send(kAllPlayers, packet.data(), packet.size()) != SendResult::kSent) break;
                    ++queued[c];
                }
            }
            for (std::size_t r = 0; r < machines.size(); ++r) {
                while (machines[r]->Receive(message)) {
                    if (message.kind != ReceivedKind::kMessage) continue;
                    const std::size_t s = indexOf(message.from);
                    if (s >= machines.size() || Rebuild(message) != next[r][s]++) {
                        state.SkipWithError("an event was lost or came out of order");
                        return;
                    }
                    ++delivered;
                }
            }
        }
        sent += std::int64_t{kClients} * perClient;
    }
    state.SetItemsProcessed(sent);
    state.counters["deliveries_per_s"] =
        benchmark::Counter(static_cast<double>(sent) * kClients, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SustainedEvents)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
