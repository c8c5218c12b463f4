/*
 * Runs real sessions against each other over loopback within one process, after checking the wire
 * frames by themselves. A Machine holds one session and all it has received; PumpUntil services
 * the machines in turn until a condition holds, so most tests act, pump and then compare. Joining
 * blocks its caller, so JoinServed services the host on a second thread meanwhile. The last tests
 * put a RawEndpoint on one side, which sends frames no proper session would, and check that the
 * other side limits what it accepts, holds and reports.
 */
#include "platform/net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net_raw.h"
#include "platform/net_wire.h"

namespace {

using namespace platform::net;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Every network test waits at most this long for what it expects.
constexpr auto kPatience = std::chrono::seconds(5);

// One participant and everything it has received so far, in order of arrival. Nothing is removed
// from got, so counts taken from it are totals since the test began.
struct Machine {
    std::unique_ptr<Session> session;
    std::vector<Received> got;

    void Pump() {
        // A test resets the session of a machine that leaves but may keep it in the list being
        // pumped, so an empty one is skipped.
        if (session == nullptr) return;
        session->Service(0);
        Received received;
        while (session->Receive(received)) got.push_back(std::move(received));
    }
    // Returns copies and leaves got as it was, so a wait condition may call it every round and see
    // the earlier events again together with the new ones.
    std::vector<Received> Take(ReceivedKind kind) const {
        std::vector<Received> taken;
        for (const Received& r : got)
            if (r.kind == kind) taken.push_back(r);
        return taken;
    }
};

// Pumps every machine until `done` holds or the patience runs out.
bool PumpUntil(std::vector<Machine*> machines, const std::function<bool()>& done) {
    // The steady clock is not moved by changes to the system time, so the wait can neither be cut
    // short nor stretched by them.
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        // Each machine is serviced once before the condition is asked, so a message that needs
        // several hops, such as client to host to client, takes a few rounds.
        for (Machine* machine : machines) machine->Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // False means that time ran out. Callers that need the condition wrap the call in ASSERT_TRUE.
    return false;
}

// The two user values are fixed so that later tests can recognise them after a trip through a
// listing answer; 0x1234 is compared there.
SessionDescription Described(const char* name, std::uint32_t maxPlayers = kMaxPlayers) {
    SessionDescription description;
    description.flags = kSessionKeepAlive;
    description.maxPlayers = maxPlayers;
    description.name = name;
    description.user1 = 0x1234;
    description.user2 = 7;
    return description;
}

// The test hosts are opened with port 0, so the real port has to be asked for after hosting.
std::string Loopback(const Session& host) { return "127.0.0.1:" + std::to_string(host.GetPort()); }

// Joins while the host answers on another thread (joining waits for it).
std::unique_ptr<Session> JoinServed(Machine& host, const std::string& address,
                                    const std::string& name, std::uint64_t instance = 0,
                                    int timeoutMs = 3000) {
    // Written by this thread and read by the serving one, hence atomic.
    std::atomic<bool> joined{false};
    // Only Service is called here, not Receive, so the host's events stay in its session until the
    // next Pump. The calling thread must leave the host alone until serve has been joined.
    std::thread serve([&] {
        while (!joined) host.session->Service(1);
    });
    std::unique_ptr<Session> session = JoinSession(address, kDefaultPort, name, instance, timeoutMs);
    // The flag has to be set before serve.join(), or the serving loop would never end and the join
    // would wait for ever.
    joined = true;
    serve.join();
    return session;
}

// The two overloads are inverses, which lets tests write payloads as strings and compare them as
// strings.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class NetTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests may use host.session
    // without checking it.
    void SetUp() override {
        ASSERT_TRUE(IsAvailable());
        host.session = HostSession(Described("Anna"), "Anna", 0);
        ASSERT_NE(host.session, nullptr);
        ASSERT_NE(host.session->GetPort(), 0);
    }

    // Joins `count` clients named Bert, Cleo, Dirk...
    void JoinClients(int count) {
        // There are four names, so count may be at most 4.
        static const char* names[] = {"Bert", "Cleo", "Dirk", "Emma"};
        for (int i = 0; i < count; ++i) {
            // The machine is added before it joins. If joining fails it stays in the list with a
            // null session, which Pump skips.
            clients.emplace_back(std::make_unique<Machine>());
            clients.back()->session = JoinServed(host, Loopback(*host.session), names[i]);
            ASSERT_NE(clients.back()->session, nullptr) << names[i];
        }
        // Collects the events that built up while the serving thread was answering the joins.
        host.Pump();
    }

    // The pointers do not own anything. They stay valid when clients grows, because each Machine
    // is allocated separately and only its unique_ptr moves.
    std::vector<Machine*> All() {
        std::vector<Machine*> all{&host};
        for (auto& client : clients) all.push_back(client.get());
        return all;
    }

    // Declared before clients, so it is destroyed after them: members go in reverse order.
    Machine host;
    std::vector<std::unique_ptr<Machine>> clients;
};

// ---- Frames ---------------------------------------------------------------

TEST(NetWireTest, EveryFrameDecodesAsItWasWritten) {
    SessionDescription description = Described("Session");
    description.instance = 0x1122334455667788ULL;
    const std::vector<PlayerInfo> players{{1, kPlayerLocal, "Anna"}, {2, kPlayerRemote, "Bert"}};
    const Bytes payload = Text("event bytes");

    wire::Frame frame;
    const char* why = nullptr;
    // The new player gets id 2 and the host is id 1; the two differ so that a swap of the fields
    // would show.
    Bytes bytes = wire::EncodeWelcome(2, 1, description, players);
    ASSERT_TRUE(wire::DecodeFrame(bytes.data(), bytes.size(), frame, why)) << why;
    EXPECT_EQ(frame.kind, wire::FrameKind::kWelcome);
    EXPECT_EQ(frame.id, 2u);
    EXPECT_EQ(frame.hostId, 1u);
    EXPECT_EQ(frame.description.instance, description.instance);
    EXPECT_EQ(frame.description.name, "Session");
    ASSERT_EQ(frame.players.size(), 2u);
    EXPECT_EQ(frame.players[1].name, "Bert");

    // The length of 10 is given because a string built from the bare literal would already stop at
    // the zero byte, and the decoder would have nothing to cut.
    bytes = wire::EncodeJoin(99, std::string("Zed\0hidden", 10));
    ASSERT_TRUE(wire::DecodeFrame(bytes.data(), bytes.size(), frame, why));
    EXPECT_EQ(frame.instance, 99u);
    EXPECT_EQ(frame.name, "Zed") << "a name ends at a zero byte";

    bytes = wire::EncodeMessage(wire::FrameKind::kFromHost, 5, payload.data(), payload.size());
    ASSERT_TRUE(wire::DecodeFrame(bytes.data(), bytes.size(), frame, why));
    EXPECT_EQ(frame.id, 5u);
    EXPECT_EQ(Bytes(frame.payload, frame.payload + frame.payloadSize), payload);

    std::uint16_t port = 0;
    SessionDescription answered;
    bytes = wire::EncodeAnswer(4321, description);
    ASSERT_TRUE(wire::DecodeAnswer(bytes.data(), bytes.size(), port, answered));
    EXPECT_EQ(port, 4321);
    EXPECT_EQ(answered.user1, 0x1234u);
    bytes = wire::EncodeQuery();
    EXPECT_TRUE(wire::IsQuery(bytes.data(), bytes.size()));
    // One byte short is enough for a datagram not to count as a query.
    EXPECT_FALSE(wire::IsQuery(bytes.data(), bytes.size() - 1));
}

TEST(NetWireTest, ABadFrameIsRefusedWithItsReason) {
    Bytes longName = wire::EncodePlayerJoined(PlayerInfo{3, 0, "Cleo"});
    longName[9] = 200;  // the name's length byte: beyond any name
    Bytes manyPlayers = wire::EncodeWelcome(2, 1, Described("S"), {});
    // The player list is empty, so the count is the last byte of the frame. Raising it to 40
    // claims players whose data does not follow.
    manyPlayers.back() = 40;  // more players than a session holds
    Bytes joinWithoutMark = wire::EncodeJoin(0, "x");
    // Byte 0 is the kind and stays right, so the frame is recognised as a join and fails on the
    // mark that follows.
    joinWithoutMark[1] = 'X';
    Bytes trailing = wire::EncodePlayerLeft(4);
    trailing.push_back(0);
    Bytes cut = wire::EncodePlayerLeft(4);
    cut.resize(3);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown kind", {99, 0, 0, 0, 0}},
        {"cut short", cut},
        {"bytes beyond its fields", trailing},
        {"a name too long", longName},
        {"too many players", manyPlayers},
        {"a join without the mark", joinWithoutMark},
    };
    for (const Case& c : cases) {
        wire::Frame frame;
        // Reset for each case, so a reason left by the case before cannot satisfy the check below.
        const char* why = nullptr;
        EXPECT_FALSE(wire::DecodeFrame(c.bytes.data(), c.bytes.size(), frame, why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
}

TEST(NetWireTest, AddressesSplitIntoHostAndPort) {
    std::string host;
    std::uint16_t port = 0;
    // Spaces around the address are dropped, and a port in the text wins over the default of
    // 28771.
    ASSERT_TRUE(SplitAddress(" 10.0.0.5:3000 ", 28771, host, port));
    EXPECT_EQ(host, "10.0.0.5");
    EXPECT_EQ(port, 3000);
    ASSERT_TRUE(SplitAddress("example.org", 28771, host, port));
    EXPECT_EQ(port, 28771);
    // Port 0 and ports beyond 65535 are refused, as are digits followed by a letter, and a colon
    // with nothing before or after it.
    for (const char* bad : {"", "  ", "host:", "host:0", "host:70000", "host:12x", ":5"})
        EXPECT_FALSE(SplitAddress(bad, 28771, host, port)) << bad;
}

// ---- Sessions on loopback -----------------------------------------------------

TEST_F(NetTest, PlayersGetStableIdsAndEveryMachineKnowsWhoJoined) {
    JoinClients(3);
    const std::uint32_t hostId = host.session->GetLocalPlayerId();
    std::vector<std::uint32_t> ids{hostId};
    for (auto& client : clients) {
        EXPECT_EQ(client->session->GetHostPlayerId(), hostId);
        ids.push_back(client->session->GetLocalPlayerId());
    }
    // Strictly greater also proves that no two machines share an id.
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]) << "in joining order";

    ASSERT_TRUE(PumpUntil(All(), [&] { return host.Take(ReceivedKind::kPlayerJoined).size() == 3; }));
    // Passing false leaves out the local player, so the host lists its three clients but not
    // itself.
    const std::vector<PlayerInfo> remotes = host.session->GetPlayers(false);
    ASSERT_EQ(remotes.size(), 3u);
    EXPECT_EQ(remotes[0].name, "Bert");
    EXPECT_EQ(remotes[2].name, "Dirk");
    // This count does include the host: Anna and three clients make 4.
    EXPECT_EQ(host.session->GetDescription().currentPlayers, 4u);

    // The first client heard of the two after it; the last knows everyone.
    ASSERT_TRUE(PumpUntil(All(), [&] { return clients[0]->Take(ReceivedKind::kPlayerJoined).size() == 2; }));
    // Dirk joined last, so he knows Anna, Bert and Cleo without having received a single join
    // notice: they came with his welcome.
    const std::vector<PlayerInfo> known = clients[2]->session->GetPlayers(false);
    ASSERT_EQ(known.size(), 3u);
    EXPECT_EQ(known[0].id, hostId);
    EXPECT_EQ(known[0].name, "Anna");
    EXPECT_TRUE(clients[2]->Take(ReceivedKind::kPlayerJoined).empty()) << "no notice of its own join";
}

TEST_F(NetTest, MessagesArriveInOrderToAllOrToOneWithTheirTrueSender) {
    JoinClients(2);
    Session& bert = *clients[0]->session;
    Session& cleo = *clients[1]->session;
    // Bert is a client, so what he sends to all reaches Cleo by way of the host.
    for (int i = 0; i < 50; ++i) {
        const Bytes message = Text("all " + std::to_string(i));
        ASSERT_EQ(bert.Send(kAllPlayers, message.data(), message.size()), SendResult::kSent);
    }
    const Bytes secret = Text("to cleo");
    ASSERT_EQ(host.session->Send(cleo.GetLocalPlayerId(), secret.data(), secret.size()), SendResult::kSent);
    const Bytes toHost = Text("to the host");
    ASSERT_EQ(cleo.Send(host.session->GetLocalPlayerId(), toHost.data(), toHost.size()), SendResult::kSent);

    ASSERT_TRUE(PumpUntil(All(), [&] {
        // The host gets Bert's 50 and one from Cleo; Cleo gets Bert's 50 and one from the host.
        // That is 51 each, so both counts also catch a private message delivered to the wrong
        // machine.
        return host.Take(ReceivedKind::kMessage).size() == 51 &&
               clients[1]->Take(ReceivedKind::kMessage).size() == 51;
    }));
    // One sender's messages keep their order; the host names each sender.
    auto from = [](const Machine& machine, std::uint32_t sender) {
        std::vector<std::string> texts;
        for (const Received& r : machine.Take(ReceivedKind::kMessage))
            if (r.from == sender) texts.push_back(Text(r.data));
        return texts;
    };
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) expected.push_back("all " + std::to_string(i));
    EXPECT_EQ(from(host, bert.GetLocalPlayerId()), expected);
    EXPECT_EQ(from(*clients[1], bert.GetLocalPlayerId()), expected);
    EXPECT_EQ(from(host, cleo.GetLocalPlayerId()), std::vector<std::string>{"to the host"});
    EXPECT_EQ(from(*clients[1], host.session->GetLocalPlayerId()), std::vector<std::string>{"to cleo"});
    // Pumps each machine one more round, since the condition holds at once. An echo to Bert that
    // was still under way gets a chance to arrive before its absence is checked.
    EXPECT_TRUE(PumpUntil(All(), [] { return true; }));
    EXPECT_TRUE(clients[0]->Take(ReceivedKind::kMessage).empty()) << "nothing comes back to its sender";

    EXPECT_EQ(bert.Send(999, secret.data(), secret.size()), SendResult::kSent)
        << "an unknown addressee is the host's to drop";
    // The host knows every player itself, so it can refuse an unknown id at once, where a client
    // can only pass it on.
    EXPECT_EQ(host.session->Send(999, secret.data(), secret.size()), SendResult::kFailed);
    // One byte over the limit, the smallest size that must fail.
    const Bytes huge(kMaxMessageSize + 1, 0);
    EXPECT_EQ(bert.Send(kAllPlayers, huge.data(), huge.size()), SendResult::kFailed);
}

TEST_F(NetTest, LeavingDroppingAndLosingTheHostAreNoticed) {
    JoinClients(3);
    ASSERT_TRUE(PumpUntil(All(), [&] { return host.Take(ReceivedKind::kPlayerJoined).size() == 3; }));
    const std::uint32_t cleoId = clients[1]->session->GetLocalPlayerId();
    const std::uint32_t dirkId = clients[2]->session->GetLocalPlayerId();

    // Cleo leaves; the host drops Dirk.
    clients[1]->session.reset();
    // Dropping takes effect at once: the second call fails though nothing has been pumped in
    // between.
    ASSERT_TRUE(host.session->DropPlayer(dirkId));
    EXPECT_FALSE(host.session->DropPlayer(dirkId)) << "already gone";
    ASSERT_TRUE(PumpUntil(All(), [&] {
        return host.Take(ReceivedKind::kPlayerLeft).size() == 2 &&
               clients[0]->Take(ReceivedKind::kPlayerLeft).size() == 2 &&
               !clients[2]->Take(ReceivedKind::kSessionLost).empty();
    }));
    std::vector<std::uint32_t> left;
    for (const Received& r : clients[0]->Take(ReceivedKind::kPlayerLeft)) left.push_back(r.player.id);
    // Whether the leaving or the dropping is heard first is not fixed. Ids rise in joining order,
    // so the sorted list is Cleo, then Dirk.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::uint32_t>{cleoId, dirkId}));
    const std::vector<Received> dirkHeard = clients[2]->Take(ReceivedKind::kPlayerLeft);
    ASSERT_EQ(dirkHeard.size(), 1u);
    EXPECT_EQ(dirkHeard[0].player.id, dirkId) << "a dropped machine hears that it left";
    // Of three clients only Bert remains.
    EXPECT_EQ(host.session->GetPlayers(false).size(), 1u);

    // The host goes: Bert hears it leave and loses the session.
    host.session.reset();
    ASSERT_TRUE(PumpUntil(All(), [&] { return !clients[0]->Take(ReceivedKind::kSessionLost).empty(); }));
    const std::vector<Received> bertHeard = clients[0]->Take(ReceivedKind::kPlayerLeft);
    // Bert's list still holds Cleo and Dirk from before, so the host's leaving is the last entry
    // and not the only one.
    EXPECT_EQ(bertHeard.back().player.name, "Anna");
    const Bytes late = Text("late");
    EXPECT_EQ(clients[0]->session->Send(kAllPlayers, late.data(), late.size()), SendResult::kFailed);
}

TEST_F(NetTest, AClosedOrFullSessionOrAnotherInstanceTakesNoPlayer) {
    const std::string address = Loopback(*host.session);
    const std::uint64_t instance = host.session->GetDescription().instance;
    // An instance that differs by one is refused, while the default of 0 asks for no particular
    // instance, as the other joins here do.
    EXPECT_EQ(JoinServed(host, address, "Other", instance + 1), nullptr);

    SessionDescription closed = host.session->GetDescription();
    // The flag is added to the current description, so the other flags and fields stay as they are
    // when it is set again.
    closed.flags |= kSessionJoinDisabled;
    ASSERT_TRUE(host.session->SetDescription(closed));
    EXPECT_EQ(JoinServed(host, address, "Late"), nullptr);

    Machine small;
    // The limit of 2 counts the host, which leaves room for one client.
    small.session = HostSession(Described("Small", 2), "Host", 0);
    ASSERT_NE(small.session, nullptr);
    const std::string smallAddress = Loopback(*small.session);
    // Kept alive until the end of the test, because a destroyed session leaves and would free the
    // place that "Third" must find taken.
    const std::unique_ptr<Session> second =
        JoinServed(small, smallAddress, "Second", small.session->GetDescription().instance);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(JoinServed(small, smallAddress, "Third"), nullptr) << "two players at most";

    // JoinSession is called directly, as there is no host to serve, and the 200 ms keep the test
    // short.
    EXPECT_EQ(JoinSession("127.0.0.1:1", kDefaultPort, "Nobody", 0, 200), nullptr)
        << "no host there: the wait ends";
}

TEST_F(NetTest, SessionsAreListedAtAnAddressAndOnTheLocalNetwork) {
    JoinClients(1);
    SessionFinder atAddress;
    ASSERT_TRUE(atAddress.Start(Loopback(*host.session), kDefaultPort));
    SessionFinder onNetwork;
    // The third argument is the broadcast address of the loopback network, so the search stays on
    // this machine.
    ASSERT_TRUE(onNetwork.Start("", host.session->GetPort(), "127.255.255.255"));
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        // PumpUntil services only machines, so the finders have to be polled inside the condition.
        atAddress.Poll();
        onNetwork.Poll();
        return !atAddress.GetFound().empty() && !onNetwork.GetFound().empty();
    }));
    for (const SessionFinder* finder : {&atAddress, &onNetwork}) {
        // Exactly one entry, although the finder is polled many times: a session must not be
        // listed twice.
        ASSERT_EQ(finder->GetFound().size(), 1u);
        const FoundSession& found = finder->GetFound()[0];
        // Both ways of searching give the address with its port, in the form JoinSession accepts.
        EXPECT_EQ(found.address, Loopback(*host.session));
        EXPECT_EQ(found.description.name, "Anna");
        // Anna and Bert.
        EXPECT_EQ(found.description.currentPlayers, 2u);
        EXPECT_EQ(found.description.user1, 0x1234u);
        EXPECT_EQ(found.description.instance, host.session->GetDescription().instance);
    }

    // What the listing found is what joining takes.
    std::unique_ptr<Session> joined = JoinServed(host, atAddress.GetFound()[0].address, "Cleo",
                                                 atAddress.GetFound()[0].description.instance);
    EXPECT_NE(joined, nullptr);

    SessionFinder bad;
    EXPECT_FALSE(bad.Start("host:notaport", kDefaultPort));
}

// ---- Peers that do not follow the rules ------------------------------------------

using RawEvents = std::vector<RawEndpoint::Event>;

std::size_t CountEvents(const RawEvents& events, RawEndpoint::EventKind kind) {
    return static_cast<std::size_t>(std::count_if(
        events.begin(), events.end(), [&](const RawEndpoint::Event& e) { return e.kind == kind; }));
}

TEST_F(NetTest, ConnectionsThatNeverJoinDoNotKeepAnHonestPlayerOut) {
    std::unique_ptr<RawEndpoint> idle = RawEndpoint::Open(64);
    ASSERT_NE(idle, nullptr);
    // 64 connections are opened and none sends a join. The loops below use 0 to 63 as their
    // numbers.
    for (int i = 0; i < 64; ++i) ASSERT_GE(idle->Connect(Loopback(*host.session)), 0);
    RawEvents seen;
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        idle->Service(0);
        for (RawEndpoint::Event& e : idle->TakeEvents()) seen.push_back(std::move(e));
        // At most 8 may stay open without having joined, so at least 64 - 8 = 56 must be turned
        // away.
        return CountEvents(seen, RawEndpoint::EventKind::kDisconnected) >= 56;
    })) << "past a few, connections that have not joined are turned away at once";
    int stillOpen = 0;
    for (int i = 0; i < 64; ++i) stillOpen += idle->IsConnected(i) ? 1 : 0;
    EXPECT_LE(stillOpen, 8);

    // The honest player gets in once the idle ones reach their deadline.
    std::unique_ptr<Session> honest = JoinServed(host, Loopback(*host.session), "Bert", 0, 5000);
    ASSERT_NE(honest, nullptr);
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        // The endpoint must go on being serviced, or it would not learn that the host has closed
        // its connections.
        idle->Service(0);
        idle->TakeEvents();
        for (int i = 0; i < 64; ++i)
            if (idle->IsConnected(i)) return false;
        return true;
    })) << "a connection that does not join is closed by its deadline";
    EXPECT_EQ(host.session->GetPlayers(false).size(), 1u);
}

TEST_F(NetTest, APeerSendingJunkIsDroppedWithABoundedLog) {
    JoinClients(1);
    std::unique_ptr<RawEndpoint> rogue = RawEndpoint::Open(1);
    ASSERT_NE(rogue, nullptr);
    const int connection = rogue->Connect(Loopback(*host.session));
    // The connection has to be up before the join frame is sent over it.
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        rogue->Service(0);
        return rogue->IsConnected(connection);
    }));
    const Bytes join = wire::EncodeJoin(0, "Rogue");
    ASSERT_TRUE(rogue->Send(connection, join.data(), join.size()));
    // Waits until the host lists the rogue as a player beside Bert. Its removal then shows up as a
    // kPlayerLeft event, which the wait further down relies on.
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        rogue->Service(0);
        return host.session->GetPlayers(false).size() == 2;
    }));
    // Junk of every sort: unknown kinds, frames only a host sends, cut frames.
    const std::vector<Bytes> junk{{0xEE, 1, 2}, wire::EncodeWelcome(5, 1, {}, {}), Bytes{7, 1},
                                  wire::EncodePlayerLeft(1), Bytes{}};
    // The five sorts take turns and the empty one is not sent, so up to 400 bad frames go out. The
    // result of Send is ignored, since the host may close the connection before the loop is
    // through.
    for (int i = 0; i < 500; ++i) {
        const Bytes& frame = junk[static_cast<std::size_t>(i) % junk.size()];
        if (!frame.empty()) rogue->Send(connection, frame.data(), frame.size());
    }
    ASSERT_TRUE(PumpUntil({&host, clients[0].get()}, [&] {
        rogue->Service(0);
        return !rogue->IsConnected(connection) && host.Take(ReceivedKind::kPlayerLeft).size() == 1;
    }));
    const std::vector<Received> bad = host.Take(ReceivedKind::kBadFrame);
    // The number of reports does not grow with the number of bad frames, so a peer cannot flood
    // the log.
    ASSERT_EQ(bad.size(), 2u) << "the first bad frame, then one summary";
    EXPECT_NE(bad[1].reason.find("dropped"), std::string::npos);
    // The summary names the same sender as the first report.
    EXPECT_EQ(bad[0].from, bad[1].from);

    // The honest player is still served.
    const Bytes hello = Text("still here");
    ASSERT_EQ(clients[0]->session->Send(kAllPlayers, hello.data(), hello.size()), SendResult::kSent);
    EXPECT_TRUE(PumpUntil({&host, clients[0].get()}, [&] { return !host.Take(ReceivedKind::kMessage).empty(); }));
}

TEST_F(NetTest, APlayerWhoStopsReadingIsDroppedBeforeTheHostHoldsMuchForIt) {
    JoinClients(2);
    ASSERT_TRUE(PumpUntil(All(), [&] { return host.Take(ReceivedKind::kPlayerJoined).size() == 2; }));
    Machine& bert = *clients[0];
    const std::uint32_t cleoId = clients[1]->session->GetLocalPlayerId();
    const Bytes big(60000, 0x5A);
    std::size_t mostHeld = 0;
    // Cleo is never pumped again: she takes nothing in and acknowledges nothing.
    ASSERT_TRUE(PumpUntil({&host, &bert}, [&] {
        // One message of 60000 bytes per round, which the host must pass on to Cleo. As she
        // acknowledges nothing, the host's queue for her grows until it gives her up.
        bert.session->Send(kAllPlayers, big.data(), big.size());
        // Sampled every round, because the queue is gone once she has been dropped and its peak
        // could not be read afterwards.
        mostHeld = std::max(mostHeld, host.session->GetQueuedBytes(cleoId));
        for (const Received& r : host.Take(ReceivedKind::kPlayerLeft))
            if (r.player.id == cleoId) return true;
        return false;
    }));
    // 3 << 20 is 3145728 bytes, or about 52 of these messages.
    EXPECT_LE(mostHeld, std::size_t{3} << 20);
    EXPECT_EQ(host.session->GetQueuedBytes(cleoId), 0u) << "she is gone";
    EXPECT_EQ(host.session->GetPlayers(false).size(), 1u);
}

TEST_F(NetTest, AHostileHostCannotMakeAClientGrowOrStay) {
    std::unique_ptr<RawEndpoint> liar = RawEndpoint::Open(4, true);
    ASSERT_NE(liar, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(liar->GetPort());
    std::atomic<bool> done{false};
    // Answers whatever it receives with a welcome, without looking at it. Until hostSide is joined
    // only this thread uses liar; afterwards the main thread services it.
    std::thread hostSide([&] {
        while (!done) {
            liar->Service(1);
            for (const RawEndpoint::Event& e : liar->TakeEvents()) {
                if (e.kind != RawEndpoint::EventKind::kReceived) continue;
                const Bytes welcome = wire::EncodeWelcome(2, 1, Described("Liar"), {{1, 0, "Liar"}});
                liar->Send(e.connection, welcome.data(), welcome.size());
            }
        }
    });
    std::unique_ptr<Session> client = JoinSession(address, kDefaultPort, "Bert", 0, 3000);
    done = true;
    hostSide.join();
    // Checked only after the thread has been joined: leaving the test with a running std::thread
    // object would terminate the program.
    ASSERT_NE(client, nullptr);

    // Hundreds of players, each announced twice.
    for (std::uint32_t id = 3; id < 300; ++id) {
        const Bytes joined = wire::EncodePlayerJoined(PlayerInfo{id, 0, "P"});
        liar->Send(0, joined.data(), joined.size());
        liar->Send(0, joined.data(), joined.size());
    }
    Machine bert;
    bert.session = std::move(client);
    ASSERT_TRUE(PumpUntil({&bert}, [&] {
        liar->Service(0);
        liar->TakeEvents();
        return !bert.Take(ReceivedKind::kSessionLost).empty();
    })) << "a host that keeps lying is left";
    // The player list can still be read after the session is lost, and it stayed below the limit
    // in spite of the 297 announced.
    EXPECT_LT(bert.session->GetPlayers(false).size(), kMaxPlayers);
    // A client reports as sparingly as a host does: the first bad frame and one summary.
    EXPECT_EQ(bert.Take(ReceivedKind::kBadFrame).size(), 2u);
}

TEST_F(NetTest, ListingAnswersAreRateLimited) {
    std::vector<std::unique_ptr<SessionFinder>> finders;
    for (int i = 0; i < 40; ++i) {
        finders.push_back(std::make_unique<SessionFinder>());
        // All 40 ask the same host, more than twice the 16 answers it may give here.
        ASSERT_TRUE(finders.back()->Start(Loopback(*host.session), kDefaultPort));
        finders.back()->Poll();
    }
    std::size_t answered = 0;
    // The result is not checked: fewer than 16 answers are acceptable, and then the wait simply
    // ends with the patience.
    PumpUntil({&host}, [&] {
        // Each finder keeps what it has found, so the sum starts from zero every round; adding to
        // the old one would count answers again.
        answered = 0;
        for (auto& finder : finders) {
            finder->Poll();
            answered += finder->GetFound().size();
        }
        return answered >= 16;
    });
    // Half a second more: nothing beyond this second's answers arrives.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) {
        host.Pump();
        answered = 0;
        for (auto& finder : finders) {
            finder->Poll();
            answered += finder->GetFound().size();
        }
    }
    // The lower bound only shows that the limit does not silence the host altogether.
    EXPECT_GE(answered, 1u);
    EXPECT_LE(answered, 16u);
}

}  // namespace
