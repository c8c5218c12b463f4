/*
 * Google Test cases that send events to a CKVClient and then check the engine-wide state its
 * answer changes: the current date, the religion flags, the network slots, the clock and the end
 * box. The fixture registers the event kinds and connects the routes, so an event aimed at an ID
 * reaches its handler without being passed the client object. Some cases deliver a heap event
 * through the scheduler's function, while others call Dispatch on a stack event and check the
 * answer that comes back. Most cases also feed an out-of-range or repeated value and check that
 * nothing else moved.
 */
#include "shell/client.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_game.h"
#include "game/game_event_server.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/fake_session.h"
#include "ui/end_box.h"
#include "ui/player.h"
#include "world/religion.h"
#include "world/religion_flags.h"

namespace {

using test::MakeDate;

// Answers 3, not 0, so a test can tell the server's answer from the client's.
struct RecordingEventServer : CKVGameEventServer {
    int HandleEvent(CKVEvent* event) override {
        handled.push_back(event->GetType());
        return 3;
    }
    std::vector<std::uint16_t> handled;
};

class ClientTest : public test::EngineStateTest {
protected:
    // The client member is already constructed when this body runs, so it exists before the routes
    // are connected. Kinds are registered only after the builders have been reset.
    ClientTest() {
        ResetEventBuilders();
        RegisterEventKinds();
        ConnectEventRoutes();
    }
    ~ClientTest() override { ResetEventBuilders(); }

    // Delivers an event to the client identity as the scheduler would.
    static int Deliver(CKVEvent* event) { return DeliverEventNow(event); }

    CKVClient client;
};

TEST_F(ClientTest, TheDateEventAdvancesTheDateByItsDays) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    SetCurrentDate(MakeDate(10, 4, 1600));
    struct Case {
        std::int32_t days;
        GameDate expected;
    };
    // April has 30 days, so 25 days from 10 April use 20 to reach the 30th and 5 more to reach 5
    // May.
    for (const Case& c : {Case{0, MakeDate(10, 4, 1600)}, Case{1, MakeDate(11, 4, 1600)},
                          Case{25, MakeDate(5, 5, 1600)}}) {
        // Each case starts again from 10 April; otherwise the 25 days would be added to the 11
        // April left by the case before.
        SetCurrentDate(MakeDate(10, 4, 1600));
        EXPECT_EQ(Deliver(new CKVIntEvent(_CKVEVT_TIMER_DATE_, kClientID, c.days)), 0);
        EXPECT_EQ(GetCurrentDate(), c.expected) << c.days << " days";
    }
}

TEST_F(ClientTest, AFlagIsRecordedOnceAndOnlyWhenItsSectionWasRead) {
    test::DataFolder data;
    // Sections exist for 12, 7 and 8 but not for 40, which serves as the failing flag below.
    data.Write("db/religions/global_flags.txt",
               "flag_start = { } flag_12 = { } flag_7 = { } flag_8 = { }");
    CreateReligionFlags();
    data.StartModLog();
    AddListedId(&client, 12);
    // A second raise does not read the section again: its new switch stays off.
    data.Write("db/religions/global_flags.txt", "flag_12 = { defender = yes } flag_7 = { } flag_8 = { }");
    AddListedId(&client, 12);
    EXPECT_FALSE(GetReligionFlags()->defender) << "raising it twice reads it once";
    AddListedId(&client, 40);
    AddListedId(&client, 40);
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "Global flag not found or not correctly defined: 40"), 2u)
        << "a flag without a section tries again";
    EXPECT_TRUE(client.HasEventFlag(12));
    EXPECT_FALSE(client.HasEventFlag(40));

    // The flag event: a lowered flag (value 0) changes nothing.
    auto* lowered = new CKVFlagEvent(kClientID);
    // Flag 7 has a section, so only the event's value can keep it from being recorded.
    lowered->GetRecord().flagNumber = 7;
    EXPECT_EQ(Deliver(lowered), 0);
    EXPECT_FALSE(client.HasEventFlag(7));
    std::vector<std::int32_t> flags;
    SetEventFlag(7);
    SetEventFlag(8);
    for (auto* node = client.GetEventFlags().GetHead(); node != nullptr; node = node->next)
        flags.push_back(node->item);
    // 12 appears once despite two raises, and 40 is absent.
    EXPECT_EQ(flags, (std::vector<std::int32_t>{12, 7, 8})) << "in the order first raised";
    // The two events come from the two SetEventFlag calls; the direct AddListedId calls and the
    // delivered event queue nothing.
    EXPECT_EQ(GetScheduler().GetOutgoingEvents().GetCount(), 2) << "raised on every machine";
}

TEST_F(ClientTest, APingClearsTheLagOfItsSlotOnly) {
    test::OpenFakeSession(true, 2);
    NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    slots[0].lag = 70;
    slots[1].lag = 250;
    // With two slots only index 1 is valid here: 2 is one past the last, and -1 and 40 lie
    // outside.
    for (std::int32_t index : {1, 2, -1, 40}) Deliver(new CKVIntEvent(_CKVEVT_PING_, kClientID, index));
    EXPECT_EQ(slots[1].lag, 0);
    EXPECT_EQ(slots[0].lag, 70);
}

TEST_F(ClientTest, TheEndOfTheGameStopsTheClockAndOpensTheEndBox) {
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    CKVPlayer player(14);
    // A winner from a peer that names no country is ignored.
    EXPECT_EQ(Deliver(new CKVCountryEvent(_CKVEVT_SHOW_END_BOX_, kClientID, 5000)), 0);
    EXPECT_EQ(CEndBox::GetCurrent(), nullptr);
    // -1 is accepted where 5000 was not, and the box keeps it as its winner. The box's country
    // stays 14, the player's, in both passes.
    for (const std::int32_t winner : {-1, 14}) {
        // The previous pass stopped the clock, so it must run again for the check below to prove
        // anything.
        ASSERT_TRUE(StartClock(kClockPeriodMs));
        EXPECT_EQ(Deliver(new CKVCountryEvent(_CKVEVT_SHOW_END_BOX_, kClientID, winner)), 0);
        EXPECT_FALSE(GetClock()->IsRunning());
        ASSERT_NE(CEndBox::GetCurrent(), nullptr);
        EXPECT_EQ(CEndBox::GetCurrent()->GetCountry(), 14);
        EXPECT_EQ(CEndBox::GetCurrent()->GetWinner(), winner);
        EXPECT_TRUE(CEndBox::GetCurrent()->HasTexts());
        EXPECT_TRUE(CEndBox::GetCurrent()->IsBuilt());
    }
}

TEST_F(ClientTest, HistoricalEventsGoToTheirServerAndAClearedSlotIsTaken) {
    RecordingEventServer server;
    CKVGameEventEvent execute(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, CKVID{7, 3}, CKVID{3, 4}, 0);
    EXPECT_EQ(execute.Dispatch(), 0) << "the client's answer, whatever the server says";
    EXPECT_EQ(server.handled, std::vector<std::uint16_t>{_CKVEVT_EXECUTE_EVENT_});

    test::OpenFakeSession(true, 3);
    CNetwork::GetSessionPlayers()[2].ready = 1;
    CKVIntEvent clear(387, kClientID, 2);
    EXPECT_EQ(clear.Dispatch(), 3);
    EXPECT_EQ(CNetwork::GetSessionPlayers()[2].ready, 0);
    // Slot 3 is one past the last of three; the answer is 3 here too.
    CKVIntEvent outside(387, kClientID, 3);
    EXPECT_EQ(outside.Dispatch(), 3);
}

}  // namespace
