/*
 * Drives events through the network layer in both directions: sending them with traffic counted
 * per event id, and rebuilding them from received packets. The sending tests read the shared
 * traffic counters, the recorded sends and the CSV log that follows once the byte total passes a
 * mark. The receiving tests build raw messages by hand or wrap a local event in a packet, then
 * check the rebuilt event or the log line that explains a refusal. Rebuilding depends on
 * program-wide event builders, so the fixture registers them before each test body runs.
 */
#include "core/net_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/event_catalogue.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "support/data_folder.h"
#include "support/core_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A received message: the 4-byte packet head, then the block, padded to a
// multiple of 4 as it travels.
Bytes Message(const Bytes& block, int lengthOverride = -1) {
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: a 20-byte block gives
    // 27, hence 24 bytes, and a 16-byte block gives 23, hence 20.
    Bytes message((4 + block.size() + 3) & ~std::size_t{3}, 0);
    // The length field leaves out its own two bytes and the padding, so a 20-byte block is
    // announced as 22. An override of zero or more replaces it, which lets a test announce a
    // length the message does not have.
    const int length = lengthOverride >= 0 ? lengthOverride : static_cast<int>(block.size() + 2);
    WriteU16LE(message.data(), static_cast<std::uint16_t>(length));
    std::copy(block.begin(), block.end(), message.begin() + 4);
    return message;
}

// A block of `size` bytes with the given type and target, the rest zero.
Bytes Block(std::uint16_t type, std::size_t size, const CKVID& target = kGlobalID) {
    // No bound is checked here: the size must cover what the head writes. The callers in these
    // tests pass 16 or more.
    Bytes block(size, 0);
    CKVEventData head;
    head.type = type;
    head.target = target;
    head.WriteTo(block.data());
    return block;
}

// The builders are shared by the whole program, so each test starts from the core kinds alone and
// leaves none behind.
class NetEventTest : public test::CoreStateTest {
protected:
    NetEventTest() {
        // The reset comes first so that kinds registered elsewhere cannot add to the core set; one
        // refusal case below relies on an event kind that is not registered.
        ResetEventBuilders();
        RegisterCoreEventKinds();
    }
    ~NetEventTest() override { ResetEventBuilders(); }

    test::DataFolder data;
};

// ---- Traffic ---------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A closing newline adds no empty entry, so the size of the result is the number of rows in
    // the log.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(NetEventTest, CountsEachPacketByItsLengthField) {
    game.OpenSession(true, 2);
    CKVNetEvent ping(CKVIntEvent(_CKVEVT_PING_, kClientID, 5));
    SendAndLogTraffic(ping);
    SendAndLogTraffic(ping);
    // This call sends as well as counts: the third packet turns up in the list for single players,
    // under player 77.
    CountEventTraffic(CKVNetEvent(CKVGenericEvent(APPMSG_LOADGAME, kGlobalID)), 77);

    const TrafficCounters& traffic = GetTrafficCounters();
    // The counters add the length field and not the padded bytes on the wire: a ping has a 20-byte
    // block and counts 22, a bare event has 16 bytes and counts 18.
    EXPECT_EQ(traffic.totalBytes, 22 + 22 + 18);
    EXPECT_EQ(traffic.totalPackets, 3);
    EXPECT_EQ(traffic.bytes[_CKVEVT_PING_], 44);
    EXPECT_EQ(traffic.packets[_CKVEVT_PING_], 2);
    EXPECT_EQ(traffic.bytes[APPMSG_LOADGAME], 18);

    ASSERT_EQ(game.sentToAll.size(), 2u);
    EXPECT_EQ(game.sentToAll[0].size(), 24u) << "the length + 2, rounded up to 4";
    ASSERT_EQ(game.sentToPlayer.size(), 1u);
    EXPECT_EQ(game.sentToPlayer[0].first, 77u);
    EXPECT_EQ(game.sentToPlayer[0].second.size(), 20u);
}

TEST_F(NetEventTest, TheLogIsWrittenOnceBySendToAllPastAMillionBytes) {
    // Writing the log does not create its folder, so the test has to.
    std::filesystem::create_directories(data.Root() / "Logs");
    CKVNetEvent bare(CKVGenericEvent(APPMSG_LOADGAME, kGlobalID));
    // The total starts at 999,972. The first send of 18 brings it to 999,990, just under the mark,
    // and the second to 1,000,008.
    GetTrafficCounters().totalBytes = 999990 - 18;

    SendAndLogTraffic(bare);  // 999,990 in total
    EXPECT_FALSE(data.Exists("Logs/traffic.csv"));
    EXPECT_FALSE(GetTrafficCounters().logWritten);

    SendAndLogTraffic(bare);  // past 1,000,000
    const std::vector<std::string> lines = Lines(data.Read("Logs/traffic.csv"));
    // One row for each event id from 0 to 387, so the row index is the id, and ids without a name
    // get a row too.
    ASSERT_EQ(lines.size(), 388u);
    EXPECT_EQ(lines[0], " APPMSG_CHATSTRING ;0;0");
    // Only the total was preset, so this id shows just the two real sends of 18 bytes.
    EXPECT_EQ(lines[1], " APPMSG_LOADGAME ;36;2");
    EXPECT_EQ(lines[4], "Uknown event 4;0;0");
    EXPECT_EQ(lines[387], "Uknown event 387;0;0");

    SendAndLogTraffic(bare);
    // A second report appended to the file would make 776 rows.
    EXPECT_EQ(Lines(data.Read("Logs/traffic.csv")).size(), 388u) << "written once a run";
}

TEST_F(NetEventTest, PassingTheMarkInASendToOnePlayerMeansNoLogThisRun) {
    // With the folder in place, a missing file at the end can only mean that no log was attempted.
    std::filesystem::create_directories(data.Root() / "Logs");
    CKVNetEvent bare(CKVGenericEvent(APPMSG_LOADGAME, kGlobalID));
    GetTrafficCounters().totalBytes = 999990;

    // The total goes from 999,990 to 1,000,008 here. The send to one player sets the flag without
    // writing, and the later send to all finds the flag set and skips the log.
    CountEventTraffic(bare, 2);
    EXPECT_TRUE(GetTrafficCounters().logWritten);
    SendAndLogTraffic(bare);
    EXPECT_FALSE(data.Exists("Logs/traffic.csv"));
}

TEST_F(NetEventTest, ALogThatCannotBeOpenedCountsAsWritten) {
    // Starting at the threshold makes the very next send pass it.
    GetTrafficCounters().totalBytes = kTrafficLogThreshold;
    SendAndLogTraffic(CKVNetEvent(CKVGenericEvent(APPMSG_LOADGAME, kGlobalID)));  // no Logs folder
    // The flag is set even though the open failed, so later sends do not try again.
    EXPECT_TRUE(GetTrafficCounters().logWritten);
}

// ---- Events from packets ---------------------------------------------------

TEST_F(NetEventTest, ARebuiltEventHoldsTheBlockAsItsSenderWroteIt) {
    CKVIntEvent sent(_CKVEVT_TIMER_DATE_, kClientID, 3);
    sent.SetDate(test::MakeDate(4, 5, 1600));
    CKVNetEvent packet(sent);

    // The caller owns the rebuilt event.
    std::unique_ptr<CKVEvent> received(EventFromPacket(packet));
    ASSERT_NE(received, nullptr);
    auto* event = dynamic_cast<CKVIntEvent*>(received.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetValue(), 3);
    EXPECT_EQ(event->GetTarget(), kClientID);
    EXPECT_EQ(event->GetDate(), test::MakeDate(4, 5, 1600)) << "dated as the sender stamped it";
    EXPECT_FALSE(event->GetSendFlag()) << "never sent on";
    EXPECT_TRUE(event->GetDeliverLocallyFlag());
}

// A game start sent with a date: the receiver builds the bare class, which
// reports 16 bytes, and keeps all 20 for the handler that wants the date.
TEST_F(NetEventTest, AnIdSentInAnotherKindKeepsTheSendersBytes) {
    // The date adds 4 bytes to the bare 16, which gives the 20 bytes checked below.
    CKVTimerEvent sent(_CKVEVT_GAME_STARTED_, kGlobalID, test::MakeDate(1, 0, 1500));
    std::unique_ptr<CKVEvent> received(EventFromPacket(CKVNetEvent(sent)));
    ASSERT_NE(received, nullptr);
    EXPECT_NE(dynamic_cast<CKVGenericEvent*>(received.get()), nullptr);
    EXPECT_EQ(received->GetDataSize(), 16);

    // The rebuilt object is both a generic event and a received block, two bases reached by a cast
    // across the hierarchy.
    auto* block = dynamic_cast<CKVReceivedBlock*>(received.get());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(received->GetReceivedBlock(), block);
    EXPECT_EQ(block->GetReceivedBytes().size(), 20u);
    CKVTimerEventData asSent;
    ASSERT_TRUE(ReadEventAs(*received, asSent));
    EXPECT_EQ(asSent.newDate, test::MakeDate(1, 0, 1500));
    // An event made here has no received block and reads its own.
    EXPECT_EQ(sent.GetReceivedBlock(), nullptr);
    CKVTimerEventData own;
    ASSERT_TRUE(ReadEventAs(sent, own));
    EXPECT_EQ(own.newDate, test::MakeDate(1, 0, 1500));

    // The bare form of the same id is accepted too, and reads as no date.
    std::unique_ptr<CKVEvent> bare(EventFromPacket(CKVNetEvent(CKVGenericEvent(80, kGlobalID))));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(ReadEventAs(*bare, asSent)) << "16 bytes do not hold the date";
    // A failed read also clears its output: this variable still held the date of the earlier read.
    EXPECT_EQ(asSent.newDate, GameDate{});
}

TEST_F(NetEventTest, APeerCannotCrashOrCommandThisMachine) {
    struct Case {
        const char* what;
        Bytes message;
        const char* logged;
    };
    // The message really has 24 bytes, so a length of 40 points past its end.
    Bytes tooLongLength = Message(Block(_CKVEVT_PING_, 20), 40);
    // The smallest length that covers a bare event is 18, the 16-byte block plus 2, so 17 is one
    // short.
    Bytes shortLength = Message(Block(_CKVEVT_PING_, 20), 17);
    // The cases run from bad lengths, through ids that may not travel and ids refused for what
    // they would do here, to wrong block sizes and an unregistered kind. A ping must have exactly
    // 20 bytes, so 16 and 24 both fail, while a game start may have 16 or 20.
    const Case cases[] = {
        {"no bytes", {}, "too short"},
        {"a head cut short", Bytes(12, 0), "too short"},
        {"a length below the head", shortLength, "gives the length 17"},
        {"a length beyond the message", tooLongLength, "gives the length 40"},
        {"a local id", Message(Block(_CKVEVT_TOGGLE_CONSOLE_, 16)),
         "Event 83 has no network support! Needs fix"},
        {"the computer player's tick", Message(Block(_CKVEVT_AI_TICK_, 20)),
         "Event 215 has no network support"},
        {"an unused id", Message(Block(4, 16)), "Event 4 has no network support"},
        {"an id past the catalogue", Message(Block(387, 16)), "Event 387 has no network support"},
        {"an id far past it", Message(Block(1000, 16)), "Event 1000 has no network support"},
        {"a kill", Message(Block(_CKVEVT_KILL_, 24, CKVID{4712, 1})),
         "(_CKVEVT_KILL_) from the network"},
        {"a king's resource tick", Message(Block(_CKVEVT_TICK_RESOURCE_, 20, CKVID{kIdTypeAgent, 1})),
         "(_CKVEVT_TICK_RESOURCE_) from the network drives the computer player"},
        {"a king's area notice", Message(Block(_CKVEVT_ADD_OWNERAREA_, 16, CKVID{kIdTypeAgent, 1})),
         "(_CKVEVT_ADD_OWNERAREA_) from the network drives the computer player"},
        {"a short one-number event", Message(Block(_CKVEVT_PING_, 16)), "of 16 bytes dropped"},
        {"a long one-number event", Message(Block(_CKVEVT_PING_, 24)), "of 24 bytes dropped"},
        {"a game start of neither form", Message(Block(_CKVEVT_GAME_STARTED_, 24)), "of 24 bytes"},
        {"a kind nobody registered", Message(Block(_CKVEVT_GAINMONEY_, 24)), "not registered"},
    };
    data.StartModLog();
    for (const Case& c : cases) {
        CKVEvent* event = EventFromPacket(c.message.data(), c.message.size());
        EXPECT_EQ(event, nullptr) << c.what;
        // Deleting null does nothing; this only matters when the expectation above fails.
        delete event;
    }
    EXPECT_EQ(EventFromPacket(nullptr, 0), nullptr);
    const std::string log = data.TakeModLog();
    for (const Case& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.what;
    EXPECT_EQ(dialog.ShownCount(), 0) << "never the critical-error box";
}

TEST_F(NetEventTest, AReceivedPacketShorterThanItsLengthIsReadSafely) {
    const Bytes block = Block(_CKVEVT_PING_, 20);
    Bytes message = Message(block);
    // Ten bytes leave the 4-byte head and 6 bytes of the block, while the length field still says
    // 22, so the packet goes on reporting 20 bytes of data.
    message.resize(10);
    CKVNetEvent packet(message.data(), message.size());
    EXPECT_EQ(packet.GetDataSize(), 20);
    // The 0xAA filling would show up wherever the write left a byte untouched.
    Bytes out(20, 0xAA);
    packet.WriteData(out.data());
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(out[6], 0) << "bytes the packet does not hold read as zero";
    EXPECT_EQ(EventFromPacket(packet), nullptr);

    CKVNetEvent empty(nullptr, 0);
    // Without bytes there is no length field to read. Both sizes are then 0, and the data size
    // does not drop to -2.
    EXPECT_EQ(empty.GetPacketLength(), 0);
    EXPECT_EQ(empty.GetDataSize(), 0);
}

}  // namespace
