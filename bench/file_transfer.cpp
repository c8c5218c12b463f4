// The save-game transfer on loopback: a host and one client, and a host and
// seven clients at once, each client receiving a 3 MB save. Measures
//   - BM_CompressSave: the host's bzip2 compression of the save at level 9
//     (the blocking step before the first piece goes);
//   - BM_SendSave/<clients>: from the announcement until every client has
//     unpacked the save and taken it (the compressed file already on the
//     host's disk, as it is from the second transfer of a save on);
//     bytes/s counts the compressed bytes that reach the clients, one
//     piece of 2048 bytes in flight per client.
// Every machine runs on one thread, each polled in turn, as the main loop
// polls the network once per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/bzip.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_game.h"
#include "frontend/file_transfer.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "platform/files.h"
#include "shell/network.h"
#include "shell/route_setup.h"

namespace {

namespace fs = std::filesystem;
using FileTransferClock = std::chrono::steady_clock;

// Runs a host and its clients inside one process and times a save travelling between them, and the
// compression alone. Each Machine has its own session, folder and transfer state, but the current
// session, data root and scheduler are shared by the process. Activate therefore swaps a machine
// in before anything acts for it, and Deactivate takes it out again. Events reach the active
// machine through LobbyRoute, and PumpUntil steps the machines in turn until a condition holds.
// The path below has no extension; the folders hold the save as .kvs and its packed form as .bz2.
constexpr const char* kSave = "scenarios\\save games\\Bench";
// 3 × 1,048,576 = 3,145,728 bytes.
constexpr std::size_t kSaveBytes = 3u << 20;

// A save-like text: keys and numbers that vary, as a saved game's do.
std::string SaveText() {
    // A fixed seed gives the same text on each call, so both benchmarks pack identical saves.
    std::mt19937 random(7);
    std::string text;
    // The loop can run past the target by part of one line. A line is at most 55 characters, so
    // 128 spare bytes avoid a reallocation.
    text.reserve(kSaveBytes + 128);
    while (text.size() < kSaveBytes) {
        text += "province = { id = " + std::to_string(random() % 2000) + " owner = C" +
                std::to_string(random() % 300) + " manpower = " + std::to_string(random() % 100000) +
                " }\n";
    }
    text.resize(kSaveBytes);
    return text;
}

// Empties the folder first, so files left by an earlier run cannot pass for results of this one.
fs::path MakeFolder(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("vastmere-bench-transfer-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "scenarios" / "save games");
    return root;
}

// One computer of the game. The field shown holds the path of the save a client last took and
// stays empty until then; SendOnce waits on it.
struct Machine {
    std::unique_ptr<CDirectPlay> session = std::make_unique<CDirectPlay>();
    fs::path root;
    bool host = false;
    CFrontFileHostSlots transfers;
    CFrontFileClient client;
    std::string shown;

    // Both roles pass the event to the player table first, then to their own half of the transfer.
    // A nonzero result from that half ends the handling.
    int Lobby(CKVEvent* event) {
        CFrontEndLobby::TakePlayerTableEvent(event);
        if (host) {
            if (const int result = transfers.HandleEvent(event)) return result;
            if (event->GetType() == APPMSG_RESYNC) AnnounceScenarioFile(kSave, 1);
            return 0;
        }
        if (const int result = client.HandleEvent(event)) return result;
        if (event->GetType() == APPMSG_SCENARIO) {
            CKVSetScenarioEventData data;
            // The path is recorded only when the client decides to take the save, so other
            // announcements leave shown as it was.
            if (ReadEventAs(*event, data) &&
                client.CheckAnnouncement(data, shown.c_str()) == CFrontFileClient::Announcement::kTake)
                shown = data.scenario;
        }
        return 0;
    }
};

// The event route is a plain function with no context of its own, so this pointer tells it whose
// event it is. While it is null, events go unhandled.
Machine* g_active = nullptr;
int LobbyRoute(CKVEvent* event) { return g_active != nullptr ? g_active->Lobby(event) : 0; }

class Lobby {
public:
    explicit Lobby(int clients) {
        ConnectGameServices();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
        GetEventRoutes().frontEnd = LobbyRoute;
        CreateNetwork();
        // The exchange hands back the session that was current, and the caller must free it. Each
        // machine brings its own instead.
        delete ExchangeDirectPlay(nullptr);
        frontEnd_.SetActivePage(true);

        machines_.push_back(std::make_unique<Machine>());
        Machine& host = *machines_[0];
        host.host = true;
        host.root = MakeFolder("host");
        std::ofstream(host.root / "scenarios" / "save games" / "Bench.kvs", std::ios::binary) << SaveText();
        // Port 0 lets the system pick a free port, which is read back below for the clients.
        host.session->SetPort(0);
        Activate(host);
        ok_ = host.session->HostSession("Host");
        Deactivate();
        if (!ok_) return;
        const std::uint16_t port = host.session->GetSession()->GetPort();
        for (int i = 0; i < clients && ok_; ++i) {
            machines_.push_back(std::make_unique<Machine>());
            Machine& client = *machines_.back();
            client.root = MakeFolder("client" + std::to_string(i));
            client.session->SetPort(port);
            Activate(client);
            ok_ = client.session->InitializeConnection("127.0.0.1");
            Deactivate();
            ok_ = ok_ && PumpUntil([&] {
                Activate(client);
                client.session->EnumerateSessions();
                Deactivate();
                return client.session->GetSessionCount() > 0;
            });
            std::atomic<bool> done{false};
            // Joining needs answers from the host, and this thread is busy in JoinSession, so a
            // helper serves the host meanwhile. It is joined before the host is stepped again, so
            // the two never serve it at once.
            std::thread serve([&] {
                while (!done) host.session->GetSession()->Service(1);
            });
            Activate(client);
            ok_ = ok_ && client.session->JoinSession(0, ("Client" + std::to_string(i)).c_str()) == 0;
            Deactivate();
            done = true;
            serve.join();
        }
        // Waits until every machine, the host included, sees the full table: 8 players for 7
        // clients.
        ok_ = ok_ && PumpUntil([&] {
            for (const auto& machine : machines_)
                if (machine->session->GetPlayerCount() != clients + 1) return false;
            return true;
        });
    }
    ~Lobby() {
        g_active = nullptr;
        for (auto& machine : machines_) {
            Activate(*machine);
            // A session is closed while its machine is active, and its folder is removed only
            // afterwards.
            machine->session->CloseSession();
            Deactivate();
            fs::remove_all(machine->root);
        }
        ExchangeDirectPlay(nullptr);
        DestroyNetwork();
    }

    bool Ok() const { return ok_; }

    // One transfer to every client; true when each took the save.
    bool SendOnce() {
        // Clears the previous result on each client; with shown still set, the wait below would
        // end at once. The host's packed file stays.
        for (std::size_t i = 1; i < machines_.size(); ++i) {
            fs::remove(machines_[i]->root / "scenarios" / "save games" / "Bench.kvs");
            machines_[i]->shown.clear();
        }
        Machine& host = *machines_[0];
        Activate(host);
        host.transfers.SetChosenPath(kSave);
        AnnounceScenarioFile(kSave, 1);
        // Sends the announcement while the host's session is still the current one.
        GetScheduler().FlushOutgoingEvents();
        Deactivate();
        return PumpUntil([&] {
            for (std::size_t i = 1; i < machines_.size(); ++i)
                if (machines_[i]->shown != kSave) return false;
            return true;
        });
    }

    // Needs a finished SendOnce before it, as the size query throws when the file does not exist.
    std::uintmax_t CompressedSize() const {
        return fs::file_size(machines_[0]->root / "scenarios" / "save games" / "Bench.bz2");
    }

private:
    // Session, data root and event target change together; otherwise a machine could read
    // another's files or answer on its connection.
    void Activate(Machine& machine) {
        ExchangeDirectPlay(machine.session.get());
        platform::SetDataRoot(machine.root);
        g_active = &machine;
    }
    void Deactivate() {
        g_active = nullptr;
        ExchangeDirectPlay(nullptr);
    }
    void Step(Machine& machine) {
        Activate(machine);
        PollNetwork();
        GetScheduler().RunReadyEvents();
        if (machine.host) machine.session->UpdatePlayerList();
        // Handles whatever the player list update raised in the same step, before the flush sends
        // the replies through this session.
        GetScheduler().RunReadyEvents();
        GetScheduler().FlushOutgoingEvents();
        Deactivate();
    }
    // Tests the condition after each full round and gives up after 60 seconds, so a stuck transfer
    // ends in a reported error and not in a hang.
    template <typename Done>
    bool PumpUntil(Done done) {
        const FileTransferClock::time_point deadline = FileTransferClock::now() + std::chrono::seconds(60);
        while (FileTransferClock::now() < deadline) {
            for (auto& machine : machines_) Step(*machine);
            if (done()) return true;
        }
        return false;
    }

    CNewFrontEnd frontEnd_;
    // Index 0 is the host. The pointers keep each Machine at a fixed address, so references to the
    // host stay valid as clients are added.
    std::vector<std::unique_ptr<Machine>> machines_;
    bool ok_ = false;
};

void BM_CompressSave(benchmark::State& state) {
    const fs::path root = MakeFolder("compress");
    std::ofstream(root / "scenarios" / "save games" / "Bench.kvs", std::ios::binary) << SaveText();
    platform::SetDataRoot(root);
    CBzip bzip;
    bzip.SetLevel(9);
    std::uintmax_t packed = 0;
    for (auto _ : state) {
        // Each pass starts without the packed file, so the size read below belongs to this pass.
        fs::remove(root / "scenarios" / "save games" / "Bench.bz2");
        if (!bzip.Compress(kSave)) {
            state.SkipWithError("compression failed");
            break;
        }
        packed = fs::file_size(root / "scenarios" / "save games" / "Bench.bz2");
    }
    // Counts the unpacked bytes, so the rate tells how fast the save is consumed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSaveBytes));
    state.counters["packed_bytes"] = static_cast<double>(packed);
    fs::remove_all(root);
}
BENCHMARK(BM_CompressSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SendSave(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    Lobby lobby(clients);
    if (!lobby.Ok()) {
        state.SkipWithError("the lobby did not open");
        return;
    }
    if (!lobby.SendOnce()) {  // the first makes the .bz2
        state.SkipWithError("the first transfer failed");
        return;
    }
    for (auto _ : state) {
        if (!lobby.SendOnce()) {
            state.SkipWithError("a transfer did not finish");
            break;
        }
    }
    const std::uintmax_t packed = lobby.CompressedSize();
    // Each client receives its own copy: three passes with 7 clients count the packed size 21
    // times.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packed * clients));
    state.counters["packed_bytes"] = static_cast<double>(packed);
}
// Wall time is used because a transfer partly waits on the network, which processor time would not
// show.
BENCHMARK(BM_SendSave)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
