// The save-game transfer between the machines of a lobby, played in one
// process: each machine is a session object on loopback with its own data
// folder (and mod), made the program's in turn, and a small test lobby
// that does with the transfer's events what the lobby pages do.
#include "frontend/file_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/byte_order.h"
#include "core/bzip.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_game.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "platform/files.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using FileTransferClock = std::chrono::steady_clock;
using Announcement = CFrontFileClient::Announcement;

// Upper bound for PumpUntil. A condition that never comes true fails its ASSERT after ten seconds
// instead of hanging the run.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr std::int32_t kSeed = 1234;
// The form that is announced and compared with Machine::shown, with backslashes and no extension.
// kSaveFile names the same save on disk, relative to a machine's root.
constexpr const char* kSave = "scenarios\\save games\\Duel";
constexpr const char* kSaveFile = "scenarios/save games/Duel.kvs";

// The same seed gives the same bytes on every run. The output hardly compresses, so a packed
// random save still spans many pieces: 40000 bytes take about 20 of 2048.
Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Whole 35-byte lines are appended until n is reached and the excess is cut off: 100 bytes are
// three lines (105) less five characters. A shorter result is therefore a prefix of a longer one.
Bytes TextBytes(std::size_t n) {
    Bytes bytes;
    const std::string line = "province = { id = 12 owner = ABC }\n";
    while (bytes.size() < n) bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.resize(n);
    return bytes;
}

// Binary mode keeps line ends untranslated, which the byte-for-byte comparisons and the exact file
// sizes rely on. An existing file is replaced.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty, the same as an empty one. Where the difference
// matters, check Machine::Has as well.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One machine of the lobby and the lobby page it shows.
struct Machine {
    // Owned here. Activate only lends the pointer to the program, so it must be taken out again
    // before the Machine is destroyed.
    std::unique_ptr<CDirectPlay> session = std::make_unique<CDirectPlay>();
    fs::path root;
    std::string mod;  // the active mod's name, "" for none
    // The program has one current date. Activate sets it from here and Deactivate stores it back,
    // so a date one machine receives does not leak into the next.
    GameDate date;
    bool host = false;

    // The host lobby's part.
    CFrontFileHostSlots transfers;
    // High-water mark of CountRunning, sampled after each event the host's lobby handles. No test
    // resets it, so it covers the whole test.
    std::int32_t mostRunning = 0;
    std::int32_t acks = 0;
    // The client lobby's part.
    std::unique_ptr<CFrontFileClient> client;
    // The last announcement answered with kTake. Clearing it makes the client judge a repeated
    // announcement afresh instead of answering kShown.
    std::string shown;
    // One entry for each readable announcement that reaches CheckAnnouncement, in order of
    // arrival. The tests read the course of an exchange from it.
    std::vector<Announcement> answers;
    std::int32_t inits = 0;
    std::int32_t pieces = 0;

    // Follows the route's convention: a nonzero result means the event was taken. The counters are
    // raised before the transfer code sees the event, so they also count events it takes or
    // ignores.
    int Lobby(CKVEvent* event) {
        CFrontEndLobby::TakePlayerTableEvent(event);
        const std::uint16_t type = event->GetType();
        if (host) {
            if (type == APPMSG_FILEACK) ++acks;
            const int result = transfers.HandleEvent(event);
            mostRunning = std::max(mostRunning, transfers.CountRunning());
            if (result != 0) return result;
            // This closes the loop. A client that asked for the file only gets to kTake through a
            // second announcement, which is why a served client's answers read kRequested, then
            // kTake.
            if (type == APPMSG_RESYNC) AnnounceScenarioFile(transfers.GetChosenPath().c_str(), kSeed);
            return 0;
        }
        if (type == APPMSG_FILEINIT) ++inits;
        if (type == APPMSG_FILEDATA) ++pieces;
        if (const int result = client->HandleEvent(event)) return result;
        if (type == APPMSG_SCENARIO) {
            CKVSetScenarioEventData data;
            // An announcement that cannot be read is left untaken and adds nothing to answers.
            if (!ReadEventAs(*event, data)) return 0;
            const Announcement answer = client->CheckAnnouncement(data, shown.c_str());
            answers.push_back(answer);
            // Other answers leave shown alone, so a client that holds a different scenario or has
            // given up never satisfies AllShow.
            if (answer == Announcement::kTake) shown = data.scenario;
        }
        return 0;
    }

    // These three work from the machine's own root whatever is active, so tests can call them
    // between steps. Mod folders must be spelled out in the path.
    Bytes Read(const std::string& relative) const { return ReadBytes(root / relative); }
    bool Has(const std::string& relative) const { return fs::exists(root / relative); }
    void Write(const std::string& relative, const Bytes& bytes) const { WriteBytes(root / relative, bytes); }
};

// The front-end route is a plain function without context, so this pointer tells LobbyRoute whose
// lobby an event is for. It is null between steps, and events arriving then are left untaken.
Machine* g_active = nullptr;

int LobbyRoute(CKVEvent* event) { return g_active != nullptr ? g_active->Lobby(event) : 0; }

class FileTransferTest : public test::EngineStateTest {
protected:
    // The builders are reset before the event kinds are registered, and LobbyRoute is set after
    // ConnectEventRoutes so that it is the front-end route left in place.
    FileTransferTest() {
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
        GetEventRoutes().frontEnd = LobbyRoute;
        CreateNetwork();
        // The machines bring their own sessions, so the one current after CreateNetwork is taken
        // out and deleted, leaving none current.
        delete ExchangeDirectPlay(nullptr);
        frontEnd.SetActivePage(true);
        data.StartModLog();
    }
    // An ASSERT that fails between Activate and Deactivate leaves a machine active. This body runs
    // before the members are destroyed, so the globals stop pointing at a session that is about to
    // go. The exchanged pointer is not deleted, because its Machine owns it.
    ~FileTransferTest() override {
        g_active = nullptr;
        ExchangeDirectPlay(nullptr);
        set_mod_dir(nullptr);
        platform::SetDataRoot(data.Root());
        ResetEventBuilders();
    }

    // The returned reference stays valid while more machines are added or others erased, since the
    // vector holds pointers and the Machine itself does not move.
    Machine& AddMachine(const char* folder) {
        machines.push_back(std::make_unique<Machine>());
        Machine& machine = *machines.back();
        machine.root = data.Root() / folder;
        fs::create_directories(machine.root / "scenarios" / "save games");
        fs::create_directories(machine.root / "Logs");
        machine.session->SetPort(port);
        return machine;
    }

    // Switches all the process-wide state a machine depends on: session, date, data root, mod
    // folder and lobby. It does not remember what was active before, so calls must not nest.
    // Changing machine.mod takes effect at the next call.
    void Activate(Machine& machine) {
        ExchangeDirectPlay(machine.session.get());
        SetCurrentDate(machine.date);
        platform::SetDataRoot(machine.root);
        set_mod_dir(machine.mod.empty() ? nullptr : machine.mod.c_str());
        g_active = &machine;
    }
    // The date is read back first, while it is still this machine's. Afterwards no session is
    // current and paths resolve against the test's own folder.
    void Deactivate(Machine& machine) {
        machine.date = GetCurrentDate();
        g_active = nullptr;
        set_mod_dir(nullptr);
        platform::SetDataRoot(data.Root());
        ExchangeDirectPlay(nullptr);
    }

    // One turn of a machine's main loop. The scheduler is shared by all machines, so whatever this
    // one receives or queues must be run and flushed before Deactivate, or it would be handled as
    // another machine's. Events are run a second time to cover those the player list update
    // raises.
    void Step(Machine& machine) {
        Activate(machine);
        PollNetwork();
        GetScheduler().RunReadyEvents();
        if (machine.host) machine.session->UpdatePlayerList();
        GetScheduler().RunReadyEvents();
        GetScheduler().FlushOutgoingEvents();
        Deactivate(machine);
    }

    // Like Step, but without polling the network. Nothing from other machines arrives during the
    // call, so a test can compare state from before and after the work alone.
    void As(Machine& machine, const std::function<void()>& work) {
        Activate(machine);
        work();
        GetScheduler().RunReadyEvents();
        GetScheduler().FlushOutgoingEvents();
        Deactivate(machine);
    }

    // The condition is tested after a full round in which every machine took a step, with none
    // active. At least one round runs even if it already holds. A condition that needs a current
    // session must activate and deactivate it itself.
    bool PumpUntil(const std::function<bool()>& done) {
        const FileTransferClock::time_point deadline = FileTransferClock::now() + kPatience;
        while (FileTransferClock::now() < deadline) {
            for (auto& machine : machines) Step(*machine);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    // Used to show that nothing more happens, such as no further request after giving up. There is
    // no condition to wait for, so it runs for a fixed time.
    void PumpAWhile() {
        const FileTransferClock::time_point end = FileTransferClock::now() + std::chrono::milliseconds(150);
        while (FileTransferClock::now() < end) {
            for (auto& machine : machines) Step(*machine);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Compares the order of the ids as well as the count, because the index in this table is the
    // slot a transfer is addressed by. The number of players includes the host.
    bool TablesAgree(std::size_t players) const {
        for (const auto& machine : machines) {
            if (machine->session->GetPlayerCount() != static_cast<std::int32_t>(players)) return false;
            for (std::size_t i = 0; i < players; ++i)
                if (machine->session->GetPlayerTable()[i].playerId !=
                    machines[0]->session->GetPlayerTable()[i].playerId)
                    return false;
        }
        return true;
    }

    // A host and clients, every table filled on every machine (unless
    // `tablesFilled` is false: then the host has not yet taken the players
    // who joined); the clients' lobbies each have their receiving end.
    void OpenLobby(std::size_t clients, bool tablesFilled = true) {
        // Index 0 is the host and client i takes name i, so a lobby can hold at most seven
        // clients.
        static const char* const kNames[] = {"Anna", "Bert", "Cleo", "Dirk", "Emma", "Finn", "Gert", "Hugo"};
        Machine& host = AddMachine("host");
        host.host = true;
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The real
        // number is read back once the session is open and given to the clients.
        host.session->SetPort(0);
        Activate(host);
        ASSERT_TRUE(host.session->HostSession(kNames[0]));
        Deactivate(host);
        port = host.session->GetSession()->GetPort();
        for (std::size_t i = 1; i <= clients; ++i) {
            Machine& client = AddMachine(kNames[i]);
            client.session->SetPort(port);
            client.client = std::make_unique<CFrontFileClient>();
            ASSERT_TRUE(client.session->InitializeConnection("127.0.0.1"));
            // The search is repeated in each round, because the host can only answer it when its
            // own step comes.
            ASSERT_TRUE(PumpUntil([&] {
                Activate(client);
                client.session->EnumerateSessions();
                Deactivate(client);
                return client.session->GetSessionCount() > 0;
            }));
            // JoinSession needs the host to respond while it runs, but this thread is busy inside
            // it and cannot step the host. A helper thread services the host's session object
            // meanwhile, bypassing the process-wide state that now belongs to the client.
            std::atomic<bool> done{false};
            std::thread serve([&] {
                while (!done) host.session->GetSession()->Service(1);
            });
            Activate(client);
            const std::int32_t joined = client.session->JoinSession(0, kNames[i]);
            Deactivate(client);
            // The flag must be set before join, or the helper would loop forever. The result is
            // asserted only after the join, because returning with the thread still joinable would
            // end the program.
            done = true;
            serve.join();
            ASSERT_EQ(joined, 0);
        }
        if (tablesFilled) {
            ASSERT_TRUE(PumpUntil([&] { return TablesAgree(clients + 1); }));
        }
    }

    // The host chooses the save and announces it.
    void Announce(const char* name = kSave) {
        Machine& host = *machines[0];
        // The path is set before the announcement goes out, so the host can serve the requests
        // that follow it.
        As(host, [&] {
            host.transfers.SetChosenPath(name);
            AnnounceScenarioFile(name, kSeed);
        });
    }

    // Every client shows the save.
    bool AllShow(const char* name = kSave) const {
        // Starts at 1 to skip the host, whose shown stays empty.
        for (std::size_t i = 1; i < machines.size(); ++i)
            if (machines[i]->shown != name) return false;
        return true;
    }

    // Everything logged (the log is closed: call it last).
    std::string Log() const {
        // Lines may land in the test's own log or in a machine's Logs folder, depending on the
        // data root at the time, so both are gathered. A machine without a log adds nothing.
        std::string all = data.TakeModLog();
        for (const auto& machine : machines) {
            const fs::path log = machine->root / "Logs" / "moddebug.txt";
            const Bytes bytes = ReadBytes(log);
            all.append(bytes.begin(), bytes.end());
        }
        return all;
    }

    // Declared before machines, so it is destroyed after them and the folder outlives the sessions
    // and transfers that use it.
    test::DataFolder data;
    CNewFrontEnd frontEnd;
    std::vector<std::unique_ptr<Machine>> machines;
    std::uint16_t port = 0;
};

// ---- Records and checksum --------------------------------------------------------

TEST(FileTransferRecords, TheInitBlockIs24BytesAndTheDataBlock2072WithTheirFieldsInPlace) {
    CKVInitPacketEvent init;
    init.GetRecord().values[0] = 5;
    init.GetRecord().values[1] = 70000;
    // 16 bytes of header and two 4-byte values: 16 + 8 = 24. The values therefore start at offsets
    // 16 and 20.
    ASSERT_EQ(init.GetDataSize(), 24);
    Bytes block(init.GetDataSize());
    init.WriteData(block.data());
    EXPECT_EQ(ReadU16LE(block.data()), APPMSG_FILEINIT);
    EXPECT_EQ(ReadI32LE(block.data() + 16), 5) << "the slot served";
    EXPECT_EQ(ReadI32LE(block.data() + 20), 70000) << "the size";

    // Here the header is followed by 2048 data bytes, then the transfer number at 16 + 2048 = 2064
    // and the length at 2068, for 2072 in all. Marking the first and last data byte pins both ends
    // of the array.
    CKVPacketEvent packet;
    packet.GetRecord().data[0] = 0xAB;
    packet.GetRecord().data[2047] = 0xCD;
    packet.GetRecord().transfer = 3;
    packet.GetRecord().length = 17;
    ASSERT_EQ(packet.GetDataSize(), 2072) << "the whole block, whatever the length";
    block.assign(packet.GetDataSize(), 0);
    packet.WriteData(block.data());
    EXPECT_EQ(ReadU16LE(block.data()), APPMSG_FILEDATA);
    EXPECT_EQ(block[16], 0xAB);
    EXPECT_EQ(block[16 + 2047], 0xCD);
    EXPECT_EQ(ReadI32LE(block.data() + 2064), 3);
    EXPECT_EQ(ReadI32LE(block.data() + 2068), 17);
}

TEST(FileTransferRecords, TheChecksumIsTheSeedPlusEveryByteAsASignedByte) {
    // 0x80 counts as -128 and 0x01 as 1, so a seed of 10 gives -117. Summing unsigned bytes would
    // give 139.
    const std::uint8_t bytes[] = {0x80, 0x01};
    EXPECT_EQ(TransferChecksum(10, bytes, 2), 10 - 128 + 1);
    const std::uint8_t high[] = {0xFF, 0xFF, 0x7F};
    EXPECT_EQ(TransferChecksum(0, high, 3), -1 - 1 + 127);
    // 32-bit arithmetic wraps.
    EXPECT_EQ(TransferChecksum(INT32_MAX, bytes + 1, 1), INT32_MIN);
}

// ---- The whole exchange ------------------------------------------------------------

struct FlowCase {
    const char* label;
    Bytes save;
    // Also decides which file is expected on the host afterwards and whose size the piece count is
    // worked out from.
    bool failCompression;  // the host cannot write the .bz2: the plain save goes
};

// Each round uses a new save name, so the client has no copy and must ask. The sizes sit on the
// edges of the 2048-byte piece: nothing, one byte, an exact multiple and one byte more.
TEST_F(FileTransferTest, EachFileTakesItsPiecesAndOneMoreAcknowledgementAndArrivesWhole) {
    const std::vector<FlowCase> cases = {
        {"empty save, compressed (a 14-byte stream)", {}, false},
        {"text save, compressed", TextBytes(300000), false},
        {"random save, compressed", RandomBytes(5000, 1), false},
        {"empty save, sent plain", {}, true},
        {"one byte, sent plain", RandomBytes(1, 2), true},
        {"exactly two pieces, sent plain", RandomBytes(4096, 3), true},
        {"two pieces and a byte, sent plain", RandomBytes(4097, 4), true},
    };
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    int round = 0;
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = std::string("scenarios\\save games\\Flow") + std::to_string(round);
        const std::string file = "scenarios/save games/Flow" + std::to_string(round);
        ++round;
        host.Write(file + ".kvs", c.save);
        // A folder standing where the packer wants to write its .part file makes that write fail,
        // which forces the plain save to be sent.
        if (c.failCompression) fs::create_directories(host.root / (file + ".bz2.part"));
        host.acks = bert.pieces = bert.inits = 0;
        Announce(name.c_str());
        ASSERT_TRUE(PumpUntil([&] { return AllShow(name.c_str()); }));

        const fs::path sent = host.root / (file + (c.failCompression ? ".kvs" : ".bz2"));
        ASSERT_TRUE(fs::exists(sent));
        const std::size_t sentSize = fs::file_size(sent);
        // An empty bzip2 stream is a 4-byte header, a 6-byte end marker and a 4-byte checksum.
        if (!c.failCompression && c.save.empty()) {
            EXPECT_EQ(sentSize, 14u);
        }
        // Rounds up: 4096 bytes give 6143 / 2048 = 2 pieces, 4097 give 6144 / 2048 = 3, and 0 give
        // none.
        const int expectedPieces = static_cast<int>((sentSize + 2047) / 2048);
        EXPECT_EQ(bert.pieces, expectedPieces);
        // The extra acknowledgement answers the init, so even an empty plain save with no pieces
        // produces one.
        EXPECT_EQ(host.acks, expectedPieces + 1);
        EXPECT_EQ(bert.inits, 1);
        EXPECT_EQ(bert.Read(file + ".kvs"), c.save) << "byte for byte";
        // The file is received under a .recv name and unpacked or moved from there, so neither
        // name may be left over.
        EXPECT_FALSE(bert.Has(file + ".recv.bz2"));
        EXPECT_FALSE(bert.Has(file + ".recv.kvs"));
        EXPECT_EQ(bert.answers.back(), Announcement::kTake);
        EXPECT_EQ(host.transfers.CountRunning(), 0);
        EXPECT_EQ(host.mostRunning, 1);
    }
}

TEST_F(FileTransferTest, AMatchingCopyIsNeverAskedForAndOneDifferingByAByteIsReplacedAndKept) {
    OpenLobby(2);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    Machine& cleo = *machines[2];
    const Bytes save = TextBytes(10000);
    host.Write(kSaveFile, save);
    bert.Write(kSaveFile, save);
    Bytes mine = save;
    // Flipping one bit keeps the size equal, so only a comparison of the contents can tell the
    // copies apart.
    mine[5000] ^= 1;
    cleo.Write(kSaveFile, mine);

    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    ASSERT_FALSE(bert.answers.empty());
    EXPECT_EQ(bert.answers[0], Announcement::kTake);
    EXPECT_EQ(std::count(bert.answers.begin(), bert.answers.end(), Announcement::kRequested), 0) << "never asked";
    EXPECT_EQ(bert.pieces, 0);
    EXPECT_EQ(cleo.answers, (std::vector<Announcement>{Announcement::kRequested, Announcement::kTake}));
    EXPECT_EQ(cleo.Read(kSaveFile), save);
    EXPECT_EQ(cleo.Read(std::string(kSaveFile) + ".bak"), mine) << "the player's own copy is kept";
    PumpAWhile();
    // Bert heard two announcements: the first, which he took at once, and the one that followed
    // Cleo's transfer.
    EXPECT_EQ(bert.answers.size(), 2u);
    EXPECT_EQ(bert.answers.back(), Announcement::kShown) << "the lobby shows it: the re-announcement is ignored";
    EXPECT_NE(Log().find("it is kept as"), std::string::npos);
}

TEST_F(FileTransferTest, TwoClientsAreServedSideBySideAndASecondRequestChangesNothing) {
    OpenLobby(2);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    Machine& cleo = *machines[2];
    const Bytes save = RandomBytes(40000, 9);
    host.Write(kSaveFile, save);
    Announce();
    // Both asked; both transfers start before either ends.
    ASSERT_TRUE(PumpUntil([&] { return host.transfers.CountRunning() == 2; }));
    CFrontFileHost* served = host.transfers.Get(1);
    ASSERT_NE(served, nullptr);
    // Comparable with the position after the second request, because As does not poll and so no
    // acknowledgement can move the transfer on in between.
    const std::int32_t position = served->GetPosition();
    As(host, [&] {
        CKVIntEvent again(APPMSG_FILEREQUEST, kGlobalID, 1);
        host.transfers.HandleEvent(&again);
    });
    EXPECT_EQ(host.transfers.Get(1), served) << "the running transfer continues";
    EXPECT_EQ(served->GetPosition(), position);

    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    EXPECT_EQ(host.mostRunning, 2);
    // Both clients get the same packed file, so one piece count holds for both.
    const int pieces = static_cast<int>((fs::file_size(host.root / "scenarios/save games/Duel.bz2") + 2047) / 2048);
    EXPECT_EQ(bert.pieces, pieces) << "only its own pieces reach a client";
    EXPECT_EQ(cleo.pieces, pieces);
    EXPECT_EQ(bert.inits, 2) << "every init reaches every client";
    // Each client acknowledges its own init and pieces. Bert sees Cleo's init too, but the total
    // shows that it earns no acknowledgement from him.
    EXPECT_EQ(host.acks, 2 * (pieces + 1));
    EXPECT_EQ(bert.Read(kSaveFile), save);
    EXPECT_EQ(cleo.Read(kSaveFile), save);

    // A client ignores the pieces of another one's transfer.
    As(bert, [&] {
        // Transfer 2 is Cleo's slot. Bert's client takes the event, so it goes no further, but his
        // received count must not move.
        CKVPacketEvent other;
        other.GetRecord().transfer = 2;
        other.GetRecord().length = 10;
        EXPECT_EQ(bert.client->HandleEvent(&other), kEventTaken);
    });
    EXPECT_EQ(bert.client->GetReceived(), bert.client->GetSize());
}

TEST_F(FileTransferTest, WithAModActiveTheSaveIsPackedReadWrittenAndUnpackedInTheModFolders) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.mod = "Crowns";
    bert.mod = "Crowns";
    const Bytes save = TextBytes(9000);
    host.Write("mods/Crowns/scenarios/save games/Duel.kvs", save);
    // AddMachine makes only the plain save folder, so the client's mod folder is created here
    // before the file arrives.
    fs::create_directories(bert.root / "mods/Crowns/scenarios/save games");
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    EXPECT_TRUE(host.Has("mods/Crowns/scenarios/save games/Duel.bz2"));
    EXPECT_FALSE(host.Has("scenarios/save games/Duel.bz2"));
    EXPECT_EQ(bert.Read("mods/Crowns/scenarios/save games/Duel.kvs"), save);
    EXPECT_FALSE(bert.Has(kSaveFile));
}

TEST_F(FileTransferTest, TheHostKeepsTheCompressedFileAndReusesItWhileItIsNotOlder) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.Write(kSaveFile, TextBytes(20000));
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    const fs::path packed = host.root / "scenarios/save games/Duel.bz2";
    ASSERT_TRUE(fs::exists(packed));
    // If the host packed the save again, this time would change.
    const auto made = fs::last_write_time(packed);

    // Bert loses his copy and asks again: the same .bz2 goes.
    fs::remove(bert.root / kSaveFile);
    bert.shown.clear();
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    EXPECT_EQ(fs::last_write_time(packed), made);
    EXPECT_EQ(bert.Read(kSaveFile), TextBytes(20000));
}

// ---- Bad input and failures -----------------------------------------------------------

TEST_F(FileTransferTest, ABrokenStreamLeavesThePlayersCopyAndAfterThreeTriesTheClientStopsAsking) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.Write(kSaveFile, TextBytes(5000));
    // A damaged .bz2 kept beside the save, newer than it.
    const std::string damaged = "BZh91AY&SY garbage that is no stream";
    host.Write("scenarios/save games/Duel.bz2", Bytes(damaged.begin(), damaged.end()));
    const Bytes mine = TextBytes(100);
    bert.Write(kSaveFile, mine);
    Announce();
    // The packed file was written after the save, so the host reuses it and sends the same damaged
    // stream every time. Three failed attempts lead to the fourth answer, kGaveUp.
    ASSERT_TRUE(PumpUntil([&] { return !bert.answers.empty() && bert.answers.back() == Announcement::kGaveUp; }));
    PumpAWhile();
    EXPECT_EQ(bert.answers, (std::vector<Announcement>{Announcement::kRequested, Announcement::kRequested,
                                                       Announcement::kRequested, Announcement::kGaveUp}));
    EXPECT_EQ(bert.client->GetBoxText(), GetText("BZIP_DECOMPRESSION_FAILED"));
    EXPECT_EQ(bert.Read(kSaveFile), mine) << "never overwritten by what did not unpack";
    // The old copy is set aside only when a good file takes its place, so a failed unpacking
    // leaves no .bak.
    EXPECT_FALSE(bert.Has(std::string(kSaveFile) + ".bak"));
    EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.bz2"));
    EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.kvs"));
    EXPECT_EQ(host.transfers.CountRunning(), 0);
}

// Every transfer that replaces a save keeps the player's copy under a name
// of its own: a second one does not write over the first one's.
TEST_F(FileTransferTest, EveryReplacedSaveIsKeptUnderANameNoLaterTransferTakes) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    const Bytes mine = TextBytes(700);
    bert.Write(kSaveFile, mine);
    const Bytes first = RandomBytes(3000, 21);
    const Bytes second = RandomBytes(3100, 22);
    const Bytes third = RandomBytes(3200, 23);
    int round = 0;
    for (const Bytes* save : {&first, &second, &third}) {
        // The increment happens here, so the body sees 1, 2 and 3. The saves are stamped that many
        // hours ahead, each newer than the file packed in the round before.
        SCOPED_TRACE(round++);
        host.Write(kSaveFile, *save);
        // A new modification time, so the host packs the new contents.
        fs::last_write_time(host.root / kSaveFile, fs::file_time_type::clock::now() + std::chrono::hours(round));
        bert.shown.clear();
        Announce();
        // The contents are checked as well as the name, since the same name is announced in every
        // round.
        ASSERT_TRUE(PumpUntil([&] { return AllShow() && bert.Read(kSaveFile) == *save; }));
    }
    const std::string base = kSaveFile;
    EXPECT_EQ(bert.Read(base + ".bak"), mine) << "the player's own save";
    // Three replacements leave three kept files. The third save is the current one and has no
    // copy.
    EXPECT_EQ(bert.Read(base + ".bak2"), first);
    EXPECT_EQ(bert.Read(base + ".bak3"), second);
    EXPECT_FALSE(bert.Has(base + ".bak4"));
}

// A scenario the player holds with other contents is never replaced; one
// the player lacks arrives.
TEST_F(FileTransferTest, AScenarioThePlayerHoldsIsNeverReplacedAndOneHeLacksArrives) {
    OpenLobby(2);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    Machine& cleo = *machines[2];
    const char* const kScenario = "scenarios\\campaign";
    const std::string file = "scenarios/campaign.kvs";
    const Bytes hosts = TextBytes(6000);
    const Bytes shipped = RandomBytes(6000, 31);
    host.Write(file, hosts);
    bert.Write(file, shipped);
    Announce(kScenario);
    // AllShow would never hold here, because kHeld leaves Bert's shown empty. Waiting for his
    // first answer takes its place.
    ASSERT_TRUE(PumpUntil([&] { return cleo.shown == kScenario && !bert.answers.empty(); }));
    PumpAWhile();
    EXPECT_EQ(cleo.Read(file), hosts);
    EXPECT_EQ(bert.answers.front(), Announcement::kHeld);
    EXPECT_EQ(std::count(bert.answers.begin(), bert.answers.end(), Announcement::kRequested), 0);
    EXPECT_EQ(bert.pieces, 0);
    EXPECT_EQ(bert.Read(file), shipped) << "the player's scenario stays";
    EXPECT_FALSE(bert.Has(file + ".bak"));
    EXPECT_EQ(bert.client->GetBoxText(), GetText("TRANSFER_SCENARIO_HELD"));
    // Announced again, the scenario is held still: one log line, not one
    // each time.
    Announce(kScenario);
    PumpAWhile();
    EXPECT_EQ(bert.answers.back(), Announcement::kHeld);
    EXPECT_EQ(test::CountOf(Log(), "Your own scenario"), 1u);
}

// The unpacked file may not be larger than the host announced, however
// small the stream: unpacking stops there and the player's copy stays.
TEST_F(FileTransferTest, AStreamThatUnpacksPastTheAnnouncedSizeIsStoppedThere) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.Write(kSaveFile, TextBytes(4000));
    // A .bz2 newer than the save that unpacks to a megabyte of text.
    host.Write("scenarios/save games/Big.kvs", TextBytes(1 << 20));
    // Runs as the host so that the packer resolves the path in the host's folder. A failed ASSERT
    // leaves only the lambda, and the copy below would then fail for lack of the file.
    As(host, [] {
        CBzip bzip;
        ASSERT_TRUE(bzip.Load() && bzip.Compress("scenarios\\save games\\Big"));
    });
    fs::copy_file(host.root / "scenarios/save games/Big.bz2", host.root / "scenarios/save games/Duel.bz2");
    fs::last_write_time(host.root / "scenarios/save games/Duel.bz2",
                        fs::last_write_time(host.root / kSaveFile) + std::chrono::hours(1));
    // The announced save has 4000 bytes and the stream unpacks to 1048576, so the limit is passed
    // long before the stream ends.
    const Bytes mine = TextBytes(100);
    bert.Write(kSaveFile, mine);
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return !bert.answers.empty() && bert.answers.back() == Announcement::kGaveUp; }));
    EXPECT_EQ(bert.Read(kSaveFile), mine);
    EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.kvs"));
    EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.bz2"));
    EXPECT_NE(Log().find("could not be decompressed"), std::string::npos);
}

// A save the host could not pack is not packed again for every request
// while it stays unchanged: it goes as it is each time.
TEST_F(FileTransferTest, ASaveThatFailedToPackIsNotPackedAgainForEachRequest) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    const Bytes save = TextBytes(5000);
    host.Write(kSaveFile, save);
    fs::create_directories(host.root / "scenarios/save games/Duel.bz2.part");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Without its copy the client has to ask again, so the host meets the packing decision
        // three times while the log may mention the failure once.
        fs::remove(bert.root / kSaveFile);
        bert.shown.clear();
        Announce();
        ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
        EXPECT_EQ(bert.Read(kSaveFile), save);
    }
    EXPECT_EQ(test::CountOf(Log(), "could not be compressed"), 1u);
}

// Requests the host cannot answer yet (it announces before it has chosen
// the file for its transfers) are no attempts: the client keeps asking and
// takes the file once the host serves it.
TEST_F(FileTransferTest, RequestsTheHostLeavesUnansweredAreNoAttempts) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.Write(kSaveFile, TextBytes(5000));
    // Four unanswered requests are one more than the three failed attempts after which a client
    // gives up, so counting them as attempts would show up as kGaveUp.
    for (int i = 0; i < 4; ++i) {
        As(host, [] { AnnounceScenarioFile(kSave, kSeed); });
        ASSERT_TRUE(PumpUntil([&] { return bert.answers.size() == static_cast<std::size_t>(i + 1); }));
        PumpAWhile();
    }
    EXPECT_EQ(bert.answers, std::vector<Announcement>(4, Announcement::kRequested));
    // Unlike the announcements above, this also sets the chosen path, so the next request is
    // served.
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }));
    EXPECT_EQ(bert.Read(kSaveFile), host.Read(kSaveFile));
}

// The host may announce its save before its player data has told a new
// client which slot it holds; the client then asks for the file once it
// has found itself in the table, for its own slot (the host refuses a
// request for another's), and the file arrives.
TEST_F(FileTransferTest, AClientThatHearsTheSaveBeforeItsSlotAsksOnceItKnowsIt) {
    OpenLobby(1, false);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    host.Write(kSaveFile, TextBytes(5000));
    // Checks the starting point: Bert has joined but does not yet find himself in his player
    // table.
    EXPECT_LT(bert.session->FindLocalPlayerIndex(), 0);
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); })) << Log();
    EXPECT_EQ(bert.Read(kSaveFile), host.Read(kSaveFile));
    EXPECT_EQ(bert.session->FindLocalPlayerIndex(), 1);
    EXPECT_EQ(Log().find("is ignored"), std::string::npos);
}

struct BadInit {
    const char* label;
    std::int32_t size;
    // Each list ends in a valid 10-byte piece. It arrives after the transfer was dropped and must
    // still be acknowledged, or a host waiting for it would stall.
    std::vector<std::int32_t> lengths;  // pieces the host then sends
    const char* logged;
};

// In the last case 60 of 100 bytes are accepted, the second 60 would make 120 and drops the
// transfer, and the final 10 finds none running.
TEST_F(FileTransferTest, BadSizesAndPiecesDropTheTransferButEveryPieceIsStillAcknowledged) {
    const std::vector<BadInit> cases = {
        {"a size below 0", -5, {10}, "is refused"},
        {"a size over the save budget", 0x7FFFFFFF, {10}, "is refused"},
        {"a piece of length 0", 100, {0, 10}, "outside 1 to 2048"},
        {"a piece longer than 2048", 5000, {2049, 10}, "outside 1 to 2048"},
        {"a piece past the announced size", 100, {60, 60, 10}, "past the announced size"},
    };
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    const Bytes mine = TextBytes(300);
    bert.Write(kSaveFile, mine);
    std::size_t round = 0;
    for (const BadInit& c : cases) {
        SCOPED_TRACE(c.label);
        // Another file each time: a new announcement, asked for afresh.
        host.Write(kSaveFile, TextBytes(999 + round++));
        // Bert asks (the host's lobby is left out: the host's machine sends
        // what a broken host would).
        host.transfers.SetChosenPath("");
        As(host, [] { AnnounceScenarioFile(kSave, kSeed); });
        ASSERT_TRUE(PumpUntil([&] { return !bert.answers.empty() && bert.answers.back() == Announcement::kRequested; }));
        host.acks = 0;
        // The init goes out in its own As, so it is flushed before the pieces are sent. Slot 1 in
        // the first value is Bert's.
        As(host, [&] {
            auto* init = new CKVInitPacketEvent;
            init->GetRecord().values[0] = 1;
            init->GetRecord().values[1] = c.size;
            SendEventNow(init);
        });
        As(host, [&] {
            for (std::int32_t length : c.lengths) {
                CKVPacketEvent packet;
                packet.GetRecord().transfer = 1;
                packet.GetRecord().length = length;
                SendNetEventToPlayer(host.session->GetPlayerTable()[1].playerId, CKVNetEvent(packet));
            }
        });
        // One acknowledgement for the init, refused or not, and one for each piece: lengths of 60,
        // 60 and 10 give 4.
        const int expected = 1 + static_cast<int>(c.lengths.size());
        ASSERT_TRUE(PumpUntil([&] { return host.acks == expected; }));
        EXPECT_FALSE(bert.client->IsReceiving());
        EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.bz2")) << "the partial file is removed";
        EXPECT_EQ(bert.Read(kSaveFile), mine);
        // Otherwise the wait for kRequested in the next round would be met by this round's answer.
        bert.answers.clear();
    }
    // Taken once after all the rounds, because reading the log closes it.
    const std::string log = Log();
    for (const BadInit& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged;
}

TEST_F(FileTransferTest, PiecesWithNoTransferRunningAreAcknowledgedUnwritten) {
    OpenLobby(1);
    Machine& host = *machines[0];
    Machine& bert = *machines[1];
    // No init is sent first, so the client has no file open and nothing to count the pieces
    // against.
    As(host, [&] {
        for (int i = 0; i < 3; ++i) {
            CKVPacketEvent packet;
            packet.GetRecord().transfer = 1;
            packet.GetRecord().length = 100;
            SendNetEventToPlayer(host.session->GetPlayerTable()[1].playerId, CKVNetEvent(packet));
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return host.acks == 3; }));
    EXPECT_EQ(bert.client->GetReceived(), 0);
    EXPECT_FALSE(bert.Has("scenarios/save games/Duel.recv.bz2"));
    EXPECT_EQ(test::CountOf(Log(), "no transfer running"), 1u) << "told once for the run of pieces";
}

TEST_F(FileTransferTest, APlayerLeavingCancelsItsTransferAndOneWhoMovesDownKeepsTheirs) {
    OpenLobby(2);
    Machine& host = *machines[0];
    Machine& cleo = *machines[2];
    // Random bytes keep the packed file at about 30 pieces, so both transfers are still under way
    // when Bert leaves.
    const Bytes save = RandomBytes(60000, 5);
    host.Write(kSaveFile, save);
    // Remembered by id, because Cleo's slot changes once Bert is gone.
    const std::uint32_t cleoId = host.session->GetPlayerTable()[2].playerId;
    Announce();
    ASSERT_TRUE(PumpUntil([&] { return host.transfers.CountRunning() == 2; }));
    machines[1]->session->CloseSession();
    // Destroys Bert's machine, so he is no longer stepped. The references to host and cleo stay
    // valid, but Cleo is now at index 1 of machines.
    machines.erase(machines.begin() + 1);
    ASSERT_TRUE(PumpUntil([&] { return AllShow(); }))
        << "pieces " << cleo.pieces << " acks " << host.acks << " received " << cleo.client->GetReceived() << "/"
        << cleo.client->GetSize() << " running " << host.transfers.CountRunning() << " answers "
        << cleo.answers.size() << " cleo slot " << cleo.session->GetLocalPlayerIndex() << " host count "
        << host.session->GetPlayerCount() << " t1 " << (host.transfers.Get(1) != nullptr) << " t2 "
        << (host.transfers.Get(2) != nullptr);
    EXPECT_EQ(host.session->GetPlayerTable()[1].playerId, cleoId) << "Cleo moved down to slot 1";
    EXPECT_EQ(cleo.Read(kSaveFile), save);
    EXPECT_EQ(host.transfers.CountRunning(), 0);
    EXPECT_NE(Log().find("its transfer in slot 1 is cancelled"), std::string::npos);
}

}  // namespace
