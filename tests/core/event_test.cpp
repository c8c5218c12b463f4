/*
 * Follows events from posting to delivery, using fake receivers that log their name and return a
 * chosen answer. The fixture points the global routes at these receivers, so the order of names in
 * the shared log is the path an event took. Dispatch takes a global event down a chain of routes
 * and another event to the one object its identity names, and events flagged for sending leave a
 * packet in the scheduler's outgoing list. The log, the game state and the scheduler carry over
 * between the cases of a loop, so each loop clears what it depends on. The object list tests keep
 * logs of their own.
 */
#include "core/event.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "support/core_state.h"

namespace {

// Records who is offered an event, in order, and answers as told.
struct Recorder {
    // Static, so receivers of different classes write into one log and their relative order can be
    // compared. Reset must run before a case that expects a fresh log or default answers.
    static inline std::vector<std::string> calls;
    static inline std::map<std::string, int> answers;

    static int Take(const std::string& who) {
        calls.push_back(who);
        // A lookup with find leaves the map as it was, and a receiver with no set answer returns
        // 0, which lets an event pass on.
        auto it = answers.find(who);
        return it != answers.end() ? it->second : 0;
    }
    static void Reset() {
        calls.clear();
        answers.clear();
    }
};

struct Unit : CKVObj, CKVDynamicObject {
    // The flag belongs to the test and is written by the destructor, so it must outlive the
    // object. Null means nobody wants to know.
    explicit Unit(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Unit() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }
    int HandleEvent(CKVEvent*) override { return Recorder::Take("unit"); }
    bool* destroyed_;
};

// Reached through the identity base rather than as a dynamic object. The name is given per
// instance because the same class plays the client, a province and a plain registered object.
struct Agent : CIdentity {
    explicit Agent(std::string name, bool* destroyed = nullptr)
        : name_(std::move(name)), destroyed_(destroyed) {}
    ~Agent() override {
        if (destroyed_ != nullptr) *destroyed_ = true;
    }
    int HandleEvent(CKVEvent*) override { return Recorder::Take(name_); }
    std::string name_;
    bool* destroyed_;
};

struct GameEvent : CKVObj, CIdentity {
    int HandleEvent(CKVEvent*) override { return Recorder::Take("game event"); }
};

struct Country : CKVStaticObject {
    int HandleEvent(CKVEvent*) override { return Recorder::Take("country"); }
};

struct Server : CKVStaticObject {
    int HandleEvent(CKVEvent*) override { return Recorder::Take("server"); }
};

// Runs its constructor anew for each test, so each starts with an empty log, default answers and
// the recording routes in place. The province, country and server lookups are set by the test that
// needs them.
class EventTest : public test::CoreStateTest {
protected:
    EventTest() {
        Recorder::Reset();
        EventRoutes& routes = GetEventRoutes();
        routes.optionsMenu = [](CKVEvent*) { return Recorder::Take("options menu"); };
        routes.localPlayer = [](CKVEvent*) { return Recorder::Take("local player"); };
        routes.game = [](CKVEvent*) { return Recorder::Take("game"); };
        routes.serverRouter = [](CKVEvent*) { return Recorder::Take("server router"); };
        routes.bootUp = [](CKVEvent*) { return Recorder::Take("boot-up"); };
        routes.gameMap = [](CKVEvent*) { return Recorder::Take("game map"); };
        routes.globalState = [](CKVEvent*) { return Recorder::Take("global state"); };
        routes.interfaceRoot = [](CKVEvent*) { return Recorder::Take("interface"); };
        routes.gameObjects = [](CKVEvent*) { return Recorder::Take("game objects"); };
        routes.frontEnd = [](CKVEvent*) { return Recorder::Take("front end"); };
        routes.notifyAllWarPairs = [] { Recorder::Take("war pairs"); };
        // Static, because the lambda below captures nothing and could not name an ordinary local.
        // It also keeps the returned pointer valid after the constructor ends.
        static Agent client("client");
        routes.localClient = []() -> CIdentity* { return &client; };
        InitIdentityRegistries(kNullID);
    }

    // Dispatches an event that lives on the stack, so Dispatch must not delete it, and passes back
    // the answer. The posting helpers, in contrast, are given events made with new.
    static int DispatchGeneric(std::uint16_t type, const CKVID& target) {
        CKVGenericEvent event(type, target);
        return event.Dispatch();
    }

    // The first argument decides the role: false makes this machine a client, true the authority.
    // With no session open the machine is an authority too.
    void BeClient() { game.OpenSession(false, 2, 1); }
    void BeHost() { game.OpenSession(true, 2, 0); }
};

using Calls = std::vector<std::string>;

TEST_F(EventTest, TheHeadIsSixteenBytesInItsFixedLayout) {
    CKVEventData head;
    head.type = 0x0179;
    head.date.Set(25, 11, 1600);
    head.target = CKVID{0x1268, 0x01020304};
    std::uint8_t bytes[CKVEventData::kSize];
    // Filling with a non-zero byte first shows that WriteTo also writes the unused bytes: 6 and 7
    // must come out as 0, not 0xAA.
    std::fill(std::begin(bytes), std::end(bytes), 0xAA);
    head.WriteTo(bytes);
    // Numbers are stored low byte first: the year 1600 is 0x0640 and becomes 0x40, 0x06. The type
    // takes bytes 0 and 1, the date 2 to 5, the target's type starts at 8 and its id at 12.
    const std::uint8_t expected[] = {0x79, 0x01, 25, 11, 0x40, 0x06, 0, 0,
                                     0x68, 0x12, 0,  0,  0x04, 0x03, 0x02, 0x01};
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));

    CKVEventData back = CKVEventData::ReadFrom(bytes);
    EXPECT_EQ(back.type, head.type);
    EXPECT_EQ(back.date, head.date);
    EXPECT_EQ(back.target, head.target);
}

TEST_F(EventTest, TheGlobalChainAsksEachInItsOrder) {
    struct Case {
        const char* what;
        bool game;
        bool running;
        Calls calls;
    };
    // The options menu is asked first in each state. Without a game the front end follows
    // directly; with one, the game, server router and boot-up come next, and the last four are
    // asked just when the game is live.
    const Case cases[] = {
        {"no game", false, false, {"options menu", "front end"}},
        {"a game not yet live", true, false, {"options menu", "game", "server router", "boot-up"}},
        {"a live game",
         true,
         true,
         {"options menu", "game", "server router", "boot-up", "game map", "global state", "interface",
          "game objects"}},
    };
    for (const Case& c : cases) {
        Recorder::calls.clear();
        // The flags set by the case before would otherwise make a later one look as if a game were
        // there.
        game.flags = GameFlags{};
        if (c.game) {
            game.StartHeldGame();
            game.flags.live = c.running;
        }
        EXPECT_EQ(DispatchGeneric(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID), 0) << c.what;
        EXPECT_EQ(Recorder::calls, c.calls) << c.what;
    }
}

TEST_F(EventTest, AnswersThatEndTheGlobalChain) {
    game.StartHeldGame();
    game.flags.live = true;
    struct Case {
        const char* taker;
        int answer;
        std::uint16_t type;
        int result;
        Calls calls;
    };
    // A non-zero answer does not always end the chain: boot-up answering 3 stops it and is
    // returned, but boot-up answering 1 is passed over and the result is 0. The winner event takes
    // a short path, from the options menu to the local player, and stops there even on an answer
    // of 0.
    const Case cases[] = {
        {"options menu", 4, _CKVEVT_TIMER_TICK_LOOP_, 4, {"options menu"}},
        {"boot-up", 3, _CKVEVT_TIMER_TICK_LOOP_, 3, {"options menu", "game", "server router", "boot-up"}},
        {"boot-up", 1, _CKVEVT_TIMER_TICK_LOOP_, 0,
         {"options menu", "game", "server router", "boot-up", "game map", "global state", "interface",
          "game objects"}},
        {"interface", 5, _CKVEVT_TIMER_TICK_LOOP_, 5,
         {"options menu", "game", "server router", "boot-up", "game map", "global state", "interface"}},
        {"game objects", 3, _CKVEVT_TIMER_TICK_LOOP_, 3,
         {"options menu", "game", "server router", "boot-up", "game map", "global state", "interface",
          "game objects"}},
        {"local player", 3, _CKVEVT_GAME_WINNER_, 3, {"options menu", "local player"}},
        {"local player", 0, _CKVEVT_GAME_WINNER_, 0, {"options menu", "local player"}},
    };
    for (const Case& c : cases) {
        // Clears the answers as well as the log, or the taker of the last case would still cut
        // this chain short.
        Recorder::Reset();
        Recorder::answers[c.taker] = c.answer;
        EXPECT_EQ(DispatchGeneric(c.type, kGlobalID), c.result) << c.taker;
        EXPECT_EQ(Recorder::calls, c.calls) << c.taker << " answering " << c.answer;
    }
}

// The clock's month and year reach the servers after the game's objects:
// what the servers' month work sends is applied by every other machine after
// the whole month, and so here too.
TEST_F(EventTest, TheClocksMonthAndYearReachTheServersLast) {
    struct Case {
        std::uint16_t type;
        bool live;
        Calls calls;
    };
    // For month and year the server router moves from third place to last, also when the game is
    // not live and the chain ends after boot-up. The date event keeps the router in its usual
    // third place, so the delay is tied to these two types.
    const Case cases[] = {
        {_CKVEVT_TIMER_MONTH_, true,
         {"options menu", "game", "boot-up", "game map", "global state", "interface", "game objects", "server router"}},
        {_CKVEVT_TIMER_YEAR_, true,
         {"options menu", "game", "boot-up", "game map", "global state", "interface", "game objects", "server router"}},
        {_CKVEVT_TIMER_MONTH_, false, {"options menu", "game", "boot-up", "server router"}},
        {_CKVEVT_TIMER_DATE_, true,
         {"options menu", "game", "server router", "boot-up", "game map", "global state", "interface", "game objects"}},
    };
    for (const Case& c : cases) {
        Recorder::Reset();
        game.flags = GameFlags{};
        game.StartHeldGame();
        // Set after StartHeldGame, so that the case has the final word on whether the game is
        // live.
        game.flags.live = c.live;
        DispatchGeneric(c.type, kGlobalID);
        EXPECT_EQ(Recorder::calls, c.calls) << c.type << (c.live ? " live" : " not live");
    }
}

TEST_F(EventTest, StartingTheGameTimerReleasesTheHeldGame) {
    game.StartHeldGame();
    ASSERT_TRUE(game.flags.held);

    // No clock timer: nothing is released.
    EXPECT_EQ(DispatchGeneric(_CKVEVT_START_GAME_TIMER_, kGlobalID), 0);
    EXPECT_TRUE(game.flags.held);

    ASSERT_TRUE(StartClock(kClockPeriodMs));
    // StartClock makes the clock but leaves it stopped. It is the start event that sets it running
    // and clears the held flag, and both must happen in the one dispatch.
    EXPECT_FALSE(GetClock()->IsRunning());
    EXPECT_EQ(DispatchGeneric(_CKVEVT_START_GAME_TIMER_, kGlobalID), kEventTaken);
    EXPECT_FALSE(game.flags.held);
    EXPECT_TRUE(GetClock()->IsRunning());
}

TEST_F(EventTest, OtherIdentitiesGoToTheOneObjectTheyName) {
    // These three are static because the lambdas below have no captures and can name just objects
    // of static storage. The routes also go on pointing at them when the test body is over.
    static Agent province("province");
    static Country country;
    static Server server;
    EventRoutes& routes = GetEventRoutes();
    routes.province = [](std::int32_t id) -> CIdentity* { return id == 12 ? &province : nullptr; };
    routes.country = [](std::int32_t index) -> CKVStaticObject* { return index == 5 ? &country : nullptr; };
    routes.server = []() -> CKVStaticObject* { return &server; };

    Unit unit;
    unit.SetID(4712, 1);
    Agent agent("agent");
    agent.SetID(4713, 1);
    GameEvent gameEvent;
    // Game events are found under type 7, which is why the table reaches this one as 7/9 and finds
    // nobody at 7/8.
    gameEvent.SetID(kIdTypeGameEvent, 9);

    struct Case {
        CKVID target;
        Calls calls;
    };
    // An empty list means that the event is dropped without an error. Type 2 splits by id: 7 is
    // the client, while 1 and 3 go to the server. Types 3 and 4 ask a route with the id, and a
    // null from it drops the event. For registered objects both halves must match, so 4712/2
    // misses the unit at 4712/1.
    const Case cases[] = {
        {{8, 1}, {"client"}},       {{2, 7}, {"client"}},   {{2, 1}, {"server"}},
        {{2, 3}, {"server"}},       {{3, 5}, {"country"}},  {{3, 6}, {}},
        {{3, 1001}, {}},            {{3, -1}, {}},          {{4, 12}, {"province"}},
        {{4, 4000}, {}},            {{7, 9}, {"game event"}}, {{7, 8}, {}},
        {{6, 1}, {}},               {{5, 1}, {}},           {{4712, 1}, {"unit"}},
        {{4713, 1}, {"agent"}},     {{4712, 2}, {}},        {{kIdTypeReleased, 1}, {}},
    };
    for (const Case& c : cases) {
        Recorder::calls.clear();
        DispatchGeneric(_CKVEVT_TIMER_MONTH_, c.target);
        EXPECT_EQ(Recorder::calls, c.calls) << c.target.type << "/" << c.target.id;
    }
}

TEST_F(EventTest, KillDeletesItsTargetAndNothingElse) {
    bool unitGone = false;
    bool agentGone = false;
    // Made with new because the kill event deletes it; the test must not touch the pointer after
    // that dispatch.
    auto* unit = new Unit(&unitGone);
    unit->AssignNewID();
    auto* agent = new Agent("agent", &agentGone);
    agent->AssignNewID();
    // The identities are copied out now, since they are needed after the objects that held them
    // are gone.
    const CKVID unitId = unit->GetID();
    const CKVID agentId = agent->GetID();

    // Nobody holds this identity, so the kill is not taken, and the checks below show that the
    // agent outlives the unit's kill.
    EXPECT_EQ(DispatchGeneric(_CKVEVT_KILL_, CKVID{4712, 999}), 0);
    EXPECT_EQ(DispatchGeneric(_CKVEVT_KILL_, unitId), kEventTaken);
    EXPECT_TRUE(unitGone);
    EXPECT_FALSE(agentGone);
    EXPECT_EQ(ResolveID(unitId), nullptr);
    EXPECT_EQ(DispatchGeneric(_CKVEVT_KILL_, agentId), kEventTaken);
    EXPECT_TRUE(agentGone);
    EXPECT_EQ(ResolveIdentity(agentId), nullptr);
    // What was still on its way to them is dropped.
    EXPECT_EQ(DispatchGeneric(_CKVEVT_TIMER_MONTH_, unitId), 0);
    EXPECT_EQ(DispatchGeneric(_CKVEVT_TIMER_MONTH_, agentId), 0);
    // An empty log also shows that the kill itself was carried out without asking either target's
    // handler.
    EXPECT_TRUE(Recorder::calls.empty());

    // A game event is told, not deleted.
    GameEvent gameEvent;
    gameEvent.SetID(kIdTypeGameEvent, 4);
    DispatchGeneric(_CKVEVT_KILL_, gameEvent.GetID());
    EXPECT_EQ(Recorder::calls, Calls{"game event"});
}

TEST_F(EventTest, TheNullIdentityDropsEvenWhatWasToBeSent) {
    BeHost();
    CKVGenericEvent event(_CKVEVT_TIMER_MONTH_, kNullID);
    // The first flag asks for sending, the second for delivery on this machine. Both are set, so
    // an empty outgoing list and an empty log prove that the null target is checked before either.
    event.SetFlags(true, true);
    EXPECT_EQ(event.Dispatch(), 0);
    EXPECT_TRUE(GetScheduler().GetOutgoingEvents().IsEmpty());
    EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(EventTest, GameStartedTellsTheComputerPlayerAboutWarsOnTheAuthority) {
    game.StartHeldGame();
    game.flags.live = true;
    DispatchGeneric(_CKVEVT_GAME_STARTED_, kGlobalID);
    // The war notice follows the whole chain, so it stands last in the log after the routes.
    EXPECT_EQ(Recorder::calls.back(), "war pairs");

    Recorder::Reset();
    Recorder::answers["options menu"] = 1;  // a route that returns at once
    DispatchGeneric(_CKVEVT_GAME_STARTED_, kGlobalID);
    EXPECT_EQ(Recorder::calls, Calls{"options menu"});

    Recorder::Reset();
    // No object has this identity, yet the notice still goes out: an event that finds no target
    // does not return early as the answered one above did.
    DispatchGeneric(_CKVEVT_GAME_STARTED_, CKVID{4712, 77});
    EXPECT_EQ(Recorder::calls, Calls{"war pairs"});

    Recorder::Reset();
    // A client is not the authority, so the same event now causes no notice.
    BeClient();
    DispatchGeneric(_CKVEVT_GAME_STARTED_, CKVID{4712, 77});
    EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(EventTest, PostingHelpersSetTheFlagsTheirFormsName) {
    struct Machine {
        const char* name;
        void (EventTest::*setUp)();
    };
    struct Expect {
        bool sent;
        bool delivered;
    };
    struct Row {
        const char* helper;
        int (*post)(CKVEvent*);
        Expect single, host, client;
    };
    // The OnHost form is the one whose result depends on the machine: a client sends without
    // running the event, while the host and single player run it without sending. The other three
    // behave alike everywhere, and even single player leaves a packet when asked to send.
    const Row rows[] = {
        {"ExecuteEventNow", ExecuteEventNow, {true, true}, {true, true}, {true, true}},
        {"ExecuteEventOnHost", ExecuteEventOnHost, {false, true}, {false, true}, {true, false}},
        {"SendEventNow", SendEventNow, {true, false}, {true, false}, {true, false}},
        {"DeliverEventNow", DeliverEventNow, {false, true}, {false, true}, {false, true}},
    };
    for (const Row& row : rows) {
        for (int machine = 0; machine < 3; ++machine) {
            // Closing the session first gives the single player case its state and keeps one role
            // from leaking into the next.
            game.CloseSession();
            if (machine == 1) BeHost();
            if (machine == 2) BeClient();
            const Expect& expect = machine == 0 ? row.single : machine == 1 ? row.host : row.client;
            Recorder::calls.clear();
            // Outgoing packets of the previous run must go too, or a helper that sends nothing
            // would seem to have sent.
            GetScheduler().Clear();

            // The event is handed over and never deleted here. Its target 8/1 is the local client,
            // whose recorder makes delivery show up as a logged call.
            row.post(new CKVGenericEvent(_CKVEVT_TIMER_MONTH_, CKVID{8, 1}));
            const char* where[] = {"single player", "host", "client"};
            EXPECT_EQ(!GetScheduler().GetOutgoingEvents().IsEmpty(), expect.sent)
                << row.helper << " " << where[machine];
            EXPECT_EQ(Recorder::calls.empty(), !expect.delivered) << row.helper << " " << where[machine];
        }
    }
}

TEST_F(EventTest, QueuedAndDatedPostsGoWhereTheirDateSays) {
    GameDate undated;
    GameDate dated;
    dated.Set(3, 4, 1500);

    // An undated date puts the event in the plain queue, so of the four posts just 2 and 3 count
    // as dated.
    PostEventAt(new CKVGenericEvent(1, kGlobalID), undated);
    PostEventAt(new CKVGenericEvent(2, kGlobalID), dated);
    SendEventAt(new CKVGenericEvent(3, kGlobalID), dated);
    QueueEvent(new CKVGenericEvent(4, kGlobalID));
    CScheduler& scheduler = GetScheduler();
    EXPECT_EQ(scheduler.DatedCount(), 2);
    EXPECT_EQ(scheduler.Count(), 4);

    std::vector<std::pair<int, bool>> seen;
    scheduler.ForEachEvent([&](CKVEvent* e) { seen.emplace_back(e->GetType(), e->GetSendFlag()); });
    // The walk visits undated events first, then dated ones, each group in the order posted. The
    // second value is the send flag: PostEventAt leaves it off, while SendEventAt and QueueEvent
    // turn it on.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {4, true}, {2, false}, {3, true}}));
    EXPECT_EQ(scheduler.PeekDated()->GetDate(), dated);

    // The OnHost forms: a client only sends, the authority only runs.
    BeClient();
    QueueEventOnHost(new CKVGenericEvent(5, kGlobalID));
    PostEventAtOnHost(new CKVGenericEvent(6, kGlobalID), dated);
    // Events 5 and 6 were posted as a client and must keep their flags after the session closes,
    // so the role is judged at posting time, not when the flags are read.
    game.CloseSession();
    QueueEventOnHost(new CKVGenericEvent(7, kGlobalID));
    // Keyed by event type, which serves here as a label for telling the posts apart.
    std::map<int, std::pair<bool, bool>> flags;
    scheduler.ForEachEvent(
        [&](CKVEvent* e) { flags[e->GetType()] = {e->GetSendFlag(), e->GetDeliverLocallyFlag()}; });
    EXPECT_EQ(flags[5], std::make_pair(true, false));
    EXPECT_EQ(flags[6], std::make_pair(true, false));
    EXPECT_EQ(flags[7], std::make_pair(false, true));
}

TEST_F(EventTest, TheOutgoingCopyIsThePacketThatTravels) {
    CKVIntEvent event(_CKVEVT_TIMER_DATE_, kClientID, -3);
    event.SetFlags(true, false);
    event.Dispatch();
    CKVGenericEvent bare(_CKVEVT_START_GAME_TIMER_, kGlobalID);
    bare.SetFlags(true, false);
    bare.Dispatch();

    const CList<CKVNetEvent*>& outgoing = GetScheduler().GetOutgoingEvents();
    ASSERT_EQ(outgoing.GetCount(), 2);
    const CKVNetEvent* packet = outgoing.GetHead()->item;
    // The int event has a 16-byte head and a 4-byte value, 20 bytes of data. The length counts 2
    // more (22), the packet 4 more (24) and the buffer 8 more (28). The bare event below has the
    // head alone, giving 18, 20 and 24.
    EXPECT_EQ(packet->GetPacketLength(), 22);
    EXPECT_EQ(packet->GetDataSize(), 20);
    EXPECT_EQ(packet->GetBufferSize(), 28u);
    EXPECT_EQ(packet->GetPacketSize(), 24u);
    EXPECT_EQ(packet->GetType(), _CKVEVT_TIMER_DATE_);
    const std::uint8_t* bytes = packet->GetPacket();
    // The length 22 leads, then the head: type 0x0179, an empty date, and the client identity as
    // type 8, id 1. The value -3 ends it in two's complement, low byte first: FD FF FF FF.
    const std::uint8_t expected[] = {22,   0,    0, 0, 0x79, 0x01, 0, 0, 0, 0,    0,    0,
                                     8,    0,    0, 0, 1,    0,    0, 0, 0xFD, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(bytes, bytes + 24, std::begin(expected)));

    // Packets are appended in the order of dispatch, so the bare event's is at the tail.
    const CKVNetEvent* head = outgoing.GetTail()->item;
    EXPECT_EQ(head->GetPacketLength(), 18);
    EXPECT_EQ(head->GetBufferSize(), 24u);
    EXPECT_EQ(head->GetPacketSize(), 20u);
}

// ---- CKVObjectList ------------------------------------------------------

struct Listed : CKVObj {
    // The log is kept by reference and the destructor writes to it, so it must outlive the object
    // and a list that owns it.
    Listed(std::string name, std::vector<std::string>& log, int answer = 0)
        : name_(std::move(name)), log_(log), answer_(answer) {}
    ~Listed() override { log_.push_back("~" + name_); }
    int HandleEvent(CKVEvent*) override {
        log_.push_back(name_);
        return answer_;
    }
    std::string name_;
    std::vector<std::string>& log_;
    int answer_;
};

// Gives the names from head to tail. The cast is valid because the lists passed in hold nothing
// but Listed objects and classes derived from it.
std::vector<std::string> EventNames(CKVObjectList& list) {
    std::vector<std::string> names;
    list.ForEach([&](CKVObj* o) { names.push_back(static_cast<Listed*>(o)->name_); });
    return names;
}

TEST(CKVObj, TakesNoEventAndReadsNoDefinitionByDefault) {
    struct Plain : CKVObj {} plain;
    CKVGenericEvent event(0, kGlobalID);
    EXPECT_EQ(plain.HandleEvent(&event), kEventNotTaken);
    EXPECT_EQ(plain.ReadDefinition(nullptr), -2);
    plain.SetName("army");
    EXPECT_STREQ(plain.GetName(), "army");
}

TEST(CKVObjectList, OffersFromTheNewestAndActsOnTheAnswer) {
    struct Case {
        int answer;  // of the middle object b
        int result;
        std::vector<std::string> log;
        std::vector<std::string> after;
    };
    // With a, b, c added at the tail, the walk starts at c. An answer of 0 passes the event on, 1
    // deletes the object, 2 moves it to the tail, and 7 leaves the list alone. The non-zero
    // answers here all stop the walk before a, and the offer returns 3 rather than the answer
    // itself.
    const Case cases[] = {
        {0, 0, {"c", "b", "a"}, {"a", "b", "c"}},
        {1, 3, {"c", "b", "~b"}, {"a", "c"}},
        {2, 3, {"c", "b"}, {"a", "c", "b"}},
        {7, 3, {"c", "b"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        {
            CKVObjectList list;
            list.AddTail(new Listed("a", log));
            list.AddTail(new Listed("b", log, c.answer));
            list.AddTail(new Listed("c", log));
            CKVGenericEvent event(0, kGlobalID);
            EXPECT_EQ(list.OfferEvent(&event), c.result) << c.answer;
            EXPECT_EQ(log, c.log) << c.answer;
            EXPECT_EQ(EventNames(list), c.after) << c.answer;
            EXPECT_FALSE(list.IsBusy());
        }
        // The list has just gone out of scope, adding one "~" entry for each object it still held.
        // For answer 1 that is 5 - 3 = 2, since b was deleted earlier.
        EXPECT_EQ(log.size() - c.log.size(), c.after.size()) << "the list deletes what it holds";
    }
}

TEST(CKVObjectList, HandlersMayDeleteOtherObjectsAndOfferAgainWhileItWalks) {
    std::vector<std::string> log;
    // Declared after the log, so it is destroyed first and its objects can still write their last
    // entries.
    CKVObjectList list;
    struct Remover : Listed {
        Remover(std::vector<std::string>& l, CKVObjectList& list) : Listed("remover", l), list_(list) {}
        int HandleEvent(CKVEvent* event) override {
            Listed::HandleEvent(event);
            if (victim_ != nullptr) {
                RemoveAndDelete(list_, victim_);
                // Cleared before the nested offer, which comes back to this same handler.
                // Otherwise it would delete the victim twice and nest without end.
                victim_ = nullptr;
                CKVGenericEvent nested(1, kGlobalID);
                list_.OfferEvent(&nested);
            }
            return 0;
        }
        CKVObjectList& list_;
        CKVObj* victim_ = nullptr;
    };
    auto* first = new Listed("first", log);
    list.AddTail(first);
    auto* victim = new Listed("victim", log);
    list.AddTail(victim);
    auto* remover = new Remover(log, list);
    // The victim sits right below the remover, so it is the very object the outer walk would visit
    // next.
    remover->victim_ = victim;
    list.AddTail(remover);

    CKVGenericEvent event(0, kGlobalID);
    EXPECT_EQ(list.OfferEvent(&event), 0);
    // The nested offer meets the remover again and the first object, never
    // the deleted victim; the outer walk goes on to the first object.
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "~victim", "remover", "first", "first"}));
    EXPECT_EQ(EventNames(list), (std::vector<std::string>{"first", "remover"}));
}

// An object that joins the list while an event walks it (a country born in
// the month's delivery joins at the head) is not offered that event: a
// machine that makes it later, from what the walking machine sent, never
// offers it either. An offer begun after it joined reaches it.
TEST(CKVObjectList, AnObjectJoiningDuringAWalkMissesThatEventButNotALaterOne) {
    std::vector<std::string> log;
    CKVObjectList list;
    struct Maker : Listed {
        Maker(std::vector<std::string>& l, CKVObjectList& list) : Listed("maker", l), list_(list) {}
        int HandleEvent(CKVEvent* event) override {
            Listed::HandleEvent(event);
            // Acts on the outer event alone. The nested one has type 1, so the maker's second call
            // adds no objects and starts no further offer.
            if (event->GetType() == 0) {
                list_.AddHead(new Listed("newborn", log_));
                list_.AddTail(new Listed("youngest", log_));
                CKVGenericEvent nested(1, kGlobalID);
                list_.OfferEvent(&nested);
            }
            return 0;
        }
        CKVObjectList& list_;
    };
    list.AddTail(new Listed("old", log));
    list.AddTail(new Maker(log, list));

    CKVGenericEvent month(0, kGlobalID);
    EXPECT_EQ(list.OfferEvent(&month), 0);
    // The outer walk logs the first maker and the last old; the four names between are the nested
    // offer, which meets both new objects. The newborn sits at the head, still ahead of the outer
    // walk, and yet is skipped by it.
    EXPECT_EQ(log, (std::vector<std::string>{"maker", "youngest", "maker", "old", "newborn", "old"}));
    log.clear();
    CKVGenericEvent next(2, kGlobalID);
    list.OfferEvent(&next);
    EXPECT_EQ(log, (std::vector<std::string>{"youngest", "maker", "old", "newborn"}));
}

}  // namespace
