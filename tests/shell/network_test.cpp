// The network session, played by several machines in one process: each
// machine is a session object of its own with its own date, made the
// program's in turn; a machine's step polls the network, runs what
// arrived, does its frame's network work and sends what it queued, so the
// shared scheduler is empty whenever another machine takes over.
#include "shell/network.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/byte_order.h"
#include "core/event_catalogue.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "frontend/front_connection.h"
#include "frontend/lobby_pages.h"
#include "game/game.h"
#include "country/country_factory.h"
#include "game/game_setup.h"
#include "shell/client.h"
#include "shell/route_setup.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "ui/chat.h"
#include "ui/question_box.h"
#include "ui/startup_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

using test::MakeDate;
using NetworkBytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The longest PumpUntil waits for its condition. A condition that comes true ends the wait at
// once, so the full five seconds are spent only when a test is about to fail.
constexpr auto kPatience = std::chrono::seconds(5);

// What a machine's global chain was given while it was the program's.
struct Seen {
    std::uint16_t type = 0;
    std::string text;         // a chat line
    std::int32_t value = 0;   // an integer event's value
    GameDate date;            // as the sender stamped it
    // Record sets this for chat and integer events alone. For a generic event, such as the start
    // of the game, it stays false, which says nothing about how the event was rebuilt.
    bool typed = false;       // rebuilt as its own class
    std::int32_t slot = -1;   // the sender's slot (-1: made here)
};

// What has to be kept apart for each machine. The session belongs to the machine and is only lent
// to the program during its turn. The current date is one value for the whole process, so Activate
// puts this copy in and Deactivate saves it back.
struct Machine {
    std::unique_ptr<CDirectPlay> session = std::make_unique<CDirectPlay>();
    GameDate date;
    std::vector<Seen> seen;

    // The matches come back as copies in the order they were recorded, so back() is the latest one
    // and the result stays usable while the machine goes on recording.
    std::vector<Seen> Of(std::uint16_t type) const {
        std::vector<Seen> of;
        for (const Seen& s : seen)
            if (s.type == type) of.push_back(s);
        return of;
    }
    const NetPlayerSlot& Slot(int i) const { return session->GetPlayerTable()[i]; }
};

// The machine whose turn it is, set by Activate and null between turns. The recording hooks are
// handed nothing but an event, so this is how they find out which machine was given it.
Machine* g_active = nullptr;

// Copies the values out instead of keeping the pointer, so a record does not depend on how long
// the event lives. The casts look at the real class of the object: an event rebuilt with the right
// type number but as a plain event would leave typed false. An event that runs outside a turn is
// not recorded.
void Record(CKVEvent* event) {
    if (g_active == nullptr) return;
    Seen seen;
    seen.type = event->GetType();
    seen.date = event->GetDate();
    seen.slot = event->GetSenderSlot();
    if (const auto* chat = dynamic_cast<const CKVChatEvent*>(event)) {
        seen.text = std::string(chat->GetText());
        seen.typed = true;
    }
    if (const auto* number = dynamic_cast<const CKVIntEvent*>(event)) {
        seen.value = number->GetValue();
        seen.typed = true;
    }
    g_active->seen.push_back(seen);
}

// Records first, so that the entry shows the event as it was delivered, then offers it to the
// lobby's table code. The answer is 0 whether or not that code took the event.
int RecordFrontEnd(CKVEvent* event) {
    Record(event);
    CFrontEndLobby::TakePlayerTableEvent(event);
    return 0;
}

int RecordGame(CKVEvent* event) {
    Record(event);
    return 0;
}

// Plays several machines on one thread by swapping the current session, date and recorder.
// Everything else, such as the scheduler, the front end, the texts and the data checksum, is
// shared by all of them, so a test has to think of which machine is active when it reads or
// changes such a thing.
class NetworkTest : public test::EngineStateTest {
protected:
    // The event builders are process-wide, so those left from an earlier test are cleared before
    // this one registers its own. The two recording hooks go in after ConnectEventRoutes, so that
    // they replace whatever it connected in those places.
    NetworkTest() {
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
        GetEventRoutes().frontEnd = RecordFrontEnd;
        GetEventRoutes().game = RecordGame;
        // The network object exists; the machines bring their own session
        // objects.
        CreateNetwork();
        // The exchange hands back the session it takes out, and the caller then owns it, hence the
        // delete. From here on there is no current session until a machine is activated.
        delete ExchangeDirectPlay(nullptr);
        // Makes the front end report an active page, one of the two conditions under which Step
        // lets the host update the player list. A test that moves on to a game turns it off again.
        frontEnd.SetActivePage(true);
        CNewText* texts = CreateTextDatabase();
        AddText(texts, "JOINMPGAME", "%s joined");
        AddText(texts, "LEFTMPGAME", "%s left");
        AddText(texts, "CLIENTLEFT", "%s (%s) left the game");
        AddText(texts, "HOSTLEFT", "The host left");
    }
    // The body runs before the members are destroyed, so the program lets go of any machine's
    // session while that session still exists. Its pointer is not deleted here, because the
    // machine owns it.
    ~NetworkTest() override {
        g_active = nullptr;
        ExchangeDirectPlay(nullptr);
        DestroyTextDatabase();
        ResetEventBuilders();
    }

    // The copy has one byte more than the text for the closing zero. It is handed to the text
    // database and nothing in the fixture deletes it.
    static void AddText(CNewText* texts, const char* key, const char* text) {
        char* copy = new char[std::strlen(text) + 1];
        std::strcpy(copy, text);
        texts->Add(key, copy);
    }

    // Each machine has its own allocation, so the reference stays valid when later machines make
    // the vector grow, and ends when the machine is erased. The port is 0 until Host has run, so
    // the host has to be added before its clients.
    Machine& AddMachine() {
        machines.push_back(std::make_unique<Machine>());
        machines.back()->session->SetPort(port);
        return *machines.back();
    }

    // Pairs with Deactivate, and turns may not be nested. The session returned by the exchange is
    // ignored because the turn before has already left none. Without the date from the machine,
    // its events would be stamped with the date of whichever machine ran last.
    void Activate(Machine& machine) {
        ExchangeDirectPlay(machine.session.get());
        SetCurrentDate(machine.date);
        g_active = &machine;
    }
    // The date is read back first, because what ran in this turn may have moved it and the next
    // Activate overwrites it.
    void Deactivate(Machine& machine) {
        machine.date = GetCurrentDate();
        g_active = nullptr;
        ExchangeDirectPlay(nullptr);
    }

    // One pass of a machine: what arrived runs, the lobby's and the
    // frame's network work is done, and what it queued goes out.
    void Step(Machine& machine) {
        Activate(machine);
        // Arrivals are taken in before the scheduler runs, so a message is received and acted on
        // in the same turn.
        PollNetwork();
        if (booting) StepSessionBootUp();
        GetScheduler().RunReadyEvents();
        // The boot-up step is taken again because the events that have just run may have changed
        // what it waits for. Otherwise the change would be noticed a whole round later.
        if (booting) StepSessionBootUp();
        // Keeping the list is the host's work, and only while a page is active. Whatever it queues
        // is run and sent by the lines below, within this same turn.
        if (machine.session->IsHost() && frontEnd.HasActivePage()) machine.session->UpdatePlayerList();
        GetScheduler().RunReadyEvents();
        // Has to come before Deactivate, since the packets go out through the current session.
        // Left until later, they would meet no session or leave through the next machine's.
        GetScheduler().FlushOutgoingEvents();
        Deactivate(machine);
    }

    // Runs something as a machine, then sends what it queued.
    void As(Machine& machine, const std::function<void()>& work) {
        // Unlike Step this does not poll, so nothing that is waiting on the network gets mixed
        // into the work. Events the work queues also run on this machine before they are sent.
        Activate(machine);
        work();
        GetScheduler().RunReadyEvents();
        GetScheduler().FlushOutgoingEvents();
        Deactivate(machine);
    }

    // Each round steps all machines in order and only then asks the condition. At that moment no
    // machine is active, so a condition that needs the current session has to activate one itself,
    // as the one in ListSessions does. The pause leaves the transports time to deliver. False
    // means that time ran out.
    bool PumpUntil(const std::function<bool()>& done) {
        const Clock::time_point deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            for (auto& machine : machines) Step(*machine);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Pumps for a short while whatever happens (to show that something
    // does not arrive).
    void PumpAWhile() {
        // The absence of a message cannot be waited for, so this always takes its full time,
        // unlike PumpUntil.
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(150);
        while (Clock::now() < end) {
            for (auto& machine : machines) Step(*machine);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Machine& Host(const char* name) {
        Machine& host = AddMachine();
        // Port 0 asks the system for any free port, so runs side by side do not collide. The port
        // really given is read back once the session is hosted, and AddMachine and ListSessions
        // pass it on to the clients.
        host.session->SetPort(0);
        EXPECT_TRUE(host.session->HostSession(name));
        port = host.session->GetSession()->GetPort();
        return host;
    }

    // Lists the sessions at the loopback address until one answers.
    bool ListSessions(Machine& client) {
        client.session->SetPort(port);
        if (!client.session->InitializeConnection("127.0.0.1")) return false;
        // One request is not enough: the answer can come only after the host has had a turn. So
        // the condition asks again in every round and looks at the count each time. An address
        // that is turned down ends the listing above without any pumping.
        return PumpUntil([&] {
            Activate(client);
            client.session->EnumerateSessions();
            Deactivate(client);
            return client.session->GetSessionCount() > 0;
        });
    }

    // Joins while the host's transport answers on another thread.
    std::int32_t JoinServed(Machine& host, Machine& client, const char* name) {
        // JoinSession waits for the host's answer, and on a single thread nobody would be there to
        // give it. The second thread serves only the host's transport and is joined before
        // returning, so that later steps use the transport from one thread again. The join always
        // takes entry 0, so ListSessions has to have succeeded before.
        std::atomic<bool> done{false};
        std::thread serve([&] {
            while (!done) host.session->GetSession()->Service(1);
        });
        const std::int32_t result = client.session->JoinSession(0, name);
        done = true;
        serve.join();
        return result;
    }

    // A transport of its own joined to the host's session (a machine that
    // need not follow the game's rules), while the host answers.
    std::unique_ptr<platform::net::Session> JoinBareTransport(const char* name) {
        // The host has to be machines[0]. The session returned is not one of the machines, so
        // pumping does not drive it: the test has to call Service on it when its own traffic must
        // move. It is null when the join fails.
        std::atomic<bool> joined{false};
        std::thread serve([&] {
            while (!joined) machines[0]->session->GetSession()->Service(1);
        });
        std::unique_ptr<platform::net::Session> session =
            platform::net::JoinSession("127.0.0.1:" + std::to_string(port), port, name, 0);
        joined = true;
        serve.join();
        return session;
    }

    // A lobby of the host and clients with the names given, every table
    // filled on every machine.
    void OpenLobby(const std::vector<const char*>& names) {
        // The host goes first and the clients join one after another, so the place of a name in
        // the list is also its slot. The joins serve the transport alone; the tables are filled by
        // the pumping at the end.
        Host(names[0]);
        for (std::size_t i = 1; i < names.size(); ++i) {
            Machine& client = AddMachine();
            ASSERT_TRUE(ListSessions(client));
            ASSERT_EQ(JoinServed(*machines[0], client, names[i]), 0) << names[i];
        }
        ASSERT_TRUE(PumpUntil([&] { return TablesAgree(names.size()); }));
    }

    // Holds every machine's table against the host's: the count, and for each used slot the id and
    // the name. Flags, country and readiness are not compared. The host is checked too, which is
    // what ties the shared count to the number asked for.
    bool TablesAgree(std::size_t players) const {
        const Machine& host = *machines[0];
        for (const auto& machine : machines) {
            if (machine->session->GetPlayerCount() != static_cast<std::int32_t>(players)) return false;
            for (std::size_t i = 0; i < players; ++i) {
                const NetPlayerSlot& slot = machine->Slot(static_cast<int>(i));
                const NetPlayerSlot& truth = host.Slot(static_cast<int>(i));
                if (slot.playerId != truth.playerId || slot.name != truth.name) return false;
            }
        }
        return true;
    }

    std::vector<std::string> Names(const Machine& machine) const {
        std::vector<std::string> names;
        for (int i = 0; i < machine.session->GetPlayerCount(); ++i) names.push_back(machine.Slot(i).name);
        return names;
    }

    test::DataFolder data;
    CNewFrontEnd frontEnd;
    CKVClient client;
    // Declared after the front end and the client, so it is destroyed before them and the sessions
    // close while both still exist.
    std::vector<std::unique_ptr<Machine>> machines;
    std::uint16_t port = 0;
    // Makes Step take the boot-up steps. Each session has a booting state of its own besides this,
    // and a test of the handshake has to set both.
    bool booting = false;
};

// ---- The lobby -----------------------------------------------------------------

TEST_F(NetworkTest, TwoMachinesHostListAndJoinWithMirroredSlots) {
    OpenLobby({"Anna", "Bert"});
    const Machine& host = *machines[0];
    const Machine& bert = *machines[1];
    EXPECT_TRUE(host.session->IsHost());
    EXPECT_FALSE(bert.session->IsHost());
    EXPECT_EQ(Names(bert), (std::vector<std::string>{"Anna", "Bert"}));
    EXPECT_EQ(host.session->GetLocalPlayerIndex(), 0) << "the host is slot 0";
    EXPECT_EQ(bert.session->GetLocalPlayerIndex(), 1);
    // A machine finds itself by its player id. The flags would not do, as the check on Bert's copy
    // below shows: he holds the host's table, in which he is a remote player.
    EXPECT_EQ(bert.Slot(1).playerId, bert.session->GetLocalPlayerId());
    EXPECT_EQ(host.Slot(0).playerFlags, platform::net::kPlayerLocal);
    EXPECT_EQ(host.Slot(1).playerFlags, platform::net::kPlayerRemote);
    EXPECT_EQ(bert.Slot(1).playerFlags, platform::net::kPlayerRemote) << "the host's flags travel";

    // The host heard the join (chat line, notice) while its lobby showed.
    ASSERT_EQ(host.Of(APPMSG_CHATSTRING).size(), 1u);
    // The fixture's JOINMPGAME text, "%s joined", filled with the name. There is just one line, so
    // the host's own arrival was not announced.
    EXPECT_EQ(host.Of(APPMSG_CHATSTRING)[0].text, "Bert joined");
    EXPECT_EQ(host.Of(_CKVEVT_NETWORK_NOTICE_).size(), 1u);
}

TEST_F(NetworkTest, FourMachinesAgreeAndALeavingClientCompactsTheSlots) {
    OpenLobby({"Anna", "Bert", "Cleo", "Dirk"});
    machines[1]->session->CloseSession();
    // Bert closes his session first and so leaves while his machine still exists. After the erase
    // Cleo is machines[1] and Dirk machines[2], which is how the checks below count them.
    machines.erase(machines.begin() + 1);

    ASSERT_TRUE(PumpUntil([&] { return TablesAgree(3); }));
    for (const auto& machine : machines)
        EXPECT_EQ(Names(*machine), (std::vector<std::string>{"Anna", "Cleo", "Dirk"}));
    EXPECT_EQ(machines[2]->session->GetLocalPlayerIndex(), 2) << "Dirk moved down a place";
    EXPECT_TRUE(machines[0]->Slot(3).name.empty()) << "the freed slot is empty";
    const std::vector<Seen> chat = machines[1]->Of(APPMSG_CHATSTRING);
    // Lines about those who joined may stand before this one, so only the last is looked at.
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.back().text, "Bert left");
}

TEST_F(NetworkTest, ASessionWithoutAHostNameIsZrkAndOnlyMatchingDataIsOffered) {
    // The checksum pair is one setting for the whole process, so what counts is when it is read.
    // The host puts 111 and 5 into its session description here. The 222 set later changes only
    // what the client compares with it.
    SetDataChecksum(111, 5);
    Machine& host = Host(nullptr);
    EXPECT_EQ(host.session->GetSessionDescription().name, "ZRK");
    EXPECT_EQ(host.session->GetSessionDescription().user1, 111u);
    EXPECT_EQ(host.session->GetSessionDescription().user2, 5u);

    // The local-network page is shown; it brings a session object of its
    // own, which goes at once: the machines bring theirs.
    frontEnd.SetCurrentPage(std::make_unique<CFrontEndIpx>());
    delete ExchangeDirectPlay(nullptr);
    auto& page = static_cast<CFrontEndIpx&>(*frontEnd.GetCurrentPage());
    CDropDown& listed = page.GetSessionDropDown();
    Machine& client = AddMachine();
    SetDataChecksum(222, 5);  // the client's data differ
    ASSERT_TRUE(ListSessions(client));
    EXPECT_EQ(client.session->GetSessionEntry(0)->description.name, "ZRK");
    ASSERT_EQ(listed.GetList()->GetCount(), 1);
    // The same pointer is read again after the second listing. That holds only as long as a new
    // listing updates the line in place and does not build another.
    auto* line = dynamic_cast<CSelectableListBoxString*>(listed.GetList()->GetHead()->item);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetText(), "ZRK");
    EXPECT_EQ(line->GetFlag(), 0) << "a line that cannot be chosen";
    EXPECT_EQ(line->value, -1);
    EXPECT_EQ(listed.GetSelectedValue(), -1);

    // Now both numbers match, 111 and 5 on either side. The line becomes selectable and its value
    // turns from -1 into 0, the index of the session entry to join.
    SetDataChecksum(111, 5);
    Activate(client);
    client.session->EnumerateSessions();
    Deactivate(client);
    ASSERT_EQ(listed.GetList()->GetCount(), 1);
    EXPECT_STREQ(line->GetText(), "ZRK");
    EXPECT_EQ(line->GetFlag(), 1) << "the same data: it may be chosen";
    EXPECT_EQ(line->value, 0);
    EXPECT_EQ(listed.GetSelectedValue(), -1) << "until the player chooses it";
    // This gives the page up, so the references to its drop-down and line must not be used after
    // it. The active state is then set again for the joins that follow.
    frontEnd.SetCurrentPage(nullptr);
    frontEnd.SetActivePage(true);

    // The list holds one entry, so index 5 lies outside it. The address below fails for another
    // reason: a port has 16 bits, and 99999 is more than 65535.
    EXPECT_EQ(client.session->JoinSession(5, "Nobody"), kJoinSessionFailed) << "no such entry";
    EXPECT_FALSE(client.session->InitializeConnection("host:99999"));
    EXPECT_EQ(client.session->GetLastResult(), NetResult::kBadAddress);
}

// ---- Events ---------------------------------------------------------------------

// ---- Chat ----------------------------------------------------------------------

// A chat line a country of some machine was given.
struct ChatSeen {
    const Machine* machine = nullptr;
    std::int32_t country = -1;
    std::int32_t sender = -2;
    std::string text;
};
// One list for all machines, because the countries below are shared by all of them. Each part of a
// test clears it before sending the next line.
std::vector<ChatSeen> g_chatSeen;

// Countries 0 to 7 of every machine: they note the chat lines they get.
class ChatCountry : public CKVStaticObject {
public:
    // The country object cannot tell whose country it is, so the active machine is noted with the
    // line. Other events are answered with 3 as well, but leave no note.
    int HandleEvent(CKVEvent* event) override {
        if (const auto* chat = dynamic_cast<const CKVChatEvent*>(event))
            g_chatSeen.push_back({g_active, chat->GetTarget().id, chat->GetRecord().sender, std::string(chat->GetText())});
        return 3;
    }
};
// Static, so the pointers given out by the country route stay valid however long that route is
// kept.
std::array<ChatCountry, 8> g_chatCountries;

TEST_F(NetworkTest, AChatLineReachesOnlyThePlayersChosenForIt) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    // Looks the country up by index and answers null outside 0 to 7. The countries given to the
    // slots below are 5, 6 and 7, so all three are found.
    GetEventRoutes().country = [](std::int32_t index) -> CKVStaticObject* {
        return index >= 0 && index < 8 ? &g_chatCountries[static_cast<std::size_t>(index)] : nullptr;
    };
    g_chatSeen.clear();
    // The countries are written straight into every machine's table, as no choice of country is
    // played here: Anna gets 5, Bert 6 and Cleo 7 on all three machines.
    for (auto& machine : machines)
        for (std::int32_t i = 0; i < 3; ++i) machine->session->GetSlot(i)->country = 5 + i;
    Machine& bert = *machines[1];
    // Unless the player chooses, a line goes to every other player.
    As(bert, [] { SendChatLine("hello all"); });
    ASSERT_TRUE(PumpUntil([&] { return g_chatSeen.size() >= 2; }));
    // Two lines are enough to end the wait, so the extra pumping gives a third one the chance to
    // show up. Only after that does a count of exactly two mean anything.
    PumpAWhile();
    ASSERT_EQ(g_chatSeen.size(), 2u);
    for (const auto& seen : g_chatSeen) {
        EXPECT_NE(seen.machine, &bert) << "the sender is no recipient of its own line";
        EXPECT_EQ(seen.text, "hello all");
    }
    g_chatSeen.clear();

    // The choice is read from the sender's own table, so only Bert's copy is changed. All slots
    // are cleared first, since by default they were chosen.
    for (std::int32_t i = 0; i < 3; ++i) bert.session->GetSlot(i)->chatRecipient = 0;
    bert.session->GetSlot(0)->chatRecipient = 1;
    As(bert, [] { SendChatLine("psst"); });
    ASSERT_TRUE(PumpUntil([&] { return !g_chatSeen.empty(); }));
    PumpAWhile();
    ASSERT_EQ(g_chatSeen.size(), 1u) << "Cleo was not chosen";
    EXPECT_EQ(g_chatSeen[0].machine, machines[0].get());
    EXPECT_EQ(g_chatSeen[0].country, 5) << "addressed to Anna's country";
    EXPECT_EQ(g_chatSeen[0].sender, 1) << "from Bert's slot";
    EXPECT_EQ(g_chatSeen[0].text, "psst");

    g_chatSeen.clear();
    bert.session->GetSlot(0)->chatRecipient = 0;
    As(bert, [] { SendChatLine("to nobody"); });
    PumpAWhile();
    EXPECT_TRUE(g_chatSeen.empty()) << "a line to none reaches no other machine";

    // A line that claims another sender's slot is refused.
    data.StartModLog();
    As(bert, [] {
        // The last argument is the sender's slot. It says 2, which is Cleo's, while the packet
        // comes from Bert in slot 1. The event is sent straight to Anna, so the refusal can only
        // come from her side.
        CKVChatEvent forged(CKVID{kIdTypeCountry, 5}, "from Cleo", 2);
        SendNetEventToPlayer(GetDirectPlay()->GetPlayerTable()[0].playerId, CKVNetEvent(forged));
    });
    PumpAWhile();
    EXPECT_TRUE(g_chatSeen.empty());
    EXPECT_NE(data.TakeModLog().find("it speaks for another player"), std::string::npos);
}

TEST_F(NetworkTest, EventsArriveAsTheSameTypedEventsInOrderStampedWithTheSendersDate) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    Machine& bert = *machines[1];
    // As makes this the current date before the events are created. Anna and Cleo keep their own
    // dates, so finding this one on the arrived events shows that the stamp travelled with them.
    bert.date = MakeDate(12, 3, 1500);
    As(bert, [] {
        for (int i = 0; i < 20; ++i) QueueEvent(new CKVIntEvent(_CKVEVT_CHECK_ECO_DATA_, kGlobalID, i));
        // Sent last as an end marker: since events arrive in order, a machine that has the chat
        // line has been given the twenty numbers too.
        QueueEvent(new CKVChatEvent(kGlobalID, "hello all", 1));
    });
    auto arrived = [](const Machine& machine) { return machine.Of(APPMSG_CHATSTRING).size() >= 1; };
    ASSERT_TRUE(PumpUntil([&] { return arrived(*machines[0]) && arrived(*machines[2]); }));

    for (const Machine* machine : {machines[0].get(), machines[2].get()}) {
        const std::vector<Seen> numbers = machine->Of(_CKVEVT_CHECK_ECO_DATA_);
        ASSERT_EQ(numbers.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(numbers[static_cast<std::size_t>(i)].typed);
            EXPECT_EQ(numbers[static_cast<std::size_t>(i)].value, i) << "in the order sent";
            EXPECT_EQ(numbers[static_cast<std::size_t>(i)].date, MakeDate(12, 3, 1500));
        }
        const Seen chat = machine->Of(APPMSG_CHATSTRING).back();
        EXPECT_TRUE(chat.typed);
        EXPECT_EQ(chat.text, "hello all");
        EXPECT_EQ(chat.slot, 1) << "Bert's slot goes with what he sent";
    }
    // Twenty and not forty: the sender runs each event once when it queues it, and nothing comes
    // back to him from the network.
    EXPECT_EQ(bert.Of(_CKVEVT_CHECK_ECO_DATA_).size(), 20u) << "run on the sender too, once";
    EXPECT_EQ(bert.Of(_CKVEVT_CHECK_ECO_DATA_).back().slot, -1) << "made on his own machine";
}

TEST_F(NetworkTest, TheLocalClientAdvancesTheDateOnEveryMachine) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    for (auto& machine : machines) machine->date = MakeDate(1, 0, 1500);
    // The value is the number of days to move on, so day 1 becomes day 4. It is queued on the host
    // alone; the other two machines reach the same date through the network, and each keeps its
    // own copy when its turn ends.
    As(*machines[0], [] { QueueEvent(new CKVIntEvent(_CKVEVT_TIMER_DATE_, kClientID, 3)); });
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& machine : machines)
            if (machine->date != MakeDate(4, 0, 1500)) return false;
        return true;
    }));
}

// ---- The boot-up handshake ----------------------------------------------------------

TEST_F(NetworkTest, TheGameStartsTogetherAndItsTimerWhenEveryoneHasPressedStart) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    // Every machine has built its game and is booting.
    CKVGame game;
    // One game object stands in for that of every machine, so all of them report the same value.
    // The host stores it for each slot, where the checks below find 77.
    game.SetConsistencyValue(77);
    frontEnd.SetActivePage(false);
    for (auto& machine : machines) machine->session->SetBooting(true);
    booting = true;

    ASSERT_TRUE(PumpUntil([&] {
        for (auto& machine : machines)
            if (machine->Of(_CKVEVT_GAME_STARTED_).empty()) return false;
        return true;
    }));
    // The boot-up steps end here, so the remaining rounds only carry messages.
    booting = false;
    for (auto& machine : machines) {
        EXPECT_FALSE(machine->session->IsBooting());
        EXPECT_EQ(machine->Of(_CKVEVT_GAME_STARTED_).size(), 1u);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(machines[0]->Slot(i).ready, 1) << i;
        EXPECT_EQ(machines[0]->Slot(i).reportedValue, 77) << i;
    }

    // Joining is closed now.
    EXPECT_FALSE(machines[0]->session->GetSession()->GetDescription().AcceptsPlayers());
    // The refusal has to come from the host's transport, so it is served from a second thread as
    // in JoinServed. No machine is stepped until that thread has been joined.
    std::atomic<bool> refused{false};
    std::thread serve([&] {
        while (!refused) machines[0]->session->GetSession()->Service(1);
    });
    EXPECT_EQ(platform::net::JoinSession("127.0.0.1:" + std::to_string(port), port, "Late", 0, 2000),
              nullptr);
    refused = true;
    serve.join();

    // Two of three press start: nothing yet; the third: the timer starts
    // everywhere.
    As(*machines[0], [] { CStartupBox().PressStart(); });
    As(*machines[1], [] { CStartupBox().PressStart(); });
    PumpAWhile();
    for (auto& machine : machines) EXPECT_TRUE(machine->Of(_CKVEVT_START_GAME_TIMER_).empty());
    As(*machines[2], [] { CStartupBox().PressStart(); });
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& machine : machines)
            if (machine->Of(_CKVEVT_START_GAME_TIMER_).empty()) return false;
        return true;
    }));
    // Lets a repeated start arrive, if there were one, before the count of exactly one is checked.
    PumpAWhile();
    for (auto& machine : machines) EXPECT_EQ(machine->Of(_CKVEVT_START_GAME_TIMER_).size(), 1u);
}

TEST_F(NetworkTest, InAGameALeavingClientStaysInItsSlotAndTheHostLeavingAsksTheQuestion) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    CKVGame game;
    frontEnd.SetActivePage(false);
    // Set in the host's table so that the departure has something to clear. The check further down
    // finds Cleo's slot back at 0 although it is still counted.
    for (int i = 0; i < 3; ++i) machines[0]->session->GetPlayerTable()[i].ready = 1;

    machines[2]->session->CloseSession();
    ASSERT_TRUE(PumpUntil([&] { return !machines[0]->Of(APPMSG_CHATSTRING).empty(); }));
    // The text has two places, the name and the country. No country was chosen in this test, and
    // the second comes out as three dashes.
    EXPECT_EQ(machines[0]->Of(APPMSG_CHATSTRING).back().text, "Cleo (---) left the game");
    EXPECT_EQ(machines[0]->session->GetPlayerCount(), 3) << "the slot stays in a game";
    EXPECT_EQ(machines[0]->Slot(2).ready, 0);
    EXPECT_EQ(CQuestionBox::GetLastAsked(), "") << "the host goes on";

    // The question last asked is kept once for the whole process, which is why it was checked to
    // be empty before this. Bert is now the only machine still in the session, so the new question
    // is his.
    machines[0]->session->CloseSession();
    ASSERT_TRUE(PumpUntil([&] { return !CQuestionBox::GetLastAsked().empty(); }));
    EXPECT_EQ(CQuestionBox::GetLastAsked(), "HOST_DROP_MSG_CLIENT");
    EXPECT_EQ(machines[1]->Of(APPMSG_CHATSTRING).back().text, "The host left");
}

TEST_F(NetworkTest, ALostSessionInTheLobbyTellsTheFrontEnd) {
    OpenLobby({"Anna", "Bert"});
    // The host's session is destroyed without a call to CloseSession. The machine has to be erased
    // as well, because Step would use its missing session. Bert then becomes machines[0].
    machines[0]->session.reset();
    machines.erase(machines.begin());
    ASSERT_TRUE(PumpUntil([&] { return machines[0]->session->GetPlayerCount() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return !machines[0]->Of(_CKVEVT_SESSION_REMOVED_).empty(); }));
    EXPECT_EQ(Names(*machines[0]), std::vector<std::string>{"Bert"});
}

// ---- A hostile player -------------------------------------------------------------

NetworkBytes Packet(const CKVEvent& event) {
    const CKVNetEvent packet(event);
    return NetworkBytes(packet.GetPacket(), packet.GetPacket() + packet.GetPacketSize());
}

TEST_F(NetworkTest, AHostilePlayerCannotChangeTheHonestMachines) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    // Mallory joins with a transport of her own and sends what she likes.
    std::unique_ptr<platform::net::Session> mallory = JoinBareTransport("Mallory");
    ASSERT_NE(mallory, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return TablesAgree(4); }));
    const std::uint32_t malloryId = mallory->GetLocalPlayerId();
    const std::uint32_t bertId = machines[1]->session->GetLocalPlayerId();

    data.StartModLog();
    std::vector<NetworkBytes> hostile;
    // The fixed seed gives the same noise on every run, since the standard defines this
    // generator's output. The sizes begin at zero bytes, so packets too small to hold an event are
    // among them.
    std::mt19937 random(12);
    for (std::size_t size : {0u, 3u, 4u, 17u, 64u, 300u}) {
        NetworkBytes noise(size);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        hostile.push_back(noise);
    }
    // A chat line whose count claims more than the packet holds.
    NetworkBytes chat = Packet(CKVChatEvent(kGlobalID, "hi", 4));
    // Overwrites the text count with 5000 while the packet keeps the size it had for "hi". A
    // reader that believed the count would run far past its end.
    WriteU16LE(chat.data() + 4 + 20, 5000);
    hostile.push_back(chat);
    // The host's announcements, forged: a player record, the game's start,
    // the date, a cheat, the session's end.
    auto forgedPlayer = CKVSendPlayerEvent(_CKVEVT_PLAYER_DATA_);
    PlayerDataRecord record;
    // Were this taken, Bert's slot would carry Mallory's id and a new name, and the count of 2
    // would shorten the table of four. The names checked at the end would show either.
    record.slot = 1;
    record.playerId = malloryId;
    std::strcpy(record.name, "Owned");
    record.playerCount = 2;
    record.WriteTo(forgedPlayer.GetRecord().playerRecord);
    hostile.push_back(Packet(forgedPlayer));
    hostile.push_back(Packet(CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID)));
    hostile.push_back(Packet(CKVIntEvent(_CKVEVT_TIMER_DATE_, kClientID, 10)));
    hostile.push_back(Packet(CKVGenericEvent(_CKVEVT_ENABLE_GODMODE_, kGlobalID)));
    hostile.push_back(Packet(CKVGenericEvent(_CKVEVT_SESSION_REMOVED_, kGlobalID)));
    // A country choice claiming the host's flag, and one for Bert.
    CKVSetCountryEvent hostFlag(APPMSG_COUNTRY);
    // The id is her own, so the only false part is the host flag. The next one is the reverse: no
    // flag, but the id of another player, with 66 as the country he would get.
    hostFlag.GetRecord().values[0] = static_cast<std::int32_t>(malloryId);
    hostFlag.GetRecord().isHost = 1;
    hostile.push_back(Packet(hostFlag));
    CKVSetCountryEvent forBert(APPMSG_COUNTRY);
    forBert.GetRecord().values[0] = static_cast<std::int32_t>(bertId);
    forBert.GetRecord().values[1] = 66;
    hostile.push_back(Packet(forBert));
    // Slots outside the table, or another player's.
    CKVBootUpEvent start(_CKVEVT_PLAYER_START_);
    start.GetRecord().player = 40;
    hostile.push_back(Packet(start));
    CKVBootUpEvent ready(_CKVEVT_BOOTUP_READY_);
    // This record carries a player id where the start record above carries a slot. The two kinds
    // need different checks, so both are tried.
    ready.GetRecord().player = static_cast<std::int32_t>(bertId);
    hostile.push_back(Packet(ready));
    // The value of a ping is the slot it speaks for: 99 is outside the table, and the 1 below is
    // Bert's.
    hostile.push_back(Packet(CKVIntEvent(_CKVEVT_PING_, kClientID, 99)));
    hostile.push_back(Packet(CKVIntEvent(_CKVEVT_PING_, kClientID, 1)));
    // Then one honest line of her own.
    hostile.push_back(Packet(CKVChatEvent(kGlobalID, "just chatting", 3)));

    // Sent over one connection in this order, with the honest line at the end. Once a machine has
    // heard that line, it has dealt with everything before it.
    for (const NetworkBytes& bytes : hostile)
        ASSERT_EQ(mallory->Send(platform::net::kAllPlayers, bytes.data(), bytes.size()),
                  platform::net::SendResult::kSent);
    auto heard = [](const Machine& machine) {
        for (const Seen& s : machine.Of(APPMSG_CHATSTRING))
            if (s.text == "just chatting") return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return heard(*machines[0]) && heard(*machines[1]) && heard(*machines[2]); }))
        << "the host keeps running and passes honest lines on";
    mallory->Service(0);

    // Mallory is still counted: this handful of refusals stays below the number after which a
    // player is dropped.
    ASSERT_TRUE(TablesAgree(4));
    for (const auto& machine : machines) {
        EXPECT_EQ(Names(*machine), (std::vector<std::string>{"Anna", "Bert", "Cleo", "Mallory"}));
        EXPECT_EQ(machine->Slot(1).country, -1) << "nobody chooses for Bert";
        EXPECT_TRUE(machine->Of(_CKVEVT_GAME_STARTED_).empty());
        EXPECT_TRUE(machine->Of(_CKVEVT_TIMER_DATE_).empty());
        EXPECT_TRUE(machine->Of(_CKVEVT_ENABLE_GODMODE_).empty());
        EXPECT_TRUE(machine->Of(_CKVEVT_SESSION_REMOVED_).empty());
        EXPECT_EQ(machine->Slot(1).ready, 0);
        EXPECT_TRUE(machine->session->IsInSession());
    }

    const std::string log = data.TakeModLog();
    // Anna, Bert and Cleo write into one log, so three stands for one refusal on each machine. The
    // counts are lower bounds because some messages are refused with the same words.
    EXPECT_GE(test::CountOf(log, "too short for an event"), 3u) << log;
    EXPECT_GE(test::CountOf(log, "(_CKVEVT_PLAYER_DATA_) from player 4 dropped: only the host sends it"), 3u);
    EXPECT_GE(test::CountOf(log, "( _CKVEVT_GAME_STARTED_ ) from player 4 dropped: only the host sends it"), 3u);
    EXPECT_GE(test::CountOf(log, "(_CKVEVT_ENABLE_GODMODE_) from player 4 dropped"), 3u);
    EXPECT_GE(test::CountOf(log, "it claims to come from the host"), 3u);
    EXPECT_GE(test::CountOf(log, "it speaks for another player"), 3u);
    EXPECT_GE(test::CountOf(log, "its slot is outside the player table"), 2u);
    EXPECT_GE(test::CountOf(log, "its count"), 3u);
}

TEST_F(NetworkTest, WhatAServerPostsOnlyToItselfIsNeverTakenFromAPlayer) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    data.StartModLog();
    As(*machines[1], [] {
        // Six single sends and two from the loop make the eight events counted below. The chat
        // line queued after them marks the end, so that the wait has something that does arrive.
        SendEventNow(new CKVUnitServerMoveUpdateEvent());
        SendEventNow(new CKVUnitEvent(_CKVEVT_PACIFY_NATIVE_, kNativesServerID, CKVID{4712, 1}));
        // The leader server's deaths, arrivals, new leaders and successors.
        SendEventNow(new CKVRequestReplacementLeaderEvent());
        SendEventNow(new CKVRequestLeaderEvent(_CKVEVT_REQUEST_NEW_LEADER_, kLeaderServerID));
        SendEventNow(new CKVLeaderEvent(_CKVEVT_ARRIVE_LEADER_, kLeaderServerID));
        SendEventNow(new CKVMonarchEvent(_CKVEVT_REQUEST_REPLACEMENT_MONARCH_, kLeaderServerID, CKVID{6, 1}, 1));
        for (std::uint16_t natives : {_CKVEVT_REQUEST_CONQUISTADOR_TEST_, _CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_})
            SendEventNow(new CKVProvEvent(natives, kNativesServerID, 2));
        QueueEvent(new CKVChatEvent(kGlobalID, "after", 1));
    });
    auto heard = [](const Machine& machine) { return !machine.Of(APPMSG_CHATSTRING).empty(); };
    ASSERT_TRUE(PumpUntil([&] { return heard(*machines[0]) && heard(*machines[2]); }));
    const std::string log = data.TakeModLog();
    // Each of the two other machines refuses all eight.
    EXPECT_EQ(test::CountOf(log, "a server posts it only to itself"), 16u) << log;
}

TEST_F(NetworkTest, EveryCombatEventButTheAssaultOrderComesOnlyFromTheHost) {
    OpenLobby({"Anna", "Bert", "Cleo"});
    data.StartModLog();
    As(*machines[1], [] {
        const CKVID combat{4712, 77};
        const GameDate today = GetCurrentDate();
        // The count of fourteen: six from this loop, three from the next, two retreats, two
        // results and the fortress unit. With two receivers that gives the 28 refusals checked at
        // the end.
        for (std::uint16_t type : {_CKVEVT_COMBAT_CREATE_, _CKVEVT_COMBAT_DELETE_, _CKVEVT_COMBAT_PHASE_,
                                   _CKVEVT_COMBAT_STARTED_, _CKVEVT_COMBAT_ENDED_, _CKVEVT_SIEGE_CHANGEMODE_})
            SendEventNow(new CKVCombatEvent(type, combat, 1, combat, today));
        for (std::uint16_t type : {28, 29, 30}) SendEventNow(new CKVCombatUnitEvent(type, combat));
        SendEventNow(new CKVRetreatEvent(combat));
        auto* now = new CKVRetreatEvent(combat);
        // The constructor sets the ordinary retreat type. Changing the type in the record makes
        // the same class travel as the other kind.
        now->GetRecord().type = _CKVEVT_COMBAT_RETREAT_NOW_;
        SendEventNow(now);
        SendEventNow(new CKVCombatResultEvent(combat));
        SendEventNow(new CKVSiegeResultEvent(combat));
        SendEventNow(new CKVCreateFortressUnitEvent(combat, combat, 0, CKVID{4712, 78}, kNullID, 1000, 0, 0));
        QueueEvent(new CKVChatEvent(kGlobalID, "after", 1));
    });
    auto heard = [](const Machine& machine) { return !machine.Of(APPMSG_CHATSTRING).empty(); };
    ASSERT_TRUE(PumpUntil([&] { return heard(*machines[0]) && heard(*machines[2]); }));
    const std::string log = data.TakeModLog();
    // The host and Cleo each refuse the fourteen kinds.
    for (int type = 26; type <= 40; ++type) {
        if (type == _CKVEVT_SIEGE_ASSAULT_) continue;
        // The bracket closes the number, so a line is counted for exactly this type. Two are
        // expected, one from the host and one from Cleo.
        const std::string line = "Event " + std::to_string(type) + " (";
        EXPECT_EQ(test::CountOf(log, line), 2u) << type << "\n" << log;
    }
    EXPECT_EQ(test::CountOf(log, "dropped: only the host sends it"), 28u) << log;
}

TEST_F(NetworkTest, APlayerWhoseMessagesAreRefusedAgainAndAgainIsDroppedWithABoundedLog) {
    OpenLobby({"Anna", "Bert"});
    std::unique_ptr<platform::net::Session> mallory = JoinBareTransport("Mallory");
    ASSERT_NE(mallory, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return TablesAgree(3); }));
    const std::uint32_t malloryId = mallory->GetLocalPlayerId();

    data.StartModLog();
    // Forged events and packets too short for any, half and half: both
    // count, and neither is logged past the first refusals.
    const NetworkBytes forged = Packet(CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID));
    // The first four bytes of a real packet, too few for an event, so this one is refused before
    // its type can matter.
    const NetworkBytes cut(forged.begin(), forged.begin() + 4);
    for (int i = 0; i < 3 * kMaxRefusedMessages; ++i) {
        const NetworkBytes& sent = i % 2 == 0 ? forged : cut;
        mallory->Send(platform::net::kAllPlayers, sent.data(), sent.size());
    }
    ASSERT_TRUE(PumpUntil([&] {
        // Mallory is no machine of the pump, so her transport has to be driven here. Otherwise
        // what she has queued might not go out, and the host would not see enough to drop her.
        mallory->Service(0);
        return TablesAgree(2);
    })) << "the host drops her";
    EXPECT_EQ(Names(*machines[1]), (std::vector<std::string>{"Anna", "Bert"}));
    EXPECT_TRUE(machines[1]->session->IsInSession());

    const std::string log = data.TakeModLog();
    const std::string line = "from player " + std::to_string(malloryId) + " dropped";
    // There are two machines and each logs its first refusals, hence twice the limit. The message
    // that she was dropped is expected only once, because dropping a player is the host's
    // decision.
    EXPECT_LE(test::CountOf(log, line) + test::CountOf(log, "too short for an event"),
              static_cast<std::size_t>(2 * kLoggedRefusals))
        << "at most the first refusals on each machine\n" << log;
    EXPECT_GE(test::CountOf(log, "too short for an event"), 1u) << log;
    EXPECT_EQ(test::CountOf(log, "Player " + std::to_string(malloryId) + " dropped after"), 1u) << log;
    EXPECT_GE(test::CountOf(log, "further ones are not logged"), 1u);
}

// Messages each honest on its own but sent without end: file requests
// naming another player's slot, and chat lines faster than anyone reads.
// Each counts as refused, so the sender is dropped and the log stays short.
TEST_F(NetworkTest, AFloodOfFileRequestsOrChatLinesEndsWithTheSenderDropped) {
    struct Flood {
        const char* label;
        // Given the sender's own slot. The chat flood uses it, so that each line is honest, while
        // the file requests ignore it and name slot 1, which is Bert's.
        std::function<NetworkBytes(std::int32_t ownSlot)> message;
    };
    const Flood floods[] = {
        {"file requests for Bert's slot",
         [](std::int32_t) { return Packet(CKVIntEvent(_CKVEVT_LOBBY_PLAYER_, kGlobalID, 1)); }},
        {"chat lines of her own", [](std::int32_t own) { return Packet(CKVChatEvent(kGlobalID, "spam", own)); }},
    };
    OpenLobby({"Anna", "Bert"});
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.label);
        std::unique_ptr<platform::net::Session> mallory = JoinBareTransport("Mallory");
        ASSERT_NE(mallory, nullptr);
        // The lobby is opened once and each flood brings a new Mallory. The one before has already
        // been dropped, so she takes slot 2 both times, the slot given to the message below.
        ASSERT_TRUE(PumpUntil([&] { return TablesAgree(3); }));
        const std::uint32_t malloryId = mallory->GetLocalPlayerId();
        // The last check counts all chat lines Bert was given, so those of the round before have
        // to go.
        machines[1]->seen.clear();

        data.StartModLog();
        const NetworkBytes sent = flood.message(2);
        for (int i = 0; i < 3 * kMaxRefusedMessages; ++i)
            mallory->Send(platform::net::kAllPlayers, sent.data(), sent.size());
        ASSERT_TRUE(PumpUntil([&] {
            mallory->Service(0);
            return TablesAgree(2);
        })) << "the host drops her";
        EXPECT_EQ(Names(*machines[1]), (std::vector<std::string>{"Anna", "Bert"}));
        const std::string log = data.TakeModLog();
        const std::string line = "from player " + std::to_string(malloryId) + " dropped";
        EXPECT_GE(test::CountOf(log, line), 1u) << log;
        EXPECT_LE(test::CountOf(log, line), static_cast<std::size_t>(2 * kLoggedRefusals)) << log;
        EXPECT_EQ(test::CountOf(log, "Player " + std::to_string(malloryId) + " dropped after"), 1u) << log;
        EXPECT_LE(machines[1]->Of(APPMSG_CHATSTRING).size(), static_cast<std::size_t>(2 * kChatLinesAtOnce))
            << "Bert reads the first lines only";
    }
}

// ---- One machine ------------------------------------------------------------------

class SessionTest : public test::EngineStateTest {
protected:
    // Registers the same kinds as the network fixture, but has no machines and no recording hooks:
    // these tests work on one fake session. A test that wants a hook puts it in after this has
    // run.
    SessionTest() {
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
    }
    ~SessionTest() override { ResetEventBuilders(); }

    // The events the outgoing list sent, rebuilt.
    std::vector<std::unique_ptr<CKVEvent>> Sent(test::FakeSession& fake) {
        // Flushes first, since the fake sees only what has been sent. Packets to a single player
        // are kept in another list and do not appear here. The list is emptied, so a second call
        // returns only what is new.
        GetScheduler().FlushOutgoingEvents();
        std::vector<std::unique_ptr<CKVEvent>> events;
        for (const NetworkBytes& bytes : fake.sentToAll)
            events.emplace_back(EventFromPacket(bytes.data(), bytes.size()));
        fake.sentToAll.clear();
        return events;
    }

    test::DataFolder data;
};

TEST_F(SessionTest, APingClearsTheLagAndLongSilenceRaisesTheLagWindowsHook) {
    test::OpenFakeSession(true, 3);
    CDirectPlay& session = *GetDirectPlay();
    for (int i = 0; i < 3; ++i) session.GetPlayerTable()[i].ready = 1;
    // Gives one slot for each case: 0 is the host's own, 1 is a ready player, and 2 is a player
    // who is not ready.
    session.GetPlayerTable()[2].ready = 0;

    // The lag grows by the difference of the two times: 350 less 100 is 250. False, because that
    // is well below the count that calls for the window.
    EXPECT_FALSE(AccumulatePlayerLag(100, 350));
    EXPECT_EQ(session.GetPlayerTable()[0].lag, 0) << "not the host's own slot";
    EXPECT_EQ(session.GetPlayerTable()[1].lag, 250);
    EXPECT_EQ(session.GetPlayerTable()[2].lag, 0) << "not a slot that is not ready";

    ReceivePing(1);
    EXPECT_EQ(session.GetPlayerTable()[1].lag, 0) << "the player answers";
    ReceivePing(1);
    EXPECT_EQ(session.GetPlayerTable()[1].lag, 0);
    for (std::int32_t bad : {-1, 3, 31, 32, 1000}) ReceivePing(bad);  // outside the table: nothing

    // About 1000 ticks of frame work without a ping: the host's frame shows
    // the lag window.
    EXPECT_FALSE(AccumulatePlayerLag(0, 999));
    EXPECT_TRUE(AccumulatePlayerLag(0, 1));
    ReceivePing(1);
    EXPECT_FALSE(AccumulatePlayerLag(0, 0));

    // Pings a little later than every 100 ticks, as a client's frames send
    // them, never let the count reach the window.
    for (int ping = 0; ping < 200; ++ping) {
        // Added up, 200 times 115 would be 23000, far beyond the 1000 that raises the window. It
        // stays away only because each ping sets the count back to 0, so it is never above 115.
        EXPECT_FALSE(AccumulatePlayerLag(0, 115)) << "ping " << ping;
        ReceivePing(1);
    }
}

TEST_F(SessionTest, AClientPingsTheHostWithItsSlotAndTheHostPingsNobody) {
    test::FakeSession& fake = test::OpenFakeSession(false, 3, 2);
    SendPingToHost();
    ASSERT_EQ(fake.sentToPlayer.size(), 1u);
    // The fake's ids are one higher than the slots, so 1 is the host in slot 0. The value checked
    // below is the other way round: it carries the client's slot, 2, and not an id.
    EXPECT_EQ(fake.sentToPlayer[0].first, 1u) << "to the player of slot 0";
    std::unique_ptr<CKVEvent> ping(
        EventFromPacket(fake.sentToPlayer[0].second.data(), fake.sentToPlayer[0].second.size()));
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->GetType(), _CKVEVT_PING_);
    EXPECT_EQ(ping->GetTarget(), kClientID);
    EXPECT_EQ(dynamic_cast<CKVIntEvent&>(*ping).GetValue(), 2);
    EXPECT_EQ(GetTrafficCounters().packets[_CKVEVT_PING_], 1) << "counted as traffic";

    test::FakeSession& host = test::OpenFakeSession(true, 3);
    SendPingToHost();
    EXPECT_TRUE(host.sentToPlayer.empty());
}

TEST_F(SessionTest, ABusySendIsTriedABoundedNumberOfTimesThenTheStalledPlayerGoes) {
    test::FakeSession& fake = test::OpenFakeSession(true, 2);
    data.StartModLog();
    const NetworkBytes bytes = Packet(CKVGenericEvent(APPMSG_LOADGAME, kGlobalID));

    // Three busy answers and then one that succeeds make four calls, with nobody dropped.
    fake.busySends = 3;
    EXPECT_TRUE(SendToAll(bytes.size(), bytes.data()));
    EXPECT_EQ(fake.sendCalls, 4);
    EXPECT_EQ(fake.stalledDrops, 0);

    fake.sendCalls = 0;
    // A transport that does not stop being busy by itself, so the limit has to end the tries. The
    // call still reports true after the one stalled player has been dropped. The call counter was
    // set back to 0 to count this send alone.
    fake.busySends = -1;
    EXPECT_TRUE(SendToPlayer(2, bytes.size(), bytes.data()));
    EXPECT_EQ(fake.sendCalls, kMaxBusySendTries + 1);
    EXPECT_EQ(fake.stalledDrops, 1);
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "stayed busy after 50 tries"), 1u);
}

TEST_F(SessionTest, TheHostAnnouncesTheScenarioWithItsSizeAndSignedByteSum) {
    data.Write("scenarios/Test.kvs", std::string("\x01\x02\xFF\x80", 4));
    test::FakeSession& fake = test::OpenFakeSession(true, 2);
    // The name has no extension and begins the file name in lower case, while the file is
    // Test.kvs. The size of 4 found below shows that it was found all the same.
    AnnounceScenarioFileInSession("scenarios\\test", 1000);
    std::vector<std::unique_ptr<CKVEvent>> sent = Sent(fake);
    ASSERT_EQ(sent.size(), 1u);
    CKVSetScenarioEventData announced;
    ASSERT_TRUE(ReadEventAs(*sent[0], announced));
    EXPECT_STREQ(announced.scenario, "scenarios\\test");
    EXPECT_EQ(announced.fileSize, 4);
    EXPECT_EQ(announced.checksumStart, 1000);
    // The bytes 0xFF and 0x80 count as -1 and -128, so the result is 874. Added as unsigned bytes
    // they would give 1386, and the machines would disagree about the same file.
    EXPECT_EQ(announced.checksum, 1000 + 1 + 2 - 1 - 128);
}

TEST_F(SessionTest, AScenarioNameMustStayInsideTheScenariosFolders) {
    struct Case {
        const char* name;
        bool safe;
    };
    // The accepted names stand in the scenarios folder or in its save games folder, in either
    // letter case. The others lack the folder or the file name, climb up, go a level too deep, or
    // hold a colon, a slash or a control character: the \t in the last one is a real tab.
    const Case cases[] = {
        {"scenarios\\1492", true},
        {"Scenarios\\Save Games\\autosave", true},
        {"scenarios\\save games\\player drop 1", true},
        {"1492", false},
        {"scenarios\\", false},
        {"scenarios\\..\\settings", false},
        {"scenarios\\save games\\..", false},
        {"scenarios\\a\\b", false},
        {"scenarios\\c:evil", false},
        {"scenarios\\a/b", false},
        {"c:\\scenarios\\x", false},
        {"scenarios\\tab\there", false},
    };
    for (const Case& c : cases) {
        char field[128] = {};
        // Copies one byte less than the field holds. With the field zeroed before, even the
        // longest name would keep its closing zero.
        std::strncpy(field, c.name, sizeof field - 1);
        EXPECT_EQ(IsSafeScenarioName(field, sizeof field), c.safe) << c.name;
    }
    // The folder part is right and the rest are plain letters, so the missing zero is the one
    // reason to refuse it. The check must stop at the size it is given instead of reading on for
    // an end.
    char unterminated[128];
    std::memset(unterminated, 'a', sizeof unterminated);
    std::memcpy(unterminated, "scenarios\\", 10);
    EXPECT_FALSE(IsSafeScenarioName(unterminated, sizeof unterminated));

    // A received announcement with a bad name is dropped before anyone
    // reads it.
    data.StartModLog();
    test::FakeSession& fake = test::OpenFakeSession(false, 2, 1);
    CKVSetScenarioEvent announced;
    std::strcpy(announced.GetRecord().scenario, "..\\..\\etc\\passwd");
    // Delivered as coming from player 1, the host, who may announce a scenario. So it is the name
    // that is refused, not the sender.
    fake.Deliver(1, Packet(announced));
    PollNetwork();
    EXPECT_TRUE(GetScheduler().IsEmpty());
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "its scenario name is not a file of the scenarios folders"), 1u);
}

TEST_F(SessionTest, ControllerKindsAndPlayerNamesFollowTheSlots) {
    test::OpenFakeSession(false, 3, 1);
    CDirectPlay& session = *GetDirectPlay();
    // Slot 1 is this machine's own, so country 20 is played here. Country 10 is held by two other
    // slots, to show which of their names is given.
    session.GetPlayerTable()[0].country = 10;
    session.GetPlayerTable()[1].country = 20;
    session.GetPlayerTable()[2].country = 10;
    SetPlayerControllerTypes();
    EXPECT_EQ(GetControllerKind(20), kControllerLocalHuman);
    EXPECT_EQ(GetControllerKind(10), kControllerRemoteHuman);
    EXPECT_EQ(GetControllerKind(30), kControllerComputer);
    EXPECT_STREQ(GetNetworkPlayerName(10), "Player2") << "the last slot of the country";
    EXPECT_STREQ(GetNetworkPlayerName(30), "");

    DestroyNetwork();
    SetPlayerName("Solo");
    // With the network gone, the controller kinds set above are all that this test has left to
    // tell country 20 from country 10.
    EXPECT_STREQ(GetNetworkPlayerName(20), "Solo") << "outside a session: the options' name";
    EXPECT_STREQ(GetNetworkPlayerName(10), "");
    // The name is kept outside the test, so it is put back for those that follow.
    SetPlayerName("");
}

// A player who has just joined hears the host's table and the host's chat
// in one poll, whatever page shows: the table is taken as it arrives, so
// the chat that follows it is judged against it, not refused as a line
// from a slot the table did not hold yet.
TEST_F(SessionTest, AJoiningMachineTakesTheHostsTableBeforeTheLinesThatFollowIt) {
    data.StartModLog();
    CNewFrontEnd frontEnd;  // no lobby page shows
    // The table starts with no players at all. A line from slot 0 can be matched to its sender
    // only after the host's first record has been taken.
    test::FakeSession& fake = test::OpenFakeSession(false, 0, 2);
    CDirectPlay& session = *GetDirectPlay();
    const auto playerData = [](std::int32_t slot, std::uint32_t id, const char* name) {
        CKVSendPlayerEvent event(_CKVEVT_PLAYER_DATA_);
        PlayerDataRecord record;
        record.slot = slot;
        record.playerId = id;
        std::strcpy(record.name, name);
        record.playerCount = 3;
        record.WriteTo(event.GetRecord().playerRecord);
        return Packet(event);
    };
    fake.Deliver(1, playerData(0, 1, "Anna"));
    fake.Deliver(1, playerData(1, 2, "Bert"));
    fake.Deliver(1, playerData(2, 3, "Cleo"));
    CKVChatEvent welcome(kGlobalID, "<Anna> : welcome", 0);
    fake.Deliver(1, Packet(welcome));
    // The scheduler is not run after this, so the table found below was filled during the poll
    // itself. The chat line, in contrast, is only queued, which is why it is looked for among the
    // waiting events.
    PollNetwork();
    EXPECT_EQ(session.GetPlayerCount(), 3);
    EXPECT_EQ(session.GetPlayerTable()[0].name, "Anna");
    EXPECT_EQ(session.GetPlayerTable()[2].playerId, 3u);
    bool chatQueued = false;
    GetScheduler().ForEachEvent([&](CKVEvent* event) { chatQueued |= event->GetType() == APPMSG_CHATSTRING; });
    EXPECT_TRUE(chatQueued);
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "dropped"), 0u);
    // The chat line was never run, and the scheduler is shared, so it is removed before the next
    // test.
    GetScheduler().Clear();
}

TEST_F(SessionTest, ClientsAcceptThePlayerTableOnlyFromTheHostAndWithinItsBounds) {
    data.StartModLog();
    CNewFrontEnd frontEnd;
    frontEnd.SetActivePage(true);
    // Answers 3 when the lobby's code takes the event and 0 when it does not, unlike the recording
    // hook of the network fixture.
    GetEventRoutes().frontEnd = [](CKVEvent* event) { return CFrontEndLobby::TakePlayerTableEvent(event) ? 3 : 0; };
    test::FakeSession& fake = test::OpenFakeSession(false, 2, 1);
    CDirectPlay& session = *GetDirectPlay();

    auto playerData = [](std::int32_t slot, std::uint32_t id, const char* name, std::int32_t count) {
        CKVSendPlayerEvent event(_CKVEVT_PLAYER_DATA_);
        PlayerDataRecord record;
        record.slot = slot;
        record.playerId = id;
        std::strcpy(record.name, name);
        record.country = 7;
        record.playerCount = count;
        record.WriteTo(event.GetRecord().playerRecord);
        return Packet(event);
    };
    // The good record: it fills slot 2 and raises the count from 2 to 3. The second is just past
    // the table, whose last slot is 31. The third has proper bounds but comes from player 2
    // instead of the host, so slot 0 keeps the name the fake gave it.
    fake.Deliver(1, playerData(2, 9, "Cleo", 3));
    fake.Deliver(1, playerData(32, 9, "Beyond", 33));
    fake.Deliver(2, playerData(0, 2, "Usurper", 3));
    PollNetwork();
    GetScheduler().RunReadyEvents();

    EXPECT_EQ(session.GetPlayerCount(), 3);
    EXPECT_EQ(session.GetPlayerTable()[2].name, "Cleo");
    EXPECT_EQ(session.GetPlayerTable()[2].country, 7);
    EXPECT_EQ(session.GetPlayerTable()[0].name, "Player0");
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "its slot or player count is outside the player table"), 1u);
    EXPECT_EQ(test::CountOf(log, "from player 2 dropped: only the host sends it"), 1u);

    // The table's own bounds hold for a record that gets past the checks.
    PlayerDataRecord outside;
    outside.slot = -1;
    outside.playerCount = 2;
    // Called directly, past the checks made on arrival. The count of 2 in the record must not be
    // taken over with a bad slot. Slot 7 below lies inside the table but beyond the three players,
    // so removing it must not lower the count.
    session.UpdatePlayerSlot(outside);
    session.RemovePlayerSlot(7, true);
    EXPECT_EQ(session.GetPlayerCount(), 3);
}

TEST_F(SessionTest, TheBootUpHookMarksOnlyUsedSlotsAndChecksStartSlots) {
    test::OpenFakeSession(true, 2);
    CDirectPlay& session = *GetDirectPlay();
    // The player in the record is left as it was built and names nobody. If it matched unused
    // slots, they would be marked ready, so the loop looks at the whole table. The event still
    // counts as taken.
    CKVBootUpEvent zero(_CKVEVT_BOOTUP_READY_);
    EXPECT_EQ(MarkBootUpReady(&zero), 3);
    for (int i = 0; i < kMaxNetPlayers; ++i) EXPECT_EQ(session.GetPlayerTable()[i].ready, 0) << i;

    CKVBootUpEvent start(_CKVEVT_PLAYER_START_);
    // The first slot after the two players. It exists in the table but is not in use, so its start
    // mark has to stay 0.
    start.GetRecord().player = 2;
    EXPECT_EQ(MarkBootUpReady(&start), 3);
    EXPECT_EQ(session.GetPlayerTable()[2].started, 0);
    CKVGenericEvent other(_CKVEVT_TIMER_MONTH_, kGlobalID);
    // Zero leaves an event of another kind to other handlers.
    EXPECT_EQ(MarkBootUpReady(&other), 0);

    // Loading a save: only the host is ready, and the clients are told.
    session.GetPlayerTable()[1].ready = 1;
    BroadcastLoadGame();
    EXPECT_EQ(session.GetPlayerTable()[0].ready, 1);
    EXPECT_EQ(session.GetPlayerTable()[1].ready, 0);
}

}  // namespace
