/*
 * Checks who is told what, and when, by the AI notification code: subscriber lists kept per event
 * kind, the holder of an army, delayed ticks and the clock that times them. Small agents stand in
 * for the real ones and log their calls in vectors, so a test sends a notification and then
 * compares the logs. The lists, config record, registries and scheduler are shared by the whole
 * process, so state is set up and undone around the agents, which mostly live on the stack. Two
 * further groups exercise the flag store, in memory and read from a script.
 */
#include "ai/subscriptions.h"

#include "ai/king.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/agent_clock.h"
#include "ai/ai_flags.h"
#include "ai/ai_tick.h"
#include "frontend/config_record.h"
#include "ai/ai_country.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/event_kinds.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/unit.h"
#include "support/engine_state.h"
#include "support/fake_session.h"

namespace {

// An agent that counts what it hears; it may drop its subscription or add
// another agent while it is told.
class Listener : public CAIAgent {
public:
    // Starts active because stopped agents are passed over; a test that wants silence has to turn
    // the agent off itself.
    Listener() { SetActive(true); }
    void SetActive(bool active) { SetActiveFlag(active); }
    // Logs the call before changing any subscription, so a dropped listener still shows the call
    // that made it drop. Both changes act on kind 0, whichever kind the call came through.
    void OnArmyPlaced(CKVUnit* army) override {
        heard.push_back(army);
        if (dropInCallback) Unsubscribe(0);
        // The pointer is cleared after use, so a listener adds its latecomer once and a second
        // walk does not subscribe it again.
        if (late != nullptr) {
            late->Subscribe(0);
            late = nullptr;
        }
    }
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override { wars.push_back({a, b}); }
    void OnTick(std::int32_t value) override { ticks.push_back(value); }
    bool AddArmy(CKVUnit* army) override {
        taken.push_back(army);
        return true;
    }
    void RemoveArmy(CKVUnit* army) override { dropped.push_back(army); }

    std::vector<CKVUnit*> heard, taken, dropped;
    std::vector<std::pair<CKVCountry*, CKVCountry*>> wars;
    std::vector<std::int32_t> ticks;
    bool dropInCallback = false;
    Listener* late = nullptr;
};

// Differs from its base by IsPlan alone, which is what moves it to the front of a subscriber list.
class SubscriptionsPlan : public Listener {
public:
    bool IsPlan() const override { return true; }
};

class AIBusTest : public test::EngineStateTest {
protected:
    // The lists are global, so entries left by earlier code would change the counts the tests
    // compare.
    AIBusTest() { ClearSubscriberLists(); }
    ~AIBusTest() override {
        // The tests' holders are gone before the army: it must not tell them.
        army.owningAgent = nullptr;
        ClearSubscriberLists();
    }
    // Being a fixture member, the army outlives the listeners declared in a test body, which is
    // why the destructor has to clear its holder.
    CKVLandUnit army;
};

// Dropping out in mid-walk nulls the entry instead of unlinking it, so the walk's position stays
// valid. The count is therefore still 2 after the first walk and falls to 1 in the second, which
// calls just the stayer.
TEST_F(AIBusTest, ASubscriberDroppingItselfIsNotCalledAgainAndItsEntryGoes) {
    Listener quitter;
    Listener stayer;
    quitter.dropInCallback = true;
    quitter.Subscribe(0);
    stayer.Subscribe(0);
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    EXPECT_EQ(quitter.heard.size(), 1u);
    EXPECT_EQ(GetSubscriberList(0)->GetCount(), 2) << "only nulled during the walk";
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    EXPECT_EQ(quitter.heard.size(), 1u);
    EXPECT_EQ(stayer.heard.size(), 2u);
    EXPECT_EQ(GetSubscriberList(0)->GetCount(), 1) << "pruned by the next walk";
}

// The holder is reached by two routes, as the army's owning agent and as a subscriber, and the two
// are not merged: it logs 2 calls against the plan's 1. The plan subscribes second and still ends
// up at the head of the list.
TEST_F(AIBusTest, TheHolderHearsFirstAndTwiceWhenAlsoSubscribed) {
    Listener holder;
    SubscriptionsPlan plan;
    holder.Subscribe(0);
    plan.Subscribe(0);
    army.owningAgent = &holder;
    std::vector<CAISubscriber*> order;
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    EXPECT_EQ(holder.heard.size(), 2u);
    EXPECT_EQ(plan.heard.size(), 1u);
    EXPECT_EQ(GetSubscriberList(0)->GetHeadItem(), &plan) << "plans hear first";
}

// The walk does not fix its end beforehand: the entry added by the first listener's callback is
// met by the same walk, so the latecomer hears this very placement.
TEST_F(AIBusTest, AgentsAddedAtTheTailDuringAWalkAreReachedByIt) {
    Listener first;
    Listener late;
    first.late = &late;
    first.Subscribe(0);
    NotifySubscribersSingleArg(0, &CAISubscriber::OnArmyPlaced, static_cast<CKVUnit*>(&army));
    EXPECT_EQ(late.heard.size(), 1u);
}

TEST_F(AIBusTest, APlacementReachesTheAgentsAddedAtTheTailDuringItsWalkAndNoneDroppedBefore) {
    Listener first;
    Listener quitter;
    Listener late;
    first.Subscribe(0);
    quitter.Subscribe(0);
    quitter.dropInCallback = true;
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    ASSERT_EQ(quitter.heard.size(), 1u);
    // The list changed (the quitter's entry nulled): the next walk sees
    // the agent the first adds at the tail, and not the quitter.
    first.late = &late;
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    EXPECT_EQ(first.heard.size(), 2u);
    EXPECT_EQ(quitter.heard.size(), 1u);
    EXPECT_EQ(late.heard.size(), 1u);
    // The latecomer hears its second placement here. The list now holds the first listener and the
    // latecomer, the nulled entry having been pruned, hence a count of 2.
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    EXPECT_EQ(late.heard.size(), 2u);
    EXPECT_EQ(GetSubscriberList(0)->GetCount(), 2);
}

TEST_F(AIBusTest, EveryAttackerHearsOfEveryDefenderOfEveryWar) {
    // These numbers are the country indices under which the alliance members below are looked up.
    CKVCountry a(3), b(4), c(5);
    auto* war = new CKVWar();
    war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
    war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
    // Members are stored as country numbers, not pointers, so an entry may name a country that
    // does not exist.
    war->Attackers()->members.AddTail(3);
    war->Attackers()->members.AddTail(4);
    war->Defenders()->members.AddTail(5);
    war->Defenders()->members.AddTail(900);  // no such country: skipped
    GetWarList().AddTail(war);
    Listener listener;
    listener.Subscribe(19);
    NotifyAllWarPairs();
    using Pair = std::pair<CKVCountry*, CKVCountry*>;
    // Two attackers and one valid defender give two calls. The vectors are compared in order, so
    // attacker 3 must be reported before attacker 4.
    EXPECT_EQ(listener.wars, (std::vector<Pair>{{&a, &c}, {&b, &c}}));
    ClearDiplomaticLists();
}

TEST_F(AIBusTest, ADeletedAgentLeavesNoEntryAndUnsentKindsCallNobody) {
    {
        // The inner scope destroys the agent while it is still subscribed to two kinds; its
        // destruction has to take it out of both lists.
        Listener gone;
        gone.Subscribe(0);
        gone.Subscribe(19);
    }
    Listener stays;
    stays.Subscribe(0);
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);  // the sanitizers catch a dangling call
    EXPECT_EQ(GetSubscriberList(0)->GetCount(), 1);
    // An unknown kind is ignored without creating a list for it, so the lookup that follows gives
    // null.
    stays.Subscribe(99);  // no such kind
    EXPECT_EQ(GetSubscriberList(99), nullptr);
}

// A king that only records the armies it is handed.
class TakingKing : public CAIKing {
public:
    explicit TakingKing(CKVCountry* country) : CAIKing(country) { SetActiveFlag(true); }
    void SetActive(bool active) { SetActiveFlag(active); }
    // Does not call the base version, so the army is logged without being assigned to the king.
    bool AddArmy(CKVUnit* army) override {
        taken.push_back(army);
        return true;
    }
    std::vector<CKVUnit*> taken;
};

TEST_F(AIBusTest, CreationHandsTheArmyToItsHolderOrTheKingAndRemovalDropsIt) {
    CKVAI country(3);
    // The country already has a king; it is deleted before the pointer is overwritten, or it would
    // leak.
    delete country.king;
    auto* king = new TakingKing(&country);
    country.king = king;
    army.owner = &country;
    NotifyArmyCreated(&army);
    EXPECT_EQ(king->taken.size(), 1u) << "no holder: the king takes it";
    king->SetActive(false);
    NotifyArmyCreated(&army);
    EXPECT_EQ(king->taken.size(), 1u) << "an inactive king takes nothing";

    // With a holder set, removal goes to that agent and then clears the army's pointer to it, so
    // no stale holder stays behind.
    Listener holder;
    army.owningAgent = &holder;
    NotifyArmyRemoved(&army);
    EXPECT_EQ(holder.dropped.size(), 1u);
    EXPECT_EQ(army.owningAgent, nullptr);
}

TEST_F(AIBusTest, NothingIsCalledOnANetworkClient) {
    Listener listener;
    listener.Subscribe(0);
    listener.Subscribe(19);
    // The listener is made both holder and subscriber, so silence on a client proves that both
    // routes are closed.
    army.owningAgent = &listener;
    test::OpenFakeSession(false, 2, 1);
    NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, &army);
    NotifyArmyCreated(&army);
    // The null pointers are cast because a bare nullptr carries no country type for the template
    // to deduce.
    NotifySubscribers(19, &CAISubscriber::OnWarEntered, static_cast<CKVCountry*>(nullptr),
                      static_cast<CKVCountry*>(nullptr));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(listener.taken.empty());
    EXPECT_TRUE(listener.wars.empty());
}

// With base 10 and spread 10, aggressiveness 0 gives 10 to 19, while 4 gives 6 to 11: the low end
// falls by 4 and the high end by 8. A base and spread of 0 still give 1, so the delay does not
// reach zero.
TEST_F(AIBusTest, TheDelayShrinksWithAggressiveness) {
    struct Case {
        std::int32_t aggressiveness, base, spread, low, high;
    };
    for (const Case c : {Case{4, 10, 10, 6, 11}, Case{0, 10, 10, 10, 19}, Case{0, 0, 0, 1, 1}, Case{4, 0, 0, 1, 1}}) {
        GetConfigRecord().aiAggressiveness = c.aggressiveness;
        std::set<std::int32_t> seen;
        // The set is sorted, so its first and last items are the extremes drawn. With at most ten
        // possible values, 400 draws make missing either end very unlikely.
        for (int i = 0; i < 400; ++i) seen.insert(GetAIDelay(c.base, c.spread));
        EXPECT_EQ(*seen.begin(), c.low) << c.aggressiveness << " " << c.base;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.aggressiveness << " " << c.base;
    }
    // The config record is global, so the default is put back for whatever runs next.
    GetConfigRecord().aiAggressiveness = ConfigRecord{}.aiAggressiveness;
}

TEST_F(AIBusTest, ATickReachesAnActiveAgentOnItsDay) {
    // The registries must exist before the agent takes an ID.
    InitIdentityRegistries(CKVID{});
    Listener agent;
    agent.AssignNewID();
    SetCurrentDate(test::MakeDate(1, 0, 1500));
    // Scheduled on day 1 with a delay of 3, the tick is due on day 4: the run on day 1 leaves it
    // waiting.
    ScheduleAITick(&agent, 3, 42);
    GetScheduler().RunReadyEvents();
    EXPECT_TRUE(agent.ticks.empty()) << "not due yet";
    SetCurrentDate(test::MakeDate(4, 0, 1500));
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(agent.ticks, std::vector<std::int32_t>{42});
    agent.SetActive(false);
    ScheduleAITick(&agent, 0, 7);
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(agent.ticks.size(), 1u) << "a stopped agent's tick is used up";
    agent.Unregister();
}

// The agent clock of the benches: a tick whose handler sets off a walk of
// subscribers counts once in the day's total and, per kind, as each one's
// own time; a kill is timed as the agent's; off, nothing is measured.
class Ticker : public Listener {
public:
    const char* GetTypeName() const override { return "Ticker"; }
    // Starts a walk from inside the tick, which gives the clock one timed scope nested in another.
    void OnTick(std::int32_t value) override {
        Listener::OnTick(value);
        NotifySubscribers(0, &CAISubscriber::OnArmyPlaced, army);
    }
    CKVUnit* army = nullptr;
};
class Hearer : public Listener {
public:
    const char* GetTypeName() const override { return "Hearer"; }
};

TEST_F(AIBusTest, TheAgentClockCountsNestedWorkOnceAndEachKindsOwnTime) {
    InitIdentityRegistries(CKVID{});
    SetCurrentDate(test::MakeDate(1, 0, 1500));
    Ticker ticker;
    ticker.AssignNewID();
    ticker.army = &army;
    Hearer hearer;
    hearer.Subscribe(0);

    ScheduleAITick(&ticker, 0, 1);
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(hearer.heard.size(), 1u);
    EXPECT_TRUE(agent_clock::Kinds().empty()) << "off: nothing measured";
    EXPECT_EQ(GetEventRoutes().identityDelivery, nullptr);

    agent_clock::Start();
    ScheduleAITick(&ticker, 0, 2);
    GetScheduler().RunReadyEvents();
    // Shares its type name with the subscribed hearer but is in no list, so the kill adds the
    // second Hearer call and the walk the first.
    auto* doomed = new Hearer;
    doomed->AssignNewID();
    CKVGenericEvent kill(_CKVEVT_KILL_, doomed->GetID());
    InvokeDispatch(&kill);
    // Taking the total also resets it, as the second reading of 0 shows, so it is kept in a
    // variable for the comparison below.
    const std::int64_t total = agent_clock::TakeNanos();
    const std::vector<agent_clock::KindTime> kinds = agent_clock::Kinds();
    agent_clock::Stop();

    EXPECT_EQ(hearer.heard.size(), 2u) << "the measure changes nothing";
    EXPECT_EQ(agent_clock::TakeNanos(), 0) << "taken once";
    // Own time leaves out nested work. If a tick took 100 ns, 30 of them in the walk, Ticker would
    // get 70 and Hearer 30, which add up to 100 and not 130.
    std::int64_t own = 0;
    std::map<std::string, std::int64_t> calls;
    for (const agent_clock::KindTime& kind : kinds) {
        own += kind.nanos;
        calls[kind.kind] = kind.calls;
    }
    EXPECT_EQ(own, total) << "every nanosecond counted once";
    EXPECT_GT(total, 0);
    EXPECT_EQ(calls, (std::map<std::string, std::int64_t>{{"Ticker", 1}, {"Hearer", 2}}))
        << "the tick, the walk's call and the kill";
    EXPECT_EQ(GetEventRoutes().identityDelivery, nullptr);

    // Without kinds only the outermost scopes are timed: the tick and the
    // kill count, the walk inside the tick is in the tick's time.
    agent_clock::Start(false, false);
    ScheduleAITick(&ticker, 0, 3);
    GetScheduler().RunReadyEvents();
    auto* doomedToo = new Hearer;
    doomedToo->AssignNewID();
    CKVGenericEvent killToo(_CKVEVT_KILL_, doomedToo->GetID());
    InvokeDispatch(&killToo);
    EXPECT_GT(agent_clock::TakeNanos(), 0);
    EXPECT_TRUE(agent_clock::Kinds().empty()) << "no kind kept";
    EXPECT_EQ(agent_clock::TakeScopes(), 2) << "the tick and the kill, the walk inside the tick not apart";
    EXPECT_EQ(agent_clock::TakeScopes(), 0) << "taken once";
    std::map<std::string, std::int64_t> origins;
    for (const agent_clock::KindTime& origin : agent_clock::Origins()) origins[origin.kind] = origin.calls;
    EXPECT_EQ(origins, (std::map<std::string, std::int64_t>{{"delivery _CKVEVT_AI_TICK_", 1},
                                                             {"delivery _CKVEVT_KILL_", 1}}));
    agent_clock::Stop();
    EXPECT_EQ(hearer.heard.size(), 3u) << "the measure changes nothing";
    hearer.Unsubscribe(0);
    ticker.Unregister();
}

// Reading a flag has a side effect: an unknown name answers no and is stored from then on. Lookup
// ignores case, so all the spellings used here share one entry and the count stays 1.
TEST(AIFlagsTest, UnknownFlagsReadNoAndThenExistWithTheirFirstCase) {
    CAIFlags flags;
    EXPECT_FALSE(flags.GetFlag("Crusade"));
    EXPECT_TRUE(flags.Exists("crusade"));
    flags.SetFlag("CRUSADE");
    EXPECT_TRUE(flags.GetFlag("crusade"));
    flags.ClearFlag("crusade");
    EXPECT_FALSE(flags.GetFlag("Crusade"));
    EXPECT_EQ(flags.GetCount(), 1);

    // The 300 letters are stored as 255, so a query of 255 capitals finds the same flag.
    const std::string longName(300, 'a');
    flags.SetFlag(longName);
    EXPECT_TRUE(flags.GetFlag(std::string(255, 'A'))) << "names are cut at 255 characters";
}

}  // namespace

#include "core/script_reader.h"
#include "support/data_folder.h"

namespace {

class AIFlagsReadTest : public test::DataFolderTest {};

// Only the keyword yes reads as yes; of two lines naming one flag (in any
// case) the last wins and the first spelling stays.
TEST_F(AIFlagsReadTest, TheLastLineNamingAFlagWins) {
    // Crusade is set by its first line and cleared by the second, trade is set, and guard stays
    // off because 1 is not yes. Four lines thus leave three flags.
    data.Write("flags.txt", "{ Crusade = yes CRUSADE = no trade = yes guard = 1 }");
    CAIFlags flags;
    ParseContext context("flags.txt", "r");
    ASSERT_TRUE(context.lexer->NextToken());
    EXPECT_EQ(flags.Read(&context), 0);
    EXPECT_EQ(flags.GetCount(), 3);
    EXPECT_FALSE(flags.GetFlag("crusade"));
    EXPECT_TRUE(flags.GetFlag("Trade"));
    EXPECT_FALSE(flags.GetFlag("guard"));
    // The written list is the caller's to release. Its head is named Crusade, showing that the
    // later CRUSADE changed the value but not the stored name.
    CLSList* written = flags.Write();
    ASSERT_EQ(written->Count(), 3);
    EXPECT_STREQ(written->Items().GetHeadItem()->GetName(), "Crusade");
    written->Release();
}

}  // namespace
